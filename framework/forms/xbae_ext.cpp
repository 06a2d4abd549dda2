// Side tables of the matrix widget: one record per matrix, one entry per
// row, kept in step with the matrix by doing every row change here. A row
// move (swap, sort) moves the matrix's own cell data (text, user data,
// picture, colours) and the side entry together.
//
// The matrix draws its cells with one 8-bit core font, so its cells hold
// their text in that font's encoding; the program's UTF-8 crosses over in
// Xbae's set_cell and get_cell class methods (every XbaeMatrixSetCell and
// XbaeMatrixGetCell and the editor's commit go through them), in the rows
// filled aside, and in the cell editor's value. A cell keeps the UTF-8 it was
// given beside its 8-bit text, so it reads back byte for byte.
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xbae/MatrixP.h>
#include <X11/Xft/Xft.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

namespace xbae_ext {

namespace {

// The face of "fixed" in ISO-8859-15 (the German letters and the euro
// sign), and its encoding; "fixed" itself (ISO-8859-1) when it is missing.
constexpr char kCellFontName[] = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-15";
QmEncoding cellEncoding = QmEncoding::kLatin9;

void hookCellText();

}  // namespace

XmFontList coreFontList(Widget widget) {
  hookCellText();
  static XmFontList list = [widget] {
    const auto load = [widget](const char* name) {
      return XmFontListEntryLoad(XtDisplay(widget), const_cast<char*>(name), XmFONT_IS_FONT,
                                 const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    };
    XmFontListEntry entry = load(kCellFontName);
    if (entry == nullptr) {
      ctrace(1, "The ISO-8859-15 cut of the fixed font is missing; lists show ISO-8859-1.");
      cellEncoding = QmEncoding::kLatin1;
      entry = load("fixed");
    }
    XmFontList made = XmFontListAppendEntry(nullptr, entry);
    XmFontListEntryFree(&entry);
    return made;
  }();
  return list;
}

QmEncoding cellTextEncoding() { return cellEncoding; }

namespace {

struct RowSide {
  std::vector<std::string> loads;       // per column, grown on demand
  std::vector<std::string> wholes;      // per column: the UTF-8 of a cell beyond ASCII
  std::vector<unsigned char> statuses;  // per column
  std::vector<unsigned char> blocked;   // per column: 1 = not traversable
  bool userMarked = false;
  std::vector<Pixel> savedForeground, savedBackground;  // colours under the mark
  std::shared_ptr<const RowValues> read;              // the stored row it shows
};

struct MatrixSide {
  std::vector<RowSide> rows;
  std::vector<unsigned char> multiline;  // per column
  Pixel userForeground = 0, userBackground = 0;
  bool coloursSet = false;
  int userRow = -1, userColumn = -1;
  bool inputDisabled = false;
  // While rows are filled aside (fillRows >= 0) the matrix holds none; the
  // texts wait here, row by row, for one XbaeMatrixAddRows: one pointer per
  // cell to a NUL-terminated copy in blocks that never move (a rewritten
  // cell gets a new copy), unwritten cells to an empty text.
  int fillRows = -1;
  int fillColumns = 0;
  short fillRowHeight = 0;
  bool fillInPlace = false;  // the matrix keeps its rows (beginRefill)
  std::vector<Pixel> fillForegrounds, fillBackgrounds;
  std::vector<String> fillCells;
  std::vector<std::unique_ptr<char[]>> fillBlocks;
  char* fillNext = nullptr;
  std::size_t fillFree = 0;
  Widget focusTarget = nullptr;  // set by a traverse callback during a key
};

// Blocks of held texts stay below the allocator's mapping threshold.
constexpr std::size_t kFillBlockBytes = 64 * 1024;
char emptyFillText[] = "";

std::size_t fillIndex(const MatrixSide& s, int row, int column) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(s.fillColumns) +
         static_cast<std::size_t>(column);
}

// A NUL-terminated copy of `text` in the fill's blocks.
char* keepFillText(MatrixSide& s, std::string_view text) {
  if (text.empty()) return emptyFillText;
  const std::size_t need = text.size() + 1;
  if (need > s.fillFree) {
    const std::size_t size = std::max(need, kFillBlockBytes);
    s.fillBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    s.fillNext = s.fillBlocks.back().get();
    s.fillFree = size;
  }
  char* copy = s.fillNext;
  text.copy(copy, text.size());
  copy[text.size()] = '\0';
  s.fillNext += need;
  s.fillFree -= need;
  return copy;
}

void dropFillTexts(MatrixSide& s) {
  std::vector<String>().swap(s.fillCells);
  s.fillBlocks.clear();
  s.fillNext = nullptr;
  s.fillFree = 0;
}

std::map<Widget, MatrixSide>& sides() {
  static std::map<Widget, MatrixSide> all;
  return all;
}

void forgetMatrix(Widget matrix, XtPointer, XtPointer) { sides().erase(matrix); }

void refuseInput(Widget matrix, XtPointer, XtPointer callData) {
  auto found = sides().find(matrix);
  auto* verify = static_cast<XbaeMatrixModifyVerifyCallbackStruct*>(callData);
  if (found != sides().end() && found->second.inputDisabled && verify != nullptr &&
      verify->verify != nullptr)
    verify->verify->doit = False;
}

// The cell editor over (row, column) given the cell's UTF-8 in place of the
// 8-bit text Xbae gave it.
void editorShowsWhole(Widget matrix, int row, int column);

MatrixSide& side(Widget matrix) {
  auto [entry, added] = sides().try_emplace(matrix);
  if (added) {
    hookCellText();
    XtAddCallback(matrix, XmNdestroyCallback, forgetMatrix, nullptr);
    XtAddCallback(matrix, XmNmodifyVerifyCallback, refuseInput, nullptr);
  }
  // Rows made before the first use (or outside this layer) get empty
  // entries at the end, so that indexes stay inside the table.
  if (entry->second.fillRows >= 0) return entry->second;
  const auto rows = static_cast<std::size_t>(XbaeMatrixNumRows(matrix));
  if (entry->second.rows.size() != rows) entry->second.rows.resize(rows);
  return entry->second;
}

const MatrixSide* findSide(Widget matrix) {
  auto found = sides().find(matrix);
  return found == sides().end() ? nullptr : &found->second;
}

// While rows are held aside, their count and the columns' count are the
// fill's (the columns cannot change before the fill ends).
bool inside(Widget matrix, int row, int column) {
  if (matrix == nullptr || row < 0 || column < 0) return false;
  const MatrixSide* s = findSide(matrix);
  if (s != nullptr && s->fillRows >= 0) return row < s->fillRows && column < s->fillColumns;
  return row < XbaeMatrixNumRows(matrix) && column < XbaeMatrixNumColumns(matrix);
}

// The side entry of an existing row, or null.
const RowSide* rowSide(Widget matrix, int row) {
  const MatrixSide* found = findSide(matrix);
  if (found == nullptr || row < 0 || row >= static_cast<int>(found->rows.size())) return nullptr;
  return &found->rows[static_cast<std::size_t>(row)];
}

template <typename T>
void putAt(std::vector<T>& values, int column, T value) {
  if (static_cast<int>(values.size()) <= column) values.resize(static_cast<std::size_t>(column) + 1);
  values[static_cast<std::size_t>(column)] = std::move(value);
}

template <typename T>
T valueAt(const std::vector<T>& values, int column) {
  return column < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(column)] : T{};
}

// --- Cell text between UTF-8 and the cell font ----------------------------------

// Xbae's own set_cell and get_cell, on the matrix's 8-bit text.
XbaeMatrixSetCellProc xbaeSetCell = nullptr;
XbaeMatrixGetCellProc xbaeGetCell = nullptr;

bool beyondAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Reports each character a matrix cannot show, once per process.
void reportUnshown(const QmUnshown& unshown) {
  static std::set<std::string> reported;
  const QmUnshown fresh = qm_UnshownNotSeen(unshown, &reported);
  if (!fresh.any()) return;
  const std::string message = qm_UnshownMessage(fresh, "Liste");
  ctrace(1, message.c_str());
  qm_Info(1, "", message.c_str());
}

// The cell text `text` (UTF-8) as the matrix shows it: itself when it is
// ASCII, else in the cell font's encoding, made in `buffer` (the UTF-8 then
// kept in the row's side entry). NUL-terminated when `text` is.
std::string_view shownText(RowSide& row, int column, std::string_view text, std::string& buffer) {
  if (!beyondAscii(text)) {
    if (column < static_cast<int>(row.wholes.size())) row.wholes[static_cast<std::size_t>(column)].clear();
    return text;
  }
  QmUnshown unshown;
  buffer = qm_FromUtf8(text, cellEncoding, &unshown);
  putAt(row.wholes, column, std::string(text));
  if (unshown.any()) reportUnshown(unshown);
  return buffer;
}

// The UTF-8 of a cell whose matrix text is `shown`: the text the cell was
// given while the matrix still shows it, else the matrix text read in the
// font's encoding (kept for the next read). NUL-terminated.
std::string_view wholeText(RowSide& row, int column, const char* shown) {
  const std::string_view matrixText = qm_field::orEmpty(shown);
  const auto at = static_cast<std::size_t>(column);
  // A text with unshown characters may show as ASCII ("?").
  if (at < row.wholes.size() && !row.wholes[at].empty() &&
      qm_FromUtf8(row.wholes[at], cellEncoding) == matrixText)
    return row.wholes[at];
  if (!beyondAscii(matrixText)) return matrixText;
  putAt(row.wholes, column, qm_ToUtf8(matrixText, cellEncoding));
  return row.wholes[at];
}

// Whether the cell keeps a UTF-8 text of its own.
bool keepsWhole(const MatrixSide* s, int row, int column) {
  if (s == nullptr || row < 0 || column < 0 || row >= static_cast<int>(s->rows.size())) return false;
  const std::vector<std::string>& wholes = s->rows[static_cast<std::size_t>(row)].wholes;
  return column < static_cast<int>(wholes.size()) && !wholes[static_cast<std::size_t>(column)].empty();
}

XbaeMatrixWidget asMatrix(Widget matrix) { return reinterpret_cast<XbaeMatrixWidget>(matrix); }

XbaeMatrixPart& matrixPart(Widget matrix) { return asMatrix(matrix)->matrix; }

// The matrix's own 8-bit cell text, read and written past the edge.
const char* matrixCell(Widget matrix, int row, int column) {
  hookCellText();
  return xbaeGetCell(asMatrix(matrix), row, column);
}

void setMatrixCell(Widget matrix, int row, int column, const char* text) {
  hookCellText();
  xbaeSetCell(asMatrix(matrix), row, column, const_cast<String>(text), True);
}

// Xbae's set_cell for UTF-8 text.
void setCellFromUtf8(XbaeMatrixWidget widget, int row, int column, const String text,
                     Boolean redraw) {
  auto matrix = reinterpret_cast<Widget>(widget);
  endFill(matrix);
  MatrixSide& s = side(matrix);
  if (text == nullptr || row < 0 || column < 0 || row >= static_cast<int>(s.rows.size())) {
    xbaeSetCell(widget, row, column, text, redraw);  // Xbae's own checks and messages
    return;
  }
  std::string buffer;
  const std::string_view shown = shownText(s.rows[static_cast<std::size_t>(row)], column, text, buffer);
  xbaeSetCell(widget, row, column, const_cast<String>(shown.data()), redraw);
  // Xbae gives an open editor of the cell the matrix text, which is in the
  // font's encoding: the editor takes the UTF-8 again (read back in the
  // font's encoding, the text would end at its first umlaut).
  editorShowsWhole(matrix, row, column);
}

// Xbae's get_cell giving UTF-8.
String cellAsUtf8(XbaeMatrixWidget widget, int row, int column) {
  auto matrix = reinterpret_cast<Widget>(widget);
  endFill(matrix);
  String shown = xbaeGetCell(widget, row, column);
  if (shown == nullptr || (!beyondAscii(shown) && !keepsWhole(findSide(matrix), row, column)))
    return shown;
  MatrixSide& s = side(matrix);
  if (row < 0 || row >= static_cast<int>(s.rows.size())) return shown;
  return const_cast<String>(wholeText(s.rows[static_cast<std::size_t>(row)], column, shown).data());
}

// Xbae's edit_cell, after which the editor holds the cell's UTF-8.
XbaeMatrixEditCellProc xbaeEditCell = nullptr;

void editCellWhole(XbaeMatrixWidget widget, XEvent* event, int row, int column, String* params,
                   Cardinal count) {
  xbaeEditCell(widget, event, row, column, params, count);
  editorShowsWhole(reinterpret_cast<Widget>(widget), row, column);
}

void hookCellText() {
  if (xbaeSetCell != nullptr) return;
  XbaeMatrixClassPart& methods = xbaeMatrixClassRec.matrix_class;
  xbaeSetCell = methods.set_cell;
  xbaeGetCell = methods.get_cell;
  xbaeEditCell = methods.edit_cell;
  methods.set_cell = setCellFromUtf8;
  methods.get_cell = cellAsUtf8;
  methods.edit_cell = editCellWhole;
}

// Every matrix of the program takes UTF-8 from its first cell on.
[[maybe_unused]] const bool cellTextHooked = (hookCellText(), true);

// The matrix's own data of one row, for moving it to another row.
struct RowCells {
  std::vector<std::string> texts;
  std::vector<XtPointer> userData;
  std::vector<Pixmap> pixmaps, masks;
  std::vector<Pixel> foregrounds, backgrounds;
};

RowCells readRow(Widget matrix, int row) {
  RowCells cells;
  const int columns = XbaeMatrixNumColumns(matrix);
  for (int column = 0; column < columns; ++column) {
    cells.texts.emplace_back(qm_field::orEmpty(matrixCell(matrix, row, column)));
    cells.userData.push_back(XbaeMatrixGetCellUserData(matrix, row, column));
    Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
    XbaeMatrixGetCellPixmap(matrix, row, column, &pixmap, &mask);
    cells.pixmaps.push_back(pixmap);
    cells.masks.push_back(mask);
    cells.foregrounds.push_back(XbaeMatrixGetCellColor(matrix, row, column));
    cells.backgrounds.push_back(XbaeMatrixGetCellBackground(matrix, row, column));
  }
  return cells;
}

void writeRow(Widget matrix, int row, const RowCells& cells) {
  for (int column = 0; column < static_cast<int>(cells.texts.size()); ++column) {
    const auto c = static_cast<std::size_t>(column);
    setMatrixCell(matrix, row, column, cells.texts[c].c_str());
    XbaeMatrixSetCellUserData(matrix, row, column, cells.userData[c]);
    XbaeMatrixSetCellPixmap(matrix, row, column, cells.pixmaps[c], cells.masks[c]);
    XbaeMatrixSetCellColor(matrix, row, column, cells.foregrounds[c]);
    XbaeMatrixSetCellBackground(matrix, row, column, cells.backgrounds[c]);
  }
}

void paintRow(Widget matrix, int row, Pixel foreground, Pixel background) {
  const int columns = XbaeMatrixNumColumns(matrix);
  for (int column = 0; column < columns; ++column) {
    XbaeMatrixSetCellColor(matrix, row, column, foreground);
    XbaeMatrixSetCellBackground(matrix, row, column, background);
  }
}

Widget matrixOf(Widget widget) {
  while (widget != nullptr && !XtIsSubclass(widget, xbaeMatrixWidgetClass))
    widget = XtParent(widget);
  return widget;
}

void gridKeyAction(Widget widget, XEvent* event, String* params, Cardinal* count) {
  if (count == nullptr || *count != 1) return;
  if (Widget matrix = matrixOf(widget)) sendKey(matrix, params[0], event);
}

// The cell editor's Unmap: Xbae moves the editor from cell to cell by
// reparenting its window, which unmaps and maps it again; the text
// widget's own unmap action then checks the focus (a round trip to the X
// server per move) although the editor is already mapped again. The check
// runs only for an unmap that no map of the editor follows in the queue.
struct EditorMapProbe {  // whether the queue maps the window after its last unmap
  Window window;
  bool mappedAgain;
};

Bool noteEditorMap(Display*, XEvent* queued, XPointer data) {
  auto* probe = reinterpret_cast<EditorMapProbe*>(data);
  if (queued->type == MapNotify && queued->xmap.window == probe->window) probe->mappedAgain = true;
  if (queued->type == UnmapNotify && queued->xunmap.window == probe->window)
    probe->mappedAgain = false;
  return False;  // takes nothing: the predicate sees every queued event
}

void editorUnmapAction(Widget widget, XEvent* event, String*, Cardinal*) {
  if (event != nullptr && event->type == UnmapNotify) {
    EditorMapProbe probe{event->xunmap.window, false};
    XEvent unused;
    XCheckIfEvent(XtDisplay(widget), &unused, noteEditorMap, reinterpret_cast<XPointer>(&probe));
    if (probe.mappedAgain) return;
  }
  XtCallActionProc(widget, const_cast<String>("unmap"), event, nullptr, 0);
}

// More specific bindings first: Xt takes the first that matches. Motif
// reads Insert, Delete, the arrows, Home, End, F1 and Escape as its virtual
// keys; both names are bound.
constexpr char kKeyTranslations[] =
    "Shift Ctrl ~Alt<Key>osfInsert: QmGridKey(Insert)\n"
    "Shift Ctrl ~Alt<Key>Insert: QmGridKey(Insert)\n"
    "~Shift Ctrl ~Alt<Key>osfInsert: QmGridKey(Append)\n"
    "~Shift Ctrl ~Alt<Key>Insert: QmGridKey(Append)\n"
    "~Shift ~Ctrl Alt<Key>osfInsert: QmGridKey(Copy)\n"
    "~Shift ~Ctrl Alt<Key>Insert: QmGridKey(Copy)\n"
    "Shift Ctrl<Key>osfDelete: QmGridKey(Delete)\n"
    "Shift Ctrl<Key>Delete: QmGridKey(Delete)\n"
    "Shift Ctrl<Key>osfUp: QmGridKey(ShiftUp)\n"
    "Shift Ctrl<Key>Up: QmGridKey(ShiftUp)\n"
    "Shift Ctrl<Key>osfDown: QmGridKey(ShiftDown)\n"
    "Shift Ctrl<Key>Down: QmGridKey(ShiftDown)\n"
    "Ctrl<Key>Return: QmGridKey(CtrlReturn)\n"
    "~Ctrl<Key>Return: QmGridKey(Return)\n"
    "Ctrl<Key>KP_Enter: QmGridKey(CtrlReturn)\n"
    "~Ctrl<Key>KP_Enter: QmGridKey(Return)\n"
    "Ctrl<Key>osfActivate: QmGridKey(CtrlReturn)\n"
    "~Ctrl<Key>osfActivate: QmGridKey(Return)\n"
    "<Key>osfHelp: QmGridKey(Help)\n"
    "<Key>F1: QmGridKey(Help)\n"
    "Ctrl<Key>osfBeginLine: QmGridKey(Home)\n"
    "Ctrl<Key>Home: QmGridKey(Home)\n"
    "Ctrl<Key>osfEndLine: QmGridKey(End)\n"
    "Ctrl<Key>End: QmGridKey(End)\n"
    "<Key>osfCancel: QmGridKey(Escape)\n"
    "<Key>Escape: QmGridKey(Escape)";

// The family and size of the program's default rendition (Xft).
bool programFace(std::string* family, int* size) {
  XmRenderTable table = qmVw_RenderTable();
  if (table == nullptr) return false;
  XmRendition rendition =
      XmRenderTableGetRendition(table, const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
  if (rendition == nullptr) return false;
  char* name = nullptr;
  int points = 0;
  unsigned char type = 0;
  Arg args[3];
  XtSetArg(args[0], XmNfontName, &name);
  XtSetArg(args[1], XmNfontSize, &points);
  XtSetArg(args[2], XmNfontType, &type);
  XmRenditionRetrieve(rendition, args, 3);
  const bool found = type == XmFONT_IS_XFT && name != nullptr && points > 0;
  if (found) family->assign(name), *size = points;
  XmRenditionFree(rendition);
  return found;
}

// Whether the face at that size has a line of at most `line` pixels that
// holds the accents of the capitals within its ascent (Motif cuts a glyph
// above the ascent).
bool fitsLine(Display* display, const std::string& family, int size, int line) {
  XftFont* font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString,
                              family.c_str(), XFT_SIZE, XftTypeDouble, static_cast<double>(size),
                              nullptr);
  if (font == nullptr) return false;
  static const char kCapitals[] = "\xC3\x82\xC3\x84\xC3\x85\xC3\x89\xC3\x94\xC3\x96\xC3\x9C";
  XGlyphInfo ink{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(kCapitals),
                     static_cast<int>(sizeof kCapitals - 1), &ink);
  const bool fits = ink.y <= font->ascent && font->ascent + font->descent <= line;
  XftFontClose(display, font);
  return fits;
}

// The program's render table with its default face at the largest size
// (at most the program's) whose line fits `line` pixels, the height of a
// matrix row's text (size 1 when none does); the program's table when its
// default face is no Xft font. Made once per line height and render table.
XmRenderTable editorRenderTable(Widget editor, int line) {
  XmRenderTable table = qmVw_RenderTable();
  if (editor == nullptr || table == nullptr) return table;
  static std::map<std::pair<XmRenderTable, int>, XmRenderTable> made;
  auto found = made.find({table, line});
  if (found != made.end()) return found->second;
  XmRenderTable result = table;
  std::string family;
  int size = 0;
  if (programFace(&family, &size)) {
    Display* display = XtDisplay(editor);
    while (size > 1 && !fitsLine(display, family, size, line)) --size;
    Arg args[3];
    XtSetArg(args[0], XmNfontType, XmFONT_IS_XFT);
    XtSetArg(args[1], XmNfontName, const_cast<char*>(family.c_str()));
    XtSetArg(args[2], XmNfontSize, size);
    XmRendition rendition =
        XmRenditionCreate(editor, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), args, 3);
    result = XmRenderTableAddRenditions(XmRenderTableCopy(table, nullptr, 0), &rendition, 1,
                                        XmMERGE_REPLACE);
    XmRenditionFree(rendition);
  }
  made.emplace(std::make_pair(table, line), result);
  return result;
}

}  // namespace

