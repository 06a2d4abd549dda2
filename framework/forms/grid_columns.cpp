// Grid fields and their columns: defining columns, creating the matrix,
// converting between the cell text and the stored value by column kind,
// picture cells, row heights and colours, and finding the field that owns
// a widget. The matrix itself is reached through grid_matrix.cpp.
#include "grid_support.h"
#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_numtext.h"
#include "qm_parameters.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "xbae_ext.h"

#include <X11/xpm.h>
#include <Xbae/Matrix.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

// Converts cell values in both directions by the column's type letter: a stored value passes
// through cellText on its way to the matrix and through storedValue on its way back, and the
// qmTbl_...VfValue and VfLoadValue functions wrap this pair. Columns are filled in place, in the
// slot at lastColumnIndex of the view's field at lastFieldIndex, so that slot has to exist before
// a column is defined. The matrix is created with the view as the client data of its callbacks,
// and the search functions lead from a widget back to its field or column. Colours are kept as
// names in the field and become pixels only when they are applied.
unsigned char NoCellSelect = 0;

namespace {

constexpr char kEmptyStoredDate[] = "0000-00-00";
constexpr short kUnboundDecimals = 2;


// The column kind letter, or 0 when the column is not converted (no column,
// or more than one type letter).
char convertedKind(const GridColumn* column) {
  // Only a one-letter type selects a conversion. A type such as "CB" gives 0, and so does a
  // missing column; both conversion functions then take their default branch and pass the text
  // through unchanged.
  if (column == nullptr || column->typeLetters[0] == '\0' || column->typeLetters[1] != '\0')
    return 0;
  return column->typeLetters[0];
}

short boundDecimals(const ViewField* field, const GridColumn* column) {
  // A bound column with 0 decimals keeps its 0; only the negative answer for "not bound" falls
  // back to 2. Testing for > 0 instead would show whole-number columns with two decimals.
  const short decimals = qmTbl_BoundDecimals(field->owner, column->boundTable, column->boundColumn);
  return decimals >= 0 ? decimals : kUnboundDecimals;
}

// A stored whole number shown without decimals: up to 15 digits without a
// leading zero read and print back unchanged, so they skip the conversion.
std::string wholeNumberText(const char* stored) {
  const std::size_t length = std::strlen(stored);
  // "0" and "1250" take the short way. "007", "-5", "12.0" and the empty string do not pass the
  // test and go through convertnum2num with 0 decimals.
  const bool plain = length > 0 && length <= 15 && (stored[0] != '0' || length == 1) &&
                     std::all_of(stored, stored + length,
                                 [](char c) { return c >= '0' && c <= '9'; });
  return plain ? std::string(stored, length) : std::string(convertnum2num(stored, 0));
}

// _qmTbl_StringToGrid: the cell text of a stored value.
std::string cellText(const ViewField* field, const GridColumn* column, const char* stored) {
  switch (convertedKind(column)) {
    case kTypeDate:
      // An empty value and the zero date both show as an empty cell. A value that is not a valid
      // date is shown as stored, so the user sees the text instead of a wrong or missing date.
      if (stored[0] == '\0' || std::strcmp(stored, kEmptyStoredDate) == 0) return "";
      return qm_isDateValid(stored) != 0 ? qm_convert2GermanDate(stored) : stored;
    case kTypeNumber: {
      const short decimals = boundDecimals(field, column);
      return decimals <= 0 ? wholeNumberText(stored) : convertnum2num(stored, decimals);
    }
    case kTypeInteger:
      return wholeNumberText(stored);
    case kTypeMoney:
      // Money uses 2 decimals in both directions, whatever decimals the bound table column has.
      return convert2currency(stored, 2);
    default:
      return stored;
  }
}

// _qmTbl_GridToString: the stored value of a cell text. An empty number
// cell stays empty, as an empty number field does: a save hook tells "not
// given" from 0.
std::string storedValue(const ViewField* field, const GridColumn* column, const char* text) {
  switch (convertedKind(column)) {
    case kTypeDate:
      // The way back is not an exact mirror for dates: a stored empty string shows as an empty
      // cell, and that cell is read back as "0000-00-00".
      return text[0] == '\0' ? kEmptyStoredDate : qm_convert2USDate(text);
    case kTypeNumber:
      // The decimals come from the same lookup that cellText uses. Different counts on the two
      // sides would change a number merely by showing it and saving it again.
      return text[0] == '\0' ? "" : convertnum2num(text, boundDecimals(field, column));
    case kTypeMoney:
      return text[0] == '\0' ? "" : convertcurrency2num(text, 2);
    default:
      return text;
  }
}

// The record and its texts are released with free because qmTbl_FillPixmap2Cell creates them with
// calloc and strdup. Memory from new must not be stored there. Texts left null by calloc need no
// check, as free ignores null.
void freePicture(GridCellPicture* picture) {
  if (picture == nullptr) return;
  for (char* text : picture->texts) std::free(text);
  std::free(picture);
}

void clearPicture(Widget matrix, int row, int column) {
  // Whatever hangs on the cell as user data is treated as a GridCellPicture and freed. Other code
  // must therefore not store a different kind of pointer on a grid cell that may be cleared here.
  freePicture(static_cast<GridCellPicture*>(qmTbl_GetUserData(matrix, row, column)));
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
  qmTbl_GetPixmap(matrix, row, column, &pixmap, &mask);
  Display* display = XtDisplay(matrix);
  // Pixmaps live in the X server and are not released with the cell, so the picture and its mask
  // are freed here explicitly.
  if (isRealPixmap(pixmap)) XFreePixmap(display, pixmap);
  if (isRealPixmap(mask)) XFreePixmap(display, mask);
  // The cell's references are reset after the release, so that a second clearing does not free the
  // same picture again. The bounds test keeps the two setters away from a cell outside the current
  // matrix.
  if (row < qmTbl_GetNumRows(matrix) && column < qmTbl_GetNumColumns(matrix)) {
    qmTbl_SetUserData(matrix, row, column, nullptr);
    qmTbl_SetPixmap(matrix, row, column, XmUNSPECIFIED_PIXMAP, XmUNSPECIFIED_PIXMAP);
  }
}

Pixel settingColour(const char* name) { return static_cast<Pixel>(fn_getcolor(name)); }

Widget createMatrixWidget(Widget parent, ViewRecord* view, int columns, bool takesInput) {
  // Edit and list grids share this function and differ only in takesInput, which is applied at the
  // end as the opposite "disable input" setting. The result is null when there is no parent.
  if (parent == nullptr) return nullptr;
  // The matrix keeps its own core font (see coreFontList).
  XmFontList font = xbae_ext::coreFontList(parent);
  Widget matrix = XtVaCreateManagedWidget(
      "table", xbaeMatrixWidgetClass, parent, XmNrenderTable, font, XmNfontList, font,
      XmNlabelFont, font, XmNtraverseFixedCells, True, XmNcolumns, columns, XmNallowColumnResize, True,
      XmNallowRowResize, True, XmNfill, True, XmNhorzFill, True, XmNgridType, 5,
      XmNcellShadowType, 64, XmNcellMarginHeight, 3, XmNcellMarginWidth, 4,
      XmNcellShadowThickness, 0, XmNtextShadowThickness, 0, XmNcalcCursorPosition, True,
      XmNcolumnWidthInPixels, True, XmNselectedForeground, settingColour(zeichnung.SelectFGC),
      XmNselectedBackground, settingColour(zeichnung.SelectBGC), XmNreverseSelect, True,
      XmNbackground, settingColour(zeichnung.FormBGC), XmNforeground,
      settingColour(zeichnung.FormFGC), XmNshadowThickness, 2, XmNhighlightThickness, 0,
      nullptr);
  xbae_ext::attach(matrix);
  xbae_ext::installKeys(matrix);
  xbae_ext::setUserSelectionColours(matrix, settingColour(zeichnung.UserSelectFGC),
                                    settingColour(zeichnung.UserSelectBGC));
  // Overriding replaces the matrix's own binding for the first mouse button but leaves its other
  // bindings in force. One press first selects the cell and then opens it for editing at the
  // pointer.
  XtOverrideTranslations(matrix,
                         XtParseTranslationTable(":<Btn1Down>: SelectCell(cell) EditCell(Pointer)"));
  // The callbacks keep the view pointer as client data, so the view has to stay alive as long as
  // the matrix can still call them.
  XtAddCallback(matrix, XmNlabelActivateCallback, labelClickCB, view);
  XtAddCallback(matrix, XmNdefaultActionCallback, doubleClickCB, view);
  XtAddCallback(matrix, XmNtraverseCellCallback, traverseCellCB, view);
  XtAddCallback(matrix, XmNresizeCallback, resizeCellCB, view);
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  // The editor is the text widget laid over the cell being edited. Its margins, shadow and
  // highlight are set to 0 so that it adds no border of its own inside the cell.
  if (editor != nullptr) {
    XtVaSetValues(matrix, "textBackground", settingColour(zeichnung.ActiveBGC), nullptr);
    XtVaSetValues(editor, XmNforeground, settingColour(zeichnung.ActiveFGC), XmNmarginHeight, 0,
                  XmNmarginWidth, 0, XmNshadowThickness, 0, XmNhighlightThickness, 0,
                  XmNcursorPositionVisible, True, nullptr);
  }
  xbae_ext::setDisableUserInput(matrix, !takesInput);
  return matrix;
}

int newlinesIn(const char* text) {
  return static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
}

bool ownsButton(const ViewField* field, Widget widget) {
  // A null widget would match a button pointer that is null, so the caller has to rule it out
  // first, as getVfNrFromButtonWidget does.
  if (field->selectionButton == widget || field->clearButton == widget ||
      field->valueListButton == widget)
    return true;
  return std::find(std::begin(field->rowButtons), std::end(field->rowButtons), widget) !=
         std::end(field->rowButtons);
}

}  // namespace

