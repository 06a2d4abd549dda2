// The small widget functions of the form toolkit on a real Motif top level:
// tool tips, the flying tip, restore buttons of closed views, waits for
// shells, value tests, allowed values from the table metadata, toggle and
// radio choices, file loading and the class words.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/Shell.h>
#include <Xm/Command.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/Xm.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using talvo_test::compoundText;
using talvo_test::isViewable;
using talvo_test::labelText;

// Every test runs on its own top level with one 500 by 400 form inside. The tested functions reach
// that form through the global qmWidget_MainForm and not through an argument, so it has to be set
// before any of them is called.
class WidgetFunctions : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test measures or pops up
  // anything over a top level that the server has not shown yet.
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    top_ = talvo_test::openFrameTopLevel("talvo", 500, 400);
    qmWidget_MainForm = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth,
                                                500, XmNheight, 400, nullptr);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(top_); }, 10000));
  }

  // Clears the global, so that a later test without this fixture does not find the form of a
  // finished one.
  void TearDown() override { qmWidget_MainForm = nullptr; }

  void settle() { talvo_test::settle(top_); }

  // A shown dialog shell with a form, as a view container of the type.
  std::unique_ptr<ViewRecord> openView(const char* title, unsigned char keepSize) {
    // make_unique value-initialises the record. The tests count on unmapped starting at 0 and
    // minimiseButton at null.
    auto view = std::make_unique<ViewRecord>();
    std::strcpy(view->title, title);
    // Decides whether closing the view leaves a restore button: the tests pass 1 for views that
    // get one and 0 for a plain dialog.
    view->keepSizeContainer = keepSize;
    view->shell = XtVaCreatePopupShell(title, xmDialogShellWidgetClass, top_, nullptr);
    // The form gives the shell its size; Xt cannot realize a shell of zero width or height.
    XtVaCreateManagedWidget("form", xmFormWidgetClass, view->shell, XmNwidth, 120, XmNheight, 80,
                            nullptr);
    XtPopup(view->shell, XtGrabNone);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // has to return the view.
    EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(view->shell); }, 10000));
    return view;
  }

  // Gives "" for a widget without a tip, so a missing tip fails a comparison instead of passing a
  // null string on.
  static std::string tipOf(Widget widget) {
    XmString tip = nullptr;
    XtVaGetValues(widget, XmNtoolTipString, &tip, nullptr);
    return tip != nullptr ? compoundText(tip) : "";
  }

  Display* display_ = nullptr;
  Widget top_ = nullptr;
};

}  // namespace

TEST(WidgetValues, EmptyValuesByType) {
  const struct {
    char type;
    const char* text;
    bool empty;
  } cases[] = {
      {'N', "0", true},           {'N', "0.00", true},       {'N', "1,5", false},
      {'C', "0", true},           {'P', "12", false},        {'I', "0", true},
      {'I', "7", false},          {'D', "0000-00-00", true}, {'D', "2006-12-13", false},
      {'D', "", false},           {'T', "00:00:00", true},   {'T', "12:00:00", false},
      {'A', "", true},            {'A', "0", false},         {'M', "", true},
  };
  for (const auto& c : cases) {
    // Names type and text in a failure, as all cases share the one EXPECT line.
    SCOPED_TRACE(std::string(1, c.type) + " \"" + c.text + "\"");
    EXPECT_EQ(qmVw_isValueEmpty(nullptr, nullptr, c.type, c.text), c.empty);
  }
}