void attach(Widget matrix) {
  if (matrix == nullptr) return;
  side(matrix);
  // The cell editor edits UTF-8 in the program's face, sized for the rows;
  // Xbae would give it the cell font on the first edit unless that font
  // counts as set.
  Widget editor = nullptr;
  XtVaGetValues(matrix, XmNtextField, &editor, nullptr);
  const XbaeMatrixPart& part = matrixPart(matrix);
  XmRenderTable table =
      editorRenderTable(editor, part.cell_font.height + 2 * part.cell_margin_height);
  if (editor == nullptr || table == nullptr) return;
  XtVaSetValues(editor, XmNrenderTable, table, nullptr);
  matrixPart(matrix).current_text_qtag =
      reinterpret_cast<XbaeMatrixWidgetClass>(XtClass(matrix))->matrix_class.default_qtag;
}

int numRows(Widget matrix) {
  if (matrix == nullptr) return 0;
  const MatrixSide* s = findSide(matrix);
  return s != nullptr && s->fillRows >= 0 ? s->fillRows : XbaeMatrixNumRows(matrix);
}

namespace {

// A fill of `rows` rows begins: every text and side value empty.
void startMatrixFill(Widget matrix, MatrixSide& s, int rows, short rowHeight, bool inPlace) {
  s.fillRows = std::max(rows, 0);
  s.fillColumns = XbaeMatrixNumColumns(matrix);
  s.fillRowHeight = rowHeight;
  s.fillInPlace = inPlace;
  dropFillTexts(s);
  s.fillCells.assign(static_cast<std::size_t>(s.fillRows) * static_cast<std::size_t>(s.fillColumns),
                     emptyFillText);
  s.rows.assign(static_cast<std::size_t>(s.fillRows), RowSide{});
}

}  // namespace

