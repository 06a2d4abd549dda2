// The connection to the office database and the start-up chain of the
// database layer: connect (a refusal explained by its error number, access
// set up with the administrator's account on request), create and upgrade
// the schema, read the metadata and make one client current. Passwords
// reach no trace, dialog or command line.
#include "qm_client.h"

#include "server_wait.h"
#include "sql_send.h"
#include "start_support.h"

#include "qm_dates.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_schema.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <mysql.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// This refusal, an access denial and an unknown database lead connect_MySql to the administrator's
// account; the other refusals end with the explanation.
constexpr unsigned kNoDatabaseRights = 1044;
constexpr unsigned kAccessDenied = 1045;
// MariaDB's number for the same refusal of an account it does not know.
constexpr unsigned kAccessDeniedNoPassword = 1698;
constexpr unsigned kUnknownDatabase = 1049;
constexpr unsigned kHostNotAllowed = 1130;
constexpr unsigned kNoLocalServer = 2002;
constexpr unsigned kNoRemoteServer = 2003;
// Not a failure for CreateAllPermissionsToMySqlServer, which then goes on with the existing
// database.
constexpr unsigned kDatabaseExists = 1007;
// A server that took the connection and did not answer (a hung server):
// CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED.
constexpr unsigned kNoAnswer[] = {2006, 2013, 2055};

constexpr char kStatusOk[] = "[f] Status OK:[n]";
constexpr char kStatusWrong[] = "[f] Status falsch:[n]";
constexpr char kServerFound[] = "Der MySQL-Server auf dem Host %s ist gefunden.";
constexpr char kLoginProblems[] = "MySQL Login Probleme";
constexpr char kAccessParagraphs[] =
    "Wenn Sie eine MySQL Datenbank benutzen wollen, muss der MySQL-Server laufen und die "
    "nötigen Zugriffsrechte für diese Datenbank müssen bei Ihnen liegen.\n\n"
    "Da Sie jetzt keinen Zugriff haben, werden wir zuerst versuchen, einen Zugriff direkt von "
    "diesem System zu erfragen.\n\n"
    "Sofern dieser Vorgang zu keinem Erfolg führt, wenden Sie sich bitte an Ihren "
    "Administrator, der Ihnen die entsprechende Erlaubnis zuweisen kann.";
constexpr char kStartHelp[] =
    "Zuerst muss das mysql Paket installiert werden.\n('yast, mysql')\n"
    "Dann muss sichergestellt sein, dass der MySQL-Server auch gestartet ist.\n"
    "Prüfen Sie als Anwender 'root', ob ein Server auf Ihrem Host läuft.\n"
    "('ps fax|grep mysqld')\n"
    "Starten Sie eventuell den installierten MySQL-Server als Anwender 'root'.\n"
    "('rcmysql start')\nAuszug aus dem Startvorgang von MySQL:\n"
    "Creating MySQL privilege database and starting MySQL.\n\n"
    "Creating db table\nCreating host table\nCreating user table\nCreating func table\n"
    "Creating tables_priv table\nCreating columns_priv table\n\n"
    "PLEASE REMEMBER TO SET A PASSWORD FOR THE MySQL root USER !\nThis is done with:\n"
    "/usr/bin/mysqladmin -u root password 'new-password'.\n\n"
    "Hinweis\nWenn Sie MySQL zum ersten Mal starten, wird ein Anwender mit dem Namen 'root' "
    "angelegt.\n\nDiesem Administrator wird kein Passwort zugewiesen.\n"
    "Sofern Sie nicht auf eine bestehende Datenbank zugreifen, geht dieses Programm davon "
    "aus, dass dieser Administrator kein Passwort hat.\n"
    "Sofern zwischenzeitlich dem Administrator ein Passwort zugewiesen wurde, kann dieses "
    "Programm nicht mehr laufen.\n\n"
    "Zudem kann dieses Programm nur auf der Maschine arbeiten, auf der der MySQL-Server auch "
    "arbeitet.\n('localhost')\n"
    "Sofern Sie dieses Programm in einer Netzwerkumgebung einsetzen wollen, setzen Sie sich "
    "mit dem Administrator in Verbindung.";
