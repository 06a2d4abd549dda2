// The one place where statement texts go to the server (with the test
// seam of qmSql_SetStatementObserver), and the reopen of the connection
// after a lost server. Internal to the database layer.
#pragma once

#include <string_view>

typedef struct st_mysql MYSQL;

// Sends `statement` on `connection`; true when the server accepted it.
bool sendStatement(MYSQL* connection, std::string_view statement);

// Opens the user's connection of the last connect again on `mysql` (the
// same handle, the client options and session settings of the first
// connect); false, the handle's error set, when the server does not answer
// within the connection's timeout or `mysql` is no connection of connect_MySql.
bool qmSql_ReopenConnection();
// A new connection was opened on `mysql`: no loss of an earlier one holds.
void qmSql_NewConnection();
// While it lives a lost server is traced, not shown: the start-up chain
// tells the user itself.
class LossMessageHeld {
 public:
  LossMessageHeld();
  ~LossMessageHeld();
  LossMessageHeld(const LossMessageHeld&) = delete;
  LossMessageHeld& operator=(const LossMessageHeld&) = delete;
};
