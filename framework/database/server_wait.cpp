// What the user sees while the program waits for the database server: the
// client library's calls block the event loop, so nothing the program draws
// itself can change then. A watcher thread with an X connection of its own
// (XCB: no Xlib state and no error handler shared with the program) is armed
// before each blocking call and disarmed after it; when a call outlasts a
// moment it covers each of the program's shells with an input-only window
// showing the watch cursor (clicks meanwhile go nowhere) and shows a note
// above the active window, and removes both once the call returned. The
// program's own windows are read only on the event loop's thread, while
// arming; the watcher touches nothing of the toolkit. Every statement arms
// it, so arming and disarming only note the call under an uncontended lock:
// the watcher is woken when it sleeps without a call to time, at most once
// a moment, or to take a shown note away.
#include "server_wait.h"

#include "qm_frame.h"
#include "qm_system.h"

#include <X11/IntrinsicP.h>
#include <X11/cursorfont.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// How long a call may wait before the program shows that it waits.
constexpr auto kShownAfter = std::chrono::milliseconds(700);
// How often the shown note is drawn again when it was covered.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// The longest the event loop waits for the watcher to take the note away.
constexpr auto kRemovedWithin = std::chrono::seconds(2);
constexpr std::string_view kNote = "Das Programm wartet auf die Antwort der Datenbank ...";
constexpr const char* kFonts[] = {"-*-helvetica-bold-r-normal--14-*-*-*-*-*-iso8859-1", "fixed"};
constexpr int kMargin = 16;
constexpr std::uint16_t kCoverSize = 16384;

// The watcher's X resources, made once on its connection.
struct XLink {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  std::uint32_t black = 0;
  std::uint32_t white = 0;
  xcb_font_t font = 0;
  std::uint16_t textWidth = static_cast<std::uint16_t>(8 * kNote.size());
  std::int16_t ascent = 12;
  std::int16_t descent = 3;
  xcb_cursor_t watch = 0;
};

bool answered(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  std::free(error);
  return error == nullptr;
}

// The first of the fonts the server has, with its character size.
void openFont(XLink& screen) {
  xcb_connection_t* c = screen.connection;
  for (const char* name : kFonts) {
    const xcb_font_t font = xcb_generate_id(c);
    if (!answered(c, xcb_open_font_checked(c, font, static_cast<std::uint16_t>(std::strlen(name)),
                                           name)))
      continue;
    screen.font = font;
    std::vector<xcb_char2b_t> text;
    for (const char letter : kNote) text.push_back({0, static_cast<std::uint8_t>(letter)});
    if (xcb_query_text_extents_reply_t* extents = xcb_query_text_extents_reply(
            c, xcb_query_text_extents(c, font, static_cast<std::uint32_t>(text.size()), text.data()),
            nullptr)) {
      screen.textWidth = static_cast<std::uint16_t>(extents->overall_width);
      screen.ascent = extents->font_ascent;
      screen.descent = extents->font_descent;
      std::free(extents);
    }
    return;
  }
}

void makeWatchCursor(XLink& screen) {
  xcb_connection_t* c = screen.connection;
  const xcb_font_t glyphs = xcb_generate_id(c);
  if (!answered(c, xcb_open_font_checked(c, glyphs, 6, "cursor"))) return;
  screen.watch = xcb_generate_id(c);
  xcb_create_glyph_cursor(c, screen.watch, glyphs, glyphs, XC_watch, XC_watch + 1, 0, 0, 0,
                          0xffff, 0xffff, 0xffff);
  xcb_close_font(c, glyphs);
}

// The connection to the display named `name` with the watcher's resources;
// false when it cannot be opened.
bool openScreen(const char* name, XLink& screen) {
  int number = 0;
  xcb_connection_t* c = xcb_connect(name, &number);
  if (c == nullptr || xcb_connection_has_error(c) != 0) {
    if (c != nullptr) xcb_disconnect(c);
    return false;
  }
  // No program started later gets the connection.
  ::fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
  xcb_screen_iterator_t at = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (; at.rem > 0 && number > 0; --number) xcb_screen_next(&at);
  if (at.rem == 0) {
    xcb_disconnect(c);
    return false;
  }
  screen.connection = c;
  screen.root = at.data->root;
  screen.black = at.data->black_pixel;
  screen.white = at.data->white_pixel;
  openFont(screen);
  makeWatchCursor(screen);
  return true;
}

