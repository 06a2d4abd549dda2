// The tool bar's icon containers in the CAD frame, read from container
// files in the process's own "<QM_USE>/con" with icons in its icon folder:
// buttons start their command normally or stacked, missing or outside
// icons get the cross, bad lines are reported and skipped; the "Icons"
// toggle hides and shows the bar; shells of containers keep their place in
// position files.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "drawing_services.h"
#include "icon_containers.h"
#include "talvo_hooks.h"

#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_services.h"
#include "qm_system.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace icon_containers_test {

namespace fs = std::filesystem;

// Returns the children in the order in which the row holds them, which the tests match with the
// order of the lines in the container file. The array from the widget must not be freed; its
// entries are copied.
std::vector<Widget> buttonsOf(Widget row) {
  std::vector<Widget> buttons;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(row, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) buttons.push_back(children[i]);
  return buttons;
}

// Gives each test an empty container folder and a fresh Undo icon. The container counter runs on
// through the process, so build(), built() and row() work relative to its value before the build.
class IconContainers : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("iconbar"));
    con_ = std::string(talvosys.directory[SYSDIR_USE]) + "/con";
    icons_ = qmVw_GetIconPath();
    // Removes the containers of earlier tests. The icon folder stays, and Undo.xpm is copied over
    // again because one test deletes it.
    fs::remove_all(con_);
    fs::create_directories(con_);
    fs::create_directories(icons_);
    fs::copy_file(fs::path(TALVO_SOURCE_DIR) / "share/ico/xpm_16/Undo.xpm", icons_ + "/Undo.xpm",
                  fs::copy_options::overwrite_existing);
    startCount_ = global_containercounter;
  }
  void TearDown() override {
    // The callbacks start real commands, so the command mode and its stack are set back for the
    // next test.
    global_KommandoModus = 0;
    global_KommandoStapel = 0;
  }

  // Builds anew; the containers built from here on.
  bool build() {
    // Taken before the build, so the new containers are the ones after this number and row(1) is
    // the first of them.
    startCount_ = global_containercounter;
    return BuildIconContainer(qmWidget_TopLevel);
  }
  int built() const { return global_containercounter - startCount_; }
  // n counts from 1; index startCount_ itself belongs to the time before the build.
  Widget row(int n) const { return global_ContainerRows[startCount_ + n]; }

  std::string con_, icons_;
  int startCount_ = 0;
};

TEST_F(IconContainers, ALineBuildsAButtonThatStartsItsCommand) {
  // The comment, the empty line and RETURN make no button, so the five lines yield two. The first
  // field chooses how the command starts, A normally and S stacked.
  talvo_test::writeFile(con_ + "/x.con", "// Test\n\nRETURN\nA|Undo||Rückgängig\nS|Undo||x\n");
  ASSERT_TRUE(build());
  ASSERT_EQ(built(), 1);
  const std::vector<Widget> buttons = buttonsOf(row(1));
  ASSERT_EQ(buttons.size(), 2u);
  // The border starts at 9, so reading back 0 proves that the value came from the widget.
  Dimension marginWidth = 0, marginHeight = 0, border = 9;
  unsigned char type = 0;
  XtVaGetValues(buttons[0], XmNmarginWidth, &marginWidth, XmNmarginHeight, &marginHeight,
                XmNborderWidth, &border, XmNlabelType, &type, nullptr);
  EXPECT_STREQ(XtName(buttons[0]), "container_token");
  EXPECT_STREQ(XtName(XtParent(row(1))), "icon_frame");
  EXPECT_STREQ(XtName(row(1)), "icon_rowcolumn");
  EXPECT_EQ(marginWidth, 1);
  EXPECT_EQ(marginHeight, 1);
  EXPECT_EQ(border, 0);
  EXPECT_EQ(type, XmPIXMAP) << "Undo.xpm";

  // A normal command replaces the running one; a stacked one stacks on it.
  EnableNormalCallBacks = 1;
  // Command 7 stands for one that is already running. The A button replaces it with 335 and leaves
  // the stack at 0; the S button starts the same command but raises the stack to 1.
  global_KommandoModus = 7;
  global_KommandoStapel = 0;
  XtCallCallbacks(buttons[0], XmNactivateCallback, nullptr);
  EXPECT_EQ(global_KommandoModus, 335);
  EXPECT_EQ(global_KommandoStapel, 0);
  global_KommandoModus = 7;
  XtCallCallbacks(buttons[1], XmNactivateCallback, nullptr);
  EXPECT_EQ(global_KommandoModus, 335);
  EXPECT_EQ(global_KommandoStapel, 1);
}

