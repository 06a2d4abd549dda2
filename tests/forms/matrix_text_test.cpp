// German text in the Xbae matrices of lists and grids on the test display:
// the cells take and give UTF-8 and hold it in their core font's 8-bit
// encoding, whose glyph for each held byte is the character's own (a
// missing dot fails), a character the font lacks shows as "?" and is reported once,
// the cell editor edits the whole UTF-8 text, and rows keep their texts
// through swaps and sorts.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "german_strings.h"
#include "xbae_ext.h"

#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_system.h"
#include "qm_view.h"

#include <X11/Xft/Xft.h>
#include <Xbae/Matrix.h>
#include <Xbae/MatrixP.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using talvo_test::codePoint;
using talvo_test::germanStrings;
using talvo_test::utf8Characters;

// What the matrix holds for each test string, in ISO-8859-15: the
// typographic quotes, the angle quote, the dash and the ellipsis are not
// in it and show as "?".
const std::vector<std::string>& heldBytes() {
  static const std::vector<std::string> bytes = {
      "M\xFCller",
      "Stra\xDF" "e",
      "\xC4\xD6\xDC \xE4\xF6\xFC \xDF",
      "\xC4rztin",
      "?Zitat? ? ? ?",
      "C\xF4te d'Ivoire",
      "\xA4 1.234,56",
  };
  return bytes;
}

// The UTF-8 the matrix shows for a test string: its characters, "?" for
// those outside ISO-8859-15.
std::string shownCharacters(const std::string& text) {
  std::string shown;
  for (const std::string& character : utf8Characters(text))
    shown += talvo_test::encodedAs(character, "ISO-8859-15").empty() ? "?" : character;
  return shown;
}

// The cell's text as the matrix widget itself holds it.
std::string matrixBytes(Widget matrix, int row, int column) {
  const XbaeMatrixPart& part = reinterpret_cast<XbaeMatrixWidget>(matrix)->matrix;
  if (part.per_cell == nullptr || part.per_cell[row][column].CellValue == nullptr) return {};
  return part.per_cell[row][column].CellValue;
}

// A black and white picture: ink or not per pixel, cut to the box of its ink.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> pixels;
  bool operator==(const Ink&) const = default;
};

Ink cutToInk(int width, int height, const std::function<bool(int, int)>& inked) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inked(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  Ink ink;
  if (right < 0) return ink;
  ink.width = right - left + 1;
  ink.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ink.pixels.push_back(inked(x, y));
  return ink;
}

