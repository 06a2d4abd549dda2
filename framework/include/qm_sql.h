// The statement layer of libqum: the one connection `mysql`, the client rule
// applied to every statement, raw mode, table locks, the escaping helper and
// the find functions that hand results to callers or to column buffers.
#pragma once

#include "qm_widget_handle.h"

#include <string>
#include <string_view>
#include <vector>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;
struct ColumnRecord;
struct TableRecord;

// The program's one connection to the office database.
extern MYSQL* mysql;

// Connects to the office database, prepares the schema and selects the
// client; true when the program may go on.
bool qmSql_InitConnection();

// --- Statements and the client rule ----------------------------------------

// Runs one statement (ending in ";") on `connection`; outside raw mode the
// client rule restricts it to the current client or refuses it. True when
// the server accepted it; the caller reads a failure through qm_sqlerror.
bool qmSql_RunCommand(MYSQL* connection, const char* statement);
// The rows the last insert, update or delete on `connection` found (the
// connections count an update's matched rows, changed or not); -1 after an
// error.
long qmSql_ChangedRows(MYSQL* connection);
// Raw mode nests: true raises the depth, false lowers it (never below 0).
void qmSql_SetRawMode(bool on);
bool qmSQL_isRawMode();
// Raw mode for the lifetime of the object; blocks may nest.
class RawMode {
 public:
  RawMode() { qmSql_SetRawMode(true); }
  ~RawMode() { qmSql_SetRawMode(false); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};
// Selects sent ahead of their run: each is amended by the client rule now
// and sent without waiting for its result, so that the server works while
// the caller does; qmSql_RunCommand of the same text later reads the result
// that waits for it. Any other statement first drops every result still
// waiting, so nothing read ahead outlives a change. Only selects go ahead:
// the batch stops at the first text that is none, that the client rule
// refuses, or that would make the texts waiting longer than 64 KB.
void qmSql_SendAhead(MYSQL* connection, const std::vector<std::string>& statements);
// Reads and frees the results of selects sent ahead and not yet run.
void qmSql_DropAhead();
// Selects sent ahead while the scope lives; those not run are dropped at its end.
class SelectsAhead {
 public:
  SelectsAhead(MYSQL* connection, const std::vector<std::string>& statements) {
    qmSql_SendAhead(connection, statements);
  }
  ~SelectsAhead() { qmSql_DropAhead(); }
  SelectsAhead(const SelectsAhead&) = delete;
  SelectsAhead& operator=(const SelectsAhead&) = delete;
};
// The connection's last error text (scratch ring).
char* qm_sqlerror(MYSQL* connection);
// True when the connection's last error means the server is gone or does
// not answer (refused, lost, timed out).
bool qmSql_isConnectionLost(MYSQL* connection);
// How many statements on the program's connection a lost server failed
// since the start: a check during which it grew met a loss and checked
// nothing.
long qmSql_LostStatements();
// The one message of a lost connection: shown once per user action,
// traced on every later call. It says what was not stored: the change the
// loss met (or, when that change left the client and got no answer, that
// it may have been stored and should be checked) and what the action
// would have stored after it, for nothing more is sent in that action.
// Inside a transaction scope (below) it is traced only: the scope's end
// tells what was not saved.
void qmSql_ReportLostConnection();
// The message of a connection lost inside a write: `unsaved`, sentences
// naming what was and was not stored, then what to do: with `mayBeStored`
// (a commit left the client and got no answer) check the data before
// repeating, else repeat once the server answers.
void qmSql_ReportUnsavedChanges(const std::string& unsaved, bool mayBeStored = false);
// While one lives a lost connection is traced, not shown, by the two
// functions above: its holder tells the user itself (the start-up chain,
// the quantity output).
class LossMessageHeld {
 public:
  // What the last message held since this one was made said of the change
  // the loss met: none held, not stored, or may have been stored.
  enum class Met { kNone, kNotStored, kMayBeStored };

  LossMessageHeld();
  ~LossMessageHeld();
  LossMessageHeld(const LossMessageHeld&) = delete;
  LossMessageHeld& operator=(const LossMessageHeld&) = delete;

  Met lastMet() const;

