// Field values and field widgets on a real Motif top level: values shown by
// data-type letter and read back in stored form, the minus colours, hiding
// empty fields, the layout units, labels, check boxes, buttons and icons,
// and pictures taken from files.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_view_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

namespace {

using talvo_test::isViewable;

// A picture of 4 by 2 pixels with two colours and one character per pixel, as its line "4 2 2 1"
// says, so each pixel row is four characters long. The text also holds quotes and line breaks,
// which a test needs to see stored unchanged.
constexpr const char* kPictureXpm =
    "/* XPM */\n"
    "static char * bild[] = {\n"
    "\"4 2 2 1\",\n"
    "\"  c None\",\n"
    "\". c black\",\n"
    "\". . \",\n"
    "\" . .\"};\n";

// Each test gets a top level, a form and a view record of its own. The helpers build a field the
// way the program does: take the record at lastFieldIndex, fill it and create its widget, then
// finish it with qmVw_AddItem. Tests then put values through the qmVw_ functions and read the
// result back from the Motif widget itself.
class FieldValues : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 500, 400);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, top_, XmNwidth, 500, XmNheight,
                                    400, nullptr);
    // An X window is viewable only while all its ancestors are mapped, so the tests that check
    // whether a field is hidden need the top level up first.
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(top_); }, 10000));
    // Black is the foreground of both the minus and the passive colours, so only the background
    // (red or grey80) tells these two apart in the checks.
    setColour(zeichnung.MinusFGC, "black");
    setColour(zeichnung.MinusBGC, "red");
    setColour(zeichnung.ActiveFGC, "blue");
    setColour(zeichnung.ActiveBGC, "white");
    setColour(zeichnung.PassivFGC, "black");
    setColour(zeichnung.PassivBGC, "grey80");
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "FieldValues"));
    ctrace(4, "FieldValues");
  }
  void TearDown() override { qm_FreeCBMemory(&view_); }

  // No length is checked: the slot must hold the name and its terminator, seven bytes for the
  // longest one used here, "grey80".
  static void setColour(char* slot, const char* name) { std::strcpy(slot, name); }

  // A finished kind-1 field on a plain Motif text field.
  ViewField* textField(const char* type) {
    // The pointer is taken before qmVw_AddItem finishes the field, because lastFieldIndex need not
    // name this record afterwards. Callers change bindings, flags and colours through the returned
    // pointer.
    ViewField* field = view_->fields[view_->lastFieldIndex];
    field->wtyp = WTYP_TEXT;
    field->editable = 1;
    std::strcpy(field->typeLetters, type);
    field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form_, nullptr);
    qmVw_AddItem(&view_, "FieldValues");
    return field;
  }

  // Motif returns an allocated copy of the text, which is freed here once the string holds it. It
  // serves XmTextField widgets; the multi-line test reads its XmText with a lambda of its own.
  static std::string textOf(Widget widget) {
    char* text = XmTextFieldGetString(widget);
    std::string result = text;
    XtFree(text);
    return result;
  }
  // XtVaGetValues writes through the pointer as many bytes as the resource has, so `name` must be
  // a resource of type Pixel, such as a foreground or background.
  static Pixel resource(Widget widget, const char* name) {
    Pixel pixel = 0;
    XtVaGetValues(widget, name, &pixel, nullptr);
    return pixel;
  }
  static Pixel pixelOf(const char* name) { return static_cast<Pixel>(fn_getcolor(name)); }

  // A picture field "Bild" (40 × 40) showing the column of a table copy
  // holding "" (giveViewATable); its field.
  ViewField* addPictureField() {
    // The table is in place before the picture is created. Only the table number is bound here;
    // the column entry keeps what the new record holds, and the test that shows a value through
    // column 0 counts on that.
    giveViewATable("");
    ViewField* picture = view_->fields[view_->lastFieldIndex];
    picture->binding[kRoleValueTable][0] = 1;
    qmVw_CreatePicture(view_, form_, 1, "Bild", 2, 2, 40, 40, nullptr);
    qmVw_AddItem(&view_, "FieldValues");
    return picture;
  }

  // A copy of table 1 in the view with one column whose value is `value`.
  void giveViewATable(const char* value) {
    // calloc leaves everything not set below zero or null. The view's table slot receives the only
    // lasting pointer to these records, and an earlier pointer in that slot is overwritten, so
    // call this once per test.
    auto* table = static_cast<TableRecord*>(std::calloc(1, sizeof(TableRecord)));
    auto* column = static_cast<ColumnRecord*>(std::calloc(1, sizeof(ColumnRecord)));
    column->bufferSize = 120;
    // Each buffer has 128 bytes, a little more than the bufferSize of 120. The longest value the
    // tests store, kPictureXpm, has 88 characters and fits both; `value` itself is copied without
    // a length check and may have at most 127.
    column->defaultValue = static_cast<char*>(std::calloc(1, 128));
    column->currentValue = static_cast<char*>(std::calloc(1, 128));
    column->loadedValue = static_cast<char*>(std::calloc(1, 128));
    column->previousSize = -1;
    std::strcpy(column->currentValue, value);
    table->columns[0] = column;
    table->columnCount = 1;
    std::strcpy(table->lookupName, "bilder");
    // Slot 1 matches the 1 that tests write into a field's kRoleValueTable binding and pass to
    // qmVw_ShowValue2Field.
    view_->tables[1] = table;
  }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* view_ = nullptr;
};

