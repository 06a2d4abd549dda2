// Text fields on a real Motif top level without a window manager: keystrokes
// filtered and rewritten by type (through the toolkit's own insertion and
// through XTEST, control keys and pasted control characters), Return
// checks of dates, times, limits and selection fields, the
// refusal colours, leaving an amount field, nested Returns, labels, tool
// tips and unit signs; control keys and pasted control characters in the
// text widgets that are no fields (the entries of selection and
// file-selection boxes). Message windows take queued answers.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_navigation.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>

namespace {

using talvo_test::isViewable;

int selections = 0;
Widget selectedWith = nullptr;
int countSelection(Widget widget, ViewRecord*, XtPointer) {
  ++selections;
  selectedWith = widget;
  return 0;
}

class TextFields : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 600, 400);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "TextFields"));
    form_ = qmVw_ContainerInit(nullptr, "Felder", view_, kContainerDialog);
  }
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    qmWidget_MainForm = nullptr;
  }

  ViewField* open() { return view_->fields[view_->lastFieldIndex]; }

  // A text field of the type in the open field, finished.
  ViewField* addField(const char* type, const char* mode = "", short row = 0) {
    ViewField* field = open();
    qmVw_CreateTextfield(view_, form_, 1, "Feld", type, mode, 10, row, 20, 1, "");
    qmVw_AddItem(&view_, "TextFields");
    return field;
  }

  void show() {
    qmVw_ContainerFinish(nullptr, form_, view_);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(view_->shell); }, 10000));
  }

  // Return as the save procedure calls it; the accept flag it leaves.
  bool returnCheck(ViewField* field) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = XtDisplay(field->widget);
    event.xkey.window = XtWindow(field->widget);
    FieldReturnCall call{kReasonReturnCheck, &event, True};
    const unsigned char loading = view_->loadingDefaults;
    view_->loadingDefaults = 1;
    _AtomField_CR_CB(field->widget, view_, &call);
    view_->loadingDefaults = loading;
    return call.accept != False;
  }

  // Return pressed in the field (the toolkit's activation with a key event).
  void pressReturn(ViewField* field, unsigned int state = 0) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = XtDisplay(field->widget);
    event.xkey.window = XtWindow(field->widget);
    event.xkey.state = state;
    XmAnyCallbackStruct call{XmCR_ACTIVATE, &event};
    _AtomField_CR_CB(field->widget, view_, &call);
  }

  Pixel backgroundOf(Widget widget) {
    Pixel pixel = 0;
    XtVaGetValues(widget, XmNbackground, &pixel, nullptr);
    return pixel;
  }

  void typeKey(KeySym key, KeySym modifier = NoSymbol) {
    talvo_test::pressKey(top_, key, modifier);
  }

  void focus(Widget widget) {
    Display* display = XtDisplay(top_);
    XSetInputFocus(display, XtWindow(view_->shell), RevertToParent, CurrentTime);
    talvo_test::settle(top_);
    ASSERT_TRUE(XmProcessTraversal(widget, XmTRAVERSE_CURRENT));
    talvo_test::settle(top_);
  }

  // The text widgets of the view that are none of its fields: the entry of
  // a selection box (as the layer editor has), the path and filter entries
  // of a file-selection box, and a plain text field and multi-line text
  // given the fields' control-character check; each in a form of its own.
  struct OtherTexts {
    Widget selection, path, filter, plain, note;
  };
  OtherTexts addOtherTexts() {
    Widget column = XtVaCreateManagedWidget("column", xmRowColumnWidgetClass, form_, nullptr);
    const auto holder = [&] {
      return XtVaCreateManagedWidget("holder", xmFormWidgetClass, column, nullptr);
    };
    OtherTexts texts{};
    Widget box = qmVw_CreateSelectionBox(view_, holder(), 1, "Folien", 0, 0, 60, 0);
    qmVw_AddItem(&view_, "TextFields");
    texts.selection = XmSelectionBoxGetChild(box, XmDIALOG_TEXT);
    const std::string folder = talvo_test::workDir();
    Widget files = qmVw_CreateFileselection(view_, holder(), 1, 0, "Bilder", folder.c_str(), "*",
                                            0, 0, 60, 0);
    qmVw_AddItem(&view_, "TextFields");
    texts.path = XmFileSelectionBoxGetChild(files, XmDIALOG_TEXT);
    texts.filter = XmFileSelectionBoxGetChild(files, XmDIALOG_FILTER_TEXT);
    texts.plain = XtVaCreateManagedWidget("plain", xmTextFieldWidgetClass, holder(), nullptr);
    texts.note = XtVaCreateManagedWidget("note", xmTextWidgetClass, holder(), XmNeditMode,
                                         XmMULTI_LINE_EDIT, XmNrows, 3, nullptr);
    for (Widget text : {texts.plain, texts.note}) qmVw_RefuseControlCharacters(text);
    return texts;
  }

  static void setText(Widget text, const char* value) {
    if (XmIsTextField(text))
      XmTextFieldSetString(text, const_cast<char*>(value));
    else
      XmTextSetString(text, const_cast<char*>(value));
  }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* view_ = nullptr;
};