// --- Columns ----------------------------------------------------------------------

void qmTbl_CreateGridItem(ViewRecord* view, char editable, const char* title, const char* type,
                          const char* upperCase, int width, void* data) {
  if (view == nullptr || view->lastFieldIndex < 0 || view->lastFieldIndex >= kMaxViewFields)
    return;
  // The column is written to the field's slot at lastColumnIndex, and the index is not moved on
  // here. Without a field or an allocated slot the call does nothing and reports nothing.
  ViewField* field = view->fields[view->lastFieldIndex];
  if (field == nullptr) return;
  GridColumn* column = qmTbl_GridColumnAt(field, field->lastColumnIndex);
  if (column == nullptr) return;
  qm_field::fillTerminated(column->title, sizeof column->title, title);
  qm_field::fillTerminated(column->typeLetters, sizeof column->typeLetters, type);
  column->width = width;
  // A picture column is never editable, even when the caller asks for it. The comparison takes the
  // whole type string, so "V" followed by another letter does not count as a picture.
  const bool picture = type != nullptr && std::string_view(type) == "V";
  column->editable = static_cast<unsigned char>(editable != 0 && !picture);
  column->upperCase =
      static_cast<unsigned char>(upperCase != nullptr && strcasecmp(upperCase, "U") == 0);
  // Only the pointer is stored, so the caller keeps ownership and must keep the data alive while
  // the column uses it.
  column->data = data;
}

