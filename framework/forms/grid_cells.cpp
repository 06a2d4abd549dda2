// Cell callbacks of grid matrices: leaving a cell converts and checks its
// text by column kind and colours it, typing is checked or searches the
// column, a changed value raises the column's event, a label click sorts,
// a double click marks a row or chooses it from a list, and the current
// cell is committed and normalised before a save. Entering a cell:
// grid_cell_enter.cpp.
#include "grid_support.h"
#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_encodings.h"
#include "qm_field_colours.h"
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_numtext.h"
#include "qm_outside.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_view.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xm/TextF.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// Used when neither the linked nor the bound column yields a number of decimals.
constexpr short kCellDefaultDecimals = 2;
// The look-up bits work together in checkLookUp. An empty cell with one of the three bits set is
// refused and offered the look-up. For a typed key missing from the table, kLookUpMustExist
// refuses it and this bit additionally opens the look-up.
constexpr int kLookUpOnEnter = 0x001;
constexpr int kLookUpChecked = 0x040;
constexpr int kLookUpMustExist = 0x080;
constexpr int kCellRequired = 0x100;
// A mask of two bits; either one turns typing in the column into a search, even in a grid that is
// not a list.
constexpr int kSearchColumn = 0x008 | 0x010;
constexpr int kStatusTyped = 4;

// The column of the last label-click sort.
int sortColumn = -1;

// A null field means there is nothing to work on. The callbacks test field before touching view,
// because an empty context has a null view too.
struct CellContext {
  ViewRecord* view = nullptr;
  ViewField* field = nullptr;
  short fieldIndex = -1;
};

// The grid field whose matrix is `matrix`; an empty context when none.
CellContext cellContext(Widget matrix, XtPointer viewData) {
  CellContext context;
  context.view = static_cast<ViewRecord*>(viewData);
  if (context.view == nullptr || !getVfNrFromWidget(matrix, context.view, &context.fieldIndex))
    return {};
  context.field = context.view->fields[context.fieldIndex];
  return context;
}


short numberDecimals(const ViewRecord* view, const GridColumn* column) {
  // The linked column has precedence over the bound one. Zero is a valid answer, hence the test
  // for >= 0: a linked column with 0 decimals gives 0 and the bound column is not asked.
  if (const short d = qmTbl_BoundDecimals(view, column->linkTable, column->linkColumn); d >= 0) return d;
  if (const short d = qmTbl_BoundDecimals(view, column->boundTable, column->boundColumn); d >= 0) return d;
  return kCellDefaultDecimals;
}

// The kinds whose sign decides the cell's colours when it is left; other kinds get the default
// colours back.
bool isNumberKind(char kind) { return kind == 'C' || kind == 'I' || kind == 'N' || kind == 'P'; }

// The text a left cell stores by its column kind; false when a date is
// refused.
bool convertLeftText(const ViewRecord* view, const GridColumn* column, const std::string& text,
                     std::string* converted) {
  // Only the first type letter counts here. Just the date case can return false; a kind not listed
  // stores the text as typed.
  switch (column->typeLetters[0]) {
    case 'C':
      *converted = convert2currency(text.c_str(), 2);
      return true;
    case 'D': {
      // An empty date falls through to the plain copy below, so a date cell can be cleared.
      if (text.empty()) break;
      int day = 0, month = 0, year = 0;
      if (!qm_isCorrectDate(text.c_str(), &day, &month, &year)) return false;
      char stored[32];
      // The parsed parts are first written in stored order, then turned into the German form. Day
      // 5, month 3, year 2024 becomes 2024-03-05 before the last conversion.
      std::snprintf(stored, sizeof stored, "%04d-%02d-%02d", year, month, day);
      *converted = qm_convert2GermanDate(stored);
      return true;
    }
    case 'I':
      *converted = convertnum2num(text.c_str(), 0);
      return true;
    case 'N':
      *converted = convertnum2num(text.c_str(), numberDecimals(view, column));
      return true;
    case 'P':
      *converted = convertnum2num(text.c_str(), 2);
      return true;
    default:
      break;
  }
  *converted = text;
  return true;
}

