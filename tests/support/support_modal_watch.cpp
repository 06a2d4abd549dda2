// The watch for modal windows that wait for an answer nobody gives. A
// thread of its own looks four times a second at what the test's thread
// does (/proc): when it has sat in poll() on the frame's X connection at
// every look for the bound, asking for the processor hardly at all, while
// the windows the frame's connection shows stayed the same, it waits in an
// event loop of its own (a modal window, a key the status line waits for)
// that only a user could end; a test's own waits poll with bounds of a few
// seconds, and a window the server shows late (a busy machine) starts the
// count anew. The windows are looked at from a connection of the watch's
// own (XCB: requests about windows that vanished meanwhile come back as
// errors in replies, not through the process's Xlib error handler), their
// texts read from the widgets while the test's thread stays blocked.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_frame.h"

#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace talvo_test {
namespace modal_watch {

constexpr std::chrono::milliseconds kLookEvery{250};
// The time between two looks that the thread spent running or ready to run
// (waiting for a processor) and that counts as work, not as a wait: a fifth
// of the interval. Time spent ready to run counts as well, so that a thread
// that works on a busy machine, where it gets a small share of a processor,
// is not taken for one that waits.
constexpr std::chrono::nanoseconds kBusyTime = kLookEvery / 5;

struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;
  pthread_t thread{};
  pid_t test = 0;  // the test's thread
  int seconds = kUnansweredModalSeconds;
};
Watch* running = nullptr;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

struct Atoms {
  xcb_atom_t netName = XCB_ATOM_NONE;
  xcb_atom_t utf8 = XCB_ATOM_NONE;
};

// The window's property as bytes; empty when it has none or is gone.
std::string propertyBytes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
  std::string bytes;
  if (reply != nullptr) {
    const int length = xcb_get_property_value_length(reply);
    if (length > 0)
      bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(length));
  }
  std::free(reply);
  return bytes;
}