void qmTbl_AddLookUp2GridItem(ViewRecord* view, ViewRoutine routine, const char* groupLabel) {
  if (view == nullptr || view->lastFieldIndex < 0 || view->lastFieldIndex >= kMaxViewFields)
    return;
  ViewField* field = view->fields[view->lastFieldIndex];
  // This addresses the same slot as qmTbl_CreateGridItem. It must be called while lastColumnIndex
  // still points at the column that is to get the selection; later it would reach the next slot.
  GridColumn* column = field != nullptr ? qmTbl_GridColumnAt(field, field->lastColumnIndex) : nullptr;
  if (column == nullptr) return;
  column->selectionRoutine = routine;
  column->selectionParameter = groupLabel;
}

// Alignment comes from the grid builder; editability from traversal.
void qmTbl_SetColumn2Time(Widget, int) {}
void qmTbl_SetColumn2Date(Widget, int) {}
void qmTbl_SetColumn2Picture(Widget, int) {}
void qmTbl_SetColumn2String(Widget, int) {}
void qmTbl_SetColumn2Currency(Widget, int) {}
void qmTbl_SetColumn2Float(Widget, int) {}
void qmTbl_SetColumn2Integer(Widget, int) {}
void qmTbl_SetColumnSensitive(Widget, int, bool) {}