void beginFill(Widget matrix, int rows, short rowHeight) {
  if (matrix == nullptr) return;
  setNumRows(matrix, 0);
  startMatrixFill(matrix, side(matrix), rows, rowHeight, false);
}

namespace {

// A cell's own record, or null while the matrix keeps none (all cells fresh).
const XbaeMatrixPerCellRec* perCell(Widget matrix, int row, int column) {
  XbaeMatrixPerCellRec** cells = matrixPart(matrix).per_cell;
  return cells != nullptr ? &cells[row][column] : nullptr;
}

// Whether the cell holds nothing beyond what a new row's cell holds, but
// text, colours and selection.
bool refillableCell(const XbaeMatrixPerCellRec* cell) {
  return cell == nullptr ||
         (cell->user_data == nullptr && cell->widget == nullptr &&
          cell->pixmap == XmUNSPECIFIED_PIXMAP && cell->mask == XmUNSPECIFIED_PIXMAP &&
          cell->highlighted == 0 && cell->underlined == 0 && cell->shadow_type == 0);
}

// Whether refilling the rows where they stand ends as new rows would: same
// count and height, no per-row data, scrolled to the start, plain cells.
bool refillableRows(Widget matrix, int rows, short rowHeight) {
  const XbaeMatrixPart& part = matrixPart(matrix);
  if (rows <= 0 || rowHeight <= 0 || XbaeMatrixNumRows(matrix) != rows ||
      part.row_labels != nullptr || part.xmrow_labels != nullptr ||
      part.row_user_data != nullptr || part.row_shadow_types != nullptr ||
      part.row_button_labels != nullptr || part.horiz_origin != 0 || part.vert_origin != 0)
    return false;
  const int columns = XbaeMatrixNumColumns(matrix);
  for (int row = 0; row < rows; ++row) {
    if (XbaeMatrixGetRowHeight(matrix, row) != rowHeight) return false;
    for (int column = 0; column < columns; ++column)
      if (!refillableCell(perCell(matrix, row, column))) return false;
  }
  return true;
}

Pixel columnPixel(const std::vector<Pixel>& pixels, int column) {
  return column < static_cast<int>(pixels.size()) ? pixels[static_cast<std::size_t>(column)]
                                                  : XmUNSPECIFIED_PIXEL;
}

// endFill of beginRefill: texts, colours and selection set where they
// differ with drawing paused, then only those cells drawn.
void refillRows(Widget matrix, MatrixSide& s, int rows) {
  XbaeMatrixPart& part = matrixPart(matrix);
  if (part.text_field_is_mapped != False) XbaeMatrixCancelEdit(matrix, True);
  XbaeMatrixDisableRedisplay(matrix);
  std::vector<std::pair<int, int>> changed;
  const int columns = std::min(s.fillColumns, XbaeMatrixNumColumns(matrix));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const char* wanted = s.fillCells[fillIndex(s, row, column)];
      const XbaeMatrixPerCellRec* cell = perCell(matrix, row, column);
      const char* shown = cell != nullptr && cell->CellValue != nullptr ? cell->CellValue : "";
      bool drawn = false;
      if (std::strcmp(shown, wanted) != 0) {
        setMatrixCell(matrix, row, column, wanted);
        drawn = true;
      }
      cell = perCell(matrix, row, column);
      const Pixel foreground = columnPixel(s.fillForegrounds, column);
      const Pixel background = columnPixel(s.fillBackgrounds, column);
      if ((cell != nullptr ? cell->color : XmUNSPECIFIED_PIXEL) != foreground) {
        XbaeMatrixSetCellColor(matrix, row, column, foreground);
        drawn = true;
      }
      if ((cell != nullptr ? cell->background : XmUNSPECIFIED_PIXEL) != background) {
        XbaeMatrixSetCellBackground(matrix, row, column, background);
        drawn = true;
      }
      if (cell != nullptr && cell->selected != False) {
        XbaeMatrixDeselectCell(matrix, row, column);
        drawn = true;
      }
      if (drawn) changed.emplace_back(row, column);
    }
  int currentRow = -1, currentColumn = -1;
  XbaeMatrixGetCurrentCell(matrix, &currentRow, &currentColumn);
  if (currentRow != 0 || currentColumn != 0) XbaeMatrixSetCurrentCellPosition(matrix, 0, 0);
  XbaeMatrixEnableRedisplay(matrix, False);
  for (const auto& [row, column] : changed) XbaeMatrixRefreshCell(matrix, row, column);
}

}  // namespace