// Below zero for a number text in either German or stored form.
bool isBelowZero(const std::string& text) {
  // Both forms are brought to one before strtod reads them. Text in which strtod finds no number
  // yields 0 and therefore does not count as below zero.
  const std::string stored = convertcurrency2num(text.c_str(), 4);
  return std::strtod(stored.c_str(), nullptr) < 0;
}

void colourCell(Widget matrix, int row, int column, const char* foreground,
                const char* background) {
  qmTbl_SetCellForegroundColor(matrix, row, column, static_cast<Pixel>(fn_getcolor(foreground)));
  qmTbl_SetCellBackgroundColor(matrix, row, column, static_cast<Pixel>(fn_getcolor(background)));
}

// Null when the column is not bound (table 0), its table has no record, or the column number lies
// outside the record or the fixed slots. Callers must test the result.
const ColumnRecord* boundColumnRecord(const GridColumn* column) {
  if (column->boundTable <= 0 || column->boundTable >= kTableSlots) return nullptr;
  const TableRecord* record = db[column->boundTable];
  if (record == nullptr || column->boundColumn < 0 || column->boundColumn >= record->columnCount ||
      column->boundColumn >= kColumnSlots)
    return nullptr;
  return record->columns[column->boundColumn];
}

// The routine is told its matrix through selectionWidget, so that is set before the call. The
// third argument is null here, whereas a label click passes the column number in it.
void callLookUp(Widget matrix, ViewRecord* view, GridColumn* column) {
  column->selectionWidget = matrix;
  column->selectionRoutine(matrix, view, nullptr);
}

// The look-up of a left key cell; false when the cell is refused.
bool checkLookUp(Widget matrix, const CellContext& context, GridColumn* column, int row,
                 const std::string& typed) {
  ViewRecord* view = context.view;
  ViewField* field = context.field;
  // Without a look-up routine only the required bit matters: empty text in a required column is
  // refused, everything else passes without a query.
  if (column->selectionRoutine == nullptr) return !(typed.empty() && (column->flags & kCellRequired));
  if (typed.empty()) {
    // An empty key is accepted only if none of the look-up bits is set. Otherwise the cell is
    // refused whether or not the routine ran; noLookUpRoutine suppresses the offer, not the
    // refusal.
    if (!(column->flags & (kLookUpOnEnter | kLookUpChecked | kLookUpMustExist))) return true;
    if (!view->noLookUpRoutine) callLookUp(matrix, view, column);
    return false;
  }
  if (!(column->flags & (kLookUpChecked | kLookUpMustExist))) return true;
  // A column without a usable binding has no table to be checked against, so its text passes.
  const ColumnRecord* key = boundColumnRecord(column);
  if (key == nullptr) return true;
  const TableRecord* table = db[column->boundTable];
  // One condition serves two statements: the cheap test that the key exists, and the reading of
  // the whole row. The typed text enters it as a literal made by qmSql_Literal.
  const std::string where = " from " + qmSql_Name(table->sqlName) + " where " +
                            qmSql_Name(key->columnName) + "=" + qmSql_Literal(mysql, typed) + ";";
  const Lookup stored = qmSql_Lookup(("select " + qmSql_Name(key->columnName) + where).c_str());
  // Not known stored (the loss told): the cell is refused, nothing offered.
  if (stored == Lookup::Unknown) return false;
  if (stored == Lookup::Found) {
    // enteredValue holds the text noted when the cell was entered. The row is fetched again only
    // if the key differs from it or a reload was asked for, so passing through an unchanged key
    // cell leaves the row alone. The reload mark is used up even if the row could not be fetched.
    if (typed != qm_field::orEmpty(field->enteredValue) || column->reload) {
      TableRecord* copy = view->tables[column->boundTable];
      if (copy != nullptr && qmSql_FindEntry(matrix, ("select *" + where).c_str(), copy->columns))
        DB2ViewTableRow(matrix, view, context.fieldIndex, column->boundTable, row, true, true);
      column->reload = 0;
    }
    return true;
  }
  // With kLookUpChecked alone an unknown key is accepted, which lets a new key be typed.
  if (!(column->flags & kLookUpMustExist)) return true;
  if ((column->flags & kLookUpOnEnter) && !view->noLookUpRoutine) {
    // The field owns this heap text, so the old one is freed before it is replaced. Noting the
    // refused key here means that a later leave with the same text counts as unchanged unless
    // reload is set.
    std::free(field->enteredValue);
    field->enteredValue = strdup(typed.c_str());
    callLookUp(matrix, view, column);
  }
  return false;
}

