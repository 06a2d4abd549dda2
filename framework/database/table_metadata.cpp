// The table metadata array db: one TableRecord per table, read from the
// server at start-up (columns with type, width, flags, default, value
// buffers and enum options) and kept for the run; the alias tables.
#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include "column_buffers.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_windows.h"
#include "sql_scopes.h"

#include <Xm/Xm.h>
#include <mysql.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Tables stand without gaps from slot 1 on, and the first null slot or record with no columns ends
// the list. The lookups by name rely on this, so whoever adds a table must also keep an end marker
// behind it. Slot 0 stays unused, which lets a table number of 0 count as invalid.
TableRecord* db[kTableSlots] = {};

namespace {

// Tables take the slots 1 to 132; the end marker needs the slot after.
inline constexpr int kLastTableSlot = kTableSlots - 2;
// The type text of an enum column is split into at most this many items.
inline constexpr std::size_t kEnumItems = 16;

struct TypeName {
  int code;
  const char* text;
};

// setTypeText searches these codes. One that is not listed, such as 246, is shown as "Unknown
// type246", cut where the field is shorter.
constexpr TypeName kTypeNames[] = {
    {0, "decimal"},     {1, "tiny"},         {2, "short"},     {3, "long"},
    {4, "float"},       {5, "double"},       {6, "null"},      {7, "timestamp"},
    {8, "longlong"},    {9, "int24"},        {10, "date"},     {11, "time"},
    {12, "datetime"},   {13, "year"},        {247, "enum"},    {248, "set"},
    {249, "tiny_blob"}, {250, "medium_blob"}, {251, "long_blob"}, {252, "blob"},
    {253, "varchar()"}, {254, "string"},
};

// An alias is a second record for the same server table: it has its own lookup name, columns and
// buffers, while its SQL name stays that of the base.
struct AliasTable {
  const char* alias;
  const char* base;
  const char* constraint;   // null: none of its own
  const char* typeDefault;  // default of TYP; null: none
};

// The entries are built from top to bottom, and each base must already be in db at that moment.
// konten spans the types 1 to 9 and so has no single default for TYP.
constexpr AliasTable kAliasTables[] = {
    {"backadre", "adressen", nullptr, nullptr},
    {"backarti", "artikel", nullptr, nullptr},
    {"backgewerke", "gewerke", nullptr, nullptr},
    {"backordh", "orderhea", nullptr, nullptr},
    {"backordd", "orderdtl", nullptr, nullptr},
    {"bauzstatus_ist", "bauzstatus", nullptr, nullptr},
    {"konten", "adressen", "typ>=\"1\" and typ<=\"9\"", nullptr},
    {"kunde", "adressen", "typ=\"1\"", "1"},
    {"bauherr", "adressen", "typ=\"1\"", "1"},
    {"bestellt", "adressen", "typ=\"1\"", "1"},
    {"lieferant", "adressen", "typ=\"2\"", "2"},
    {"mitarbeiter", "adressen", "typ=\"3\"", "3"},
    {"sachkonto", "adressen", "typ=\"9\"", "9"},
};

// Type 9 is left out here; those rows are reached through the aliases sachkonto and konten.
constexpr const char* kAddressConstraint = "typ>=\"1\" and typ<\"9\"";
// Position of TYP in adressen.
inline constexpr int kAddressTypeColumn = 5;

// The window and trace texts of this file.
constexpr const char* kDefectiveTable = "Die Datenbanktabelle %s ist defekt.";
constexpr const char* kCorrectAndRestart =
    "Korrigieren Sie den Fehler und starten Sie das Programm neu.";
constexpr const char* kAccessFaulty = "Der MySQL Zugriff ist fehlerhaft.";
// The server's numbers for a table whose files are damaged or missing:
// ER_NOT_FORM_FILE, ER_FILE_NOT_FOUND, ER_NOT_KEYFILE, ER_GET_ERRNO,
// ER_CRASHED_ON_USAGE, ER_CRASHED_ON_REPAIR, ER_INDEX_CORRUPT,
// ER_TABLE_CORRUPT, ER_NO_SUCH_TABLE_IN_ENGINE, ER_NO_SUCH_TABLE (listed
// but gone), ER_VIEW_INVALID (a view over a table that is gone).
constexpr unsigned kDamagedTableErrors[] = {1033, 1017, 1034, 1030, 1194, 1195,
                                            1712, 1877, 1932, 1146, 1356};
constexpr const char* kNoSlotLeft = "InitializeMySql: Kein Platz mehr für die Datenbanktabelle %s";
constexpr const char* kTableLeftOut =
    "InitializeMySql: Die Datenbanktabelle %s wird ausgelassen (%s)";
// Why a table is left out (the second %s above).
constexpr const char* kNameTooLong = "Name zu lang";
constexpr const char* kTooManyColumns = "mehr als 256 Spalten";
constexpr const char* kColumnNameTooLong = "Spaltenname zu lang";
constexpr const char* kNoParentTable = "Es wird keine Elterndatei %s für die Datei %s gefunden.";
constexpr const char* kNoRoomForAlias = "Es ist kein Platz für die Datei %s mehr vorhanden.";

bool isBlobType(int code) { return code >= 249 && code <= 252; }

bool takesDecimals(int code) { return (code >= 0 && code <= 9) || code == 13 || code == 246; }

void setTypeText(ColumnRecord* column) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.code == column->typeCode) {
      // One byte is kept back for the terminator, so a name longer than the field is cut rather
      // than written past it.
      const std::size_t length = std::min(std::strlen(entry.text), sizeof column->typeText - 1);
      std::memcpy(column->typeText, entry.text, length);
      column->typeText[length] = '\0';
      return;
    }
  }
  std::string text = "Unknown type";
  text += std::to_string(column->typeCode);
  std::snprintf(column->typeText, sizeof column->typeText, "%s", text.c_str());
}

