// German text in the widgets on the test display: a text field and a list
// matrix hold each test string as it was given and count it in characters,
// the fonts they draw with have a glyph for every character (a capital's
// accent within the font's ascent, where the field clips), and an
// upper-case field writes what is typed in German capitals.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "german_strings.h"
#include "xbae_ext.h"

#include "qm_containers.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>
#include <Xbae/Matrix.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using talvo_test::germanStrings;
using talvo_test::utf8Characters;

using talvo_test::codePoint;

class GermanText : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 600, 400);
    ASSERT_NE(top_, nullptr);
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "GermanText"));
    form_ = qmVw_ContainerInit(nullptr, "Felder", view_, kContainerDialog);
  }
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    qmWidget_MainForm = nullptr;
  }

  ViewField* addField(const char* mode, short row) {
    ViewField* field = view_->fields[view_->lastFieldIndex];
    qmVw_CreateTextfield(view_, form_, 1, "Feld", "A", mode, 30, row, 40, 1, "");
    qmVw_AddItem(&view_, "GermanText");
    return field;
  }

  void show() {
    qmVw_ContainerFinish(nullptr, form_, view_);
    ASSERT_TRUE(talvo_test::pumpUntil(
        top_, [&] { return talvo_test::isViewable(view_->shell); }, 10000))
        << "waiting for the field window to be viewable";
  }

  // The Xft font the field draws with: its render table's rendition of the
  // field's tag, loaded by measuring a text in it.
  XftFont* fieldFont(Widget field) {
    XmRenderTable table = nullptr;
    XtVaGetValues(field, XmNrenderTable, &table, nullptr);
    EXPECT_NE(table, nullptr);
    if (table == nullptr) return nullptr;
    XmString probe = XmStringCreateLocalized(const_cast<char*>("\xC3\x84"));
    Dimension width = 0, height = 0;
    XmStringExtent(table, probe, &width, &height);
    XmStringFree(probe);
    XmRendition rendition =
        XmRenderTableGetRendition(table, const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    EXPECT_NE(rendition, nullptr);
    if (rendition == nullptr) return nullptr;
    XftFont* font = nullptr;
    unsigned char type = 0;
    Arg args[2];
    XtSetArg(args[0], XmNxftFont, &font);
    XtSetArg(args[1], XmNfontType, &type);
    XmRenditionRetrieve(rendition, args, 2);
    XmRenditionFree(rendition);
    EXPECT_EQ(type, XmFONT_IS_XFT);
    return font;
  }

  Display* display_ = nullptr;
  Widget top_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* view_ = nullptr;
};

TEST_F(GermanText, AFieldHoldsEachStringAndItsFontDrawsEveryCharacterWhole) {
  ViewField* field = addField("", 0);
  ASSERT_NO_FATAL_FAILURE(show());
  XftFont* font = fieldFont(field->widget);
  ASSERT_NE(font, nullptr);
  for (const std::string& text : germanStrings()) {
    SCOPED_TRACE(text);
    qmVw_SetValueToTextfieldWidget(field->widget, text.c_str(), field);
    EXPECT_EQ(talvo_test::widgetText(field->widget), text);
    // The field reads the text as UTF-8: one position per character.
    const std::vector<std::string> characters = utf8Characters(text);
    EXPECT_EQ(XmTextFieldGetLastPosition(field->widget),
              static_cast<XmTextPosition>(characters.size()));
    for (const std::string& character : characters) {
      SCOPED_TRACE(character);
      EXPECT_TRUE(XftCharExists(display_, font, codePoint(character)));
      // The field clips its text at the font's ascent: a dot or accent
      // drawn above it is lost ("Ä" shows as "A").
      XGlyphInfo ink{};
      XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(character.data()),
                         static_cast<int>(character.size()), &ink);
      EXPECT_LE(ink.y, font->ascent);
    }
  }
}

TEST_F(GermanText, AnUpperCaseFieldWritesTypedTextInGermanCapitals) {
  ViewField* field = addField("U", 0);
  ASSERT_NO_FATAL_FAILURE(show());
  const std::vector<std::string>& strings = germanStrings();
  const std::string expected[] = {
      "M\xC3\x9CLLER",
      "STRASSE",
      "\xC3\x84\xC3\x96\xC3\x9C \xC3\x84\xC3\x96\xC3\x9C SS",
      "\xC3\x84RZTIN",
      "\xE2\x80\x9EZITAT\xE2\x80\x9C \xE2\x80\xBA \xE2\x80\x93 \xE2\x80\xA6",
      "C\xC3\x94TE D'IVOIRE",
      "\xE2\x82\xAC 1.234,56",
  };
  for (std::size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(strings[i]);
    XmTextFieldSetString(field->widget, const_cast<char*>(""));
    EXPECT_EQ(talvo_test::insertText(field->widget, strings[i].c_str()), expected[i]);
  }
  // Typed a character at a time, as the keyboard gives them.
  XmTextFieldSetString(field->widget, const_cast<char*>(""));
  std::string shown;
  for (const std::string& character : utf8Characters("Bank M\xC3\xBCnchen")) shown = talvo_test::insertText(field->widget, character.c_str());
  EXPECT_EQ(shown, "BANK M\xC3\x9CNCHEN");
}

