// The menu bar in the CAD frame: an accelerator typed with the pointer over
// the drawing area reaches its entry.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "menu_support.h"

#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_menu.h"
#include "qm_process.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

namespace {

void xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ASSERT_TRUE(qm_LaunchProgram(argv).started);
}

}  // namespace

TEST(MenuKeys, ControlOOverTheDrawingAreaFlipsTheOrthoToggle) {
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

  Dimension width = 0, height = 0;
  XtVaGetValues(area, XmNwidth, &width, XmNheight, &height, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(area, static_cast<Position>(width / 2), static_cast<Position>(height / 2), &x,
                    &y);
  XRaiseWindow(XtDisplay(top), XtWindow(top));
  xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
  talvo_test::settle(top);
  xdotool({"key", "ctrl+o"});
  EXPECT_TRUE(talvo_test::pumpUntil(
      top, [before] { return qmPm_GetItemSelection("ortho_disp_toggle") != before; }, 10000));
}
