// The three value buffers of a column: allocation, the growth rule, storing
// and appending, buffer sizes for statement texts, and the small value
// helpers (date and time texts, client-bound field update, name lists).
#include "column_buffers.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_text.h"
#include "qm_translate.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The line comes from the caller's __LINE__, so the message points to the failed allocation and
// not to this helper.
void reportNoMemory(const char* function, int line) {
  qm_Error(QM_ERR_MEMORY, "calloc()", __FILE__, function, line);
}

// Length of the text in a buffer of `bytes` bytes (never reads past it).
std::size_t fieldLength(const char* buffer, std::size_t bytes) {
  return buffer != nullptr ? strnlen(buffer, bytes) : 0;
}

// A fresh zero-filled buffer of `bytes` holding the first `length` bytes of
// `old`; null when no memory is left.
char* copyIntoNewBuffer(const char* old, std::size_t length, std::size_t bytes) {
  // The zero filling also supplies the closing NUL, provided that length is smaller than bytes.
  char* buffer = static_cast<char*>(std::calloc(bytes, 1));
  if (buffer != nullptr && length > 0) std::memcpy(buffer, old, length);
  return buffer;
}

// The texts go before the list that holds their pointers. The count is capped by the slot number,
// so a larger count does not lead past the array.
void freeOptionList(ColumnOptionList* options) {
  if (options == nullptr) return;
  for (int i = 0; i < options->count && i < kColumnOptionSlots; ++i) std::free(options->texts[i]);
  std::free(options);
}

// The column of the given array, or null after the missing-copy dialog
// (no record) or for a position outside the record.
ColumnRecord* columnOf(const char* origin, TableRecord** tables, int table, int column) {
  // Slot 0 is refused like a slot past the end; usable records start at 1. A wrong column position
  // gives null without a dialog, in contrast to a missing record.
  if (tables == nullptr || table <= 0 || table >= kTableSlots || tables[table] == nullptr) {
    showMissingCopy(origin, table);
    return nullptr;
  }
  const TableRecord* record = tables[table];
  if (column < 0 || column >= record->columnCount || column >= kColumnSlots) return nullptr;
  return record->columns[column];
}

// The column of db, or null.
ColumnRecord* dbColumn(int table, int column) {
  // Same limits as columnOf, but silent for a missing record too.
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr) return nullptr;
  const TableRecord* record = db[table];
  if (column < 0 || column >= record->columnCount || column >= kColumnSlots) return nullptr;
  return record->columns[column];
}

}  // namespace

// --- Buffers -------------------------------------------------------------------

std::size_t columnBufferBytes(long size) {
  // Turns a value size into the bytes to allocate, at least 8 more than the size: 119 and 120 both
  // give 128, and 200 gives 208.
  return size < 120 ? 128 : static_cast<std::size_t>(size) + 8;
}

// Gives the column three empty buffers sized by its bufferSize; former contents are not carried
// over. The old buffers are released only after all three allocations have succeeded, so a failure
// leaves the record as it was.
bool allocateColumnBuffers(ColumnRecord* column) {
  if (column == nullptr) return false;
  const std::size_t bytes = columnBufferBytes(column->bufferSize);
  char* fresh[3];
  for (char*& buffer : fresh) buffer = static_cast<char*>(std::calloc(bytes, 1));
  if (fresh[0] == nullptr || fresh[1] == nullptr || fresh[2] == nullptr) {
    // Some of the three may have been allocated; free accepts the null ones.
    for (char* buffer : fresh) std::free(buffer);
    reportNoMemory("allocateColumnBuffers", __LINE__);
    return false;
  }
  std::free(column->defaultValue);
  std::free(column->currentValue);
  std::free(column->loadedValue);
  column->defaultValue = fresh[0];
  column->currentValue = fresh[1];
  column->loadedValue = fresh[2];
  return true;
}