Widget CreateMainEditTable(Widget parent, ViewRecord* view, int columns) {
  return createMatrixWidget(parent, view, columns, true);
}

Widget CreateMainListTable(Widget parent, ViewRecord* view, int columns) {
  return createMatrixWidget(parent, view, columns, false);
}

// --- Sizes and colours -----------------------------------------------------------

void qmTbl_SetAllRowHeight(Widget matrix, int mode) {
  if (matrix == nullptr) return;
  const int font = qmTbl_NormalFontHeight();
  // The mode decides the height: 0 or more is taken as the pixel height of each row, a negative
  // mode gives 1.7 font heights, and -2 also makes room for the text of multiline columns.
  const int base = static_cast<int>(1.7 * font);
  std::vector<int> multiline;
  // Columns of width 0 are hidden, so they are left out; otherwise line breaks in text nobody sees
  // would make the rows taller.
  if (mode == -2) {
    for (int column = 0; column < qmTbl_GetNumColumns(matrix); ++column)
      if (qmTbl_IsColumnMultiline(matrix, column) && XbaeMatrixGetColumnWidth(matrix, column) > 0)
        multiline.push_back(column);
  }
  const int rows = qmTbl_GetNumRows(matrix);
  // One array for all rows: setting rows one by one lays the matrix out
  // again for each.
  std::vector<short> heights(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    int height = mode < 0 ? base : mode;
    // With a visible multiline column each row gets 2.6 font heights extra, even without a line
    // break, and 1.3 more per break. Breaks are added up over the columns. For a font height of 10
    // and one text with two breaks: 17 + 26 + 26 = 69 pixels.
    if (mode == -2 && !multiline.empty()) {
      height += static_cast<int>(2.6 * font);
      for (int column : multiline) {
        const std::string text = xbae_ext::cellText(matrix, row, column);
        height += static_cast<int>(1.3 * font * newlinesIn(text.c_str()));
      }
    }
    heights[static_cast<std::size_t>(row)] = static_cast<short>(height);
  }
  // Heights already in place (rows filled with them) are not set again: that
  // would lay the whole matrix out once more.
  Boolean inPixels = False;
  // The matrix can also hold row heights in text lines. Its current heights can be compared with
  // the pixel values computed here only if it is already in pixel mode and has the same number of
  // rows.
  XtVaGetValues(matrix, XmNrowHeightInPixels, &inPixels, nullptr);
  bool same = inPixels == True && rows == XbaeMatrixNumRows(matrix);
  for (int row = 0; row < rows && same; ++row)
    same = XbaeMatrixGetRowHeight(matrix, row) == heights[static_cast<std::size_t>(row)];
  if (rows > 0 && !same)
    XtVaSetValues(matrix, XmNrowHeightInPixels, True, XmNrowHeights, heights.data(), nullptr);
  qmTbl_SetVisibleRows(matrix, 0);
  // Managing a managed child again does nothing but walk the parent's list.
  if (!XtIsManaged(matrix)) XtManageChild(matrix);
}

void qmTbl_SetAllColumnWidth(Widget matrix, int width) {
  for (int column = 0; column < qmTbl_GetNumColumns(matrix); ++column)
    XbaeMatrixSetColumnWidth(matrix, column, width);
}