// On a display of its own: the cell editor's pixels are read off its window,
// which another test's window could cover on the shared display.
class MatrixText : public ::testing::Test {
 protected:
  const talvo_test::PrivateDisplay server_;

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    top_ = talvo_test::openMainFormTopLevel("talvo", 700, 500);
    ASSERT_NE(top_, nullptr);
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "MatrixText"));
  }
  void TearDown() override {
    if (unicodeFont_ != nullptr) XFreeFont(display_, unicodeFont_);
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    qmWidget_MainForm = nullptr;
  }

  // A list (or grid) of one wide column with a row per test string.
  Widget makeMatrix(bool grid) {
    Widget matrix = grid ? CreateMainEditTable(qmWidget_MainForm, view_, 1)
                         : CreateMainListTable(qmWidget_MainForm, view_, 1);
    EXPECT_NE(matrix, nullptr);
    if (matrix == nullptr) return nullptr;
    qmTbl_SetNumRows(matrix, static_cast<int>(germanStrings().size()));
    qmTbl_SetColumnWidth(matrix, 0, 260);
    qmTbl_SetVisibleRows(matrix, static_cast<int>(germanStrings().size()));
    talvo_test::settle(top_);
    return matrix;
  }

  // The ink of the UTF-8 text drawn with the ISO 10646 cut of the matrices'
  // face: one glyph per character, at its code point.
  Ink referenceInk(const std::string& text) {
    if (unicodeFont_ == nullptr)
      unicodeFont_ = XLoadQueryFont(
          display_, "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1");
    EXPECT_NE(unicodeFont_, nullptr) << "the ISO 10646 cut of the fixed font is missing";
    if (unicodeFont_ == nullptr) return {};
    std::vector<XChar2b> glyphs;
    for (const std::string& character : utf8Characters(text)) {
      const char32_t code = codePoint(character);
      glyphs.push_back(XChar2b{static_cast<unsigned char>(code >> 8),
                               static_cast<unsigned char>(code & 0xFF)});
    }
    return inkOf(unicodeFont_, [&](Drawable pixmap, GC gc) {
      XDrawString16(display_, pixmap, gc, 10, 25, glyphs.data(), static_cast<int>(glyphs.size()));
    });
  }

  // The ink of the bytes drawn with the font, as a matrix draws a cell.
  Ink fontInk(XFontStruct* font, const std::string& bytes) {
    return inkOf(font, [&](Drawable pixmap, GC gc) {
      XDrawString(display_, pixmap, gc, 10, 25, bytes.data(), static_cast<int>(bytes.size()));
    });
  }

  Ink inkOf(XFontStruct* font, const std::function<void(Drawable, GC)>& draw) {
    const int width = 400, height = 40;
    Pixmap pixmap = XCreatePixmap(display_, DefaultRootWindow(display_), width, height,
                                  static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))));
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XSetForeground(display_, gc, BlackPixel(display_, DefaultScreen(display_)));
    XFillRectangle(display_, pixmap, gc, 0, 0, width, height);
    XSetForeground(display_, gc, WhitePixel(display_, DefaultScreen(display_)));
    XSetFont(display_, gc, font->fid);
    draw(pixmap, gc);
    XImage* image = XGetImage(display_, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    const unsigned long black = BlackPixel(display_, DefaultScreen(display_));
    Ink ink = cutToInk(width, height, [&](int x, int y) { return XGetPixel(image, x, y) != black; });
    XDestroyImage(image);
    XFreeGC(display_, gc);
    XFreePixmap(display_, pixmap);
    return ink;
  }

  // The single core font the matrices draw their cells with.
  static XFontStruct* cellFont(Widget matrix) {
    XmFontContext context = nullptr;
    if (!XmFontListInitFontContext(&context, xbae_ext::coreFontList(matrix))) return nullptr;
    XmFontListEntry entry = XmFontListNextEntry(context);
    XmFontType type = XmFONT_IS_FONT;
    XtPointer font = entry != nullptr ? XmFontListEntryGetFont(entry, &type) : nullptr;
    XmFontListFreeFontContext(context);
    return type == XmFONT_IS_FONT ? static_cast<XFontStruct*>(font) : nullptr;
  }

  Display* display_ = nullptr;
  Widget top_ = nullptr;
  ViewRecord* view_ = nullptr;
  XFontStruct* unicodeFont_ = nullptr;
};

TEST_F(MatrixText, AListHoldsEachStringInItsFontsEncodingAndReadsItBackWhole) {
  Widget list = makeMatrix(false);
  ASSERT_NE(list, nullptr);
  const std::vector<std::string>& strings = germanStrings();
  // Written cell by cell, and into rows filled aside as a list loads.
  for (int row = 0; row < static_cast<int>(strings.size()); ++row)
    qmTbl_SetCellValue(list, row, 0, strings[static_cast<std::size_t>(row)].c_str());
  Widget filled = makeMatrix(false);
  ASSERT_NE(filled, nullptr);
  xbae_ext::beginFill(filled, static_cast<int>(strings.size()), 20);
  for (int row = 0; row < static_cast<int>(strings.size()); ++row)
    xbae_ext::setCellText(filled, row, 0, strings[static_cast<std::size_t>(row)]);
  for (int row = 0; row < static_cast<int>(strings.size()); ++row)
    EXPECT_EQ(xbae_ext::cellTextView(filled, row, 0), strings[static_cast<std::size_t>(row)])
        << "read while the rows are held aside";
  xbae_ext::endFill(filled);

  for (Widget matrix : {list, filled})
    for (int row = 0; row < static_cast<int>(strings.size()); ++row) {
      const std::string& text = strings[static_cast<std::size_t>(row)];
      SCOPED_TRACE(text);
      EXPECT_EQ(matrixBytes(matrix, row, 0), heldBytes()[static_cast<std::size_t>(row)]);
      if (shownCharacters(text) == text) {  // iconv agrees where it can encode the text
        EXPECT_EQ(talvo_test::encodedAs(text, "ISO-8859-15"), matrixBytes(matrix, row, 0));
      }
      EXPECT_EQ(qmTbl_GetCellValue(matrix, row, 0), text);
      EXPECT_EQ(std::string(XbaeMatrixGetCell(matrix, row, 0)), text);
      EXPECT_EQ(xbae_ext::cellText(matrix, row, 0), text);
    }
  EXPECT_EQ(xbae_ext::cellTextEncoding(), QmEncoding::kLatin9);

  // The cell font draws each held byte with the glyph of its character (a
  // capital umlaut with its dots, the euro sign as "€").
  XFontStruct* font = cellFont(list);
  ASSERT_NE(font, nullptr);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(strings[i]);
    const Ink expected = referenceInk(shownCharacters(strings[i]));
    ASSERT_FALSE(expected.pixels.empty());
    EXPECT_EQ(fontInk(font, matrixBytes(list, static_cast<int>(i), 0)), expected);
  }
  EXPECT_NE(referenceInk("\xC3\x84\xC3\x96\xC3\x9C"), referenceInk("AOU"));
}