// The title in UTF-8 (the toolkit writes a Latin-1 title as STRING).
std::string titleOf(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms) {
  std::string title = propertyBytes(connection, window, atoms.netName, atoms.utf8);
  if (!title.empty()) return title;
  for (const unsigned char c : propertyBytes(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)) {
    if (c < 0x80) {
      title += static_cast<char>(c);
    } else {
      title += static_cast<char>(0xC0 | (c >> 6));
      title += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return title;
}

// The viewable children of the root window.
std::vector<xcb_window_t> viewableWindows(xcb_connection_t* connection, xcb_window_t root) {
  std::vector<xcb_window_t> found;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (tree == nullptr) return found;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  std::vector<xcb_get_window_attributes_cookie_t> attributes;
  for (int i = 0; i < count; ++i)
    attributes.push_back(xcb_get_window_attributes(connection, children[i]));
  for (int i = 0; i < count; ++i) {
    xcb_get_window_attributes_reply_t* shown =
        xcb_get_window_attributes_reply(connection, attributes[i], nullptr);
    if (shown != nullptr && shown->map_state == XCB_MAP_STATE_VIEWABLE)
      found.push_back(children[i]);
    std::free(shown);
  }
  std::free(tree);
  return found;
}

// Where the thread `thread` of this process stands: waiting in poll() on
// the file descriptor `fd`, running, or waiting in another call. The
// descriptors are read through /proc/self/mem: the array lies on that
// thread's stack.
enum class Standing { kPollsOnFd, kRuns, kElsewhere };
Standing standingOf(pid_t thread, int fd) {
  const std::string call = readFile("/proc/self/task/" + std::to_string(thread) + "/syscall");
  if (call.rfind("running", 0) == 0) return Standing::kRuns;
  unsigned long number = 0, fds = 0, count = 0;
  if (std::sscanf(call.c_str(), "%lu %lx %lx", &number, &fds, &count) != 3 ||
      (number != SYS_poll && number != SYS_ppoll) || count == 0 || count > 64)
    return Standing::kElsewhere;
  std::vector<pollfd> watched(count);
  const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memory < 0) return Standing::kElsewhere;
  const std::size_t bytes = count * sizeof(pollfd);
  const bool read = ::pread(memory, watched.data(), bytes, static_cast<off_t>(fds)) ==
                    static_cast<ssize_t>(bytes);
  ::close(memory);
  if (!read) return Standing::kElsewhere;
  for (const pollfd& entry : watched)
    if (entry.fd == fd) return Standing::kPollsOnFd;
  return Standing::kElsewhere;
}

// The time the thread has spent running and ready to run, in nanoseconds
// (the first two fields of its schedstat).
long long demandedTime(pid_t thread) {
  const std::string stat = readFile("/proc/self/task/" + std::to_string(thread) + "/schedstat");
  unsigned long long running = 0, ready = 0;
  if (std::sscanf(stat.c_str(), "%llu %llu", &running, &ready) != 2) return 0;
  return static_cast<long long>(running + ready);
}

// The texts of labels, buttons and text fields below the widget, in order
// (its pop-up shells are windows of their own).
void collectTexts(Widget widget, std::vector<std::string>* texts) {
  if (widget == nullptr || widget->core.being_destroyed) return;
  if (XmIsText(widget) || XmIsTextField(widget)) {
    char* text = XmIsText(widget) ? XmTextGetString(widget) : XmTextFieldGetString(widget);
    if (text != nullptr && *text != '\0') texts->emplace_back(text);
    XtFree(text);
  } else if (XmIsLabel(widget) || XmIsLabelGadget(widget)) {
    XmString label = nullptr;
    XtVaGetValues(widget, XmNlabelString, &label, nullptr);
    const std::string text = compoundText(label);
    if (label != nullptr) XmStringFree(label);
    if (!text.empty()) texts->push_back(text);
  }
  if (XtIsComposite(widget)) {
    const CompositeWidget composite = reinterpret_cast<CompositeWidget>(widget);
    for (Cardinal i = 0; i < composite->composite.num_children; ++i)
      collectTexts(composite->composite.children[i], texts);
  }
}

// The viewable children of the root window that the connection `frame`
// made (their ids carry its resource base), in order.
std::vector<xcb_window_t> framesWindows(xcb_connection_t* connection, xcb_window_t root,
                                        Display* frame) {
  // The resource base and mask of the connection, in the fields the public
  // layout of Xlib's display calls private3 and private4.
  const _XPrivDisplay own = reinterpret_cast<_XPrivDisplay>(frame);
  const XID base = own->private3, mask = own->private4;
  std::vector<xcb_window_t> windows = viewableWindows(connection, root);
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [base, mask](xcb_window_t window) {
                                 return (window & ~mask) != base;
                               }),
                windows.end());
  std::sort(windows.begin(), windows.end());
  return windows;
}

// Ends the process, naming the test and the windows shown (as `frame`'s
// widgets, with their texts).
[[noreturn]] void report(xcb_connection_t* connection, const std::vector<xcb_window_t>& shown,
                         const Atoms& atoms, Display* frame, int seconds) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
  std::fprintf(stderr,
               "\n%s: waited %d s in an event loop for an answer nobody gives (a modal "
               "window without a queued answer?); windows shown:",
               name.c_str(), seconds);
  bool any = false;
  for (const xcb_window_t window : shown) {
    // The test's thread is blocked: the toolkit's tables hold still.
    Widget shell = XtWindowToWidget(frame, window);
    if (shell == nullptr) continue;
    any = true;
    std::fprintf(stderr, "\n  \"%s\":", titleOf(connection, window, atoms).c_str());
    std::vector<std::string> texts;
    collectTexts(shell, &texts);
    for (const std::string& text : texts) std::fprintf(stderr, " \"%s\"", text.c_str());
  }
  std::fprintf(stderr, "%s\n", any ? "" : " none of this process");
  std::fflush(nullptr);
  std::_Exit(1);
}

