// The host-access script: when the server refuses this host (1130), the
// administrator of the server runs it there. It creates the accounts with
// CREATE USER and GRANT on the office database only; the statements go
// through a private temporary file that the script removes, and no password
// is written into it: the administrator fills the password variables in.
#include "qm_client.h"

#include "start_support.h"

#include "qm_dates.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The name is fixed, so a new script replaces the one an earlier call left in the same directory.
constexpr char kScriptName[] = "mysql_allow_host_access";

// `value` in single quotes for the shell.
std::string shellQuoted(std::string_view value) {
  // Single quotes keep the shell from expanding anything in the value; an empty value gives '',
  // which is still a valid assignment.
  std::string quoted = "'";
  for (const char c : value) {
    if (c == '\'') {
      // Inside single quotes the shell knows no escape, so the quote is closed, an escaped one
      // added and the quote opened again: O'Neil becomes 'O'\''Neil'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string ruleLine() { return "# " + std::string(53, '-') + "\n"; }

// One setting: its question, an optional hint, a rule and the assignment.
std::string assignment(const char* question, const char* hint, const char* name,
                       const std::string& value) {
  std::string text = "# ";
  text += question;
  text += '\n';
  // Question and hint must each be a single line, because only their start gets the "# " that
  // makes them shell comments.
  if (hint != nullptr) {
    text += "# ";
    text += hint;
    text += '\n';
  }
  text += ruleLine();
  text += name;
  text += '=';
  text += shellQuoted(value);
  text += "\n\n";
  return text;
}

// Echo lines for the account statements of `$user`@`$host` (taken from
// _docreateUserPrivs with the script's variables as values), then the
// password from `passwordVariable`, which must not be empty.
std::string accountStep(const char* comment, const char* hostVariable,
                        const char* userVariable, const char* passwordVariable) {
  std::string text = "#\n# ";
  text += comment;
  text += '\n';
  text += ruleLine();
  // The test ends the script before its last step, the mysql call, so one empty password means
  // that no statement of either account reaches the server.
  text += "if test -z \"$";
  text += passwordVariable;
  text += "\"; then\n  echo \"";
  text += passwordVariable;
  text += " ist leer.\" >&2\n  exit 1\nfi\n";
  // The statements are built for a placeholder account and the names put
  // in by the shell, escaped like the password.
  const std::string statements =
      _docreateUserPrivs(nullptr, "@HOST@", "@USER@", "", true);
  std::string lines;
  std::size_t start = 0;
  while (start < statements.size()) {
    std::size_t end = statements.find('\n', start);
    // The last line may lack its newline. For "a;\nb;\n" the starts are 0, 3 and 6, and 6 is the
    // size, so two echo lines result and no empty third.
    if (end == std::string::npos) end = statements.size();
    lines += "echo \"" + statements.substr(start, end - start) + "\" >> \"$statements\"\n";
    start = end + 1;
  }
  auto replaceAll = [&lines](const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement is never searched again and
    // the loop ends.
    for (std::size_t at = lines.find(from); at != std::string::npos;
         at = lines.find(from, at + to.size()))
      lines.replace(at, from.size(), to);
  };
  // The placeholder turns into a call such as $(sqltext "$QMSQL_USER_HOST"), which bash expands
  // inside the echo when the script runs; that way the values the administrator has edited count,
  // not those known here.
  replaceAll("@HOST@", std::string("$(sqltext \"$") + hostVariable + "\")");
  replaceAll("@USER@", std::string("$(sqltext \"$") + userVariable + "\")");
  text += lines;
  // ALTER USER has to follow the account statements, since it needs an existing account. The
  // password passes through sqltext because it stands in a single-quoted SQL literal.
  text += "echo \"ALTER USER '$(sqltext \"$";
  text += userVariable;
  text += "\")'@'$(sqltext \"$";
  text += hostVariable;
  text += "\")' IDENTIFIED BY '$(sqltext \"$";
  text += passwordVariable;
  text += "\")';\" >> \"$statements\"\n\n";
  return text;
}

std::string scriptText() {
  // This host is the preset for both accounts, as the server matches an account by the host the
  // client connects from.
  const std::string ownHost = QM_SETTING(ownHostName);
  std::string text = "#!/bin/bash\n#\n# ";
  text += qm_LangTrans("Vorbereitung zum Zugriff auf MySQL-Server:");
  text += "\n# Vorenta System Rel.0.9 Datum:";
  text += qm_GetDate();
  text += "\n\n" + ruleLine() + "# WICHTIG:\n";
  text += "# Dieses Script muss auf dem Rechner ausgeführt werden, auf dem der MySQL-Server "
          "läuft.\n";
  text += ruleLine() + "\n#\n#\n";
  text += assignment("Auf welchem Rechner arbeitet der MySQL-Server?", nullptr, "QMSQL_SERVER",
                     "localhost");
  text += assignment("Wie heißt der Administrator des lokalen MySQL-Servers?",
                     "Tragen Sie bitte den Namen des lokalen Administrators ein.",
                     "QMSQL_LOCAL_ADMIN", "root");
  // This password may stay empty: the end of the script then calls mysql without one.
  text += assignment("Wie heißt das Passwort des lokalen MySQL Administrators?",
                     "Tragen Sie eventuell das Passwort des lokalen Administrators ein.",
                     "QMSQL_LOCAL_ADMIN_PASSWORD", "");
  text += assignment("Wie heißt der Remote Administrator der MySQL Datenbank?",
                     "Der Remote Administrator ist der Administrator, der von einem externen "
                     "Host den MySQL-Server verwalten darf.",
                     "QMSQL_ADMIN", QM_SETTING(QMSQL_ROOT));
  // Unlike the local administrator's password, this one and the user's must be filled in, or the
  // check from accountStep stops the script.
  text += assignment("Wie heißt das Passwort des Remote Administrators?", nullptr,
                     "QMSQL_ADMIN_PASSWORD", "");
  text += assignment("Wie heißt der Host, von dem der Remote Administrator verwalten darf?",
                     nullptr, "QMSQL_ADMIN_HOST", ownHost);
  text += "#\n#\n";
  text += assignment("Wie soll der neue MySQL Anwender heißen?", nullptr, "QMSQL_USER",
                     QM_SETTING(QMSQL_USER));
  text += assignment("Wie heißt das Passwort des MySQL Anwenders?", nullptr,
                     "QMSQL_USER_PASSWORD", "");
  text += assignment("Wie heißt der Host, von dem der Anwender auf den MySQL-Server zugreift?",
                     nullptr, "QMSQL_USER_HOST", ownHost);
  text += assignment("Wie heißt die Datenbank, auf die der User zugreifen darf?", nullptr,
                     "QMSQL_USER_DATABASE",
                     QM_SETTING(QMSQL_DATABASE));
  text += "\n\n\n#\n#\n" + ruleLine() + "# Ab dieser Stelle darf nichts verändert werden!\n" +
          ruleLine() + "\n";
  // Text inside single-quoted SQL literals.
  text += "sqltext() {\n  local v=${1//\\\\/\\\\\\\\}\n  v=${v//\\'/\\\\\\'}\n"
          "  printf '%s' \"$v\"\n}\n";
  // The trap is set right after mktemp, so the file with the passwords in clear text also goes
  // when a later check exits. Its single quotes delay the expansion of the variable until then.
  text += "statements=$(mktemp) || exit 1\ntrap 'rm -f \"$statements\"' EXIT\n"
          "chmod 600 \"$statements\"\n\n";
  text += accountStep("Es wird ein neuer Administrator für den MySQL-Server angelegt.",
                      "QMSQL_ADMIN_HOST", "QMSQL_ADMIN", "QMSQL_ADMIN_PASSWORD");
  text += accountStep("Es wird ein neuer Anwender für den Zugriff auf die Datenbank "
                      "eingetragen.",
                      "QMSQL_USER_HOST", "QMSQL_USER", "QMSQL_USER_PASSWORD");
  text += "#\n# Diese Funktion erstellt die Datenbank.\n" + ruleLine();
  // A back quote in the database name is doubled, as MySQL expects within a quoted name: a`b
  // becomes `a``b`. The outer back quotes are escaped so that bash does not run the name as a
  // command.
  text += "echo \"CREATE DATABASE IF NOT EXISTS \\`${QMSQL_USER_DATABASE//\\`/\\`\\`}\\` "
          "CHARACTER SET utf8 COLLATE utf8_general_ci;\" >> \"$statements\"\n\n";
  // All statements go to mysql in one run, which by default stops at the first error. MYSQL_PWD is
  // set for this one command and keeps the password out of the argument list.
  text += "if test -n \"$QMSQL_LOCAL_ADMIN_PASSWORD\"; then\n"
          "\t# passwd\n"
          "\tMYSQL_PWD=\"$QMSQL_LOCAL_ADMIN_PASSWORD\" mysql -h \"$QMSQL_SERVER\" "
          "-u \"$QMSQL_LOCAL_ADMIN\" mysql < \"$statements\"\n"
          "else\n"
          "\t# no passwd\n"
          "\tmysql -h \"$QMSQL_SERVER\" -u \"$QMSQL_LOCAL_ADMIN\" mysql < \"$statements\"\n"
          "fi\n";
  return text;
}

}  // namespace

std::string qmSql_WriteHostAccessScript() {
  // The path is returned in every case; a failure shows only in the trace.
  const std::string path = std::string(qm_privateTmpDevice()) + "/" + kScriptName;
  ::unlink(path.c_str());
  // O_EXCL makes the open fail if something has taken the name since the unlink. Mode 0600 has no
  // execute bit, so the script is started through bash.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
  if (fd < 0) {
    ctrace(2, _gtprintf("Die Datei %s kann nicht geschrieben werden.", path.c_str()));
    return path;
  }
  const std::string text = scriptText();
  // A short write counts as a failure, because a truncated script must not pass for a complete
  // one.
  const bool written = ::write(fd, text.data(), text.size()) ==
                       static_cast<ssize_t>(text.size());
  // The close stands first in the condition so that it runs even when the write failed.
  if (::close(fd) != 0 || !written)
    ctrace(2, _gtprintf("Die Datei %s kann nicht geschrieben werden.", path.c_str()));
  return path;
}