bool growColumnBuffers(ColumnRecord* column, std::size_t length) {
  if (column == nullptr) return false;
  const std::size_t oldBytes = columnBufferBytes(column->bufferSize);
  const std::size_t newBytes = columnBufferBytes(static_cast<long>(length));
  if (newBytes <= oldBytes && column->currentValue != nullptr &&
      column->loadedValue != nullptr && column->defaultValue != nullptr) {
    // The buffers hold such a text already; only the value size moves up.
    if (static_cast<long>(length) >= column->bufferSize)
      column->bufferSize = static_cast<int>(length + 1);
    return true;
  }
  char** buffers[3] = {&column->defaultValue, &column->currentValue, &column->loadedValue};
  char* fresh[3];
  for (int i = 0; i < 3; ++i) {
    const char* old = *buffers[i];
    // Keep the text and its NUL within the old buffer.
    fresh[i] = copyIntoNewBuffer(old, fieldLength(old, oldBytes - 1), newBytes);
  }
  // All three copies must exist before any old buffer is freed. On failure the column keeps its
  // former buffers, texts and bufferSize.
  if (fresh[0] == nullptr || fresh[1] == nullptr || fresh[2] == nullptr) {
    for (char* buffer : fresh) std::free(buffer);
    reportNoMemory("growColumnBuffers", __LINE__);
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    std::free(*buffers[i]);
    *buffers[i] = fresh[i];
  }
  column->bufferSize = static_cast<int>(length + 1);
  return true;
}

// Takes a value with its length as the server delivers it, so NUL bytes inside are copied too.
// Current and loaded value become equal, and the default keeps its text. When memory runs out, the
// old values stay.
void storeRowValue(ColumnRecord* column, const char* value, unsigned long length) {
  if (column == nullptr) return;
  // SQL NULL is stored as empty text, after which the column can no longer tell the two apart.
  if (value == nullptr) {
    if (column->currentValue != nullptr) column->currentValue[0] = '\0';
    if (column->loadedValue != nullptr) column->loadedValue[0] = '\0';
    return;
  }
  const bool missing = column->currentValue == nullptr || column->loadedValue == nullptr ||
                       column->defaultValue == nullptr;
  if ((missing || static_cast<long>(length) > column->bufferSize) &&
      !growColumnBuffers(column, length))
    return;
  std::memcpy(column->currentValue, value, length);
  column->currentValue[length] = '\0';
  std::memcpy(column->loadedValue, value, length);
  column->loadedValue[length] = '\0';
}

// Sets the current value and, with alsoLoaded, the loaded one; a null text is stored as empty.
// False means that nothing was written.
bool storeColumnValue(ColumnRecord* column, const char* text, bool alsoLoaded) {
  if (column == nullptr) return false;
  if (text == nullptr) text = "";
  const std::size_t length = std::strlen(text);
  const bool missing = column->currentValue == nullptr || column->loadedValue == nullptr ||
                       column->defaultValue == nullptr;
  if ((missing || static_cast<long>(length) >= column->bufferSize) &&
      !growColumnBuffers(column, length))
    return false;
  // The text may be the buffer's own contents (or part of them).
  std::memmove(column->currentValue, text, length + 1);
  // Copied from currentValue and not from text: if text pointed into that buffer, the move above
  // may have overwritten it.
  if (alsoLoaded) std::memcpy(column->loadedValue, column->currentValue, length + 1);
  return true;
}

// Frees the record with everything it owns. A table slot that still points to it has to be reset
// by the caller.
void freeColumnRecord(ColumnRecord* column) {
  if (column == nullptr) return;
  std::free(column->defaultValue);
  std::free(column->currentValue);
  std::free(column->loadedValue);
  std::free(column->previousValue);
  std::free(column->breakValue);
  freeOptionList(column->options);
  std::free(column);
}

// Frees the columns first, as their pointers are stored in the table record.
void freeTableRecord(TableRecord* table) {
  if (table == nullptr) return;
  for (int i = 0; i < table->columnCount && i < kColumnSlots; ++i)
    freeColumnRecord(table->columns[i]);
  std::free(table);
}

