// The window manager of the tests' own displays: once its fixture stands,
// openbox takes a window into its frame however soon the window is mapped,
// and a window manager whose name outlives it on the root counts as gone.
#include "program_driver.h"
#include "talvo_test.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <string>

namespace {

// Whether a window manager has taken `window` into its frame.
bool inFrame(Display* display, Window window) {
  return talvo_test::wmStateOf(display, window) == NormalState;
}

// Waits, at most the bound times the wait factor, for the property changes
// of `window` (selected by the caller) until it is in a frame. Nothing the
// window manager hears is sent meanwhile.
bool waitInFrame(Display* display, Window window, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + talvo_test::scaled(bound);
  while (!inFrame(display, window)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0) ::poll(&ready, 1, static_cast<int>(left.count()));
    while (XPending(display) > 0) {
      XEvent drained;
      XNextEvent(display, &drained);
    }
  }
  return true;
}

// A window mapped the moment the fixture stands, before anything else
// reaches the server, is in the window manager's frame within the bound:
// openbox reads the events queued before its start scan into a queue of
// its own and handles them only when a later event comes, so a map request
// that came before the scan waited for good. Several starts, as the scan's
// timing varies.
TEST(WindowManager, AWindowMappedAsSoonAsItStandsIsTakenIntoItsFrame) {
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const talvo_test::PrivateDisplay server(true);
    Display* display = server.display();
    const talvo_test::WindowManager manager(server.name());
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200,
                                              100, 0, 0, 0xFFFFFF);
    XSelectInput(display, window, PropertyChangeMask);
    XMapWindow(display, window);
    XFlush(display);
    EXPECT_TRUE(waitInFrame(display, window, std::chrono::milliseconds(20000)))
        << "the window mapped at once, in the window manager's frame: "
        << talvo_test::managedState(display, window);
  }
}

// The window manager's name on the root counts only while it holds the
// screen: one that crashed leaves _NET_SUPPORTING_WM_CHECK behind.
TEST(WindowManager, ANameLeftOnTheRootWithoutTheScreensSelectionIsNoWindowManager) {
  const talvo_test::PrivateDisplay server(true);
  Display* display = server.display();
  EXPECT_FALSE(talvo_test::windowManagerRuns(display));
  const Window left = XCreateSimpleWindow(display, DefaultRootWindow(display), -100, -100, 1, 1,
                                          0, 0, 0);
  XChangeProperty(display, DefaultRootWindow(display),
                  XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&left), 1);
  XSync(display, False);
  EXPECT_FALSE(talvo_test::windowManagerRuns(display));
  EXPECT_TRUE(talvo_test::contains(talvo_test::managedState(display, left),
                                   "the window manager has ended"))
      << talvo_test::managedState(display, left);
  const talvo_test::WindowManager manager(server.name());
  EXPECT_TRUE(talvo_test::windowManagerRuns(display));
}

}  // namespace