TEST_F(IconContainers, BadLinesAreReportedAndTheRestIsBuilt) {
  // The second valid line of the container still names Undo, so its button has to fall back to the
  // substitute icon.
  fs::remove(icons_ + "/Undo.xpm");
  // This file really exists beside the icon folder, so the message about it shows that the path
  // was refused and not that nothing was there.
  talvo_test::writeFile(icons_ + "/../geheim.xpm", "");
  talvo_test::writeFile(con_ + "/a.con",
                        "A|Undo|Rückgängig\n"          // three fields
                        "A|Gibtsnicht||x\n"            // unknown command
                        "A|Undo||Rückgängig\n"         // missing icon
                        "A|Redo|../geheim.xpm|x\n");   // outside the icon folder
  talvo_test::writeFile(con_ + "/b.con", "A|Redo||x\n");
  ::chmod((con_ + "/b.con").c_str(), 0);
  // The name only begins like the extension .con, so this file must not be read as a container.
  talvo_test::writeFile(con_ + "/c.conx", "A|Undo||x\n");
  const std::size_t mark = talvo_test::traceMark();
  ASSERT_TRUE(build());
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_NE(traced.find("Es ist ein Fehler in der Zeile 1 in der Datei " + con_ +
                        "/a.con vorhanden."),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Container a: Das geforderte Kommando Gibtsnicht ist nicht bekannt."),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Container a: Das Ikon " + icons_ +
                        "/Undo.xpm wird nicht gefunden. Es wird ein Ersatzikon verwendet."),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Container a: Das Ikon " + icons_ + "/../geheim.xpm wird nicht gefunden."),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Die Datei " + con_ + "/b.con kann nicht gelesen werden."),
            std::string::npos)
      << traced;
  // The unreadable b.con and the file c.conx add nothing to the counter, and the build as a whole
  // still succeeds.
  ASSERT_EQ(built(), 1) << "a.con only";
  const std::vector<Widget> buttons = buttonsOf(row(1));
  ASSERT_EQ(buttons.size(), 2u);
  for (Widget button : buttons) {
    unsigned char type = 0;
    Pixmap pixmap = 0;
    XtVaGetValues(button, XmNlabelType, &type, XmNlabelPixmap, &pixmap, nullptr);
    EXPECT_EQ(type, XmPIXMAP) << "the cross";
    ASSERT_NE(pixmap, 0u);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, borderWidth = 0, depth = 0;
    // The size is asked from the X server for the pixmap itself, so it does not depend on the
    // button's layout. The substitute measures 16 by 16.
    XGetGeometry(XtDisplay(button), pixmap, &root, &x, &y, &width, &height, &borderWidth, &depth);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 16u);
  }
}

// The folder is empty because SetUp() has just made it anew. The build reports false and leaves
// the counter alone.
TEST_F(IconContainers, AnEmptyFolderBuildsNothing) {
  EXPECT_FALSE(build());
  EXPECT_EQ(built(), 0);
}

TEST_F(IconContainers, TheToggleHidesAndShowsTheBar) {
  Widget form = XtParent(qmWidget_DrawingArea);
  ASSERT_NE(global_IconContainer, nullptr);
  const int index = 1;
  // Starts from the shown state, flag set and bar mapped, so the first toggle hides the bar and
  // the second brings it back.
  global_containershell_aktiv[index] = 1;
  XtMapWidget(global_IconContainer);
  for (const int expected : {0, 1}) {
    // The callback gets the container's index as a number packed into the client data pointer.
    cb_containertoggle(qmWidget_TopLevel,
                       reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(index)), nullptr);
    Widget top = nullptr;
    XtVaGetValues(form, XmNtopWidget, &top, nullptr);
    EXPECT_EQ(talvosys.toolBarVisible, expected);
    EXPECT_EQ(global_containershell_aktiv[index], expected);
    // The form's top attachment moves to the menu bar while the icon bar is hidden, and back to
    // the icon bar when it is shown.
    EXPECT_EQ(top, expected == 0 ? global_cadpulldown : global_IconContainer);
    // Mapping and unmapping take effect only once the events are handled, so the check for
    // visibility has to wait for this.
    talvo_test::settle(qmWidget_TopLevel);
    EXPECT_EQ(talvo_test::isViewable(global_IconContainer), expected == 1);
  }
}

TEST_F(IconContainers, ShellsKeepTheirPlaceInPositionFiles) {
  const int n = 3;
  Widget shell = XtVaCreatePopupShell("icon_shell", topLevelShellWidgetClass, qmWidget_TopLevel,
                                      XmNx, 100, XmNy, 200, XmNwidth, 300, XmNheight, 120,
                                      nullptr);
  // Entered in the table by hand, because saving and loading find the shells there by their
  // number.
  global_ContainerShell[n] = shell;
  const std::string file =
      std::string(talvosys.directory[SYSDIR_PROGRAM]) + "/TalvoIconPosition" + std::to_string(n);
  SaveIconPosition();
  // One value per line: x, y, width, height. The saved position lies 4 to the left of and 24 above
  // the one set, so 100 and 200 become 96 and 176.
  EXPECT_EQ(talvo_test::readFile(file), "96\n176\n300\n120\n");

  // A fixed screen size makes the limits below independent of the real display.
  talvosys.screenWidth = 1280;
  talvosys.screenHeight = 1024;
  // Values outside the limits are corrected: x from 5000 to the screen width 1280, y from -3 to 0,
  // width from 10 to 32. The fourth line is missing, so the height stays 120.
  talvo_test::writeFile(file, "5000\n-3\n10\n");
  LadeIconPosition(qmWidget_TopLevel);
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  EXPECT_EQ(x, 1280);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 120);

  // Without a position file: right edge, 32 pixels per container down.
  fs::remove(file);
  // The shell is 32 wide from the previous load, so the width of 300 shows that the default size
  // is set too. With n = 3 the position is x = 1280 - 300 = 980 and y = 32 * 3 = 96.
  LadeIconPosition(qmWidget_TopLevel);
  XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  EXPECT_EQ(x, 1280 - 300);
  EXPECT_EQ(y, 32 * n);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 120);

  // Called directly, the callback clears the table entry and the active flag but leaves the widget
  // alive, so the test destroys the shell itself afterwards.
  destroyIconContainerCB(shell, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(n)), nullptr);
  EXPECT_EQ(global_ContainerShell[n], nullptr);
  EXPECT_EQ(global_containershell_aktiv[n], 0);
  XtDestroyWidget(shell);
}

}  // namespace icon_containers_test