constexpr char kConnected[] = "Die MySQL Verbindung ist aktiviert.";
constexpr char kReconnected[] = "Die Verbindung zur Datenbank ist wiederhergestellt.";
// The placeholders of these message texts are filled strictly in order by formatted, so a reworded
// text must keep the order of the values listed in diagnose.
constexpr char kNoDatabaseRightsText[] =
    "%s\n%s\n\n%s\nDer Anwender %s hat keine Erlaubnis für den Zugriff auf "
    "die Datenbank %s des aktiven MySQL-Servers auf dem Host %s.";
constexpr char kAccessDeniedText[] =
    "%s\n%s\n\n%s\nDer Anwender %s hat keine Zugriffserlaubnis auf die "
    "Datenbank %s auf dem Host %s.\nDer Administrator muss einen Eintrag "
    "für den Anwender %s in die QMSQL-Grunddatenbank des aktiven "
    "MySQL-Servers eintragen.";
constexpr char kUnknownDatabaseText[] =
    "%s\n%s\n\n%s\nDie Datenbank %s ist auf dem MySQL-Server, der auf dem "
    "Host %s arbeitet, nicht vorhanden.";
constexpr char kDatabaseMissingHeading[] = "Die MySQL Datenbank wird nicht gefunden.";
constexpr char kDatabaseMissingHelp[] =
    "Sie wollen auf eine Datenbank auf Ihrem aktiven MySQL-Server zugreifen.\n"
    "Diese Datenbank ist aber noch nicht vorhanden.\n"
    "Daher wird jetzt versucht, diese Datenbank anzulegen.";
constexpr char kHostNotAllowedText[] =
    "%s\n%s\n\n%s\nDieser Host %s hat keine Erlaubnis für den Zugriff auf den aktiven "
    "MySQL-Server, der auf dem Host %s arbeitet.\nDer Administrator muss einen Eintrag "
    "für den Host %s in die QMSQL-Grunddatenbank des aktiven MySQL-Servers eintragen.\n"
    "Das dafür nötige Script wurde erzeugt und heißt:\n\n%s\n\n"
    "Kopieren Sie das Script auf den Server und führen Sie dieses Script als Anwender "
    "'root' aus.\nVersuchen Sie dann erneut von dieser Maschine eine Anmeldung "
    "durchzuführen.";
constexpr char kSocketHint[] =
    "Sofern Ihr lokaler MySQL-Server eine andere Adresse verwendet, "
    "können Sie diese Adresse mit der Umgebungsvariablen %s "
    "einstellen.";
constexpr char kNoServerText[] =
    "%s\nEs wird kein aktiver MySQL-Server auf dem Host %s gefunden.\n\n"
    "Bitte prüfen Sie, ob die in der Fehlermeldung angegebene Socket-Adresse vorhanden "
    "ist.\n%s\n\nEin Beispiel für SuSE LINUX:\n"
    "export 'QMSQL_UNIX_PORT'=/var/lib/mysql/mysql.sock\n"
    "Ein Beispiel für DEBIAN LINUX:\n"
    "export 'QMSQL_UNIX_PORT'=/var/run/mysqld/mysqld.sock\n\n"
    "Bitte prüfen Sie, ob auf dem angegebenen Host ein entsprechender Prozess läuft "
    "oder der Host %s erreicht werden kann.\nDie entsprechende Einstellung finden Sie "
    "in der Datei %s.";
constexpr char kNoServerHeading[] = "Der MySQL-Server wird nicht gefunden.";
constexpr char kCheckHostName[] =
    "Überprüfen Sie die Schreibweise des Hostnamens.\nSofern dieser Vorgang zu keinem "
    "Erfolg führt, wenden Sie sich bitte an Ihren Administrator, der Ihnen die "
    "entsprechende Erlaubnis zuweisen kann.";
