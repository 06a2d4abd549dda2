// Small helpers of the office services: columns of db's records and of a
// view's table copies by name, and amounts as texts.
#pragma once

#include <X11/Intrinsic.h>

#include <initializer_list>
#include <string>

struct ColumnRecord;
struct ViewRecord;

// The position of the column (any case) in db's record of the table, or -1.
int officeColumn(int table, const char* column);
// The number of the view's copy of the table, -1 (after the table
// look-up's dialog) when the view holds none.
int viewCopy(ViewRecord* view, const char* table);
// The current value of the column in the view's copy of the table ("" when
// the copy or the column is missing), and setting it.
std::string copyValue(ViewRecord* view, int table, const char* column);
void setCopyValue(ViewRecord* view, int table, const char* column, const char* text);
// Empties the columns of a copy of the table (in db's column order) that
// hold an optional date: a date column that may be null and has no default
// of its own. Such a date the user never entered stays empty instead of the
// date default of today.
void emptyOptionalDates(ColumnRecord* const* columns, int table);
// True for such a column of db's record of the table.
bool isOptionalDate(int table, int column);
// Inserts db's shared record of the table with all its columns (the
// client and the login user from qmSql_GetValues4Table) under a write lock.
// False when refused, with the statement and the server's text in
// *statement and *error; *statement stays empty when no statement was made.
bool insertSharedRecord(int table, std::string* statement, std::string* error);
// One row of the statement "select <columns> from <table> where
// <condition>;" into db's record of the table (a name of db, back-quoted);
// false when no row came back.
bool officeRow(Widget widget, const char* table, const std::string& columns,
               const std::string& condition);
// The current value of the column in db's record of the table ("" when
// the table or the column is missing).
std::string officeValue(const char* table, const char* column);
// The column of the table's row that meets the condition, or null when no
// row came back; valid until the next read of the table.
const char* officeField(Widget widget, const char* table, const char* column,
                        const std::string& condition, bool firstRow = false);
// The value (null: "") as an escaped SQL literal, and the leading number of
// the value as a decimal text.
std::string sqlText(const char* value);
std::string sqlNumber(const char* value);
// The text through the message catalogue "quilmer".
const char* officeText(const char* text);
// A signed total with two decimals, rounded half away from zero.
std::string signedAmountText(double amount);
// The absolute amount with two decimals, rounded half away from zero on its
// shortest decimal text (2.675 gives 2.68, not 2.67 as printf would), in
// the scratch ring.
char* amountText(const char* tag, double amount);
// Gives the view copies of the tables (the last becomes its main table) and
// sets `routine` as the on-choice routine of the main table's copy, for a
// selection list opened with the view as owner. False when a copy could
// not be made.
bool awaitListChoice(ViewRecord* view, std::initializer_list<const char*> tables,
                     int (*routine)(Widget, ViewRecord*, XtPointer));
// True when windows can be shown: a top-level window exists and the
// program does not run display-less (start mode 3). Lists and choosers
// are only opened then.
bool officeWindowsShown();
