// The statement layer: every statement of the system reaches the server
// through qmSql_RunCommand on the one connection `mysql`. Outside raw mode
// the client rule (client_rule.cpp) restricts it to the current client.
#include "qm_sql.h"

#include "client_rule.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_windows.h"
#include "sql_scopes.h"
#include "sql_send.h"

#include <Xm/Xm.h>
#include <mysql.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <strings.h>
#include <sys/socket.h>

#include <cerrno>

MYSQL* mysql = nullptr;

namespace {

// The window and trace texts of this file; the statement stands between the
// first two.
constexpr const char* kMissingClient = "Es fehlt die Angabe eines Mandanten:\n";
constexpr const char* kCloseAndReport =
    "\n\nBitte schließen Sie dieses Programm und melden den Fehler.";
constexpr const char* kMissingClientHeading = "SQL-Kommando";
constexpr const char* kRawModeNotOn = "qmSql_SetRawMode: Rohmodus ist nicht eingeschaltet";

short rawModeDepth = 0;
bool clientlessStart = false;
SqlStatementObserver statementObserver = nullptr;
// The last statement run outside raw mode, as amended by the client rule.
std::string workingCopy;

// The tables a TablesWriteHold locked (their SQL names), autocommit
// off, and the serial of its scope.
struct WriteHold {
  bool active = false;
  std::vector<std::string> tables;
  unsigned scope = 0;
};
WriteHold writeHold;

// The scope whose changes wait for one commit: a TablesWriteHold while it
// holds its tables, a TableWriteTransaction once autocommit is off. The
// server drops a scope's changes with the session, so a connection lost
// inside one is not reopened for it: its later statements fail unsent
// and it ends as failed, until its object ends it.
struct ChangeScope {
  unsigned serial = 0;  // 0: none open
  bool lost = false;    // the connection was lost inside
  bool failed = false;  // lost, or its commit refused
  // The commit left the client and got no answer: the server may have
  // stored the scope's changes.
  bool commitUnanswered = false;
};
ChangeScope scope;
unsigned lastScopeSerial = 0;
// Scopes that ended failed and whose objects have not asked yet.
std::vector<ChangeScope> failedScopes;
// The failed scope its object asked for last lost its commit's answer.
bool failedScopeMayBeStored = false;

unsigned openScope() {
  scope = ChangeScope{++lastScopeSerial};
  return scope.serial;
}

bool scopeOpen() { return scope.serial != 0; }

void closeScope(unsigned serial) {
  if (serial == 0 || scope.serial != serial) return;
  if (scope.failed) failedScopes.push_back(scope);
  scope = ChangeScope{};
}

// The ended scope `serial` when it failed (not every change is stored);
// asked once, by its object.
std::optional<ChangeScope> takeFailedScope(unsigned serial) {
  const auto found = std::find_if(failedScopes.begin(), failedScopes.end(),
                                  [&](const ChangeScope& s) { return s.serial == serial; });
  if (found == failedScopes.end()) return std::nullopt;
  const ChangeScope failed = *found;
  failedScopes.erase(found);
  failedScopeMayBeStored = failed.commitUnanswered;
  return failed;
}

// The client library's numbers of a server that is gone or does not answer:
// CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_SERVER_GONE_ERROR,
// CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED.
constexpr unsigned kLostConnectionErrors[] = {2002, 2003, 2006, 2013, 2055};
// The statement never left the client: it may be sent again.
constexpr unsigned kNotSent = 2006;
constexpr char kConnectionTitle[] = "Datenbank";
constexpr char kConnectionLost[] = "Die Verbindung zur Datenbank ist unterbrochen.";
constexpr char kConnectionLostHint[] =
    "Der Datenbankserver antwortet nicht. Prüfen Sie, ob er läuft und erreichbar ist.\n"
    "Änderungen an Daten der Datenbank werden erst wieder gespeichert, wenn er antwortet.";
// A change that reached the server and got no answer: the server may
// have stored it.
constexpr char kChangeUnansweredHint[] =
    "Der Datenbankserver hat auf die letzte Änderung nicht mehr geantwortet. Sie ist "
    "möglicherweise trotzdem gespeichert worden.\n"
    "Prüfen Sie die Daten, sobald er wieder antwortet, bevor Sie die Änderung wiederholen.";
// After the changes of a scope were lost: they are not stored, for sure.
constexpr char kUnsavedHint[] =
    "Prüfen Sie, ob der Datenbankserver läuft und erreichbar ist, und wiederholen Sie "
    "dann die Änderung.";
constexpr char kScopeUnsaved[] = "Die Änderungen des letzten Vorgangs wurden nicht gespeichert.";
constexpr char kCommitUnansweredHint[] =
    "Der Datenbankserver hat das Speichern der letzten Änderungen nicht mehr bestätigt. Sie "
    "sind möglicherweise trotzdem gespeichert worden.\n"
    "Prüfen Sie die Daten, sobald er wieder antwortet, bevor Sie die Änderungen wiederholen.";
// The client library's numbers of a statement that left the client and
// got no answer: CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED.
constexpr unsigned kLeftUnanswered[] = {2013, 2055};

// A user action: the time of the last key, button or pointer event the
// toolkit took; without a window one action lasts the whole run.
using UserAction = unsigned long;
UserAction currentUserAction() {
  if (qmWidget_TopLevel == nullptr) return 0;
  Display* display = XtDisplay(qmWidget_TopLevel);
  return display != nullptr ? XtLastTimestampProcessed(display) : 0;
}

// The state of `mysql` between statements: lost once a statement found the
// server gone, until the connection is reopened. The server is waited for
// (a reopen, a statement that ran into the timeout) at most once per user
// action, and the loss shown at most once per action.
struct ConnectionState {
  bool lost = false;
  std::optional<UserAction> waited;
  std::optional<UserAction> shown;
  // The loss met a change that had left the client.
  bool changeUnanswered = false;
};
ConnectionState session;

// True when the server closed the socket of `handle` (it was killed or
// restarted): a statement sent on it would never be answered. An answer
// waiting unread counts as open.
bool closedByServer(MYSQL* handle) {
  const int socket = static_cast<int>(mysql_get_socket(handle));
  if (socket < 0) return true;
  char byte = 0;
  const ssize_t peeked = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked > 0) return false;
  return peeked == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// Reopens the lost connection, unless this user action waited for the
// server already; true when it answers again.
bool reopenOncePerAction() {
  const UserAction action = currentUserAction();
  if (session.waited == action) return false;
  const std::optional<UserAction> shown = session.shown;
  // The reopen starts a new state; its session settings are statements.
  if (qmSql_ReopenConnection()) return true;
  session.lost = true;
  session.waited = action;
  if (!session.shown.has_value()) session.shown = shown;
  return false;
}

void loseScope() {
  scope.lost = true;
  scope.failed = true;
}

// False when `mysql` is lost (known so, or its socket closed by the server)
// and cannot be reopened now; inside a scope it is not reopened.
bool connectionAnswers() {
  if (scope.lost) return false;
  if (!session.lost && !closedByServer(mysql)) return true;
  session.lost = true;
  if (scopeOpen()) {
    loseScope();
    return false;
  }
  return reopenOncePerAction();
}

// Statements that only read: an unanswered one stored nothing.
bool onlyReads(std::string_view statement) {
  const std::size_t start = statement.find_first_not_of(" \t\r\n(");
  if (start == std::string_view::npos) return true;
  const std::string_view text = statement.substr(start);
  for (const std::string_view word : {"select", "show", "describe", "desc", "explain"})
    if (text.size() > word.size() && strncasecmp(text.data(), word.data(), word.size()) == 0 &&
        std::isspace(static_cast<unsigned char>(text[word.size()])) != 0)
      return true;
  return false;
}

// Notes the loss a failed `statement` of `mysql` met; a statement that
// waited for the answer counts as this action's wait.
void noteLoss(MYSQL* handle, std::string_view statement) {
  if (handle != mysql) return;
  session.lost = true;
  const unsigned number = mysql_errno(handle);
  if (number != kNotSent) session.waited = currentUserAction();
  session.changeUnanswered =
      std::find(std::begin(kLeftUnanswered), std::end(kLeftUnanswered), number) !=
          std::end(kLeftUnanswered) &&
      !onlyReads(statement);
  if (scopeOpen()) loseScope();
}

void noteAnswer(MYSQL* handle) {
  if (handle == mysql) session = ConnectionState{};
}

// A table the metadata knows without a client column (the server's
// tables, a table of another program); tables it does not know are office
// tables.
bool isTableWithoutClient(std::string_view table) {
  for (int slot = 1; slot < kTableSlots; ++slot) {
    const TableRecord* record = db[slot];
    if (record == nullptr || record->columnCount == 0) break;
    // The first byte sorts out nearly every other table cheaply.
    if (!table.empty() && record->tableName[0] != table[0]) continue;
    if (qm_field::within(record->tableName, sizeof record->tableName) != table) continue;
    const int columns = std::min(record->columnCount, kColumnSlots);
    for (int k = 0; k < columns; ++k) {
      const ColumnRecord* column = record->columns[k];
      if (column != nullptr &&
          qm_field::within(column->columnName, sizeof column->columnName) == "MANDANT_ID")
        return false;
    }
    return true;
  }
  return false;
}

// The statement as the client rule amends it, into `text`; false when the
// rule refuses it (it names no client).
bool amendForClient(const char* statement, std::string& text) {
  ClientRuleResult amended = applyClientRule(statement, qm_gMand(), isTableWithoutClient);
  text = std::move(amended.statement);
  return amended.namesClient;
}

// The strict check's dialog: a statement that names no client is a fault
// of the calling code.
void showMissingClient(const std::string& statement) {
  std::string text = kMissingClient + statement + kCloseAndReport;
  XmString compound = XmStringCreateLtoR(text.data(), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "Info", kMissingClientHeading, compound, 0, 1);
  if (compound != nullptr) XmStringFree(compound);
}

// Selects sent ahead and not yet run, in the order sent, as the server got
// them; their results wait on `connection` in that order.
struct SentAhead {
  MYSQL* connection = nullptr;
  std::deque<std::string> statements;
  std::size_t bytes = 0;
};
SentAhead ahead;
constexpr std::size_t kAheadBytes = 64 * 1024;

// Only plain selects may run before their time.
bool isSelect(std::string_view statement) {
  const std::size_t start = statement.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && statement.size() - start > 7 &&
         strncasecmp(statement.data() + start, "select", 6) == 0 &&
         std::isspace(static_cast<unsigned char>(statement[start + 6])) != 0;
}

// The result of the oldest select sent ahead, read from the connection.
bool readAhead() {
  ahead.bytes -= ahead.statements.front().size();
  ahead.statements.pop_front();
  if (mysql_read_query_result(ahead.connection) == 0) return true;
  // Nothing more arrives on a connection that is gone.
  if (qmSql_isConnectionLost(ahead.connection)) {
    ahead.statements.clear();
    ahead.bytes = 0;
  }
  return false;
}

}  // namespace

