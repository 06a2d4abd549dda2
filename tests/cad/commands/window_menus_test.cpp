// The popup menus of the drawing area on the test display: the quick menu's
// buttons, the history menu built from the recent-command list with the
// menu's labels, and a button starting its command as a menu would.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <X11/Intrinsic.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <functional>
#include <string>
#include <vector>

namespace {

XtPointer commandData(long command) { return reinterpret_cast<XtPointer>(command); }

// The push buttons below `widget`, in creation order.
void collectButtons(Widget widget, std::vector<Widget>& buttons) {
  if (XmIsPushButton(widget)) buttons.push_back(widget);
  if (!XtIsComposite(widget)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) collectButtons(children[i], buttons);
}

// Where a button of layout row `row` stands (row 0 keeps its place).
Position rowPosition(short row) { return row == 0 ? 0 : qm_AdjVerpos(row); }

struct ButtonSeen {
  Position y;
  std::string label;
  std::int16_t command;
};

class WindowMenus : public ::testing::Test {
 protected:
  // The menus are posted under the pointer and clicked: on an X server of its
  // own, where no other test's window covers them or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Raising a menu gives its first button the keyboard focus.
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    setProgrammName("windowmenustest");
    talvosys.ICON_SIZE = 16;
    top_ = talvo_test::openMainFormTopLevel("windowmenustest", 400, 300);
    ASSERT_NE(top_, nullptr);
    Widget form = qmWidget_MainForm;
    MenuDescription* d = nullptr;
    ASSERT_EQ(qmPm_AllocMem(&d, "window menus test"), 1);
    qmPm_Init(form, d);
    qmPm_OpenMain(nullptr, "1111", "Ansicht", 'A', "ansicht_menu", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1111", "Linie", 0, nullptr, nullptr, talvo_test::ignoreCall, commandData(198),
                 "linie", d, nullptr, nullptr);
    qmPm_AddItem(nullptr, "1111", "Wand", 0, nullptr, nullptr, talvo_test::ignoreCall, commandData(402),
                 "wand", d, nullptr, nullptr);
    qmPm_CloseMain(d);
    qmPm_FinishPulldown(nullptr, d);
    talvo_test::settle(top_);
    EnableNormalCallBacks = 1;
    global_KommandoStapel = 0;
    global_KommandoModus = 0;
  }

  void TearDown() override {
    qmVw_DestroyShell(&Modul_HistoryMenuShell1);
    if (Modul_QuickMenuShell1 != nullptr && XtIsRealized(Modul_QuickMenuShell1))
      XtUnmapWidget(Modul_QuickMenuShell1);
    global_KommandoModus = 0;
  }

  // Each button's place, label and the command its press requests.
  std::vector<ButtonSeen> buttonsOf(Widget shell) {
    std::vector<Widget> buttons;
    collectButtons(shell, buttons);
    std::vector<ButtonSeen> seen;
    for (Widget button : buttons) {
      Position y = 0;
      XtVaGetValues(button, XmNy, &y, nullptr);
      global_KommandoModus = 0;
      XtCallCallbacks(button, XmNactivateCallback, nullptr);
      seen.push_back({y, talvo_test::labelText(button), global_KommandoModus});
    }
    global_KommandoModus = 0;
    return seen;
  }

  Widget top_ = nullptr;
};

TEST_F(WindowMenus, QuickMenuHoldsEightCommandsAndIsKept) {
  QuickWindowMenu(top_);
  ASSERT_NE(Modul_QuickMenuShell1, nullptr);
  Widget shell = Modul_QuickMenuShell1;
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return talvo_test::isViewable(shell); }, 5000));
  const std::vector<ButtonSeen> seen = buttonsOf(shell);
  const std::int16_t commands[] = {309, 300, 290, 133, 109, 396, 384, 208};
  ASSERT_EQ(seen.size(), std::size(commands));
  // Rows 0, 16, ..., 112 of the view layout.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].y, rowPosition(static_cast<short>(16 * i))) << i;
    EXPECT_EQ(seen[i].command, commands[i]) << i;
  }
  EXPECT_EQ(seen[0].label, "Gruppe zurücksetzen.");
  EXPECT_EQ(seen[7].label, "Versetzen");

  // Unmapped on motion, raised again as the same shell.
  XtUnmapWidget(shell);
  QuickWindowMenu(top_);
  EXPECT_EQ(Modul_QuickMenuShell1, shell);
}

TEST_F(WindowMenus, HistoryMenuShowsTheRecentCommandsGapless) {
  short recent[9] = {198, 0, 402, 0, 0, 0, 0, 0, 0};
  HistoryWindowMenu(top_, recent);
  ASSERT_NE(Modul_HistoryMenuShell1, nullptr);
  std::vector<ButtonSeen> seen = buttonsOf(Modul_HistoryMenuShell1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].y, rowPosition(0));
  EXPECT_EQ(seen[1].y, rowPosition(16));
  EXPECT_EQ(seen[0].label, "Linie");
  EXPECT_EQ(seen[0].command, 198);
  EXPECT_EQ(seen[1].label, "Wand");
  EXPECT_EQ(seen[1].command, 402);

  // Destroyed on motion and built from the list in force when it opens again;
  // the ninth entry is not shown.
  qmVw_DestroyShell(&Modul_HistoryMenuShell1);
  talvo_test::settle(top_);
  short later[9] = {402, 198, 198, 198, 198, 198, 198, 198, 402};
  HistoryWindowMenu(top_, later);
  ASSERT_NE(Modul_HistoryMenuShell1, nullptr);
  seen = buttonsOf(Modul_HistoryMenuShell1);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].command, 402);
  EXPECT_EQ(seen[7].command, 198);
  EXPECT_EQ(seen[7].y, rowPosition(112));
}

TEST_F(WindowMenus, EmptyListOpensNothingAndRunningStackRefusesTheChoice) {
  short empty[9] = {0, 198, 0, 0, 0, 0, 0, 0, 0};
  HistoryWindowMenu(top_, empty);
  EXPECT_EQ(Modul_HistoryMenuShell1, nullptr);

  short recent[9] = {198, 0, 0, 0, 0, 0, 0, 0, 0};
  HistoryWindowMenu(top_, recent);
  ASSERT_NE(Modul_HistoryMenuShell1, nullptr);
  std::vector<Widget> buttons;
  collectButtons(Modul_HistoryMenuShell1, buttons);
  ASSERT_EQ(buttons.size(), 1u);
  global_KommandoStapel = 1;  // a transparent command runs
  global_KommandoModus = 55;
  XtCallCallbacks(buttons[0], XmNactivateCallback, nullptr);
  EXPECT_EQ(global_KommandoModus, 55);
  global_KommandoStapel = 0;
}

}  // namespace
