// German text in the widgets on the test display: a text field holds each
// test string as it was given and counts it in characters, the font it
// draws with has a glyph for every character (a capital's accent within the
// font's ascent, where the field clips), and an upper-case field writes
// what is typed in German capitals.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "german_strings.h"

#include "qm_containers.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <X11/Xft/Xft.h>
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
  for (const talvo_test::GermanCapitals& row : talvo_test::germanCapitals()) {
    SCOPED_TRACE(row.typed);
    XmTextFieldSetString(field->widget, const_cast<char*>(""));
    EXPECT_EQ(talvo_test::insertText(field->widget, row.typed.c_str()), row.upper);
  }
  // Typed a character at a time, as the keyboard gives them.
  XmTextFieldSetString(field->widget, const_cast<char*>(""));
  std::string shown;
  for (const std::string& character : utf8Characters("Bank M\xC3\xBCnchen")) shown = talvo_test::insertText(field->widget, character.c_str());
  EXPECT_EQ(shown, "BANK M\xC3\x9CNCHEN");
}

}  // namespace