// The tests that give the view the keyboard focus and type through XTEST: on
// an X server of their own, where no other test's window takes the focus.
class TextFieldsOnOwnDisplay : public TextFields {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(TextFields, KeystrokesAreFilteredAndRewrittenByType) {
  ViewField* upper = addField("A", "U");
  ViewField* yesNo = addField("B", "", 2);
  ViewField* number = addField("N", "", 4);
  ViewField* integer = addField("I", "", 6);
  ViewField* note = addField("M", "", 8);
  ViewField* locked = addField("A", "", 12);
  show();

  struct Case {
    ViewField* field;
    const char* typed;
    const char* shown;  // the text afterwards, the field emptied first
  };
  const Case cases[] = {
      {upper, "a", "A"},         {upper, "\"", "\""},     {upper, "x\ny", ""},
      {upper, "grün straße", "GRÜN STRASSE"},
      {yesNo, "1", "J"},         {yesNo, "x", "N"},       {yesNo, "j", "J"},
      {number, "a", ""},         {number, "-1,5", "-1,5"}, {integer, ",", ""},
      {integer, ".", ""},        {integer, "-12", "-12"}, {note, "\1", "#"},
      {note, "a\tb", "a\tb"},    {note, "x\ny", "x\ny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    XmTextFieldSetString(upper->widget, const_cast<char*>(""));
    for (ViewField* f : {yesNo, number, integer}) XmTextFieldSetString(f->widget, const_cast<char*>(""));
    XmTextSetString(note->widget, const_cast<char*>(""));
    EXPECT_EQ(talvo_test::insertText(c.field->widget, c.typed), c.shown);
  }

  // Deleting is never refused; a locked field refuses every change.
  XmTextFieldSetString(number->widget, const_cast<char*>("12"));
  XmTextFieldReplace(number->widget, 0, 1, const_cast<char*>(""));
  EXPECT_EQ(talvo_test::widgetText(number->widget), "2");
  XmTextFieldSetString(locked->widget, const_cast<char*>("fest"));
  locked->locked = 1;
  XmTextFieldReplace(locked->widget, 0, 1, const_cast<char*>(""));
  EXPECT_EQ(talvo_test::insertText(locked->widget, "x"), "fest");
}

TEST_F(TextFieldsOnOwnDisplay, TypedKeysGoThroughTheSameChecks) {
  talvo_test::PointerLock lock;
  ViewField* upper = addField("A", "U");
  ViewField* number = addField("N", "", 2);
  show();
  focus(upper->widget);
  typeKey(XK_a);
  typeKey(XK_quotedbl, XK_Shift_L);
  EXPECT_EQ(talvo_test::widgetText(upper->widget), "A\"");
  // Tab acts as Return: the focus moves on to the next field.
  typeKey(XK_Tab);
  EXPECT_EQ(XmGetFocusWidget(view_->shell), number->widget);
  typeKey(XK_b);
  typeKey(XK_1);
  EXPECT_EQ(talvo_test::widgetText(number->widget), "1");
}

// A control key typed with Control held reaches a field as a control
// character: a single-line field takes none (a search term stored with one
// is never found by its name), a multi-line field keeps its tabs and line
// breaks and shows any other as "#".
TEST_F(TextFieldsOnOwnDisplay, ControlKeysTypeNoControlCharacter) {
  talvo_test::PointerLock lock;
  ViewField* text = addField("A");
  ViewField* upper = addField("A", "U", 2);
  ViewField* yesNo = addField("B", "", 4);
  ViewField* note = addField("M", "", 6);
  show();
  struct Key {
    KeySym key;
    const char* inNote;  // what the multi-line field shows of "x", the key, "y"
  };
  const Key kKeys[] = {
      {XK_a, "x#y"}, {XK_b, "x#y"}, {XK_d, "x#y"}, {XK_g, "x#y"}, {XK_k, "x#y"},
      {XK_l, "x#y"}, {XK_o, "x#y"}, {XK_r, "x#y"}, {XK_u, "x#y"}, {XK_w, "x#y"},
      {XK_y, "x#y"}, {XK_z, "x#y"}, {XK_i, "x\ty"}, {XK_j, "x\ny"}, {XK_bracketleft, "x#y"},
  };
  for (const Key& k : kKeys) {
    SCOPED_TRACE(XKeysymToString(k.key));
    for (ViewField* field : {text, upper, note}) {
      const bool multiLine = field == note;
      if (multiLine)
        XmTextSetString(field->widget, const_cast<char*>(""));
      else
        XmTextFieldSetString(field->widget, const_cast<char*>(""));
      focus(field->widget);
      typeKey(XK_x);
      typeKey(k.key, XK_Control_L);
      typeKey(XK_y);
      const std::string shown = talvo_test::widgetText(field->widget);
      EXPECT_EQ(shown, multiLine ? k.inNote : field == upper ? "XY" : "xy") << field->labelText;
    }
    XmTextFieldSetString(yesNo->widget, const_cast<char*>(""));
    focus(yesNo->widget);
    typeKey(k.key, XK_Control_L);
    EXPECT_EQ(talvo_test::widgetText(yesNo->widget), "") << "the yes/no field";
  }
}

// Text pasted in passes the same check: a single-line field refuses a
// text with a control character whole, a multi-line field takes it with
// "#" in its place.
TEST_F(TextFields, PastedControlCharactersAreNeverTaken) {
  ViewField* text = addField("A", "U");
  ViewField* note = addField("M", "", 2);
  show();
  const struct {
    ViewField* field;
    const char* pasted;
    const char* shown;
  } kCases[] = {
      {text, "M\x01" "\xC3\x9C" "LLER BAU", ""},
      {text, "M\xC3\x9CLLER\tBAU", ""},
      {text, "M\xC3\x9CLLER\x7F", ""},
      {text, "M\xC3\x9CLLER\xC2\x85", ""},
      {text, "M\xC3\x9CLLER BAU", "M\xC3\x9CLLER BAU"},
      {note, "Zeile\x01\r\nZeile\t2\x1B", "Zeile##\nZeile\t2#"},
      {note, "Ende\xC2\x9F", "Ende#"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pasted);
    if (c.field == note)
      XmTextSetString(note->widget, const_cast<char*>(""));
    else
      XmTextFieldSetString(text->widget, const_cast<char*>(""));
    EXPECT_EQ(talvo_test::insertText(c.field->widget, c.pasted), c.shown);
  }
}

// Text widgets that are no fields of a view take no control character
// either: typed with Control, a single-line one takes nothing (a chooser's
// path with one names no file), a multi-line one keeps its tabs and line
// breaks and shows any other as "#".
TEST_F(TextFieldsOnOwnDisplay, ControlKeysTypeNoControlCharacterOutsideFields) {
  talvo_test::PointerLock lock;
  const OtherTexts texts = addOtherTexts();
  show();
  struct Key {
    KeySym key;
    const char* inNote;  // what the multi-line text shows of "x", the key, "y"
  };
  const Key kKeys[] = {
      {XK_a, "x#y"}, {XK_b, "x#y"}, {XK_d, "x#y"}, {XK_k, "x#y"},
      {XK_u, "x#y"}, {XK_w, "x#y"}, {XK_z, "x#y"}, {XK_bracketleft, "x#y"},
      {XK_i, "x\ty"}, {XK_j, "x\ny"},
  };
  const struct {
    Widget text;
    const char* name;
  } kTexts[] = {{texts.selection, "the selection box's entry"},
                {texts.path, "the file-selection box's path"},
                {texts.filter, "the file-selection box's filter"},
                {texts.plain, "a plain text field"},
                {texts.note, "a multi-line text"}};
  for (const Key& k : kKeys) {
    SCOPED_TRACE(XKeysymToString(k.key));
    for (const auto& t : kTexts) {
      setText(t.text, "");
      focus(t.text);
      typeKey(XK_x);
      typeKey(k.key, XK_Control_L);
      typeKey(XK_y);
      EXPECT_EQ(talvo_test::widgetText(t.text), t.text == texts.note ? k.inNote : "xy")
          << t.name;
    }
  }
}

// Pasted text passes the same check: a single-line text refuses a text
// with a control character whole and keeps what it held, a multi-line one
// takes it with "#" in its place.
TEST_F(TextFields, PastedControlCharactersAreNeverTakenOutsideFields) {
  const OtherTexts texts = addOtherTexts();
  show();
  const struct {
    Widget text;
    const char* pasted;
    const char* shown;
  } kCases[] = {
      {texts.path, "\x01/tmp/smoke/c.dxf", "/alt"},
      {texts.path, "/tmp/smoke/c.dxf\x1B", "/alt"},
      {texts.path, "/tmp/smoke/c\xC2\x85.dxf", "/alt"},
      {texts.path, "/tmp/smoke/c.dxf", "/alt/tmp/smoke/c.dxf"},
      {texts.filter, "*.dxf\t", "/alt"},
      {texts.selection, "12:Dach\x7F", "/alt"},
      {texts.selection, "12:Dach\n", "/alt"},
      {texts.selection, "12:D\xC3\xA4" "cher", "/alt12:D\xC3\xA4" "cher"},
      {texts.plain, "M\x01\xC3\x9CLLER", "/alt"},
      {texts.note, "Zeile\x01\r\nZeile\t2\x1B", "/altZeile##\nZeile\t2#"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pasted);
    setText(c.text, "/alt");
    EXPECT_EQ(talvo_test::insertText(c.text, c.pasted), c.shown);
  }
}

TEST_F(TextFields, UnknownTypeLetterComplainsAndLetsTheCharacterIn) {
  ViewField* odd = addField("Q");
  show();
  const int before = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);
  EXPECT_EQ(talvo_test::insertText(odd->widget, "z"), "z");
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.calls, before + 1);
  const std::string text = talvo_test::compoundText(call.text);
  EXPECT_NE((call.title + call.heading + text).find("Fehlerhafte Typangabe im Feld:"),
            std::string::npos)
      << call.title << "|" << call.heading << "|" << text;
  EXPECT_NE((call.title + call.heading + text).find("-ka-"), std::string::npos);
}

