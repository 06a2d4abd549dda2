// A save writes a row only while the row still holds what was read: the
// values of a row as read, the condition that finds the row only while
// every compared column holds its value as read, the rows an update
// matched, and the question to the user when another user changed the row
// meanwhile. Shared by the saves of views and grids.
#pragma once

#include <X11/Intrinsic.h>

#include <optional>
#include <string>
#include <vector>

struct ColumnRecord;
struct TableRecord;
struct ViewRecord;
typedef struct st_mysql MYSQL;

// The one shape of a row of a table copy, whether read, written or
// stored: one text per column, in the server's text (NULL read as the
// empty text, as the finds read it); nullopt where the row has no value for
// the column: one not read or not compared, or NULL written.
struct RowValues : std::vector<std::optional<std::string>> {
  using vector::vector;
};

// Whether the column is one every save marks (Touched, and User_Id with
// the saving user's login): its value says nothing of the row's data and
// is not compared.
bool marksSaves(int column);

// The text a save writes into the column at `position`: the client, the
// saving user's login as far as the column holds it, else the column's
// current value (an empty one of a number, date or time column as its
// empty value: 0, the empty date); nullopt for NULL (an enum without a
// value where it may be NULL).
std::optional<std::string> writtenText(int position, const ColumnRecord* column);

// The copy's row as a save writes it (nullopt for NULL and for a column
// the copy lacks).
RowValues writtenRowOf(const TableRecord* copy);

// The copy's loaded values as its row as read (the columns that mark
// saves not compared).
RowValues loadedRowOf(const TableRecord* copy);
// The copy's current values, every column.
RowValues currentRowOf(const TableRecord* copy);
// Puts the row into the copy's current and loaded values, as a find of it
// would; false (nothing changed) when a buffer is too small for a value.
bool restoreRow(TableRecord* copy, const RowValues& row);

// Whether the copy holds a row it loaded (a find, or the read-back of its
// save): every key column holds its loaded value, and one of them is not
// empty. A copy set to its defaults, or whose key was changed, holds none:
// its save inserts.
bool holdsLoadedRow(const TableRecord* copy, const short* keys, short count);

// Whether the copy's current value of every compared column is its value
// as read.
bool holdsRowAsRead(const TableRecord* copy, const RowValues& row);

// The key condition `keyWhere` ("where (...)", pKeyWhere of the row as
// read) and, for every compared column but the client's, its stored value
// (NULL as empty) equal to its value as read, byte for byte: the
// condition finds the row only while it holds what was read. Text columns
// are compared in the server's text of them, so that a float, date or
// number reads as it was read.
std::string whereRowAsRead(const TableRecord* copy, const std::string& keyWhere,
                           const RowValues& row);

// The rows the last update on `connection` matched, changed or not: its
// affected rows on a connection opened with qmSql_ClientFlags (found rows);
// nullopt on any other connection or after a failed statement.
std::optional<unsigned long> matchedRows(MYSQL* connection);

// The stored row `where` finds ("where ..."), every column (NULL as
// empty); nullopt when none was read.
std::optional<RowValues> readStoredRow(const TableRecord* copy, const std::string& where);
// Puts the row into the loaded values of the copy (the current ones stay;
// a column without a value loads as empty); false when a buffer could not
// grow.
bool setLoadedValues(TableRecord* copy, const RowValues& row);

// Tells the user that another user changed what the save would have
// overwritten (`what`: the question, translated) and asks whether to load
// the current state; "Nein" is the default. True for "Ja".
bool askToLoadCurrentState(Widget widget, const std::string& what, const char* explanation);

// Whether the server refused a statement because a row with the same
// primary or unique key is stored.
bool isDuplicateKey(unsigned int errorNumber);

// The texts of that question for a view's row.
extern const char* const kRowChangedMeanwhile;
extern const char* const kRowReloadExplained;
// The question when the row a form loaded was deleted by another user.
extern const char* const kRowDeletedMeanwhile;
extern const char* const kRowRecreateExplained;
// The message when a new row's key was stored meanwhile.
extern const char* const kKeyStoredMeanwhile;
extern const char* const kKeyStoredExplained;