constexpr char kHostNotFound[] = "Der HOST %s wird nicht gefunden.";
// Serves as window heading and, without a window, as the trace line.
constexpr char kLogInAsUser[] = "Sie müssen sich als Anwender anmelden.";
constexpr char kLogInAsUserText[] =
    "Dieses Programm kann nur arbeiten, wenn Sie sich als Anwender angemeldet "
    "haben.\nBitte melden Sie sich ab und melden sich erneut als Anwender an.";
constexpr char kConnectionTrace[] = "MySQL: Anwender %s@%s, Datenbank %s@%s";
constexpr char kRequestAccessQuestion[] =
    "Wollen Sie einen Zugriff auf den MySQL-Server auf dem Host %s beantragen?";
constexpr char kAdministratorUnreachable[] =
    "Der Administrator %s auf dem Server %s kann nicht vom Host %s "
    "erreicht werden.\nDer Eintrag muss direkt auf dem Server %s "
    "durchgeführt werden.";
constexpr char kAccessFaulty[] = "Der MySQL Zugriff ist fehlerhaft.";
constexpr char kRestartAfterFix[] = "Korrigieren Sie den Fehler und starten Sie das Programm neu.";
constexpr char kAccessGranted[] = "Der MySQL Zugriff ist jetzt eingerichtet.";
constexpr char kAccessGrantedText[] =
    "Sie haben jetzt unter Ihrem Namen und dem Namen Ihres Rechners einen "
    "Zugriff auf den MySQL-Server eingerichtet.";
constexpr char kClientTableMissing[] =
    "Die Datenbanktabelle wird in der Datenbank nicht gefunden, Abbruch ...";
constexpr char kClientUsed[] = "Es wird der Mandant %s %s verwendet.";
constexpr char kFirstClientMissing[] = "Mandant 1 wird nicht gefunden";
constexpr char kCreateClientFirst[] = "Legen Sie zuerst den Mandanten an.";
constexpr char kStartLostQuestion[] = "Die Verbindung zur Datenbank ist unterbrochen.";
constexpr char kStartLostText[] =
    "Der Datenbankserver antwortet nicht, während die Datenbank vorbereitet wird. Prüfen "
    "Sie, ob er läuft und erreichbar ist.\n"
    "Wollen Sie den Start der Datenbank wiederholen? Mit \"Nein\" wird das Programm beendet.";


// A value longer than the field is cut to size - 1 bytes and still ends with a NUL.
void storeSetting(char* field, std::size_t size, const std::string& value) {
  std::snprintf(field, size, "%s", value.c_str());
}
// A macro because sizeof has to see the array member itself; inside a function it would measure a
// pointer.
#define STORE(name, value) storeSetting(talvosys.name, sizeof talvosys.name, value)