// The steps share one field and build on each other: the negative amount leaves the minus colours,
// and the next positive one must bring back the active blue on white. The value read back has two
// decimals, "-1234.50", not the "-1234.5" put in.
TEST_F(FieldValues, AmountsShowInGermanFormAndNegativesInTheMinusColours) {
  ViewField* field = textField("C");
  qmVw_PutValue2Field(field->widget, field, "-1234.5");
  EXPECT_EQ(textOf(field->widget), "-1.234,50");
  EXPECT_EQ(resource(field->widget, XmNbackground), pixelOf("red"));
  EXPECT_EQ(resource(field->widget, XmNforeground), pixelOf("black"));
  EXPECT_STREQ(qmVw_GetValueFromField(field->widget, field, 0), "-1234.50");

  qmVw_PutValue2Field(field->widget, field, "5");
  EXPECT_EQ(textOf(field->widget), "5,00");
  EXPECT_EQ(resource(field->widget, XmNbackground), pixelOf("white"));
  EXPECT_EQ(resource(field->widget, XmNforeground), pixelOf("blue"));
  // 0.125 is exact in binary and therefore a true tie between 0,12 and 0,13; rounding half to even
  // would show 0,12.
  qmVw_PutValue2Field(field->widget, field, "0.125");
  EXPECT_EQ(textOf(field->widget), "0,13");  // half away from zero

  // An insensitive field keeps its colours.
  XtSetSensitive(field->widget, False);
  // The white checked next is left over from the amount before; on a sensitive field -3 would turn
  // the background red.
  qmVw_PutValue2Field(field->widget, field, "-3");
  EXPECT_EQ(resource(field->widget, XmNbackground), pixelOf("white"));
}

