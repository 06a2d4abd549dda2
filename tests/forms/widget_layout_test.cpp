// Form attachments and the two- and three-widget layouts on a real Motif
// form: which widgets stretch when the form grows, and the traces for null
// widgets that leave every attachment as it was.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_widgets.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Box {
  int x, y, width, height;
};

// The form starts at 300 by 200 inside a 600 by 600 area and changes size only through grow(), so
// each difference a test measures comes from the attachments alone.
class WidgetLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    Widget shell = talvo_test::openFrameTopLevel("talvo", 600, 600);
    // A shell would stretch its child to its own size. The drawing area in between, with resizing
    // off, leaves the form at the size the tests give it.
    Widget area = XtVaCreateManagedWidget("flaeche", xmDrawingAreaWidgetClass, shell,
                                          XmNwidth, 600, XmNheight, 600, XmNresizePolicy,
                                          XmRESIZE_NONE, nullptr);
    // With XmRESIZE_NONE the form does not adapt to its children, so the fixed 300 and 200 in the
    // checks hold whatever is attached.
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, area, XmNwidth, 300, XmNheight,
                                    200, XmNresizePolicy, XmRESIZE_NONE, nullptr);
  }

  // Without XmNrecomputeSize set to False the button would fit itself to its label, and its size
  // would depend on the font instead of being 60 by 30.
  Widget button(const char* name) {
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, form_, XmNwidth, 60,
                                   XmNheight, 30, XmNrecomputeSize, False, nullptr);
  }

  static Box boxOf(Widget widget) {
    // Xt writes through these pointers in the size of the resource, so the variables must be
    // Position and Dimension; they are widened to int only in the returned box.
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    return {x, y, width, height};
  }

  static unsigned char attachment(Widget widget, const char* side) {
    // Motif stores attachments as unsigned char; a wider variable would be filled only in part.
    unsigned char value = 0;
    XtVaGetValues(widget, side, &value, nullptr);
    return value;
  }

  // Starts from the current size and takes negative steps too: 300 plus 100 gives 400, and a
  // second call with -100 returns to 300.
  void grow(int dx, int dy) {
    Dimension width = 0, height = 0;
    XtVaGetValues(form_, XmNwidth, &width, XmNheight, &height, nullptr);
    XtVaSetValues(form_, XmNwidth, static_cast<Dimension>(width + dx), XmNheight,
                  static_cast<Dimension>(height + dy), nullptr);
  }

  Widget form_ = nullptr;
};

}  // namespace

TEST_F(WidgetLayout, TopAndLowerKeepTheirHeightWhileTheMiddleStretches) {
  Widget top = button("oben");
  Widget middle = button("mitte");
  Widget lower = button("unten");
  qmSl_Attach3Widgets_FixSize2TopAndLowerWidgets(form_, top, middle, lower);
  const Box top0 = boxOf(top), middle0 = boxOf(middle), lower0 = boxOf(lower);
  EXPECT_EQ(top0.y, 0);
  EXPECT_EQ(middle0.y, top0.y + top0.height);
  // The lowest widget ends at the bottom edge of the 200 high form.
  EXPECT_EQ(lower0.y + lower0.height, 200);

  grow(0, 100);
  const Box top1 = boxOf(top), middle1 = boxOf(middle), lower1 = boxOf(lower);
  EXPECT_EQ(top1.y, top0.y);
  EXPECT_EQ(top1.height, top0.height);
  EXPECT_EQ(lower1.height, lower0.height);
  // The lower widget keeps its height and moves down by the full 100, and the middle one takes up
  // that 100 as height; the three together still fill the form.
  EXPECT_EQ(lower1.y, lower0.y + 100);
  EXPECT_EQ(middle1.y, middle0.y);
  EXPECT_EQ(middle1.height, middle0.height + 100);
  EXPECT_EQ(middle1.width, 300);
}