 private:
  long heldBefore_;
};
// The error window of a refused statement with the server's text; for a
// lost connection only the one message above.
void qmSql_ShowError(Widget parent, const char* origin, const char* subject,
                     MYSQL* connection);
// "lock tables <table> write;" and "unlock tables;" in raw mode; a failure
// shows an error dialog, the caller goes on. Inside a write scope that
// holds the table the lock sends nothing, nor the unlock while a scope
// holds any; the lock of a table a hold does not cover ends the hold
// first. A pair of them is a TableWriteLock.
void LockMySql4Write(const char* table);
void UnlockMySql();

// --- Write scopes --------------------------------------------------------------
//
// One object for each way the writes of tables are held on `mysql` while
// it lives. Scopes nest on a stack; the innermost one that names a table
// decides what a write of it does (SaveDB and UpdateDB ask innermostFor).
//   kLock         "lock tables … write": each statement commits itself.
//   kTransaction  the lock with autocommit off: the changes commit together
//                 at end(); a refused statement undoes only itself.
//   kHold         a transaction that yields: it ends early (what it changed
//                 committed, the tables unlocked) at the lock of a table it
//                 does not hold, at a statement on such a table (which then
//                 runs as without it) and before an error window. A lock the
//                 server refuses holds nothing: each write locks for itself.
//   kKeep         nothing is sent: the inserts and updates SaveDB and
//                 UpdateDB would send for its table are kept for take().
// A lock scope whose tables an enclosing scope holds sends nothing. Any
// other lock, the server's rule, ends (kHold, kTransaction) or releases
// (kLock) an enclosing holder first.
//
// A scope opens before its first statement. Until that statement went out a
// lost connection may be reopened for it; from then on not: the server
// drops a scope's locks and changes with the session, so a loss fails the
// scope, its later statements fail unsent and end() tells the outcome.
class WriteScope {
 public:
  enum class Kind { kLock, kTransaction, kHold, kKeep };
  enum class Outcome {
    kStored,       // every change the server accepted inside it is stored
    kLost,         // the connection was lost: what it had not committed is not stored
    kMayBeStored,  // the commit (or a change) left the client and got no answer
    kRefused,      // the server refused the commit (its window was shown)
  };

  WriteScope(Kind kind, std::vector<std::string> tables);
  // Ends the scope unless end() did; a transaction (kTransaction, kHold)
  // that was lost or may be stored shows the one message of changes not
  // saved.
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  // Ends the scope without a message: commit, unlock and autocommit on, as
  // far as it holds them and the session lives; the outcome, also when
  // asked again. Once the commit is answered the scope is stored, whatever
  // happens to the statements after it.
  Outcome end();

  Kind kind() const { return kind_; }
  // Whether the server holds its tables for it now (a lock scope covered
  // by an enclosing one too).
  bool holds() const;
  bool covers(std::string_view table) const;
  // kKeep: keeps a statement; the statements kept so far, kept no more.
  void keep(std::string statement);
  std::vector<std::string> take();

  // The innermost open scope that keeps or holds `table`; null when none.
  static WriteScope* innermostFor(std::string_view table);

 private:
  friend struct WriteScopeStack;
  enum class Phase { kOpening, kHolding, kCovered, kReleased, kEnded };

  void start();
  void yieldEarly();
  void finish();

  Kind kind_;
  std::vector<std::string> tables_;
  Phase phase_ = Phase::kOpening;
  bool autocommitOff_ = false;  // a commit and "set autocommit=1;" are due
  bool locked_ = false;         // an "unlock tables;" is due
  bool started_ = false;        // a statement went out inside it
  bool lost_ = false;
  bool unanswered_ = false;     // a change or the commit left and got no answer
  bool committed_ = false;      // the server answered its commit
  bool refused_ = false;        // the server refused its commit
  Outcome outcome_ = Outcome::kStored;
  std::vector<std::string> kept_;
  WriteScope* outer_ = nullptr;
  WriteScope* inner_ = nullptr;
};

// The message a write scope's outcome calls for: after a loss `unsaved`
// (what was not stored) and what to do; when its commit got no answer, that
// the changes may be stored and should be checked; nothing when stored or
// refused (the refusal showed its window).
void qmSql_ReportWriteOutcome(WriteScope::Outcome outcome, const std::string& unsaved);

// The named forms of the scopes.
// The table locked for writing while the scope lives.
class TableWriteLock : public WriteScope {
 public:
  explicit TableWriteLock(const char* table);
};
// The table locked for writing, its changes made in one transaction that is
// committed before the unlock: many rows written wait for the server's log
// once.
class TableWriteTransaction : public WriteScope {
 public:
  explicit TableWriteTransaction(const char* table);
};
// Several tables held for writing over many statements in one transaction
// that yields (kHold above).
class TablesWriteHold : public WriteScope {
 public:
  explicit TablesWriteHold(const std::vector<std::string>& tables);
};
// While one lives, SaveDB and UpdateDB of `table` do not send their insert
// or update but keep it and count it as accepted; the holder runs what
// take() gives it, in that order, and reports each refused one with
// qmSql_ReportRefusedWrite. Holders nest: the outer one keeps again after.
class HeldTableWrites : public WriteScope {
 public:
  explicit HeldTableWrites(const char* table);
};
// Whether a TablesWriteHold holds its tables now.
bool qmSql_isWriteHoldActive();
// Runs the statement with `table` locked for writing; when the server
// refuses it, its error text (read before unlocking) goes to *error.
bool qmSql_RunLocked(const char* table, const std::string& statement, std::string* error);
// Lets qmSql_InitConnection end without choosing a client.
void qmSql_NoMandant();
bool qmSql_isNoMandant();
// The account statements that give `user`@`host` the listed rights on the
// office database (scratch ring); `privileges` ends with a null entry. With
// `forShellScript` every double quote is written as \" for an echo line.
char* _docreateUserPrivs(const char* const* privileges, const char* host,
                         const char* user, const char* password, bool forShellScript);

// `value` as a single-quoted SQL literal, escaped for `connection`.
std::string qmSql_Literal(MYSQL* connection, std::string_view value);
// `name` as a back-quoted identifier (a backquote inside is doubled).
std::string qmSql_Name(std::string_view name);
// The client flags the program's connection is opened with: found rows, so
// that the affected rows of an update count the rows it matched, changed or
// not, in the protocol and whatever language the server's messages are in.
unsigned long qmSql_ClientFlags();
// Session settings the schema was written for: character set utf8, no
// strict or ANSI_QUOTES or ONLY_FULL_GROUP_BY mode, InnoDB strict mode off.
bool qmSql_SetupSession(MYSQL* connection);
// While one lives, the session refuses, with the server's message, every
// value the server would otherwise change silently (strict mode: an invalid
// date, a text longer than its column, a number that is none, a character
// its columns cannot hold); afterwards the session's own mode is back. For
// the writes of values that files give.
class StrictValues {
 public:
  explicit StrictValues(MYSQL* connection);
  ~StrictValues();
  StrictValues(const StrictValues&) = delete;
  StrictValues& operator=(const StrictValues&) = delete;

