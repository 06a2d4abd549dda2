// The table metadata of the office database: one TableRecord per SQL table
// (or alias) in db, one ColumnRecord per column with its three text value
// buffers. Read from the server at start-up; views work on copies.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;
typedef struct st_mysql MYSQL;

inline constexpr int kTableSlots = 134;   // slot 0 unused, the list ends at column count 0
inline constexpr int kColumnSlots = 256;
inline constexpr int kColumnOptionSlots = 18;

// The leading columns of every table of the schema.
inline constexpr int kColumnMandantId = 0;
inline constexpr int kColumnTouched = 1;
inline constexpr int kColumnUserId = 2;
inline constexpr int kColumnListRec = 3;

// MySQL field flags read from ColumnRecord::flags.
inline constexpr int kColumnPrimaryKey = 0x2;
inline constexpr int kColumnAutoIncrement = 0x200;

// Called as (widget, view, 0) when a selection list on the table hands a
// chosen row to its caller.
using TableChoiceRoutine = int (*)(Widget widget, ViewRecord* view, XtPointer callData);

// The allowed values of an enum or set column.
struct ColumnOptionList {
  short count;
  char* texts[kColumnOptionSlots];
};

struct ColumnRecord {
  char tableName[32];   // as the server reports it
  char columnName[64];  // upper case
  short typeCode;       // MySQL field type number
  char typeText[18];
  int flags;  // MySQL field flags
  short decimals;
  int declaredWidth;  // 0 for blob columns
  int bufferSize;     // value size shared by the three buffers
  char* defaultValue;
  char* currentValue;
  char* loadedValue;
  short resultColumn;  // entry of the result-column map of the current result
  ColumnOptionList* options;  // null for columns without allowed values
  // Owned by the report engine.
  char* previousValue;
  int previousSize;  // -1 when there is no previous-value buffer
  char* breakValue;  // max(bufferSize, 128) + 1 bytes: the part a key compares
};

struct TableRecord {
  char tableName[32];   // for an alias, the base table
  char lookupName[32];  // the name dbnr finds; for an alias, the alias
  int columnCount;      // 0 marks the end of the list
  char sqlName[32];     // the name written into statements
  char constraint[256];  // where-condition without "where"; empty = all rows
  ColumnRecord* columns[kColumnSlots];
  unsigned char modified;  // rows written since last read
  unsigned char changed;   // in a view's copy: values changed, not saved
  TableChoiceRoutine onChoice;
  int onChoiceValue;  // parked for the on-choice routine
};

// The metadata of every table by number.
extern TableRecord* db[kTableSlots];

// --- Metadata ------------------------------------------------------------------

// Reads every table of the server into `tables` (db, or the import's second
// array); false when the table list fails or a table is defective.
bool InitializeMySql(MYSQL* connection, TableRecord** tables);
// Adds the alias tables (kunde, lieferant, ...) to db.
int qmSQL_Create_Application_Table_Definitions();
// Frees every table record of db and clears the slots.
void ResetMySql();
// Reads the allowed values of the enum columns of db's table `slot`.
bool qmSql_GetEnumOptions(MYSQL* connection, int slot);
// Adds `alias` as a copy of `parent` to db; false when it exists or fails.
bool qmSql_BuildAliases(const char* alias, const char* parent);

// --- Look-up by name -----------------------------------------------------------

// The table number of a lookup name, or -1 (dbnr shows a dialog first).
int dbnr(const char* name);
int dbnr_noinfo(const char* name);
// The number when the view holds a copy of the table (dialogs otherwise).
int CBdbnr(ViewRecord* view, const char* name);
int CBCheck(ViewRecord* view, int table);
// The first slot whose record has column count 0, or -1.
int getnextfreetablenumber();
// The value size of a column of the named table; 0 for an unknown table.
int get_dbnr_width(const char* table, int column);
// Positions of the primary-key columns (at most 16) and their count.
bool getPrimaryKey(TableRecord** tables, int table, short* positions, short* count);

// --- Value buffers -------------------------------------------------------------

void qm_valcpy(TableRecord** tables, int table, int column, const char* text);
void qm_valcat(TableRecord** tables, int table, int column, const char* text);
void qm_cut2sqlfieldlength(TableRecord** tables, int table, int column);
void incrementDBFieldValue(int table, int column);
bool updateDBFieldValue(int table, int column);
// Today's date "%04d-%02d-%02d" and the time "%02d:%02d:%02d" (scratch ring).
char* qmSql_GetDate();
char* qmSql_GetTime();
// Replaces every double quote by a single quote; returns the length.
int convertAnfuehrungszeichen2HochKomma(char* text);
long getDBMaxValueSize(TableRecord* table, short extra);
long getDBValuesSize(TableRecord* table, short extra);
bool getDBMaxValueMem(TableRecord* table, char** buffer, short extra);
bool qmSql_AllocMem4Values(TableRecord* table, char** buffer, short extra);
// Drops repeated names from a list like "a,b,a," in place (last one stays).
void qm_RemoveDoubleFields(char* list);

// --- Constraints and defaults of db ----------------------------------------------

void qmSql_SetDBConstrain(TableRecord** tables, const char* table, const char* condition);
// Joins " and " and the condition to the table's constraint text.
void qmSql_AddDBConstrain(TableRecord** tables, const char* table, const char* condition);
void qmSql_DBField2Default(const char* table, int column, const char* text);

// --- Per-view table copies ---------------------------------------------------

// Gives `copies` (a view's table copies) a fresh copy of the named table of
// `tables` at its number, releasing a copy held there; the copy holds the
// source's default, current and loaded values, its flags cleared. False
// after a dialog when the table is unknown or memory runs out.
bool qmSql_CloneDBTbl(TableRecord** copies, TableRecord** tables, const char* name);
bool qmSql_CloneDBTbl_ORG(TableRecord** copies, TableRecord** tables, const char* name);
// The modified flag of the table or of the table whose lookup name is its
// SQL name (an alias's parent).
bool qmSQL_isTableModified(Widget widget, TableRecord** tables, int table);
// Sets the modified flag of the table and of its parent.
void qmSQL_setTableModified(Widget widget, TableRecord** tables, int table, unsigned char value);
// Deletes the current client's rows of the table (under a write lock) and
// marks it modified; false after an error dialog.
bool EraseAllDBTableValues(Widget widget, const char* table);
// The same for the view's main table (the missing-copy dialog without one).
bool EraseAllTableValues(Widget widget, ViewRecord* view);
// Copies the current values of the source view's copy into the target's
// when both copies share their SQL table (else a level-2 trace); marks the
// target changed and modified. Equal table numbers do nothing.
void qmSql_CopyCBDBValues(ViewRecord** target, int targetTable, ViewRecord* source,
                          int sourceTable);
// The same without the checks.
void qmSql_CopyCBDBValues4DifferentTables(ViewRecord** target, int targetTable,
                                          ViewRecord* source, int sourceTable);