// Builds table 7 by hand with two columns, one with a list of allowed values and one without, then
// reads it directly by table and column and again through a view field bound to the same column.
TEST(WidgetValues, AllowedValuesComeFromTheTableMetadata) {
  ColumnOptionList options{};
  options.count = 3;
  char red[] = "rot", green[] = "gruen", blue[] = "blau";
  options.texts[0] = red;
  options.texts[1] = green;
  options.texts[2] = blue;
  ColumnRecord colour{};
  colour.options = &options;
  ColumnRecord plain{};
  auto table = std::make_unique<TableRecord>();
  table->columnCount = 5;
  table->columns[3] = &colour;
  table->columns[4] = &plain;
  // The global array only borrows the table, which the unique_ptr above owns; the slot is cleared
  // at the end of the test, before the table is freed.
  db[7] = table.get();

  // The call passes no capacity for the list, so the array has as many slots as a column can have
  // options.
  char* list[kColumnOptionSlots] = {};
  int count = 0;
  EXPECT_EQ(qm_getAllowedItems(0, 7, 3, list, &count), 1);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(list[0], "rot");
  EXPECT_STREQ(list[1], "gruen");
  EXPECT_STREQ(list[2], "blau");
  // A marker: the four failing calls below return 0 and must also leave the caller's count alone,
  // which the -1 at the end proves.
  count = -1;
  EXPECT_EQ(qm_getAllowedItems(0, 7, 4, list, &count), 0);  // no allowed values
  EXPECT_EQ(qm_getAllowedItems(0, 0, 3, list, &count), 0);
  EXPECT_EQ(qm_getAllowedItems(0, 7, 0, list, &count), 0);
  EXPECT_EQ(qm_getAllowedItems(0, 9, 3, list, &count), 0);  // no such table
  EXPECT_EQ(count, -1);

  auto view = std::make_unique<ViewRecord>();
  auto field = std::make_unique<ViewField>();
  // The binding leads from the field to its allowed values: table 7, column 3, the same pair as in
  // the direct calls above.
  field->binding[kRoleValueTable][0] = 7;
  field->binding[kRoleValueColumn][0] = 3;
  view->fields[2] = field.get();
  // The length goes in as the longest text so far and comes out as a width. "gruen" has 5
  // characters, more than 4, so the call returns true and stores 5 * 20 = 100.
  int length = 4;
  EXPECT_TRUE(qm_getMaxFieldAllowItemLength(view.get(), 2, &length));
  EXPECT_EQ(length, 100);  // "gruen" times 20
  // With 5 going in, the 5 characters of "gruen" are no longer more, so the call returns false and
  // the value stays as it was.
  length = 5;
  EXPECT_FALSE(qm_getMaxFieldAllowItemLength(view.get(), 2, &length));
  EXPECT_EQ(length, 5);
  db[7] = nullptr;
}

// Toggle and radio choices share one flat array in the field, four words to a choice: label,
// callback, value and help text. Word w of choice n is therefore at n * 4 + w; the value of the
// second choice, for example, is word 6.
TEST(WidgetValues, ToggleChoicesAreCollectedInTheOpenField) {
  auto view = std::make_unique<ViewRecord>();
  auto field = std::make_unique<ViewField>();
  view->fields[1] = field.get();
  // The add functions take no field argument; they append to the field that lastFieldIndex names.
  view->lastFieldIndex = 1;
  const XtCallbackProc routine = [](Widget, XtPointer, XtPointer) {};
  const char value[] = "J";
  std::string label = "Linie";
  qmVw_AddToToggleItem(view.get(), label.c_str(), routine, value, "Hilfe");
  // The value travels as a bare pointer that is never followed, so a number cast to a pointer
  // comes back unchanged in word 6.
  qmVw_AddToRadioItem(view.get(), "Bogen", nullptr, reinterpret_cast<const char*>(436), nullptr);
  qmVw_AddToToggleItem(view.get(), nullptr, routine, value, "x");  // end entry
  // Changed after the call to show that the list holds its own copy of the label; a borrowed
  // pointer would no longer read "Linie".
  label = "geändert";

  ASSERT_NE(field->optionList, nullptr);
  // Two choices of four words make 8. The end entry is not counted, though its four null words
  // follow at 8 to 11.
  ASSERT_EQ(field->optionWords, 8);
  char** words = field->optionList;
  EXPECT_STREQ(words[0], "Linie");  // a copy
  EXPECT_EQ(reinterpret_cast<XtCallbackProc>(words[1]), routine);
  EXPECT_EQ(words[2], value);  // the caller's pointer
  EXPECT_STREQ(words[3], "Hilfe");
  EXPECT_STREQ(words[4], "Bogen");
  EXPECT_EQ(words[6], reinterpret_cast<const char*>(436));
  EXPECT_EQ(words[7], nullptr);
  for (int i = 8; i < 12; ++i) EXPECT_EQ(words[i], nullptr) << i;

  // A full list of 4096 choices takes no further one.
  for (int i = 2; i < 4100; ++i) qmVw_AddToToggleItem(view.get(), "v", nullptr, nullptr, nullptr);
  // The loop makes 4098 calls on top of the two choices already there. 4094 of them fill the list
  // up to 4096 and the last four change nothing.
  EXPECT_EQ(field->optionWords, 4096 * 4);
  qmVw_AddToToggleItem(view.get(), nullptr, nullptr, nullptr, nullptr);
  // Even a full list has room for its end entry. Reading it through words, fetched when there were
  // two choices, also requires that the array does not move while it grows.
  EXPECT_EQ(words[4096 * 4], nullptr);

  // Label and help text are copies that belong to the list and are freed here. Callback and value
  // belong to the caller and are left alone; XtFree accepts the null help texts.
  for (int i = 0; i < field->optionWords; i += 4) {
    XtFree(words[i]);
    XtFree(words[i + 3]);
  }
  XtFree(reinterpret_cast<char*>(words));
}