void qmSql_DropAhead() {
  while (!ahead.statements.empty()) {
    if (!readAhead()) continue;
    if (MYSQL_RES* result = mysql_store_result(ahead.connection)) mysql_free_result(result);
  }
}

void qmSql_SendAhead(MYSQL* connection, const std::vector<std::string>& statements) {
  qmSql_DropAhead();
  if (connection == nullptr || (connection == mysql && scope.lost)) return;
  for (const std::string& statement : statements) {
    std::string text = statement;
    if (!qmSQL_isRawMode() && !amendForClient(statement.c_str(), text)) return;
    if (!isSelect(text) || ahead.bytes + text.size() > kAheadBytes) return;
    if (statementObserver != nullptr)
      statementObserver(text.data(), static_cast<unsigned long>(text.size()));
    if (mysql_send_query(connection, text.data(), static_cast<unsigned long>(text.size())) != 0)
      return;
    ahead.connection = connection;
    ahead.bytes += text.size();
    ahead.statements.push_back(std::move(text));
  }
}

// The one place where statement texts go to the server. A select sent
// ahead with the same text is not sent again: its result is read. On the
// program's connection a server that went away and answers again is
// reconnected before the statement goes out; a statement that never left
// the client is sent once more on the reopened connection. Inside a scope
// of changes neither happens: the scope failed.
bool sendStatement(MYSQL* handle, std::string_view statement) {
  if (!ahead.statements.empty()) {
    if (handle == ahead.connection && ahead.statements.front() == statement) {
      if (readAhead()) {
        noteAnswer(handle);
        return true;
      }
      if (qmSql_isConnectionLost(handle)) {
        noteLoss(handle, statement);
        qmSql_ReportLostConnection();
      }
      return false;
    }
    qmSql_DropAhead();
  }
  if (statementObserver != nullptr)
    statementObserver(statement.data(), static_cast<unsigned long>(statement.size()));
  if (handle == nullptr) return false;
  if (handle == mysql && !connectionAnswers()) {
    qmSql_ReportLostConnection();
    return false;
  }
  bool sent = mysql_real_query(handle, statement.data(), statement.size()) == 0;
  if (!sent && handle == mysql && mysql_errno(handle) == kNotSent && !scopeOpen()) {
    session.lost = true;
    sent = reopenOncePerAction() &&
           mysql_real_query(handle, statement.data(), statement.size()) == 0;
  }
  if (sent) {
    noteAnswer(handle);
    return true;
  }
  if (qmSql_isConnectionLost(handle)) {
    noteLoss(handle, statement);
    qmSql_ReportLostConnection();
  }
  return false;
}

