// The menu bar in the CAD frame: an accelerator typed with the pointer over
// the drawing area reaches its entry, also before the entry's pane was made
// and where a menu title's mnemonic or Motif's menu-bar key (F10) is the
// same key; no pull-down opens. A toggle set before its pane was made shows
// its state when the pane is posted.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "menu_support.h"

#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_menu.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"

#include <X11/Intrinsic.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

using talvo_test::xdotool;

namespace {

// Raises the frame and moves the pointer to the middle of the widget.
void pointerToTheMiddleOf(Widget widget, Widget top) {
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(widget, static_cast<Position>(width / 2), static_cast<Position>(height / 2),
                    &x, &y);
  XRaiseWindow(XtDisplay(top), XtWindow(top));
  talvo_test::movePointer(XtDisplay(top), x, y);
  talvo_test::settle(top);
}

}  // namespace

TEST(MenuKeys, ControlOOverTheDrawingAreaFlipsTheOrthoToggle) {
  // Keys typed over the drawing area and into the menu bar: on an X server of
  // its own, where no other test's window covers the area or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay;
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menukeys"));
  ASSERT_NE(LastPM, nullptr);
  Widget area = qmWidget_DrawingArea;
  ASSERT_NE(area, nullptr);
  Widget top = qmWidget_TopLevel;
  ASSERT_TRUE(talvo_test::pumpUntil(top, [area] { return talvo_test::isViewable(area); }, 10000));
  const bool before = qmPm_GetItemSelection("ortho_disp_toggle");
  // The frame's bar makes a pane's entries when first needed: the key comes
  // before the pane of its entry was made.
  const int ortho = menu_test::entryOf(*LastPM, "Orthogonal", "Zeiger");
  ASSERT_GT(ortho, 0);
  ASSERT_EQ(LastPM->widget[ortho], nullptr) << "the pane of \"Orthogonal\" was made at start";

  pointerToTheMiddleOf(area, top);
  xdotool({"key", "ctrl+o"});
  EXPECT_TRUE(talvo_test::pumpUntil(
      top, [before] { return qmPm_GetItemSelection("ortho_disp_toggle") != before; }, 10000));
}

TEST(MenuKeys, AToggleSetBeforeItsPaneIsMadeShowsWhenThePaneIsPosted) {
  const talvo_test::PrivateDisplay ownDisplay;
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menulazy"));
  ASSERT_NE(LastPM, nullptr);
  const MenuDescription& d = *LastPM;
  Widget top = qmWidget_TopLevel;
  const int title = menu_test::entryOf(d, "Zeiger", "");
  const int toggle = menu_test::entryOf(d, "Kreuzzeiger", "Zeiger");
  ASSERT_GT(title, 0);
  ASSERT_GT(toggle, 0);
  ASSERT_EQ(d.widget[toggle], nullptr) << "the pane was made at start";
  const bool before = qmPm_GetItemSelection("kcursor_disp_toggle");
  qmPm_ItemSelect("kcursor_disp_toggle", before ? 0 : 1);
  EXPECT_NE(qmPm_GetItemSelection("kcursor_disp_toggle"), before);

  Widget zeiger = d.widget[title];
  ASSERT_TRUE(talvo_test::pumpUntil(top, [zeiger] { return talvo_test::isViewable(zeiger); }, 10000));
  pointerToTheMiddleOf(zeiger, top);
  xdotool({"click", "1"});
  ASSERT_TRUE(talvo_test::pumpUntil(
      top, [&d, toggle] { return d.widget[toggle] != nullptr && talvo_test::isViewable(d.widget[toggle]); },
      10000))
      << "the posted pane shows \"Kreuzzeiger\"";
  EXPECT_NE(XmToggleButtonGetState(d.widget[toggle]) != False, before);
  xdotool({"key", "Escape"});
  talvo_test::settle(top);
}

namespace {

// True when a pane of the bar is shown.
bool aPaneIsShown(const MenuDescription& d) {
  for (int e = 1; e < d.entryCount; ++e) {
    if (d.kind[e] != kMenuMain && d.kind[e] != kMenuHelpMain) continue;
    Widget pane = nullptr;
    XtVaGetValues(d.widget[e], XmNsubMenuId, &pane, nullptr);
    if (pane != nullptr && talvo_test::isViewable(XtParent(pane))) return true;
  }
  return false;
}

}  // namespace