// Bytes per character of the result character set `number` (1 for binary).
unsigned bytesPerCharacter(unsigned number) {
  const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(number);
  // The fallback of 1 also keeps buildColumn from dividing by zero when the character set is
  // unknown.
  return charset != nullptr && charset->char_maxlen > 0 ? charset->char_maxlen : 1;
}

// Since this does not return, callers use the pointer they have just tested without another
// branch.
[[noreturn]] void outOfMemory(const char* table, const char* column, int line) {
  std::fprintf(stderr, "%s %s %d nomem for %s %s\n", "vrn4dbss", "InitializeMySql", line, table,
               column);
  qm_Exit(1, "InitializeMySql");
}

// Stores `text` as the column's default, growing the buffers first when
// it reaches the value size.
bool setDefaultValue(ColumnRecord* column, const char* text) {
  const char* value = qm_field::orEmpty(text);
  const std::size_t length = std::strlen(value);
  // A text as long as the buffer size already counts as too long: with a size of 10, nine
  // characters fit and ten make the buffers grow. A failed growth leaves the old default in place.
  if (static_cast<long>(length) >= column->bufferSize && !growColumnBuffers(column, length))
    return false;
  std::memmove(column->defaultValue, value, length + 1);
  return true;
}

void freeOptions(ColumnRecord* column) {
  ColumnOptionList* options = column->options;
  if (options == nullptr) return;
  for (int i = 0; i < options->count && i < kColumnOptionSlots; ++i) std::free(options->texts[i]);
  std::free(options);
  // With the pointer cleared, a second call does nothing and appendOption starts a new list.
  column->options = nullptr;
}

// Appends a copy of `text` to the column's option list (made on first use).
bool appendOption(ColumnRecord* column, std::string_view text) {
  if (column->options == nullptr) {
    column->options = static_cast<ColumnOptionList*>(std::calloc(1, sizeof(ColumnOptionList)));
    if (column->options == nullptr) return false;
  }
  ColumnOptionList* options = column->options;
  // A full list drops the option and still reports success; false is kept for running out of
  // memory.
  if (options->count >= kColumnOptionSlots) return true;
  // The text is a view without a terminator, so the extra zeroed byte ends the copy.
  char* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text.data(), text.size());
  options->texts[options->count++] = copy;
  return true;
}