// The code point at text[*i]; *i moves past it. A broken byte stands for
// itself.
char32_t nextCodePoint(std::string_view text, std::size_t* i) {
  // Takes the six payload bits of the byte k places after the lead byte.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[*i + k]) & 0x3Fu; };
  const auto lead = static_cast<unsigned char>(text[*i]);
  char32_t point = lead;
  std::size_t length = 1;
  // Each branch first checks that the whole sequence lies within the text; one cut off at the end
  // stays a single byte. For the bytes C3 9F the result is (3 << 6) | 1F = DF, which is ß.
  if (lead >= 0xC0 && lead < 0xE0 && *i + 1 < text.size()) {
    point = ((lead & 0x1Fu) << 6) | byte(1);
    length = 2;
  } else if (lead >= 0xE0 && lead < 0xF0 && *i + 2 < text.size()) {
    point = ((lead & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
    length = 3;
  } else if (lead >= 0xF0 && *i + 3 < text.size()) {
    point = ((lead & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    length = 4;
  }
  *i += length;
  return point;
}

// Appends the code point at text[*i] with the case folded (by the German
// rule; ß and ẞ fold to "ss", as the upper case writes them, so a term
// stored with ß is found by its upper case); *i moves past it.
void appendFolded(std::string_view text, std::size_t* i, std::u32string* folded) {
  const char32_t point = nextCodePoint(text, i);
  if (point == 0xDF || point == 0x1E9E) {
    folded->append(U"ss");
    return;
  }
  folded->push_back(qm_GermanFolded(point));
}

// The result can hold more code points than the text has characters, since ß adds two: "Straße"
// has six characters and folds to seven points.
std::u32string foldedCodePoints(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) appendFolded(text, &i, &points);
  return points;
}

// True when the text begins with the (folded) search text, case folded.
bool beginsWithFolded(std::string_view text, const std::u32string& search) {
  // The buffer outlives the call so that scanning a long column need not allocate for each cell;
  // it must therefore be cleared first.
  thread_local std::u32string folded;
  folded.clear();
  for (std::size_t i = 0; i < text.size() && folded.size() < search.size();)
    appendFolded(text, &i, &folded);
  // Folding stops once enough points are there, but ß can overshoot by one, so only the first
  // search.size() points are compared. Searching "s" in a cell "ß" compares the first point of
  // "ss" and matches.
  return folded.size() >= search.size() && folded.compare(0, search.size(), search) == 0;
}

// The first row from the top whose cell in the column begins with the
// search text (case folded); -1 when none.
int firstRowBeginning(Widget matrix, int column, const std::u32string& search) {
  // Empty search text matches the first row, provided that the grid has rows.
  const int rows = qmTbl_GetNumRows(matrix);
  for (int row = 0; row < rows; ++row)
    if (beginsWithFolded(xbae_ext::cellTextView(matrix, row, column), search)) return row;
  return -1;
}

constexpr int kPrimaryKeyFlag = 2;

// True when a column of the grid is bound to a primary-key column of its table.
bool hasPrimaryKeyColumn(const ViewField* field) {
  // Label-click sorting depends on this answer. The binding must be to the grid's own table; a key
  // column of some other table does not count.
  const short table = field->gridTable;
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr) return false;
  for (const GridColumn* column : field->columns) {
    if (column == nullptr || column->boundTable != table) continue;
    const ColumnRecord* record = boundColumnRecord(column);
    if (record != nullptr && (record->flags & kPrimaryKeyFlag)) return true;
  }
  return false;
}

// Sort keys of a column, each cell converted once: numbers for "C", "I",
// "N", stored dates for "D", case-folded texts otherwise.
using SortKey = std::variant<double, std::string, std::u32string>;

// The kind is the same for a whole column, so its keys all hold the same alternative of the
// variant and compare by value. With mixed alternatives the variant would order them by type
// first.
SortKey sortKeyOf(char kind, const char* text) {
  switch (kind) {
    case 'C':
      return std::strtod(convertcurrency2num(text, 2), nullptr);
    case 'I':
    case 'N':
      return std::strtod(convertnum2num(text, 4), nullptr);
    case 'D':
      return std::string(qm_convert2USDate(text));
    default:
      return foldedCodePoints(text);
  }
}

// The row numbers index the key vector, which must hold one key per row in the order the rows had
// before the sort. Equal keys give 0.
int compareSortKeys(Widget, int a, int b, void* data) {
  const auto& keys = *static_cast<const std::vector<SortKey>*>(data);
  const SortKey& x = keys[static_cast<std::size_t>(a)];
  const SortKey& y = keys[static_cast<std::size_t>(b)];
  return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

// Date and look-up checks come first, then the conversion, then the column's check functions, and
// finally the leave routines and colours. Each step runs only if nothing before it refused, and a
// refusal at any point ends in the last block, which keeps the cell open.
void cellLeave_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  auto* data = static_cast<XbaeMatrixLeaveCellCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || context.view->cellGuard ||
      data->reason != XbaeLeaveCellReason)
    return;
  GridColumn* column = qmTbl_GridColumnAt(context.field, data->column);
  if (column == nullptr) return;
  // Held until the callback returns. It is taken after the cellGuard test, which would otherwise
  // see this callback's own mark and end it.
  const GridCellGuard guard(context.view);
  const int row = data->row;
  const std::string typed = qm_field::orEmpty(data->value);
  // An editable grid refuses a wrong date or time as a form's field does:
  // with its message, the cell kept open.
  const bool editable = context.field->wtyp == WTYP_TABLE;
  // In a list neither check runs. In an editable grid the look-up, which may query the database or
  // open a selection, is reached only after the date or time text has passed.
  bool refused = editable && (!qmVw_DateTimeTextPasses(matrix, column->title,
                                                       column->typeLetters[0], typed) ||
                              !checkLookUp(matrix, context, column, row, typed));
  // Starts as the typed text, so a refused cell skips the conversion and shows the user exactly
  // what was typed.
  std::string converted = typed;
  if (!refused && !convertLeftText(context.view, column, typed, &converted)) {
    // A list keeps a date it cannot read; an editable grid keeps the cell open.
    converted = typed;
    refused = editable;
  }
  if (converted != typed) {
    // The matrix frees both its own text and a replacement afterwards.
    data->value = XtNewString(converted.c_str());
  }
  if (!refused) {
    // The check functions run after the converted text has been placed in the callback data. If
    // they refuse, the row stays selected and the leave routines do not run.
    if (!qmTbl_ExecuteUserDefinedFunctions(matrix, column, context.view, EV_CHECK_RETURN)) {
      refused = true;
    } else {
      qmTbl_SelectRow(matrix, row, false);
      qm_ExecuteUserDefinedRoutines(matrix, context.field, context.view, EV_CELL_LEAVE);
      // If doit is already False the cell keeps its present colours.
      if (data->doit) {
        // The sign is taken from the converted text. A value that is no longer negative gets the
        // default colours, which also removes the warning colours of an earlier refusal.
        if (isNumberKind(column->typeLetters[0]) && isBelowZero(converted)) {
          colourCell(matrix, row, data->column, qmVw_MinusForegroundColor(),
                     qmVw_MinusBackgroundColor());
        } else {
          qmTbl_SetCellForegroundColor2Default(context.fieldIndex, context.view, row,
                                               data->column);
          qmTbl_SetCellBackgroundColor2Default(context.fieldIndex, context.view, row,
                                               data->column);
        }
      }
    }
  }
  // Clearing doit tells the matrix not to leave the cell. The warning colours remain until a later
  // leave succeeds and colours the cell anew.
  if (refused) {
    data->doit = False;
    colourCell(matrix, row, data->column, qmVw_WarningForegroundColor(),
               qmVw_WarningBackgroundColor());
  }
}

// Changes reported while cellGuard is set do not reach the column's routines. No guard is taken
// here.
void cellValueChanged_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  const auto* data = static_cast<const XbaeMatrixValueChangedCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || context.view->cellGuard ||
      data->reason != XbaeValueChangedReason)
    return;
  if (GridColumn* column = qmTbl_GridColumnAt(context.field, data->column))
    qmTbl_ExecuteUserDefinedRoutines(matrix, column, context.view, EV_CELL_VALUE_CHANGED);
}

