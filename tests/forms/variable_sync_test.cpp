// Fields bound to program variables on a real Motif top level: text fields,
// check boxes and radio boxes following their variables, the matching of
// choices (masks, scale factors, texts), zeroing, the synchronisation of all
// views, and the broadcast of clears and resets to the views of a group.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using talvo_test::isViewable;

// Fixture for fields bound to variables. Each test allocates view records, fills the field under
// construction at fields[lastFieldIndex], lets qmVw_AddItem finish it, and then changes the
// variable or calls a sync, match, zero or broadcast function and reads back widgets, variables or
// pending events. Widgets hang from one form on a real top level, which SetUp opens and waits for.
// Records are owned by views_ and freed in TearDown.
class VariableSync : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 500, 400);
    form_ = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth, 500, XmNheight,
                                    400, nullptr);
    // A fatal failure here makes gtest skip the test body, so no test works on a window that did
    // not appear within ten seconds.
    ASSERT_TRUE(talvo_test::pumpUntil(
        top_, [&] { return isViewable(top_); }, 10000));
    ctrace(4, "VariableSync");
  }
  // Runs after a failed ASSERT in the test body as well, so records are released on that path too.
  // A slot left null by a failed allocation is skipped.
  void TearDown() override {
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
  }

  // Returns the pointer by value. A reference into views_ would dangle as soon as a later
  // push_back moved the vector's slots, while the record itself stays where it is.
  ViewRecord* newView(const char* group = nullptr) {
    views_.push_back(nullptr);
    EXPECT_TRUE(qm_AllocCBMemory(&views_.back(), nullptr, "Sync_Test"));
    views_.back()->groupName = group;
    return views_.back();
  }
  // A finished text field of the view bound to the variable.
  ViewField* textField(ViewRecord* view, void* variable, short type, float scale = 0.0F) {
    // The pointer has to be taken before qmVw_AddItem, after which lastFieldIndex names the next
    // field to be built.
    ViewField* field = view->fields[view->lastFieldIndex];
    field->wtyp = WTYP_TEXT;
    std::strcpy(field->typeLetters, "A");
    field->variable = variable;
    field->variableType = type;
    // A factor of 0 means no scaling, not a multiplication by zero: the byte 200 with the default
    // factor is shown as 200.
    field->scaleFactor = scale;
    field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form_, nullptr);
    qmVw_AddItem(&view, "Sync_Test");
    return field;
  }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  std::vector<ViewRecord*> views_;
};

// The string from XmTextFieldGetString belongs to the caller, so it is copied first and then
// released with XtFree.
std::string textOf(Widget widget) {
  char* text = XmTextFieldGetString(widget);
  std::string copy = text;
  XtFree(text);
  return copy;
}

// All fields are bound first and filled by one sync, so every expectation below reads the result
// of the same call.
TEST_F(VariableSync, TextFieldsShowTheirVariablesByType) {
  ViewRecord* view = newView();
  float number = 2.5F;
  double angle = 0.25;
  std::int16_t count = -7;
  std::uint8_t byte = 200;
  char name[8] = "Wand";
  // Char arrays need no padding, so the second array lies directly behind the first. A read that
  // looked for a NUL instead of stopping at the size would run on and give "abcdxyz".
  struct {
    char text[4] = {'a', 'b', 'c', 'd'};  // filled to its size, no NUL
    char after[4] = {'x', 'y', 'z', '\0'};
  } full;
  // Expected texts by calculation: 0.25 * 1000 gives 250.000000, and -7 * 2.5 gives -17.5, cut
  // towards zero to -17. The same byte is bound twice, once as a number and once as a truth value,
  // so only the type decides between "200" and an empty field.
  ViewField* fields[] = {
      textField(view, &number, kVarFloat),      textField(view, &angle, kVarDouble, 1000.0F),
      textField(view, &count, kVarShort, 2.5F), textField(view, &byte, kVarUnsignedByte),
      textField(view, name, kVarText),          textField(view, &byte, kVarBoolByte),
  };
  // The size has to be in the field before the sync, as it is what ends a text without a NUL.
  ViewField* sized = textField(view, full.text, kVarText);
  sized->variableSize = sizeof full.text;
  qmVw_SyncCBValues(nullptr, view, nullptr);
  EXPECT_EQ(textOf(sized->widget), "abcd") << "never past the variable's size";
  EXPECT_EQ(textOf(fields[0]->widget), "2.500000");
  EXPECT_EQ(textOf(fields[1]->widget), "250.000000") << "shown times the scale factor";
  EXPECT_EQ(textOf(fields[2]->widget), "-17") << "integers truncated after scaling";
  EXPECT_EQ(textOf(fields[3]->widget), "200");
  EXPECT_EQ(textOf(fields[4]->widget), "Wand");
  EXPECT_EQ(textOf(fields[5]->widget), "") << "a truth byte is no text";
}