// A window's place on the screen.
struct Box {
  std::int16_t x = 0, y = 0;
  std::uint16_t width = 0, height = 0;
};

bool placeOf(const XLink& screen, xcb_window_t window, Box* box) {
  xcb_connection_t* c = screen.connection;
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, screen.root, 0, 0), nullptr);
  const bool known = size != nullptr && place != nullptr;
  if (known) *box = {place->dst_x, place->dst_y, size->width, size->height};
  std::free(size);
  std::free(place);
  return known;
}

// The shell among `shells` that holds the keyboard focus (the focus window
// or an ancestor of it); the first shell when none does.
xcb_window_t activeShell(const XLink& screen, const std::vector<xcb_window_t>& shells) {
  xcb_connection_t* c = screen.connection;
  xcb_get_input_focus_reply_t* focus =
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  xcb_window_t window = focus != nullptr ? focus->focus : 0;
  std::free(focus);
  while (window != 0 && window != screen.root) {
    for (const xcb_window_t shell : shells)
      if (shell == window) return shell;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    window = tree != nullptr ? tree->parent : 0;
    std::free(tree);
  }
  return shells.front();
}

// The windows the watcher shows while a call waits.
struct Shown {
  xcb_window_t note = 0;
  xcb_gcontext_t pen = 0;
  std::vector<xcb_window_t> covers;
};

void drawNote(const XLink& screen, const Shown& shown) {
  xcb_image_text_8(screen.connection, static_cast<std::uint8_t>(kNote.size()), shown.note,
                   shown.pen, kMargin, static_cast<std::int16_t>(kMargin + screen.ascent),
                   kNote.data());
  xcb_flush(screen.connection);
}

// Covers every shell with the watch cursor and shows the note, centred over
// the active shell; returns once the server has done so.
Shown show(const XLink& screen, const std::vector<xcb_window_t>& shells) {
  xcb_connection_t* c = screen.connection;
  Shown shown;
  for (const xcb_window_t shell : shells) {
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t cursor[] = {screen.watch};
    xcb_create_window(c, 0, cover, shell, 0, 0, kCoverSize, kCoverSize, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      screen.watch != 0 ? std::uint32_t{XCB_CW_CURSOR} : 0u, cursor);
    xcb_map_window(c, cover);
    shown.covers.push_back(cover);
  }
  Box over{0, 0, 640, 480};
  placeOf(screen, activeShell(screen, shells), &over);
  const auto width = static_cast<std::uint16_t>(screen.textWidth + 2 * kMargin);
  const auto height = static_cast<std::uint16_t>(screen.ascent + screen.descent + 2 * kMargin);
  const auto x = static_cast<std::int16_t>(over.x + (over.width - width) / 2);
  const auto y = static_cast<std::int16_t>(over.y + (over.height - height) / 2);
  shown.note = xcb_generate_id(c);
  const std::uint32_t values[] = {screen.white, screen.black, 1, XCB_EVENT_MASK_EXPOSURE,
                                  screen.watch};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, shown.note, screen.root, x, y, width, height, 2,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                        XCB_CW_EVENT_MASK | (screen.watch != 0 ? std::uint32_t{XCB_CW_CURSOR} : 0u),
                    values);
  // Its name is its text: a test or a screen reader finds it by it.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, shown.note, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(kNote.size()), kNote.data());
  shown.pen = xcb_generate_id(c);
  const std::uint32_t pen[] = {screen.black, screen.white, screen.font};
  xcb_create_gc(c, shown.pen, shown.note,
                XCB_GC_FOREGROUND | XCB_GC_BACKGROUND |
                    (screen.font != 0 ? std::uint32_t{XCB_GC_FONT} : 0u),
                pen);
  xcb_map_window(c, shown.note);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  drawNote(screen, shown);
  return shown;
}

// Draws the note again after an exposure; errors (a shell gone) are dropped.
void serviceEvents(const XLink& screen, const Shown& shown) {
  bool exposed = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(screen.connection)) {
    exposed = exposed || (event->response_type & 0x7f) == XCB_EXPOSE;
    std::free(event);
  }
  if (exposed) drawNote(screen, shown);
}

