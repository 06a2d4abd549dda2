// The menu state that follows the drawing, on a small bar built on the test
// display: the toggles, the recent-drawings cascade from "fhistory.dat" and
// the highlight of the element and group menus.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"
#include "recent_drawings.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_management.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Toggles the bar declares; "fillcolor_disp_toggle" and
// "online_hilfe_toggle" are left out, as in the program's bar.
constexpr const char* kBarToggles[] = {"layer_disp_toggle", "layer_para_toggle",
                                       "ortho_disp_toggle", "gruppe_hinzufuegen_toggle",
                                       "elem_disp_toggle",  "kcursor_disp_toggle",
                                       "online_query_toggle"};

// Every test gets its own bar, built in SetUp with the program's item names. The tests then set
// globals or write the history file, call initpulldownparameter or an fn_setpd_ function, and read
// the result back from the bar by item name.
class PulldownState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The macro introduces dpy, which is not needed further on; the cast to void keeps the
    // compiler from warning about it.
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    setProgrammName("pulldownstatetest");
    talvosys.ICON_SIZE = 16;
    // The top level has to exist before the next steps, because the bar is built into
    // qmWidget_MainForm, which is read right after. A failed ASSERT in SetUp also keeps gtest from
    // running the test body.
    top_ = talvo_test::openMainFormTopLevel("pulldownstatetest", 400, 300);
    ASSERT_NE(top_, nullptr);
    Widget form = qmWidget_MainForm;
    MenuDescription* d = nullptr;
    ASSERT_EQ(qmPm_AllocMem(&d, "pulldown state test"), 1);
    menu_ = d;
    qmPm_Init(form, d);
    qmPm_OpenMain(nullptr, "1111", "Ansicht", 'A', "ansicht_menu", d, nullptr, nullptr);
    // The name serves both as label and as item name, so the tests can look a toggle up with the
    // same string.
    for (const char* name : kBarToggles)
      qmPm_AddTogl(nullptr, "1111", name, 0, nullptr, nullptr, talvo_test::ignoreCall, nullptr, name, d, nullptr,
                   nullptr);
    // Added before the first CloseMain, so the cascade sits in the "Ansicht" menu next to the
    // toggles. It brings the items "history" and "history_1" onwards.
    talvo_test::addRecentDrawingsCascade(d, talvo_test::ignoreCall);
    qmPm_CloseMain(d);
    qmPm_OpenMain(nullptr, "1111", "Elem", 'E', "elem_menu", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1111", "Zurueckstufen", 0, nullptr, nullptr, talvo_test::ignoreCall, nullptr,
                 "elem_zurueckstufen", d, nullptr, nullptr);
    qmPm_CloseMain(d);
    qmPm_OpenMain(nullptr, "1111", "Gruppe", 'G', "gruppe_menu", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1111", "Zurueckstufen", 0, nullptr, nullptr, talvo_test::ignoreCall, nullptr,
                 "gruppe_zurueckstufen", d, nullptr, nullptr);
    qmPm_CloseMain(d);
    qmPm_FinishPulldown(nullptr, d);
    talvo_test::settle(top_);

    tmp_ = talvo_test::workDir() + "/tmp";
    std::filesystem::create_directories(tmp_);
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  tmp_.c_str());
    // A list left behind would keep the cascade visible and break the test without a history file.
    // If there is none, remove fails and that is ignored.
    std::remove((tmp_ + "/fhistory.dat").c_str());
  }

  // "fhistory.dat" with the given slots (the rest zero bytes).
  void writeHistory(std::initializer_list<std::pair<int, std::string>> slots) {
    // Slots count from 0 but the menu entries from 1, so slot 2 belongs to "history_3".
    talvo_test::writeRecentDrawings(tmp_, slots);
  }

  static bool visible(const std::string& name) { return qmPm_IsItemVisible(name.c_str()) != 0; }

  Widget top_ = nullptr;
  MenuDescription* menu_ = nullptr;
  // The directory also stored in talvosys.directory[SYSDIR_TMP], without a slash at the end.
  std::string tmp_;
};

TEST_F(PulldownState, TogglesFollowTheSettings) {
  // On comes first, so the second round starts from set toggles and would show one that is never
  // cleared.
  for (const std::uint8_t on : {std::uint8_t{1}, std::uint8_t{0}}) {
    // Cast to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(on));
    zeichnung.Layer_DetailMode = on;
    talvosys.ParameterProFolie = on;
    zeichnung.Flag_UseOrtho = on;
    zeichnung.groupAddMode = on;
    zeichnung.Flag_UseFullElements = on;
    zeichnung.Cursor_Form = on != 0 ? 2 : 1;
    talvosys.onlineQuery = on;
    initpulldownparameter(top_);
    for (const char* name : kBarToggles) EXPECT_EQ(qmPm_GetItemSelection(name), on != 0) << name;
  }
  // The big cursor only for form 2.
  for (const std::uint8_t form : {0, 1, 2, 3}) {
    zeichnung.Cursor_Form = form;
    initpulldownparameter(top_);
    // Form 3 has to leave the toggle off as well, so a check for "2 or more" in the program would
    // fail here.
    EXPECT_EQ(qmPm_GetItemSelection("kcursor_disp_toggle"), form == 2) << static_cast<int>(form);
  }
}

