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
// The one message of a lost connection: shown once until a statement
// succeeds again, traced on every later call. After a change that left
// the client and got no answer it says that the change may have been
// stored and should be checked. Inside a scope of changes (below) it is
// traced only: the scope's end tells what was not saved.
void qmSql_ReportLostConnection();
// The message of a connection lost inside a scope of changes: `unsaved`,
// a sentence naming what was not saved, and what to do; when the scope's
// commit left the client and got no answer, that the changes may have
// been stored and should be checked.
void qmSql_ReportUnsavedChanges(const std::string& unsaved);
// The error window of a refused statement with the server's text; for a
// lost connection only the one message above.
void qmSql_ShowError(Widget parent, const char* origin, const char* subject,
                     MYSQL* connection);
// "lock tables <table> write;" and "unlock tables;" in raw mode; a failure
// shows an error dialog, the caller goes on.
void LockMySql4Write(const char* table);
void UnlockMySql();
// The table locked for writing while the scope lives.
class TableWriteLock {
 public:
  explicit TableWriteLock(const char* table) { LockMySql4Write(table); }
  ~TableWriteLock() { UnlockMySql(); }
  TableWriteLock(const TableWriteLock&) = delete;
  TableWriteLock& operator=(const TableWriteLock&) = delete;
};
// The table locked for writing while the scope lives, its changes made in
// one transaction that is committed before the unlock: many rows written
// wait for the server's log once. A refused statement undoes only itself.
// A connection lost inside the scope loses all of its changes: it is not
// reopened before the scope ends, every later statement fails unsent and
// the scope ends as failed.
class TableWriteTransaction {
 public:
  explicit TableWriteTransaction(const char* table);
  // Ends the scope without a message (commit, unlock, autocommit on).
  // True when every change made in it is stored; false after a lost
  // connection or a refused commit (which showed its window). Ending it
  // again gives the same answer.
  bool end();
  // After end(): whether the connection was lost inside the scope.
  bool connectionLost() const { return lost_; }
  // Ends the scope unless end() did; a failed end shows the one message
  // of changes not saved.
  ~TableWriteTransaction();
  TableWriteTransaction(const TableWriteTransaction&) = delete;
  TableWriteTransaction& operator=(const TableWriteTransaction&) = delete;

 private:
  unsigned serial_ = 0;
  bool ended_ = false;
  bool stored_ = true;
  bool lost_ = false;
};
// Several tables locked for writing over many statements, their changes
// made in one transaction while the scope lives: LockMySql4Write of one of
// them and UnlockMySql send nothing meanwhile, and every change waits for
// the server's log once, at the end. The hold ends early (its changes
// committed, the tables unlocked) at the lock of another table, at a
// statement on a table it does not hold (which then runs as without it)
// and before an error window. A lock the server refuses (a table missing)
// holds nothing: each statement locks for itself as before. A connection
// lost while it holds is not reopened before its object ends it: as in a
// TableWriteTransaction the hold fails as a whole.
class TablesWriteHold {
 public:
  explicit TablesWriteHold(const std::vector<std::string>& tables);
  // As TableWriteTransaction::end: true when every change made while it
  // held is stored.
  bool end();
  bool connectionLost() const { return lost_; }
  ~TablesWriteHold();
  TablesWriteHold(const TablesWriteHold&) = delete;
  TablesWriteHold& operator=(const TablesWriteHold&) = delete;

 private:
  unsigned serial_ = 0;
  bool ended_ = false;
  bool stored_ = true;
  bool lost_ = false;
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