std::string inLowerCase(std::string text) {
  // The character is passed as unsigned char because std::tolower is undefined for negative
  // values, which bytes above 127 can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// `format` with each "%s" replaced by the next value.
std::string formatted(std::string_view format, std::initializer_list<std::string> values) {
  // Inserted values are not scanned again, so a "%s" inside a value stays as text. Surplus values
  // are ignored, and placeholders without a value remain: "%s@%s" with one value "a" gives "a@%s".
  std::string text;
  auto value = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' &&
        value != values.end()) {
      text += *value++;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

std::string connectionSubject() {
  std::string subject = "MYSQL ";
  subject += qm_LangTrans("Verbindung");
  return subject;
}

// Without a main window nothing is shown, so callers that must leave a trace do it themselves. The
// text is turned into a Motif string, with line feeds as line breaks, and that string is freed
// here after the call.
void showInformation(const char* heading, const std::string& text, int modal) {
  if (qmWidget_TopLevel == nullptr) return;
  XmString body = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "System", heading, body, 0, modal);
  if (body != nullptr) XmStringFree(body);
}

// The socket of a local server: QMSQL_UNIX_PORT when set.
const char* serverSocket() {
  // An empty variable counts as unset. The null returned then makes the client library use its own
  // default socket.
  const char* socket = std::getenv("QMSQL_UNIX_PORT");
  return socket != nullptr && *socket != '\0' ? socket : nullptr;
}

// The connection structure `mysql` points to: every open, the reopen after
// a lost server too, starts it afresh at this address, so a handle a caller
// holds stays valid.
MYSQL connectionStorage;

// The account of the last connection opened for the user; the reopen
// after a lost server opens it again.
struct Account {
  // The order of the members matters: connectAsUser fills them by position.
  std::string host, user, password, database;
};
// Empty until a login as user has succeeded, and emptied again when connect_MySql starts. The
// administrator's account is not stored here.
std::optional<Account> userAccount;

// A fresh connection structure on `mysql` opened with the given account;
// false leaves the failed structure for its error number.
bool openConnection(const std::string& host, const std::string& user,
                    const std::string& password, const std::string& database) {
  // The old connection is closed first, because the new one reuses its structure. mysql_close
  // leaves the structure itself in place, since mysql_init did not allocate it.
  if (mysql != nullptr) {
    qmSql_DropAhead();
    mysql_close(mysql);
  }
  // With a given structure mysql_init returns its address, so mysql stays set after a failed
  // connect and mysql_errno can still be asked. It is null only when the initialisation itself
  // fails.
  mysql = mysql_init(&connectionStorage);
  if (mysql == nullptr) return false;
  qmSql_NewConnection();
  // A setting of zero or less falls back to 60 seconds. The value serves for connecting, reading
  // and writing, and the options have to be set between mysql_init and mysql_real_connect.
  const unsigned timeout = talvosys.QMSQL_TIMEOUT > 0
                               ? static_cast<unsigned>(talvosys.QMSQL_TIMEOUT)
                               : 60u;
  mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // A server that stops answering ends the statement after the same wait,
  // as a lost connection.
  mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &timeout);
  mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
  {
    // Covers just the connect; the block ends it before the session is set up.
    const ServerWait shownWhileWaiting;
    // Port 0 selects the default port, and a null socket the default socket.
    if (mysql_real_connect(mysql, host.c_str(), user.c_str(), password.c_str(),
                           database.c_str(), 0, serverSocket(), qmSql_ClientFlags()) == nullptr)
      return false;
  }
  // A connection whose session setup fails counts as not opened. As the reopen passes through here
  // too, it gets the same setup as the first connect.
  return qmSql_SetupSession(mysql);
}

bool connectAsUser() {
  // The settings are copied, so that a later reopen uses the account that worked even if the
  // settings have changed since.
  Account account{QM_SETTING(QMSQL_DATABASE_HOST), QM_SETTING(QMSQL_USER),
                  QM_SETTING(QMSQL_USER_PASSWD), QM_SETTING(QMSQL_DATABASE)};
  if (!openConnection(account.host, account.user, account.password, account.database))
    return false;
  // Stored after success only; a refused login leaves nothing for qmSql_ReopenConnection to
  // repeat.
  userAccount = std::move(account);
  ctrace(0, qm_LangTrans(kConnected));
  return true;
}