bool qmSql_isConnectionLost(MYSQL* connection) {
  if (connection == nullptr) return false;
  if (connection == mysql && scope.lost) return true;
  const unsigned number = mysql_errno(connection);
  return std::find(std::begin(kLostConnectionErrors), std::end(kLostConnectionErrors), number) !=
         std::end(kLostConnectionErrors);
}

void qmSql_NewConnection() { session = ConnectionState{}; }

namespace {


// The server's answer to a statement on a table the session did not lock
// while it holds locks (ER_TABLE_NOT_LOCKED).
constexpr unsigned kTableNotLocked = 1100;

bool holdCovers(std::string_view table) {
  return std::find(writeHold.tables.begin(), writeHold.tables.end(), table) !=
         writeHold.tables.end();
}

// Commits the scope's changes (a refused commit fails the scope); false
// when it failed. Sends nothing after a loss.
bool commitScope() {
  if (scope.failed) return false;
  RawMode raw;
  if (!sendStatement(mysql, "commit;")) {
    scope.failed = true;
    scope.commitUnanswered = scope.lost && session.changeUnanswered;
    if (!scope.lost) qmSql_ShowError(qmWidget_TopLevel, "UnlockMySql", "commit;", mysql);
  }
  return !scope.failed;
}

// Commits the held changes and unlocks; autocommit is on again.
void endWriteHold() {
  if (!writeHold.active) return;
  const unsigned serial = writeHold.scope;
  writeHold = WriteHold{};
  commitScope();
  if (!scope.lost) {
    RawMode raw;
    for (const char* statement : {"unlock tables;", "set autocommit=1;"})
      if (!sendStatement(mysql, statement))
        qmSql_ShowError(qmWidget_TopLevel, "UnlockMySql", statement, mysql);
  }
  closeScope(serial);
}

// The hold ends before its object does (what it changed committed),
// unless it failed: then it stays, failed, until its object ends it.
void endWriteHoldEarly() {
  if (!scope.failed) endWriteHold();
}

// A statement refused because the hold does not lock its table: the hold
// ends and the statement is sent once more.
bool sendBeyondHold(MYSQL* connection, std::string_view statement) {
  if (sendStatement(connection, statement)) return true;
  if (!writeHold.active || connection != mysql || mysql_errno(connection) != kTableNotLocked)
    return false;
  endWriteHoldEarly();
  return sendStatement(connection, statement);
}

}  // namespace