// Calls the matching function directly on an unfinished field without a widget, so only the
// comparison is tested and not the display.
TEST_F(VariableSync, ChoicesMatchThroughMasksScalesAndTexts) {
  ViewRecord* view = newView();
  ViewField* field = view->fields[view->lastFieldIndex];
  field->wtyp = WTYP_OPTIONMENU;
  // 13 is binary 1101 and the mask 12 is 1100, so the masked value is 12. It equals choice 12 but
  // not choice 4, although bit 2 is set in both: the masked value is compared as a whole. A mask
  // of 0 leaves 13, which is not 12.
  std::int32_t integer = 13;
  // With factor 1000 the value compared is 250, with factor 0 it is the plain 0.25.
  float metres = 0.25F;
  char text[16] = "Beton";
  // An option menu compares the truth byte as a number with its choice. For a toggle box the
  // choice text only counts as empty or not, so "x" matches a set byte and "" does not.
  std::uint8_t truth = 1;
  const struct {
    const char* what;
    void* variable;
    short type;
    int mask;
    float scale;
    short kind;
    const char* choice;
    bool matches;
  } cases[] = {
      {"mask 12 keeps bits 2 and 3", &integer, kVarInt, 12, 0, WTYP_OPTIONMENU, "12", true},
      {"mask 12 drops bit 0", &integer, kVarInt, 12, 0, WTYP_OPTIONMENU, "4", false},
      {"no mask compares all bits", &integer, kVarInt, 0, 0, WTYP_OPTIONMENU, "12", false},
      {"metres against millimetres", &metres, kVarFloat, 0, 1000, WTYP_OPTIONMENU, "250", true},
      {"unscaled float", &metres, kVarFloat, 0, 0, WTYP_OPTIONMENU, "0.25", true},
      {"text equal", text, kVarText, 0, 0, WTYP_OPTIONMENU, "Beton", true},
      {"text case matters", text, kVarText, 0, 0, WTYP_OPTIONMENU, "beton", false},
      {"text without case", text, kVarTextIgnoreCase, 0, 0, WTYP_OPTIONMENU, "BETON", true},
      {"radio box of texts", text, kVarText, 0, 0, WTYP_RADIOBOX, "Beton", true},
      {"radio box of texts without case", text, kVarTextIgnoreCase, 0, 0, WTYP_RADIOBOX, "beTON",
       true},
      {"truth read as number", &truth, kVarBoolByte, 0, 0, WTYP_OPTIONMENU, "0", false},
      {"truth read as number", &truth, kVarBoolByte, 0, 0, WTYP_OPTIONMENU, "1", true},
      {"toggle: any text", &truth, kVarBoolByte, 0, 0, WTYP_TOGGLEBOX, "x", true},
      {"toggle: empty text", &truth, kVarBoolByte, 0, 0, WTYP_TOGGLEBOX, "", false},
      {"unknown type", &integer, 9, 0, 0, WTYP_OPTIONMENU, "13", false},
  };
  // One field is re-pointed for each row. The type is handed over as an argument, so the field's
  // own variableType is not set here.
  for (const auto& c : cases) {
    field->variable = c.variable;
    field->bitMask = c.mask;
    field->scaleFactor = c.scale;
    field->wtyp = c.kind;
    EXPECT_EQ(_match_variable_values(nullptr, c.choice, c.type, field), c.matches) << c.what;
  }
}

