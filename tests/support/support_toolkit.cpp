// The X toolkit set-up shared by the widget tests.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"
#include "program_driver.h"
#include "wait_within.h"

#include "qm_answers.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_view_fields.h"
#include "qm_window_layout.h"

#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo_test {

// Makes a new application context per call and attaches the display, which the caller has already
// opened. An argument count of 0 keeps the test program's own options out of the toolkit.
XtAppContext openToolkit(Display* display) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  int argc = 0;
  XtDisplayInitialize(app, display, "talvo", "Talvo", nullptr, 0, &argc, nullptr);
  return app;
}

// The shell is created but not realized, so it has no X window yet. The context is not returned;
// it can be had from the shell through XtWidgetToApplicationContext.
Widget openFrameShell(Display* display) {
  openToolkit(display);
  Widget shell =
      XtAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, display, nullptr, 0);
  modul_init_mode = 1;
  qmWidget_TopLevel = shell;
  qmWidget_TopLevel_Display = display;
  return shell;
}

Widget openColourShell(Display* display) {
  Widget shell = openFrameShell(display);
  talvosys.colormap = DefaultColormap(display, DefaultScreen(display));
  talvosys.visualInfo.depth = DefaultDepth(display, DefaultScreen(display));
  return shell;
}

namespace {

// Answers for the information windows the start may show (a missing
// folder, a server hint); taken after the answers a test queued itself.
constexpr int kStartWindowAnswers = 8;
// A start that has not returned by then waits in a modal window beyond the
// queued answers: the process ends, naming the step and the windows shown.
constexpr int kStartSeconds = 90;

// Starts the program's frame with spare answers queued, so that an information window does not
// block the test, and afterwards takes the unused spare ones out again.
bool startFrame(const char* programName, int startMode) {
  qm_EnableRootLogin();
  // global_argv keeps the pointer: the name outlives the call.
  static char program[64];
  std::snprintf(program, sizeof program, "%s", programName);
  char* argv[] = {program, nullptr};
  for (int i = 0; i < kStartWindowAnswers; ++i) qm_QueueAnswer(-1);
  bool started = false;
  {
    // The block limits the watchdog to the start itself: it is gone before the answers are sorted
    // out.
    const Watchdog watchdog(std::string("start of the frame \"") + program +
                                "\" (a modal window beyond the queued answers?)",
                            kStartSeconds);
    started = qmVw_InitToplevelForm(1, argv, program, nullptr, startMode);
  }
  std::vector<int> left;
  for (int answer = 0; qm_TakeQueuedAnswer(&answer);) left.push_back(answer);
  // The spare answers stand last in the queue, so whatever is left beyond eight belongs to the
  // test. With two queued by the test and one taken, nine are left and 9 - 8 = 1 goes back; with
  // six left, none does.
  const std::size_t theirs = left.size() > kStartWindowAnswers ? left.size() - kStartWindowAnswers : 0;
  for (std::size_t i = 0; i < theirs; ++i) qm_QueueAnswer(left[i]);
  return started;
}

// The frame's top level as its user sees it: viewable and, under a window
// manager, in the window manager's frame (it names the window's state
// WM_STATE then); a window drawn before may be unmapped and mapped again
// when the window manager takes it into its frame, which loses its pixels.
// A window manager that ends meanwhile ends the wait at once.
bool shownAsManaged(Widget top) {
  Display* display = XtDisplay(top);
  // Asked once before the wait, so that a window manager ending meanwhile can be told from a
  // display that never had one.
  const bool managed = windowManagerRuns(display);
  bool managerEnded = false;
  const bool shown = pumpUntil(
      top,
      [&] {
        // Returning true only stops the pumping: the wait then counts as successful, which is why
        // managerEnded is tested as well below.
        if (managed && !windowManagerRuns(display)) return managerEnded = true;
        if (!isViewable(top)) return false;
        return !managed || wmStateOf(display, XtWindow(top)) == NormalState;
      },
      kStartSeconds * 1000);
  if (!shown || managerEnded) {
    ADD_FAILURE() << "the frame's top level is not shown"
                  << (managed ? " in the window manager's frame" : "")
                  << (managerEnded ? ": the window manager ended" : " within " +
                                     std::to_string(scaledSeconds(kStartSeconds)) + " s")
                  << "; " << managedState(display, XtIsRealized(top) ? XtWindow(top) : 0);
    return false;
  }
  // Handles the events that showing the window brought, before the caller draws or sends input.
  settle(top);
  return true;
}

}  // namespace