namespace {
int lossMessagesHeld = 0;
}  // namespace

LossMessageHeld::LossMessageHeld() { ++lossMessagesHeld; }
LossMessageHeld::~LossMessageHeld() { --lossMessagesHeld; }

namespace {

void showLoss(const std::string& text) {
  session.shown = currentUserAction();
  ctrace(2, kConnectionLost);
  XmString body = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, kConnectionTitle, kConnectionLost, body, 0,
                                  0);
  if (body != nullptr) XmStringFree(body);
}

}  // namespace

// Inside a scope of changes the loss is traced: the scope's end tells
// what was not saved.
void qmSql_ReportLostConnection() {
  const UserAction action = currentUserAction();
  if (session.shown == action || lossMessagesHeld > 0 || scopeOpen()) {
    ctrace(lossMessagesHeld > 0 || scopeOpen() ? 2 : 4, kConnectionLost);
    return;
  }
  showLoss(session.changeUnanswered ? kChangeUnansweredHint : kConnectionLostHint);
}

// After an unanswered commit what `unsaved` names may be stored.
void qmSql_ReportUnsavedChanges(const std::string& unsaved) {
  const std::string text =
      failedScopeMayBeStored ? kCommitUnansweredHint : unsaved + "\n" + kUnsavedHint;
  if (lossMessagesHeld > 0) {
    ctrace(2, (std::string(kConnectionLost) + " " + text).c_str());
    return;
  }
  showLoss(text);
}