bool beginRefill(Widget matrix, int rows, short rowHeight, std::vector<Pixel> foregrounds,
                 std::vector<Pixel> backgrounds) {
  if (matrix == nullptr) return false;
  endFill(matrix);
  if (!refillableRows(matrix, rows, rowHeight)) return false;
  MatrixSide& s = side(matrix);
  startMatrixFill(matrix, s, rows, rowHeight, true);
  s.fillForegrounds = std::move(foregrounds);
  s.fillBackgrounds = std::move(backgrounds);
  return true;
}

bool columnHasColour(Widget matrix, int column, Pixel pixel, bool background) {
  if (matrix == nullptr || column < 0 || column >= XbaeMatrixNumColumns(matrix)) return false;
  endFill(matrix);
  const int rows = XbaeMatrixNumRows(matrix);
  for (int row = 0; row < rows; ++row) {
    const XbaeMatrixPerCellRec* cell = perCell(matrix, row, column);
    const Pixel now = cell == nullptr ? XmUNSPECIFIED_PIXEL : background ? cell->background : cell->color;
    if (now != pixel) return false;
  }
  return true;
}

void endFill(Widget matrix) {
  auto found = sides().find(matrix);
  if (found == sides().end() || found->second.fillRows < 0) return;
  MatrixSide& s = found->second;
  const int rows = s.fillRows;
  s.fillRows = -1;
  if (s.fillInPlace) {
    s.fillInPlace = false;
    refillRows(matrix, s, rows);
    dropFillTexts(s);
    return;
  }
  if (rows > 0 && s.fillRowHeight > 0) {
    std::vector<short> heights(static_cast<std::size_t>(rows), s.fillRowHeight);
    XbaeMatrixAddVarRows(matrix, 0, s.fillCells.data(), nullptr, heights.data(), nullptr, nullptr,
                         nullptr, nullptr, rows);
  } else if (rows > 0) {
    XbaeMatrixAddRows(matrix, 0, s.fillCells.data(), nullptr, nullptr, rows);
  }
  dropFillTexts(s);
}

void setCellText(Widget matrix, int row, int column, std::string_view text) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  auto found = sides().find(matrix);
  if (found != sides().end() && found->second.fillRows > row &&
      found->second.fillColumns > column) {
    MatrixSide& s = found->second;
    std::string buffer;
    s.fillCells[fillIndex(s, row, column)] =
        keepFillText(s, shownText(s.rows[static_cast<std::size_t>(row)], column, text, buffer));
    return;
  }
  ensureCell(matrix, row, column);
  endFill(matrix);
  const std::string value(text);
  XbaeMatrixSetCell(matrix, row, column, const_cast<char*>(value.c_str()));  // UTF-8, see hookCellText
}

std::string cellText(Widget matrix, int row, int column) {
  return std::string(cellTextView(matrix, row, column));
}

std::string_view cellTextView(Widget matrix, int row, int column) {
  if (!inside(matrix, row, column)) return {};
  MatrixSide& s = side(matrix);
  RowSide& entry = s.rows[static_cast<std::size_t>(row)];
  if (s.fillRows >= 0) return wholeText(entry, column, s.fillCells[fillIndex(s, row, column)]);
  return wholeText(entry, column, matrixCell(matrix, row, column));
}

void setColumnLabels(Widget matrix, String* labels) {
  if (matrix == nullptr) return;
  RowSide scratch;  // labels keep no UTF-8 of their own
  std::vector<std::string> shown;
  std::vector<String> list;
  for (String* label = labels; label != nullptr && *label != nullptr; ++label) {
    std::string buffer;
    shown.emplace_back(shownText(scratch, 0, *label, buffer));
  }
  for (std::string& text : shown) list.push_back(text.data());
  list.push_back(nullptr);
  XtVaSetValues(matrix, XmNcolumnLabels, labels != nullptr ? list.data() : nullptr, nullptr);
}

void addRows(Widget matrix, int position, int count) {
  if (matrix == nullptr || count <= 0) return;
  endFill(matrix);
  MatrixSide& s = side(matrix);
  const int rows = XbaeMatrixNumRows(matrix);
  position = std::clamp(position, 0, rows);
  XbaeMatrixAddRows(matrix, position, nullptr, nullptr, nullptr, count);
  s.rows.insert(s.rows.begin() + position, static_cast<std::size_t>(count), RowSide{});
}

void deleteRows(Widget matrix, int position, int count) {
  if (matrix == nullptr) return;
  endFill(matrix);
  MatrixSide& s = side(matrix);
  const int rows = XbaeMatrixNumRows(matrix);
  if (position < 0 || position >= rows || count <= 0) return;
  count = std::min(count, rows - position);
  XbaeMatrixDeleteRows(matrix, position, count);
  s.rows.erase(s.rows.begin() + position, s.rows.begin() + position + count);
}

void setNumRows(Widget matrix, int count) {
  if (matrix == nullptr) return;
  endFill(matrix);
  const int wanted = std::max(count, 0);
  const int current = XbaeMatrixNumRows(matrix);
  if (current > wanted) deleteRows(matrix, wanted, current - wanted);
  if (current < wanted) addRows(matrix, current, wanted - current);
}

void setNumColumns(Widget matrix, int count) {
  if (matrix == nullptr) return;
  endFill(matrix);
  side(matrix);
  if (XbaeMatrixNumRows(matrix) == 0) addRows(matrix, 0, 1);
  const int wanted = std::max(count, 0);
  const int current = XbaeMatrixNumColumns(matrix);
  if (current > wanted) XbaeMatrixDeleteColumns(matrix, wanted, current - wanted);
  if (current < wanted) {
    std::vector<short> widths(static_cast<std::size_t>(wanted - current), 1);
    XbaeMatrixAddColumns(matrix, current, nullptr, nullptr, widths.data(), nullptr, nullptr,
                         nullptr, nullptr, wanted - current);
  }
  if (current > wanted) {
    MatrixSide& s = side(matrix);
    for (RowSide& row : s.rows) {
      if (row.loads.size() > static_cast<std::size_t>(wanted)) row.loads.resize(wanted);
      if (row.statuses.size() > static_cast<std::size_t>(wanted)) row.statuses.resize(wanted);
      if (row.blocked.size() > static_cast<std::size_t>(wanted)) row.blocked.resize(wanted);
    }
    if (s.multiline.size() > static_cast<std::size_t>(wanted)) s.multiline.resize(wanted);
  }
}

void ensureCell(Widget matrix, int row, int column) {
  if (matrix == nullptr || row < 0 || column < 0 || inside(matrix, row, column)) return;
  endFill(matrix);
  const int rows = XbaeMatrixNumRows(matrix);
  if (row >= rows) addRows(matrix, rows, row + 1 - rows);
  if (column >= XbaeMatrixNumColumns(matrix)) setNumColumns(matrix, column + 1);
}