// Works on the matrix's current cell and does nothing if there is none or its column is not
// editable. The value is read, normalised by kind and written back.
void CheckCell4Syntax(Widget matrix, ViewRecord* view, XtPointer) {
  const CellContext context = cellContext(matrix, view);
  if (context.field == nullptr) return;
  int row = -1, columnIndex = -1;
  if (!qmTbl_GetCellPosition(matrix, &row, &columnIndex)) return;
  GridColumn* column = qmTbl_GridColumnAt(context.field, columnIndex);
  if (column == nullptr || !column->editable) return;
  std::string value = qmTbl_GetCellVfValue(context.field, row, columnIndex);
  // The mark is set before the kinds are told apart, so it is also set when an emptied number cell
  // returns early below.
  if (column->boundTable > 0 && column->boundTable < kTableSlots)
    qmSQL_setTableModified(matrix, db, column->boundTable, 1);
  // The whole type string is compared here, not just its first letter as on leaving a cell.
  const std::string kind = column->typeLetters;
  if (kind == "N" || kind == "C" || kind == "I") {
    // An empty number cell stays empty (written back it would show 0).
    if (value.empty()) return;
    // A number gets a point for its comma: if isNum accepts 3,5 it is written back as 3.5. Text
    // that isNum rejects goes back as it was.
    if (isNum(value.c_str()))
      for (char& c : value)
        if (c == ',') c = '.';
  } else if (kind == "B") {
    // An empty value stays empty.
    if (!value.empty()) value = std::string("Jj1").find(value) != std::string::npos ? "J" : "N";
  } else if (column->upperCase) {
    value = qm_GermanUppercase(value);
  }
  qmTbl_SetCellVfValue(context.field, row, columnIndex, value.c_str());
}