// --- Values --------------------------------------------------------------------

void qm_valcpy(TableRecord** tables, int table, int column, const char* text) {
  // A null from columnOf needs no test here, since storeColumnValue accepts it and does nothing.
  storeColumnValue(columnOf("qm_valcpy", tables, table, column), text, false);
}

void qm_valcat(TableRecord** tables, int table, int column, const char* text) {
  ColumnRecord* record = columnOf("qm_valcat", tables, table, column);
  if (record == nullptr) return;
  // Joined in a separate string, so text may itself point into the column's buffer.
  std::string joined = qm_field::orEmpty(record->currentValue);
  joined += qm_field::orEmpty(text);
  storeColumnValue(record, joined.c_str(), false);
}

// Shortens the current value in place; the loaded value keeps its full length.
void qm_cut2sqlfieldlength(TableRecord** tables, int table, int column) {
  if (tables == nullptr || table <= 0 || table >= kTableSlots || tables[table] == nullptr) return;
  const TableRecord* record = tables[table];
  if (column < 0 || column >= record->columnCount || column >= kColumnSlots) return;
  ColumnRecord* field = record->columns[column];
  // Blob columns have no declared width: nothing to cut.
  if (field == nullptr || field->currentValue == nullptr || field->declaredWidth <= 0) return;
  // The width counts characters: cut after that many UTF-8 characters.
  int characters = 0;
  for (char* p = field->currentValue; *p != '\0'; ++p) {
    if (isUtf8Continuation(*p)) continue;
    // Tested at the first byte of a character, so no character is split. Width 3 on "Müller": M, ü
    // and l are counted, the second l finds the count at 3 and is replaced by the NUL, which
    // leaves "Mül" in four bytes.
    if (characters == field->declaredWidth) {
      *p = '\0';
      return;
    }
    ++characters;
  }
}

// Changes the value in memory only; updateDBFieldValue writes it to the table. Leading digits
// count, so "41" becomes "42", and an empty or non-numeric text becomes "1".
void incrementDBFieldValue(int table, int column) {
  ColumnRecord* field = dbColumn(table, column);
  if (field == nullptr) return;
  const long long value =
      field->currentValue != nullptr ? std::strtoll(field->currentValue, nullptr, 10) : 0;
  storeColumnValue(field, std::to_string(value + 1).c_str(), false);
}

// Writes one column's current value to all rows of the current client, because mandant_id is the
// sole condition.
bool updateDBFieldValue(int table, int column) {
  const ColumnRecord* field = dbColumn(table, column);
  if (field == nullptr) return false;
  const TableRecord* record = db[table];
  std::string statement = "update ";
  statement += qmSql_Name(record->sqlName);
  statement += " set ";
  statement += qmSql_Name(field->columnName);
  statement += '=';
  statement += qmSql_Literal(mysql, qm_field::orEmpty(field->currentValue));
  statement += " where mandant_id=";
  statement += qmSql_Literal(mysql, qm_gMandS());
  statement += ';';
  // Lives until the return, so the lock covers the update and is still held while a failure dialog
  // is shown.
  const TableWriteLock lock(record->sqlName);
  const bool ok = qmSql_RunCommand(mysql, statement.c_str());
  if (!ok)
    qmSql_ShowError(qmWidget_TopLevel, "updateDBFieldValue", statement.c_str(), mysql);
  return ok;
}

// Local time of this machine, not of the server. A date with a four-digit year takes ten
// characters and the NUL of the 16 bytes.
char* qmSql_GetDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char* text = qm_TempMemory("qmSql_GetDate", 16);
  std::strftime(text, 16, "%Y-%m-%d", &local);
  return text;
}

char* qmSql_GetTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char* text = qm_TempMemory("qmSql_GetTime", 16);
  std::strftime(text, 16, "%H:%M:%S", &local);
  return text;
}

