// The statement layer: every statement of the system reaches the server
// through qmSql_RunCommand on the one connection `mysql`. Outside raw mode
// the client rule (client_rule.cpp) restricts it to the current client.
#include "qm_sql.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "sql_send.h"

#include <mysql.h>

#include <cstring>
#include <string>

MYSQL* mysql = nullptr;

namespace {

short rawModeDepth = 0;
bool clientlessStart = false;
SqlStatementObserver statementObserver = nullptr;

}  // namespace

// The one place where statement texts go to the server.
bool sendStatement(MYSQL* connection, std::string_view statement) {
  if (statementObserver != nullptr)
    statementObserver(statement.data(), static_cast<unsigned long>(statement.size()));
  if (connection == nullptr) return false;
  return mysql_real_query(connection, statement.data(), statement.size()) == 0;
}

bool qmSql_RunCommand(MYSQL* connection, const char* statement) {
  if (statement == nullptr) return false;
  // Placeholder until the client rule lands: sent unchanged.
  return sendStatement(connection, statement);
}

void qmSql_SetRawMode(bool on) {
  if (on) {
    ++rawModeDepth;
  } else if (rawModeDepth > 0) {
    --rawModeDepth;
  } else {
    ctrace(1, "qmSql_SetRawMode: Rohmodus ist nicht eingeschaltet");
  }
}

bool qmSQL_isRawMode() { return rawModeDepth > 0; }

char* qm_sqlerror(MYSQL* connection) {
  return qm_StrAlloc("qm_sqlerror", connection != nullptr ? mysql_error(connection) : "");
}

namespace {

void runLockStatement(const char* origin, const std::string& statement) {
  qmSql_SetRawMode(true);
  if (!qmSql_RunCommand(mysql, statement.c_str()))
    qmVw_DispError(qmWidget_TopLevel, 0, origin, statement.c_str(), qm_sqlerror(mysql));
  qmSql_SetRawMode(false);
}

}  // namespace

void LockMySql4Write(const char* table) {
  std::string statement = "lock tables `";
  statement += table != nullptr ? table : "";
  statement += "` write;";
  runLockStatement("LockMySql4Write", statement);
}

void UnlockMySql() { runLockStatement("UnlockMySql", "unlock tables;"); }

void qmSql_NoMandant() { clientlessStart = true; }
bool qmSql_isNoMandant() { return clientlessStart; }

char* _docreateUserPrivs(const char* const*, const char*, const char*, const char*, bool) {
  return qm_StrAlloc("_docreateUserPrivs", "");
}

std::string qmSql_Literal(MYSQL* connection, std::string_view value) {
  std::string literal(value.size() * 2 + 3, '\0');
  literal[0] = '\'';
  unsigned long length = 0;
  if (connection != nullptr) {
    length = mysql_real_escape_string(connection, literal.data() + 1, value.data(),
                                      static_cast<unsigned long>(value.size()));
  } else {
    length = mysql_escape_string(literal.data() + 1, value.data(),
                                 static_cast<unsigned long>(value.size()));
  }
  literal.resize(length + 1);
  literal += '\'';
  return literal;
}

bool qmSql_SetupSession(MYSQL* connection) {
  if (connection == nullptr) return false;
  if (mysql_set_character_set(connection, "utf8") != 0) return false;
  static const char* const kSettings[] = {
      "set session sql_mode='NO_ENGINE_SUBSTITUTION';",
      "set session innodb_strict_mode=0;",
  };
  for (const char* setting : kSettings)
    if (!sendStatement(connection, setting)) return false;
  return true;
}

void qmSql_SetStatementObserver(SqlStatementObserver observer) {
  statementObserver = observer;
}
