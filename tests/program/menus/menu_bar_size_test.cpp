// The program's menu bar in the CAD frame at the main window's start size,
// on a screen of 1280x1024 and of 1024x768: every title of the bar lies
// inside the window and inside the bar, and nothing below the bar covers a
// title (a bar narrower than its titles wraps them into further rows).
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "menu_support.h"

#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_menu.h"
#include "qm_view.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <string>

namespace {

struct Rectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

// The widget's rectangle in the coordinates of the top level's window.
Rectangle placeIn(Widget top, Widget widget) {
  Rectangle place;
  Window child = 0;
  XTranslateCoordinates(XtDisplay(widget), XtWindow(widget), XtWindow(top), 0, 0, &place.x,
                        &place.y, &child);
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  place.width = width;
  place.height = height;
  return place;
}

std::string describe(const Rectangle& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

std::string titleOf(Widget cascade) { return talvo_test::labelText(cascade); }

class MenuBarAtStartSize : public ::testing::TestWithParam<talvo_test::ScreenSize> {
 protected:
  talvo_test::PrivateDisplay server_{GetParam()};
};

TEST_P(MenuBarAtStartSize, ShowsEveryTitleInsideTheWindow) {
  menu_test::useTestDirectories();
  ASSERT_TRUE(talvo_test::startCadFrame("menubarsize"));
  Widget top = qmWidget_TopLevel;
  Widget bar = global_cadpulldown;
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(top, [] { return talvo_test::isViewable(qmWidget_DrawingArea); },
                                    10000))
      << "the drawing area is not shown";
  talvo_test::settle(top);

  Dimension topWidth = 0, topHeight = 0;
  XtVaGetValues(top, XmNwidth, &topWidth, XmNheight, &topHeight, nullptr);
  EXPECT_LE(topWidth, GetParam().width) << "the start size is wider than the screen";
  const Rectangle barPlace = placeIn(top, bar);
  const Rectangle below = placeIn(top, global_IconContainer);
  EXPECT_LE(barPlace.bottom(), below.y)
      << "the widget below the bar covers it: bar " << describe(barPlace) << ", below "
      << describe(below);

  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(bar, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  int titles = 0;
  for (Cardinal i = 0; i < count; ++i) {
    if (!XtIsManaged(children[i])) continue;
    ++titles;
    const Rectangle title = placeIn(top, children[i]);
    SCOPED_TRACE(titleOf(children[i]) + " at " + describe(title) + " in the bar " +
                 describe(barPlace) + " of the window " + std::to_string(topWidth) + "x" +
                 std::to_string(topHeight));
    EXPECT_GE(title.x, 0);
    EXPECT_LE(title.right(), static_cast<int>(topWidth));
    EXPECT_GE(title.y, barPlace.y);
    EXPECT_LE(title.bottom(), barPlace.bottom());
    EXPECT_LE(title.bottom(), below.y);
    EXPECT_TRUE(talvo_test::isViewable(children[i]));
  }
  EXPECT_GE(titles, 10) << "the program's bar has its titles";
  // The drawing area keeps its place below.
  EXPECT_GT(placeIn(top, qmWidget_DrawingArea).height, 200);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuBarAtStartSize,
                         ::testing::Values(talvo_test::ScreenSize{1280, 1024},
                                           talvo_test::ScreenSize{1024, 768}),
                         [](const ::testing::TestParamInfo<talvo_test::ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