bool startDrawingFrame(const char* programName, bool xlib) {
  // The variable is set or removed before the start in either case, so that the choice of an
  // earlier test in the same process does not carry over.
  if (xlib)
    setenv("QM_XLIB", "yes", 1);
  else
    unsetenv("QM_XLIB");
  // The order matters: the global top level is looked at only after the start has reported
  // success.
  return startFrame(programName, 1) && shownAsManaged(qmWidget_TopLevel);
}

bool startCadFrame(const char* programName, bool xlib) {
  if (xlib)
    setenv("QM_XLIB", "yes", 1);
  else
    unsetenv("QM_XLIB");
  // The start refuses a second run of a program name.
  const std::string name = std::string(programName) + std::to_string(static_cast<long>(getpid()));
  if (!startFrame(name.c_str(), 0)) return false;
  // The top level has to be realized before the wait, since isViewable is false for a widget
  // without a window.
  XtRealizeWidget(qmWidget_TopLevel);
  XtMapWidget(qmWidget_TopLevel);
  if (!shownAsManaged(qmWidget_TopLevel)) return false;
  global_talvostatus = 1;
  // The area's first exposure may have come while the status was still 0
  // and been dropped: lay the windows out for the area's size as that
  // exposure does in the running program.
  _GetActualSizes();
  // Compares the layout with the real size of the area and also refuses an empty first window,
  // whose right edge is not beyond its left one. Without a window array that second test is left
  // out.
  if (talvosys.drawingWidth != screenbreit() || talvosys.drawingHeight != screenhoch() ||
      (fenster != nullptr && fenster[1].right <= fenster[1].left)) {
    ADD_FAILURE() << "the windows are not laid out for the drawing area: area " << screenbreit()
                  << "x" << screenhoch() << ", layout " << talvosys.drawingWidth << "x"
                  << talvosys.drawingHeight;
    return false;
  }
  return true;
}

Widget openFrameTopLevel(const char* programName, Dimension width, Dimension height) {
  // Has to be set before the application is opened, because the toolkit calls the language
  // procedure while it initializes the display.
  XtSetLanguageProc(nullptr, qmVw_Utf8LanguageProc, nullptr);
  XtAppContext context = nullptr;
  int argc = 1;
  // The argument vector needs writable characters, so the name is copied.
  std::string name = programName;
  char* argv[] = {name.data(), nullptr};
  Widget shell = XtVaOpenApplication(&context, "Quilmer", nullptr, 0, &argc, argv, nullptr,
                                     applicationShellWidgetClass, XmNwidth, width, XmNheight,
                                     height, nullptr);
  XtRealizeWidget(shell);
  qum_context = context;
  qmWidget_TopLevel = shell;
  qmWidget_TopLevel_Display = XtDisplay(shell);
  // A window manager takes the window into its frame in its own time: the
  // test goes on once it has (focus and stacking requests need it).
  if (windowManagerRuns(XtDisplay(shell))) shownAsManaged(shell);
  return shell;
}

// Returns null when the window is not viewable in time, although the globals are set by then.
Widget openMainFormTopLevel(const char* programName, Dimension width, Dimension height) {
  Widget top = openFrameTopLevel(programName, width, height);
  qmWidget_MainForm = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top, XmNwidth, width,
                                              XmNheight, height, nullptr);
  return pumpUntil(top, [top] { return isViewable(top); }, 10000) ? top : nullptr;
}