TEST(WidgetValues, LoadFile2StringReadsTheWholeFile) {
  talvosys.VirtuellerSpeicher_Klein = 4096;
  const std::string path = talvo_test::workDir() + "/text.txt";
  // 16 characters here and 900 times 10 below make 9016 bytes, more than twice the 4096 set above,
  // so the text cannot fit in a single page.
  std::string content = "Zeile 1\nZeile 2\n";
  for (int i = 0; i < 900; ++i) content += "mehr Text ";  // more than one page
  talvo_test::writeFile(path, content);
  char* text = nullptr;
  ASSERT_TRUE(qm_LoadFile2String(path.c_str(), &text));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), content);
  // The buffer has to reach at least 32 bytes past the content, all of them zero, not just the one
  // that ends the string.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(text[content.size() + i], '\0');
  // The loaded text is the caller's to release, with free and not with XtFree.
  std::free(text);

  talvo_test::writeFile(path, "");
  // An empty file is a success with an empty string. Null is kept for a file that cannot be read,
  // so callers can tell the two apart.
  ASSERT_TRUE(qm_LoadFile2String(path.c_str(), &text));
  EXPECT_STREQ(text, "");
  std::free(text);

  // A non-null marker, so that the null below can only come from the failing call itself.
  text = reinterpret_cast<char*>(1);
  EXPECT_FALSE(qm_LoadFile2String((talvo_test::workDir() + "/fehlt.txt").c_str(), &text));
  EXPECT_EQ(text, nullptr);
}