// The options of a type text "enum('a','b',...)": split at every "'" into
// at most 16 items (the last takes the rest); the items at the even
// positions 2, 4, ... below the item count.
std::vector<std::string_view> enumOptions(std::string_view type) {
  std::vector<std::string_view> items;
  // "enum('a','b')" splits into "enum(", "a", ",", "b" and ")", so the options sit at the indexes
  // 1 and 3. The loop stops at 15 items and the rest becomes the sixteenth.
  while (items.size() + 1 < kEnumItems) {
    const std::size_t quote = type.find('\'');
    if (quote == std::string_view::npos) break;
    items.push_back(type.substr(0, quote));
    type.remove_prefix(quote + 1);
  }
  items.push_back(type);
  std::vector<std::string_view> options;
  // The last item is not taken, as it holds the closing bracket or the unsplit rest. With 16 items
  // the indexes run from 1 to 13, which makes seven options at most. The views point into `type`
  // and must be copied before that text goes away.
  for (std::size_t i = 1; i + 1 < items.size(); i += 2) options.push_back(items[i]);
  return options;
}

// buildColumn stores names in upper case while the server lists them as they were defined, hence
// the comparison without case.
ColumnRecord* columnNamedIgnoringCase(TableRecord* record, const char* name) {
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    ColumnRecord* column = record->columns[i];
    if (column != nullptr && strcasecmp(column->columnName, name) == 0) return column;
  }
  return nullptr;
}

// Reads the option lists of the enum columns of `record`; true when at
// least one option was stored.
bool readEnumOptions(MYSQL* connection, TableRecord* record) {
  std::string statement = "show fields from ";
  statement += qmSql_Name(record->sqlName);
  statement += ';';
  RawMode raw;
  if (!qmSql_RunCommand(connection, statement.c_str())) {
    qmSql_ShowError(qmWidget_TopLevel, "qmSql_GetEnumOptions", statement.c_str(), connection);
    return false;
  }
  bool stored = false;
  const StoredResult result = storeResult(connection);
  // The loop reads the field name from column 0 and the type text from column 1, so a narrower
  // result is passed over.
  if (result != nullptr && mysql_num_fields(result.get()) >= 2) {
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
      if (row[0] == nullptr || row[1] == nullptr || std::strncmp(row[1], "enum(", 5) != 0) continue;
      ColumnRecord* column = columnNamedIgnoringCase(record, row[0]);
      if (column == nullptr) continue;
      freeOptions(column);  // a second reading replaces the list
      for (std::string_view option : enumOptions(row[1])) {
        // When memory runs out, only this column's list is cut short: the options already stored
        // stay, and the loop goes on with the next row.
        if (!appendOption(column, option)) {
          qm_Error(QM_ERR_MEMORY, "calloc()", __FILE__, "qmSql_GetEnumOptions", __LINE__);
          break;
        }
        stored = true;
      }
    }
  }
  // False is no sure sign of an error, since a table without enum columns gives it too.
  return stored;
}

