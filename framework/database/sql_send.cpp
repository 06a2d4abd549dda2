// Sending: the one place where statement texts go to the server, and the
// state of the program's connection `mysql` between statements. A
// connection found lost is reopened before the next statement, at most
// once per user action and never for a write scope that has sent a
// statement (write_scopes.cpp); a statement that never left the client is
// sent once more on the reopened connection, one that left is never sent
// again. After a wait for the server (a statement or a reopen that ran
// into the timeout) the action sends nothing more. While a statement waits
// the user is shown that the program waits (server_wait.cpp).
#include "server_wait.h"
#include "sql_scopes.h"
#include "sql_send.h"

#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sql_reads.h"

#include <X11/Intrinsic.h>
#include <mysql.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>

#include <strings.h>
#include <sys/socket.h>

namespace {

SqlStatementObserver statementObserver = nullptr;

// The client library's numbers of a server that is gone or does not answer:
// CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_SERVER_GONE_ERROR,
// CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED.
constexpr unsigned kLostConnectionErrors[] = {2002, 2003, 2006, 2013, 2055};
// The statement never left the client: it may be sent again.
constexpr unsigned kNeverLeft = 2006;
// The statement left the client and got no answer: CR_SERVER_LOST,
// CR_SERVER_LOST_EXTENDED.
constexpr unsigned kLeftUnanswered[] = {2013, 2055};

template <std::size_t N>
bool listed(const unsigned (&numbers)[N], unsigned number) {
  return std::find(std::begin(numbers), std::end(numbers), number) != std::end(numbers);
}

// A user action: the time of the last key or button event the toolkit
// dispatched. Events that come without the user's doing (the window
// manager's, the pointer crossing a window while the program waited) start
// none. Without a window one action lasts the whole run. The dispatchers
// that note it chain to those before them.
using UserAction = unsigned long;
UserAction lastUserInput = 0;
Display* watchedDisplay = nullptr;
constexpr int kInputEvents[] = {KeyPress, KeyRelease, ButtonPress, ButtonRelease};
XtEventDispatchProc chainedDispatch[LASTEvent] = {};

Boolean noteUserInput(XEvent* event) {
  lastUserInput = event->type == KeyPress || event->type == KeyRelease ? event->xkey.time
                                                                       : event->xbutton.time;
  return chainedDispatch[event->type](event);
}

UserAction currentUserAction() {
  if (qmWidget_TopLevel == nullptr) return 0;
  Display* display = XtDisplay(qmWidget_TopLevel);
  if (display != watchedDisplay) {
    watchedDisplay = display;
    lastUserInput = XtLastTimestampProcessed(display);
    for (const int type : kInputEvents)
      chainedDispatch[type] = XtSetEventDispatcher(display, type, noteUserInput);
  }
  return lastUserInput;
}

// The state of `mysql` between statements: lost once a statement found the
// server gone, until the connection is reopened. The server is waited for
// at most once per user action, and the loss shown at most once per action.
struct ConnectionState {
  bool lost = false;
  std::optional<UserAction> waited;
  std::optional<UserAction> shown;
  LossMet met = LossMet::kRead;
};
ConnectionState session;
long lostStatements = 0;  // failed on `mysql` by a lost server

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

// False when `mysql` is lost (known so, or its socket closed by the server)
// and cannot be reopened now; a write scope that has sent a statement is
// lost with it.
bool connectionAnswers() {
  if (WriteScopeStack::lost()) return false;
  if (!session.lost && !closedByServer(mysql)) return true;
  session.lost = true;
  if (!WriteScopeStack::forbidsReopen() && reopenOncePerAction()) return true;
  WriteScopeStack::lose(false);
  return false;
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

void noteAnswer(MYSQL* handle) {
  if (handle == mysql) session = ConnectionState{};
}

bool query(MYSQL* handle, std::string_view statement) {
  const ServerWait shownWhileWaiting;
  return mysql_real_query(handle, statement.data(), statement.size()) == 0;
}

void reportIfLost(MYSQL* handle, std::string_view statement) {
  if (!qmSql_isConnectionLost(handle)) return;
  noteLostConnection(handle, statement);
  qmSql_ReportLostConnection();
}

bool sendOnProgramConnection(std::string_view statement) {
  // From the first statement on, before any window can take the keys.
  currentUserAction();
  if (!connectionAnswers()) {
    ++lostStatements;
    session.met = onlyReads(statement) ? LossMet::kRead : LossMet::kChangeNotSent;
    qmSql_ReportLostConnection();
    return false;
  }
  const bool resendable = !WriteScopeStack::forbidsReopen();
  WriteScopeStack::noteSent();
  bool sent = query(mysql, statement);
  if (!sent && mysql_errno(mysql) == kNeverLeft && resendable) {
    session.lost = true;
    sent = reopenOncePerAction() && query(mysql, statement);
  }
  if (sent) {
    noteAnswer(mysql);
    return true;
  }
  reportIfLost(mysql, statement);
  return false;
}

}  // namespace

void observeStatement(std::string_view statement) {
  if (statementObserver != nullptr)
    statementObserver(statement.data(), static_cast<unsigned long>(statement.size()));
}

// A select sent ahead with the same text is not sent again: its result is
// read.
bool sendStatement(MYSQL* handle, std::string_view statement) {
  switch (readSentAhead(handle, statement)) {
    case AheadResult::kRead:
      noteAnswer(handle);
      return true;
    case AheadResult::kFailed:
      reportIfLost(handle, statement);
      return false;
    case AheadResult::kNone:
      break;
  }
  observeStatement(statement);
  if (handle == nullptr) return false;
  if (handle == mysql) return sendOnProgramConnection(statement);
  return query(handle, statement);
}

void noteLostConnection(MYSQL* handle, std::string_view statement) {
  if (handle != mysql) return;
  ++lostStatements;
  session.lost = true;
  const unsigned number = mysql_errno(handle);
  if (number != kNeverLeft) session.waited = currentUserAction();
  session.met = onlyReads(statement)             ? LossMet::kRead
                : qmSql_isLeftUnanswered(handle) ? LossMet::kChangeUnanswered
                                                 : LossMet::kChangeNotSent;
  WriteScopeStack::lose(session.met == LossMet::kChangeUnanswered);
}

bool sessionGone() { return mysql == nullptr || session.lost || closedByServer(mysql); }

LossMet lastLossMet() { return session.met; }

void noteLossShown() { session.shown = currentUserAction(); }

bool lossShownInThisAction() { return session.shown == currentUserAction(); }

bool qmSql_isConnectionLost(MYSQL* connection) {
  if (connection == nullptr) return false;
  // A known loss fails every statement until an answer comes again.
  if (connection == mysql && (session.lost || WriteScopeStack::lost())) return true;
  return listed(kLostConnectionErrors, mysql_errno(connection));
}

long qmSql_LostStatements() { return lostStatements; }

bool qmSql_isLeftUnanswered(MYSQL* connection) {
  return connection != nullptr && listed(kLeftUnanswered, mysql_errno(connection));
}

void qmSql_NewConnection() { session = ConnectionState{}; }

void qmSql_SetStatementObserver(SqlStatementObserver observer) { statementObserver = observer; }