void watchLoop(Watch* watch) {
  xcb_connection_t* connection = nullptr;
  std::string server;
  xcb_window_t root = 0;
  Atoms atoms;
  Display* named = nullptr;
  std::string name;
  std::chrono::steady_clock::time_point waitingSince;
  bool waiting = false;
  std::vector<xcb_window_t> shownSince;
  long long demanded = demandedTime(watch->test);
  std::unique_lock<std::mutex> lock(watch->mutex);
  while (!watch->changed.wait_for(lock, kLookEvery, [watch] { return watch->stop; })) {
    const long long before = demanded;
    demanded = demandedTime(watch->test);
    Display* frame = qmWidget_TopLevel_Display;
    // Events of other clients' windows wake the loop now and then: a look
    // that finds the thread running breaks the wait only when it did work.
    const Standing standing =
        frame != nullptr ? standingOf(watch->test, ConnectionNumber(frame)) : Standing::kElsewhere;
    const bool busy = demanded - before >= kBusyTime.count();
    if (standing == Standing::kElsewhere || busy) {
      waiting = false;
      continue;
    }
    // Its name is read once per connection the frame opens.
    if (frame != named) {
      named = frame;
      name = DisplayString(frame);
    }
    if (connection != nullptr && (name != server || xcb_connection_has_error(connection) != 0)) {
      xcb_disconnect(connection);
      connection = nullptr;
    }
    if (connection == nullptr) {
      int screenNumber = 0;
      connection = xcb_connect(name.c_str(), &screenNumber);
      if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        connection = nullptr;
        continue;
      }
      server = name;
      xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
      for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
      root = screen.data->root;
      atoms.netName = atomNamed(connection, "_NET_WM_NAME");
      atoms.utf8 = atomNamed(connection, "UTF8_STRING");
    }
    const auto now = std::chrono::steady_clock::now();
    std::vector<xcb_window_t> shown = framesWindows(connection, root, frame);
    if (!waiting || shown != shownSince) {
      waiting = true;
      waitingSince = now;
      shownSince = std::move(shown);
    }
    if (now - waitingSince < std::chrono::seconds(watch->seconds)) continue;
    report(connection, shownSince, atoms, frame, watch->seconds);
  }
  if (connection != nullptr) xcb_disconnect(connection);
}

}  // namespace modal_watch

void* watchThread(void* watch) {
  modal_watch::watchLoop(static_cast<modal_watch::Watch*>(watch));
  return nullptr;
}

void startWatchWithin(int seconds);

// The watch thread ends before a fork and starts again after it in the
// parent: a forked child would hold the record of a thread it does not
// have, and its leak check would warn that it could not stop it.
int pausedWatchSeconds = 0;
void pauseWatchForFork() {
  if (modal_watch::running == nullptr) return;
  pausedWatchSeconds = modal_watch::running->seconds;
  stopModalWatch();
}
void resumeWatchAfterFork() {
  const int seconds = pausedWatchSeconds;
  pausedWatchSeconds = 0;
  if (seconds > 0) startWatchWithin(seconds);
}
void forgetWatchInChild() { pausedWatchSeconds = 0; }

// startModalWatch with the bound as given.
void startWatchWithin(int seconds) {
  static const bool forkHandled =
      ::pthread_atfork(pauseWatchForFork, resumeWatchAfterFork, forgetWatchInChild) == 0;
  (void)forkHandled;
  if (modal_watch::running != nullptr) return;
  auto* watch = new modal_watch::Watch;
  watch->seconds = seconds;
  watch->test = static_cast<pid_t>(::syscall(SYS_gettid));
  if (::pthread_create(&watch->thread, nullptr, watchThread, watch) != 0) {
    delete watch;
    return;
  }
  modal_watch::running = watch;
}

void startModalWatch(int seconds) { startWatchWithin(scaledSeconds(seconds)); }

void stopModalWatch() {
  modal_watch::Watch* watch = modal_watch::running;
  if (watch == nullptr) return;
  modal_watch::running = nullptr;
  {
    std::lock_guard<std::mutex> lock(watch->mutex);
    watch->stop = true;
  }
  watch->changed.notify_all();
  ::pthread_join(watch->thread, nullptr);
  delete watch;
}

}  // namespace talvo_test