TEST_F(MatrixText, ACharacterTheFontLacksIsReportedOnce) {
  Widget list = makeMatrix(false);
  ASSERT_NE(list, nullptr);
  const std::string quote = germanStrings()[4];
  testing::internal::CaptureStdout();
  qmTbl_SetCellValue(list, 0, 0, quote.c_str());
  qmTbl_SetCellValue(list, 1, 0, quote.c_str());
  xbae_ext::beginFill(list, 3, 20);
  for (int row = 0; row < 3; ++row) xbae_ext::setCellText(list, row, 0, quote);
  xbae_ext::endFill(list);
  qmTbl_SetCellValue(list, 2, 0, "\xE2\x80\xB0 \xE2\x80\xB0");  // the per mille is new
  qmTbl_SetCellValue(list, 1, 0, "\xE2\x80\xA6 \xE2\x80\xB0");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string first =
      "qm_Info: Liste: Die Zeichen \"\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\xBA\xE2\x80\x93\xE2\x80\xA6\" (5 "
      "Stellen) k\xC3\xB6nnen hier nicht dargestellt werden; sie sind durch \"?\" ersetzt.";
  EXPECT_NE(out.find(first), std::string::npos) << out;
  EXPECT_EQ(out.find(first), out.rfind(first)) << "reported more than once:\n" << out;
  const std::string second = "qm_Info: Liste: Die Zeichen \"\xE2\x80\xB0\" (2 Stellen)";
  EXPECT_NE(out.find(second), std::string::npos) << out;
  EXPECT_EQ(out.find(second), out.rfind(second)) << "reported more than once:\n" << out;
  EXPECT_EQ(std::string(qmTbl_GetCellValue(list, 1, 0)), "\xE2\x80\xA6 \xE2\x80\xB0");
  EXPECT_EQ(matrixBytes(list, 1, 0), "? ?");
}