TEST_F(WidgetLayout, OnlyTheStretchingWidgetGrows) {
  struct Case {
    const char* name;
    // One signature for all layouts. The two-widget functions are wrapped in lambdas that drop the
    // fourth argument, while the three-widget ones fit directly.
    std::function<void(Widget, Widget, Widget, Widget)> layout;
    int dx, dy;
    bool stretches[3];  // first, second, third widget (two-widget layouts leave it alone)
  };
  const Case cases[] = {
      {"FixSize2LeftWidget",
       [](Widget f, Widget a, Widget b, Widget) {
         qmSl_Attach2Widgets2FormHorizontal_FixSize2LeftWidget(f, a, b);
       },
       100, 0, {false, true, false}},
      {"FixSize2RightWidget",
       [](Widget f, Widget a, Widget b, Widget) {
         qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(f, a, b);
       },
       100, 0, {true, false, false}},
      {"FixSize2LeftWidgets", qmSl_Attach3Widgets2FormHorizontal_FixSize2LeftWidgets, 100, 0,
       {false, false, true}},
      {"FixSize2UpperWidget",
       [](Widget f, Widget a, Widget b, Widget) {
         qmSl_Attach2Widgets2FormVertical_FixSize2UpperWidget(f, a, b);
       },
       0, 100, {false, true, false}},
      {"FixSize2LowerWidget",
       [](Widget f, Widget a, Widget b, Widget) {
         qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(f, a, b);
       },
       0, 100, {true, false, false}},
      {"FixSize2TopAndMiddleWidgets", qmSl_Attach3Widgets_FixSize2TopAndMiddleWidgets, 0, 100,
       {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh buttons for each case, as attachments left by one layout would distort the next. In a
    // two-widget layout the third button stays unattached and must not grow.
    Widget widgets[3] = {button("a"), button("b"), button("c")};
    c.layout(form_, widgets[0], widgets[1], widgets[2]);
    Box before[3];
    for (int i = 0; i < 3; ++i) before[i] = boxOf(widgets[i]);
    grow(c.dx, c.dy);
    for (int i = 0; i < 3; ++i) {
      const Box after = boxOf(widgets[i]);
      // Each case grows the form in one direction only; a dx other than 0 selects the width,
      // otherwise the height is compared.
      const int grown = c.dx != 0 ? after.width - before[i].width : after.height - before[i].height;
      EXPECT_EQ(grown, c.stretches[i] ? 100 : 0) << "widget " << i;
    }
    // Back to 300 by 200, so the next case starts from the same form.
    grow(-c.dx, -c.dy);
    for (Widget w : widgets) XtDestroyWidget(w);
  }
}

TEST_F(WidgetLayout, NullWidgetsAreTracedAndNothingIsAttached) {
  Widget a = button("a");
  Widget b = button("b");
  struct Case {
    const char* name;
    std::function<void()> call;
    // The texts the call must trace, in this order. A layout reports each null widget it finds:
    // with form and middle missing, both messages are expected.
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"Align2LowerWidget lower", [&] { qmVw_Align2LowerWidget(a, nullptr, 5); },
       {"Das untere WIDGET hat den Wert NULL."}},
      {"Align2LowerWidget upper", [&] { qmVw_Align2LowerWidget(nullptr, b, 5); },
       {"Das obere WIDGET hat den Wert NULL."}},
      {"Align2TopWidget upper first", [&] { qmVw_Align2TopWidget(nullptr, nullptr, 5); },
       {"Das obere WIDGET hat den Wert NULL."}},
      {"Align2LeftWidget left first", [&] { qmVw_Align2LeftWidget(a, nullptr, 5); },
       {"Das linke WIDGET hat den Wert NULL."}},
      {"Align2LeftOppositeWidget", [&] { qmVw_Align2LeftOppositeWidget(nullptr, b); },
       {"Das WIDGET hat den Wert NULL."}},
      {"Align2TopForm", [] { qmVw_Align2TopForm(nullptr); },
       {"Das Anlehnungs-WIDGET hat den Wert NULL."}},
      {"layout form and middle",
       [&] { qmSl_Attach3Widgets_FixSize2TopAndLowerWidgets(nullptr, a, nullptr, b); },
       {"Das Haupt-WIDGET hat den Wert NULL.", "Das mittlere WIDGET hat den Wert NULL."}},
      {"layout right",
       [&] { qmSl_Attach2Widgets2FormHorizontal_FixSize2LeftWidget(form_, a, nullptr); },
       {"Das rechte WIDGET hat den Wert NULL."}},
  };
  const char* sides[] = {XmNtopAttachment, XmNbottomAttachment, XmNleftAttachment,
                         XmNrightAttachment};
  // Taken once before all cases and not before each, so a change made by any call also shows in
  // the cases after it.
  unsigned char before[2][4];
  for (int w = 0; w < 2; ++w) {
    for (int side = 0; side < 4; ++side) before[w][side] = attachment(w == 0 ? a : b, sides[side]);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Remembers the end of the trace, so that only what this call writes is searched and not the
    // message of an earlier case.
    const std::size_t mark = talvo_test::traceMark();
    c.call();
    const std::string traced = talvo_test::traceSince(mark);
    std::size_t at = 0;
    for (const std::string& message : c.messages) {
      // The search goes on from the last hit, which enforces the order. Once a message is missing,
      // at is npos and the ones after it are reported as missing too.
      at = traced.find(message, at);
      EXPECT_NE(at, std::string::npos) << message << " in " << traced;
    }
    for (int w = 0; w < 2; ++w) {
      for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(attachment(w == 0 ? a : b, sides[side]), before[w][side])
            << w << " " << sides[side];
      }
    }
  }
}