// The text is copied into the string before it is freed; XtFree accepts null, so a widget without
// text gives "".
std::string widgetText(Widget widget) {
  char* text = qmVw_GetValueFromTextfieldWidget(widget);
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  return result;
}

// Appends behind the last character and returns what the widget holds afterwards: its verify
// callbacks may have changed or refused the text, so the result can differ from the request.
// Widgets of other classes are left as they are.
std::string insertText(Widget widget, const char* text) {
  if (XmIsTextField(widget)) {
    XmTextFieldInsert(widget, XmTextFieldGetLastPosition(widget), const_cast<char*>(text));
  } else if (XmIsText(widget)) {
    XmTextInsert(widget, XmTextGetLastPosition(widget), const_cast<char*>(text));
  }
  return widgetText(widget);
}

namespace within {

// Takes its bound unscaled, as the functions in `within` do. A caller that has scaled its time
// already uses these, so the factor is not applied twice.
bool xdotool(const std::vector<std::string>& arguments, int milliseconds) {
  std::string step = "xdotool";
  // The vector holds pointers into `arguments` and must not outlive them. xdotool itself gets no
  // shell, so spaces and quotes in a text arrive unchanged.
  std::vector<char*> argv{const_cast<char*>("xdotool")};
  for (const std::string& argument : arguments) {
    step += " " + argument;
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << step << ": not started";
    return false;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // With no time left the bound is 0, so the child gets one last look before it is killed and
    // reaped.
    if (within::waitForChild(pid, &status, static_cast<int>(std::max<long>(left.count(), 0))))
      break;
    if (left.count() > 0) continue;  // woken early: the child still runs
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ADD_FAILURE() << step << ": still running after " << milliseconds / 1000 << " s, killed";
    return false;
  }
  // An end by a signal counts as a failure just like a non-zero exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << step << ": ended with wait status " << status;
    return false;
  }
  return true;
}

}  // namespace within

bool xdotool(const std::vector<std::string>& arguments, int seconds) {
  return within::xdotool(arguments, scaledSeconds(seconds) * 1000);
}

// `shows` is the whole text expected in the field, not just the typed part: it differs from `text`
// when the field held something before or alters its input. The keys go to the focused window, so
// `field` needs the focus beforehand.
bool typeInto(Widget field, const std::string& text, const std::string& shows, int seconds) {
  const int bound = scaledSeconds(seconds) * 1000;
  const auto start = std::chrono::steady_clock::now();
  if (!within::xdotool({"type", "--delay", "15", text}, bound)) return false;
  const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  // What typing used is taken off the bound, but at least a second stays for the field to catch
  // up: of 10000 ms, 3000 used leave 7000, and 9800 used leave 1000 instead of 200.
  const int left = std::max(1000, bound - static_cast<int>(used.count()));
  if (within::pumpUntil(field, [field, &shows] { return widgetText(field) == shows; }, left))
    return true;
  ADD_FAILURE() << "typing \"" << text << "\": the field shows \"" << widgetText(field)
                << "\", not \"" << shows << "\", " << left / 1000 << " s after the last key";
  return false;
}

bool movePointer(Display* display, int x, int y, int seconds) {
  // Saves starting a process when nothing has to move. The position is asked again after the move,
  // because a target outside the screen is not reached even if xdotool succeeds.
  if (pointerStandsAt(display, x, y)) return true;
  return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}, seconds) &&
         pointerStandsAt(display, x, y);
}

bool pointerStandsAt(Display* display, int x, int y) {
  Window root = 0, child = 0;
  int atX = -1, atY = -1, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &atX, &atY, &windowX,
                &windowY, &mask);
  return atX == x && atY == y;
}

