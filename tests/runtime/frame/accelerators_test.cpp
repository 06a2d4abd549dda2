// Window-wide accelerators and mnemonics on a real X server with Motif
// widgets: key presses are built by hand and handed to HandleMnemonic.
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_accelerators.h"
#include "qm_frame.h"

#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/Shell.h>
#include <X11/keysym.h>

#include <string>

namespace {

// Both counters are globals because the toolkit's C callbacks carry no fixture pointer here. They
// keep their value from one test to the next, so each count that matters is reset just before the
// key press it measures.
int g_fired = 0;
int g_warnings = 0;

void countActivation(Widget, XtPointer, XtPointer) { ++g_fired; }
void countWarning(String, String, String, String, String*, Cardinal*) { ++g_warnings; }

// Fixture with one shell and a bulletin board inside it. A test first creates its widgets on the
// board, then calls show() and focus(), and only then builds a key event, because XtWindow gives
// no window for a widget that is not yet realized.
class Accelerators : public ::testing::Test {
 protected:
  // Keys pressed through XTEST reach the window with the keyboard focus: on an X
  // server of its own no other test's window can take it.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    app_ = talvo_test::openToolkit(display_);
    // Toolkit warnings go to the counter instead of stderr, which lets a test assert how many were
    // raised.
    XtAppSetWarningMsgHandler(app_, countWarning);
    qmWidget_TopLevel_Display = display_;
    shell_ = XtVaAppCreateShell("talvo", "Talvo", topLevelShellWidgetClass, display_, XmNwidth,
                                400, XmNheight, 200, nullptr);
    // Zero margins and XmRESIZE_NONE keep the children at the coordinates given and the board at
    // 400 by 200, so distances between widgets can be read straight from the test.
    board_ = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, shell_, XmNmarginWidth,
                                     0, XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE,
                                     XmNwidth, 400, XmNheight, 200, nullptr);
  }

  void TearDown() override { qmWidget_TopLevel_Display = nullptr; }

  Widget field(const char* name, Position x, Position y) {
    return XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, board_, XmNx, x, XmNy, y,
                                   XmNwidth, 100, XmNheight, 20, nullptr);
  }

  // Motif drops XmNaccelerator on work-area buttons, so the accelerator is
  // given as a resource, as the program's resource file would.
  Widget saveButton(Widget parent, const char* accelerator) {
    // The loose binding matches a widget named speichern at any depth. Resources are read when a
    // widget is created, so the entry has to be in the database before the button is made.
    std::string line = "*speichern.accelerator: ";
    line += accelerator;
    XrmDatabase database = XtDatabase(display_);
    XrmPutLineResource(&database, line.c_str());
    Widget button = XtVaCreateManagedWidget("speichern", xmPushButtonWidgetClass, parent, XmNx,
                                            300, XmNy, 150, nullptr);
    XtAddCallback(button, XmNactivateCallback, countActivation, nullptr);
    return button;
  }

  void show() {
    XtRealizeWidget(shell_);
    settle();
    // The focus goes only to a viewable window: a window manager maps it
    // into its frame in its own time.
    ASSERT_TRUE(talvo_test::pumpUntil(shell_, [this] { return talvo_test::isViewable(shell_); },
                                      10000))
        << "the shell is not shown";
    // XSetInputFocus on a window that is not viewable raises BadMatch, hence the wait above.
    XSetInputFocus(display_, XtWindow(shell_), RevertToParent, CurrentTime);
    settle();
  }

  void settle() { talvo_test::settle(shell_); }

  // Builds the event locally without sending it through the server. A keycode names a physical
  // key, so on a usual layout XK_n and XK_N give the same one, and ShiftMask in state makes the
  // difference.
  XKeyEvent key(Widget target, KeySym keysym, unsigned int state) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = display_;
    event.window = XtWindow(target);
    event.root = DefaultRootWindow(display_);
    event.time = CurrentTime;
    event.state = state;
    event.keycode = XKeysymToKeycode(display_, keysym);
    event.same_screen = True;
    return event;
  }

  // Looks the focus up through board_, so board_ must belong to the same shell as the widget.
  void focus(Widget widget) {
    ASSERT_TRUE(XmProcessTraversal(widget, XmTRAVERSE_CURRENT));
    settle();
    ASSERT_EQ(XmGetFocusWidget(board_), widget);
  }

  // Declared after ownDisplay_, so it is constructed once that exists and is released before it
  // goes.
  talvo_test::PointerLock lock_;  // the shell takes the keyboard focus
  Display* display_ = nullptr;
  XtAppContext app_ = nullptr;
  Widget shell_ = nullptr;
  Widget board_ = nullptr;
};

}  // namespace