TEST(MenuKeys, AcceleratorsWinOverTitlesAndTheMenuBarKey) {
  // Keys typed over the drawing area and into the menu bar: on an X server of
  // its own, where no other test's window covers the area or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay;
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menutitles"));
  ASSERT_FALSE(qm_isUserAdministrator());
  ASSERT_NE(LastPM, nullptr);
  const MenuDescription& d = *LastPM;
  Widget area = qmWidget_DrawingArea;
  Widget top = qmWidget_TopLevel;
  ASSERT_TRUE(talvo_test::pumpUntil(top, [area] { return talvo_test::isViewable(area); }, 10000));

  // Fourteen titles without the administrator value, "Hilfe" the help one.
  WidgetList children = nullptr;
  Cardinal count = 0;
  Widget help = nullptr;
  XtVaGetValues(d.menuBar, XmNchildren, &children, XmNnumChildren, &count, XmNmenuHelpWidget,
                &help, nullptr);
  int titles = 0;
  for (Cardinal i = 0; i < count; ++i) titles += XtIsManaged(children[i]) ? 1 : 0;
  EXPECT_EQ(titles, 14);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(talvo_test::labelText(help), "Hilfe");

  pointerToTheMiddleOf(area, top);

  // Every key activates its entry (seen by a callback added here); the
  // commands that start at once leave their history lines. "Ausschnitt"
  // refuses to start on the empty drawing, so it leaves none.
  const std::string history = std::string(talvosys.directory[SYSDIR_PROGRAM]) + "/" +
                              getProgrammName() + ".cmd_history";
  const struct {
    const char* key;
    const char* label;
    const char* container;
    const char* line;
  } keys[] = {
      {"ctrl+l", "Ausschnitt", "Fenster", ""},
      {"shift+ctrl+l", "Hilfsbogen 3P", "Zirkel", "[N150] [Hilfsbogen 3P] "},
      {"alt+h", "Hervorheben", "Elem", "[N195] [Hervorheben] "},
      {"F10", "Eintrag", "Gruppe", "[N285] [Eintrag] "},
      // A one-step command runs until the pointer's next events; a command
      // requested meanwhile takes over without a line. Last of the lines.
      {"ctrl+F10", "Invertieren", "Gruppe", "[N306] [Invertieren] "},
      {"alt+a", "Axonometrie", "Fens", ""},
      {"alt+i", "Fenster regenerieren.", "Fenster", ""},
      {"alt+l", "Laden", "Datei", ""},
      {"alt+s", "Speichern", "Datei", ""},  // "Stammdaten" has the mnemonic s
      {"ctrl+5", "Adressen", "Adressen", ""},
  };
  static int activations = 0;
  const XtCallbackProc countActivation = [](Widget, XtPointer, XtPointer) { ++activations; };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    const int entry = menu_test::entryOf(d, k.label, k.container);
    ASSERT_GT(entry, 0);
    Widget button = qmPm_EntryWidget(LastPM, entry);
    ASSERT_NE(button, nullptr);
    XtAddCallback(button, XmNactivateCallback, countActivation, nullptr);
    activations = 0;
    // A window the key before opened (the chooser of "Laden") takes the
    // focus under a window manager: the keyboard goes back to the drawing
    // area, as the program gives it when the pointer enters the area.
    XSetInputFocus(XtDisplay(area), XtWindow(area), RevertToParent, CurrentTime);
    talvo_test::settle(top);
    xdotool({"key", k.key});
    EXPECT_TRUE(talvo_test::pumpUntil(top, [] { return activations == 1; }, 10000));
    if (*k.line != '\0') {
      EXPECT_TRUE(talvo_test::pumpUntil(
          top, [&] { return talvo_test::contains(talvo_test::readFile(history), k.line); },
          10000))
          << talvo_test::readFile(history);
    }
    talvo_test::settle(top);
    EXPECT_FALSE(aPaneIsShown(d));
    XtRemoveCallback(button, XmNactivateCallback, countActivation, nullptr);
  }
  EXPECT_FALSE(talvo_test::contains(talvo_test::readFile(history), "[N109]"))
      << talvo_test::readFile(history);
}