TEST_F(FieldValues, ValuesReadBackInStoredForm) {
  struct Case {
    const char* name;
    const char* type;
    const char* stored;   // shown with qmVw_PutValue2Field; null: typed
    const char* shown;
    const char* readBack;
  };
  // Reading back starts from the shown text, so digits lost in showing stay lost: 3.14159 is shown
  // as 3.14 and returns as 3.14. An empty date returns as 0000-00-00, while an empty time returns
  // empty. The typed " 42abc" loses its leading blank and its trailing letters only when it is
  // read.
  const Case cases[] = {
      {"date", "D", "2006-12-13", "13.12.2006", "2006-12-13"},
      {"null date shows empty", "D", "0000-00-00", "", "0000-00-00"},
      {"empty date", "D", "", "", "0000-00-00"},
      {"empty time stays empty", "T", "", "", ""},
      {"time", "T", "12:30:00", "12:30:00", "12:30:00"},
      {"integer from typed text", "I", nullptr, " 42abc", "42"},
      {"number", "N", "3.14159", "3.14", "3.14"},
      {"text unchanged", "A", "Müller \"M\"", "Müller \"M\"", "Müller \"M\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewField* field = textField(c.type);
    if (c.stored != nullptr) {
      qmVw_PutValue2Field(field->widget, field, c.stored);
    } else {
      // Typed text goes straight into the widget, past the formatting of qmVw_PutValue2Field, so
      // `shown` is here the input as well as the expected text.
      XmTextFieldSetString(field->widget, const_cast<char*>(c.shown));
    }
    EXPECT_EQ(textOf(field->widget), c.shown);
    EXPECT_STREQ(qmVw_GetValueFromField(field->widget, field, 0), c.readBack);
  }
}

// With the cursor at 3, mode 1 returns "123"; at 0 or 1 it returns the whole "12345". Mode 0
// ignores the cursor, and reading it after mode 1 also shows that the cut left the widget's text
// alone.
TEST_F(FieldValues, ModeOneCutsAtTheCursorBeyondTheSecondCharacter) {
  ViewField* field = textField("A");
  XmTextFieldSetString(field->widget, const_cast<char*>("12345"));
  const std::pair<int, const char*> cases[] = {{3, "123"}, {0, "12345"}, {1, "12345"}};
  for (const auto& [cursor, expected] : cases) {
    SCOPED_TRACE(cursor);
    XmTextFieldSetInsertionPosition(field->widget, cursor);
    EXPECT_STREQ(qmVw_GetValueFromField(field->widget, field, 1), expected);
    EXPECT_STREQ(qmVw_GetValueFromField(field->widget, field, 0), "12345");
  }
}

TEST_F(FieldValues, NewColumnValueReachesEveryBoundFieldAndEmptyOnesHide) {
  giveViewATable("");
  ViewField* first = textField("A");
  ViewField* second = textField("A");
  ViewField* other = textField("A");
  // The bindings are set after textField has finished the fields, so the value has to find its
  // fields by the bindings they have when it is shown.
  for (ViewField* f : {first, second}) {
    f->binding[kRoleValueTable][0] = 1;
    f->binding[kRoleValueColumn][0] = 0;
    f->moreFlags = kMoreFlagHideWhenEmpty;
  }
  // Bound to table 2, this field must stay untouched by both values shown for table 1. It is
  // therefore empty throughout and still has to stay visible.
  other->binding[kRoleValueTable][0] = 2;
  talvo_test::settle(top_);
  qmVw_ShowValue2Field(nullptr, view_, 1, 0, "Neu");
  EXPECT_EQ(textOf(first->widget), "Neu");
  EXPECT_EQ(textOf(second->widget), "Neu");
  EXPECT_EQ(textOf(other->widget), "");
  // Mapping and unmapping reach the X server only as events and requests are worked off, so the
  // window's state is read after settling.
  talvo_test::settle(top_);
  EXPECT_TRUE(isViewable(first->widget));
  qmVw_ShowValue2Field(nullptr, view_, 1, 0, "");
  talvo_test::settle(top_);
  EXPECT_FALSE(isViewable(first->widget));
  EXPECT_TRUE(isViewable(other->widget));  // no hide bit: never hidden
}

TEST_F(FieldValues, LayoutUnitsTruncate) {
  // Fixed units of 7 and 13 make these four results independent of the installed fonts. The second
  // half takes the units of the font in use and only checks that the qm_Adj functions agree with
  // them.
  const LayoutUnits units{7, 13};
  EXPECT_EQ(units.horpos(10), 15);
  EXPECT_EQ(units.verpos(5), 10);
  EXPECT_EQ(units.width(30), 25);
  EXPECT_EQ(units.height(15), 19);
  const LayoutUnits font = qm_LayoutUnits();
  EXPECT_EQ(font.fontWidth, qmVw_GetFontwidth(top_, qm_GetNormalFont()));
  EXPECT_GT(font.fontWidth, 0);
  EXPECT_EQ(qm_AdjHorpos(10), font.horpos(10));
  EXPECT_EQ(qm_AdjVerpos(5), font.verpos(5));
}

TEST_F(FieldValues, LabelsAndCheckBoxesSitWhereTheUnitsPutThem) {
  Widget label = qmVw_CreateLabel(form_, "Name", 0, 5, nullptr);
  // Starting at -1 makes the check for 0 mean something: a position that was not read would fail
  // it.
  Position x = -1, y = -1;
  XtVaGetValues(label, XmNx, &x, XmNy, &y, nullptr);
  EXPECT_EQ(x, 0);  // no x resource
  // A label sits four pixels below the position its row gives, while the check box created in the
  // same row sits exactly on it.
  EXPECT_EQ(y, qm_AdjVerpos(5) + 4);
  EXPECT_EQ(LastWidget, label);

  // qmVw_CreateCheck fills the view's current record, so the pointer is taken before the call. The
  // label above was created without a view and takes no record.
  ViewField* field = view_->fields[view_->lastFieldIndex];
  Widget box = qmVw_CreateCheck(view_, form_, 1, "Aktiv", 20, 5, "Hilfe");
  XtVaGetValues(box, XmNx, &x, XmNy, &y, nullptr);
  EXPECT_EQ(x, qm_AdjHorpos(20));
  EXPECT_EQ(y, qm_AdjVerpos(5));
  EXPECT_EQ(field->wtyp, WTYP_CHECKBOX);
  EXPECT_EQ(field->widget, box);
  EXPECT_STREQ(field->helpText, "Hilfe");
  Position labelX = 0;
  Dimension labelWidth = 0;
  XtVaGetValues(field->label, XmNx, &labelX, XmNwidth, &labelWidth, nullptr);
  EXPECT_LT(labelX + labelWidth, qm_AdjHorpos(20));  // ends left of the box
}

TEST_F(FieldValues, ButtonTipsCarryMnemonicAndShortKey) {
  struct Case {
    const char* name;
    char mnemonic;
    const char* accelerator;
    const char* acceleratorText;
    const char* tip;
  };
  // The accelerator decides whether the short key is named: with an empty one the line is missing
  // although "Strg+S" is given. A mnemonic brings a blank line before it; without one, the short
  // key follows the tip text directly.
  const Case cases[] = {
      {"both", 'S', "Ctrl<Key>s", "Strg+S", "Speichern\n\nMnemonik: Alt-S\nKurzwahl: Strg+S"},
      {"no mnemonic", 0, "Ctrl<Key>s", "Strg+S", "Speichern\nKurzwahl: Strg+S"},
      {"empty accelerator", 'S', "", "Strg+S", "Speichern\n\nMnemonik: Alt-S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewField* field = view_->fields[view_->lastFieldIndex];
    Widget button = qmVw_CreateButton(view_, form_, 1, "Sichern", c.mnemonic, c.accelerator,
                                      c.acceleratorText, nullptr, nullptr, nullptr, 0, 0,
                                      nullptr, "Speichern");
    EXPECT_EQ(field->wtyp, WTYP_BUTTON);
    EXPECT_STREQ(field->helpText, c.tip);
    XmString tip = nullptr;
    XtVaGetValues(button, XmNtoolTipString, &tip, nullptr);
    EXPECT_NE(tip, nullptr);
    // Finishing the button here lets the next round start with a record of its own.
    qmVw_AddItem(&view_, "FieldValues");
  }
}

TEST_F(FieldValues, UnreadableIconIsReportedAndTheButtonKeepsItsText) {
  const std::string icons = qmVw_GetIconPath();
  std::filesystem::create_directories(icons);
  talvo_test::writeFile(icons + "/gut.xpm", kPictureXpm);
  talvo_test::writeFile(icons + "/kaputt.xpm", "/* XPM */\nkein Bild\n");
  const std::size_t mark = talvo_test::traceMark();
  Widget good = qmVw_CreateButton(view_, form_, 1, "Gut", 0, nullptr, nullptr, "gut.xpm",
                                  nullptr, nullptr, 0, 0, nullptr, nullptr);
  // XmNlabelType is a one-byte resource, so the variable must be an unsigned char. Zero is neither
  // XmPIXMAP nor XmSTRING, which keeps an unread value from passing.
  unsigned char type = 0;
  XtVaGetValues(good, XmNlabelType, &type, nullptr);
  EXPECT_EQ(type, XmPIXMAP);
  qmVw_AddItem(&view_, "FieldValues");
  const int before = qmVw_LastInformationWindowCall().calls;
  // The report opens inside the qmVw_CreateButton call, so its answer has to be queued beforehand.
  qm_QueueAnswer(-1);  // the report's window
  Widget broken = qmVw_CreateButton(view_, form_, 1, "Kaputt", 0, nullptr, nullptr,
                                    "kaputt.xpm", nullptr, nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(broken, nullptr);
  // `type` still holds XmPIXMAP from the good button, so XmSTRING below can only come from this
  // one.
  XtVaGetValues(broken, XmNlabelType, &type, nullptr);
  EXPECT_EQ(type, XmSTRING);
  EXPECT_EQ(talvo_test::labelText(broken), "Kaputt");
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 1);
  EXPECT_NE(qmVw_LastInformationWindowCall().heading.find(
                "Das Bild kaputt.xpm kann nicht berechnet werden."),
            std::string::npos)
      << qmVw_LastInformationWindowCall().heading << talvo_test::traceSince(mark);
}

TEST_F(FieldValues, UnreadablePictureValueShowsThePlaceholder) {
  ViewField* picture = addPictureField();
  const std::size_t mark = talvo_test::traceMark();
  qmVw_ShowValue2Field(nullptr, view_, 1, 0, "kein Bild");
  EXPECT_NE(talvo_test::traceSince(mark).find("Warnung:[qmVw_ShowValue2Field"), std::string::npos);
  Pixmap shown = None;
  XtVaGetValues(picture->widget, XmNlabelPixmap, &shown, nullptr);
  ASSERT_NE(shown, None);
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // The label's resource holds only the pixmap's ID; its size has to be asked of the X server. The
  // placeholder is 34 by 34 pixels, smaller than the 40 by 40 field.
  XGetGeometry(XtDisplay(top_), shown, &root, &x, &y, &width, &height, &border, &depth);
  EXPECT_EQ(width, 34u);
  EXPECT_EQ(height, 34u);
}

// Whether `pixmap` still exists on the server (a freed one gives BadDrawable).
int pixmapLookUpErrors = 0;
// Xlib's default handler ends the program on a protocol error; this one counts it and returns, and
// Xlib ignores the returned value. A handler gets no data of the caller's, hence the counter
// outside the function.
int notePixmapLookUpError(Display*, XErrorEvent*) {
  ++pixmapLookUpErrors;
  return 0;
}
// The first XSync delivers errors of earlier requests to the previous handler, so that they are
// not counted here. XGetGeometry waits for its reply, and the second XSync makes sure that no
// error of this look-up arrives after the previous handler is back.
bool pixmapExists(Display* display, Pixmap pixmap) {
  XSync(display, False);
  pixmapLookUpErrors = 0;
  const XErrorHandler previous = XSetErrorHandler(notePixmapLookUpError);
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  const Status got = XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
  XSync(display, False);
  XSetErrorHandler(previous);
  return got != 0 && pixmapLookUpErrors == 0;
}

// The calls form one chain in which value, background and label type change one at a time, and
// each pixmap is compared with the one before. The order matters: a pixmap can be checked as freed
// only after the next one has replaced it.
TEST_F(FieldValues, APictureShownAgainFreesTheOneBeforeAndTheLastGoesWithItsLabel) {
  ViewField* picture = addPictureField();
  Display* display = XtDisplay(top_);
  const auto shownPixmap = [&] {
    Pixmap shown = None;
    XtVaGetValues(picture->widget, XmNlabelPixmap, &shown, nullptr);
    return shown;
  };
  qmVw_ShowPicture2Field(picture, "", nullptr);
  const Pixmap first = shownPixmap();
  ASSERT_NE(first, None);
  // The same value again keeps its pixmap; another value or background makes a new one.
  qmVw_ShowPicture2Field(picture, "", nullptr);
  EXPECT_EQ(shownPixmap(), first) << "the same value is not drawn again";
  qmVw_ShowPicture2Field(picture, "", "red");
  const Pixmap red = shownPixmap();
  EXPECT_NE(red, first) << "another background colour is drawn";
  EXPECT_FALSE(pixmapExists(display, first));
  // A label set to text in between gets its picture back.
  XmString text = XmStringCreateLocalized(const_cast<char*>("Text"));
  XtVaSetValues(picture->widget, XmNlabelType, XmSTRING, XmNlabelString, text, nullptr);
  XmStringFree(text);
  // Value and background are the same as in the last call, yet the label now shows text. Comparing
  // these two alone would leave the text standing, so the label's own type has to count too.
  qmVw_ShowPicture2Field(picture, "", "red");
  unsigned char type = XmSTRING;
  XtVaGetValues(picture->widget, XmNlabelType, &type, nullptr);
  EXPECT_EQ(type, XmPIXMAP);
  // Read anew instead of reusing `red`, since the call may have drawn a new pixmap or put back the
  // old one.
  const Pixmap again = shownPixmap();
  ASSERT_NE(again, None);
  qmVw_ShowPicture2Field(picture, kPictureXpm, nullptr);
  const Pixmap second = shownPixmap();
  ASSERT_NE(second, None);
  EXPECT_NE(second, again);
  EXPECT_FALSE(pixmapExists(display, again)) << "the pixmap shown before is freed";
  EXPECT_TRUE(pixmapExists(display, second));
  // No event is being dispatched here, so Xt completes the destruction, destroy callbacks
  // included, before the call returns; the pixmap can be checked at once.
  XtDestroyWidget(picture->widget);
  // The view still holds this record, and TearDown must not find a destroyed widget in it.
  picture->widget = nullptr;
  EXPECT_FALSE(pixmapExists(display, second)) << "the last pixmap goes with its label";
}

TEST_F(FieldValues, ALabelValueShowsEachTextAndKeepsTheFieldsSize) {
  // With XmNrecomputeSize on, a Motif label resizes itself to each new text. The field's 120 by 20
  // must win over that for a longer, a repeated, a shorter and an empty text.
  Widget label = XtVaCreateManagedWidget("wert", xmLabelWidgetClass, form_, XmNrecomputeSize,
                                         True, nullptr);
  ViewField field{};
  field.width = 120;
  field.lineHeight = 20;
  for (const char* text : {"kurz", "ein viel laengerer Text als das Feld breit ist",
                           "ein viel laengerer Text als das Feld breit ist", "kurz", ""}) {
    SCOPED_TRACE(text);
    qmVw_SetValueToTextfieldWidget(label, text, &field);
    Dimension width = 0, height = 0;
    XtVaGetValues(label, XmNwidth, &width, XmNheight, &height, nullptr);
    EXPECT_EQ(talvo_test::labelText(label), text);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 20);
  }
}

// Putting the same value twice must compare with what the label shows now, not with what was put
// last: "12,50" has to replace "anders" although it was the last value put.
TEST_F(FieldValues, ALabelSetElsewhereShowsTheValuePutAgain) {
  Widget label = XtVaCreateManagedWidget("wert", xmLabelWidgetClass, form_, nullptr);
  ViewField field{};
  qmVw_SetValueToTextfieldWidget(label, "12,50", &field);
  XmString other = XmStringCreateLocalized(const_cast<char*>("anders"));
  XtVaSetValues(label, XmNlabelString, other, nullptr);
  XmStringFree(other);
  qmVw_SetValueToTextfieldWidget(label, "12,50", &field);
  EXPECT_EQ(talvo_test::labelText(label), "12,50");
}

// A multi-line text shown again: what a set leaves (the cursor and the first
// line at the start, no selection, the callbacks run) stays so, whether or
// not the text changes.
TEST_F(FieldValues, AMultiLineTextPutAgainEndsAsASetLeavesIt) {
  Arg args[2];
  XtSetArg(args[0], XmNeditMode, XmMULTI_LINE_EDIT);
  // Two rows for a text of six lines leave something to scroll, so the first visible character can
  // move away from 0.
  XtSetArg(args[1], XmNrows, 2);
  Widget text = XmCreateScrolledText(form_, const_cast<char*>("langtext"), args, 2);
  XtManageChild(text);
  ViewField* field = view_->fields[view_->lastFieldIndex];
  field->wtyp = WTYP_TEXT;
  std::strcpy(field->typeLetters, "M");
  field->widget = text;
  qmVw_AddItem(&view_, "FieldValues");
  const char* const kLong = "Zeile 1\nZeile 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6";
  int changes = 0;
  const auto textOfWidget = [&] {
    char* shown = XmTextGetString(text);
    std::string result = shown;
    XtFree(shown);
    return result;
  };

  struct Case {
    const char* what;
    const char* value;
    void (*before)(Widget);
    bool withCallback;
  };
  // The order of the cases matters, since each starts from the text the one before left; the first
  // relies on the put just before the loop. The pairs of equal length, such as "Nur eine Zeile"
  // and "Nur eine Zeilf", differ only in the last letter, so comparing lengths or beginnings would
  // miss the change.
  const Case cases[] = {
      {"the same text, untouched", kLong, [](Widget) {}, false},
      {"the same text, cursor moved", kLong, [](Widget w) { XmTextSetInsertionPosition(w, 9); },
       false},
      {"the same text, scrolled", kLong, [](Widget w) { XmTextScroll(w, 3); }, false},
      {"the same text, part selected", kLong,
       [](Widget w) {
         // Setting a selection also moves the cursor to its end. The cursor goes back to 0 on the
         // next line, so that only the selection differs from the state a set leaves.
         XmTextSetSelection(w, 2, 5, XtLastTimestampProcessed(XtDisplay(w)));
         XmTextSetInsertionPosition(w, 0);
       },
       false},
      {"the same text, a value-changed callback", kLong, [](Widget) {}, true},
      {"another text", "Nur eine Zeile", [](Widget) {}, false},
      {"another text of the same length", "Nur eine Zeilf", [](Widget) {}, false},
      {"umlauts", "Maß für Größe", [](Widget) {}, false},
      {"the same umlauts", "Maß für Größe", [](Widget) {}, false},
      {"umlauts, other letters of the same length", "Maß für Größa", [](Widget) {}, false},
      {"back to the long text, scrolled before", kLong, [](Widget w) { XmTextScroll(w, 1); },
       false},
  };
  qmVw_PutValue2Field(text, field, kLong);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before(text);
    // A lambda without captures converts to a plain callback procedure; the counter therefore
    // travels as client data. Xt removes a callback only where both procedure and client data
    // match, so adding and removing name the same pair.
    const XtCallbackProc count = [](Widget, XtPointer counter, XtPointer) {
      ++*static_cast<int*>(counter);
    };
    if (c.withCallback) XtAddCallback(text, XmNvalueChangedCallback, count, &changes);
    // Reset after the preparation, so that only the put below is counted. With the callback
    // attached it must run exactly once even though the text stays the same.
    changes = 0;
    qmVw_PutValue2Field(text, field, c.value);
    if (c.withCallback) XtRemoveCallback(text, XmNvalueChangedCallback, count, &changes);
    EXPECT_EQ(textOfWidget(), c.value);
    EXPECT_EQ(XmTextGetInsertionPosition(text), 0);
    EXPECT_EQ(XmTextGetTopCharacter(text), 0);
    XmTextPosition left = 0, right = 0;
    EXPECT_FALSE(XmTextGetSelectionPosition(text, &left, &right));
    EXPECT_EQ(changes, c.withCallback ? 1 : 0);
  }
}

