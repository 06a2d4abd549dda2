// Field values into bound program variables on real Motif widgets: bit
// masks, divisors, formulas, flags, text sizes, the assign-during-event
// rule, radio boxes, and the value shown in every other field on the
// variable without a second assignment.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_view.h"
#include "qm_view_data.h"

#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

int assigned = 0;
// Returns the running count, so the result is nonzero from the first call on. SetUp puts the
// counter back to 0 because it outlives each test.
int countAssigned(Widget, ViewRecord*, XtPointer) { return ++assigned; }

double seenDuringEvent = 0;
double* watched = nullptr;
// Reads the variable through watched while the event runs, so a test must point watched at its
// variable before it types.
int recordValue(Widget, ViewRecord*, XtPointer) {
  seenDuringEvent = *watched;
  return 0;
}

// The shell is created but not realized: the tests set widget contents directly and call the
// assignment callback by hand, so they need no visible window, focus or event loop.
class VariableBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    talvo_test::openToolkit(dpy);
    shell_ = XtAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, dpy, nullptr, 0);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell_, nullptr);
    assigned = 0;
  }
  void TearDown() override {
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
  }

  ViewRecord* newView() {
    // A reference to the slot, so the allocated view lands in views_ and TearDown frees it. There
    // are four slots, which limits a test to four calls.
    ViewRecord*& view = views_[used_++];
    EXPECT_TRUE(qm_AllocCBMemory(&view, nullptr, "VariableBinding"));
    return view;
  }
  // A finished text field of the view on the variable.
  ViewField* textField(ViewRecord* view, void* variable, short type) {
    // The open field has to be fetched before qmVw_AddItem finishes it; afterwards lastFieldIndex
    // leads to the next one.
    ViewField* field = view->fields[view->lastFieldIndex];
    field->wtyp = WTYP_TEXT;
    field->typeLetters[0] = 'A';
    field->variable = variable;
    field->variableType = type;
    // No value-changed callback is installed here, so setting the text assigns nothing until
    // typeInto calls the callback itself.
    field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form_, nullptr);
    field->events.bank[0][EV_VALUE_ASSIGNED] = countAssigned;
    qmVw_AddItem(&view, "VariableBinding");
    return field;
  }
  // A finished choice field (option menu, radio or toggle box) of the view;
  // its buttons are made by the test.
  ViewField* choiceField(ViewRecord* view, short kind, void* variable, short type) {
    ViewField* field = view->fields[view->lastFieldIndex];
    field->wtyp = kind;
    field->variable = variable;
    field->variableType = type;
    field->events.bank[0][EV_VALUE_ASSIGNED] = countAssigned;
    // Only a radio box gets a widget of its own here. For the other kinds the test passes its
    // button straight to the callback.
    if (kind == WTYP_RADIOBOX)
      field->widget = XmCreateRadioBox(form_, const_cast<char*>("radio"), nullptr, 0);
    qmVw_AddItem(&view, "VariableBinding");
    return field;
  }
  static void typeInto(ViewField* field, const char* text) {
    XmTextFieldSetString(field->widget, const_cast<char*>(text));
    _AssignVariableValues_CB(field->widget, field, nullptr);
  }
  static std::string shown(ViewField* field) {
    // Motif returns an allocated copy, which is released with XtFree once the string has taken its
    // contents.
    char* text = XmTextFieldGetString(field->widget);
    std::string value = text;
    XtFree(text);
    return value;
  }

  Widget shell_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* views_[4] = {};
  int used_ = 0;
};

TEST_F(VariableBinding, IntegersTakeMaskedBitsAndNumbersAreDividedOrEvaluated) {
  ViewRecord* view = newView();
  std::int16_t word = 0x0A05;
  ViewField* masked = textField(view, &word, kVarShort);
  // Only the bits under the mask are replaced, and the typed number is not shifted: 48 is 0x30, so
  // 0x0A05 keeps its 0x0A and its low 5 and becomes 0x0A35.
  masked->bitMask = 0xF0;
  typeInto(masked, "48");
  EXPECT_EQ(word, 0x0A35);

  float length = 0;
  ViewField* scaled = textField(view, &length, kVarFloat);
  // 250 with divisor 100 gives 2.5; a divisor of 0 means no division, so 250 stays 250.
  const struct {
    float divisor;
    const char* typed;
    float expected;
  } floats[] = {{100.0f, "250", 2.5f}, {0.0f, "250", 250.0f}};
  for (const auto& c : floats) {
    scaled->scaleFactor = c.divisor;
    typeInto(scaled, c.typed);
    EXPECT_FLOAT_EQ(length, c.expected) << c.divisor;
  }

  double angle = 0;
  ViewField* formula = textField(view, &angle, kVarDouble);
  // With this set the text is evaluated as a formula. EXPECT_DOUBLE_EQ tolerates only a few units
  // in the last place, so the result must be 6.28319 itself; 6.283185307 would fail.
  formula->textVariable = 1;
  typeInto(formula, "PI*2");
  EXPECT_DOUBLE_EQ(angle, 6.28319);

  std::uint8_t flag = 0;
  ViewField* flagField = textField(view, &flag, kVarBoolByte);
  // A flag stores any nonzero number as 1, not as the number typed.
  typeInto(flagField, "5");
  EXPECT_EQ(flag, 1);
  typeInto(flagField, "0");
  EXPECT_EQ(flag, 0);
}

