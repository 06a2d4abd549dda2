// The office side of the program talvo as a clerk uses it, on an X server
// and a MariaDB server of the test's own (the server is killed and started
// again on the way): the address form opened from the menu bar
// ("Stammdaten" › "Adressen" › "Adressen"), an address with umlauts typed,
// saved, found by its search term and changed; the change saved after the
// server came back; a group in use and an address with postings that the
// program refuses to delete. What was stored is read on a connection of the
// test.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_kernel_arrays.h"
#include "qm_settings.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qum.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace office_road_test {
namespace {

namespace fs = std::filesystem;
using talvo_test::contains;

// Every step ends well inside ctest's timeout of 300 s: the start at most
// 120 s, each step after it at most 15 s, an xdotool call at most 10 s, all
// of them together at most 270 s.
constexpr auto kTestSeconds = std::chrono::seconds(270);
constexpr int kStartMilliseconds = 120000;
constexpr int kStepMilliseconds = 15000;
constexpr int kXdotoolSeconds = 10;
constexpr char kDatabase[] = "Vorenta90";

std::string programFolder() { return talvo_test::homeDir() + "/.Talvo"; }
std::string runFolder() { return talvo_test::workDir() + "/talvo"; }
std::string traceLog() { return talvo_test::readFile(runFolder() + "/Talvo.log"); }

bool isTalvoTitle(const std::string& title) {
  return contains(title, "Talvo") || contains(title, "TALVO");
}

// A title as UTF-8: a title the window manager's name property holds in
// ISO 8859-1 ("Behörde" as 42 65 68 F6 ...) is converted.
std::string utf8Title(const std::string& title) {
  std::string converted;
  for (std::size_t i = 0; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    if (c < 0x80) {
      converted += title[i];
      continue;
    }
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    bool whole = length > 0 && i + length <= title.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(title[i + k]) & 0xC0) == 0x80;
    if (whole) {
      converted.append(title, i, length);
      i += length - 1;
    } else {
      converted += static_cast<char>(0xC0 | (c >> 6));
      converted += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return converted;
}

// A window's place on the screen.
struct Place {
  int x = 0, y = 0, width = 0, height = 0;
  int middleX() const { return x + width / 2; }
  int middleY() const { return y + height / 2; }
};

// A top-level window and its title.
struct ShownTop {
  unsigned long window = 0;
  std::string title;
};

Place placeOf(Display* display, Window window) {
  Place place;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return place;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.x, &place.y,
                        &child);
  place.width = attributes.width;
  place.height = attributes.height;
  return place;
}

// A window without viewable children (a label, button or text field), its
// parent and its place.
struct Leaf {
  Window window = 0, parent = 0;
  Place place;
};

// The viewable children of `window`.
std::vector<Window> shownChildren(Display* display, Window window) {
  std::vector<Window> shown;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return shown;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      shown.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return shown;
}

void collectLeaves(Display* display, Window window, Window parent, std::vector<Leaf>& leaves) {
  const std::vector<Window> children = shownChildren(display, window);
  for (const Window child : children) collectLeaves(display, child, window, leaves);
  if (children.empty()) leaves.push_back({window, parent, placeOf(display, window)});
}

// The leaves below `window`, top to bottom, left to right.
std::vector<Leaf> leafWindowsOf(Display* display, Window window) {
  std::vector<Leaf> leaves;
  collectLeaves(display, window, 0, leaves);
  std::sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) {
    return a.place.y != b.place.y ? a.place.y < b.place.y : a.place.x < b.place.x;
  });
  return leaves;
}
std::vector<Place> leavesOf(Display* display, Window window) {
  std::vector<Place> places;
  for (const Leaf& leaf : leafWindowsOf(display, window)) places.push_back(leaf.place);
  return places;
}