// The colours of number fields after a value: the minus colours for a
// negative one, else the field's default colours (its own pixels, or the
// active or passive colours), whatever the widget showed before.
TEST_F(FieldValues, NumberFieldsEndInTheirValuesColours) {
  struct Case {
    const char* what;
    unsigned char flags;
    char editable;
    std::uint32_t foreground, background;  // the field's own; 0 = none
    // The widget's colours before; null: as the value "1" left them.
    const char* foregroundBefore;
    const char* backgroundBefore;
    const char* value;
    const char* foregroundAfter;
    const char* backgroundAfter;  // null: the field's own pixels
  };
  // Kept from input, kept from saving or not editable, a field falls back to the passive colours;
  // otherwise it takes the active ones. The rows where just one colour differs beforehand make
  // sure that foreground and background are both looked at: a background that is already red does
  // not excuse a foreground that is still blue.
  const Case cases[] = {
      {"active, positive", 0, 1, 0, 0, nullptr, nullptr, "5", "blue", "white"},
      {"active, negative", 0, 1, 0, 0, nullptr, nullptr, "-5", "black", "red"},
      {"positive after the minus colours", 0, 1, 0, 0, "black", "red", "5", "blue", "white"},
      {"positive after a warning colour", 0, 1, 0, 0, nullptr, "yellow", "5", "blue", "white"},
      {"positive where only the foreground differs", 0, 1, 0, 0, "black", nullptr, "5", "blue",
       "white"},
      {"negative where only the background is red", 0, 1, 0, 0, nullptr, "red", "-1", "black",
       "red"},
      {"no input: passive", kFlagNoInput, 1, 0, 0, "blue", "white", "5", "black", "grey80"},
      {"no save: passive", kFlagNoSave, 1, 0, 0, nullptr, nullptr, "5", "black", "grey80"},
      {"not editable: passive", 0, 0, 0, 0, "blue", "white", "5", "black", "grey80"},
      {"own pixels over the active colours", 0, 1, 0x102030, 0x405060, "blue", "white", "7",
       nullptr, nullptr},
      {"own background only", 0, 1, 0, 0x405060, nullptr, nullptr, "7", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewField* field = textField("C");
    field->flags = c.flags;
    field->editable = c.editable;
    field->foreground = c.foreground;
    field->background = c.background;
    // A first positive value brings the field to its default colours. The colours set next
    // simulate a widget changed since, and null leaves that one as it is.
    qmVw_PutValue2Field(field->widget, field, "1");
    if (c.foregroundBefore != nullptr)
      XtVaSetValues(field->widget, XmNforeground, pixelOf(c.foregroundBefore), nullptr);
    if (c.backgroundBefore != nullptr)
      XtVaSetValues(field->widget, XmNbackground, pixelOf(c.backgroundBefore), nullptr);
    qmVw_PutValue2Field(field->widget, field, c.value);
    if (c.backgroundAfter == nullptr) {
      // One own pixel is enough for both to be used: in the case with a background of 0x405060
      // only, the foreground must be pixel 0 and not the active blue.
      EXPECT_EQ(resource(field->widget, XmNforeground), static_cast<Pixel>(c.foreground));
      EXPECT_EQ(resource(field->widget, XmNbackground), static_cast<Pixel>(c.background));
    } else {
      EXPECT_EQ(resource(field->widget, XmNforeground), pixelOf(c.foregroundAfter));
      EXPECT_EQ(resource(field->widget, XmNbackground), pixelOf(c.backgroundAfter));
    }
  }
}

TEST_F(FieldValues, RadioChoiceWithoutVariableTypeIsReportedAndLeftUnbound) {
  // The choices are collected in the view first; qmVw_CreateRadiobox then makes one toggle button
  // for each, in this order.
  qmVw_AddToRadioItem(view_, "Ja", nullptr, "J", nullptr);
  qmVw_AddToRadioItem(view_, "Nein", nullptr, "N", nullptr);
  ViewField* field = view_->fields[view_->lastFieldIndex];
  const int before = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);  // the report's window
  Widget box = qmVw_CreateRadiobox(form_, "Auswahl", view_, 2, 2, 0, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(field->wtyp, WTYP_RADIOBOX);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 1);
  EXPECT_NE(qmVw_LastInformationWindowCall().heading.find(
                "no vartype, wrong syntax in Auswahl?"),
            std::string::npos);
  // A fatal check, because the next lines read the buttons through this pointer.
  ASSERT_NE(field->itemWidgets, nullptr);
  // No choice matched: the first is set.
  EXPECT_TRUE(XmToggleButtonGetState(field->itemWidgets[0]));
  EXPECT_FALSE(XmToggleButtonGetState(field->itemWidgets[1]));
}