void set_tablefieldwidth(Widget matrix, ViewRecord* view) {
  if (matrix == nullptr || view == nullptr || view->currentFieldIndex < 0 ||
      view->currentFieldIndex >= kMaxViewFields || view->fields[view->currentFieldIndex] == nullptr)
    return;
  // This works on the field at currentFieldIndex, not on the one being built at lastFieldIndex,
  // and brings its columns back to their declared widths.
  const ViewField* field = view->fields[view->currentFieldIndex];
  // The two qmTbl_Repaint calls belong together. The early return stands before the first one, so
  // that no path leaves with only half of the pair done.
  qmTbl_Repaint(matrix, false);
  for (int c = 0; c < field->lastColumnIndex && c < qmTbl_GetNumColumns(matrix); ++c)
    if (const GridColumn* column = qmTbl_GridColumnAt(field, c))
      XbaeMatrixSetColumnWidth(matrix, c, qm_AdjWidth(static_cast<short>(column->width)));
  qmTbl_Repaint(matrix, true);
}

namespace {

// The field's column colours (a column without one keeps its cells'
// colours), neighbouring coloured columns set in one call per run; a run
// whose cells all have their colours already is not set (nor drawn).
void setColumnColourRuns(Widget matrix, const ViewField* field, int columns, bool background) {
  const std::vector<Pixel> pixels = qmTbl_ColumnColours(field, columns, background);
  const auto setColumns = background ? XbaeMatrixSetColumnBackgrounds : XbaeMatrixSetColumnColors;
  std::vector<Pixel> run;
  bool inPlace = true;
  // The loop goes one step past the last column; that step has no colour and so closes a run that
  // reaches the right edge. With colours A, B, none, C, the run A B is set at c = 2 starting at
  // column 2 - 2 = 0, and C at c = 4 starting at column 3.
  for (int c = 0; c <= columns; ++c) {
    const Pixel pixel = c < columns ? pixels[static_cast<std::size_t>(c)] : XmUNSPECIFIED_PIXEL;
    if (pixel != XmUNSPECIFIED_PIXEL) {
      run.push_back(pixel);
      // One column with a different colour is enough to send the whole run. After the first
      // mismatch the remaining columns of the run are no longer queried.
      inPlace = inPlace && xbae_ext::columnHasColour(matrix, c, pixel, background);
      continue;
    }
    if (!run.empty() && !inPlace)
      setColumns(matrix, c - static_cast<int>(run.size()), run.data(), static_cast<int>(run.size()));
    run.clear();
    inPlace = true;
  }
}

}  // namespace

void qmTbl_SetCellColors2Default(short fieldIndex, ViewRecord* view) {
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields) return;
  const ViewField* field = view->fields[fieldIndex];
  if (field == nullptr || field->widget == nullptr) return;
  Widget matrix = field->widget;
  // The count is capped because the field's colour arrays are indexed up to kMaxGridColumns, while
  // the matrix reports its own number of columns.
  const int columns = std::min(kMaxGridColumns, qmTbl_GetNumColumns(matrix));
  if (qmTbl_GetNumRows(matrix) <= 0 || columns <= 0) return;
  xbae_ext::endFill(matrix);
  setColumnColourRuns(matrix, field, columns, true);
  setColumnColourRuns(matrix, field, columns, false);
}

std::vector<Pixel> qmTbl_ColumnColours(const ViewField* field, int columns, bool background) {
  // The result has one entry per requested column. Entries stay unspecified for a column without a
  // colour name, beyond kMaxGridColumns, or when the field is null; a negative count gives an
  // empty vector.
  std::vector<Pixel> pixels(static_cast<std::size_t>(std::max(columns, 0)), XmUNSPECIFIED_PIXEL);
  for (int c = 0; field != nullptr && c < columns && c < kMaxGridColumns; ++c) {
    const char* name = background ? field->columnBackground[c] : field->columnForeground[c];
    if (name != nullptr && name[0] != '\0') pixels[static_cast<std::size_t>(c)] = settingColour(name);
  }
  return pixels;
}

namespace {

// The configured colour name of a column for one side, or null.
const char* configuredColour(short fieldIndex, ViewRecord* view, int column, bool background,
                             Widget* matrix) {
  // The matrix is written only once the view, field and column have passed these checks. Callers
  // use it only when a name comes back. The row is not looked at here.
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields || column < 0 ||
      column >= kMaxGridColumns || view->fields[fieldIndex] == nullptr)
    return nullptr;
  const ViewField* field = view->fields[fieldIndex];
  *matrix = field->widget;
  const char* name = background ? field->columnBackground[column] : field->columnForeground[column];
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

}  // namespace