// False means that the commit was refused while the current cell holds text that is not a date or
// time text for its kind. Without a grid field, current cell, column or text the answer is true.
bool qmTbl_CommitEditBeforeSave(Widget matrix, ViewRecord* view) {
  if (qmTbl_CommitEdit(matrix, 0)) return true;
  // Other refusals keep the stored value, as the leave check decided.
  const CellContext context = cellContext(matrix, view);
  int row = -1, columnIndex = -1;
  if (context.field == nullptr || !qmTbl_GetCellPosition(matrix, &row, &columnIndex)) return true;
  const GridColumn* column = qmTbl_GridColumnAt(context.field, columnIndex);
  const char* text = qmTbl_GetCellPreValue(matrix);
  return column == nullptr || text == nullptr ||
         qmVw_IsDateTimeText(column->typeLetters[0], text);
}

// A *column of -1 searches the current column. Both outputs are written only on a hit, so after
// false they hold what the caller put in. A matrix without a current cell finds nothing.
bool findeEintragInTabelle(Widget matrix, const char* text, int* column, int* row, bool shorten) {
  int currentRow = -1, currentColumn = -1;
  if (!qmTbl_GetCellPosition(matrix, &currentRow, &currentColumn)) return false;
  const int searched = *column == -1 ? currentColumn : *column;
  // A column of zero width is not searched.
  if (qmTbl_GetCellWidth(matrix, searched) > 0) {
    std::u32string search = foldedCodePoints(qm_field::orEmpty(text));
    for (;;) {
      const int found = firstRowBeginning(matrix, searched, search);
      if (found >= 0) {
        *row = found;
        *column = searched;
        return true;
      }
      // With shorten, the search text loses its last folded point after each miss until two are
      // left: "meier" is tried as meier, meie, mei and me.
      if (!shorten || search.size() <= 2) break;
      search.pop_back();
    }
  }
  // After a miss in the exact search the editor goes back to the cell it was in; with shorten the
  // caller decides where to go.
  if (!shorten) qmTbl_EditCell(matrix, currentRow, currentColumn);
  return false;
}