// The stored rows, read on a connection of the test to its server.
class Rows {
 public:
  explicit Rows(const std::string& socket) {
    connection_ = mysql_init(nullptr);
    const unsigned timeout = 10;
    mysql_options(connection_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_READ_TIMEOUT, &timeout);
    if (mysql_real_connect(connection_, nullptr, std::getenv("TALVO_TEST_MYSQL_USER"), nullptr,
                           kDatabase, 0, socket.c_str(), 0) == nullptr ||
        mysql_set_character_set(connection_, "utf8mb4") != 0 ||
        mysql_query(connection_, "set session sql_mode=''") != 0) {
      ADD_FAILURE() << "no connection to the test's server: " << mysql_error(connection_);
      mysql_close(connection_);
      connection_ = nullptr;
    }
  }
  ~Rows() {
    if (connection_ != nullptr) mysql_close(connection_);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  std::vector<std::string> of(const std::string& query) {
    if (connection_ == nullptr) return {"<no connection>"};
    return talvo_test::rows(connection_, query);
  }
  void exec(const std::string& statement) {
    if (connection_ != nullptr) talvo_test::exec(connection_, statement);
  }

 private:
  MYSQL* connection_ = nullptr;
};

// The program as a clerk starts it, on the test's X server and its MariaDB
// server; every step bounded by the test's deadline and named on failure.
class OfficeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database_.started());
    ASSERT_TRUE(database_.createDatabase(kDatabase));
    setenv("QMSQL_UNIX_PORT", database_.socket().c_str(), 1);
    // A clerk's desktop session: a UTF-8 locale and a keyboard with umlauts.
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    ASSERT_NO_FATAL_FAILURE(useGermanKeys());
    ASSERT_NO_FATAL_FAILURE(prepareUser());
    ASSERT_NO_FATAL_FAILURE(startProgram());
  }

  // The program started, its start hint closed, the event loop running and
  // the main window as wide as the screen.
  void startProgram() {
    // The program takes its shipped files from its own folder.
    for (const char* variable : {"QM_QUM", "QM_SHARE", "QM_USE"}) unsetenv(variable);
    program_ = std::make_unique<talvo_test::ProgramProcess>(
        TALVO_PROGRAM, std::vector<std::string>{}, runFolder());
    std::string failure;
    ASSERT_TRUE(talvo_test::watchStart(
        display_, *program_, "start until the event loop runs",
        [] { return contains(traceLog(), "MainLoop (program is running)..."); }, isTalvoTitle,
        [](const std::string& title) { return title == "XServer Hinweis"; },
        std::chrono::milliseconds(deadline_.milliseconds(kStartMilliseconds)), &failure))
        << failure << "\ntrace:\n" << traceLog();
    main_ = talvo_test::findTopLevel(display_, isTalvoTitle, step());
    ASSERT_NE(main_, 0u) << "no window titled Talvo\n" << program_->outputTail();
    // The window as wide as the screen, as a window manager maximizes it:
    // the menu bar's titles, "Stammdaten" before "Hilfe", are all shown.
    XMoveResizeWindow(display_, main_, 0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                      DisplayHeight(display_, DefaultScreen(display_)) - 40);
    ASSERT_TRUE(waitFor([&] {
      const std::vector<Place> titles = menuTitles();
      const Place window = placeOf(display_, main_);
      return titles.size() >= 14 &&
             std::all_of(titles.begin(), titles.end(), [&](const Place& title) {
               return title.x + title.width <= window.x + window.width;
             });
    })) << "the menu bar does not show its " << menuTitles().size() << " titles";
  }

  // "system.ini" of a new user pointed at the test's server, written by the
  // settings writer; then the start-up chain and client 1 (SKR 03).
  void prepareUser() {
    fs::create_directories(programFolder());
    ::chmod(programFolder().c_str(), 0700);
    const talvo_test::ChildResult prepared = talvo_test::runInChild([] {
      modul_init_mode = 3;
      program_malloc(nullptr);
      std::snprintf(talvosys.directory[SYSDIR_PROGRAM], sizeof talvosys.directory[0], "%s",
                    programFolder().c_str());
      qmCAD_ResetSystemIniParameter();
      talvo_test::setText(talvosys.QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
      talvo_test::setText(talvosys.QMSQL_USER_PASSWD, "");
      talvo_test::setText(talvosys.QMSQL_DATABASE, kDatabase);
      talvo_test::setText(talvosys.QMSQL_DATABASE_HOST, "localhost");
      if (!writetalvo_ini(nullptr)) _exit(1);
      if (!qmSql_InitConnection()) _exit(3);
      qm_QueueAnswer(-1);  // SKR 03
      qm_ChooseMandant(nullptr, nullptr, 0);
      std::fflush(nullptr);
      _exit(std::string(qm_gMandS()) == "1" ? 0 : 4);
    });
    ASSERT_TRUE(prepared.exited && prepared.status == 0)
        << prepared.status << prepared.out << prepared.err;
  }

  std::chrono::milliseconds step() const {
    return std::chrono::milliseconds(deadline_.milliseconds(kStepMilliseconds));
  }

  // Polls the condition until it holds or the step's time has passed.
  bool waitFor(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + step();
    for (;;) {
      XSync(display_, False);
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      talvo_test::waitForFileState(runFolder() + "/Talvo.log", [] { return false; }, 50);
    }
  }

  // The titles of the menu bar, left to right: the children of the parent
  // of the main window's top-left leaf, the bar.
  std::vector<Place> menuTitles() {
    const std::vector<Leaf> leaves = leafWindowsOf(display_, main_);
    std::vector<Place> titles;
    if (leaves.empty()) return titles;
    for (const Window title : shownChildren(display_, leaves.front().parent))
      titles.push_back(placeOf(display_, title));
    std::sort(titles.begin(), titles.end(), [](const Place& a, const Place& b) {
      return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return titles;
  }

  void clickAt(int x, int y) {
    talvo_test::movePointer(display_, x, y, deadline_.seconds(kXdotoolSeconds));
    talvo_test::xdotool({"click", "1"}, deadline_.seconds(kXdotoolSeconds));
  }
  void click(const Place& place) { clickAt(place.middleX(), place.middleY()); }
  void keys(const std::string& keys) {
    talvo_test::xdotool({"key", "--delay", "30", keys}, deadline_.seconds(kXdotoolSeconds));
  }
  void type(const std::string& text) {
    talvo_test::xdotool({"type", "--delay", "30", text}, deadline_.seconds(kXdotoolSeconds));
  }

  // A menu pane posted since `before` (a window no window manager places)
  // beside or below `from`, the entry clicked to post it (a cascade's pane
  // opens to its left at the screen's edge); 0 when none came within the
  // step.
  Window postedPane(const std::set<unsigned long>& before, const Place& from) {
    Window pane = 0;
    waitFor([&] {
      for (const unsigned long shown : talvo_test::viewableTopLevels(display_)) {
        XWindowAttributes attributes;
        if (before.count(shown) != 0 || !XGetWindowAttributes(display_, shown, &attributes) ||
            !attributes.override_redirect)
          continue;
        const Place place = placeOf(display_, shown);
        if (place.y + place.height > from.y && place.y <= from.y + from.height + 4)
          pane = shown;
      }
      return pane != 0;
    });
    return pane;
  }

  // The entries of a pane, top to bottom, once it shows more than `entry`:
  // its leaves but the tear-off line and separators, which are lower.
  std::vector<Place> paneEntries(Window pane, std::size_t entry) {
    std::vector<Place> entries;
    waitFor([&] {
      entries.clear();
      const std::vector<Place> leaves = leavesOf(display_, pane);
      const int tallest = std::accumulate(
          leaves.begin(), leaves.end(), 0,
          [](int most, const Place& leaf) { return std::max(most, leaf.height); });
      for (const Place& leaf : leaves)
        if (leaf.height * 3 > tallest * 2) entries.push_back(leaf);
      return entries.size() > entry;
    });
    return entries;
  }

  // "Stammdaten" (the title right before "Hilfe" at the right end), its cascade
  // "Adressen" (its first entry) and in it entry `entry` ("Adressen" 0,
  // "Gruppen" 1); the form titled `title` once it is shown and holds the
  // keyboard.
  Window openFromMenu(std::size_t entry, const std::string& title) {
    return openThroughStammdaten({0, entry}, title);
  }

  // The entries of "Stammdaten" along `path` (each but the last a cascade,
  // counted from 0 in its pane); the form titled `title` once it is shown
  // and holds the keyboard.
  Window openThroughStammdaten(const std::vector<std::size_t>& path, const std::string& title) {
    std::set<unsigned long> before = talvo_test::viewableTopLevels(display_);
    const std::vector<Place> titles = menuTitles();
    EXPECT_GE(titles.size(), 2u) << "the menu bar shows no \"Stammdaten\"";
    if (titles.size() < 2) return 0;
    const Place stammdaten = titles[titles.size() - 2];
    click(stammdaten);
    Window pane = postedPane(before, stammdaten);
    EXPECT_NE(pane, 0u) << "no pane of \"Stammdaten\"; windows: "
                        << talvo_test::mappedWindowTitles(display_);
    if (pane == 0) return 0;
    for (std::size_t step = 0; step < path.size(); ++step) {
      const std::size_t entry = path[step];
      const std::vector<Place> entries = paneEntries(pane, entry);
      EXPECT_GT(entries.size(), entry) << "a pane on the way to \"" << title
                                       << "\" shows too few entries";
      if (entries.size() <= entry) return 0;
      before = talvo_test::viewableTopLevels(display_);
      click(entries[entry]);
      if (step + 1 == path.size()) break;
      pane = postedPane(before, entries[entry]);
      EXPECT_NE(pane, 0u) << "no cascade on the way to \"" << title << "\"";
      if (pane == 0) return 0;
    }
    return shownForm(title);
  }

  // The form titled `title` once it is shown and holds the keyboard; 0
  // when it does not come within the step.
  Window shownForm(const std::string& title) {
    const Window form = talvo_test::findTopLevel(
        display_, [&](const std::string& shown) { return utf8Title(shown) == title; }, step());
    EXPECT_NE(form, 0u) << "no form \"" << title
                        << "\"; windows: " << talvo_test::mappedWindowTitles(display_)
                        << traceLog();
    if (form == 0) return 0;
    EXPECT_TRUE(waitFor([&] {
      return talvo_test::viewableTopLevels(display_).count(form) == 1 &&
             leavesOf(display_, form).size() > 3;
    })) << "the form is not shown";
    giveKeyboardTo(form);
    return form;
  }

  // Closes the window as a window manager's close button does and waits
  // until it is gone.
  bool closeWindow(Window window) {
    talvo_test::sendDeleteWindow(display_, window);
    return waitFor([&] { return talvo_test::viewableTopLevels(display_).count(window) == 0; });
  }

  // The titled window on top of the others.
  ShownTop topWindow() {
    std::vector<talvo_test::ShownWindow> shown = talvo_test::shownWindows(display_);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ShownTop top;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
      return top;
    for (unsigned int i = 0; i < count; ++i) {  // bottom to top
      const unsigned long client = talvo_test::clientWindowOf(display_, children[i]);
      for (const talvo_test::ShownWindow& window : shown)
        if (window.window == client) top = {window.window, utf8Title(window.title)};
    }
    if (children != nullptr) XFree(children);
    return top;
  }

  // The green zoom markers of the window's shown fields (2 pixels wide,
  // green with their light and dark green shadows), top to bottom, left to
  // right.
  std::vector<Place> zoomMarkers(Window window) {
    std::vector<Place> markers;
    for (const Leaf& leaf : leafWindowsOf(display_, window)) {
      if (leaf.place.width > 3 || leaf.place.height < 6) continue;
      XImage* image = XGetImage(display_, leaf.window, 0, 0, leaf.place.width,
                                leaf.place.height, AllPlanes, ZPixmap);
      if (image == nullptr) continue;
      bool green = true;
      for (int y = 0; y < leaf.place.height && green; ++y)
        for (int x = 0; x < leaf.place.width && green; ++x) {
          const unsigned long pixel = XGetPixel(image, x, y);
          const long red = (pixel >> 16) & 0xFF, greenPart = (pixel >> 8) & 0xFF,
                     blue = pixel & 0xFF;
          green = greenPart >= red + 64 && greenPart >= blue + 64;
        }
      XDestroyImage(image);
      if (green) markers.push_back(leaf.place);
    }
    return markers;
  }

  // The tabs of the window's outer notebook, left to right: push buttons
  // in one row above the notebook's page area (their sibling with
  // children of its own).
  std::vector<Place> notebookTabs(Window window) {
    std::vector<Window> queue{window};
    while (!queue.empty()) {
      const Window at = queue.front();
      queue.erase(queue.begin());
      const std::vector<Window> children = shownChildren(display_, at);
      std::vector<Place> leaves;
      int pageTop = -1;
      for (const Window child : children) {
        if (shownChildren(display_, child).empty())
          leaves.push_back(placeOf(display_, child));
        else
          pageTop = std::max(pageTop, placeOf(display_, child).y);
      }
      std::vector<Place> tabs;
      for (const Place& leaf : leaves)
        if (pageTop >= 0 && leaf.y + leaf.height <= pageTop + 4 && !leaves.empty() &&
            leaf.y == leaves.front().y && leaf.height == leaves.front().height)
          tabs.push_back(leaf);
      if (tabs.size() >= 2 && tabs.size() == leaves.size()) {
        std::sort(tabs.begin(), tabs.end(),
                  [](const Place& a, const Place& b) { return a.x < b.x; });
        return tabs;
      }
      queue.insert(queue.end(), children.begin(), children.end());
    }
    return {};
  }

  // The umlauts and "ß" on keys of their own, as a German keyboard has them
  // (spare key codes of the test's server): typed, they need no mapping
  // changed for a moment, which a busy program may read too late.
  void useGermanKeys() {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display_, &first, &last);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1,
                                      &perCode);
    const KeySym kPairs[][2] = {{XK_adiaeresis, XK_Adiaeresis}, {XK_odiaeresis, XK_Odiaeresis},
                                {XK_udiaeresis, XK_Udiaeresis}, {XK_ssharp, XK_ssharp}};
    std::size_t next = 0;
    for (int code = last; code >= first && next < std::size(kPairs); --code) {
      const KeySym* held = map + static_cast<std::ptrdiff_t>(code - first) * perCode;
      if (std::any_of(held, held + perCode, [](KeySym sym) { return sym != NoSymbol; })) continue;
      KeySym pair[2] = {kPairs[next][0], kPairs[next][1]};
      XChangeKeyboardMapping(display_, code, 2, pair, 1);
      ++next;
    }
    XFree(map);
    XSync(display_, False);
    ASSERT_EQ(next, std::size(kPairs)) << "no spare key codes for the umlauts";
  }

  // Without a window manager a window gets the keyboard as a click on its
  // frame would give it.
  void giveKeyboardTo(Window window) {
    const Place place = placeOf(display_, window);
    talvo_test::movePointer(display_, place.x + place.width / 2, place.y + 4,
                            deadline_.seconds(kXdotoolSeconds));
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // The text fields of a form's first column: the leaves as wide as its
  // widest one and in line with it (in the address form "Suchbegriff",
  // "Vorname", "Name", "Zusatzadresse 1", "Zusatzadresse 2").
  std::vector<Place> firstColumnFields(Window form) {
    const std::vector<Place> leaves = leavesOf(display_, form);
    Place widest;
    for (const Place& leaf : leaves)
      if (leaf.width > widest.width && leaf.height < 40) widest = leaf;
    std::vector<Place> column;
    for (const Place& leaf : leaves)
      if (leaf.x == widest.x && leaf.width == widest.width && leaf.height == widest.height)
        column.push_back(leaf);
    return column;
  }

  // Clicks into the field and replaces what it holds (`held` characters)
  // by `text`.
  void retype(const Place& field, std::size_t held, const std::string& text) {
    clickAt(field.x + field.width - 4, field.middleY());
    keys("End");
    for (std::size_t i = 0; i < held; ++i) keys("BackSpace");
    type(text);
  }

  // Answers the window titled `title` (a question or a message) with Return
  // once it waits for it.
  ::testing::AssertionResult answer(const std::string& title, const char* step) {
    const Window window = talvo_test::findTopLevel(display_, title, this->step());
    if (window == 0)
      return ::testing::AssertionFailure() << step << ": no window \"" << title << "\"; windows: "
                                           << talvo_test::mappedWindowTitles(display_)
                                           << "\ntrace:\n" << traceLog();
    if (!waitFor([&] { return talvo_test::viewableTopLevels(display_).count(window) == 1; }) ||
        !talvo_test::waitForFocusIn(display_, window, deadline_.seconds(kXdotoolSeconds)))
      return ::testing::AssertionFailure() << step << ": \"" << title << "\" does not wait";
    const Place place = placeOf(display_, window);
    talvo_test::movePointer(display_, place.middleX(), place.y + 10,
                            deadline_.seconds(kXdotoolSeconds));
    keys("Return");
    if (!waitFor([&] { return talvo_test::viewableTopLevels(display_).count(window) == 0; }))
      return ::testing::AssertionFailure() << step << ": \"" << title << "\" stays open";
    return ::testing::AssertionSuccess();
  }

  // Waits until the query gives `expected`.
  ::testing::AssertionResult stored(Rows& rows, const std::string& query,
                                    const std::vector<std::string>& expected, const char* step) {
    std::vector<std::string> found;
    if (waitFor([&] { return (found = rows.of(query)) == expected; }))
      return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << step << ": " << query << " gives";
    for (const std::string& row : found) failure << " [" << row << "]";
    return failure << "; windows: " << talvo_test::mappedWindowTitles(display_) << "\ntrace:\n"
                   << traceLog();
  }

  const talvo_test::TestDeadline deadline_{kTestSeconds};
  talvo_test::PrivateServer database_;
  const talvo_test::PrivateDisplay server_{true};
  Display* display_ = server_.display();
  std::unique_ptr<talvo_test::ProgramProcess> program_;
  Window main_ = 0;
};

TEST_F(OfficeRoad, AnAddressIsEnteredFoundChangedAndSavedAgainAfterTheServerCameBack) {
  Rows rows(database_.socket());
  const std::string kAddress =
      "select concat_ws('|', SUCHBEGRIFF, NAME, KENNUNG) from adressen where Mandant_Id=1 and "
      "SUCHBEGRIFF like 'GR%WALD'";

  // "Stammdaten" › "Adressen" › "Adressen": the search term and the name
  // with umlauts, F2, "Ja".
  const Window form = openFromMenu(0, "Adressen");
  ASSERT_NE(form, 0u);
  const std::vector<Place> fields = firstColumnFields(form);
  ASSERT_GE(fields.size(), 3u) << "the fields of the first column";
  const Place searchTerm = fields[0], name = fields[2];
  clickAt(searchTerm.x + 8, searchTerm.middleY());
  type("GRÜNWALD");
  clickAt(name.x + 8, name.middleY());
  type("Jürgen Größe");
  keys("F2");
  ASSERT_TRUE(answer("Frage", "the question of the new address"));
  ASSERT_TRUE(stored(rows, kAddress, {"GRÜNWALD|Jürgen Größe|Allgemein"}, "the new address"));

  // Found by its search term in the emptied form, the name changed, F2.
  clickAt(searchTerm.x + 8, searchTerm.middleY());
  type("GRÜNWALD");
  keys("Return");
  retype(name, std::string("Jürgen Größe").size(), "Jörg Weiß");
  keys("F2");
  ASSERT_TRUE(answer("Frage", "the question of the change"));
  ASSERT_TRUE(stored(rows, kAddress, {"GRÜNWALD|Jörg Weiß|Allgemein"}, "the change"));

  // Shown again, changed, and the server killed and started again while the
  // form is open: the save reaches it, the row is updated, not doubled.
  clickAt(searchTerm.x + 8, searchTerm.middleY());
  type("GRÜNWALD");
  keys("Return");
  retype(name, std::string("Jörg Weiß").size(), "Jörg Weiß-Müller");
  ASSERT_TRUE(database_.restart());
  Rows again(database_.socket());
  keys("F2");
  ASSERT_TRUE(answer("Frage", "the question of the change after the restart"));
  ASSERT_TRUE(stored(again, kAddress, {"GRÜNWALD|Jörg Weiß-Müller|Allgemein"},
                     "the change after the restart"));
  EXPECT_EQ(again.of("select count(*) from adressen where SUCHBEGRIFF like 'GR%WALD'"),
            std::vector<std::string>{"1"});
  const std::string trace = traceLog();
  for (const char* text : {"gone away", "Lost connection", "SaveDB"})
    EXPECT_FALSE(contains(trace, text)) << text << " in the trace:\n" << trace;
}

TEST_F(OfficeRoad, AGroupInUseAndAnAddressWithPostingsAreNotDeleted) {
  Rows rows(database_.socket());
  rows.exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'KUNDEN')");
  rows.exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG, NAME) "
            "values (1, 'BÄCKER', 1, 10500, 'KUNDEN', 'Bäckerei')");
  rows.exec("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT, UMSATZ_SOLL) values "
            "(1, 10500, 8400, '2026-11-30', 119.00)");
  const std::vector<std::string> kept = rows.of(
      "select concat_ws('|', (select count(*) from gruppe where GRUPPE='KUNDEN'), "
      "(select count(*) from adressen where SUCHBEGRIFF like 'B%CKER'), "
      "(select count(*) from kontobew where KONTO=10500))");
  ASSERT_EQ(kept, std::vector<std::string>{"1|1|1"});

  // "Stammdaten" › "Adressen" › "Gruppen": the group typed, Shift+F2.
  const Window groups = openFromMenu(1, "Gruppe");
  ASSERT_NE(groups, 0u);
  const std::vector<Place> groupFields = firstColumnFields(groups);
  ASSERT_FALSE(groupFields.empty());
  clickAt(groupFields[0].x + 8, groupFields[0].middleY());
  type("KUNDEN");
  keys("shift+F2");
  ASSERT_TRUE(answer("Info", "the refusal of the group in use"));

  // The address with postings, found by its search term, Shift+F2.
  const Window form = openFromMenu(0, "Adressen");
  ASSERT_NE(form, 0u);
  const std::vector<Place> fields = firstColumnFields(form);
  ASSERT_FALSE(fields.empty());
  clickAt(fields[0].x + 8, fields[0].middleY());
  type("BÄCKER");
  keys("Return");
  keys("shift+F2");
  ASSERT_TRUE(answer("Info", "the refusal of the address with postings"));

  EXPECT_EQ(rows.of("select concat_ws('|', (select count(*) from gruppe where GRUPPE='KUNDEN'), "
                    "(select count(*) from adressen where SUCHBEGRIFF like 'B%CKER'), "
                    "(select count(*) from kontobew where KONTO=10500))"),
            kept)
      << "nothing was deleted";
}