void qmTbl_SetCellBackgroundColor2Default(short fieldIndex, ViewRecord* view, int row, int column) {
  Widget matrix = nullptr;
  // A column without a configured colour leaves the cell as it is: there is no reset to some
  // general default.
  if (const char* name = configuredColour(fieldIndex, view, column, true, &matrix))
    qmTbl_SetCellBackgroundColor(matrix, row, column, settingColour(name));
}

void qmTbl_SetCellForegroundColor2Default(short fieldIndex, ViewRecord* view, int row, int column) {
  Widget matrix = nullptr;
  if (const char* name = configuredColour(fieldIndex, view, column, false, &matrix))
    qmTbl_SetCellForegroundColor(matrix, row, column, settingColour(name));
}

// --- Column events --------------------------------------------------------------------

int qmTbl_ExecuteUserDefinedRoutines(Widget widget, GridColumn* column, ViewRecord* view,
                                     short code) {
  if (column == nullptr || code < 0 || code >= kEventCodes) return 0;
  int result = 0;
  // Every routine registered for the code runs, whatever the others answer, but most answers are
  // dropped. The result is that of the bank7 routine if there is one, otherwise that of the last
  // bank in the array, or 0 if that bank is empty.
  for (int bank = 0; bank < kEventBanks - 1; ++bank) {
    const ViewRoutine routine = column->events.bank[bank][code];
    if (routine == nullptr) continue;
    const int answer = routine(widget, view, nullptr);
    if (bank == kEventBanks - 2) result = answer;
  }
  if (const ViewCodeRoutine last = column->events.bank7[code])
    return last(widget, view, nullptr, code);
  return result;
}

bool qmTbl_ExecuteUserDefinedFunctions(Widget widget, GridColumn* column, ViewRecord* view,
                                       short code) {
  // Here the routines act as a chain of permissions, unlike in qmTbl_ExecuteUserDefinedRoutines. A
  // missing column or a code out of range means nobody objects, so the answer is true.
  if (column == nullptr || code < 0 || code >= kEventCodes) return true;
  for (int bank = 0; bank < kEventBanks - 1; ++bank) {
    const ViewRoutine routine = column->events.bank[bank][code];
    // The first refusal ends the chain and later routines are not called. Only the low byte of the
    // answer counts: 1 allows, while 0 and also 256 refuse.
    if (routine != nullptr && (routine(widget, view, nullptr) & 0xff) == 0) return false;
  }
  const ViewCodeRoutine last = column->events.bank7[code];
  return last == nullptr || (last(widget, view, nullptr, code) & 0xff) != 0;
}

bool qmTbl_isExecuteUserDefinedFunction(Widget, GridColumn* column, short code) {
  // This only looks whether something is registered and runs nothing. It tells "no routine" apart
  // from "all routines agreed", which qmTbl_ExecuteUserDefinedFunctions both report as true.
  if (column == nullptr || code < 0 || code >= kEventCodes) return false;
  for (int bank = 0; bank < kEventBanks - 1; ++bank)
    if (column->events.bank[bank][code] != nullptr) return true;
  return column->events.bank7[code] != nullptr;
}

// --- Cell values -------------------------------------------------------------------

namespace {

// The stored form of a text read from the field's matrix (scratch ring).
const char* storedFromCell(ViewField* field, int column, const char* text, const char* tag) {
  // The converted string is a temporary that ends with this statement, so the text is handed out
  // through qm_StrAlloc. As that buffer comes from a ring, callers that need the value for longer
  // should copy it.
  return qm_StrAlloc(tag, storedValue(field, qmTbl_GridColumnAt(field, column), text).c_str());
}

std::string shownForCell(ViewField* field, int column, const char* value) {
  // A null value is treated as empty text. With a null field no column is found, and the value
  // comes back unconverted.
  return cellText(field, qmTbl_GridColumnAt(field, column), qm_field::orEmpty(value));
}

}  // namespace

std::string qmTbl_CellTextOf(ViewField* field, int column, const char* stored) {
  return shownForCell(field, column, stored);
}