void PurgeSearchExpression(Widget widget, ViewRecord* view, XtPointer) {
  short index = -1;
  if (view != nullptr && getVfNrFromWidget(widget, view, &index))
    view->fields[index]->searchText[0] = '\0';
}

void cellSelect_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  const auto* data = static_cast<const XbaeMatrixSelectCellCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || context.view->cellGuard ||
      data->reason != XbaeSelectCellReason)
    return;
  ViewRecord* view = context.view;
  // Selecting a cell ends the running type-ahead, so the next key begins a new search text.
  context.field->searchText[0] = '\0';
  const short table = context.field->gridTable;
  if (context.field->wtyp == WTYP_LIST && table > 0 && table < kTableSlots &&
      qmSQL_isTableModified(matrix, db, table)) {
    // The mark is cleared before the refresh, so a select event arriving meanwhile does not find
    // it set and start a second one. The grid refreshed is the one qmTbl_GetTopRefreshTable
    // yields, not necessarily the one clicked.
    qmSQL_setTableModified(matrix, db, table, 0);
    short top = -1;
    if (qmTbl_GetTopRefreshTable(matrix, view, &top)) {
      view->currentFieldIndex = top;
      table_refresh(matrix, view, 0);
    }
  }
  qmTbl_MakeCellVisible(matrix, data->row, data->column);
  qm_ExecuteUserDefinedRoutines(matrix, context.field, view, EV_CELL_SELECT);
}

void labelClickCB(Widget matrix, XtPointer viewData, XtPointer callData) {
  const auto* data = static_cast<const XbaeMatrixLabelActivateCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || data->row_label) return;
  ViewField* field = context.field;
  GridColumn* column = qmTbl_GridColumnAt(field, data->column);
  if (column == nullptr) return;
  // A column with a selection routine runs it instead of sorting. The column number travels inside
  // the pointer argument itself, so the routine must not dereference it.
  if (column->selectionRoutine != nullptr) {
    column->selectionWidget = matrix;
    column->selectionRoutine(matrix, context.view,
                             reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(data->column)));
  } else if (column->title[0] != '\0' && qmTbl_GetNumRows(matrix) > field->currentRow &&
             std::string_view(column->typeLetters) != "V" && !column->noSort &&
             hasPrimaryKeyColumn(field)) {
    // The cell text, not the stored value, is searched for afterwards.
    const int current = field->currentRow;
    // Copied into a string of its own, because the sort moves the cells.
    const std::string remembered =
        current >= 0 ? qmTbl_GetCellValue(matrix, current, data->column) : "";
    // The selection is lifted while the row number still fits; after the sort it may belong to
    // another row.
    if (current >= 0) qmTbl_SelectRow(matrix, current, false);
    const int rows = qmTbl_GetNumRows(matrix);
    sortColumn = data->column;
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
      // The layer's cell texts end in a NUL.
      const std::string_view text = xbae_ext::cellTextView(matrix, row, data->column);
      // An empty view may have a null data pointer, so empty cells are given a literal empty
      // string.
      keys.push_back(sortKeyOf(column->typeLetters[0], text.empty() ? "" : text.data()));
    }
    qmTbl_Sort(matrix, compareSortKeys, &keys);
    qmTbl_MatrixRefresh(matrix);
    // The cursor follows the text, not the row number: it goes to the first row from the top that
    // begins with the remembered text. If none does, the search itself returns the editor to the
    // current cell.
    int foundColumn = data->column, foundRow = -1;
    if (findeEintragInTabelle(matrix, remembered.c_str(), &foundColumn, &foundRow, false))
      qmTbl_EditCell(matrix, foundRow, foundColumn);
  }
  field->searchText[0] = '\0';
}

