// The table metadata of the office database: one TableRecord per SQL table
// (or alias) in db, one ColumnRecord per column with its three text value
// buffers. Read from the server at start-up; views work on copies.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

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
  char* breakValue;  // bufferSize + 1 bytes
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