// A date field takes a date, a time field a time of the day (hours below
// 24, minutes and seconds below 60); anything else is refused with a German
// message naming the field and what it holds, and stays for correction.
TEST_F(TextFieldsOnOwnDisplay, ReturnChecksDatesAndTimesAndRefusedValuesKeepTheFocus) {
  ViewField* date = addField("D");
  ViewField* time = addField("T", "", 2);
  show();
  const Pixel gold = static_cast<Pixel>(fn_getcolor("gold1"));
  const std::string kDate[] = {"Im Feld Feld steht kein gültiges Datum: \"",
                               "\".\nGeben Sie das Datum als TT.MM.JJJJ ein."};
  const std::string kTime[] = {"Im Feld Feld steht keine gültige Uhrzeit: \"",
                               "\".\nGeben Sie die Uhrzeit als HH:MM oder HH:MM:SS ein."};

  struct Case {
    ViewField* field;
    const char* typed;
    bool accepted;
    const char* shown;
  };
  const Case cases[] = {
      {date, "31.02.2006", false, "31.02.2006"},
      {date, "30.02.1970", false, "30.02.1970"},
      {date, "31.04.2026", false, "31.04.2026"},
      {date, "29.02.2023", false, "29.02.2023"},
      {date, "..", false, ".."},
      {date, "12", false, "12"},
      {date, "1.13.2026", false, "1.13.2026"},
      {date, "1.2.51", true, "01.02.1951"},
      {date, "29.02.2024", true, "29.02.2024"},
      {date, "31.12.9999", true, "31.12.9999"},
      {date, "00.00.0000", true, ""},
      {date, "", true, ""},
      {time, "25:99", false, "25:99"},     {time, "24:00", false, "24:00"},
      {time, "12:60", false, "12:60"},     {time, "12:30:60", false, "12:30:60"},
      {time, "1230", false, "1230"},       {time, "12.30", false, "12.30"},
      {time, "12:3", false, "12:3"},       {time, ":30", false, ":30"},
      {time, "123:00", false, "123:00"},   {time, "12:30:", false, "12:30:"},
      {time, "12:30:5", false, "12:30:5"}, {time, "1:2:3", false, "1:2:3"},
      {time, "14:30", true, "14:30"},      {time, "9:05", true, "9:05"},
      {time, "00:00", true, "00:00"},      {time, "23:59:59", true, "23:59:59"},
      {time, "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (XmGetFocusWidget(view_->shell) != c.field->widget) focus(c.field->widget);
    XmTextFieldSetString(c.field->widget, const_cast<char*>(c.typed));
    const int windows = qmVw_LastInformationWindowCall().calls;
    if (!c.accepted) qm_QueueAnswer(-1);  // the message window closed
    EXPECT_EQ(returnCheck(c.field), c.accepted);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(talvo_test::widgetText(c.field->widget), c.shown);
    if (!c.accepted) {
      EXPECT_EQ(backgroundOf(c.field->widget), gold);
      EXPECT_EQ(XmGetFocusWidget(view_->shell), c.field->widget);
      // One German message that names the field and what it holds.
      ASSERT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
      const std::string* message = c.field == date ? kDate : kTime;
      EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
                message[0] + c.typed + message[1]);
    } else {
      EXPECT_NE(backgroundOf(c.field->widget), gold);
      EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "no message";
    }
  }
}