void settle(Widget widget) {
  XtAppContext context = XtWidgetToApplicationContext(widget);
  // The events dispatched may send requests whose own events (a layout's
  // configure and expose events) a busy server answers only later: a round
  // trip after each pass shows whether more came. Bounded, should a handler
  // answer every event with another.
  for (int pass = 0; pass < 100; ++pass) {
    // False keeps the events that arrive with the round trip in the queue; True would throw them
    // away.
    XSync(XtDisplay(widget), False);
    if (XtAppPending(context) == 0) return;
    while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
  }
}

// Runs the widget's event loop until the condition holds. The condition is tested before the time,
// so one that already holds succeeds even with a bound of 0. It is called again after each event
// or pause, so it should be cheap and free of side effects that add up.
bool within::pumpUntil(Widget widget, const std::function<bool()>& condition, int milliseconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  Display* display = XtDisplay(widget);
  XtAppContext context = XtWidgetToApplicationContext(widget);
  settle(widget);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The condition may have left requests in Xlib's buffer; unsent, they would never bring the
    // events waited for.
    XFlush(display);
    if (XtAppPending(context) != 0) {
      XtAppProcessEvent(context, XtIMAll);
    } else {
      // Poll sees only the display's connection, not the toolkit's timers. The pause of 20 ms at
      // most lets those run in time too.
      pollfd watch{ConnectionNumber(display), POLLIN, 0};
      poll(&watch, 1, 20);
    }
  }
  return true;
}

bool pumpUntil(Widget widget, const std::function<bool()>& condition, int milliseconds) {
  return within::pumpUntil(widget, condition, scaledMilliseconds(milliseconds));
}

bool isViewable(Widget widget) {
  XWindowAttributes attributes;
  // The order protects the later calls: an unrealized widget has no window to ask about.
  // IsViewable also requires that the ancestors are mapped, which a mapped window alone does not
  // prove.
  return XtIsRealized(widget) &&
         XGetWindowAttributes(XtDisplay(widget), XtWindow(widget), &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Walks the string's components and joins the text parts, with a line end for each separator. Font
// tags are collected only if the caller passes a vector; other components are skipped. A null
// string gives "".
std::string compoundText(XmString string, std::vector<std::string>* fontTags) {
  std::string result;
  XmStringContext context = nullptr;
  if (string == nullptr || !XmStringInitContext(&context, string)) return result;
  unsigned int length = 0;
  XtPointer value = nullptr;
  for (XmStringComponentType type = XmStringGetNextTriple(context, &length, &value);
       type != XmSTRING_COMPONENT_END; type = XmStringGetNextTriple(context, &length, &value)) {
    // The length comes with the value, so the bytes are never read as a terminated string. A
    // component without a value leaves it null, which is harmless to XtFree below.
    const char* bytes = static_cast<const char*>(value);
    if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
      result.append(bytes, length);
    else if (type == XmSTRING_COMPONENT_SEPARATOR)
      result += '\n';
    else if (type == XmSTRING_COMPONENT_TAG && fontTags != nullptr)
      fontTags->emplace_back(bytes, length);
    XtFree(static_cast<char*>(value));
    value = nullptr;
  }
  XmStringFreeContext(context);
  return result;
}

std::string labelText(Widget label, std::vector<std::string>* fontTags) {
  XmString string = nullptr;
  // Motif returns a copy of a compound string here, so it has to be freed after use.
  XtVaGetValues(label, XmNlabelString, &string, nullptr);
  std::string result = compoundText(string, fontTags);
  XmStringFree(string);
  return result;
}

namespace {

// Xlib passes no data of the caller's to an error handler, hence a variable at file level.
bool redirectRefused = false;

int noteRedirectRefused(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) redirectRefused = true;
  return 0;
}

}  // namespace

// Makes itself the receiver of requests aimed at a window manager. The server grants the redirect
// on the root to one client only and answers others with BadAccess. If that happens and no window
// manager runs, the watcher stays not ready.
ActivationWatcher::ActivationWatcher() {
  const char* name = std::getenv("DISPLAY");
  display_ = XOpenDisplay(name);
  if (display_ == nullptr) return;
  // Brings in earlier errors first, so that the temporary handler sees only those of the
  // selection.
  XSync(display_, False);
  redirectRefused = false;
  XErrorHandler previous = XSetErrorHandler(noteRedirectRefused);
  XSelectInput(display_, DefaultRootWindow(display_),
               SubstructureRedirectMask | SubstructureNotifyMask);
  // Errors arrive asynchronously: without this round trip the refusal would reach the handler
  // restored in the next line.
  XSync(display_, False);
  XSetErrorHandler(previous);
  // Under a window manager, which holds the redirect, the requests sent to
  // the root for it reach every client that watches the root's children.
  if (redirectRefused && windowManagerRuns(display_)) {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    redirectRefused = false;
  }
  ready_ = !redirectRefused;
}

ActivationWatcher::~ActivationWatcher() {
  if (display_ == nullptr) return;
  // Requests of other clients redirected meanwhile are carried out first.
  XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
  requests();
  XCloseDisplay(display_);
}

// Returns everything received since the watcher was made, as the list is never emptied: a second
// call repeats the earlier requests in front of the new ones.
std::vector<ActivationWatcher::Request> ActivationWatcher::requests() {
  if (display_ == nullptr) return received_;
  XSync(display_, False);
  const Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    // Windows mapped meanwhile are mapped as a window manager would.
    if (event.type == MapRequest) XMapWindow(display_, event.xmaprequest.window);
    if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{};
      changes.x = request.x;
      changes.y = request.y;
      changes.width = request.width;
      changes.height = request.height;
      changes.border_width = request.border_width;
      changes.sibling = request.above;
      changes.stack_mode = request.detail;
      // The mask names the fields that were really requested, so the others copied above have no
      // effect.
      XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask),
                       &changes);
    }
    if (event.type != ClientMessage || event.xclient.message_type != active) continue;
    Request request{event.xclient.window, event.xclient.format, {}};
    for (int i = 0; i < 5; ++i) request.data[i] = event.xclient.data.l[i];
    received_.push_back(request);
  }
  return received_;
}