// The forms of the office side, as the running program opens them from the
// menu bar, or from the zoom view ("Einblenden", F9) of a field of a form
// so opened: each field with a green marker on each page is tried, until
// every form was shown.
TEST_F(OfficeRoad, TheOfficeFormsOpenFromTheMenuBarOrAZoomView) {
  struct MenuWay {
    std::vector<std::size_t> path;  // in "Stammdaten"; empty: the key below
    const char* key;
    const char* title;
  };
  const MenuWay kMenuWays[] = {
      {{0, 0}, "", "Adressen"},
      {{0, 1}, "", "Gruppe"},
      {{0, 2}, "", "Obergruppe/Zusammenfassung"},
      {{0, 3}, "", "Zahlungsbedingungen"},
      {{0, 4}, "", "Orte"},
      {{0, 5}, "", "Bauvorhaben"},
      {{0, 6}, "", "Bauort"},
      {{0, 7}, "", "Behörde"},
      {{0, 8, 0}, "", "Adressen löschen."},
      {{1, 0}, "", "Bauabschnitt"},
      {{1, 1}, "", "Lose"},
      {{1, 2}, "", "Makro"},
      {{1, 3}, "", "Titel"},
      {{1, 4}, "", "Gewerke"},
      {{1, 5}, "", "Lieferantengruppen"},
      {{}, "ctrl+0", "Mandant"},  // "Datei" › "Mandanten bearbeiten."
  };
  // The forms only a zoom view of a form of the menu bar opens: the form,
  // the title of its window.
  const std::map<std::string, std::string> kZoomed = {
      {"View_Anrede", "Anrede"},
      {"View_Land", "Land"},
      {"View_Bank", "Bank"},
      {"View_Sachkonto", "Sachkonten"},
  };
  std::map<std::string, std::string> reached;  // title: the way
  std::set<std::string> walked;
  const auto missing = [&] {
    std::string left;
    for (const auto& [form, title] : kZoomed)
      if (reached.count(title) == 0) left += form + " ";
    return left;
  };
  // The fields with a zoom view of a shown form, page by page; each form so
  // opened is closed again.
  const auto walk = [&](Window form, const std::string& title) {
    if (!walked.insert(title).second || missing().empty()) return;
    SCOPED_TRACE("zoom views of \"" + title + "\"");
    std::size_t markersSeen = 0;
    std::set<std::pair<int, int>> tried;  // fields beside the notebook show on every page
    const std::vector<Place> tabs = notebookTabs(form);
    const std::size_t pages = std::max<std::size_t>(1, tabs.size());
    for (std::size_t page = 0; page < pages && !missing().empty(); ++page) {
      if (!tabs.empty() && page > 0) {
        // The page is shown once the fields below the tabs are others.
        const std::vector<Place> before = leavesOf(display_, form);
        const auto same = [](const std::vector<Place>& a, const std::vector<Place>& b) {
          return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                            [](const Place& p, const Place& q) {
                              return p.x == q.x && p.y == q.y && p.width == q.width;
                            });
        };
        giveKeyboardTo(form);
        click(tabs[page]);
        waitFor([&] { return !same(before, leavesOf(display_, form)); });
      }
      const std::vector<Place> markers = zoomMarkers(form);
      markersSeen += markers.size();
      for (std::size_t m = 0; m < markers.size() && !missing().empty(); ++m) {
        if (!tried.emplace(markers[m].x, markers[m].y).second) continue;
        ASSERT_TRUE(program_->running())
            << "the program ended before field " << m << " on page " << page << " of \"" << title
            << "\"\n" << program_->outputTail() << traceLog();
        giveKeyboardTo(form);
        clickAt(markers[m].x + 8, markers[m].middleY());
        keys("F9");
        ShownTop top;
        if (!waitFor([&] {
              top = topWindow();
              return top.window != 0 && top.window != form && !top.title.empty();
            })) {
          ADD_FAILURE() << "F9 in the field right of marker " << m << " on page " << page
                        << " of \"" << title << "\" opens nothing; windows: "
                        << talvo_test::mappedWindowTitles(display_);
          continue;
        }
        const std::string way = reached[title] + " › page " + std::to_string(page) +
                                " field " + std::to_string(m) + " F9";
        reached.emplace(top.title, way);
        ASSERT_TRUE(closeWindow(top.window)) << "\"" << top.title << "\" stays open";
      }
    }
    reached[title] += " (" + std::to_string(markersSeen) + " zoom fields on " +
                      std::to_string(pages) + " pages)";
  };
  for (const MenuWay& way : kMenuWays) {
    SCOPED_TRACE(way.title);
    ASSERT_TRUE(program_->running()) << "the program ended before \"" << way.title << "\"\n"
                                     << program_->outputTail() << traceLog();
    Window form = 0;
    if (way.path.empty()) {
      giveKeyboardTo(main_);
      keys(way.key);
      form = shownForm(way.title);
    } else {
      form = openThroughStammdaten(way.path, way.title);
    }
    if (form == 0) continue;
    reached[way.title] = std::string("menu ") + way.title;
    walk(form, way.title);
    ASSERT_TRUE(closeWindow(form)) << "\"" << way.title << "\" stays open";
  }
  std::string ways;
  for (const auto& [title, way] : reached) ways += title + ": " + way + "\n";
  EXPECT_EQ(missing(), "") << "not opened; reached:\n" << ways;
  for (const MenuWay& way : kMenuWays) EXPECT_EQ(reached.count(way.title), 1u) << way.title;
}

}  // namespace
}  // namespace office_road_test