TEST_F(MatrixText, TheCellEditorEditsTheWholeTextAndWritesItBack) {
  Widget grid = makeMatrix(true);
  ASSERT_NE(grid, nullptr);
  Widget editor = nullptr;
  qmTbl_GetTextWidget(grid, &editor);
  ASSERT_NE(editor, nullptr);
  // The editor draws with the program's Xft fonts, which have every glyph.
  XmRenderTable table = nullptr;
  XmRendition rendition = nullptr;
  XftFont* font = nullptr;
  unsigned char type = 0;
  Arg args[2];

  const std::vector<std::string>& strings = germanStrings();
  const int rows = static_cast<int>(strings.size());
  for (int row = 0; row < rows; ++row)
    qmTbl_SetCellValue(grid, row, 0, strings[static_cast<std::size_t>(row)].c_str());
  for (int row = 0; row < rows; ++row) {
    const std::string& text = strings[static_cast<std::size_t>(row)];
    SCOPED_TRACE(text);
    qmTbl_EditCell(grid, row, 0);
    talvo_test::settle(top_);
    EXPECT_EQ(talvo_test::widgetText(editor), text) << "the editor shows the cell's UTF-8";
    XtVaGetValues(editor, XmNrenderTable, &table, nullptr);
    rendition = XmRenderTableGetRendition(table, const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    ASSERT_NE(rendition, nullptr);
    XtSetArg(args[0], XmNxftFont, &font);
    XtSetArg(args[1], XmNfontType, &type);
    XmRenditionRetrieve(rendition, args, 2);
    XmRenditionFree(rendition);
    EXPECT_EQ(type, XmFONT_IS_XFT) << "the editor keeps its Xft font while it edits";
    if (font != nullptr) {
      for (const std::string& character : utf8Characters(text))
        EXPECT_TRUE(XftCharExists(display_, font, codePoint(character))) << character;
    }
  }
  // Typed into the editor (the row's text reversed), left: the cell holds it.
  for (int row = 0; row < rows; ++row) {
    const std::string typed = strings[static_cast<std::size_t>(rows - 1 - row)];
    SCOPED_TRACE(typed);
    qmTbl_EditCell(grid, row, 0);
    XmTextSetString(editor, const_cast<char*>(""));
    EXPECT_EQ(talvo_test::insertText(editor, typed.c_str()), typed);
    qmTbl_EditCell(grid, (row + 1) % rows, 0);
    talvo_test::settle(top_);
    EXPECT_EQ(qmTbl_GetCellValue(grid, row, 0), typed);
    EXPECT_EQ(matrixBytes(grid, row, 0), heldBytes()[static_cast<std::size_t>(rows - 1 - row)]);
  }
}

// The cell editor over a list row of capitals with accents: its face fits
// the row's text as the cell font does, keeps the accents within its ascent,
// and the editor's window shows each glyph whole, as the face draws it.
TEST_F(MatrixText, TheCellEditorShowsCapitalsWithAccentsWholeInTheRow) {
  Widget list = makeMatrix(false);
  ASSERT_NE(list, nullptr);
  Widget editor = nullptr;
  qmTbl_GetTextWidget(list, &editor);
  ASSERT_NE(editor, nullptr);
  const int screen = DefaultScreen(display_);
  const Pixel white = WhitePixel(display_, screen), black = BlackPixel(display_, screen);
  XtVaSetValues(list, "textBackground", white, nullptr);
  XtVaSetValues(editor, XmNforeground, black, nullptr);
  const XbaeMatrixPart& part = reinterpret_cast<XbaeMatrixWidget>(list)->matrix;
  const int rowText = part.cell_font.height + 2 * part.cell_margin_height;

  for (const char* text : {"\xC3\x94\xC3\x84\xC3\x9C", "C\xC3\x94TE", "\xC3\x89\xC3\x85\xC3\x82"}) {
    SCOPED_TRACE(text);
    qmTbl_SetCellValue(list, 0, 0, text);
    qmTbl_EditCell(list, 0, 0);
    // The insertion cursor, shown while the editor has the focus, is no glyph.
    XtVaSetValues(editor, XmNcursorPositionVisible, False, nullptr);
    talvo_test::settle(top_);
    ASSERT_TRUE(XtIsManaged(editor) && talvo_test::isViewable(editor)) << "editor over row 0";
    XmRenderTable table = nullptr;
    XtVaGetValues(editor, XmNrenderTable, &table, nullptr);
    XmRendition rendition =
        XmRenderTableGetRendition(table, const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    ASSERT_NE(rendition, nullptr);
    XftFont* font = nullptr;
    Arg args[1];
    XtSetArg(args[0], XmNxftFont, &font);
    XmRenditionRetrieve(rendition, args, 1);
    XmRenditionFree(rendition);
    ASSERT_NE(font, nullptr);
    const auto* bytes = reinterpret_cast<const FcChar8*>(text);
    const int length = static_cast<int>(std::strlen(text));
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display_, font, bytes, length, &extents);
    EXPECT_LE(font->ascent + font->descent, rowText)
        << "the editor's line is taller than the row's text (cell font and margins)";
    EXPECT_LE(extents.y, font->ascent) << "accents reach above the editor's ascent";

    // The editor's window against the text drawn whole with its face.
    Dimension width = 0, height = 0;
    XtVaGetValues(editor, XmNwidth, &width, XmNheight, &height, nullptr);
    EXPECT_EQ(height, XbaeMatrixGetRowHeight(list, 0) - 2 * part.cell_shadow_thickness);
    // What the matrix's clip window shows of the editor.
    width = std::min(width, part.center_clip->core.width);
    XImage* shown = XGetImage(display_, XtWindow(editor), 0, 0, width, height, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    // Ink: pixels darker than mid grey (the faint edges of a glyph depend on
    // where a run of text starts).
    const auto dark = [](unsigned long pixel) { return ((pixel >> 8) & 0xFF) < 0x80; };
    const Ink editorInk = cutToInk(width, height, [&](int x, int y) {
      return dark(XGetPixel(shown, x, y));
    });
    XDestroyImage(shown);
    const int depth = DefaultDepth(display_, screen);
    const int room = 60;
    Pixmap pixmap = XCreatePixmap(display_, DefaultRootWindow(display_), width, room,
                                  static_cast<unsigned>(depth));
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XSetForeground(display_, gc, white);
    XFillRectangle(display_, pixmap, gc, 0, 0, width, room);
    XftDraw* draw = XftDrawCreate(display_, pixmap, DefaultVisual(display_, screen),
                                  DefaultColormap(display_, screen));
    XftColor ink{};
    XRenderColor blackColour{0, 0, 0, 0xFFFF};
    XftColorAllocValue(display_, DefaultVisual(display_, screen), DefaultColormap(display_, screen),
                       &blackColour, &ink);
    XftDrawStringUtf8(draw, &ink, font, 0, room / 2, bytes, length);
    XImage* whole = XGetImage(display_, pixmap, 0, 0, width, room, AllPlanes, ZPixmap);
    const Ink wholeInk = cutToInk(width, room, [&](int x, int y) {
      return dark(XGetPixel(whole, x, y));
    });
    XDestroyImage(whole);
    XftColorFree(display_, DefaultVisual(display_, screen), DefaultColormap(display_, screen), &ink);
    XftDrawDestroy(draw);
    XFreeGC(display_, gc);
    XFreePixmap(display_, pixmap);
    ASSERT_FALSE(wholeInk.pixels.empty());
    EXPECT_EQ(editorInk.height, wholeInk.height) << "glyphs cut in the editor";
    EXPECT_EQ(editorInk, wholeInk);
    XbaeMatrixCancelEdit(list, False);
    talvo_test::settle(top_);
  }
}

TEST_F(MatrixText, RowsKeepTheirWholeTextsThroughSwapsAndSorts) {
  Widget list = makeMatrix(false);
  ASSERT_NE(list, nullptr);
  const std::vector<std::string>& strings = germanStrings();
  const int rows = static_cast<int>(strings.size());
  for (int row = 0; row < rows; ++row)
    qmTbl_SetCellValue(list, row, 0, strings[static_cast<std::size_t>(row)].c_str());
  qmTbl_SwapRows(list, 0, 4);
  EXPECT_EQ(qmTbl_GetCellValue(list, 0, 0), strings[4]);
  EXPECT_EQ(qmTbl_GetCellValue(list, 4, 0), strings[0]);
  // Sorted by the UTF-8 text, last first.
  qmTbl_Sort(
      list,
      [](Widget matrix, int a, int b, void*) {
        return xbae_ext::cellText(matrix, b, 0).compare(xbae_ext::cellText(matrix, a, 0));
      },
      nullptr);
  std::vector<std::string> expected = strings;
  std::sort(expected.rbegin(), expected.rend());
  for (int row = 0; row < rows; ++row) {
    EXPECT_EQ(qmTbl_GetCellValue(list, row, 0), expected[static_cast<std::size_t>(row)]);
    EXPECT_EQ(matrixBytes(list, row, 0),
              heldBytes()[static_cast<std::size_t>(
                  std::find(strings.begin(), strings.end(), expected[static_cast<std::size_t>(row)]) -
                  strings.begin())]);
  }
}

}  // namespace
