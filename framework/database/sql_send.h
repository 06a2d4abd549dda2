// The one place where statement texts go to the server (with the test
// seam of qmSql_SetStatementObserver). Internal to the database layer.
#pragma once

#include <string_view>

typedef struct st_mysql MYSQL;

// Sends `statement` on `connection`; true when the server accepted it.
bool sendStatement(MYSQL* connection, std::string_view statement);