// Replaces byte for byte in place, so the length stays the same and is returned: a="x" becomes
// a='x' and gives 5. Null gives 0.
int convertAnfuehrungszeichen2HochKomma(char* text) {
  if (text == nullptr) return 0;
  int length = 0;
  for (; text[length] != '\0'; ++length)
    if (text[length] == '"') text[length] = '\'';
  return length;
}

// --- Sizes for statement texts -------------------------------------------------

long getDBMaxValueSize(TableRecord* table, short extra) {
  // Here extra is added once, to the longest value: lengths 3, 12 and 7 with extra 5 give 17. The
  // NUL is not counted, so extra has to cover it along with any quotes or separators.
  long longest = 0;
  if (table != nullptr) {
    for (int i = 0; i < table->columnCount && i < kColumnSlots; ++i) {
      const ColumnRecord* column = table->columns[i];
      if (column == nullptr || column->currentValue == nullptr) continue;
      const long length = static_cast<long>(std::strlen(column->currentValue));
      if (length > longest) longest = length;
    }
  }
  return longest + extra;
}

// Here extra is added per column, also for one without a value buffer: lengths 3, 12 and 7 with
// extra 5 give 22 + 15 = 37. Missing column records add nothing.
long getDBValuesSize(TableRecord* table, short extra) {
  long total = 0;
  if (table != nullptr) {
    for (int i = 0; i < table->columnCount && i < kColumnSlots; ++i) {
      const ColumnRecord* column = table->columns[i];
      if (column == nullptr) continue;
      if (column->currentValue != nullptr)
        total += static_cast<long>(std::strlen(column->currentValue));
      total += extra;
    }
  }
  return total;
}

namespace {

// A size of zero or less still allocates one byte, since calloc may return null for zero bytes and
// that would look like lack of memory. On success the caller owns the buffer and releases it with
// free.
bool allocateZeroed(char** buffer, long size, const char* function, int line) {
  if (buffer == nullptr) return false;
  *buffer = static_cast<char*>(std::calloc(size > 0 ? static_cast<std::size_t>(size) : 1, 1));
  if (*buffer != nullptr) return true;
  reportNoMemory(function, line);
  return false;
}

}  // namespace

bool getDBMaxValueMem(TableRecord* table, char** buffer, short extra) {
  return allocateZeroed(buffer, getDBMaxValueSize(table, extra), "getDBMaxValueMem", __LINE__);
}

bool qmSql_AllocMem4Values(TableRecord* table, char** buffer, short extra) {
  return allocateZeroed(buffer, getDBValuesSize(table, extra), "qmSql_AllocMem4Values", __LINE__);
}

// --- Name lists ----------------------------------------------------------------

void qm_RemoveDoubleFields(char* list) {
  // Removes repeated names in place and keeps the last occurrence: "a,b,a," becomes "b,a,". Names
  // are compared exactly, so different case or an added blank makes a different name.
  if (list == nullptr) return;
  // The views point into list itself, so list must stay unchanged until kept is complete.
  std::vector<std::string_view> names;
  std::string_view rest(list);
  // A comma at the very end leaves rest empty and adds no empty name.
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      names.push_back(rest);  // a last name without its comma
      break;
    }
    names.push_back(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
  }
  std::string kept;
  kept.reserve(std::strlen(list) + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    bool later = false;
    // Looks only at later names; a match there means this occurrence is dropped.
    for (std::size_t j = i + 1; j < names.size() && !later; ++j) later = names[j] == names[i];
    if (later) continue;
    kept += names[i];
    kept += ',';
  }
  // Never longer than the list (a name without its comma gains one only
  // when another one was dropped before it).
  if (kept.size() > std::strlen(list)) return;
  // The copy takes the NUL along. A list such as "a,b" does not get here: kept would be "a,b,",
  // one byte longer, and the list stays as it is.
  std::memcpy(list, kept.c_str(), kept.size() + 1);
}