TEST_F(GermanText, AListHoldsEachStringAndDrawsEachCharacterWithItsOwnGlyph) {
  Widget matrix = CreateMainListTable(form_, view_, 1);
  ASSERT_NE(matrix, nullptr);
  const std::vector<std::string>& strings = germanStrings();
  XbaeMatrixAddRows(matrix, 0, nullptr, nullptr, nullptr, static_cast<int>(strings.size()));
  for (std::size_t row = 0; row < strings.size(); ++row)
    XbaeMatrixSetCell(matrix, static_cast<int>(row), 0, const_cast<char*>(strings[row].c_str()));
  for (std::size_t row = 0; row < strings.size(); ++row)
    EXPECT_EQ(std::string(XbaeMatrixGetCell(matrix, static_cast<int>(row), 0)), strings[row]);

  // The matrix draws with a font set that reads the locale's UTF-8.
  XmFontList fonts = nullptr;
  XtVaGetValues(matrix, XmNfontList, &fonts, nullptr);
  ASSERT_NE(fonts, nullptr);
  XmFontContext context = nullptr;
  ASSERT_TRUE(XmFontListInitFontContext(&context, fonts));
  XmFontListEntry entry = XmFontListNextEntry(context);
  ASSERT_NE(entry, nullptr);
  XmFontType type = XmFONT_IS_FONT;
  XtPointer font = XmFontListEntryGetFont(entry, &type);
  XmFontListFreeFontContext(context);
  ASSERT_EQ(type, XmFONT_IS_FONTSET) << "the matrix draws with a single 8-bit font";
  XFontSet set = static_cast<XFontSet>(font);

  // The set's fonts that can hold the characters: ISO 10646 at the code
  // point, JIS X 0208 at the character's JIS code.
  XFontStruct** structs = nullptr;
  char** names = nullptr;
  const int count = XFontsOfFontSet(set, &structs, &names);
  static_cast<void>(structs);
  XFontStruct* unicode = nullptr;
  XFontStruct* jis = nullptr;
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i];
    if (unicode == nullptr && name.find("iso10646-1") != std::string::npos)
      unicode = XLoadQueryFont(display_, names[i]);
    if (jis == nullptr && name.find("jisx0208") != std::string::npos)
      jis = XLoadQueryFont(display_, names[i]);
  }
  ASSERT_NE(unicode, nullptr) << "no ISO 10646 font in the font set";

  // The pixels of what `draw` puts on a cleared pixmap.
  const int width = 64, height = 32;
  Pixmap pixmap = XCreatePixmap(display_, DefaultRootWindow(display_), width, height,
                                DefaultDepth(display_, DefaultScreen(display_)));
  GC gc = XCreateGC(display_, pixmap, 0, nullptr);
  const auto drawn = [&](const std::function<void()>& draw) {
    XSetForeground(display_, gc, BlackPixel(display_, DefaultScreen(display_)));
    XFillRectangle(display_, pixmap, gc, 0, 0, width, height);
    XSetForeground(display_, gc, WhitePixel(display_, DefaultScreen(display_)));
    draw();
    XImage* image = XGetImage(display_, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  };
  const auto inked = [](const std::vector<unsigned long>& pixels) {
    return std::count(pixels.begin(), pixels.end(), pixels.front()) != static_cast<long>(pixels.size());
  };
  const auto glyphIn = [&](XFontStruct* f, unsigned char high, unsigned char low) {
    return drawn([&] {
      XSetFont(display_, gc, f->fid);
      XChar2b glyph{high, low};
      XDrawString16(display_, pixmap, gc, 8, 22, &glyph, 1);
    });
  };
  const auto bySet = [&](const std::string& text) {
    return drawn([&] {
      XmbDrawString(display_, pixmap, set, gc, 8, 22, text.c_str(), static_cast<int>(text.size()));
    });
  };

  for (const std::string& text : strings) {
    SCOPED_TRACE(text);
    for (const std::string& character : utf8Characters(text)) {
      if (character == " ") continue;
      SCOPED_TRACE(character);
      // The set draws the character's own glyph: ink, and the same as the
      // glyph of one of its fonts (not one glyph per byte, nor another
      // character's).
      const std::vector<unsigned long> shown = bySet(character);
      EXPECT_TRUE(inked(shown));
      const char32_t code = codePoint(character);
      bool own = shown == glyphIn(unicode, static_cast<unsigned char>(code >> 8),
                                  static_cast<unsigned char>(code & 0xFF));
      const std::string euc = talvo_test::encodedAs(character, "EUC-JP");
      if (!own && jis != nullptr && euc.size() == 2)
        own = shown == glyphIn(jis, static_cast<unsigned char>(euc[0] & 0x7F),
                               static_cast<unsigned char>(euc[1] & 0x7F));
      EXPECT_TRUE(own) << "drawn with another glyph";
    }
  }
  // A capital umlaut is not its plain letter (the dots are there).
  for (const auto& [umlaut, plain] :
       {std::pair<const char*, const char*>{"\xC3\x84", "A"}, {"\xC3\x96", "O"}, {"\xC3\x9C", "U"}})
    EXPECT_NE(bySet(umlaut), bySet(plain)) << umlaut;
  XFreeGC(display_, gc);
  XFreePixmap(display_, pixmap);
  XFreeFont(display_, unicode);
  if (jis != nullptr) XFreeFont(display_, jis);
}

}  // namespace
