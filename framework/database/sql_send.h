// The one place where statement texts go to the server (with the test
// seam of qmSql_SetStatementObserver), the state of the program's
// connection between statements, and the reopen after a lost server.
// Internal to the database layer.
#pragma once

#include <string>
#include <string_view>

typedef struct st_mysql MYSQL;

// Sends `statement` on `connection`; true when the server accepted it. On
// `mysql` a lost connection is reopened first (once per user action, and
// not inside a write scope that has sent a statement); after a wait for
// the server this action sends nothing more.
bool sendStatement(MYSQL* connection, std::string_view statement);

// The statement as the client rule amends it (for the current client),
// into `text`; false when the rule refuses it (it names no client).
bool amendForClient(const char* statement, std::string& text);

// Hands `statement` to the observer of qmSql_SetStatementObserver, as it
// goes to the server.
void observeStatement(std::string_view statement);

// Opens the user's connection of the last connect again on `mysql` (the
// same handle, the client options and session settings of the first
// connect); false, the handle's error set, when the server does not answer
// within the connection's timeout or `mysql` is no connection of connect_MySql.
bool qmSql_ReopenConnection();
// A new connection was opened on `mysql`: no loss of an earlier one holds.
void qmSql_NewConnection();
// Notes that `statement`, failed on `connection`, met a lost connection
// (its error number says whether it left the client).
void noteLostConnection(MYSQL* connection, std::string_view statement);
// True when `mysql` is known lost or the server closed its socket: a
// statement would not be answered. Sends nothing, reopens nothing.
bool sessionGone();

// What the last loss of `mysql` met.
enum class LossMet {
  kRead,              // a statement that changes nothing
  kChangeNotSent,     // a change that never reached the server
  kChangeUnanswered,  // a change that left the client and got no answer
};
LossMet lastLossMet();
// Marks the loss as shown to the user in this action.
void noteLossShown();
// Whether this user action showed the loss already.
bool lossShownInThisAction();

// The select sent ahead whose result waits first on `connection`, when it
// is `statement`: kRead when its result is read now, kFailed when reading
// it failed; kNone (nothing read) otherwise, after every other result
// waiting was dropped.
enum class AheadResult { kNone, kRead, kFailed };
AheadResult readSentAhead(MYSQL* connection, std::string_view statement);
