// German text in the widgets on the test display: a text field holds each
// test string as it was given and counts it in characters, the font it
// draws with has a glyph for every character (a capital's accent within the
// font's ascent, where the field clips), an upper-case field writes what is
// typed in German capitals, and a form's field under a window manager draws
// the accents of capitals as the font draws them whole.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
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
#include <X11/IntrinsicP.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>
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

// The rows and the number of pixels of a rectangle of an image that differ
// from the background.
struct Ink {
  int top = -1;
  int bottom = -1;
  long pixels = 0;
  int rows() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink inkOf(XImage* image, int left, int top, int right, int bottom, unsigned long background) {
  Ink ink;
  for (int y = std::max(0, top); y < std::min(bottom, image->height); ++y)
    for (int x = std::max(0, left); x < std::min(right, image->width); ++x) {
      if (XGetPixel(image, x, y) == background) continue;
      ++ink.pixels;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

struct ImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageFree>;

// A form's text field as a clerk sees it: on a display of its own under
// openbox, as desktops run the program.
class GermanTextUnderWindowManager : public GermanText {
 protected:
  void SetUp() override {
    GermanText::SetUp();
    ASSERT_TRUE(talvo_test::windowManagerRuns(display_));
    // The program's start without QM_FONTSCALE: the forms' text at 10 points.
    talvosys.WindowScaleFactor = 1.0f;
    qmVw_SetRenderTable();
  }

  Pixel resource(Widget widget, const char* name) {
    Pixel value = 0;
    XtVaGetValues(widget, name, &value, nullptr);
    return value;
  }

  // What the field shows inside its shadow and highlight.
  Ink fieldInk(Widget field) {
    Dimension shadow = 0, highlight = 0;
    XtVaGetValues(field, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight, nullptr);
    const int frame = shadow + highlight;
    const int width = field->core.width, height = field->core.height;
    Image image(XGetImage(display_, XtWindow(field), 0, 0, width, height, AllPlanes, ZPixmap));
    if (image == nullptr) return {};
    return inkOf(image.get(), frame, frame, width - frame, height - frame,
                 resource(field, XmNbackground));
  }

  // The text drawn whole in the font, in the field's colours, on a
  // pixmap with room all round.
  Ink wholeInk(Widget field, XftFont* font, const std::string& text) {
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
    const int room = 20;
    const int width = extents.width + 2 * room;
    const int height = font->ascent + font->descent + 2 * room;
    const int screen = DefaultScreen(display_);
    Pixmap pixmap = XCreatePixmap(display_, RootWindow(display_, screen), width, height,
                                  DefaultDepth(display_, screen));
    const Pixel background = resource(field, XmNbackground);
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XSetForeground(display_, gc, background);
    XFillRectangle(display_, pixmap, gc, 0, 0, width, height);
    XFreeGC(display_, gc);
    XColor foreground{};
    foreground.pixel = resource(field, XmNforeground);
    XQueryColor(display_, DefaultColormap(display_, screen), &foreground);
    const XRenderColor render{foreground.red, foreground.green, foreground.blue, 0xFFFF};
    XftColor colour{};
    XftColorAllocValue(display_, DefaultVisual(display_, screen),
                       DefaultColormap(display_, screen), &render, &colour);
    XftDraw* draw = XftDrawCreate(display_, pixmap, DefaultVisual(display_, screen),
                                  DefaultColormap(display_, screen));
    XftDrawStringUtf8(draw, &colour, font, room, room + font->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()),
                      static_cast<int>(text.size()));
    XftDrawDestroy(draw);
    XftColorFree(display_, DefaultVisual(display_, screen), DefaultColormap(display_, screen),
                 &colour);
    Image image(XGetImage(display_, pixmap, 0, 0, width, height, AllPlanes, ZPixmap));
    XFreePixmap(display_, pixmap);
    if (image == nullptr) return {};
    return inkOf(image.get(), 0, 0, width, height, background);
  }

  const talvo_test::PrivateDisplay ownDisplay_;
  const talvo_test::WindowManager windowManager_{ownDisplay_.name()};
};

TEST_F(GermanTextUnderWindowManager, AFormFieldDrawsTheAccentsOfCapitalsWhole) {
  // As the address form's search term: an upper-case field at the top of
  // its form, and the field below it, which takes the keyboard (no
  // insertion cursor in the one read).
  ViewField* field = view_->fields[view_->lastFieldIndex];
  qmVw_CreateTextfield(view_, form_, 1, "Suchbegriff", "A", "U", 64, 0, 240, 1, "");
  qmVw_AddItem(&view_, "GermanText");
  ViewField* below = view_->fields[view_->lastFieldIndex];
  qmVw_CreateTextfield(view_, form_, 1, "Name", "A", "", 64, 16, 240, 1, "");
  qmVw_AddItem(&view_, "GermanText");
  ASSERT_NO_FATAL_FAILURE(show());
  XSetInputFocus(display_, XtWindow(view_->shell), RevertToParent, CurrentTime);
  talvo_test::settle(top_);
  ASSERT_TRUE(XmProcessTraversal(below->widget, XmTRAVERSE_CURRENT));
  talvo_test::settle(top_);
  XftFont* font = fieldFont(field->widget);
  ASSERT_NE(font, nullptr);
  const char* const texts[] = {"ÄÖÜ", "ÉÅÔÂ", "MÜLLER BAU"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    qmVw_SetValueToTextfieldWidget(field->widget, text, field);
    ASSERT_EQ(talvo_test::widgetText(field->widget), text);
    const Ink whole = wholeInk(field->widget, font, text);
    ASSERT_GT(whole.pixels, 0) << "the font draws nothing";
    // Drawn once its ink stays the same from one look to the next.
    Ink shown, before;
    ASSERT_TRUE(talvo_test::pumpUntil(
        top_,
        [&] {
          before = shown;
          shown = fieldInk(field->widget);
          return shown.pixels > 0 && shown.pixels == before.pixels && shown.top == before.top;
        },
        10000))
        << "waiting for the field to draw its text";
    // Cut accents take their rows and their pixels with them.
    EXPECT_NEAR(shown.rows(), whole.rows(), 1)
        << "field ink rows " << shown.top << ".." << shown.bottom << ", font ink rows "
        << whole.top << ".." << whole.bottom;
    EXPECT_GE(shown.pixels * 10, whole.pixels * 9)
        << "the field draws " << shown.pixels << " pixels of " << whole.pixels;
  }
}

}  // namespace