TEST_F(TextFieldsOnOwnDisplay, LeavingAnAmountRoundsItAndMultiLineReturnNeedsControl) {
  talvo_test::PointerLock lock;
  ViewField* amount = addField("C");
  ViewField* note = addField("M", "", 2);
  ViewField* last = addField("A", "", 12);
  show();
  XmTextFieldSetString(amount->widget, const_cast<char*>("12.345"));
  _AtomField_LF_CB(amount->widget, view_, nullptr);
  EXPECT_EQ(talvo_test::widgetText(amount->widget), "12,35");

  focus(note->widget);
  typeKey(XK_a);
  typeKey(XK_Return);
  EXPECT_EQ(talvo_test::widgetText(note->widget), "a\n");
  EXPECT_EQ(XmGetFocusWidget(view_->shell), note->widget);
  typeKey(XK_Return, XK_Control_R);
  EXPECT_EQ(talvo_test::widgetText(note->widget), "a\n");
  EXPECT_NE(XmGetFocusWidget(view_->shell), note->widget);
  (void)last;
}

TEST_F(TextFields, EmptySelectionFieldOpensItsListAndIsRefused) {
  ViewField* key = open();
  key->selectionRoutine = countSelection;
  key->flags = kFlagAutoSelection;
  qmVw_CreateTextfield(view_, form_, 1, "Kunde", "A", "", 10, 0, 20, 1, "");
  qmVw_AddItem(&view_, "TextFields");
  show();
  ASSERT_NE(key->selectionButton, nullptr);
  selections = 0;
  pressReturn(key);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(selectedWith, key->selectionButton);
  EXPECT_EQ(backgroundOf(key->widget), static_cast<Pixel>(fn_getcolor("gold1")));
  // The save procedure's check refuses without opening the list.
  selections = 0;
  EXPECT_FALSE(returnCheck(key));
  EXPECT_EQ(selections, 0);
}