namespace {
// Waits up to 50 ms for the next event of the selected kinds, then takes
// every event queued: a loop that looks again after each change.
void drainAfterNextEvent(Display* display) {
  pollfd wait{ConnectionNumber(display), POLLIN, 0};
  XFlush(display);
  // Events that Xlib has already read do not make the socket readable. Polling without this test
  // could sleep through the time with an event in hand.
  if (XPending(display) == 0) ::poll(&wait, 1, 50);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
}  // namespace

namespace {
// Windows of other clients may vanish between a look and the next request
// (a program that starts or ends meanwhile): while the scope lasts the
// errors of such requests are dropped, and the requests fail.
class OtherClientsWindows {
 public:
  // The error handler belongs to the whole process, not to a display: errors on other connections
  // are dropped as well while the scope lasts.
  explicit OtherClientsWindows(Display* display)
      : display_(display), previous_(XSetErrorHandler(ignore)) {}
  ~OtherClientsWindows() {
    // Fetches the errors of requests made inside the scope while `ignore` is still installed;
    // later they would hit the previous handler, and Xlib's default one ends the process.
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  OtherClientsWindows(const OtherClientsWindows&) = delete;
  OtherClientsWindows& operator=(const OtherClientsWindows&) = delete;

 private:
  static int ignore(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  XErrorHandler previous_;
};
}  // namespace

// Looks through the root's children until one has an accepted title and also takes part in
// WM_DELETE_WINDOW; a title alone is not enough. Between looks it replaces this connection's event
// selection on the root and discards its queued events, so the display should not be one whose
// events the caller still needs.
Window within::findTopLevel(Display* display,
                            const std::function<bool(const std::string&)>& titled,
                            std::chrono::milliseconds timeout) {
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    const OtherClientsWindows vanishing(display);
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        // The title and protocols are read from this window, not from the root's child itself,
        // which may be a window manager's frame.
        const Window client = clientWindowOf(display, children[i]);
        char* name = nullptr;
        if (XFetchName(display, client, &name) == 0 || name == nullptr) continue;
        const bool accepted = titled(name);
        XFree(name);
        Atom* protocols = nullptr;
        int protocolCount = 0;
        if (!accepted || !XGetWMProtocols(display, client, &protocols, &protocolCount))
          continue;
        for (int p = 0; p < protocolCount; ++p)
          if (protocols[p] == deleteWindow) found = client;
        XFree(protocols);
      }
      if (children != nullptr) XFree(children);
    }
    // Tested after the look, so a timeout of 0 still gives one full pass; 0 is returned when
    // nothing matched.
    if (found != 0 || std::chrono::steady_clock::now() >= deadline) return found;
    // Titles and protocols are properties: wait for the next change of any.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // A change between the look and the first selection brings no event. The 50 ms bound inside
    // leads to a new look anyway.
    drainAfterNextEvent(display);
  }
}