// Plays the file chooser without opening one: choose() calls the callback with the chooser view,
// whose callerWidget is the picture's selection button and so leads back to the field. The outcome
// is read from the column's stored value and from the label.
class PictureFiles : public FieldValues {
 protected:
  // A picture field of the view bound to table 1, column 0, and a chooser
  // view opened from its selection button.
  void SetUp() override {
    FieldValues::SetUp();
    giveViewATable("alt");
    picture_ = view_->fields[view_->lastFieldIndex];
    picture_->binding[kRoleValueTable][0] = 1;
    picture_->binding[kRoleValueColumn][0] = 0;
    // Set before the picture is created, so that it gets the selection button checked below. The
    // tests never press that button, so the routine has nothing to do.
    picture_->selectionRoutine = [](Widget, ViewRecord*, XtPointer) { return 0; };
    qmVw_CreatePicture(view_, form_, 1, "Bild", 2, 2, 40, 40, nullptr);
    qmVw_AddItem(&view_, "FieldValues");
    ASSERT_NE(picture_->selectionButton, nullptr);
    ASSERT_TRUE(qm_AllocCBMemory(&chooser_, view_, "Chooser"));
    chooser_->callerWidget = picture_->selectionButton;
  }
  void TearDown() override {
    // The chooser was allocated with view_ as an argument and goes first, while that view still
    // exists.
    qm_FreeCBMemory(&chooser_);
    FieldValues::TearDown();
  }
  // Fills in what the chooser's OK would hand over, with the unused members zero. The path string
  // is freed right after the call, so the callback can use it only while it runs.
  void choose(const std::string& path) {
    XmFileSelectionBoxCallbackStruct call{};
    call.reason = XmCR_OK;
    call.value = XmStringCreateLocalized(const_cast<char*>(path.c_str()));
    FileSelection2Field_CB(form_, chooser_, &call);
    XmStringFree(call.value);
  }
  // Follows the records on every call, so a buffer exchanged while storing is seen as well.
  const char* stored() const { return view_->tables[1]->columns[0]->currentValue; }