// A column record for one field of a field list (exits when memory runs out).
ColumnRecord* buildColumn(const MYSQL_FIELD* field, const char* table) {
  // The zeroed memory gives the column null pointers for its options and for the buffers not yet
  // made.
  auto* column = static_cast<ColumnRecord*>(std::calloc(1, sizeof(ColumnRecord)));
  if (column == nullptr) outOfMemory(table, field->name, __LINE__);
  std::snprintf(column->tableName, sizeof column->tableName, "%s",
                field->table != nullptr ? field->table : table);
  std::snprintf(column->columnName, sizeof column->columnName, "%s", field->name);
  // The cast to unsigned char is needed because toupper does not accept the negative values that
  // bytes above 127 can have as plain char.
  for (char* p = column->columnName; *p != '\0'; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  int code = field->type;
  // The server sends enum and set columns as strings with a flag; without this step their type
  // text would read "string".
  if (code == MYSQL_TYPE_STRING && (field->flags & ENUM_FLAG) != 0) code = 247;
  if (code == MYSQL_TYPE_STRING && (field->flags & SET_FLAG) != 0) code = 248;
  column->typeCode = static_cast<short>(code);
  setTypeText(column);
  column->flags = static_cast<int>(field->flags);
  column->decimals = takesDecimals(field->type) ? static_cast<short>(field->decimals) : 0;
  // A blob gets a fixed buffer instead of one sized by the length the server declares, which can
  // run to gigabytes.
  if (isBlobType(code)) {
    column->declaredWidth = 0;
    column->bufferSize = 64000;
  } else {
    // The server gives the length in bytes: a char(20) sent in a character set of up to 4 bytes
    // arrives as 80, and 80 / 4 gives the width 20.
    column->declaredWidth = static_cast<int>(field->length / bytesPerCharacter(field->charsetnr));
    column->bufferSize = column->declaredWidth;
  }
  // The zero left by calloc could pass for a real position or size, so both start at -1.
  column->resultColumn = -1;
  column->previousSize = -1;
  // The order matters: the default is copied into a buffer that the first call makes.
  if (!allocateColumnBuffers(column) || !setDefaultValue(column, field->def))
    outOfMemory(table, field->name, __LINE__);
  return column;
}

// Why a table cannot be held in a record, or null when it can.
const char* unfitReason(const char* name, MYSQL_RES* fields) {
  // Names are tested before buildTable because snprintf would cut them silently, and a cut name no
  // longer matches the one on the server. A length equal to the field size is already too long, as
  // the terminator needs a byte.
  if (std::strlen(name) >= sizeof(TableRecord::tableName)) return kNameTooLong;
  // buildTable fills the record's column array without a bound of its own and relies on this test.
  if (mysql_num_fields(fields) > static_cast<unsigned>(kColumnSlots)) return kTooManyColumns;
  for (unsigned i = 0; i < mysql_num_fields(fields); ++i)
    if (std::strlen(mysql_fetch_field_direct(fields, i)->name) >= sizeof(ColumnRecord::columnName))
      return kColumnNameTooLong;
  return nullptr;
}

TableRecord* buildTable(const char* name, MYSQL_RES* fields) {
  auto* record = static_cast<TableRecord*>(std::calloc(1, sizeof(TableRecord)));
  if (record == nullptr) outOfMemory(name, "", __LINE__);
  std::snprintf(record->tableName, sizeof record->tableName, "%s", name);
  std::snprintf(record->lookupName, sizeof record->lookupName, "%s", name);
  // All three names start out equal. An alias later replaces only lookupName, so its statements
  // still reach the real table.
  std::snprintf(record->sqlName, sizeof record->sqlName, "%s", name);
  const int count = static_cast<int>(mysql_num_fields(fields));
  for (int i = 0; i < count; ++i) {
    record->columns[i] = buildColumn(mysql_fetch_field_direct(fields, i), name);
    record->columnCount = i + 1;
  }
  return record;
}

void showDefectiveTable(const char* name) {
  XmString text = nullptr;
  qm_XmString(&text, _gtprintf(kDefectiveTable, name), qm_GetNormalFont());
  qm_XmStringNL(&text);
  qm_XmString(&text, kCorrectAndRestart, qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "System", kAccessFaulty, text, 0, 1);
  if (text != nullptr) XmStringFree(text);
}

// A table whose columns the server did not give: damaged only where the
// server's error says so; a lost server gets its one message.
void reportUnreadTable(MYSQL* connection, const char* name) {
  // The number is read first, because a further call on the connection could replace it.
  const unsigned number = mysql_errno(connection);
  if (std::find(std::begin(kDamagedTableErrors), std::end(kDamagedTableErrors), number) !=
      std::end(kDamagedTableErrors)) {
    showDefectiveTable(name);
    return;
  }
  qmSql_ShowError(qmWidget_TopLevel, "InitializeMySql", name, connection);
}

void clearSlots(TableRecord** tables) {
  // Frees the end marker along with the tables; the nulls left behind make the list read as empty.
  for (int slot = 1; slot < kTableSlots; ++slot) {
    freeTableRecord(tables[slot]);
    tables[slot] = nullptr;
  }
}

}  // namespace

