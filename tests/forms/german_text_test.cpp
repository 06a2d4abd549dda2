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
#include <Xbae/Matrix.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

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

TEST_F(GermanText, AListHoldsEachStringAndItsFontSetHasAGlyphForEveryCharacter) {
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
  XFontStruct** structs = nullptr;
  char** names = nullptr;
  const int count = XFontsOfFontSet(set, &structs, &names);
  std::string unicodeName;
  for (int i = 0; i < count; ++i)
    if (std::string(names[i]).find("iso10646-1") != std::string::npos) unicodeName = names[i];
  ASSERT_FALSE(unicodeName.empty()) << "no ISO 10646 font in the font set";
  static_cast<void>(structs);
  // The set holds the fonts' names and bounds; their glyph metrics come
  // with the font itself.
  XFontStruct* unicode = XLoadQueryFont(display_, unicodeName.c_str());
  ASSERT_NE(unicode, nullptr) << unicodeName;
  ASSERT_NE(unicode->per_char, nullptr);

  const int cell = unicode->max_bounds.width;
  for (const std::string& text : strings) {
    SCOPED_TRACE(text);
    const std::vector<std::string> characters = utf8Characters(text);
    // One cell of the fixed-width font per character, not per byte.
    EXPECT_EQ(XmbTextEscapement(set, text.c_str(), static_cast<int>(text.size())),
              cell * static_cast<int>(characters.size()));
    for (const std::string& character : characters) {
      SCOPED_TRACE(character);
      const char32_t code = codePoint(character);
      const unsigned high = code >> 8, low = code & 0xFF;
      ASSERT_TRUE(high >= unicode->min_byte1 && high <= unicode->max_byte1 &&
                  low >= unicode->min_char_or_byte2 && low <= unicode->max_char_or_byte2);
      const unsigned columns = unicode->max_char_or_byte2 - unicode->min_char_or_byte2 + 1;
      const XCharStruct& glyph = unicode->per_char[(high - unicode->min_byte1) * columns +
                                                   (low - unicode->min_char_or_byte2)];
      if (character == " ") continue;
      // A glyph with ink: not the empty place of a missing one.
      EXPECT_GT(glyph.rbearing - glyph.lbearing, 0);
      EXPECT_GT(glyph.ascent + glyph.descent, 0);
    }
  }
  // The capital umlauts have ink above the plain capitals' (their dots).
  const auto top = [&](char32_t code) {
    const unsigned columns = unicode->max_char_or_byte2 - unicode->min_char_or_byte2 + 1;
    return unicode->per_char[((code >> 8) - unicode->min_byte1) * columns +
                             ((code & 0xFF) - unicode->min_char_or_byte2)]
        .ascent;
  };
  for (const auto& [umlaut, plain] : {std::pair<char32_t, char32_t>{0xC4, 'A'}, {0xD6, 'O'}, {0xDC, 'U'}})
    EXPECT_GT(top(umlaut), top(plain)) << static_cast<unsigned>(umlaut);
  XFreeFont(display_, unicode);
}

}  // namespace