const char* qmTbl_GetCellVfValue(ViewField* field, int row, int column) {
  // Without a field the result is an empty string. That differs from an empty cell in a date
  // column, which gives "0000-00-00".
  const char* text = field != nullptr ? qmTbl_GetCellValue(field->widget, row, column) : "";
  return storedFromCell(field, column, text, "qmTbl_GetCellVfValue");
}

void qmTbl_SetCellVfValue(ViewField* field, int row, int column, const char* value) {
  if (field != nullptr)
    xbae_ext::setCellText(field->widget, row, column, shownForCell(field, column, value));
}

const char* qmTbl_GetCellVfLoadValue(ViewField* field, int row, int column) {
  const char* text = field != nullptr ? qmTbl_GetCellLoadValue(field->widget, row, column) : "";
  return storedFromCell(field, column, text, "qmTbl_GetCellVfLoadValue");
}

void qmTbl_SetCellVfLoadValue(ViewField* field, int row, int column, const char* value) {
  // The load value goes through the same conversion as the cell text in qmTbl_SetCellVfValue, so
  // both have the same form for the same stored value and can be compared.
  if (field != nullptr)
    qmTbl_SetCellLoadValue(field->widget, row, column, shownForCell(field, column, value).c_str());
}

void qmTbl_FillPixmap2Cell(Widget matrix, int row, int column, const char* xpm, int) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  if (xpm == nullptr || xpm[0] == '\0') {
    clearPicture(matrix, row, column);
    return;
  }
  // Values stored the old way carry byte 255 for their quotes.
  std::string text(xpm);
  std::replace(text.begin(), text.end(), '\xff', '"');
  Display* display = XtDisplay(matrix);
  Pixmap pixmap = 0, mask = 0;
  // Xpm takes a writable buffer, which is one more reason to work on the copy instead of on the
  // caller's text. The pixmap is created for the default root window and so gets its depth.
  const int status = XpmCreatePixmapFromBuffer(display, DefaultRootWindow(display), text.data(),
                                               &pixmap, &mask, nullptr);
  if (status == XpmSuccess) {
    // The old picture is released only after the new one has been created. A defective image
    // therefore leaves the previous picture in the cell.
    clearPicture(matrix, row, column);
    auto* picture = static_cast<GridCellPicture*>(std::calloc(1, sizeof(GridCellPicture)));
    if (picture != nullptr) {
      // The XPM text is kept with the cell in its repaired form. The cell owns these copies until
      // clearPicture frees them; if calloc failed, the pixmap is still shown but without a record.
      picture->texts[0] = strdup(text.c_str());
      picture->texts[1] = strdup("");
      picture->texts[2] = strdup("");
    }
    qmTbl_SetUserData(matrix, row, column, picture);
    // Xpm delivers no mask for an image without transparent pixels. The 0 is replaced by the
    // "unspecified" value that clearPicture also uses for "no pixmap".
    qmTbl_SetPixmap(matrix, row, column, pixmap, mask != 0 ? mask : XmUNSPECIFIED_PIXMAP);
  } else if (status == XpmFileInvalid) {
    ctrace(1, qm_LangTrans("Ausdruck: Das Bild ist defekt."));
  } else if (status == XpmNoMemory) {
    ctrace(1, qm_LangTrans("Ausdruck: Das Bild verlangt zu viel Speicher."));
  }
}

// --- Finding fields ------------------------------------------------------------------

bool getVfNrFromWidget(Widget widget, ViewRecord* view, short* index) {
  if (view == nullptr || widget == nullptr) return false;
  // The search stops before lastFieldIndex, whereas getVfNrFromButtonWidget includes it. The index
  // is written only on a hit, so the caller's value survives a failed search.
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (field == nullptr || field->widget != widget) continue;
    if (index != nullptr) *index = i;
    return true;
  }
  return false;
}

