// The statement layer: every statement of the system reaches the server
// through qmSql_RunCommand on the one connection `mysql`. Outside raw mode
// the client rule (client_rule.cpp) restricts it to the current client.
// Its neighbours: sending and the connection's state (sql_send.cpp),
// selects read ahead (sql_read_ahead.cpp), the messages of a lost
// connection (sql_loss_messages.cpp), the write scopes (write_scopes.cpp)
// and quoting (sql_quoting.cpp).
#include "qm_sql.h"

#include "client_rule.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_windows.h"
#include "sql_scopes.h"
#include "sql_send.h"

#include <Xm/Xm.h>
#include <mysql.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <fcntl.h>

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
// The last statement run outside raw mode, as amended by the client rule.
std::string workingCopy;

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

// The strict check's dialog: a statement that names no client is a fault
// of the calling code.
void showMissingClient(const std::string& statement) {
  std::string text = kMissingClient + statement + kCloseAndReport;
  XmString compound = XmStringCreateLtoR(text.data(), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "Info", kMissingClientHeading, compound, 0, 1);
  if (compound != nullptr) XmStringFree(compound);
}

// The server's answer to a statement on a table the session did not lock
// while it holds locks (ER_TABLE_NOT_LOCKED).
constexpr unsigned kTableNotLocked = 1100;

// A statement refused because the hold does not lock its table: the hold
// ends (what it changed committed) and the statement is sent once more.
bool sendBeyondHold(MYSQL* connection, std::string_view statement) {
  if (sendStatement(connection, statement)) return true;
  if (connection != mysql || mysql_errno(connection) != kTableNotLocked ||
      !WriteScopeStack::yieldHold())
    return false;
  return sendStatement(connection, statement);
}

}  // namespace

bool amendForClient(const char* statement, std::string& text) {
  ClientRuleResult amended = applyClientRule(statement, qm_gMand(), isTableWithoutClient);
  text = std::move(amended.statement);
  return amended.namesClient;
}

void qmSql_ShowError(Widget parent, const char* origin, const char* subject,
                     MYSQL* connection) {
  // The error text outlives the statements that end a hold.
  const std::string error = qm_field::orEmpty(qm_sqlerror(connection));
  if (qmSql_isConnectionLost(connection)) {
    qmSql_ReportLostConnection();
    return;
  }
  // The window waits for the user: no table stays held meanwhile.
  WriteScopeStack::yieldHold();
  qmVw_DispError(parent, 0, origin, subject != nullptr ? subject : "", error.c_str());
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

long qmSql_ChangedRows(MYSQL* connection) {
  if (connection == nullptr) return -1;
  const my_ulonglong rows = mysql_affected_rows(connection);
  return rows == static_cast<my_ulonglong>(-1) ? -1 : static_cast<long>(rows);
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

void qmSql_NoMandant() { clientlessStart = true; }
bool qmSql_isNoMandant() { return clientlessStart; }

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