ColumnRecord* copyColumn(const ColumnRecord* parent, ColumnCopy kind) {
  const char* origin = kind == ColumnCopy::alias ? "qmSql_BuildAliases" : "qmSql_CloneDBTbl";
  auto* column = static_cast<ColumnRecord*>(std::calloc(1, sizeof(ColumnRecord)));
  if (column == nullptr) {
    qm_Error(QM_ERR_MEMORY, "calloc()", __FILE__, origin, __LINE__);
    return nullptr;
  }
  *column = *parent;
  // The assignment above copied the parent's pointers as well. They must be cleared before
  // anything can fail, or freeing this column would free the parent's buffers and options.
  column->defaultValue = column->currentValue = column->loadedValue = nullptr;
  column->options = nullptr;
  column->previousValue = column->breakValue = nullptr;
  column->previousSize = -1;
  bool ok = allocateColumnBuffers(column);
  if (ok && parent->options != nullptr) {
    for (int i = 0; ok && i < parent->options->count && i < kColumnOptionSlots; ++i)
      ok = appendOption(column, parent->options->texts[i]);
    if (!ok) qm_Error(QM_ERR_MEMORY, "calloc()", __FILE__, origin, __LINE__);
  }
  if (kind == ColumnCopy::alias) {
    // The current buffer ends with the parent's loaded value; the loaded one stays empty.
    ok = ok && storeColumnValue(column, parent->currentValue, false) &&
         storeColumnValue(column, parent->loadedValue, false) &&
         setDefaultValue(column, parent->defaultValue);
  } else {
    // The loaded value goes in first and the current one second, so the current buffer ends with
    // the parent's current value.
    ok = ok && storeColumnValue(column, parent->loadedValue, true) &&
         storeColumnValue(column, parent->currentValue, false) &&
         setDefaultValue(column, parent->defaultValue);
  }
  if (ok) return column;
  // A half-built column is released here, so on null the caller has nothing to free.
  freeColumnRecord(column);
  return nullptr;
}


bool InitializeMySql(MYSQL* connection, TableRecord** tables) {
  ctrace(4, "Init SqlSystem");
  if (tables == nullptr) return false;
  // The old records go before the server is asked, so after a failed query the list is empty and
  // not stale.
  clearSlots(tables);
  const char* statement = "show tables;";
  RawMode raw;
  if (!qmSql_RunCommand(connection, statement)) {
    qmSql_ShowError(qmWidget_TopLevel, "InitializeMySql", statement, connection);
    return false;
  }
  const StoredResult list = storeResult(connection);
  // A database without tables counts as success; the slots are all null, which already ends the
  // list.
  if (list == nullptr || mysql_num_rows(list.get()) == 0) return true;
  bool complete = true;
  int slot = 1;
  // The list has to be fetched in full beforehand, because the loop sends further requests over
  // the same connection while walking it.
  while (MYSQL_ROW row = mysql_fetch_row(list.get())) {
    const char* name = row[0];
    if (name == nullptr || *name == '\0') continue;
    // The loop goes on instead of stopping, so that each table without a slot is named in the
    // trace.
    if (slot > kLastTableSlot) {
      ctrace(2, _gtprintf(kNoSlotLeft, name));
      continue;
    }
    // The client library fills in a field's default value only for this kind of field list, and
    // buildColumn needs it.
    const StoredResult fields(mysql_list_fields(connection, name, ""));
    if (fields == nullptr) {
      reportUnreadTable(connection, name);
      complete = false;
      // Reading stops at the first table that gives no columns. Those read before it stay usable,
      // since the end marker is still set below, and the result is false.
      break;
    }
    // A record without columns would act as the end marker and hide the tables after it.
    if (mysql_num_fields(fields.get()) == 0) continue;
    if (const char* reason = unfitReason(name, fields.get())) {
      ctrace(2, _gtprintf(kTableLeftOut, name, reason));
      // `slot` is not advanced for a table left out, so the next one takes its place and no gap
      // arises.
      continue;
    }
    TableRecord* record = buildTable(name, fields.get());
    // The record must be in the array before getPrimaryKey runs, which looks it up there by its
    // slot.
    tables[slot] = record;
    ctrace(4,
           _gtprintf("alloc memory for table%d %s (fields:%d)", slot, name, record->columnCount));
    ctrace(4, _gtprintf("check the primary key for table%d %s", slot, name));
    short positions[16];
    short keyCount = 0;
    // Called for its message: a table without a primary key is reported but stays in the list.
    getPrimaryKey(tables, slot, positions, &keyCount);
    readEnumOptions(connection, record);
    ++slot;
  }
  // After a full list `slot` is kLastTableSlot + 1, the last element of the array, so the marker
  // still fits.
  tables[slot] = static_cast<TableRecord*>(std::calloc(1, sizeof(TableRecord)));
  if (tables[slot] == nullptr) outOfMemory("", "", __LINE__);
  return complete;
}