// The error dialog and the information window of a refused connection.
void diagnose(unsigned number, const std::string& scriptPath) {
  // Chooses a message for the error dialog and a heading with help text for the information
  // window. The cases without a server and the default take their text from mysql, so no other
  // statement may run on it between the failed connect and this call.
  const std::string server = QM_SETTING(QMSQL_DATABASE_HOST);
  const std::string ownHost = QM_SETTING(ownHostName);
  const std::string user = QM_SETTING(QMSQL_USER);
  const std::string database = QM_SETTING(QMSQL_DATABASE);
  const std::string userTag = "[" + user + "@" + ownHost + "]";
  const std::string found = formatted(kServerFound, {server});
  std::string message;
  const char* heading = kLoginProblems;
  std::string text = kAccessParagraphs;
  int modal = 0;
  // The defaults set above suit a refused login. A case replaces only what differs, which is why
  // the access cases set nothing but message.
  switch (number) {
    case kNoDatabaseRights:
      message = formatted(kNoDatabaseRightsText,
                          {kStatusOk, found, kStatusWrong, userTag, database, server});
      break;
    case kAccessDenied:
      message = formatted(kAccessDeniedText,
                          {kStatusOk, found, kStatusWrong, userTag, database, server, user});
      break;
    case kUnknownDatabase:
      message = formatted(kUnknownDatabaseText, {kStatusOk, found, kStatusWrong, database, server});
      heading = kDatabaseMissingHeading;
      text = kDatabaseMissingHelp;
      break;
    case kHostNotAllowed:
      message = formatted(kHostNotAllowedText,
                          {kStatusOk, found, kStatusWrong, ownHost, server, ownHost, scriptPath});
      break;
    case kNoLocalServer:
    // 2002 means no answer on the local socket, 2003 none over the network; both get the same help
    // on starting the server and on the socket variable.
    case kNoRemoteServer: {
      const std::string hint = formatted(qm_LangTrans(kSocketHint), {"'QMSQL_UNIX_PORT'"});
      const char* use = getenv("QM_USE");
      message = formatted(kNoServerText, {sqlErrorWithNumber(mysql), server, hint, server,
                                          std::string(qm_field::orEmpty(use)) + "/start"});
      heading = kNoServerHeading;
      text = kStartHelp;
      modal = 1;
      break;
    }
    // Also takes number 0, when no error number is known. The null heading is replaced below by
    // the one naming the host.
    default:
      message = sqlErrorWithNumber(mysql);
      heading = nullptr;
      text = kCheckHostName;
      break;
  }
  qmVw_DispError(qmWidget_TopLevel, 0, "connect_MySql", connectionSubject().c_str(),
                 message.c_str());
  // Built even when unused, because the heading passed on may point into it and it has to outlive
  // the call.
  const std::string otherHeading = formatted(kHostNotFound, {server});
  showInformation(heading != nullptr ? heading : otherHeading.c_str(), text, modal);
}

// The lines of `text` between line feeds, empty ones left out.
std::vector<std::string> statementLines(const std::string& text) {
  // Splits the text for grantAccess, so a statement must not run over several lines. "a", two line
  // feeds and "b" give "a" and "b": the second line feed is found at start itself and adds
  // nothing.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    // At the last line end equals the text size, so start moves one past it and the loop ends.
    start = end + 1;
  }
  return lines;
}

// The server took the connection of the last connect and did not answer.
bool serverDidNotAnswer() {
  // Reads the error of the latest call on mysql, so ask before anything else is sent. Without a
  // structure the number is 0, which is not in the list.
  const unsigned number = mysql != nullptr ? mysql_errno(mysql) : 0;
  return std::find(std::begin(kNoAnswer), std::end(kNoAnswer), number) != std::end(kNoAnswer);
}

