// The widget services of the frame on a real X server with Motif widgets:
// moving and centring, shells and children, queued expose events, pixmap
// copies and the X error handler that ignores errors.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_services.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>
#include <X11/Shell.h>

namespace {

// Exercises the frame's widget helpers against a live X server and checks them from two sides: the
// resources the toolkit holds and the windows the server knows. The fixture opens the display and
// offers small factories for shells, drawing areas and buttons. The tests of placement and expose
// events realize their shell and let it settle before they call a helper, because they need real
// windows. The pixmap and error tests send X requests directly. Event queue, error handler and
// top-level display are shared state, so the tests that touch them bring them into a known
// condition first.
class FrameWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    talvo_test::openToolkit(display_);
  }

  // The shell comes back unrealized. It has no window until the caller runs XtRealizeWidget, so
  // children can be added first and realized along with it.
  Widget newShell(Dimension width, Dimension height) {
    Arg args[3];
    XtSetArg(args[0], XmNwidth, width);
    XtSetArg(args[1], XmNheight, height);
    XtSetArg(args[2], XmNmappedWhenManaged, True);
    return XtAppCreateShell("talvo", "Talvo", topLevelShellWidgetClass, display_, args, 3);
  }

  // A drawing area that leaves its children where they are put.
  Widget newArea(Widget parent, Dimension width, Dimension height) {
    // With resizing off and margins of zero, the area keeps the size it was given and a child may
    // sit at 0,0. The expected coordinates of the tests count on both.
    return XtVaCreateManagedWidget("flaeche", xmDrawingAreaWidgetClass, parent, XmNwidth, width,
                                   XmNheight, height, XmNresizePolicy, XmRESIZE_NONE,
                                   XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  }

  // Without XmNrecomputeSize set to False the button could fit itself to its label, and the
  // centring sums would no longer hold. The start at 5,5 is what shows through when a move leaves
  // one coordinate alone.
  Widget newButton(Widget parent, const char* name, Dimension width, Dimension height) {
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNwidth, width,
                                   XmNheight, height, XmNrecomputeSize, False, XmNx, 5, XmNy, 5,
                                   nullptr);
  }

  // The window's place inside its parent window.
  std::pair<int, int> windowPlace(Widget widget) {
    // The sync makes the server handle moves that are still buffered before its answer is read.
    // The widget must be realized, as it has no window before that.
    XSync(display_, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, XtWindow(widget), &attributes);
    return {attributes.x, attributes.y};
  }

  static std::pair<int, int> widgetPlace(Widget widget) {
    // XtVaGetValues writes a value of the resource's own type through the pointer, so these must
    // be Position and are widened to int only on return.
    Position x = 0, y = 0;
    XtVaGetValues(widget, XmNx, &x, XmNy, &y, nullptr);
    return {x, y};
  }

  Display* display_ = nullptr;
};

}  // namespace

