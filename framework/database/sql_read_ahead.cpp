// Read-ahead: selects sent before their turn, so that the server works
// while the caller does; sendStatement (sql_send.cpp) reads the result
// waiting for a statement of the same text instead of sending it, and any
// other statement first drops every result still waiting.
#include "sql_scopes.h"
#include "sql_send.h"

#include "qm_sql.h"

#include <mysql.h>

#include <cctype>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <strings.h>

namespace {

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
bool readOldest() {
  const std::string statement = std::move(ahead.statements.front());
  ahead.bytes -= statement.size();
  ahead.statements.pop_front();
  if (mysql_read_query_result(ahead.connection) == 0) return true;
  // Nothing more arrives on a connection that is gone; the wait counts.
  if (qmSql_isConnectionLost(ahead.connection)) {
    noteLostConnection(ahead.connection, statement);
    ahead.statements.clear();
    ahead.bytes = 0;
  }
  return false;
}

}  // namespace

AheadResult readSentAhead(MYSQL* connection, std::string_view statement) {
  if (ahead.statements.empty()) return AheadResult::kNone;
  if (connection == ahead.connection && ahead.statements.front() == statement)
    return readOldest() ? AheadResult::kRead : AheadResult::kFailed;
  qmSql_DropAhead();
  return AheadResult::kNone;
}

void qmSql_DropAhead() {
  while (!ahead.statements.empty()) {
    if (!readOldest()) continue;
    if (MYSQL_RES* result = mysql_store_result(ahead.connection)) mysql_free_result(result);
  }
}

void qmSql_SendAhead(MYSQL* connection, const std::vector<std::string>& statements) {
  qmSql_DropAhead();
  if (connection == nullptr || (connection == mysql && WriteScopeStack::lost())) return;
  for (const std::string& statement : statements) {
    std::string text = statement;
    if (!qmSQL_isRawMode() && !amendForClient(statement.c_str(), text)) return;
    if (!isSelect(text) || ahead.bytes + text.size() > kAheadBytes) return;
    observeStatement(text);
    if (mysql_send_query(connection, text.data(), static_cast<unsigned long>(text.size())) != 0)
      return;
    ahead.connection = connection;
    ahead.bytes += text.size();
    ahead.statements.push_back(std::move(text));
  }
}