 private:
  MYSQL* connection_;
  bool strict_;
};

// Test seam: called with every statement just before it goes to the server.
using SqlStatementObserver = void (*)(const char* statement, unsigned long length);
void qmSql_SetStatementObserver(SqlStatementObserver observer);

// --- The current client ------------------------------------------------------

// The current client's number in double quotes (`"12"`), and without them.
char* qm_gMand();
char* qm_gMandS();

// --- Find functions ----------------------------------------------------------

// True when the query ran and returned at least one row.
bool qmSql_Find(const char* statement);
// The answer of a look-up the program decides from. Unknown: the server did
// not answer (lost, refused, timed out), so nothing may be concluded; there
// is no conversion to bool, so no caller can take Unknown for NotFound. (Not
// "None": X11 defines that name as a macro.)
enum class [[nodiscard]] Lookup : unsigned char { Found, NotFound, Unknown };
// Runs `statement` (a select): Found when it returned a row, NotFound when
// it returned none, Unknown when it did not run (the error shown as qmSql_Find
// shows it: a lost connection as the one loss message).
Lookup qmSql_Lookup(const char* statement);
// The same for a look-up of one value: Found sets *value to the first value
// of the first row (NULL reads as ""), NotFound and Unknown leave it empty.
Lookup qmSql_LookupValue(const char* statement, std::string* value);
// Rows of the table for the current client; 0 on failure.
long qmSql_GetRows(Widget widget, const char* table);
// min/max of `column` with `condition` appended (may be empty); the default
// when the query fails, finds not exactly one row or a NULL (scratch ring).
char* qmSql_FindMin(Widget widget, const char* table, const char* column,
                    const char* condition, const char* defaultValue);
char* qmSql_FindMax(Widget widget, const char* table, const char* column,
                    const char* condition, const char* defaultValue);
// The first value of "select <column> from <table>;" (scratch ring).
char* qmSql_FindField(Widget parent, const char* table, const char* column);
// The last non-NULL value of the last row of the statement (scratch ring).
char* qmSql_getValueFromSelection(Widget widget, const char* statement);
// One row into the buffers of `columns` (a TableRecord's column array).
// FindEntry empties the buffers first; RetainValues keeps them when no row
// is found.
bool qmSql_FindEntry(Widget parent, const char* statement, ColumnRecord** columns);
// qmSql_FindEntry with its three answers (Lookup): the buffers hold the row
// only when Found.
Lookup qmSql_LookupEntry(Widget parent, const char* statement, ColumnRecord** columns);
bool qmSql_FindEntry_RetainValues(Widget parent, const char* statement,
                                  ColumnRecord** columns);
// Row walk: mode 1 runs the statement into *result, 3 distributes the next
// row into `table`, 5 frees the result.
bool qmSql_FindSet(Widget parent, const char* statement, MYSQL* connection,
                   MYSQL_RES** result, TableRecord* table, long rowIndex,
                   long* rowCount, int* fieldCount, int mode);
// Calls visit(value, context) with the value ("" for NULL) of the result
// column named `column` (case ignored) in every row of the stored result,
// then sets the result back to its first row; false when no column has
// that name.
bool qmSql_VisitResultColumn(MYSQL_RES* result, const char* column,
                             void (*visit)(const char* value, void* context), void* context);