int nestedReturns = 0;
int returnAgain(Widget widget, ViewRecord* view, XtPointer) {
  ++nestedReturns;
  XEvent event{};
  event.xkey.type = KeyPress;
  XmAnyCallbackStruct call{XmCR_ACTIVATE, &event};
  _AtomField_CR_CB(widget, view, &call);
  return 1;
}

TEST_F(TextFields, ThirtyThirdNestedReturnIsRefusedAndTraced) {
  ViewField* field = open();
  field->events.bank[0][EV_RETURN] = returnAgain;
  qmVw_CreateTextfield(view_, form_, 1, "Tief", "A", "", 10, 0, 20, 1, "");
  qmVw_AddItem(&view_, "TextFields");
  show();
  const std::size_t mark = talvo_test::traceMark();
  nestedReturns = 0;
  pressReturn(field);
  EXPECT_EQ(nestedReturns, 32);
  EXPECT_NE(talvo_test::traceSince(mark).find("Stack overflow in _AtomField_CR_CB (exit)"),
            std::string::npos);
}

TEST_F(TextFields, LabelToolTipUnitSignAndReadOnlyField) {
  const std::string longLabel(80, 'L');
  ViewField* limited = open();
  limited->typingLimits[0] = 1;
  limited->typingLimits[1] = 99;
  qmVw_CreateTextfield(view_, form_, 1, longLabel.c_str(), "N", "", 10, 0, 20, 1, "Hilfe");
  qmVw_AddItem(&view_, "TextFields");
  ViewField* lowerOnly = open();
  lowerOnly->typingLimits[0] = 5;
  qmVw_CreateTextfield(view_, form_, 1, "Ab", "N", "", 10, 2, 20, 1, "Nur Hilfe");
  qmVw_AddItem(&view_, "TextFields");
  ViewField* amount = addField("C", "", 4);
  ViewField* percent = addField("P", "", 6);
  int variable = 42;
  ViewField* shown = open();
  shown->variable = &variable;
  shown->variableType = kVarInt;
  qmVw_CreateTextfield(view_, form_, 0, "Nur", "I", "", 10, 8, 20, 1, "");
  qmVw_AddItem(&view_, "TextFields");
  show();

  EXPECT_EQ(std::strlen(limited->labelText), 63U);
  auto tipOf = [](Widget widget) {
    XmString tip = nullptr;
    XtVaGetValues(widget, XmNtoolTipString, &tip, nullptr);
    return tip != nullptr ? talvo_test::compoundText(tip) : std::string();
  };
  EXPECT_EQ(tipOf(limited->widget), "Hilfe\nGültiger Bereich: Von '1' Bis '99'");
  EXPECT_EQ(tipOf(lowerOnly->widget), "Nur Hilfe");
  ASSERT_NE(amount->unitLabel, nullptr);
  EXPECT_EQ(talvo_test::labelText(amount->unitLabel), "€");
  ASSERT_NE(percent->unitLabel, nullptr);
  EXPECT_EQ(talvo_test::labelText(percent->unitLabel), "%");
  // Read-only: a label with the variable's value, no focus.
  EXPECT_TRUE(XmIsLabel(shown->widget));
  EXPECT_EQ(talvo_test::labelText(shown->widget), "42");
  EXPECT_FALSE(XmProcessTraversal(shown->widget, XmTRAVERSE_CURRENT));
}