namespace {

// Drops the last UTF-8 character of the search text.
void dropLastCharacter(char* text) {
  // Walks back over continuation bytes (10xxxxxx) to the lead byte and cuts there. "Mü" is 4D C3
  // BC: BC is passed over, C3 ends the loop, and "M" remains. Empty text stays empty.
  std::size_t length = std::strlen(text);
  while (length > 0) {
    const auto byte = static_cast<unsigned char>(text[--length]);
    if ((byte & 0xC0) != 0x80) break;
  }
  text[length] = '\0';
}

void appendToSearch(ViewField* field, const std::string& inserted) {
  const std::size_t length = std::strlen(field->searchText);
  // The insertion is taken whole or not at all, so no UTF-8 character is cut. The >= keeps a place
  // for the final NUL: in a 32-byte array holding 30 bytes, one more fits and two do not.
  if (length + inserted.size() >= sizeof field->searchText) return;
  std::memcpy(field->searchText + length, inserted.c_str(), inserted.size() + 1);
}

// Type-ahead: the column is searched for the search text with the typed
// change; the change itself never reaches the cell.
void searchAsTyped(Widget matrix, const CellContext& context,
                   XbaeMatrixModifyVerifyCallbackStruct* data, const std::string& inserted) {
  ViewField* field = context.field;
  XmTextVerifyCallbackStruct* verify = data->verify;
  // An empty insertion is a deletion and shortens the search text by one character.
  if (!inserted.empty())
    appendToSearch(field, inserted);
  else
    dropLastCharacter(field->searchText);
  int column = data->column, row = -1;
  if (findeEintragInTabelle(matrix, field->searchText, &column, &row, false)) {
    qmTbl_EditCell(matrix, row, column);
    // The callback data is moved along with the editor, so it names the cell found and not the one
    // typed in.
    data->row = row;
    data->column = column;
  } else {
    // After a miss the last character is taken off again, so the next key extends the text without
    // the one that failed.
    qm_WarnTon(matrix, 0);
    dropLastCharacter(field->searchText);
  }
  verify->doit = False;
  // Starts as null so that a matrix without an editor is noticed. The cursor position counts
  // characters, not bytes: for "Mü" it is 2, although the text has 3 bytes.
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  if (editor != nullptr && XmIsTextField(editor))
    XmTextFieldSetInsertionPosition(editor, static_cast<XmTextPosition>(utf8CharacterCount(field->searchText)));
}

}  // namespace