TEST(WidgetValues, ShowWidgetClassPrintsOneWord) {
  const struct {
    WidgetClass* widgetClass;
    const char* word;
  } cases[] = {
      {&xmFormWidgetClass, "Form"},
      {&xmSelectionBoxWidgetClass, "SAelectionBox"},
      {&xmCommandWidgetClass, "Command"},  // a selection box of its own class
      {&xmDialogShellWidgetClass, "DialogShell"},
      {&applicationShellWidgetClass, "Unbekannt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const WidgetClass widgetClass = *c.widgetClass;
    // The function prints to standard output, so it runs in a child process whose output can be
    // collected. std::exit flushes the stdio buffers; without that the word could be lost.
    const auto result = talvo_test::runInChild([widgetClass] {
      qm_ShowWidgetClass(widgetClass);
      std::exit(0);
    });
    EXPECT_EQ(result.out, std::string(c.word) + "\n");
  }
}

TEST(WidgetValues, TimerRunsTheHandlerOnce) {
  // Static, since a lambda used as a plain signal handler cannot capture. volatile sig_atomic_t is
  // the type a handler may write while the main program reads it.
  static volatile std::sig_atomic_t fired = 0;
  // A static keeps its value when the test is repeated in one process, so it is reset on each run.
  fired = 0;
  qm_ExecuteTimer(0, [](int) { fired = fired + 1; }, 0, 20000);
  const auto deadline =
      std::chrono::steady_clock::now() + talvo_test::scaled(std::chrono::seconds(10));
  // Spins until the handler has run; the deadline turns a timer that never fires into a failed
  // test instead of a hang.
  while (fired == 0 && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_EQ(fired, 1);
  // Takes the handler off the signal again, so that a later SIGALRM in this process does not run
  // it.
  signal(SIGALRM, SIG_DFL);
}

TEST(WidgetValues, NoDataMessageGoesToTheInformationWindow) {
  // The record of the last call outlives a test, so only the increase by one is compared, not an
  // absolute number.
  const int before = qmVw_LastInformationWindowCall().calls;
  qmVw_NoDataAvailableMsg(nullptr);
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.calls, before + 1);
  EXPECT_EQ(call.title, "Info");
  EXPECT_EQ(call.heading, "Keine Daten vorhanden");
  EXPECT_EQ(call.modal, 1);
  EXPECT_EQ(compoundText(call.text),
            "Es sind keine Daten vorhanden,\ndie verarbeitet werden können.");
}

TEST_F(WidgetFunctions, ToolTipsAreSwitchedOnAndWrapped) {
  Widget button = XtVaCreateManagedWidget("knopf", xmPushButtonWidgetClass, qmWidget_MainForm,
                                          nullptr);
  std::string text;
  for (int i = 0; i < 10; ++i) text += "Werkzeug ";
  text += "ende";  // 94 + 4 characters with blanks
  // Ten words of nine characters with their blanks and "ende" make 94; six more bring the text to
  // exactly 100 and its last word to ten.
  text.resize(100, 'x');
  AddTip2Widget(button, text.c_str(), 0, 0);

  Boolean enabled = False;
  int delay = 0, duration = 0;
  // Read from the top level and not from the button: in Motif the switch and the delays of tool
  // tips belong to the shell and hold for all widgets below it.
  XtVaGetValues(top_, XmNtoolTipEnable, &enabled, XmNtoolTipPostDelay, &delay,
                XmNtoolTipPostDuration, &duration, nullptr);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(delay, 4000);
  EXPECT_EQ(duration, 8500);

  const std::string tip = tipOf(button);
  std::istringstream lines(tip);
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    ++count;
    EXPECT_LE(line.size(), 50u) << line;
    joined += line;
  }
  // Five words with blanks take 44 characters and a sixth would make 53, over the limit of 50. Ten
  // words thus fill at least two lines, and the ten-character last word does not fit behind five
  // others.
  EXPECT_GE(count, 3) << tip;
  // Each break stands where a blank was: lines of 44, 44 and 10 characters hold 98, and the two
  // breaks between them bring back the 100.
  EXPECT_EQ(joined.size() + count - 1, 100u) << tip;  // the breaks replaced blanks

  // An empty or null text changes nothing; it does not remove the tip set before.
  AddTip2Widget(button, "", 0, 0);
  EXPECT_EQ(tipOf(button), tip);
  AddTip2Widget(button, nullptr, 0, 0);
  EXPECT_EQ(tipOf(button), tip);
}