void swapRows(Widget matrix, int a, int b) {
  if (matrix == nullptr || a == b) return;
  endFill(matrix);
  const int rows = XbaeMatrixNumRows(matrix);
  if (a < 0 || b < 0 || a >= rows || b >= rows) return;
  MatrixSide& s = side(matrix);
  const RowCells first = readRow(matrix, a);
  writeRow(matrix, a, readRow(matrix, b));
  writeRow(matrix, b, first);
  std::swap(s.rows[static_cast<std::size_t>(a)], s.rows[static_cast<std::size_t>(b)]);
}

void sortRows(Widget matrix, RowCompare compare, void* data) {
  if (matrix == nullptr || compare == nullptr) return;
  endFill(matrix);
  MatrixSide& s = side(matrix);
  const int rows = XbaeMatrixNumRows(matrix);
  // order[i]: the old row that becomes row i.
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(matrix, a, b, data) < 0; });
  // Every cell read once into flat tables; the texts go back in one call,
  // the other cell data only where a row's new cell differs from its old.
  const int columns = XbaeMatrixNumColumns(matrix);
  const auto count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  std::vector<std::string> texts(count);
  std::vector<XtPointer> userData(count);
  std::vector<Pixmap> pixmaps(count), masks(count);
  std::vector<Pixel> foregrounds(count), backgrounds(count);
  for (int row = 0, k = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column, ++k) {
      const auto at = static_cast<std::size_t>(k);
      if (const char* text = matrixCell(matrix, row, column)) texts[at] = text;
      userData[at] = XbaeMatrixGetCellUserData(matrix, row, column);
      pixmaps[at] = masks[at] = XmUNSPECIFIED_PIXMAP;
      XbaeMatrixGetCellPixmap(matrix, row, column, &pixmaps[at], &masks[at]);
      foregrounds[at] = XbaeMatrixGetCellColor(matrix, row, column);
      backgrounds[at] = XbaeMatrixGetCellBackground(matrix, row, column);
    }
  std::vector<String> sorted(count);
  std::vector<String*> rowTexts(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const auto from = static_cast<std::size_t>(order[static_cast<std::size_t>(row)]);
    const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
    rowTexts[static_cast<std::size_t>(row)] = sorted.data() + base;
    for (int column = 0; column < columns; ++column)
      sorted[base + static_cast<std::size_t>(column)] =
          texts[from * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)].data();
  }
  if (rows > 0 && columns > 0) XtVaSetValues(matrix, XmNcells, rowTexts.data(), nullptr);
  std::vector<RowSide> moved;
  moved.reserve(order.size());
  for (int row = 0; row < rows; ++row) {
    const auto from = static_cast<std::size_t>(order[static_cast<std::size_t>(row)]);
    moved.push_back(std::move(s.rows[from]));
    if (from == static_cast<std::size_t>(row)) continue;
    for (int column = 0; column < columns; ++column) {
      const std::size_t source = from * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
      const std::size_t target =
          static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
      if (userData[source] != userData[target])
        XbaeMatrixSetCellUserData(matrix, row, column, userData[source]);
      if (pixmaps[source] != pixmaps[target] || masks[source] != masks[target])
        XbaeMatrixSetCellPixmap(matrix, row, column, pixmaps[source], masks[source]);
      if (foregrounds[source] != foregrounds[target])
        XbaeMatrixSetCellColor(matrix, row, column, foregrounds[source]);
      if (backgrounds[source] != backgrounds[target])
        XbaeMatrixSetCellBackground(matrix, row, column, backgrounds[source]);
    }
  }
  s.rows = std::move(moved);
}

std::string_view cellLoad(Widget matrix, int row, int column) {
  const RowSide* r = rowSide(matrix, row);
  if (r == nullptr || !inside(matrix, row, column) ||
      column >= static_cast<int>(r->loads.size()))
    return {};
  return r->loads[static_cast<std::size_t>(column)];
}

void setCellLoad(Widget matrix, int row, int column, std::string_view value) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  ensureCell(matrix, row, column);
  putAt(side(matrix).rows[static_cast<std::size_t>(row)].loads, column, std::string(value));
}

void setRowRead(Widget matrix, int row, std::shared_ptr<const RowValues> read) {
  if (!inside(matrix, row, 0)) return;
  std::vector<RowSide>& rows = side(matrix).rows;
  if (static_cast<std::size_t>(row) < rows.size())
    rows[static_cast<std::size_t>(row)].read = std::move(read);
}

std::shared_ptr<const RowValues> rowRead(Widget matrix, int row) {
  const RowSide* r = rowSide(matrix, row);
  return r != nullptr && inside(matrix, row, 0) ? r->read : nullptr;
}

int inputStatus(Widget matrix, int row, int column) {
  const RowSide* r = rowSide(matrix, row);
  if (r == nullptr || !inside(matrix, row, column)) return 0;
  return valueAt(r->statuses, column);
}

void setInputStatus(Widget matrix, int row, int column, int status) {
  if (!inside(matrix, row, column)) return;
  MatrixSide& s = side(matrix);
  std::vector<unsigned char>& statuses = s.rows[static_cast<std::size_t>(row)].statuses;
  // A row's first status makes room for all its columns at once.
  if (statuses.capacity() == 0)
    statuses.reserve(static_cast<std::size_t>(s.fillRows >= 0 ? s.fillColumns
                                                                : XbaeMatrixNumColumns(matrix)));
  putAt(statuses, column, static_cast<unsigned char>(status));
}

void setUserSelectionColours(Widget matrix, Pixel foreground, Pixel background) {
  if (matrix == nullptr) return;
  endFill(matrix);
  MatrixSide& s = side(matrix);
  s.userForeground = foreground;
  s.userBackground = background;
  s.coloursSet = true;
  for (int row = 0; row < static_cast<int>(s.rows.size()); ++row)
    if (s.rows[static_cast<std::size_t>(row)].userMarked)
      paintRow(matrix, row, foreground, background);
}

void userSelectRow(Widget matrix, int row, bool on) {
  if (matrix == nullptr) return;
  endFill(matrix);
  if (matrix == nullptr || row < 0 || row >= XbaeMatrixNumRows(matrix)) return;
  MatrixSide& s = side(matrix);
  RowSide& r = s.rows[static_cast<std::size_t>(row)];
  if (r.userMarked == on) return;
  r.userMarked = on;
  if (on) {
    const RowCells cells = readRow(matrix, row);
    r.savedForeground = cells.foregrounds;
    r.savedBackground = cells.backgrounds;
    if (s.coloursSet) paintRow(matrix, row, s.userForeground, s.userBackground);
    return;
  }
  for (int column = 0; column < static_cast<int>(r.savedForeground.size()) &&
                       column < XbaeMatrixNumColumns(matrix);
       ++column) {
    XbaeMatrixSetCellColor(matrix, row, column, r.savedForeground[static_cast<std::size_t>(column)]);
    XbaeMatrixSetCellBackground(matrix, row, column,
                                r.savedBackground[static_cast<std::size_t>(column)]);
  }
  r.savedForeground.clear();
  r.savedBackground.clear();
}

bool isRowUserSelected(Widget matrix, int row) {
  const RowSide* r = rowSide(matrix, row);
  return r != nullptr && r->userMarked;
}

int userSelectionCells(Widget matrix) {
  const MatrixSide* s = findSide(matrix);
  if (s == nullptr) return 0;
  const auto marked = std::count_if(s->rows.begin(), s->rows.end(),
                                    [](const RowSide& r) { return r.userMarked; });
  return static_cast<int>(marked) * XbaeMatrixNumColumns(matrix);
}

bool userPosition(Widget matrix, int* row, int* column) {
  const MatrixSide* s = findSide(matrix);
  const int r = s != nullptr ? s->userRow : -1;
  const int c = s != nullptr ? s->userColumn : -1;
  if (row != nullptr) *row = r;
  if (column != nullptr) *column = c;
  return r >= 0 && c >= 0;
}

void setUserPosition(Widget matrix, int row, int column) {
  if (matrix == nullptr) return;
  MatrixSide& s = side(matrix);
  s.userRow = row;
  s.userColumn = column;
}

void setColumnMultiline(Widget matrix, int column, bool on) {
  if (matrix == nullptr || column < 0 || column >= XbaeMatrixNumColumns(matrix)) return;
  putAt(side(matrix).multiline, column, static_cast<unsigned char>(on));
}

bool isColumnMultiline(Widget matrix, int column) {
  const MatrixSide* s = findSide(matrix);
  return s != nullptr && column >= 0 && valueAt(s->multiline, column) != 0;
}

void setCellTraversable(Widget matrix, int row, int column, bool on) {
  if (!inside(matrix, row, column)) return;
  putAt(side(matrix).rows[static_cast<std::size_t>(row)].blocked, column,
        static_cast<unsigned char>(!on));
}

bool isCellTraversable(Widget matrix, int row, int column) {
  if (!inside(matrix, row, column)) return false;
  const RowSide* r = rowSide(matrix, row);
  return r == nullptr || valueAt(r->blocked, column) == 0;
}

void setDisableUserInput(Widget matrix, bool on) {
  if (matrix != nullptr) side(matrix).inputDisabled = on;
}

