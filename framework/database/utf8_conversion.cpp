// The upgrade step to UTF-8: the database is dumped with `mysqldump`, every
// latin1 declaration of the dump becomes utf8 and its ISO bytes become
// UTF-8 characters, and the converted dump is loaded back with `mysql`.
// Both programs run from argument vectors; the password reaches them in a
// private options file, never on a command line.
#include "qm_client.h"

#include "start_support.h"

#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A private file made from `pattern` (ending in XXXXXX) with `text`; its
// path, empty on failure.
std::string privateFile(const std::string& pattern, const std::string& text) {
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) return "";
  const bool written =
      ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) {
    ::unlink(path.data());
    return "";
  }
  return path.data();
}

// The options file with the password, removed with the object.
class OptionsFile {
 public:
  explicit OptionsFile(const std::string& folder) {
    std::string password = QM_SETTING(QMSQL_USER_PASSWD);
    std::string escaped;
    for (const char c : password) {
      if (c == '\\' || c == '"') escaped += '\\';
      escaped += c;
    }
    path_ = privateFile(folder + "/client_XXXXXX.cnf",
                        "[client]\npassword=\"" + escaped + "\"\n");
  }
  ~OptionsFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  OptionsFile(const OptionsFile&) = delete;
  OptionsFile& operator=(const OptionsFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> clientArguments(const char* program, const OptionsFile& options,
                                         const char* characterSet) {
  std::vector<std::string> argv = {program, "--defaults-extra-file=" + options.path(),
                                   "-u", QM_SETTING(QMSQL_USER), "-h", QM_SETTING(QMSQL_DATABASE_HOST),
                                   std::string("--default-character-set=") + characterSet};
  const char* socket = std::getenv("QMSQL_UNIX_PORT");
  if (socket != nullptr && *socket != '\0') argv.push_back(std::string("--socket=") + socket);
  return argv;
}

bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Every latin1 declaration of a dump line made utf8 (SET NAMES, CHARSET=,
// CHARACTER SET, the collations); data lines stay as they are.
void declareUtf8(std::string& line) {
  if (line.rfind("INSERT INTO", 0) == 0) return;
  std::string result;
  std::size_t done = 0;
  for (std::size_t at = line.find("latin1"); at != std::string::npos;
       at = line.find("latin1", done)) {
    if (at > 0 && isNameCharacter(line[at - 1])) {
      result.append(line, done, at + 6 - done);
      done = at + 6;
      continue;
    }
    std::size_t end = at + 6;
    const bool collation = end < line.size() && line[end] == '_';
    while (end < line.size() && isNameCharacter(line[end])) ++end;
    result.append(line, done, at - done);
    result += collation ? "utf8_general_ci" : "utf8";
    done = end;
  }
  result.append(line, done);
  line.swap(result);
}

bool convertDump(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  std::string line;
  while (std::getline(in, line)) {
    declareUtf8(line);
    qm_ConvertForeignBytes2Utf8(line);
    out << line << '\n';
  }
  out.flush();
  return static_cast<bool>(out);
}

void reportFailure(const char* subject, const std::string& text) {
  qmVw_DispError(qmWidget_TopLevel, 0, "_UpdateTableFields", subject, text.c_str());
}

}  // namespace

bool qmSql_ConvertDatabaseToUtf8(Widget widget) {
  for (const char* program : {"mysqldump", "mysql"}) {
    if (!qm_ProgramExists(program)) {
      reportFailure(program, _gtprintf("Das Programm %s wird nicht gefunden.", program));
      return false;
    }
  }
  const std::string folder = qm_privateTmpDevice();
  const std::string database = QM_SETTING(QMSQL_DATABASE);
  const std::string host = QM_SETTING(QMSQL_DATABASE_HOST);
  const std::string dump = folder + "/" + database + "_" + host + ".sql";
  const std::string converted = folder + "/" + database + "_" + host + "_utf8.sql";
  const std::string title = _gtprintf("Die Datenbank %s wird aktualisiert.", database.c_str());
  const char* text = "Alle Daten werden auf den Zeichensatz UTF8 umgestellt.";
  qmVw_DispProcess(widget, 1, title.c_str(), text);
  qmVw_DispProcess(widget, 3, title.c_str(), text);

  bool done = false;
  {
    OptionsFile options(folder);
    if (options.path().empty()) {
      reportFailure("mysqldump", "Die Optionsdatei kann nicht angelegt werden.");
    } else {
      // The dump file is made private before the program writes into it.
      const int fd = ::open(dump.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                            0600);
      if (fd >= 0) ::close(fd);
      std::vector<std::string> argv = clientArguments("mysqldump", options, "latin1");
      argv.push_back("--extended-insert=false");
      argv.push_back("--result-file=" + dump);
      argv.push_back("--");
      argv.push_back(database);
      // A large database takes its time: an hour for each of dump and load.
      QmLaunchPlace place;
      place.timeoutSeconds = 3600;
      const QmProcessResult dumped = qm_LaunchProgram(argv, nullptr, false, 1023, &place);
      if (fd < 0 || !dumped.started || dumped.status != 0) {
        reportFailure("mysqldump", _gtprintf("Die Datenbank %s kann nicht gesichert werden (%s).",
                                      database.c_str(), dump.c_str()));
      } else if (!convertDump(dump, converted)) {
        reportFailure("mysqldump", _gtprintf("Die Datei %s kann nicht umgestellt werden.",
                                      converted.c_str()));
      } else {
        std::vector<std::string> load = clientArguments("mysql", options, "utf8");
        // The session the schema was written for (the wide client row).
        load.push_back("--init-command=SET SESSION innodb_strict_mode=0, "
                       "sql_mode='NO_ENGINE_SUBSTITUTION'");
        load.push_back("--");
        load.push_back(database);
        const QmProcessResult loaded =
            qm_LaunchProgram(load, converted.c_str(), false, 1023, &place);
        done = loaded.started && loaded.status == 0;
        if (!done)
          reportFailure("mysql", _gtprintf("Die Datei %s kann nicht geladen werden.", converted.c_str()));
      }
    }
  }
  if (done) {
    ::unlink(dump.c_str());
    ::unlink(converted.c_str());
  }
  qmVw_DispProcess(widget, 5, "", "");
  return done;
}