void qmSql_ShowError(Widget parent, const char* origin, const char* subject,
                     MYSQL* connection) {
  // The window waits for the user: no table stays locked meanwhile. The
  // error text outlives the commit's statements.
  if (writeHold.active) {
    const std::string error = qm_sqlerror(connection);
    const bool lost = qmSql_isConnectionLost(connection);
    endWriteHoldEarly();
    if (lost)
      qmSql_ReportLostConnection();
    else
      qmVw_DispError(parent, 0, origin, subject != nullptr ? subject : "", error.c_str());
    return;
  }
  if (qmSql_isConnectionLost(connection)) {
    qmSql_ReportLostConnection();
    return;
  }
  qmVw_DispError(parent, 0, origin, subject != nullptr ? subject : "", qm_sqlerror(connection));
}

bool qmSql_RunCommand(MYSQL* connection, const char* statement) {
  if (statement == nullptr) return false;
  if (qmSQL_isRawMode()) return sendBeyondHold(connection, statement);
  if (!amendForClient(statement, workingCopy)) {
    showMissingClient(workingCopy);
    return false;
  }
  return sendBeyondHold(connection, workingCopy);
}

void qmSql_SetRawMode(bool on) {
  if (on) {
    ++rawModeDepth;
  } else if (rawModeDepth > 0) {
    --rawModeDepth;
  } else {
    ctrace(1, kRawModeNotOn);
  }
}

bool qmSQL_isRawMode() { return rawModeDepth > 0; }

char* qm_sqlerror(MYSQL* connection) {
  return qm_StrAlloc("qm_sqlerror", connection != nullptr ? mysql_error(connection) : "");
}

namespace {

bool runLockStatement(const char* origin, const std::string& statement) {
  RawMode raw;
  if (qmSql_RunCommand(mysql, statement.c_str())) return true;
  qmSql_ShowError(qmWidget_TopLevel, origin, statement.c_str(), mysql);
  return false;
}

}  // namespace

void LockMySql4Write(const char* table) {
  if (writeHold.active) {
    if (holdCovers(qm_field::orEmpty(table))) return;
    endWriteHoldEarly();
  }
  std::string statement = "lock tables ";
  statement += qmSql_Name(qm_field::orEmpty(table));
  statement += " write;";
  runLockStatement("LockMySql4Write", statement);
}

void UnlockMySql() {
  if (writeHold.active) return;
  runLockStatement("UnlockMySql", "unlock tables;");
}

// Autocommit goes off before the lock and on again after the unlock: the
// server commits at "lock tables" and at "unlock tables" itself. Without
// autocommit off (refused) the writes commit themselves: no scope.
TableWriteTransaction::TableWriteTransaction(const char* table) {
  endWriteHoldEarly();
  if (runLockStatement("LockMySql4Write", "set autocommit=0;")) serial_ = openScope();
  LockMySql4Write(table);
}

bool TableWriteTransaction::end() {
  if (ended_) return stored_;
  ended_ = true;
  const bool open = serial_ != 0 && scope.serial == serial_;
  if (open) commitScope();
  // A lost session holds no lock and no setting.
  if (!open || !scope.lost) {
    UnlockMySql();
    runLockStatement("UnlockMySql", "set autocommit=1;");
  }
  closeScope(serial_);
  const std::optional<ChangeScope> failed = takeFailedScope(serial_);
  stored_ = !failed;
  lost_ = failed && failed->lost;
  return stored_;
}

// A refused commit showed its own window.
TableWriteTransaction::~TableWriteTransaction() {
  if (!ended_ && !end() && lost_) qmSql_ReportUnsavedChanges(kScopeUnsaved);
}

TablesWriteHold::TablesWriteHold(const std::vector<std::string>& tables) {
  endWriteHoldEarly();
  if (mysql == nullptr) return;
  std::string statement;
  std::vector<std::string> held;
  for (const std::string& table : tables) {
    if (table.empty() || std::find(held.begin(), held.end(), table) != held.end()) continue;
    statement += statement.empty() ? "lock tables " : ", ";
    statement += qmSql_Name(table) + " write";
    held.push_back(table);
  }
  if (held.empty()) return;
  statement += ";";
  RawMode raw;
  if (!sendStatement(mysql, "set autocommit=0;")) return;
  if (!sendStatement(mysql, statement)) {
    sendStatement(mysql, "set autocommit=1;");
    return;
  }
  serial_ = openScope();
  writeHold = WriteHold{true, std::move(held), serial_};
}