Window findTopLevel(Display* display, const std::function<bool(const std::string&)>& titled,
                    std::chrono::milliseconds timeout) {
  return within::findTopLevel(display, titled, scaled(timeout));
}

Window findTopLevel(Display* display, const std::string& title, std::chrono::milliseconds timeout) {
  return findTopLevel(
      display, [&title](const std::string& name) { return name == title; }, timeout);
}

bool focusWhenViewable(Display* display, Window window, int seconds) {
  seconds = scaledSeconds(seconds);
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  // Selected before the first look, so that a mapping right after it wakes the wait.
  XSelectInput(display, window, StructureNotifyMask);
  for (;;) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
      ADD_FAILURE() << "focus to window " << window << ": it is gone";
      return false;
    }
    if (attributes.map_state == IsViewable) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "focus to window " << window << ": still not viewable after " << seconds
                    << " s";
      return false;
    }
    // The map shows as a MapNotify on the window itself.
    drainAfterNextEvent(display);
  }
  const auto used = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - start);
  // xdotool gets the rest of the time but at least 5 s: of 10 s, 2 used leave 8, and 8 used leave
  // 5.
  const int left = std::max<int>(5, seconds - static_cast<int>(used.count()));
  return within::xdotool({"windowfocus", "--sync", std::to_string(window)}, left * 1000);
}

namespace {
// Windows of other clients may vanish between a look and the next request.
int keyWhenShownIgnoresErrors(Display*, XErrorEvent*) { return 0; }

// Runs in the forked child and opens its own connection, because two processes must not share one.
// The exit status tells the parent the result: 0 for a key sent, 2 for no display or no viewable
// window, 3 for a focus that did not arrive.
[[noreturn]] void keyWhenShownChild(const std::string& title, KeySym key, int seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) _exit(2);
  XSetErrorHandler(keyWhenShownIgnoresErrors);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Never negative, so the value can be passed on as a timeout and compared with 0.
  const auto left = [&deadline] {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()));
  };
  const auto viewableTitled = [display, &title](const std::string& name) { return name == title; };
  const auto fail = [display, &title, seconds](int status, const char* what) {
    std::fprintf(stderr, "key into \"%s\": %s within %d s; windows shown: %s\n", title.c_str(),
                 what, seconds, mappedWindowTitles(display).c_str());
    std::fflush(stderr);
    _exit(status);
  };
  for (;;) {
    const Window window = within::findTopLevel(display, viewableTitled, left());
    if (window == 0) fail(2, "no such window shown");
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      Window focus = 0;
      int revert = 0;
      // The question is a round trip, so the server has handled the focus request before it
      // answers. The key below goes to whatever has the focus, hence the test first.
      XGetInputFocus(display, &focus, &revert);
      if (focus != window) fail(3, "the focus did not reach it");
      const KeyCode code = XKeysymToKeycode(display, key);
      XTestFakeKeyEvent(display, code, True, CurrentTime);
      XTestFakeKeyEvent(display, code, False, CurrentTime);
      // _exit flushes nothing: without the round trip the key events could be lost in Xlib's
      // buffer.
      XSync(display, False);
      _exit(0);
    }
    if (left().count() == 0) fail(2, "the window not viewable");
    ::poll(nullptr, 0, 20);  // mapped but not yet viewable
  }
}
}  // namespace