TEST_F(VariableSync, ARadioBoxSetsOnlyTheMatchingToggleElseTheFirst) {
  ViewRecord* view = newView();
  ViewField* field = view->fields[view->lastFieldIndex];
  std::uint8_t value = 3;
  field->variable = &value;
  field->variableType = kVarUnsignedByte;
  // For a number variable the choice value travels in the pointer argument itself. It is a cast
  // integer and must not be read as the address of a text.
  for (std::intptr_t choice : {1, 2, 3})
    qmVw_AddToRadioItem(view, std::to_string(choice).c_str(), nullptr,
                        reinterpret_cast<const char*>(choice), "");
  // The choices have to be added before the box is created from them, and the field is finished
  // only afterwards.
  ASSERT_NE(qmVw_CreateRadiobox(form_, "Wahl", view, 0, 0, 0, ""), nullptr);
  qmVw_AddItem(&view, "Sync_Test");
  // One digit per toggle in the order the choices were added, so "010" means that only the second
  // is set.
  const auto states = [&] {
    std::string set;
    for (int i = 0; i < 3; ++i) set += XmToggleButtonGetState(field->itemWidgets[i]) ? '1' : '0';
    return set;
  };
  EXPECT_EQ(states(), "001");
  value = 2;
  _qmVw_SyncVariableValues2Fields_CB(nullptr, field, nullptr);
  EXPECT_EQ(states(), "010");
  // No choice has the value 4. The box falls back to its first toggle and the sync writes that
  // choice, 1, back into the variable.
  value = 4;
  _qmVw_SyncVariableValues2Fields_CB(nullptr, field, nullptr);
  EXPECT_EQ(states(), "100") << "nothing matched: the first choice";
  EXPECT_EQ(value, 1) << "the first choice shown is held";
}

// Shared by all boxes of the test below and therefore set to 0 just before each one is built.
int routineRuns = 0;
void countRoutine(Widget, XtPointer, XtPointer) { ++routineRuns; }