int qmSQL_Create_Application_Table_Definitions() {
  ctrace(4, "Create AliasTables");
  qmSql_SetDBConstrain(db, "adressen", kAddressConstraint);
  bool result = false;
  for (const AliasTable& entry : kAliasTables) {
    result = qmSql_BuildAliases(entry.alias, entry.base);
    // If the alias was not built, its name has no record or belongs to a table already there,
    // whose settings must not be changed.
    if (!result) continue;
    if (entry.constraint != nullptr) qmSql_SetDBConstrain(db, entry.alias, entry.constraint);
    // The fixed position of TYP holds because each alias with such a default is based on adressen.
    if (entry.typeDefault != nullptr)
      qmSql_DBField2Default(entry.alias, kAddressTypeColumn, entry.typeDefault);
  }
  return result ? 1 : 0;
}

// Pointers to records or columns of db that are kept elsewhere are invalid after this.
void ResetMySql() { clearSlots(db); }

bool qmSql_GetEnumOptions(MYSQL* connection, int slot) {
  // The last test turns away the end marker, which is a record but stands for no table.
  if (slot <= 0 || slot >= kTableSlots || db[slot] == nullptr || db[slot]->columnCount == 0)
    return false;
  return readEnumOptions(connection, db[slot]);
}

bool qmSql_BuildAliases(const char* alias, const char* parent) {
  const char* aliasName = qm_field::orEmpty(alias);
  const char* parentName = qm_field::orEmpty(parent);
  // The lookup without a message is used because a more precise one, naming both tables, follows
  // here.
  const int parentSlot = dbnr_noinfo(parentName);
  if (parentSlot < 0) {
    qmVw_DispError(qmWidget_TopLevel, 0, "qmSql_BuildAliases", aliasName,
                   _gtprintf(kNoParentTable, parentName, aliasName));
    return false;
  }
  // A name already in use is refused without a window, so a second run adds no duplicates.
  if (dbnr_noinfo(aliasName) >= 0) return false;
  const int slot = getnextfreetablenumber();
  // An alias needs two slots: it takes the place of the end marker, and a new marker goes behind
  // it. The upper limit keeps slot + 1 inside the array, and that next slot must not hold a table.
  if (slot < 0 || slot > kLastTableSlot ||
      (db[slot + 1] != nullptr && db[slot + 1]->columnCount != 0)) {
    qmVw_DispError(qmWidget_TopLevel, 0, "qmSql_BuildAliases", aliasName,
                   _gtprintf(kNoRoomForAlias, aliasName));
    return false;
  }
  const TableRecord* source = db[parentSlot];
  // A cut name would be stored but never found by a lookup with the full one.
  if (std::strlen(aliasName) >= sizeof source->lookupName) return false;

  auto* copy = static_cast<TableRecord*>(std::calloc(1, sizeof(TableRecord)));
  auto* marker = static_cast<TableRecord*>(std::calloc(1, sizeof(TableRecord)));
  // Both records are obtained before db is touched, so a failure leaves the list as it was.
  if (copy == nullptr || marker == nullptr) {
    std::free(copy);
    std::free(marker);
    qm_Error(QM_ERR_MEMORY, "calloc()", __FILE__, "qmSql_BuildAliases", __LINE__);
    return false;
  }
  *copy = *source;
  std::snprintf(copy->lookupName, sizeof copy->lookupName, "%s", aliasName);
  // The copied record still holds the parent's column pointers. Counting up from 0 makes the count
  // cover only columns the copy owns, so that a failure part-way does not release the parent's.
  copy->columnCount = 0;
  for (int i = 0; i < source->columnCount && i < kColumnSlots; ++i) {
    copy->columns[i] = copyColumn(source->columns[i], ColumnCopy::alias);
    if (copy->columns[i] == nullptr) {
      freeTableRecord(copy);
      std::free(marker);
      return false;
    }
    copy->columnCount = i + 1;
  }
  // Only now, with the copy complete, is the old end marker released and replaced; the new marker
  // closes the list again right behind the alias.
  freeTableRecord(db[slot]);
  freeTableRecord(db[slot + 1]);
  db[slot] = copy;
  db[slot + 1] = marker;
  return true;
}