TEST_F(WidgetFunctions, ClosedViewsLeaveRestoreButtonsSideBySide) {
  auto first = openView("Adressen", 1);
  auto second = openView("Projekte", 1);
  auto plain = openView("Dialog", 0);
  // Set to another value first, so the 27 below must come from the callback.
  modal_response = 0;
  UnmapWidget_CB(nullptr, first.get(), nullptr);
  EXPECT_EQ(modal_response, 27);
  UnmapWidget_CB(nullptr, second.get(), nullptr);
  // Closing a view twice must not add a second button; the child count of 2 further down checks
  // this.
  UnmapWidget_CB(nullptr, first.get(), nullptr);  // already has its button
  UnmapWidget_CB(nullptr, plain.get(), nullptr);  // container type 0: no button
  settle();

  for (ViewRecord* view : {first.get(), second.get(), plain.get()}) {
    SCOPED_TRACE(view->title);
    EXPECT_EQ(view->unmapped, 1);
    EXPECT_FALSE(isViewable(view->shell));
  }
  EXPECT_EQ(plain->minimiseButton, nullptr);
  ASSERT_NE(first->minimiseButton, nullptr);
  ASSERT_NE(second->minimiseButton, nullptr);
  // Both buttons hang in one strip, created under the main form, which is why the fixture has to
  // provide that form.
  Widget strip = XtParent(first->minimiseButton);
  EXPECT_EQ(XtParent(second->minimiseButton), strip);
  EXPECT_STREQ(XtName(strip), "qum_pushbutton_container");
  EXPECT_EQ(XtParent(strip), qmWidget_MainForm);
  WidgetList children = nullptr;
  Cardinal childCount = 0;
  XtVaGetValues(strip, XmNchildren, &children, XmNnumChildren, &childCount, nullptr);
  EXPECT_EQ(childCount, 2u);

  // Returns x, y, width and height in this order; the checks below index them as 0 to 3.
  const auto box = [](Widget w) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    return std::vector<int>{x, y, width, height};
  };
  const auto stripBox = box(strip);
  EXPECT_EQ(stripBox[0], 10);
  // The lower edge of the strip lies 10 above the bottom of the 400 high form, at 390, whatever
  // height the buttons give it.
  EXPECT_EQ(stripBox[1] + stripBox[3], 400 - 10);
  const auto a = box(first->minimiseButton);
  const auto b = box(second->minimiseButton);
  EXPECT_STREQ(XtName(first->minimiseButton), "qum_pushbutton");
  EXPECT_EQ(a[1], b[1]);
  // The second button starts at or behind the right end of the first, so they share a row without
  // overlapping.
  EXPECT_GE(b[0], a[0] + a[2]);

  EXPECT_EQ(labelText(first->minimiseButton), "Adressen");
  EXPECT_EQ(tipOf(first->minimiseButton), "Regeneriert das Fenster.");
  EXPECT_EQ(XtHasCallbacks(first->minimiseButton, XmNactivateCallback), XtCallbackHasSome);

  // A view without a shell is left alone.
  auto unbuilt = std::make_unique<ViewRecord>();
  // Another marker: the call must return before it sets the response to 27 or marks the view as
  // unmapped.
  modal_response = 9;
  UnmapWidget_CB(nullptr, unbuilt.get(), nullptr);
  EXPECT_EQ(modal_response, 9);
  EXPECT_EQ(unbuilt->unmapped, 0);
}

TEST_F(WidgetFunctions, WaitsFollowTheShellAndGiveUpWhenTheTopLevelIsIconified) {
  Widget popup = XtVaCreatePopupShell("warte", transientShellWidgetClass, top_, XmNwidth, 60,
                                      XmNheight, 40, nullptr);
  Widget inside = XtVaCreateManagedWidget("inhalt", xmFormWidgetClass, popup, XmNwidth, 60,
                                          XmNheight, 40, nullptr);
  XtPopup(popup, XtGrabNone);
  // The waits are given a widget inside the shell, not the shell itself, and have to find the
  // shell above it.
  qmVw_WaitUntilMapped(inside);
  EXPECT_TRUE(isViewable(popup));
  XtPopdown(popup);
  qmVw_WaitUntilUnmapped(inside);
  EXPECT_FALSE(isViewable(popup));

  // The top level goes away while the dialog waits for a map that cannot
  // come: the wait returns. A late map of the dialog shows the wait hung.
  XtAppAddWorkProc(
      qum_context,
      [](XtPointer top) -> Boolean {
        // Work procedures run when no event is pending, so the top level disappears while the wait
        // below is already running its event loop.
        XtUnmapWidget(static_cast<Widget>(top));
        // True removes the work procedure after this one run.
        return True;
      },
      top_);
  // After 10 seconds the dialog is mapped after all, which ends a hung wait. The last check then
  // finds the popup viewable and fails, where the test would otherwise block for good.
  XtAppAddTimeOut(
      qum_context, 10000,
      [](XtPointer shell, XtIntervalId*) { XtPopup(static_cast<Widget>(shell), XtGrabNone); },
      popup);
  qmVw_WaitUntilMapped(inside);
  EXPECT_FALSE(isViewable(top_));
  EXPECT_FALSE(isViewable(popup));
}