int getVfNrFromButtonWidget(Widget widget, ViewRecord* view, short* index, short* column) {
  if (index != nullptr) *index = -1;
  if (column != nullptr) *column = -1;
  if (view == nullptr || widget == nullptr) return 0;
  // A button of the field yields the field's own wtyp and column -1; a match on a column yields
  // WTYP_TABLE and the column number. If field 2 owns the widget as a button and column 3 of field
  // 5 refers to it too, the answer is index 5, column 3.
  int kind = 0;  // a later field that also owns the widget wins
  for (short i = 0; i <= view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    if (ownsButton(field, widget)) {
      if (index != nullptr) *index = i;
      if (column != nullptr) *column = -1;
      kind = field->wtyp;
    }
    // A lookup column of an edit grid has the matrix itself as its widget (see columnArrays).
    // Searching for the matrix therefore finds the last such column of the grid.
    for (short c = 0; c < field->lastColumnIndex && c < kMaxGridColumns; ++c) {
      const GridColumn* gridColumn = field->columns[c];
      if (gridColumn == nullptr ||
          (gridColumn->selectionWidget != widget && gridColumn->widget != widget))
        continue;
      if (index != nullptr) *index = i;
      if (column != nullptr) *column = c;
      kind = WTYP_TABLE;
    }
  }
  return kind;
}

bool qmTbl_GetValueReplyTable(Widget, ViewRecord* view, short* index) {
  if (view == nullptr) return false;
  for (short i = 0; i <= view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    // Both bindings must be set, and the first field that has them wins. The index stays untouched
    // when no field qualifies.
    if (field == nullptr || field->binding[4][0] <= 0 || field->binding[5][0] <= 0) continue;
    if (index != nullptr) *index = i;
    return true;
  }
  return false;
}

bool isTableInitialized(ViewRecord* view, short table) {
  // Table slots count from 1; slot 0 stands for "no table" and is reported as not initialised.
  return view != nullptr && table > 0 && table < kTableSlots && view->tables[table] != nullptr;
}

bool qmTbl_areEntriesInTable(Widget, ViewRecord* view, short fieldIndex) {
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields) return false;
  const ViewField* field = view->fields[fieldIndex];
  return field != nullptr && qmTbl_GetNumRows(field->widget) > 0;
}

// This is a plain switch, not a counter. After several calls a single qmTbl_CellSelect turns
// selection on again, so nested use does not work.
void qmTbl_NoCellSelect() { NoCellSelect = 1; }
void qmTbl_CellSelect() { NoCellSelect = 0; }

int MinInt(int a, int b) { return std::min(a, b); }

int set_tablefields() { return 0; }

GridColumn* qmTbl_GridColumnAt(const ViewField* field, int column) {
  // The check is against the size of the slot array, not against lastColumnIndex. The functions
  // that define a column need this, because they ask for the slot just behind the finished
  // columns.
  if (field == nullptr || column < 0 || column >= kMaxGridColumns) return nullptr;
  return field->columns[column];
}

short qmTbl_BoundDecimals(const ViewRecord* view, short table, short column) {
  if (table <= 0 || table >= kTableSlots || column < 0) return -1;
  // The view's own table record comes first, and the global table of the same number serves only
  // when the view has none. The answer -1 means "not bound", which boundDecimals turns into its
  // fallback.
  const TableRecord* record =
      view != nullptr && view->tables[table] != nullptr ? view->tables[table] : db[table];
  if (record == nullptr || column >= record->columnCount || column >= kColumnSlots ||
      record->columns[column] == nullptr)
    return -1;
  return record->columns[column]->decimals;
}

ViewField* qmTbl_GridOfMatrix(Widget matrix, ViewRecord* view, short* index) {
  short found = -1;
  if (view == nullptr || matrix == nullptr || !getVfNrFromWidget(matrix, view, &found)) return nullptr;
  ViewField* field = view->fields[found];
  // Only edit and list grids are accepted; another kind of field with this widget gives null. The
  // index is written only on success.
  if (field == nullptr || (field->wtyp != WTYP_TABLE && field->wtyp != WTYP_LIST)) return nullptr;
  if (index != nullptr) *index = found;
  return field;
}

int qmTbl_NormalFontHeight() { return qmVw_GetFontheight(qmWidget_TopLevel, qm_GetNormalFont()); }