TEST_F(FrameWidgets, MoveWidgetSetsOnlyTheCoordinatesNotBelowZero) {
  Widget shell = newShell(200, 100);
  Widget button = newButton(newArea(shell, 200, 100), "knopf", 40, 20);
  XtRealizeWidget(shell);
  talvo_test::settle(shell);
  // The cases run in order on the same button and build on each other. From 5,5 the first sets
  // only x and gives 30,5; the second sets only y and gives 30,40; the third changes nothing. Zero
  // is a real coordinate, not a sign to keep the old one.
  struct Case {
    int x, y;
    std::pair<int, int> expected;
  } cases[] = {
      {30, -1, {30, 5}}, {-1, 40, {30, 40}}, {-1, -1, {30, 40}}, {0, 0, {0, 0}}, {12, 7, {12, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    moveWidget(button, c.x, c.y);
    EXPECT_EQ(widgetPlace(button), c.expected);
    EXPECT_EQ(windowPlace(button), c.expected);
  }
  // There is no result to compare here; the call only has to return without touching a widget.
  moveWidget(nullptr, 1, 1);
}

TEST_F(FrameWidgets, PlaceChildCentresItWithinTheParentsSize) {
  // The expected place is half the difference of the sizes: (200 - 50) / 2 = 75 and (100 - 20) / 2
  // = 40. In the last row 50 - 81 = -31 must give -16, whereas plain integer division in C++ would
  // cut it to -15.
  struct Case {
    Dimension parentWidth, parentHeight, childWidth, childHeight;
    std::pair<int, int> expected;
  } cases[] = {
      {200, 100, 50, 20, {75, 40}},
      {201, 101, 50, 20, {75, 40}},   // odd differences are halved downwards
      {50, 50, 81, 21, {-16, 14}},    // a wider child sticks out on both sides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parentWidth << "x" << c.parentHeight);
    Widget shell = newShell(c.parentWidth, c.parentHeight);
    Widget area = newArea(shell, c.parentWidth, c.parentHeight);
    Widget child = newButton(area, "kind", c.childWidth, c.childHeight);
    XtRealizeWidget(shell);
    talvo_test::settle(shell);
    qmVw_placeChild(area, child, 1);
    EXPECT_EQ(widgetPlace(child), c.expected);
    EXPECT_EQ(windowPlace(child), c.expected);
    // With either widget missing the call must do nothing, so the child is expected to stay where
    // the previous call put it.
    qmVw_placeChild(nullptr, child, 1);
    qmVw_placeChild(area, nullptr, 1);
    EXPECT_EQ(widgetPlace(child), c.expected);
    XtDestroyWidget(shell);
  }
}

TEST_F(FrameWidgets, ShellsChildrenAndManaging) {
  Widget shell = newShell(300, 200);
  Widget form = XtVaCreateManagedWidget("haupt", xmFormWidgetClass, shell, nullptr);
  Widget title = XtVaCreateManagedWidget("titel", xmLabelWidgetClass, form, nullptr);
  Widget ok = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, form, nullptr);
  // A button that bears a class's name: the name is found before the class.
  Widget namedLikeAClass = XtVaCreateManagedWidget("XmLabel", xmPushButtonWidgetClass, form, nullptr);
  Widget row = XtVaCreateManagedWidget("reihe", xmRowColumnWidgetClass, form, nullptr);
  // Created without being managed, for the check of qm_ManageChild at the end. As a child of the
  // row it is also a grandchild of the form, which the search must not reach.
  Widget deep = XtVaCreateWidget("tief", xmPushButtonWidgetClass, row, nullptr);
  // Motif returns the form inside the dialog, not the shell around it. That shell hangs in the
  // pop-up list of the parent form, apart from its normal children, so the search has to look
  // through both lists.
  Widget dialog = XmCreateFormDialog(form, const_cast<char*>("frage"), nullptr, 0);
  Widget dialogShell = XtParent(dialog);
  ASSERT_STREQ(XtName(dialogShell), "frage_popup");

  struct Shell {
    const char* name;
    Widget widget, expected;
  } shells[] = {
      {"button", ok, shell}, {"shell itself", shell, shell}, {"nested", deep, shell},
      {"dialog form", dialog, dialogShell}, {"none", nullptr, nullptr},
  };
  for (const Shell& c : shells) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qm_GetShell(c.widget), c.expected);
  }

  // The title is created before the button named "XmLabel" and is itself of that class. A single
  // pass that tested name or class child by child would stop at the title, so the names of all
  // children have to be compared before any class.
  struct Look {
    const char* quark;
    Widget in, expected;
  } looks[] = {
      {"titel", form, title},
      {"frage_popup", form, dialogShell},        // a pop-up child by name
      {"XmPushButton", form, ok},                // the first of that class
      {"XmLabel", form, namedLikeAClass},        // name before class
      {"XmDialogShell", form, dialogShell},      // a pop-up by class
      {"tief", form, nullptr},                   // grandchildren are not searched
      {"fehlt", form, nullptr},
      {"haupt", shell, form},
      {"XmLabel", title, nullptr},               // no children at all
  };
  for (const Look& c : looks) {
    SCOPED_TRACE(c.quark);
    EXPECT_EQ(qm_LookForChild(c.in, XrmStringToQuark(c.quark)), c.expected);
  }
  EXPECT_EQ(qm_LookForChild(nullptr, XrmStringToQuark("titel")), nullptr);

  EXPECT_FALSE(XtIsManaged(deep));
  qm_ManageChild(deep);
  EXPECT_TRUE(XtIsManaged(deep));
  qm_ManageChild(nullptr);
}

TEST_F(FrameWidgets, ExposeEventIsSeenAndStaysQueued) {
  // Off the screen no other test's windows can expose ours; the events come
  // from XSendEvent only. Unmanaged, so that a window manager on the test
  // display does not bring it onto the screen.
  Widget shell = newShell(200, 100);
  // Set before the shell is realized, so that its window is created with these values.
  XtVaSetValues(shell, XmNx, -2000, XmNy, -2000, XmNoverrideRedirect, True, nullptr);
  Widget form = XtVaCreateManagedWidget("haupt", xmFormWidgetClass, shell, nullptr);
  Widget left = XtVaCreateManagedWidget("links", xmDrawingAreaWidgetClass, form, XmNwidth, 80,
                                        XmNheight, 80, nullptr);
  Widget right = XtVaCreateManagedWidget("rechts", xmDrawingAreaWidgetClass, form,
                                         XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, left,
                                         XmNwidth, 80, XmNheight, 80, nullptr);
  // Never managed, so realizing the shell gives it no window. It stands for a widget that is asked
  // about too early.
  Widget unrealized = XtVaCreateWidget("spaeter", xmDrawingAreaWidgetClass, form, nullptr);
  XtRealizeWidget(shell);
  talvo_test::settle(shell);
  XSync(display_, True);  // drop everything queued so far
  // The event goes to the widget's own window without propagation. The closing sync brings it into
  // the local queue, where the helper can find it without a race.
  const auto sendExpose = [this](Widget widget) {
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.display = display_;
    event.xexpose.window = XtWindow(widget);
    event.xexpose.width = 10;
    event.xexpose.height = 10;
    XSendEvent(display_, XtWindow(widget), False, ExposureMask, &event);
    XSync(display_, False);  // the event is in the queue now
  };

  EXPECT_EQ(qm_isExposeEvent(left), 0);
  sendExpose(right);
  // An event waiting for the neighbour must not count, so the match has to go by window and not
  // just by event type.
  EXPECT_EQ(qm_isExposeEvent(left), 0);
  EXPECT_EQ(qm_isExposeEvent(right), 1);
  sendExpose(left);
  EXPECT_EQ(qm_isExposeEvent(left), 1);
  // Asking twice gives the same answer, because the first look must not take the event out of the
  // queue.
  EXPECT_EQ(qm_isExposeEvent(left), 1);
  EXPECT_EQ(qm_isExposeEvent(unrealized), 0);
  EXPECT_EQ(qm_isExposeEvent(nullptr), 0);

  XEvent event;
  int queued = 0;
  while (XCheckTypedWindowEvent(display_, XtWindow(left), Expose, &event)) ++queued;
  // XCheckTypedWindowEvent removes what it finds, so the loop empties the queue for this window.
  // Exactly one event shows that the lookups neither consumed it nor put back a second copy.
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(qm_isExposeEvent(left), 0);
  EXPECT_EQ(qm_isExposeEvent(right), 1);
}

