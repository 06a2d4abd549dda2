// The X toolkit on the test display for tests of widget code: one
// application context per call, the display registered with it.
#pragma once

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include <X11/Intrinsic.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

typedef union __XmStringRec* XmString;  // as Motif declares it

namespace talvo_test {

// A menu callback that does nothing, for entries a test only builds.
inline void ignoreCall(Widget, XtPointer, XtPointer) {}

// Initializes the toolkit, creates an application context and registers
// `display` with it (application name "talvo", class "Talvo").
XtAppContext openToolkit(Display* display);

// An unrealized application shell on `display` (its own application
// context) made the frame's top level in start mode 1.
Widget openFrameShell(Display* display);
// openFrameShell with the display's default colormap and depth in
// talvosys, so that colour names become the server's colours.
Widget openColourShell(Display* display);

// Starts the frame in start mode 1 in this process (the drawing area on
// GLX, or on Xlib with QM_XLIB=yes when `xlib`), root logins allowed as the
// tests run as root; true when the start succeeded.
bool startDrawingFrame(const char* programName, bool xlib = false);
// Starts the CAD frame (start mode 0: tool bar, status line and the
// kernel's drawing-area handlers) in this process under a name no other
// process carries, and marks the event loop as running; the top level is
// realized and mapped; with `xlib` on Xlib (QM_XLIB=yes). True when the
// start succeeded.
bool startCadFrame(const char* programName, bool xlib = false);

// The frame's drawing window keeps its pixels while mapped (so tests can
// read back what was drawn); settles the top level and takes the window
// sizes anew.
void keepDrawingPixels();

// Opens an application shell of class "Quilmer" (width × height) on the
// test display, realizes it and makes it the frame's top level
// (qum_context, qmWidget_TopLevel, qmWidget_TopLevel_Display); under a
// window manager once the window manager has taken it into its frame.
Widget openFrameTopLevel(const char* programName, Dimension width, Dimension height);

// openFrameTopLevel with a managed form of the same size as the main form
// (qmWidget_MainForm), after the top level became viewable (null when it
// did not within 10 s).
Widget openMainFormTopLevel(const char* programName, Dimension width, Dimension height);

// The text of a label, text field or multi-line text.
std::string widgetText(Widget widget);
// Inserts the text at the end of a text field or multi-line text as a
// paste would (the modify-verify callbacks run); the text afterwards.
std::string insertText(Widget widget, const char* text);

// Dispatches every event pending in the widget's application context, a
// round trip to the server before each pass, until a round trip brings no
// more.
void settle(Widget widget);
// True when the pointer stands at (x, y) of the root window. Callers skip
// xdotool's "mousemove --sync" then: it waits for a move that never comes
// and gives up only after 500 polls of the server (15 s, more under load).
bool pointerStandsAt(Display* display, int x, int y);
// Runs xdotool with `arguments`, a step of a test that moves the pointer,
// clicks or types as a user would, and waits for it to end, at most
// `seconds`. Fails the test naming the step when xdotool cannot be started,
// ends with a status other than 0, or is still running at the deadline (it
// is killed then); whether the step was done. Hold a PointerLock.
bool xdotool(const std::vector<std::string>& arguments, int seconds = 30);
// Types `text` as a user would (xdotool, 15 ms a key) into `field`, a text
// field or multi-line text holding the keyboard focus, then dispatches the
// events of its application context until the field shows `shows` (a field
// may change the case or cut what it takes), at most `seconds`. Fails the
// test naming the field's text then; whether it shows it. On the shared
// test display hold a PointerLock: xdotool types a character the keymap
// lacks by remapping a spare key for a moment, and two typings at once, or
// a focus another test takes, lose keys. A test of its own display
// (PrivateDisplay) needs none.
bool typeInto(Widget field, const std::string& text, const std::string& shows, int seconds = 30);
// Moves the pointer to (x, y) of the root window as a user would and waits
// until it stands there: one bounded xdotool step as above (none when it
// stands there already); whether it stands there. Hold a PointerLock.
bool movePointer(Display* display, int x, int y, int seconds = 30);
// Presses and releases the key through XTEST (the modifier held around it)
// and settles the widget's application context. Hold a PointerLock.
void pressKey(Widget widget, KeySym key, KeySym modifier = 0);
// Sends a key press (no modifier) to the widget's window, as the server
// delivers a key typed while it has the focus; no pointer or focus moves.
void sendKeyEvent(Widget widget, KeySym key);
// Settles, then dispatches events of the widget's application context
// until the condition holds (true) or the time has passed (false).
bool pumpUntil(Widget widget, const std::function<bool()>& condition, int milliseconds);
// True when the widget is realized and its window viewable.
bool isViewable(Widget widget);

// The text of a compound string, a line feed for each separator; the font
// tags it names are added to *fontTags in order.
std::string compoundText(XmString string, std::vector<std::string>* fontTags = nullptr);
// The text of a label's compound string, as compoundText gives it.
std::string labelText(Widget label, std::vector<std::string>* fontTags = nullptr);

// Copies the shipped option files (share/dlg) into the option-file folder
// "dlg" of the use directory; that folder.
std::string installOptionFiles();

// The push buttons of an option menu's panes, cascaded panes followed, in
// order.
std::vector<Widget> optionEntries(Widget menu);
// Activates the entry of option menu `menu` whose value (its user data) is
// `value` ("" is "Freie Eingabe"); false when there is none.
bool chooseOption(Widget menu, const std::string& value);
// The label of the entry the option menu shows.
std::string shownOption(Widget menu);

// The top-level window (a child of the root) whose title `titled` accepts
// and which takes the close request WM_DELETE_WINDOW; 0 when none appeared
// within the timeout.
Window findTopLevel(Display* display, const std::function<bool(const std::string&)>& titled,
                    std::chrono::milliseconds timeout);
// The same for the title `title`.
Window findTopLevel(Display* display, const std::string& title, std::chrono::milliseconds timeout);
// Gives top-level window `window` the keyboard focus as a window manager
// would, once it is viewable (a window is titled before it is mapped, and
// the focus cannot go to an unmapped one): waits at most `seconds` for both.
// Fails the test naming the step when it stays unmapped or xdotool fails;
// whether the focus went there. Hold a PointerLock.
bool focusWhenViewable(Display* display, Window window, int seconds = 30);
// Waits until the program gives top-level `window` the keyboard focus (the
// input focus is the window or a window inside it), as it does once it
// waits for an answer there: a key given before goes to another window, or
// answers before the program waits for it and is dropped. At most
// `seconds`; fails the test naming the window and where the focus stands
// when it runs out. No window manager needed, nothing moved.
bool waitForFocusIn(Display* display, Window window, int seconds = 30);
// Waits until the window manager has handled every request that reached
// the X server before the call (`display` is synced first): it handles a
// request of a connection of the test's own (_NET_REQUEST_FRAME_EXTENTS
// for a fresh window) after them, in order. At most `milliseconds`
// (scaled); false, with a failure of the test, when it did not answer.
bool windowManagerCaughtUp(Display* display, int milliseconds = 10000);
// Whether the keyboard focus stands in `window` within `milliseconds`
// (unscaled, no failure added); `at` gets where it stood last.
bool focusReached(Display* display, Window window, int milliseconds, Window* at = nullptr);
// Starts a process of its own that waits, at most `seconds`, for a viewable
// top-level window titled `title` on the display DISPLAY names, gives it the
// keyboard focus and presses and releases `key` there through XTEST.
// Windows that vanish while it looks are passed over. It ends with 0 when
// the key went out, 2 when no such window was shown in time, 3 when the
// focus did not reach it. Its process id, -1 when it could not start.
pid_t keyWhenShown(const std::string& title, KeySym key, int seconds);
// What a window manager sends when the user closes the window.
void sendDeleteWindow(Display* display, Window window);

// Plays the window manager's part for activation requests where there is
// none: its own connection selects SubstructureRedirect on the root window
// and collects the "_NET_ACTIVE_WINDOW" client messages sent there; under a
// window manager it watches the root's children and collects them beside
// it. Hold a PointerLock meanwhile: one client may redirect.
class ActivationWatcher {
 public:
  struct Request {
    Window window;
    int format;
    long data[5];
  };
  ActivationWatcher();
  ~ActivationWatcher();
  ActivationWatcher(const ActivationWatcher&) = delete;
  ActivationWatcher& operator=(const ActivationWatcher&) = delete;
  // False when the redirect could not be selected without a window manager.
  bool ready() const { return ready_; }
  // The requests that arrived (after a round trip), oldest first.
  std::vector<Request> requests();

 private:
  Display* display_ = nullptr;
  bool ready_ = false;
  std::vector<Request> received_;
};

}  // namespace talvo_test