TEST_F(WidgetLayout, StackingTwoWidgetsAttachesTheUpperToTheLower) {
  Widget upper = button("oben");
  Widget lower = button("unten");
  // The lower widget first gets a top attachment, so that the check below shows the call removing
  // it.
  XtVaSetValues(lower, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                nullptr);
  qmVw_Align2LowerWidget(upper, lower, 7);
  // With its top still held by the form, the lower widget would keep reaching up to the form's
  // edge and leave no room for the upper one.
  EXPECT_EQ(attachment(lower, XmNtopAttachment), XmATTACH_NONE);
  EXPECT_EQ(attachment(upper, XmNbottomAttachment), XmATTACH_WIDGET);
  Widget anchor = nullptr;
  int offset = 0;
  XtVaGetValues(upper, XmNbottomWidget, &anchor, XmNbottomOffset, &offset, nullptr);
  EXPECT_EQ(anchor, lower);
  EXPECT_EQ(offset, 7);
  // The offset is the gap between the two: if the lower widget begins at y 170, for example, the
  // upper one ends at 163.
  EXPECT_EQ(boxOf(upper).y + boxOf(upper).height + 7, boxOf(lower).y);
}

TEST_F(WidgetLayout, AnOppositeAttachmentLinesTheLeftEdgesUp) {
  Widget above = button("oben");
  Widget below = button("unten");
  // Different left offsets, 40 and 120, show which widget moves: the first argument of the call
  // goes to the left edge of the second, not the other way round.
  XtVaSetValues(above, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 40, nullptr);
  XtVaSetValues(below, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 120, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, 50, nullptr);
  qmVw_Align2LeftOppositeWidget(below, above);
  // An opposite attachment ties equal edges together, left to left. A plain XmATTACH_WIDGET would
  // put the left edge against the right edge of the other widget.
  EXPECT_EQ(attachment(below, XmNleftAttachment), XmATTACH_OPPOSITE_WIDGET);
  EXPECT_EQ(boxOf(below).x, boxOf(above).x);
  // Rules out that the upper widget moved to 120 instead, which the comparison of the two edges
  // alone would accept.
  EXPECT_EQ(boxOf(below).x, 40);
}