// Takes the windows away; returns once the server has done so.
void hide(const XLink& screen, const Shown& shown) {
  xcb_connection_t* c = screen.connection;
  for (const xcb_window_t cover : shown.covers) xcb_destroy_window(c, cover);
  xcb_free_gc(c, shown.pen);
  xcb_destroy_window(c, shown.note);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
}

// The program's shell windows: the top level's and those of its pop-up
// shells, recursively.
void collectShells(Widget widget, std::vector<xcb_window_t>& shells) {
  if (widget == nullptr || !XtIsRealized(widget)) return;
  shells.push_back(static_cast<xcb_window_t>(XtWindow(widget)));
  for (Cardinal i = 0; i < widget->core.num_popups; ++i)
    collectShells(widget->core.popup_list[i], shells);
}

// The state shared by the event loop's thread and the watcher. Made once
// per process (a forked child makes its own: the watcher thread is not
// forked with it) and never freed, so that an exit with the watcher waiting
// destroys nothing it uses.
struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  XLink screen;
  bool armed = false;
  bool idle = false;  // the watcher sleeps until a call is armed
  bool shown = false;
  unsigned long call = 0;  // counts the armed calls
  std::chrono::steady_clock::time_point since;  // when the armed call began
  std::vector<xcb_window_t> shells;

  // With `lock` held: sleeps until the armed call (or one armed after it)
  // has lasted kShownAfter; false once no call is armed.
  bool callOutlastsTheMoment(std::unique_lock<std::mutex>& lock) {
    while (armed) {
      const auto due = since + kShownAfter;
      if (std::chrono::steady_clock::now() >= due) return true;
      changed.wait_until(lock, due);
    }
    return false;
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      idle = true;
      changed.wait(lock, [&] { return armed; });
      idle = false;
      if (!callOutlastsTheMoment(lock)) continue;
      const unsigned long waiting = call;
      const auto over = [&] { return !armed || call != waiting; };
      const Shown windows = show(screen, shells);
      shown = true;
      while (!changed.wait_for(lock, kRedrawEvery, over)) serviceEvents(screen, windows);
      hide(screen, windows);
      shown = false;
      changed.notify_all();
    }
  }
};

Watch* watch = nullptr;
bool unavailable = false;

// A forked child has no watcher thread: it makes a watch of its own.
void forgetWatchInChild() {
  watch = nullptr;
  unavailable = false;
}

// The watch of this process, with its thread started; null without a
// display or when its connection cannot be opened.
Watch* currentWatch() {
  if (modul_init_mode == 3 || qmWidget_TopLevel == nullptr || !XtIsRealized(qmWidget_TopLevel))
    return nullptr;
  if (watch != nullptr) return watch;
  if (unavailable) return nullptr;
  static const int forgottenInChildren = ::pthread_atfork(nullptr, nullptr, forgetWatchInChild);
  static_cast<void>(forgottenInChildren);
  auto* made = new Watch;
  if (!openScreen(DisplayString(XtDisplay(qmWidget_TopLevel)), made->screen)) {
    delete made;
    unavailable = true;
    return nullptr;
  }
  watch = made;
  std::thread(&Watch::run, watch).detach();
  return watch;
}

}  // namespace

ServerWait::ServerWait() {
  Watch* current = currentWatch();
  if (current == nullptr) return;
  const auto since = std::chrono::steady_clock::now();
  bool wake = false;
  {
    const std::lock_guard lock(current->mutex);
    current->shells.clear();
    collectShells(qmWidget_TopLevel, current->shells);
    current->armed = true;
    current->since = since;
    ++current->call;
    wake = current->idle || current->shown;
  }
  if (wake) current->changed.notify_all();
  armed_ = true;
}

ServerWait::~ServerWait() {
  if (!armed_) return;
  std::unique_lock lock(watch->mutex);
  watch->armed = false;
  if (!watch->shown) return;
  watch->changed.notify_all();
  watch->changed.wait_for(lock, kRemovedWithin, [] { return !watch->shown; });
}