TEST_F(WidgetFunctions, FlyingTipShowsHeadingAndText) {
  auto field = std::make_unique<ViewField>();
  // Without a heading there is no tip, and null comes back instead of a frame.
  EXPECT_EQ(qmVw_FlyingTip(field.get(), qmWidget_MainForm, nullptr, "x", 1), nullptr);
  Widget frame = qmVw_FlyingTip(field.get(), qmWidget_MainForm, "Farbe", "red", 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_STREQ(XtName(frame), "display_frame");
  settle();
  EXPECT_TRUE(isViewable(frame));
  // The path starts below the returned frame, so a second widget named display_frame lies between
  // it and the label.
  Widget label = XtNameToWidget(frame, "display_frame.display_label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(labelText(label), "Farbe\nred\n");

  // A last argument of 0 hides the tip. The same frame comes back, so it is reused and not built
  // anew.
  EXPECT_EQ(qmVw_FlyingTip(field.get(), qmWidget_MainForm, "Farbe", "blue", 0), frame);
  settle();
  EXPECT_FALSE(isViewable(frame));
  XtDestroyWidget(frame);
  settle();
  EXPECT_EQ(qmVw_FlyingTip(field.get(), nullptr, "Farbe", "blue", 1), nullptr);
}

TEST_F(WidgetFunctions, SensitivityLabelsShellsAndFocus) {
  auto field = std::make_unique<ViewField>();
  field->widget = XtVaCreateManagedWidget("feld", xmPushButtonWidgetClass, qmWidget_MainForm,
                                          nullptr);
  // The new label is also left in the global LastWidget, as is the row column further down.
  field->label = qmVw_CreateLabel_INT(qmWidget_MainForm, "Name\nVorname");
  EXPECT_EQ(LastWidget, field->label);
  EXPECT_STREQ(XtName(field->label), "qum_label");
  EXPECT_EQ(labelText(field->label), "Name\nVorname");

  // Switching a field off reaches both its input widget and its label, and a part the field does
  // not have is skipped.
  qmVw_DeactivateVf(field.get());  // no selection button: left out
  EXPECT_FALSE(qmVw_isWidgetActive(field->widget));
  EXPECT_FALSE(qmVw_isWidgetActive(field->label));
  qmVw_ActivateVf(field.get());
  EXPECT_TRUE(qmVw_isWidgetActive(field->widget));
  EXPECT_TRUE(qmVw_isWidgetActive(field->label));
  qmVw_DeactivateWidget(nullptr);

  Widget rows = qmVw_RowColumn(qmWidget_MainForm, XmVERTICAL);
  EXPECT_EQ(LastWidget, rows);
  EXPECT_STREQ(XtName(rows), "mainrc");

  // A view without a shell remembers no focus widget.
  auto view = std::make_unique<ViewRecord>();
  EXPECT_EQ(qmVw_PushFocusWidget(field->widget, view.get(), nullptr), nullptr);
  EXPECT_EQ(qmVw_RememberedFocusWidget(view.get()), nullptr);
  Widget shell = XtVaCreatePopupShell("weg", xmDialogShellWidgetClass, top_, nullptr);
  // Takes the address of the variable so that it can reset it to null; this makes the second call
  // below harmless.
  qmVw_DestroyShell(&shell);
  EXPECT_EQ(shell, nullptr);
  qmVw_DestroyShell(&shell);
}