TEST_F(TextFields, UnboundNumberFieldTakesAnyNumberWhileTypingButNotOnReturn) {
  ViewField* field = open();
  field->typingLimits[0] = 10;
  field->typingLimits[1] = 99;
  qmVw_CreateTextfield(view_, form_, 1, "Zahl", "N", "", 10, 0, 20, 1, "");
  qmVw_AddItem(&view_, "TextFields");
  show();
  EXPECT_EQ(talvo_test::insertText(field->widget, "150"), "150");
  const int before = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);
  EXPECT_FALSE(returnCheck(field));
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.calls, before + 1);
  EXPECT_EQ(call.heading, "Eingabegrenzen");
  EXPECT_EQ(talvo_test::compoundText(call.text), "Sie können nur Werte von 10 bis 99 eingeben.");
  XmTextFieldSetString(field->widget, const_cast<char*>("15"));
  EXPECT_TRUE(returnCheck(field));
}

}  // namespace

namespace {

unsigned char zoomActiveSeen = 0;
int noteZoom(Widget, ViewRecord* view, XtPointer) {
  zoomActiveSeen = view->zoom.active;
  return 0;
}

int gridReloads = 0;
int countGridReload(Widget, ViewRecord*, XtPointer) {
  ++gridReloads;
  return 1;
}

TEST_F(TextFields, ChangesReloadLinkedGridsAndShowInfoTexts) {
  // Bound after creation: the metadata has no table 7.
  ViewField* key = open();
  qmVw_CreateTextfield(view_, form_, 1, "Schlüssel", "I", "", 10, 0, 20, 1, "");
  key->binding[kRoleValueTable][0] = 7;
  key->binding[kRoleValueColumn][0] = 3;
  qmVw_AddItem(&view_, "TextFields");
  ViewField* grid = open();
  grid->wtyp = WTYP_TABLE;
  grid->binding[kRoleLinkTable][0] = 7;
  grid->binding[kRoleLinkColumn][0] = 3;
  grid->widget = CreateMainEditTable(form_, view_, 1);
  grid->events.bank[0][EV_BEFORE_GRID_REFRESH] = countGridReload;
  qmVw_AddItem(&view_, "TextFields");
  ViewField* info = open();
  info->wtyp = WTYP_INFO;
  info->variableType = kVarShort;
  info->binding[kRoleValueTable][0] = 7;
  info->binding[kRoleValueColumn][0] = 3;
  info->infoValues[0] = 1;
  info->infoTexts[0] = "eins";
  info->infoValues[1] = 2;
  info->infoTexts[1] = "zwei";
  info->widget = XtVaCreateManagedWidget("info", xmLabelWidgetClass, form_, XmNy, 200, nullptr);
  qmVw_AddItem(&view_, "TextFields");
  show();
  std::strcpy(view_->masterKey, "vorher");
  gridReloads = 0;
  EXPECT_EQ(talvo_test::insertText(key->widget, "2"), "2");
  EXPECT_EQ(gridReloads, 1);
  EXPECT_STREQ(view_->masterKey, "vorher");
  EXPECT_EQ(talvo_test::labelText(info->widget), "zwei");
  EXPECT_EQ(key->changedSinceFocus, 1);
  EXPECT_EQ(view_->changed, 1);
  EXPECT_EQ(talvo_test::insertText(key->widget, "5"), "25");
  EXPECT_EQ(talvo_test::labelText(info->widget), "");
}

// On a display of its own without a window manager: no field holds the
// cursor until the test gives it one (a window manager focuses a new
// window, and Motif puts the cursor into its first field).
class TextFieldsWithoutWindowManager : public TextFields {
 protected:
  const talvo_test::PrivateDisplay server_;
};

TEST_F(TextFieldsWithoutWindowManager, FindAndZoomUseTheFocusedField) {
  ViewField* key = open();
  key->selectionRoutine = countSelection;
  key->zoomViewRoutine = noteZoom;
  qmVw_CreateTextfield(view_, form_, 1, "Konto", "A", "", 10, 0, 20, 1, "");
  qmVw_AddItem(&view_, "TextFields");
  show();
  ASSERT_NE(key->zoomMarker, nullptr);
  selections = 0;
  FindView_CB(nullptr, view_, nullptr);
  EXPECT_EQ(selections, 0) << "no field shows its cursor";
  _AtomField_FC_CB(key->widget, view_, nullptr);
  Widget focused = nullptr;
  ASSERT_TRUE(qmVw_getCursorWidget(nullptr, view_, &focused));
  EXPECT_EQ(focused, key->widget);
  FindView_CB(nullptr, view_, nullptr);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(selectedWith, key->selectionButton);
  zoomActiveSeen = 0;
  ZoomView_CB(nullptr, view_, nullptr);
  EXPECT_EQ(zoomActiveSeen, 1);
  EXPECT_EQ(view_->zoom.active, 0);
}

// A field that only shows its value takes no focus: a click on it notes it
// for "Einblenden" (F9), so the form its zoom view names opens from it.
TEST_F(TextFieldsWithoutWindowManager, AClickNotesADisplayOnlyFieldForItsZoomView) {
  ViewField* country = open();
  country->zoomViewRoutine = noteZoom;
  qmVw_CreateTextfield(view_, form_, 0, "Land", "A", "U", 10, 0, 20, 1, "");
  qmVw_AddItem(&view_, "TextFields");
  show();
  qmVw_SetValueToTextfieldWidget(country->widget, "D", country);
  ASSERT_NE(country->zoomMarker, nullptr) << "a field with a zoom view shows the marker";
  zoomActiveSeen = 0;
  ZoomView_CB(nullptr, view_, nullptr);
  EXPECT_EQ(zoomActiveSeen, 0) << "nothing is noted before the click";

  // A press of the first button on the entry's window.
  Display* display = XtDisplay(top_);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = display;
  press.xbutton.window = XtWindow(country->widget);
  press.xbutton.root = DefaultRootWindow(display);
  press.xbutton.x = 4;
  press.xbutton.y = 4;
  press.xbutton.button = Button1;
  press.xbutton.same_screen = True;
  ASSERT_NE(XSendEvent(display, press.xbutton.window, False, ButtonPressMask, &press), 0);
  XFlush(display);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return view_->zoom.viewRoutine != nullptr; },
                                    10000))
      << "waiting for the click to note the field";
  EXPECT_EQ(view_->zoom.fieldWidget, country->widget);
  ZoomView_CB(nullptr, view_, nullptr);
  EXPECT_EQ(zoomActiveSeen, 1);
}

}  // namespace