// True when `inner` is `outer` or lies inside it.
static bool focusStandsInside(Display* display, Window inner, Window outer) {
  const Window rootWindow = DefaultRootWindow(display);
  // Climbs from the focus window to the root. No focus and PointerRoot are special values, not
  // windows, and have no parent to ask for.
  for (Window at = inner; at != 0 && at != PointerRoot && at != rootWindow;) {
    if (at == outer) return true;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    at = parent;
  }
  return false;
}

// Uses a request that the window manager has to answer as a marker: one that handles its events in
// order has dealt with the earlier ones by the time the answer arrives. The answer is a property
// change on a window made for this purpose.
bool windowManagerCaughtUp(Display* display, int milliseconds) {
  // Puts the test's own requests at the server before the probe's, which travel on another
  // connection and could overtake them.
  XSync(display, False);
  Display* probe = XOpenDisplay(DisplayString(display));
  if (probe == nullptr) {
    ADD_FAILURE() << "no connection of the test's own to " << DisplayString(display);
    return false;
  }
  const Window root = DefaultRootWindow(probe);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  // Never mapped, so it cannot disturb the stacking or the focus. The event mask is set at
  // creation, so the answer cannot come too early to be noticed.
  const Window window = XCreateWindow(probe, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, CWEventMask, &attributes);
  const Atom extents = XInternAtom(probe, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(probe, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  // With these masks the event reaches the client that holds the redirect on the root, which is
  // the window manager.
  XSendEvent(probe, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(probe);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(scaledMilliseconds(milliseconds));
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    // Other property changes on the window are passed over; only the frame extents count as the
    // answer.
    while (!answered && XCheckTypedWindowEvent(probe, window, PropertyNotify, &event))
      answered = event.xproperty.atom == extents;
    if (!answered) {
      pollfd readable{ConnectionNumber(probe), POLLIN, 0};
      ::poll(&readable, 1, 50);
    }
  }
  XDestroyWindow(probe, window);
  XCloseDisplay(probe);
  EXPECT_TRUE(answered) << "the window manager did not answer a frame extents request within "
                        << scaledMilliseconds(milliseconds) << " ms";
  return answered;
}

// The focus may stand on a descendant of the window, as with a text field in a dialog. `at`, if
// given, receives the last focus seen even on failure, for the caller's message. The bound is not
// scaled here; waitForFocusIn does that.
bool focusReached(Display* display, Window window, int milliseconds, Window* at) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  Window focus = 0;
  for (;;) {
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (at != nullptr) *at = focus;
    if (focusStandsInside(display, focus, window)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The focus moves without an event to this connection: looked at anew
    // every 20 ms.
    ::poll(nullptr, 0, 20);
  }
}

bool waitForFocusIn(Display* display, Window window, int seconds) {
  seconds = scaledSeconds(seconds);
  Window focus = 0;
  if (focusReached(display, window, seconds * 1000, &focus)) return true;
  ADD_FAILURE() << "the keyboard focus to window " << window << ": still at " << focus
                << " after " << seconds << " s";
  return false;
}

// Returns at once, so that the caller can enter a modal window that the child then operates. The
// caller has to wait for the returned process and check its status; -1 means that the fork failed.
pid_t keyWhenShown(const std::string& title, KeySym key, int seconds) {
  // Buffered output would otherwise be copied into the child, which flushes stderr itself.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) keyWhenShownChild(title, key, scaledSeconds(seconds));
  return pid;
}

// Asks the program to close the window as a window manager's close button does. With an empty
// event mask the server delivers the message to the client that created the window.
void sendDeleteWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace talvo_test

namespace talvo_test {

// The events come from the server as if from the keyboard, so they reach the window with the
// focus; the widget only supplies the display and the event loop. The modifier encloses the key
// press, and its release keeps it from sticking for later keys.
void pressKey(Widget widget, KeySym key, KeySym modifier) {
  Display* display = XtDisplay(widget);
  const KeyCode code = XKeysymToKeycode(display, key);
  // Key code 0 stands for no modifier, also when the keyboard has no key for the requested one.
  const KeyCode held = modifier != NoSymbol ? XKeysymToKeycode(display, modifier) : 0;
  if (held != 0) XTestFakeKeyEvent(display, held, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (held != 0) XTestFakeKeyEvent(display, held, False, CurrentTime);
  XFlush(display);
  settle(widget);
}

std::string installOptionFiles() {
  namespace fs = std::filesystem;
  const fs::path dlg = fs::path(talvosys.directory[SYSDIR_USE]) / "dlg";
  fs::create_directories(dlg);
  // Existing files are overwritten, so that option files changed by an earlier test do not last.
  for (const auto& entry : fs::directory_iterator(fs::path(TALVO_SOURCE_DIR) / "share" / "dlg"))
    fs::copy_file(entry.path(), dlg / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  return dlg.string();
}

std::vector<Widget> optionEntries(Widget menu) {
  std::vector<Widget> entries;
  Widget pane = nullptr;
  XtVaGetValues(menu, XmNsubMenuId, &pane, nullptr);
  while (pane != nullptr) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    // The list belongs to the pane: it is not to be freed, and it may change once children are
    // added or destroyed.
    XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    Widget next = nullptr;
    for (Cardinal i = 0; i < count; ++i) {
      if (!XmIsPushButton(children[i])) continue;
      Widget more = nullptr;
      XtVaGetValues(children[i], XmNsubMenuId, &more, nullptr);
      if (more != nullptr) next = more;
      entries.push_back(children[i]);
    }
    pane = next;
  }
  return entries;
}

// Finds the entry by the string in its user data, not by its label, and calls its callbacks
// directly. No event passes through the server, so the menu need not be shown. Entries without
// user data are skipped, and false means that no entry has the value.
bool chooseOption(Widget menu, const std::string& value) {
  for (Widget entry : optionEntries(menu)) {
    XtPointer data = nullptr;
    XtVaGetValues(entry, XmNuserData, &data, nullptr);
    if (data == nullptr || value != static_cast<const char*>(data)) continue;
    // Zeroed, so the callbacks see a null event and must not rely on one.
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(entry, XmNactivateCallback, &call);
    return true;
  }
  return false;
}

// Reads the entry the menu remembers as last chosen; without one the result is "".
std::string shownOption(Widget menu) {
  Widget shown = nullptr;
  XtVaGetValues(menu, XmNmenuHistory, &shown, nullptr);
  return shown != nullptr ? labelText(shown) : "";
}

void keepDrawingPixels() {
  XSetWindowAttributes attributes{};
  // Asks the server to keep the window's contents while it is mapped, so that covered parts need
  // no redrawing. It is a hint that a server may decline.
  attributes.backing_store = WhenMapped;
  XChangeWindowAttributes(cadmain_display, cadmain_window, CWBackingStore, &attributes);
  settle(qmWidget_TopLevel);
  _GetActualSizes();
}


// Unlike pressKey, this sends the event straight to the widget's window, so the focus does not
// matter. Only a press without modifiers is sent, marked by the server as sent by a client.
// Nothing is dispatched here: the caller has to run the event loop before it looks for an effect.
void sendKeyEvent(Widget widget, KeySym key) {
  Display* display = XtDisplay(widget);
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = XtWindow(widget);
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.keycode = XKeysymToKeycode(display, key);
  event.xkey.same_screen = True;
  XSendEvent(display, XtWindow(widget), True, KeyPressMask, &event);
  XFlush(display);
}

}  // namespace talvo_test