// The column's routines see the insertion first, then a locked column or the input check may
// reject it. What passes either goes into the cell as normal typing or becomes part of a search.
void cellModify_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  auto* data = static_cast<XbaeMatrixModifyVerifyCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || data->verify == nullptr ||
      context.view->cellGuard || data->reason != XbaeModifyVerifyReason)
    return;
  ViewRecord* view = context.view;
  ViewField* field = context.field;
  GridColumn* column = qmTbl_GridColumnAt(field, data->column);
  if (column == nullptr) return;
  XmTextVerifyCallbackStruct* verify = data->verify;
  const bool search = field->wtyp == WTYP_LIST || (column->flags & kSearchColumn) != 0;
  std::string inserted;
  if (verify->text != nullptr && verify->text->ptr != nullptr && verify->text->length > 0)
    inserted.assign(verify->text->ptr, static_cast<std::size_t>(verify->text->length));
  if (!inserted.empty()) {
    // exchangeText points into a local string during the call, so the previous pointer must be
    // restored before this function returns.
    char* saved = view->exchangeText;
    view->exchangeText = inserted.data();
    qmTbl_ExecuteUserDefinedRoutines(matrix, column, view, EV_MODIFY_VERIFY);
    view->exchangeText = saved;
  }
  if (column->locked != 0) {
    qm_WarnTon(matrix, 0);
    verify->doit = False;
    return;
  }
  // The check gets the verify structure itself and may change the text in it. Its last argument is
  // false while searching, since the typed text will not be stored in the cell.
  if (!qm_ProofUserInput(matrix, view, matrix, verify, qm_field::orEmpty(data->prev_text),
                         column->boundTable, column->boundColumn, column->typeLetters[0],
                         column->upperCase, column->typingLimits[0], column->typingLimits[1],
                         !search)) {
    qm_WarnTon(matrix, 0);
    verify->doit = False;
    return;
  }
  view->changed = 1;
  if (!search) {
    // Only real typing marks the cell and column as having input; a search leaves both marks
    // alone.
    qmTbl_SetInputStatus(matrix, data->row, data->column, kStatusTyped);
    column->gotInput = 1;
    return;
  }
  // The check may have rewritten the inserted text (case, "J"/"N").
  if (!inserted.empty() && verify->text->ptr != nullptr && verify->text->length > 0)
    inserted.assign(verify->text->ptr, static_cast<std::size_t>(verify->text->length));
  searchAsTyped(matrix, context, data, inserted);
}

// True means that the row was handed on. That takes an editable list in a view called from another
// one; a view with its own shell goes through ok_sl_CB, one without through apply_sl_CB.
bool qmTbl_ChooseListRow(Widget matrix, ViewRecord* view, const ViewField* field) {
  if (field == nullptr || field->wtyp != WTYP_LIST || field->editable == 0 ||
      view->callingView == nullptr)
    return false;
  if (view->shell != nullptr)
    ok_sl_CB(matrix, view, nullptr);
  else
    apply_sl_CB(matrix, view, nullptr);
  return true;
}

// The field's own routines run before the built-in action. In an editable grid with row buttons
// the double click toggles the row's mark and stops there; other grids try to choose the row.
void doubleClickCB(Widget matrix, XtPointer viewData, XtPointer) {
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr) return;
  ViewField* field = context.field;
  qm_ExecuteUserDefinedRoutines(matrix, field, context.view, EV_DOUBLE_CLICK);
  if (field->wtyp == WTYP_TABLE && field->rowButtonKind != kRowButtonsNone) {
    int row = -1, column = -1;
    if (qmTbl_GetRawCellPosition(matrix, &row, &column))
      qmTbl_UserSelectRow(matrix, row, !qmTbl_IsRowUserSelected(matrix, row));
    return;
  }
  qmTbl_ChooseListRow(matrix, context.view, field);
}

void resizeCellCB(Widget, XtPointer, XtPointer) {}

// Writes the cell texts of the column last sorted by a label click to standard output, one line
// per row.
void showGridCB(Widget matrix, int column, int row) {
  std::printf("Zeile:%d\n", row);
  const int rows = qmTbl_GetNumRows(matrix);
  for (int r = 0; r < rows; ++r)
    std::printf("Eintrag:[%s] Reihe:%d Spalte:%d\n", qmTbl_GetCellValue(matrix, r, sortColumn), r,
                column);
  std::printf("\n");
}