// The account and rights of `user`@`host`; false after the dialog.
bool grantAccess(const char* host, const char* user, const char* password) {
  // The text holds one statement per line, sent one after the other in raw mode. The first refusal
  // ends the run, and what was granted before it stays on the server.
  const std::string statements = _docreateUserPrivs(nullptr, host, user, password, false);
  static const char* const kSubjects[] = {"User", "db"};
  std::size_t index = 0;
  RawMode raw;
  for (const std::string& statement : statementLines(statements)) {
    // The first statement is labelled "User" and all later ones "db", as the index is capped at 1.
    const char* subject = kSubjects[std::min<std::size_t>(index++, 1)];
    if (!qmSql_RunCommand(mysql, statement.c_str())) {
      // The dialog gets the label and the server's message; keep the statement itself out of it,
      // as it is built from the password.
      qmVw_DispError(qmWidget_TopLevel, 0, "CreateAllPermissionsToMySqlServer", subject,
                     sqlErrorWithNumber(mysql).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

// With this flag the affected rows of an update count the rows matched and not the rows changed,
// so writing a value that is already there does not look like a missing row.
unsigned long qmSql_ClientFlags() { return CLIENT_FOUND_ROWS; }

// Opens the user's connection again after a loss. The server starts a new session for it, so table
// locks, temporary tables and session variables of the old one are gone.
bool qmSql_ReopenConnection() {
  // Refuses when no user login is stored or mysql points to another structure. During the
  // administrator's part of connect_MySql no account is stored, so a loss there is not answered by
  // a login as user.
  if (!userAccount.has_value() || mysql != &connectionStorage) return false;
  // A copy, since openConnection works on references to these strings and should not depend on
  // userAccount staying unchanged meanwhile.
  const Account account = *userAccount;
  if (!openConnection(account.host, account.user, account.password, account.database))
    return false;
  ctrace(2, kReconnected);
  return true;
}

// Returns 1 with a user connection on mysql, otherwise 0. The first try uses the settings; after a
// refusal that rights or a missing database explain, the administrator's account may set up the
// access, followed by one more try.
int connect_MySql() {
  // Forgets the former account first, so that a failed start cannot be followed by a reopen with
  // old data.
  userAccount.reset();
  const std::string login = qm_Username();
  // Refused before a setting is filled in or a connection is tried.
  if (login == "root" && !qm_isRootLoginEnabled()) {
    showInformation(kLogInAsUser, kLogInAsUserText, 0);
    // showInformation shows nothing without a window, so the trace is the only sign then.
    if (qmWidget_TopLevel == nullptr) ctrace(2, kLogInAsUser);
    return 0;
  }
  // The own host name in lower case serves as the default server and as the host for which the
  // rights are requested.
  const std::string ownHost = inLowerCase(qm_FullHostname());
  // User and server are filled in only where the settings leave them empty, while ownHostName is
  // set anew at each call.
  if (QM_SETTING(QMSQL_USER).empty()) STORE(QMSQL_USER, qm_DatabaseUser());
  if (QM_SETTING(QMSQL_DATABASE_HOST).empty()) STORE(QMSQL_DATABASE_HOST, ownHost);
  STORE(ownHostName, ownHost);

  ctrace(3, _gtprintf(kConnectionTrace, QM_SETTING(QMSQL_USER).c_str(), ownHost.c_str(),
                      QM_SETTING(QMSQL_DATABASE).c_str(), QM_SETTING(QMSQL_DATABASE_HOST).c_str()));
  if (connectAsUser()) return 1;

  // No login problem: the one message of a lost connection, as for every loss.
  if (serverDidNotAnswer()) {
    qmSql_ReportLostConnection();
    return 0;
  }
  // Taken at once, because the calls below may change the error number of the connection.
  unsigned number = mysql != nullptr ? mysql_errno(mysql) : 0;
  // 1698 is treated as 1045 from here on: it gets the same explanation and the same way to the
  // administrator's account.
  if (number == kAccessDeniedNoPassword) number = kAccessDenied;
  std::string scriptPath;
  // The script is written only when the server rejects this host; its path goes into the message,
  // so it has to exist before diagnose runs.
  if (number == kHostNotAllowed) scriptPath = qmSql_WriteHostAccessScript();
  diagnose(number, scriptPath);
  // Only these refusals can be cured with the administrator's rights. For an unreachable server or
  // a rejected host a second login would meet the same obstacle.
  if (number != kNoDatabaseRights && number != kAccessDenied && number != kUnknownDatabase)
    return 0;
  if (CreateAllPermissionsToMySqlServer(
          QM_SETTING(QMSQL_DATABASE_HOST).c_str(), QM_SETTING(ownHostName).c_str(),
          QM_SETTING(QMSQL_USER).c_str(), QM_SETTING(QMSQL_USER_PASSWD).c_str(),
          QM_SETTING(QMSQL_DATABASE).c_str()) != 1)
    return 0;
  // Needed even after success above, because mysql is then still the administrator's connection.
  // This call closes it and opens the user's.
  return connectAsUser() ? 1 : 0;
}

// Asks first, then connects as administrator, grants the rights and creates the database. It
// returns 1 only when all of this worked, and mysql is then the administrator's connection, which
// the caller has to replace.
int CreateAllPermissionsToMySqlServer(const char* serverHost, const char* ownHost,
                                      const char* user, const char* password,
                                      const char* database) {
  const std::string server = qm_field::orEmpty(serverHost);
  const std::string question =
      formatted(kRequestAccessQuestion, {server});
  // -1 is the answer "yes"; any other answer ends the request before the connection is touched.
  if (qm_Query(qmWidget_TopLevel, question.c_str(), "", 1) != -1) return 0;

  const std::string administrator = QM_SETTING(QMSQL_ROOT);
  if (!openConnection(server, administrator, QM_SETTING(QMSQL_ROOT_PASSWD),
                      QM_SETTING(QMSQL_ROOT_DATABASE))) {
    const char* origin = "CreateAllPermissionsToMySqlServer";
    // The server's own message comes first, read while mysql still holds the failed attempt; the
    // dialog after it names the hosts and the administrator.
    qmVw_DispError(qmWidget_TopLevel, 0, origin, connectionSubject().c_str(),
                   sqlErrorWithNumber(mysql).c_str());
    const std::string own = qm_field::orEmpty(ownHost);
    qmVw_DispError(qmWidget_TopLevel, 0, origin, connectionSubject().c_str(),
                   formatted(kAdministratorUnreachable, {administrator, server, own, server})
                       .c_str());
    showInformation(kAccessFaulty, kRestartAfterFix, 0);
    return 0;
  }

  if (!grantAccess(ownHost, user, password)) return 0;
  // MySQL keeps accounts per host, and a client using the local socket counts as "localhost". With
  // server "localhost" and an own host of another name, rights are therefore granted for both
  // names; if the names are equal, the second round is skipped.
  if (server == "localhost" && std::string_view(qm_field::orEmpty(ownHost)) != "localhost" &&
      !grantAccess("localhost", user, password))
    return 0;

  {
    RawMode raw;
    std::string create = "create database ";
    create += qmSql_Name(qm_field::orEmpty(database));
    create += " charset utf8 collate utf8_general_ci;";
    // The error number is read only after a refusal. An existing database is accepted, so the
    // request can be repeated, and it also suits a user who merely lacked the rights.
    if (!qmSql_RunCommand(mysql, create.c_str()) && mysql_errno(mysql) != kDatabaseExists) {
      qmVw_DispError(qmWidget_TopLevel, 0, "CreateAllPermissionsToMySqlServer",
                     "Create database", sqlErrorWithNumber(mysql).c_str());
      return 0;
    }
  }
  showInformation(kAccessGranted, kAccessGrantedText, 0);
  return 1;
}

// Returns 0 when the tables cannot be listed, otherwise 1 or the result of
// qm_CreateTableDefinitions.
int Check4InitializedMySqlDatabase() {
  ctrace(4, "Init SqlTables");
  RawMode raw;
  constexpr char kShowTables[] = "show tables;";
  if (!qmSql_RunCommand(mysql, kShowTables)) {
    qmSql_ShowError(qmWidget_TopLevel, "Init_SQL", kShowTables, mysql);
    return 0;
  }
  // Only the presence of a result is tested and its rows are not read, so the table definitions
  // are gone through at every start, not just for an empty database. The result is freed before
  // the next call.
  if (storeResult(mysql) == nullptr) return 1;
  return qm_CreateTableDefinitions(qmWidget_TopLevel, 0, 0);
}

namespace {

// The client table's record in db (slots 1 to 133), or -1.
int clientTableSlot() {
  // Ends at the first empty slot, so the records must be filled without gaps: a client table
  // behind a gap is not found and the dialog appears. The name is compared with regard to case.
  for (int slot = 1; slot < kTableSlots; ++slot) {
    if (db[slot] == nullptr || db[slot]->columnCount == 0) break;
    if (std::strcmp(db[slot]->lookupName, "mandant") == 0) return slot;
  }
  qmVw_DispError(qmWidget_TopLevel, 0, "dbnr", "mandant", kClientTableMissing);
  return -1;
}

// Gives an empty text for an unknown column or a missing buffer. Otherwise the pointer leads into
// the record and holds only until that value is stored anew.
const char* currentValueOf(int table, const char* column) {
  const int position = recordColumn(db[table], column);
  if (position < 0 || db[table]->columns[position]->currentValue == nullptr) return "";
  return db[table]->columns[position]->currentValue;
}

// Display-less start: client 1 straight from the table.
void loadFirstClient() {
  ctrace(4, "Get 'Mandant'-Data");
  RawMode raw;
  const int table = clientTableSlot();
  if (table < 0) return;
  for (int i = 0; i < db[table]->columnCount && i < kColumnSlots; ++i) {
    ColumnRecord* field = db[table]->columns[i];
    if (field == nullptr) continue;
    // Emptied before the query, so that values from an earlier load do not remain when client 1 is
    // not found.
    if (field->currentValue != nullptr) field->currentValue[0] = '\0';
    if (field->loadedValue != nullptr) field->loadedValue[0] = '\0';
  }
  if (qmSql_FindEntry_RetainValues(nullptr, "select * from mandant where mandanten_nr=\"1\";",
                                   db[table]->columns)) {
    ctrace(4, _gtprintf(kClientUsed, currentValueOf(table, "MANDANTEN_NR"),
                        currentValueOf(table, "NAME")));
  } else {
    ctrace(2, kFirstClientMissing);
  }
}

// Schema, upgrade, storage engine and metadata on the open connection;
// false when a step failed.
bool prepareDatabase() {
  // Held during all steps, because a loss in here is told afterwards by startAgainAsked.
  const LossMessageHeld held;
  // The order matters: tables must exist before their columns are upgraded and their engine is
  // converted, and the metadata is read last so that db reflects the finished schema. The first
  // failing step skips the rest.
  return Check4InitializedMySqlDatabase() != 0 && _UpdateTableFields(qmWidget_TopLevel, mysql) &&
         qmSql_ConvertTablesToInnoDB(qmWidget_TopLevel, mysql) && InitializeMySql(mysql, db);
}

// The server was lost while the database was prepared: the one message of
// the loss, with a window the question whether to start the database again
// (true for "Ja").
bool startAgainAsked() {
  // Without a window nobody can answer, so the loss is reported and the start is given up.
  if (qmWidget_TopLevel == nullptr) {
    qmSql_ReportLostConnection();
    return false;
  }
  return qm_Query(qmWidget_TopLevel, kStartLostQuestion, kStartLostText, 1) == -1;
}

}  // namespace

// Runs the whole start and repeats it after a loss for as long as the user agrees. False ends the
// start, and true means a prepared database, though not necessarily a chosen client.
bool qmSql_InitConnection() {
  // Each round connects anew and goes through all preparation steps again, so those steps must
  // cope with work already done in an earlier round.
  for (;;) {
    bool connected = false;
    {
      // A server that does not answer the connect is told by the question.
      const LossMessageHeld held;
      connected = connect_MySql() != 0;
    }
    // A refused login has been explained by connect_MySql and ends here. A server that did not
    // answer goes on to the question below.
    if (!connected && !serverDidNotAnswer()) return false;
    // The only way out of the loop that leads on to the client. When the connection stands but a
    // step fails, the next line decides.
    if (connected && prepareDatabase()) break;
    // A step that failed on a working connection ends the start without a question, as repeating
    // it would not help; only a loss is worth another try.
    if (!qmSql_isConnectionLost(mysql) || !startAgainAsked()) return false;
  }

  if (qmWidget_TopLevel != nullptr) {
    qmVw_SetWindowTitle(qmWidget_TopLevel, GetSoftwareIdentity());
    // When no client is wanted, neither the selection window nor the client table is needed.
    if (qmSql_isNoMandant()) return true;
    // A missing client table has already been reported by clientTableSlot; the dialog below adds
    // what to do. The start still counts as successful, since the connection is usable.
    if (clientTableSlot() >= 0) {
      qm_ChooseMandant(qmWidget_TopLevel, nullptr, 0);
    } else {
      qmVw_DispError(qmWidget_TopLevel, 0, "qmSql_InitConnection", "Nicht vorhanden",
                     kCreateClientFirst);
    }
    return true;
  }
  if (qmSql_isNoMandant()) return true;
  // Without a window there is no selection, so client 1 is loaded directly. If it is missing, the
  // start still succeeds and a trace line tells of it.
  loadFirstClient();
  return true;
}