bool disableUserInput(Widget matrix) {
  const MatrixSide* s = findSide(matrix);
  return s != nullptr && s->inputDisabled;
}

namespace editor_move {

// The cell editor's move from the cell it is on to another cell of the
// matrix's scrolling region, as XbaeMatrixEditCell (Xbae 4.60.4) makes it,
// with the same callbacks, editor state and window on the X server. Xbae
// sets resources of the editor three times per move (its cell twice, its
// value and colours once); every XtSetValues on the editor makes Motif check
// the editor's visibility with an XQueryTree, a round trip to the X server.
// Here the cell goes into the editor's constraint record, the geometry to
// the editor and its window directly, and the value through XmTextSetString;
// colours, editability and length go through XtSetValues only when they
// change. Xbae hides the editor (size 1x1, its window in the matrix's
// window) before it places it over the new cell; a window that stays in its
// clip and only moves ends the same.

XbaeMatrixConstraintsRec& editorCell(Widget editor) {
  return *reinterpret_cast<XbaeMatrixConstraintsRec*>(editor->core.constraints);
}

bool scrollingRow(const XbaeMatrixPart& part, int row) {
  return row >= static_cast<int>(part.fixed_rows) &&
         row < part.rows - static_cast<int>(part.trailing_fixed_rows);
}

bool scrollingColumn(const XbaeMatrixPart& part, int column) {
  return column >= static_cast<int>(part.fixed_columns) &&
         column < part.columns - static_cast<int>(part.trailing_fixed_columns);
}

// Xbae's own children of the matrix: no other child is a cell widget.
bool onlyOwnChildren(Widget matrix, const XbaeMatrixPart& part) {
  const auto* composite = reinterpret_cast<CompositeWidget>(matrix);
  const Widget own[] = {part.text_field, part.horizontal_sb, part.vertical_sb,
                        part.center_clip, part.left_clip,     part.right_clip,
                        part.top_clip,    part.bottom_clip,   part.row_label_clip,
                        part.column_label_clip};
  for (Cardinal i = 0; i < composite->composite.num_children; ++i)
    if (std::find(std::begin(own), std::end(own), composite->composite.children[i]) ==
        std::end(own))
      return false;
  return true;
}

// The font tag of a cell (0: none).
XrmQuark cellTag(const XbaeMatrixPart& part, int row, int column) {
  return part.per_cell != nullptr ? part.per_cell[row][column].qtag : 0;
}

// Whether the editor keeps its font on the cell (Xbae sets a new font or
// rendition only when the cell's tag differs from the installed one).
bool editorFontStays(Widget matrix, const XbaeMatrixPart& part, int row, int column) {
  const XrmQuark tag = cellTag(part, row, column);
  const XrmQuark installed = part.current_text_qtag;
  const XrmQuark plain =
      reinterpret_cast<XbaeMatrixWidgetClass>(XtClass(matrix))->matrix_class.default_qtag;
  return installed != 0 && (tag != 0 ? tag == installed : installed == plain);
}

// Xbae's modify-verify callback on the editor (its closure is the matrix).
XtCallbackProc xbaeVerifyProc(Widget editor, Widget matrix) {
  XtCallbackList list = nullptr;
  XtVaGetValues(editor, XmNmodifyVerifyCallback, &list, nullptr);
  for (; list != nullptr && list->callback != nullptr; ++list)
    if (list->closure == reinterpret_cast<XtPointer>(matrix)) return list->callback;
  return nullptr;
}

// The cases the move covers: a plain XmText editor shown over a cell of the
// scrolling region, another cell of that region, no cell widgets, a font
// that stays, no vertical fill.
bool moveApplies(Widget matrix, int row, int column) {
  if (XtClass(matrix) != xbaeMatrixWidgetClass || !XtIsRealized(matrix)) return false;
  const XbaeMatrixPart& part = matrixPart(matrix);
  Widget editor = part.text_field;
  if (editor == nullptr || XtClass(editor) != xmTextWidgetClass || !XtIsRealized(editor) ||
      !XtIsManaged(editor) || part.text_field_is_mapped == False || part.center_clip == nullptr ||
      !XtIsRealized(part.center_clip))
    return false;
  if (row < 0 || row >= part.rows || column < 0 || column >= part.columns) return false;
  const XbaeMatrixConstraintsRec& now = editorCell(editor);
  if (now.row < 0 || now.row >= part.rows || now.column < 0 || now.column >= part.columns ||
      (now.row == row && now.column == column))
    return false;
  if (!scrollingRow(part, row) || !scrollingColumn(part, column) || !scrollingRow(part, now.row) ||
      !scrollingColumn(part, now.column))
    return false;
  if (part.fill != False && part.vert_fill != False) return false;
  if (part.per_cell != nullptr && part.per_cell[row][column].widget != nullptr) return false;
  return onlyOwnChildren(matrix, part) && editorFontStays(matrix, part, row, column) &&
         xbaeVerifyProc(editor, matrix) != nullptr;
}

// What a cell takes around its text across one dimension, both sides:
// highlight, shadow, text shadow and the given margin.
int cellFrame(const XbaeMatrixPart& part, int margin) {
  return 2 * (part.cell_highlight_thickness + part.cell_shadow_thickness +
              part.text_shadow_thickness + margin);
}

// The room for text in a column's cells and in a row's cells.
int textWidth(const XbaeMatrixPart& part, int column) {
  return part.column_positions[column + 1] - part.column_positions[column] -
         cellFrame(part, part.cell_margin_width);
}

int textHeight(const XbaeMatrixPart& part, int row) {
  return part.row_positions[row + 1] - part.row_positions[row] -
         cellFrame(part, part.cell_margin_height);
}

// The width of the row labels (and of a vertical scroll bar left of them).
int rowLabelWidth(const XbaeMatrixPart& part) {
  if (part.row_labels == nullptr && part.xmrow_labels == nullptr) return 0;
  const int chars = part.row_label_width != 0 ? part.row_label_width : part.row_label_maxlength;
  return chars * part.label_font.width + cellFrame(part, part.cell_margin_width);
}

int columnLabelHeight(const XbaeMatrixPart& part) {
  if (part.column_labels == nullptr && part.xmcolumn_labels == nullptr) return 0;
  return part.label_font.height * part.column_label_maxlines +
         cellFrame(part, part.cell_margin_height);
}

// Room a managed scroll bar takes across (width) or down (height).
int scrollBarRoom(const XbaeMatrixPart& part, Widget bar, bool across) {
  if (bar == nullptr || !XtIsManaged(bar)) return 0;
  return (across ? bar->core.width : bar->core.height) + 2 * bar->core.border_width + part.space;
}

struct EditorBox {
  int x, y;           // in the matrix
  int width, height;
};

// Where Xbae puts the editor over a cell of the scrolling region.
EditorBox editorBox(Widget matrix, const XbaeMatrixPart& part, int row, int column) {
  const auto* core = &matrix->core;
  const int shadow = reinterpret_cast<XmManagerWidget>(matrix)->manager.shadow_thickness;
  const bool barLeft = (part.scrollbar_placement & SW_LEFT) != 0;
  const bool barTop = (part.scrollbar_placement & SW_TOP) != 0;
  const int* columns = part.column_positions;
  const int* rows = part.row_positions;
  const int cellShadow = part.cell_shadow_thickness;
  EditorBox box{};
  box.x = shadow + rowLabelWidth(part) + (barLeft ? scrollBarRoom(part, part.vertical_sb, true) : 0) +
          part.visible_fixed_column_width + columns[column] - columns[part.fixed_columns] -
          part.horiz_origin + cellShadow;
  box.y = shadow + columnLabelHeight(part) +
          (barTop ? scrollBarRoom(part, part.horizontal_sb, false) : 0) +
          part.visible_fixed_row_height + rows[row] - rows[part.fixed_rows] - part.vert_origin +
          cellShadow;
  box.width = columns[column + 1] - columns[column] - 2 * cellShadow;
  box.height = rows[row + 1] - rows[row] - 2 * cellShadow;
  // With fill, the last column takes the width the columns leave free.
  if (part.fill != False && part.horz_fill != False) {
    int last = part.columns - 1;
    if (part.non_fixed_detached_left != False && part.fixed_columns != 0)
      last = part.fixed_columns - 1;
    else if (part.trailing_attached_right != False && part.trailing_fixed_columns != 0)
      last = part.columns - part.trailing_fixed_columns - 1;
    const int room = core->width - 2 * shadow - rowLabelWidth(part) -
                     scrollBarRoom(part, part.vertical_sb, true);
    if (column == last && columns[part.columns] < room) box.width += room - columns[part.columns];
  }
  return box;
}

// What the editor shows of a cell: Xbae's cell values for its editor, the
// draw-cell callbacks included.
XbaeMatrixDrawCellCallbackStruct editorValues(Widget matrix, const XbaeMatrixPart& part, int row,
                                              int column) {
  XbaeMatrixDrawCellCallbackStruct values{};
  values.reason = XbaeDrawCellReason;
  values.row = row;
  values.column = column;
  values.width = textWidth(part, column);
  values.height = textHeight(part, row);
  values.type = XbaeString;
  values.pixmap = values.mask = XmUNSPECIFIED_PIXMAP;
  values.foreground = values.background = XmUNSPECIFIED_PIXEL;
  if (part.per_cell != nullptr) {
    const XbaeMatrixPerCellRec& cell = part.per_cell[row][column];
    values.foreground = cell.color;
    values.background = cell.background;
    values.pixmap = cell.pixmap;
    values.mask = cell.mask;
    values.string = cell.CellValue;
    if (cell.pixmap != XmUNSPECIFIED_PIXMAP)
      values.type = static_cast<XbaeCellType>(XbaeString | XbaePixmap);
  }
  if (values.background == XmUNSPECIFIED_PIXEL) {
    const bool odd = part.alt_row_count != 0 && (row / part.alt_row_count) % 2 != 0;
    values.background = odd ? part.odd_row_background : part.even_row_background;
    if (values.background == XmUNSPECIFIED_PIXEL) values.background = matrix->core.background_pixel;
  }
  if (values.foreground == XmUNSPECIFIED_PIXEL)
    values.foreground = reinterpret_cast<XmManagerWidget>(matrix)->manager.foreground;
  if (part.draw_cell_callback != nullptr)
    XtCallCallbackList(matrix, part.draw_cell_callback, &values);
  if (part.text_background != XmUNSPECIFIED_PIXEL)
    values.background = part.text_background;
  else if (part.text_background_is_cell == False)
    values.background = matrix->core.background_pixel;
  // No text: an empty one, not to be freed.
  constexpr int kFreeBit = XbaeStringFree & ~XbaeString;
  if ((values.type & XbaeString) != 0 && values.string == nullptr) {
    values.string = const_cast<String>("");
    values.type = static_cast<XbaeCellType>(values.type & ~kFreeBit);
  }
  // A picture from the callbacks is checked as Xbae checks it (the editor
  // does not show it); Xbae takes the pixmap values 2 and 4 for none.
  const auto unset = [](Pixmap p) { return p == XmUNSPECIFIED_PIXMAP || p == 4; };
  if ((values.type & XbaePixmap) != 0) {
    if (unset(values.mask)) values.mask = None;
    if (unset(values.pixmap)) {
      XtAppWarningMsg(XtWidgetToApplicationContext(matrix), "drawCellCallback", "Pixmap",
                      "XbaeMatrix", "XbaeMatrix: Bad pixmap passed from drawCellCallback",
                      nullptr, nullptr);
      values.type = static_cast<XbaeCellType>(values.type & ~XbaePixmap);
    } else if (values.depth == 0) {
      Window root = None;
      int x = 0, y = 0;
      unsigned width = 0, height = 0, border = 0, depth = 0;
      if (XGetGeometry(XtDisplay(matrix), values.pixmap, &root, &x, &y, &width, &height, &border,
                       &depth) != 0) {
        values.width = static_cast<int>(width);
        values.height = static_cast<int>(height);
        values.depth = static_cast<int>(depth);
      }
    }
  }
  return values;
}

// Xbae's hidden editor: 1x1 at the matrix's corner.
void hideEditor(Widget matrix, XbaeMatrixPart& part) {
  Widget editor = part.text_field;
  XtConfigureWidget(editor, 0, 0, 1, 1, editor->core.border_width);
  if (XtWindowOfObject(editor) != None)
    XReparentWindow(XtDisplayOfObject(matrix), XtWindowOfObject(editor), XtWindowOfObject(matrix),
                    -1, -1);
  part.text_field_is_mapped = False;
}

// The editor over the cell: its widget geometry in the matrix, its window
// in the scrolling region's clip (where it already is).
void placeEditor(Widget matrix, XbaeMatrixPart& part, int row, int column) {
  Widget editor = part.text_field;
  const EditorBox box = editorBox(matrix, part, row, column);
  CorePart& core = editor->core;
  const auto x = static_cast<Position>(box.x), y = static_cast<Position>(box.y);
  // A window has at least one pixel each way: the editor over a cell of no
  // width (a hidden column) or height stays one pixel there.
  const auto width = static_cast<Dimension>(std::max(box.width, 1));
  const auto height = static_cast<Dimension>(std::max(box.height, 1));
  const bool resized = core.width != width || core.height != height;
  core.x = x;
  core.y = y;
  core.width = width;
  core.height = height;
  Widget clip = part.center_clip;
  XWindowChanges changes{};
  changes.x = box.x - clip->core.x;
  changes.y = box.y - clip->core.y;
  changes.width = width;
  changes.height = height;
  XConfigureWindow(XtDisplay(editor), XtWindow(editor), CWX | CWY | CWWidth | CWHeight, &changes);
  if (resized && XtClass(editor)->core_class.resize != nullptr)
    XtClass(editor)->core_class.resize(editor);
  editorCell(editor) = {row, column};
  part.text_field_is_mapped = True;
}

// The leave step: the leave callbacks with the editor's text, refusal, and
// the (possibly replaced) text written to the cell left. False: refused.
bool leaveEditedCell(Widget matrix, XbaeMatrixPart& part) {
  Widget editor = part.text_field;
  const XbaeMatrixConstraintsRec from = editorCell(editor);
  char* value = XmTextGetString(editor);
  if (part.leave_cell_callback != nullptr) {
    XbaeMatrixLeaveCellCallbackStruct leave{};
    leave.reason = XbaeLeaveCellReason;
    leave.row = from.row;
    leave.column = from.column;
    leave.value = value;
    leave.doit = True;
    XtCallCallbackList(matrix, part.leave_cell_callback, &leave);
    if (leave.doit == False) {
      XbaeMatrixMakeCellVisible(matrix, from.row, from.column);
      XmProcessTraversal(editor, XmTRAVERSE_CURRENT);
      XtFree(value);
      return false;
    }
    if (leave.value != value) {
      XtFree(value);
      value = leave.value;
    }
  }
  reinterpret_cast<XbaeMatrixWidgetClass>(XtClass(matrix))
      ->matrix_class.set_cell(reinterpret_cast<XbaeMatrixWidget>(matrix), from.row, from.column,
                              value, True);
  XtFree(value);
  return true;
}

// The enter step: the cell, the enter callbacks, then the editor shown
// with the cell's value and colours, or hidden as the callbacks ask.
void enterCell(Widget matrix, XbaeMatrixPart& part, int row, int column) {
  Widget editor = part.text_field;
  editorCell(editor) = {row, column};
  XbaeMatrixEnterCellCallbackStruct enter{};
  XtVaGetValues(editor, "overwriteMode", &enter.overwrite_mode, "autoFill", &enter.auto_fill,
                "convertCase", &enter.convert_case, nullptr);
  enter.reason = XbaeEnterCellReason;
  enter.row = row;
  enter.column = column;
  enter.position = -1;
  enter.map = True;
  enter.doit = True;
  if (part.enter_cell_callback != nullptr)
    XtCallCallbackList(matrix, part.enter_cell_callback, &enter);
  // Xbae hides the editor here; it is hidden below unless it is shown.
  part.text_field_is_mapped = False;
  const bool cellWidget = part.per_cell != nullptr && part.per_cell[row][column].widget != nullptr;
  if ((enter.doit == False && enter.map == False) || cellWidget) {
    hideEditor(matrix, part);
    return;
  }
  XbaeMatrixDrawCellCallbackStruct values = editorValues(matrix, part, row, column);
  const bool freeText = (values.type & XbaeStringFree) == XbaeStringFree;
  if ((values.type & XbaeString) == 0) {
    hideEditor(matrix, part);
    if (freeText) XtFree(values.string);
    return;
  }
  XmTextDisableRedisplay(editor);
  // The font stays (checked before the move): an enter callback that tags
  // the cell (XbaeMatrixSetCellTag) gives the editor its font at once.
  placeEditor(matrix, part, row, column);
  int maxLength = part.column_max_lengths != nullptr ? part.column_max_lengths[column] : 0;
  if (maxLength == 0) maxLength = textWidth(part, column) / part.cell_font.width;
  // Xbae's modify verification stays out of the value change.
  const XtCallbackProc verify = xbaeVerifyProc(editor, matrix);
  XtRemoveCallback(editor, XmNmodifyVerifyCallback, verify, matrix);
  Pixel background = 0, foreground = 0;
  Boolean editable = False, cursorShown = False;
  int length = 0;
  XtVaGetValues(editor, XmNbackground, &background, XmNforeground, &foreground, XmNeditable,
                &editable, XmNcursorPositionVisible, &cursorShown, XmNmaxLength, &length, nullptr);
  const Boolean doit = enter.doit;
  if (background != values.background || foreground != values.foreground ||
      (editable != False) != (doit != False) || (cursorShown != False) != (doit != False) ||
      length != maxLength)
    XtVaSetValues(editor, XmNvalue, values.string, XmNbackground, values.background,
                  XmNforeground, values.foreground, XmNeditable, static_cast<int>(doit),
                  XmNcursorPositionVisible, static_cast<int>(doit), XmNmaxLength, maxLength,
                  nullptr);
  else
    XmTextSetString(editor, values.string);
  XtAddCallback(editor, XmNmodifyVerifyCallback, verify, matrix);
  XmTextEnableRedisplay(editor);
  if (enter.doit != False) {
    const auto end = static_cast<XmTextPosition>(std::strlen(values.string));
    const XmTextPosition wanted = enter.position;
    XmTextSetInsertionPosition(editor, wanted < 0 || wanted > end ? end : wanted);
    if (enter.select_text != False) XmTextSetSelection(editor, 0, end, 0);
  }
  if (freeText) XtFree(values.string);
}

}  // namespace editor_move

