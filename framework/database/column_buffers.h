// Allocation of table and column records and the growth rule of the three
// value buffers, shared by the metadata, the value functions, the finds and
// the view copies. Records and buffers come from calloc and go to free.
#pragma once

#include <cstddef>

struct ColumnRecord;
struct TableRecord;

// Bytes of a buffer for value size `size`: 128 below 120, else size + 8.
std::size_t columnBufferBytes(long size);
// Gives `column` three zero-filled buffers for its value size; false after
// qm_Error code 4.
bool allocateColumnBuffers(ColumnRecord* column);
// Enlarges all three buffers, contents kept, so that a text of `length`
// bytes fits, and sets the value size to length + 1. False after qm_Error
// code 4 (the buffers stay as they were).
bool growColumnBuffers(ColumnRecord* column, std::size_t length);
// Stores a value of a result row (`length` bytes, NULL empties) into the
// current and loaded buffers, growing them first when needed; a null
// column takes nothing.
void storeRowValue(ColumnRecord* column, const char* value, unsigned long length);
// Stores `text` into the current buffer (and the loaded one when
// `alsoLoaded`), growing first when its length reaches the value size.
bool storeColumnValue(ColumnRecord* column, const char* text, bool alsoLoaded);
// The dialog for a view or array that holds no copy of table number
// `table` (names from db), with `origin` as its title.
void showMissingCopy(const char* origin, int table);
// Frees the buffers, option list and record of one column / of a table
// record with all its columns.
void freeColumnRecord(ColumnRecord* column);
// A copy of `parent` with buffers of its own and a copy of its allowed
// values, or null after qm_Error (nothing left allocated). A view copy
// holds the parent's default, current and loaded values; an alias copy the
// default and, as current value, the parent's loaded one.
enum class ColumnCopy { alias, view };
ColumnRecord* copyColumn(const ColumnRecord* parent, ColumnCopy kind);
void freeTableRecord(TableRecord* table);
