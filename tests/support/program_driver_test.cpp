// The watch of a program's start: a window is titled after it is made, so
// one shown with an empty title is judged once it carries its title, and
// the watch ends only when none without a title is left. The program here
// is xmessage, shown untitled and retitled by xdotool once the test lets it.
#include "program_driver.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Whether a window with an empty title is shown, looked at until it is or
// the bound (times the wait factor) has passed.
bool untitledWindowShown(Display* display, int milliseconds) {
  const auto until = std::chrono::steady_clock::now() +
                     talvo_test::scaled(std::chrono::milliseconds(milliseconds));
  for (;;) {
    for (const talvo_test::ShownWindow& shown : talvo_test::shownWindows(display))
      if (shown.title.empty()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    talvo_test::findTopLevel(display, "", std::chrono::milliseconds(50));  // the next change
  }
}

TEST(WatchStart, AWindowShownWithoutATitleIsJudgedOnceItCarriesOne) {
  struct Case {
    const char* what;
    const char* title;  // given once the test lets the program go on; null: none
    bool done;          // the step is done once "Probe" is shown; at once without a title
    const char* failure;  // part of the failure when not done
  };
  const Case cases[] = {
      {"titled as expected", "Probe", true, ""},
      {"titled as no window of the program", "Fremd", false, "the window \"Fremd\" appeared"},
      {"never titled", nullptr, false, "(a window without a title stays shown)"},
  };
  const talvo_test::PrivateDisplay server(true);
  Display* display = server.display();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = talvo_test::workDir() + "/untitled";
    const std::string go = folder + "/go";
    std::remove(go.c_str());
    std::string script =
        "xmessage -title '' -name talvoprobe nichts & shown=$!\n"
        "until [ -e '" + go + "' ]; do sleep 0.02; done\n";
    if (c.title != nullptr)
      script += "xdotool search --sync --onlyvisible --classname talvoprobe set_window --name '" +
                std::string(c.title) + "' %1\n";
    script += "wait $shown\n";
    talvo_test::ProgramProcess program("/bin/sh", {"-c", script}, folder);
    ASSERT_TRUE(untitledWindowShown(display, 20000)) << program.outputTail();
    if (c.title != nullptr) talvo_test::writeFile(go, "");
    std::string failure;
    const bool done = talvo_test::watchStart(
        display, program, "the untitled window",
        [&] {
          if (c.title == nullptr) return true;
          for (const talvo_test::ShownWindow& shown : talvo_test::shownWindows(display))
            if (shown.title == "Probe") return true;
          return false;
        },
        [](const std::string& title) { return title == "Probe"; },
        [](const std::string&) { return false; },
        std::chrono::milliseconds(c.title != nullptr ? 20000 : 2000), &failure);
    EXPECT_EQ(done, c.done) << failure;
    EXPECT_TRUE(talvo_test::contains(failure, c.failure)) << failure;
    talvo_test::writeFile(go, "");
  }
}

}  // namespace