TEST_F(VariableBinding, TextsAreCutToTheVariableAndUnsizedOnesAreNotWritten) {
  ViewRecord* view = newView();
  char text[16];
  // The filler shows how far the assignment writes. Size 9 leaves room for eight characters and
  // the terminator in text[8], so text[9] must still be 'x'.
  std::memset(text, 'x', sizeof text);
  ViewField* field = textField(view, text, kVarText);
  field->variableSize = 9;
  typeInto(field, "abcdefghijklmnopqrst");
  EXPECT_STREQ(text, "abcdefgh");
  EXPECT_EQ(text[9], 'x');

  // Size 0 means the length is unknown: nothing is written and the earlier text stays.
  field->variableSize = 0;
  typeInto(field, "neu");
  EXPECT_STREQ(text, "abcdefgh");
}

TEST_F(VariableBinding, AssignDuringEventGivesTheOldValueBackAfterTheEvent) {
  ViewRecord* view = newView();
  double value = 1.5;
  watched = &value;
  ViewField* field = textField(view, &value, kVarDouble);
  // The variable holds the new value only while the event runs: it goes from 1.5 to 7.25,
  // recordValue sees 7.25, and then 1.5 is put back.
  field->assignOnChange = 1;
  // Bank 0 already holds countAssigned from textField, so the recorder goes into bank 1.
  field->events.bank[1][EV_VALUE_ASSIGNED] = recordValue;
  typeInto(field, "7.25");
  EXPECT_DOUBLE_EQ(seenDuringEvent, 7.25);
  EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST_F(VariableBinding, OtherViewsShowTheValueWithoutAssigningItAgain) {
  ViewRecord* first = newView();
  ViewRecord* second = newView();
  int count = 3;
  ViewField* typed = textField(first, &count, kVarInt);
  ViewField* other = textField(second, &count, kVarInt);
  // The other field assigns on every change, as the builders install it.
  XtAddCallback(other->widget, XmNvalueChangedCallback, _AssignVariableValues_CB, other);
  typeInto(typed, "42");
  EXPECT_EQ(count, 42);
  EXPECT_EQ(shown(other), "42");
  // Showing 42 in the second field changes its text and so fires its own callback. A count of 2
  // would mean that this display update had assigned the value again.
  EXPECT_EQ(assigned, 1);
}

TEST_F(VariableBinding, ARadioBoxAssignsOncePerChange) {
  ViewRecord* view = newView();
  int choice = 1;
  ViewField* field = choiceField(view, WTYP_RADIOBOX, &choice, kVarInt);
  Widget buttons[3];
  for (int i = 0; i < 3; ++i)
    buttons[i] = XtVaCreateManagedWidget("choice", xmToggleButtonWidgetClass, field->widget,
                                         XmNuserData, reinterpret_cast<XtPointer>(i + 1), nullptr);

  // A radio box reports one choice as two changes, the old button going off and the new one going
  // on. Only the second may assign, so choice goes from 1 to 2 with one event.
  XmToggleButtonCallbackStruct off{};
  off.set = 0;
  XmToggleButtonCallbackStruct on{};
  on.set = 1;
  _AssignVariableValues_CB(buttons[0], field, &off);
  _AssignVariableValues_CB(buttons[1], field, &on);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(assigned, 1);
}

TEST_F(VariableBinding, OptionButtonsGiveTheirValueTextAndToggleFlagsTheirByte) {
  ViewRecord* view = newView();
  int width = 0;
  ViewField* menu = choiceField(view, WTYP_OPTIONMENU, &width, kVarInt);
  // An option button carries a pointer to its value as text, which is converted to the variable's
  // type, whereas the radio buttons above carry the number itself in the pointer.
  static char value[] = "35";
  Widget entry = XtVaCreateManagedWidget("option_button", xmToggleButtonWidgetClass, form_,
                                         XmNuserData, value, nullptr);
  _AssignVariableValues_CB(entry, menu, nullptr);
  EXPECT_EQ(width, 35);

  std::uint8_t shown = 0;
  // The field has no variable of its own: each toggle's user data points to the byte it sets.
  ViewField* box = choiceField(view, WTYP_TOGGLEBOX, nullptr, kVarBoolByte);
  Widget toggle = XtVaCreateManagedWidget("toggle", xmToggleButtonWidgetClass, form_,
                                          XmNuserData, &shown, nullptr);
  // The last argument suppresses Motif's callbacks, so the assignment comes only from the call
  // below. That call passes no call data, so the state has to be read from the widget.
  XmToggleButtonSetState(toggle, True, False);
  _AssignVariableValues_CB(toggle, box, nullptr);
  EXPECT_EQ(shown, 1);
}

}  // namespace