  ViewField* picture_ = nullptr;
  ViewRecord* chooser_ = nullptr;
};

TEST_F(PictureFiles, PictureIsStoredWithItsQuotesAndShown) {
  const std::string path = talvo_test::workDir() + "/bild.xpm";
  talvo_test::writeFile(path, kPictureXpm);
  choose(path);
  EXPECT_STREQ(stored(), kPictureXpm);
  Pixmap shown = None;
  unsigned char type = 0;
  XtVaGetValues(picture_->widget, XmNlabelPixmap, &shown, XmNlabelType, &type, nullptr);
  EXPECT_EQ(type, XmPIXMAP);
  EXPECT_NE(shown, None);
  // Motif labels start with XmUNSPECIFIED_PIXMAP, which is not None, so both have to be ruled out.
  EXPECT_NE(shown, XmUNSPECIFIED_PIXMAP);
}

TEST_F(PictureFiles, UnreadableOrShortFileKeepsTheStoredPicture) {
  struct Case {
    const char* name;
    std::string path;
    const char* counts;
  };
  // A file under /proc reports size 0 although reading it gives text, so the count read does not
  // match the size. How much is read varies, and therefore only the end of the message is
  // compared. For the missing file both counts are 0.
  const Case cases[] = {
      {"cannot be opened", talvo_test::workDir() + "/fehlt.xpm", "(Gelesen 0, Soll 0)"},
      {"shorter than its size", "/proc/self/stat", ", Soll 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept as a number, because the record of the last call goes on changing and its count runs on
    // from case to case.
    const int before = qmVw_LastInformationWindowCall().calls;
    qm_QueueAnswer(-1);  // the report's window
    choose(c.path);
    EXPECT_STREQ(stored(), "alt");
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    EXPECT_EQ(call.calls, before + 1);
    EXPECT_EQ(call.title, "Das Bild kann nicht geladen werden.");
    std::string text = talvo_test::compoundText(call.text);
    for (char& ch : text)
      if (ch == '\n') ch = ' ';  // the window wraps long lines
    // Position 0 means that the message begins with this sentence, the full path included.
    EXPECT_EQ(text.find("Das Bild " + c.path + " kann nicht geladen werden. (Gelesen "), 0u)
        << text;
    EXPECT_NE(text.find(c.counts), std::string::npos) << text;
  }
}

}  // namespace