bool TablesWriteHold::end() {
  if (ended_) return stored_;
  ended_ = true;
  if (writeHold.active && writeHold.scope == serial_) endWriteHold();
  closeScope(serial_);
  const std::optional<ChangeScope> failed = takeFailedScope(serial_);
  stored_ = !failed;
  lost_ = failed && failed->lost;
  return stored_;
}

TablesWriteHold::~TablesWriteHold() {
  if (!ended_ && !end() && lost_) qmSql_ReportUnsavedChanges(kScopeUnsaved);
}

bool qmSql_isWriteHoldActive() { return writeHold.active; }

bool qmSql_RunLocked(const char* table, const std::string& statement, std::string* error) {
  TableWriteLock lock(table);
  if (qmSql_RunCommand(mysql, statement.c_str())) return true;
  if (error != nullptr) *error = qm_sqlerror(mysql);
  return false;
}

void qmSql_NoMandant() { clientlessStart = true; }
bool qmSql_isNoMandant() { return clientlessStart; }

namespace {

// The client library's escaping for utf8 without a connection (its own
// connection-less call needs a library set-up that may not have happened).
std::string escapedWithoutConnection(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size() + 8);
  for (const char c : value) {
    switch (c) {
      case '\0': escaped += "\\0"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\032': escaped += "\\Z"; break;
      case '\\':
      case '\'':
      case '"':
        escaped += '\\';
        escaped += c;
        break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

// The text as it must stand inside a double-quoted shell line to come out
// unchanged.
std::string forDoubleQuotedShellLine(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '"' || c == '$' || c == '`' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

// Two statements, each closed by ";", joined by a line feed (escaped values
// never hold one): the account and its rights on the office database only.
// The privilege-column list of the old grant-table layout is not read.
char* _docreateUserPrivs(const char* const*, const char* host, const char* user,
                         const char* password, bool forShellScript) {
  std::string account = qmSql_Literal(mysql, qm_field::orEmpty(user));
  account += '@';
  account += qmSql_Literal(mysql, qm_field::orEmpty(host));
  const std::string_view database(talvosys.QMSQL_DATABASE,
                                  strnlen(talvosys.QMSQL_DATABASE,
                                          sizeof talvosys.QMSQL_DATABASE));

  std::string statements = "CREATE USER IF NOT EXISTS ";
  statements += account;
  statements += " IDENTIFIED BY ";
  statements += qmSql_Literal(mysql, qm_field::orEmpty(password));
  statements += ";\nGRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, "
                "LOCK TABLES ON ";
  statements += qmSql_Name(database);
  statements += ".* TO ";
  statements += account;
  statements += ';';
  if (forShellScript) statements = forDoubleQuotedShellLine(statements);
  return qm_StrAlloc("_docreateUserPrivs", statements.c_str());
}

std::string qmSql_Name(std::string_view name) {
  std::string quoted(1, '`');
  for (const char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  quoted += '`';
  return quoted;
}

std::string qmSql_Literal(MYSQL* connection, std::string_view value) {
  std::string literal(1, '\'');
  if (connection != nullptr) {
    std::string escaped(value.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(
        connection, escaped.data(), value.data(), static_cast<unsigned long>(value.size()));
    literal.append(escaped, 0, length);
  } else {
    literal += escapedWithoutConnection(value);
  }
  literal += '\'';
  return literal;
}

namespace {
// The session's own mode, and the one that refuses changed values.
constexpr char kSessionMode[] = "set session sql_mode='NO_ENGINE_SUBSTITUTION';";
constexpr char kStrictMode[] = "set session sql_mode='STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';";
}  // namespace

bool qmSql_SetupSession(MYSQL* connection) {
  if (connection == nullptr) return false;
  // The client library opens the socket without close-on-exec: no program
  // started later gets the connection.
  if (const int socket = static_cast<int>(mysql_get_socket(connection)); socket >= 0)
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
  if (mysql_set_character_set(connection, "utf8") != 0) return false;
  // One statement per call: the client rule reads one.
  if (mysql_set_server_option(connection, MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0) return false;
  static const char* const kSettings[] = {
      kSessionMode,
      "set session innodb_strict_mode=0;",
  };
  for (const char* setting : kSettings)
    if (!sendStatement(connection, setting)) return false;
  return true;
}

StrictValues::StrictValues(MYSQL* connection)
    : connection_(connection), strict_(connection != nullptr && sendStatement(connection, kStrictMode)) {}

StrictValues::~StrictValues() {
  if (strict_) sendStatement(connection_, kSessionMode);
}

void qmSql_SetStatementObserver(SqlStatementObserver observer) {
  statementObserver = observer;
}