// A radio box just built shows the choice that matches its variable, else
// its first; either way the variable holds what is shown. The choices'
// routines run only when the box is built with notice.
TEST_F(VariableSync, ARadioBoxBuiltHoldsTheChoiceItShows) {
  // Holds both kinds of variable so that one table serves numbers and texts. Both halves are
  // compared afterwards, which also shows that the half not bound stayed as it was.
  struct Variable {
    std::int16_t number = 0;
    char text[8] = "";
  };
  // In the masked row 0x10 & 3 is 0, which matches neither 1 nor 2. The first choice is written
  // into the masked bits only, so 0x10 becomes 0x11. A nullptr among number values is the choice 0
  // and not a missing value.
  const struct Case {
    const char* what;
    Variable before;
    short type;
    int mask;
    std::vector<const char*> values;
    char notify;
    const char* shown;
    Variable after;
    int routines;
  } cases[] = {
      {"a match is kept", {2, ""}, kVarShort, 0, {reinterpret_cast<const char*>(1),
       reinterpret_cast<const char*>(2)}, 0, "01", {2, ""}, 0},
      {"no match: the first is held", {0, ""}, kVarShort, 0, {reinterpret_cast<const char*>(1),
       reinterpret_cast<const char*>(2)}, 0, "10", {1, ""}, 0},
      {"no match with notice: held, its routine runs", {7, ""}, kVarShort, 0,
       {reinterpret_cast<const char*>(1), reinterpret_cast<const char*>(2)}, 1, "10", {1, ""}, 1},
      {"0 is a value of its own", {0, ""}, kVarShort, 0, {reinterpret_cast<const char*>(1),
       nullptr}, 0, "01", {0, ""}, 0},
      {"no match under a mask: the other bits stay", {0x10, ""}, kVarShort, 3,
       {reinterpret_cast<const char*>(1), reinterpret_cast<const char*>(2)}, 0, "10",
       {0x11, ""}, 0},
      {"an empty text takes the first", {0, ""}, kVarText, 0, {"SKR_03", "SKR_04"}, 0, "10",
       {0, "SKR_03"}, 0},
      {"a listed text is kept", {0, "SKR_04"}, kVarText, 0, {"SKR_03", "SKR_04"}, 0, "01",
       {0, "SKR_04"}, 0},
  };
  // Each box its own variable: an assignment shows itself in every box of its variable.
  Variable variables[std::size(cases)];
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.what);
    ViewRecord* view = newView();
    ViewField* field = view->fields[view->lastFieldIndex];
    Variable& variable = variables[n];
    // The starting value must be in place before the box is created, since creation already picks
    // the toggle and may write the variable.
    variable = c.before;
    field->variable = c.type == kVarText ? static_cast<void*>(variable.text) : &variable.number;
    field->variableType = c.type;
    field->variableSize = c.type == kVarText ? sizeof variable.text : sizeof variable.number;
    field->bitMask = c.mask;
    for (const char* value : c.values)
      qmVw_AddToRadioItem(view, "Wahl", countRoutine, value, "");
    routineRuns = 0;
    // The notify argument decides whether the chosen toggle's routine runs during creation. The
    // variable is set either way.
    ASSERT_NE(qmVw_CreateRadiobox(form_, "Wahl", view, 0, 0, c.notify, ""), nullptr);
    qmVw_AddItem(&view, "Sync_Test");
    std::string states;
    for (std::size_t i = 0; i < c.values.size(); ++i)
      states += XmToggleButtonGetState(field->itemWidgets[i]) ? '1' : '0';
    EXPECT_EQ(states, c.shown);
    EXPECT_EQ(variable.number, c.after.number);
    EXPECT_STREQ(variable.text, c.after.text);
    EXPECT_EQ(routineRuns, c.routines);
  }
}

// For texts the width is 1: a NUL in the first byte empties the text and the rest of the buffer is
// left alone.
TEST_F(VariableSync, ZeroingClearsExactlyTheVariablesWidth) {
  ViewRecord* view = newView();
  ViewField* field = view->fields[view->lastFieldIndex];
  struct Probe {
    short type;
    std::size_t width;
  };
  for (const Probe probe : {Probe{kVarUnsignedByte, 1}, Probe{kVarText, 1}, Probe{kVarBoolByte, 1},
                            Probe{kVarTextIgnoreCase, 1}, Probe{kVarShort, 2}, Probe{kVarInt, 4},
                            Probe{kVarFloat, 4}, Probe{kVarDouble, 8}}) {
    // Sixteen bytes are twice the widest type, so a write beyond the variable shows up as a lost
    // 0xAB. For a short, bytes 0 and 1 become 0 and bytes 2 to 15 keep the pattern.
    unsigned char bytes[16];
    std::memset(bytes, 0xAB, sizeof bytes);
    field->variable = bytes;
    field->variableType = probe.type;
    qmVw_ZeroVariable(nullptr, field, nullptr);
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      EXPECT_EQ(bytes[i], i < probe.width ? 0 : 0xAB) << "type " << probe.type << " byte " << i;
  }
}

// Views in the order their clears ran; the expectations compare this order too.
std::vector<ViewRecord*> cleared;

int noteClear(Widget, ViewRecord* view, XtPointer) {
  cleared.push_back(view);
  return 1;
}