TEST_F(PulldownState, NoHistoryFileHidesTheCascade) {
  // Makes sure the cascade is there after building, so that its absence below comes from
  // initpulldownparameter.
  ASSERT_TRUE(visible("history"));
  initpulldownparameter(top_);
  EXPECT_FALSE(visible("history"));
  // Once hidden, the cascade is left alone.
  writeHistory({{0, "/home/plan/a"}});
  initpulldownparameter(top_);
  EXPECT_FALSE(visible("history"));
}

TEST_F(PulldownState, SlotsFillTheEntriesAndGapsAreHidden) {
  // Slot 0 has trailing blanks that must not reach the label, slot 1 is blank throughout, and slot
  // 6 lies behind the six entries checked here.
  writeHistory({{0, "/home/plan/haus  "}, {1, "   "}, {2, "/home/plan/garage"}, {6, "/x/sieben"}});
  initpulldownparameter(top_);
  EXPECT_TRUE(visible("history"));
  EXPECT_TRUE(visible("history_1"));
  EXPECT_STREQ(qmPm_GetItemLabel("history_1", qm_GetNormalFont()), "/home/plan/haus");
  EXPECT_FALSE(visible("history_2"));
  // The gap is not closed up: slot 2 stays at "history_3" although "history_2" is hidden.
  EXPECT_TRUE(visible("history_3"));
  EXPECT_STREQ(qmPm_GetItemLabel("history_3", qm_GetNormalFont()), "/home/plan/garage");
  for (int i = 4; i <= 6; ++i) EXPECT_FALSE(visible("history_" + std::to_string(i))) << i;

  // A later list shows a hidden entry again.
  writeHistory({{0, "/a/eins"}, {1, "/a/zwei"}});
  initpulldownparameter(top_);
  EXPECT_TRUE(visible("history_2"));
  EXPECT_STREQ(qmPm_GetItemLabel("history_2", qm_GetNormalFont()), "/a/zwei");
  // Slot 2 is zero bytes in the new file, so an entry shown before has to disappear again.
  EXPECT_FALSE(visible("history_3"));
}

TEST_F(PulldownState, ShortFileEndsTheList) {
  // Seven characters and 1273 blanks make 1280 bytes, one whole slot. The seven bytes after it are
  // only the start of a second slot and must not become an entry.
  talvo_test::writeFile(tmp_ + "/fhistory.dat", std::string("/a/eins") + std::string(1273, ' ') +
                                                    "/a/halb");
  initpulldownparameter(top_);
  EXPECT_TRUE(visible("history_1"));
  for (int i = 2; i <= 6; ++i) EXPECT_FALSE(visible("history_" + std::to_string(i))) << i;
}

TEST_F(PulldownState, ElementAndGroupMenusAreHighlighted) {
  // The font is the probe for the highlight: asked with the huge font, a highlighted item gives
  // its text and a plain one an empty string.
  fn_setpd_elem_aktiv(1);
  EXPECT_STREQ(qmPm_GetItemLabel("elem_menu", qm_GetHugeFont()), "Elem");
  EXPECT_STREQ(qmPm_GetItemLabel("elem_zurueckstufen", qm_GetHugeFont()), "Zurueckstufen");
  // The two highlights are independent; switching on the element menu leaves the group menu plain.
  EXPECT_STREQ(qmPm_GetItemLabel("gruppe_menu", qm_GetHugeFont()), "");
  fn_setpd_gruppe_aktiv(1);
  EXPECT_STREQ(qmPm_GetItemLabel("gruppe_menu", qm_GetHugeFont()), "Gruppe");
  EXPECT_STREQ(qmPm_GetItemLabel("gruppe_zurueckstufen", qm_GetHugeFont()), "Zurueckstufen");
  fn_setpd_elem_aktiv(0);
  fn_setpd_gruppe_aktiv(0);
  for (const char* name : {"elem_menu", "elem_zurueckstufen", "gruppe_menu", "gruppe_zurueckstufen"})
    EXPECT_STREQ(qmPm_GetItemLabel(name, qm_GetHugeFont()), "") << name;
  // The call only has to return here; no expectation follows it.
  enablecriticalbottomitems(top_);
}

}  // namespace