TEST_F(Accelerators, CtrlKeyFiresTheButtonOnceAndTheFocusReturns) {
  Widget text = field("text", 10, 10);
  Widget button = saveButton(board_, "Ctrl<Key>s");
  show();
  focus(text);

  struct Case {
    const char* what;
    KeySym keysym;
    unsigned int state;
    bool sensitive;
    // Expected return value of HandleMnemonic, kept apart from fired: an insensitive button
    // swallows the key yet runs no callback.
    bool consumed;
    int fired;
  };
  const Case cases[] = {
      {"Ctrl+s", XK_s, ControlMask, true, true, 1},
      {"Ctrl+Alt+s: unnamed modifiers do not matter", XK_s, ControlMask | Mod1Mask, true, true, 1},
      {"s without Ctrl", XK_s, 0, true, false, 0},
      {"Ctrl+d matches nothing", XK_d, ControlMask, true, false, 0},
      {"insensitive button: consumed, nothing happens", XK_s, ControlMask, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in every case, so the insensitive one cannot affect another if the table is reordered.
    XtSetSensitive(button, c.sensitive ? True : False);
    g_fired = 0;
    EXPECT_EQ(HandleMnemonic(text, key(text, c.keysym, c.state)), c.consumed ? True : False);
    settle();
    EXPECT_EQ(g_fired, c.fired);
    EXPECT_EQ(XmGetFocusWidget(board_), text);
  }
}

TEST_F(Accelerators, ShellAsStartSearchesItsManagedChild) {
  Widget text = field("text", 10, 10);
  saveButton(board_, "Ctrl<Key>s");
  show();
  focus(text);
  g_fired = 0;
  // The search starts at the shell although the event carries the text field's window. With no
  // settle() before the count is checked, the callback must have run inside the call.
  EXPECT_TRUE(HandleMnemonic(shell_, key(text, XK_s, ControlMask)));
  EXPECT_EQ(g_fired, 1);
}

TEST_F(Accelerators, MenuButtonsAreLeftToMotif) {
  Widget text = field("text", 10, 10);
  Widget bar = XmCreateMenuBar(board_, const_cast<char*>("leiste"), nullptr, 0);
  XtVaSetValues(bar, XmNx, 0, XmNy, 100, nullptr);
  XtManageChild(bar);
  XrmDatabase database = XtDatabase(display_);
  XrmPutLineResource(&database, "*speichern.accelerator: Ctrl<Key>s");
  // Takes the same accelerator resource as saveButton() would set, but on a cascade button in a
  // menu bar. The key must then come back unconsumed with no callback run.
  Widget cascade = XtVaCreateManagedWidget("speichern", xmCascadeButtonWidgetClass, bar, nullptr);
  XtAddCallback(cascade, XmNactivateCallback, countActivation, nullptr);
  show();
  focus(text);
  g_fired = 0;
  EXPECT_FALSE(HandleMnemonic(text, key(text, XK_s, ControlMask)));
  EXPECT_EQ(g_fired, 0);
}

TEST_F(Accelerators, UnknownKeyNameWarnsOnEveryPressAndNeverMatches) {
  Widget text = field("text", 10, 10);
  saveButton(board_, "Ctrl<Key>keinTaste");
  show();
  focus(text);
  g_fired = 0;
  // Reset after show(), so warnings from creating and realizing the widgets are not counted.
  g_warnings = 0;
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    EXPECT_FALSE(HandleMnemonic(text, key(text, XK_s, ControlMask)));
    // The total must equal the press number, 1 and then 2: exactly one warning per press, so the
    // failed name may not be remembered silently.
    EXPECT_EQ(g_warnings, press);
  }
  EXPECT_EQ(g_fired, 0);
}

// The label covers x 120..179. "rechts" starts at 200, a gap of 20, and "links" ends at 109, a gap
// of 10, yet a left-to-right label must skip the closer "links". "unten" at y 100 is 70 below the
// label and loses to "rechts"; at y 40 the gap is 10 and it wins.
TEST_F(Accelerators, LabelMnemonicFocusesTheNearestFieldOnItsReadingSide) {
  struct Case {
    const char* what;
    unsigned char direction;
    Position belowY;  // label spans y 10..29
    KeySym keysym;
    unsigned int state;
    const char* expected;  // name of the field with the focus afterwards
    bool consumed;
  };
  const Case cases[] = {
      {"field to the right is nearer", XmSTRING_DIRECTION_L_TO_R, 100, XK_n, Mod1Mask, "rechts",
       true},
      {"field below is nearer", XmSTRING_DIRECTION_L_TO_R, 40, XK_n, Mod1Mask, "unten", true},
      {"upper-case key with Shift", XmSTRING_DIRECTION_L_TO_R, 100, XK_N, Mod1Mask | ShiftMask,
       "rechts", true},
      {"right-to-left label looks left", XmSTRING_DIRECTION_R_TO_L, 100, XK_n, Mod1Mask, "links",
       true},
      {"no Alt: no mnemonic", XmSTRING_DIRECTION_L_TO_R, 100, XK_n, 0, "start", false},
      {"other key matches nothing", XmSTRING_DIRECTION_L_TO_R, 100, XK_q, Mod1Mask, "start",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own window.
    Widget shell = XtVaAppCreateShell("talvo", "Talvo", topLevelShellWidgetClass, display_,
                                      XmNwidth, 400, XmNheight, 200, nullptr);
    // field() and focus() work on board_, so it is pointed at this case's board.
    board_ = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, shell, XmNmarginWidth,
                                     0, XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE,
                                     XmNwidth, 400, XmNheight, 200, nullptr);
    // Holds the focus before the press, so an unmatched key shows up as "start" still having it.
    Widget start = field("start", 10, 170);
    field("links", 10, 10);
    // XmNrecomputeSize False stops the label from shrinking to its text, which would change the
    // distances.
    XtVaCreateManagedWidget("name", xmLabelWidgetClass, board_, XmNx, 120, XmNy, 10, XmNwidth,
                            60, XmNheight, 20, XmNrecomputeSize, False, XmNmnemonic, XK_n,
                            XmNstringDirection, c.direction, nullptr);
    field("rechts", 200, 10);
    field("unten", 120, c.belowY);
    XtRealizeWidget(shell);
    settle();
    focus(start);
    EXPECT_EQ(HandleMnemonic(start, key(start, c.keysym, c.state)), c.consumed ? True : False);
    settle();
    Widget now = XmGetFocusWidget(board_);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(std::string(XtName(now)), c.expected);
    // Leaves board_ pointing at a destroyed widget until the next case assigns it, so nothing may
    // use it in between or in TearDown.
    XtDestroyWidget(shell);
    settle();
  }
}