// Open views are cleared during the call, while closed ones only get a pending event. The test
// therefore checks both the list of cleared views and each pendingEvent.
TEST_F(VariableSync, ClearsReachTheRaisedViewsOfTheSendersGroup) {
  ViewRecord* sender = newView();
  ViewRecord* open = newView();
  ViewRecord* closed = newView();
  ViewRecord* neverRaised = newView();
  ViewRecord* grouped = newView("Adressen");
  ViewRecord* groupedClosed = newView("Adressen");
  for (ViewRecord* view : {sender, open, closed, grouped, groupedClosed}) view->raisedOnce = 1;
  closed->unmapped = 1;
  groupedClosed->unmapped = 1;
  // Unmapped like the closed view, so the missing raisedOnce is the only thing that keeps this
  // view from getting a pending clear.
  neverRaised->unmapped = 1;

  for (ViewRecord* view : {sender, open, closed, neverRaised, grouped, groupedClosed}) {
    // The hook goes into field 0 while that field is still under construction, before qmVw_AddItem
    // finishes it.
    view->fields[0]->events.bank[0][EV_BEFORE_CLEAR] = noteClear;
    qmVw_AddItem(&view, "Sync_Test");
  }
  cleared.clear();
  qmVw_SendEvent2AllViews(nullptr, sender, 1, false);
  EXPECT_EQ(cleared, std::vector<ViewRecord*>{open})
      << "only the open view without group is cleared at once";
  EXPECT_EQ(closed->pendingEvent, kPendingClear) << "a closed view clears at its next raise";
  EXPECT_EQ(neverRaised->pendingEvent, kPendingNone);
  EXPECT_EQ(groupedClosed->pendingEvent, kPendingNone) << "views of a group are not addressed";
  EXPECT_EQ(sender->pendingEvent, kPendingNone);

  // Within a group the sender is addressed too, unless the same table is asked for.
  grouped->unmapped = 1;
  // Event 2 is a reset, event 1 a clear. Both views of the group are unmapped by now, so the event
  // is only noted as pending and nothing runs at once.
  qmVw_SendEvent2AllViews(nullptr, groupedClosed, 2, false);
  EXPECT_EQ(grouped->pendingEvent, kPendingReset);
  EXPECT_EQ(groupedClosed->pendingEvent, kPendingReset);
  EXPECT_EQ(closed->pendingEvent, kPendingClear) << "views without group keep theirs";
  grouped->pendingEvent = groupedClosed->pendingEvent = kPendingNone;
  // With the last argument true only views with the sender's main table are reached. Both have
  // table 4, so the other view gets the clear and the sender is left out; with 5 against 4 nothing
  // is sent.
  grouped->mainTable = 4;
  groupedClosed->mainTable = 4;
  qmVw_SendEvent2AllViews(nullptr, groupedClosed, 1, true);
  EXPECT_EQ(grouped->pendingEvent, kPendingClear);
  EXPECT_EQ(groupedClosed->pendingEvent, kPendingNone);
  grouped->mainTable = 5;
  grouped->pendingEvent = kPendingNone;
  qmVw_SendEvent2AllViews(nullptr, groupedClosed, 1, true);
  EXPECT_EQ(grouped->pendingEvent, kPendingNone) << "another main table";
  EXPECT_EQ(open->pendingEvent, kPendingNone);

  // Without a sender every raised view is reached, of a group or not.
  for (ViewRecord* view : {sender, open, closed, neverRaised, grouped, groupedClosed})
    view->pendingEvent = kPendingNone;
  // Mapped again, so this view belongs to those cleared at once. Together with sender and open
  // that makes three clears, one for each answer queued below.
  grouped->unmapped = 0;
  cleared.clear();
  for (int i = 0; i < 3; ++i) qm_QueueAnswer(-1);  // each clear reports the missing main copy
  qmVw_SendEvent2AllViews(nullptr, nullptr, 1, false);
  // Drops answers that were not used, which would otherwise be taken by a question in a later
  // test.
  qm_ClearAnswers();
  EXPECT_EQ(cleared, (std::vector<ViewRecord*>{sender, open, grouped}));
  EXPECT_EQ(closed->pendingEvent, kPendingClear);
  EXPECT_EQ(groupedClosed->pendingEvent, kPendingClear);
  EXPECT_EQ(neverRaised->pendingEvent, kPendingNone);
}

}  // namespace