namespace {

void editorShowsWhole(Widget matrix, int row, int column) {
  if (findSide(matrix) == nullptr || !inside(matrix, row, column)) return;
  XbaeMatrixPart& part = matrixPart(matrix);
  Widget editor = part.text_field;
  if (editor == nullptr || part.text_field_is_mapped == False || !XmIsText(editor) ||
      editor->core.constraints == nullptr)
    return;
  const XbaeMatrixConstraintsRec& cell = editor_move::editorCell(editor);
  if (cell.row != row || cell.column != column) return;
  const char* shown = matrixCell(matrix, row, column);
  if (shown == nullptr) return;
  const std::string whole(wholeText(side(matrix).rows[static_cast<std::size_t>(row)], column, shown));
  if (whole == shown) return;
  XmTextPosition left = 0, right = 0;
  const bool selected = XmTextGetSelectionPosition(editor, &left, &right) != False && left < right;
  const bool atEnd = XmTextGetInsertionPosition(editor) >= XmTextGetLastPosition(editor);
  const XmTextPosition at = XmTextGetInsertionPosition(editor);
  // The value stays the same, only its form changes: no callback sees it.
  const auto callbacksOf = [editor](const char* name) {
    XtCallbackList list = nullptr;
    XtVaGetValues(editor, name, &list, nullptr);
    std::vector<XtCallbackRec> copy;
    for (; list != nullptr && list->callback != nullptr; ++list) copy.push_back(*list);
    copy.push_back(XtCallbackRec{nullptr, nullptr});
    XtRemoveAllCallbacks(editor, name);
    return copy;
  };
  std::vector<XtCallbackRec> verifies = callbacksOf(XmNmodifyVerifyCallback);
  std::vector<XtCallbackRec> changes = callbacksOf(XmNvalueChangedCallback);
  XmTextSetString(editor, const_cast<char*>(whole.c_str()));
  XtAddCallbacks(editor, XmNmodifyVerifyCallback, verifies.data());
  XtAddCallbacks(editor, XmNvalueChangedCallback, changes.data());
  const XmTextPosition end = XmTextGetLastPosition(editor);
  XmTextSetInsertionPosition(editor, atEnd ? end : std::min(at, end));
  if (selected) XmTextSetSelection(editor, 0, end, 0);
}

}  // namespace