TEST_F(FrameWidgets, CopyPixmapKeepsSizeDepthAndPicture) {
  const Window root = DefaultRootWindow(display_);
  const unsigned int depth = static_cast<unsigned int>(DefaultDepth(display_, DefaultScreen(display_)));
  struct Case {
    const char* name;
    unsigned int width, height, depth;
    unsigned long ink;
  } cases[] = {
      {"screen depth", 7, 5, depth, 0x00a0c0e0},
      {"bitmap", 9, 3, 1, 1},
  };
  // qm_CopyPixmap is handed no display, so the global one is set for this test and cleared at its
  // end.
  qmWidget_TopLevel_Display = display_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixmap source = XCreatePixmap(display_, root, c.width, c.height, c.depth);
    // A GC can only draw on drawables of the depth it was made for, so each case needs its own.
    GC gc = XCreateGC(display_, source, 0, nullptr);
    // A new pixmap has undefined contents; the fill gives both pictures a known background.
    XSetForeground(display_, gc, 0);
    XFillRectangle(display_, source, gc, 0, 0, c.width, c.height);
    XSetForeground(display_, gc, c.ink);
    // Every second column gets one dot, with the row wrapping at the height. For 7 x 5 the dots
    // are at 0,0, 2,2, 4,4 and 6,1, a pattern that a shifted or mirrored copy would not match.
    for (unsigned int i = 0; i < c.width; i += 2) XDrawPoint(display_, source, gc, i, i % c.height);
    XFreeGC(display_, gc);

    const Pixmap copy = qm_CopyPixmap(source);
    ASSERT_NE(copy, None);
    EXPECT_NE(copy, source);
    Window r;
    int x, y;
    unsigned int width, height, border, copyDepth;
    ASSERT_TRUE(XGetGeometry(display_, copy, &r, &x, &y, &width, &height, &border, &copyDepth));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(copyDepth, c.depth);

    // The source goes first, so that the copy stands on its own.
    XImage* before = XGetImage(display_, source, 0, 0, c.width, c.height, AllPlanes, ZPixmap);
    XFreePixmap(display_, source);
    XImage* after = XGetImage(display_, copy, 0, 0, c.width, c.height, AllPlanes, ZPixmap);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    int inked = 0;
    for (unsigned int py = 0; py < c.height; ++py) {
      for (unsigned int px = 0; px < c.width; ++px) {
        const unsigned long pixel = XGetPixel(before, static_cast<int>(px), static_cast<int>(py));
        EXPECT_EQ(XGetPixel(after, static_cast<int>(px), static_cast<int>(py)), pixel)
            << px << "," << py;
        // Counting the inked pixels guards against a comparison of two blank pictures, which would
        // match as well.
        inked += pixel == c.ink;
      }
    }
    EXPECT_GT(inked, 0);
    XDestroyImage(before);
    XDestroyImage(after);
    XFreePixmap(display_, copy);
  }

  // Neither value names a pixmap on the server, so both must come back unchanged instead of being
  // copied.
  EXPECT_EQ(qm_CopyPixmap(XmUNSPECIFIED_PIXMAP), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(qm_CopyPixmap(None), static_cast<Pixmap>(None));
  qmWidget_TopLevel_Display = nullptr;
}

TEST_F(FrameWidgets, IgnoreXErrorSwallowsErrors) {
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  // A request on a window that does not exist raises BadWindow.
  XMoveWindow(display_, static_cast<Window>(0x3fffffe), 1, 1);
  // X errors arrive later than the request that caused them. The sync fetches the error while the
  // ignoring handler is still installed; otherwise it could reach the previous one, and Xlib's
  // default handler ends the program.
  XSync(display_, False);
  XSetErrorHandler(previous);
  XErrorEvent error{};
  EXPECT_EQ(IgnoreXError(display_, &error), 0);
}