void editCell(Widget matrix, int row, int column) {
  if (matrix == nullptr) return;
  if (!editor_move::moveApplies(matrix, row, column)) {
    XbaeMatrixEditCell(matrix, row, column);
    return;
  }
  XbaeMatrixMakeCellVisible(matrix, row, column);
  XbaeMatrixPart& part = matrixPart(matrix);
  // The scroll may have hidden the editor: Xbae's way then.
  if (part.text_field_is_mapped == False) {
    XbaeMatrixEditCell(matrix, row, column);
    return;
  }
  Widget editor = part.text_field;
  if (editor_move::leaveEditedCell(matrix, part)) {
    editor_move::enterCell(matrix, part, row, column);
    editorShowsWhole(matrix, row, column);
  }
  XmProcessTraversal(editor, XmTRAVERSE_CURRENT);
}

void editCellScrolledFirst(Widget matrix, int row, int column) {
  if (matrix == nullptr) return;
  endFill(matrix);
  XbaeMatrixPart& part = matrixPart(matrix);
  const bool aside = part.text_field_is_mapped != False && inside(matrix, row, column) &&
                     XbaeMatrixIsCellVisible(matrix, row, column) == False;
  if (aside) {
    // The scroll callbacks leave an editor that is not over a cell where it is.
    part.text_field_is_mapped = False;
    XbaeMatrixMakeCellVisible(matrix, row, column);
    part.text_field_is_mapped = True;
  }
  XbaeMatrixSelectRow(matrix, row);
  // The editor is hidden, moved, refilled and placed again: drawn once, at
  // the end (unless the editing callbacks destroyed the matrix).
  Widget editor = part.text_field;
  const bool text = editor != nullptr && XmIsText(editor);
  if (text) {
    side(matrix);
    XmTextDisableRedisplay(editor);
  }
  editCell(matrix, row, column);
  if (findSide(matrix) == nullptr) return;
  XbaeMatrixMakeCellVisible(matrix, row, column);
  if (text) XmTextEnableRedisplay(editor);
}

void recomputeSize(Widget matrix) {
  if (matrix == nullptr) return;
  endFill(matrix);
  if (matrix == nullptr || XbaeMatrixNumRows(matrix) == 0) return;
  XtWidgetGeometry preferred{};
  XtQueryGeometry(matrix, nullptr, &preferred);
  Dimension width = 0, height = 0;
  XtMakeResizeRequest(matrix, preferred.width, preferred.height, &width, &height);
}

void installKeys(Widget matrix) {
  if (matrix == nullptr) return;
  side(matrix);
  static std::set<XtAppContext> registered;
  XtAppContext context = XtWidgetToApplicationContext(matrix);
  if (registered.insert(context).second) {
    static XtActionsRec actions[] = {{const_cast<String>("QmGridKey"), gridKeyAction},
                                     {const_cast<String>("QmEditorUnmap"), editorUnmapAction}};
    XtAppAddActions(context, actions, XtNumber(actions));
  }
  XtTranslations keys = XtParseTranslationTable(kKeyTranslations);
  XtOverrideTranslations(matrix, keys);
  Widget editor = nullptr;
  XtVaGetValues(matrix, XmNtextField, &editor, nullptr);
  if (editor == nullptr) return;
  XtOverrideTranslations(editor, keys);
  if (XtIsSubclass(editor, xmTextWidgetClass))
    XtOverrideTranslations(editor, XtParseTranslationTable("<Unmap>: QmEditorUnmap()"));
}

void sendKey(Widget matrix, const char* param, XEvent* event) {
  if (matrix == nullptr || param == nullptr) return;
  endFill(matrix);
  int row = -1, column = -1;
  XbaeMatrixGetCurrentCell(matrix, &row, &column);
  XbaeMatrixTraverseCellCallbackStruct data{};
  data.reason = XbaeTraverseCellReason;
  data.event = event;
  data.row = data.next_row = row;
  data.column = data.next_column = column;
  data.num_rows = XbaeMatrixNumRows(matrix);
  data.num_columns = XbaeMatrixNumColumns(matrix);
  data.param = const_cast<String>(param);
  data.qparam = XrmStringToQuark(param);
  side(matrix).focusTarget = nullptr;
  XtCallCallbacks(matrix, XmNtraverseCellCallback, &data);
  auto found = sides().find(matrix);
  if (found == sides().end()) return;
  Widget target = found->second.focusTarget;
  found->second.focusTarget = nullptr;
  int nowRow = -1, nowColumn = -1;
  XbaeMatrixGetCurrentCell(matrix, &nowRow, &nowColumn);
  if (inside(matrix, data.next_row, data.next_column) &&
      (data.next_row != nowRow || data.next_column != nowColumn)) {
    editCell(matrix, data.next_row, data.next_column);
    XbaeMatrixMakeCellVisible(matrix, data.next_row, data.next_column);
  }
  if (target != nullptr && XtIsRealized(target)) XmProcessTraversal(target, XmTRAVERSE_CURRENT);
}

void setFocusTarget(Widget matrix, Widget target) {
  if (matrix != nullptr) side(matrix).focusTarget = target;
}

void enableRedisplay(Widget matrix) {
  if (matrix == nullptr) return;
  XbaeMatrixEnableRedisplay(matrix, False);
  const XbaeMatrixPart& part = matrixPart(matrix);
  if (part.disable_redisplay != 0 || !XtIsRealized(matrix)) return;
  Display* display = XtDisplay(matrix);
  XClearArea(display, XtWindow(matrix), 0, 0, 0, 0, True);
  for (Widget clip : {part.center_clip, part.left_clip, part.right_clip, part.top_clip,
                      part.bottom_clip, part.row_label_clip, part.column_label_clip}) {
    if (clip != nullptr && XtIsRealized(clip))
      XClearArea(display, XtWindow(clip), 0, 0, 0, 0, True);
  }
}

}  // namespace xbae_ext
