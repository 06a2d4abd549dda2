// The TabBook: a bulletin-board subclass whose push-button children are
// tabs in a row across the top and whose manager children are pages, moved
// into an inner bulletin board (the clip) below the tabs. Pressing a tab
// shows its page; the new-page callbacks run before (and may refuse) and
// after each change. The notebook lays out its tabs and pages itself.
#include "qm_fields.h"
#include "qm_tabbook.h"

#include "qm_fonts.h"

#include <Xm/BulletinB.h>
#include <Xm/BulletinBP.h>
#include <Xm/Form.h>
#include <Xm/ManagerP.h>
#include <Xm/PushB.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

namespace {
// Named apart: the unity build joins this file with its neighbours.
namespace tabbook {

struct TabBookPart {
  int tabTop;
  int shadowThickness;
  int tabSpacing;
  int corner;
  int pageMargin;
  // Height of the tallest tab plus tabTop, computed by layout. The frame, the base line and the
  // clip all take their upper edge from it.
  Dimension tabRowHeight;
  // The size the frame is drawn and the pages are placed for. resize still needs the old values to
  // erase the old frame before it stores the new ones.
  Dimension layoutWidth;
  Dimension layoutHeight;
  // Set by the first layout. Until then a new page number is merely stored, without callbacks or
  // drawing.
  unsigned char layoutDone;
  // Marks that the starting page has been chosen, which changeManaged does once.
  unsigned char changeManagedDone;
  Boolean autoManage;
  Widget activeTab;
  Widget activePageWidget;
  // Counted from 1 in the order of the tabs. The page with the same number among the clip's
  // manager children belongs to it; nothing else links the two.
  int activePage;
  int tabCount;
  int pageCount;
  GC backgroundGC;
  Pixel backgroundPixel;
  GC bottomShadowGC;
  Pixel bottomShadowPixel;
  GC topShadowGC;
  Pixel topShadowPixel;
  XtCallbackList newPageCallback;
  // Direct child of the notebook and parent of the pages. It is null until initialize has created
  // it, and insertChild relies on that.
  Widget clip;
};

// The parts follow the class chain from Core to BulletinBoard, with the notebook's own part last.
// Superclass code reaches its fields by their offset in this record, so the order must not change.
struct TabBookRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XmBulletinBoardPart bulletin_board;
  TabBookPart tab_book;
};
using TabBookWidget = TabBookRec*;

struct TabBookConstraintPart {
  // 1 fits the height to the page area, 2 the width, 3 both; other values keep the page's own
  // size.
  int resizeChild;
  // 0 centres the page, 1 is right, 2 top, 3 top right, 4 top left, 5 bottom, 6 bottom right, 7
  // bottom left and 8 left. Other values leave the page where it is.
  int anchorChild;
};

// The superclasses' parts first: the clip reads a page's constraints as its own.
struct TabBookConstraintRec {
  XmManagerConstraintPart manager;
  XmBulletinBoardConstraintPart bulletin_board;
  TabBookConstraintPart tab_book;
};

constexpr char kChildError[] = "TabBook: Only Buttons and manager widgets may be children of TabBook";

#define TB_OFFSET(field) offsetof(TabBookRec, tab_book.field)
#define TBC_OFFSET(field) offsetof(TabBookConstraintRec, tab_book.field)

// Xt writes these values into the record through the offsets before initialize runs, which is why
// initialize does not reset autoManage and activePage.
XtResource resources[] = {
    {const_cast<char*>(XcgNautoManage), const_cast<char*>(XcgCAutoManage),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), TB_OFFSET(autoManage),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(True)},
    {const_cast<char*>(XcgNactivePage), const_cast<char*>(XcgCActivePage),
     const_cast<char*>(XmRInt), sizeof(int), TB_OFFSET(activePage),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(1)},
    {const_cast<char*>(XcgNnewPageCallback), const_cast<char*>(XcgCNewPageCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList), TB_OFFSET(newPageCallback),
     const_cast<char*>(XmRImmediate), nullptr},
};

// By default a page fills the clip (3) and is centred in it (0).
XtResource constraintResources[] = {
    {const_cast<char*>(XcgNresizeChild), const_cast<char*>(XcgCResizeChild),
     const_cast<char*>(XmRInt), sizeof(int), TBC_OFFSET(resizeChild),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(3)},
    {const_cast<char*>(XcgNanchorChild), const_cast<char*>(XcgCAnchorChild),
     const_cast<char*>(XmRInt), sizeof(int), TBC_OFFSET(anchorChild),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(0)},
};

#undef TB_OFFSET
#undef TBC_OFFSET

TabBookPart& part(Widget w) { return reinterpret_cast<TabBookWidget>(w)->tab_book; }

const TabBookConstraintPart& constraintsOf(Widget page) {
  // Xt sizes the constraint record by the parent given at creation. A page is created under the
  // notebook and moved to the clip afterwards, so it has the notebook's part; a widget created
  // directly under the clip would not.
  return static_cast<const TabBookConstraintRec*>(page->core.constraints)->tab_book;
}

// Compares the exact class, so neither a subclass of the push button nor a gadget counts as a tab.
bool isTab(Widget child) { return XtClass(child) == xmPushButtonWidgetClass; }

std::span<Widget> childrenOf(Widget composite) {
  auto* c = reinterpret_cast<CompositeWidget>(composite);
  // A view of the live child array. Inserting a child can reallocate that array, so the span must
  // not be kept across an insertion.
  return {c->composite.children, c->composite.num_children};
}

// The tab with the number (from 1), or null.
Widget tabNumbered(Widget w, int number) {
  // Other children, such as the clip, are passed over without being counted. A number below 1
  // finds nothing, as the first tab already counts as 1.
  int seen = 0;
  for (Widget child : childrenOf(w))
    if (isTab(child) && ++seen == number) return child;
  return nullptr;
}

// 1 + the tabs before it; 0 when the widget is none of the tabs.
int numberOfTab(Widget w, Widget tab) {
  int seen = 0;
  for (Widget child : childrenOf(w)) {
    if (!isTab(child)) continue;
    ++seen;
    if (child == tab) return seen;
  }
  return 0;
}

// The clip's manager child with the number (from 1), or null.
Widget pageNumbered(Widget w, int number) {
  const Widget clip = part(w).clip;
  if (clip == nullptr) return nullptr;
  int seen = 0;
  for (Widget child : childrenOf(clip))
    if (XmIsManager(child) && ++seen == number) return child;
  return nullptr;
}

// The page frame, drawn in the two GCs given (the background GC twice erases it).
void drawFrame(Widget w, GC topLeft, GC bottomRight) {
  const TabBookPart& tb = part(w);
  const int s = tb.shadowThickness;
  // Half the line width, because X centres a wide line on its coordinates.
  const int s2 = static_cast<unsigned>(s) / 2;
  const int width = tb.layoutWidth, height = tb.layoutHeight, row = tb.tabRowHeight;
  // Points after the first are offsets. For 300 x 200, a row of 30 and a thickness of 2, this line
  // goes from (1,201) up to (1,31) and right to (299,31); the second one goes from there down to
  // (299,199) and left to the edge.
  XPoint left[] = {{static_cast<short>(s2), static_cast<short>(height + s2)},
                   {0, static_cast<short>(-(height - row))},
                   {static_cast<short>(width - s), 0}};
  XDrawLines(XtDisplay(w), XtWindow(w), topLeft, left, 3, CoordModePrevious);
  XPoint right[] = {{static_cast<short>(width + s2 - s), static_cast<short>(row + s2)},
                    {0, static_cast<short>(height - row - s)},
                    {static_cast<short>(-width), 0}};
  XDrawLines(XtDisplay(w), XtWindow(w), bottomRight, right, 3, CoordModePrevious);
}

// The segment below a tab: the background GC opens the frame into the
// active tab's page, the top-shadow GC closes it again.
void drawBaseLine(Widget w, Widget tab, GC gc) {
  if (tab == nullptr || !XtIsRealized(w)) return;
  const TabBookPart& tb = part(w);
  const int s = tb.shadowThickness;
  const int s2 = static_cast<unsigned>(s) / 2;
  const int x = tab->core.x - s + s2 + 1;
  // Has to hit the upper edge of the frame. With tabTop 2, thickness 2 and a row of 30 this gives
  // 30 - 2 + 2 + 1 = 31, the same y as row + s2 in drawFrame.
  const int y = tb.tabRowHeight - tb.tabTop + 2 * s2 + 1;
  XDrawLine(XtDisplay(w), XtWindow(w), gc, x, y, x + tab->core.width + 2 * s, y);
}

void drawTab(Widget w, Widget tab) {
  const TabBookPart& tb = part(w);
  const int s = tb.shadowThickness;
  const int s2 = static_cast<unsigned>(s) / 2;
  const int row = tb.tabRowHeight;
  XPoint leftTop[] = {{static_cast<short>(tab->core.x - s + s2), static_cast<short>(row - tb.tabTop + s2 + 1)},
                      {0, static_cast<short>(-(row - tab->core.y + 1))},
                      {static_cast<short>(tab->core.width + s), 0}};
  XDrawLines(XtDisplay(w), XtWindow(w), tb.topShadowGC, leftTop, 3, CoordModePrevious);
  // Starts where the top line ended, cuts the corner diagonally and goes down to the height at
  // which the left side began. For a tab at y 2 and a row of 30 the y values are 1, 3 and 30.
  XPoint right[] = {{static_cast<short>(tab->core.x + tab->core.width + s2),
                     static_cast<short>(tab->core.y - tb.tabTop + s2)},
                    {static_cast<short>(tb.corner), static_cast<short>(tb.corner)},
                    {0, static_cast<short>(row - tab->core.y + 1 - tb.corner)}};
  XDrawLines(XtDisplay(w), XtWindow(w), tb.bottomShadowGC, right, 3, CoordModePrevious);
}

// Sizes the clip to the page area and each page by its constraints.
void placePages(Widget w) {
  TabBookPart& tb = part(w);
  const int width = tb.layoutWidth - 2 * tb.pageMargin;
  const int height = tb.layoutHeight - tb.tabRowHeight - 2 * tb.pageMargin;
  // Dimension is unsigned and case 3 subtracts 2, so an area of 2 pixels or less must not get that
  // far.
  if (width <= 2 || height <= 2 || tb.clip == nullptr) return;
  XtConfigureWidget(tb.clip, static_cast<Position>(tb.pageMargin),
                    static_cast<Position>(tb.tabRowHeight + tb.pageMargin),
                    static_cast<Dimension>(width), static_cast<Dimension>(height), 0);
  for (Widget page : childrenOf(tb.clip)) {
    if (!XmIsManager(page)) continue;
    const TabBookConstraintPart& c = constraintsOf(page);
    const Dimension border = page->core.border_width;
    switch (c.resizeChild) {
      case 1:
        XtResizeWidget(page, page->core.width, static_cast<Dimension>(height), border);
        break;
      case 2:
        XtResizeWidget(page, static_cast<Dimension>(width), page->core.height, border);
        break;
      case 3:
        // One pixel row and column outside the clip on every side.
        XtResizeWidget(page, static_cast<Dimension>(width - 2), static_cast<Dimension>(height - 2),
                       border);
        // XtResizeWidget calls the page's resize method only when the size differs. The smaller
        // size set just before makes sure that this one is a change, so the page lays out its
        // content again each time.
        XtResizeWidget(page, static_cast<Dimension>(width + 2), static_cast<Dimension>(height + 2),
                       border);
        break;
      default:
        break;
    }
    // Negative for a page larger than the clip. In a clip 200 wide a filled page is 202 wide, dx
    // is -2 and centring puts it at x = -1, which hides one pixel on either side.
    const int dx = width - page->core.width, dy = height - page->core.height;
    int x = 0, y = 0;
    switch (c.anchorChild) {
      case 0: x = dx / 2; y = dy / 2; break;
      case 1: x = dx; y = dy / 2; break;
      case 2: x = dx / 2; y = 0; break;
      case 3: x = dx; y = 0; break;
      case 4: x = 0; y = 0; break;
      case 5: x = dx / 2; y = dy; break;
      case 6: x = dx; y = dy; break;
      case 7: x = 0; y = dy; break;
      case 8: x = 0; y = dy / 2; break;
      // Skips the move below, so an unknown anchor keeps the page's position.
      default: continue;
    }
    XtMoveWidget(page, static_cast<Position>(x), static_cast<Position>(y));
  }
}

void layout(Widget w) {
  TabBookPart& tb = part(w);
  const int s = tb.shadowThickness;
  int rowEnd = 0;
  Dimension tallest = 0;
  bool first = true;
  for (Widget tab : childrenOf(w)) {
    if (!isTab(tab)) continue;
    XtWidgetGeometry preferred{};
    XtQueryGeometry(tab, nullptr, &preferred);
    // Room is left for the outline on both sides and for the cut corner. With widths 60 and 40 the
    // first tab is at 2 and its row end is 2 + 2 + 60 + 2 = 66; the second is at 66 + 2 + 2 = 70
    // and ends at 114.
    const int x = first ? s : rowEnd + tb.tabSpacing + s;
    first = false;
    XtConfigureWidget(tab, static_cast<Position>(x), static_cast<Position>(tb.tabTop),
                      preferred.width, tab->core.height, tab->core.border_width);
    rowEnd = x + s + preferred.width + tb.corner;
    tallest = std::max(tallest, preferred.height);
  }
  tb.tabRowHeight = static_cast<Dimension>(tallest + tb.tabTop);
  // A second pass, because the common height is known only after every tab has been asked.
  for (Widget tab : childrenOf(w))
    if (isTab(tab)) XtResizeWidget(tab, tab->core.width, tallest, tab->core.border_width);

  int needHeight = tallest, needWidth = rowEnd;
  if (tb.clip != nullptr) {
    // Pages are asked whether they are managed or not, so the notebook fits the largest and need
    // not change its size when another page is shown.
    for (Widget page : childrenOf(tb.clip)) {
      if (!XmIsManager(page)) continue;
      XtWidgetGeometry preferred{};
      XtQueryGeometry(page, nullptr, &preferred);
      needHeight = std::max(needHeight, tb.tabRowHeight + tb.pageMargin + preferred.height);
      needWidth = std::max(needWidth, tb.pageMargin + preferred.width);
    }
  }
  // With a row of 30, tabs ending at 114 and one page of 200 x 100, the need is 204 x 134 and the
  // layout 208 x 138. placePages takes off the row and both margins and arrives at 200 x 100
  // again.
  tb.layoutWidth = static_cast<Dimension>(needWidth + tb.pageMargin);
  tb.layoutHeight = static_cast<Dimension>(needHeight + tb.pageMargin);
  // Set before the resize request: a parent may answer that by querying the preferred size, and
  // preferredGeometry would start another layout while this is 0.
  tb.layoutDone = 1;
  if (tb.layoutWidth != w->core.width || tb.layoutHeight != w->core.height) {
    Dimension granted_width = 0, granted_height = 0;
    XtMakeResizeRequest(w, tb.layoutWidth, tb.layoutHeight, &granted_width, &granted_height);
    // Whatever the parent decided, the widget's actual size counts from here on, and the pages are
    // fitted into it.
    tb.layoutWidth = w->core.width;
    tb.layoutHeight = w->core.height;
  }
  placePages(w);
}

void callNewPage(Widget w, XcgTabBookCallbackStruct* data) {
  XtCallCallbackList(w, part(w).newPageCallback, data);
}

// Makes the tab active; false when a callback refused the change.
bool activate(Widget w, Widget tab, int flags, XEvent* event, int previous) {
  TabBookPart& tb = part(w);
  // Choosing the active tab again succeeds without callbacks or drawing.
  if (tab == tb.activeTab) return true;
  XcgTabBookCallbackStruct data{};
  data.reason = XcgCR_PAGE_CHANGING;
  data.event = event;
  data.previousPage = previous;
  data.newPage = numberOfTab(w, tab);
  data.tab = tab;
  // Bit 0 of the flags leaves out both callbacks, and with the first one the chance to refuse.
  const bool quiet = (flags & 1) != 0;
  if (!quiet) {
    callNewPage(w, &data);
    // Nothing has been changed yet, so a refusal needs no undoing.
    if (data.cancel != 0) return false;
  }
  // The old tab is closed before the new one is opened, while activeTab still names the old one.
  // drawBaseLine ignores a null tab and a notebook that is not realized.
  drawBaseLine(w, tb.activeTab, tb.topShadowGC);
  drawBaseLine(w, tab, tb.backgroundGC);
  tb.activeTab = tab;
  if (tb.autoManage && tb.activePageWidget != nullptr) XtUnmanageChild(tb.activePageWidget);
  tb.activePage = data.newPage;
  // Null when there are fewer pages than tabs. The tab still becomes active, and no page is
  // managed for it.
  tb.activePageWidget = pageNumbered(w, tb.activePage);
  if (tb.autoManage && tb.activePageWidget != nullptr) XtManageChild(tb.activePageWidget);
  data.reason = XcgCR_PAGE_CHANGED;
  // The same record is sent again with the new reason. Its cancel field is not read after this
  // call, since the change has already happened.
  if (!quiet) callNewPage(w, &data);
  return true;
}

void tabActivated(Widget tab, XtPointer client, XtPointer call) {
  auto w = static_cast<Widget>(client);
  const auto* any = static_cast<const XmAnyCallbackStruct*>(call);
  // The notebook comes as client data and the flags are 0, so a press runs the callbacks and can
  // be refused by them.
  activate(w, tab, 0, any != nullptr ? any->event : nullptr, part(w).activePage);
}

// --- Class methods -------------------------------------------------------------

void classInitialize() {}
void classPartInitialize(WidgetClass) {}

void initialize(Widget, Widget w, ArgList, Cardinal*) {
  TabBookPart& tb = part(w);
  tb.tabRowHeight = tb.layoutWidth = tb.layoutHeight = 0;
  tb.layoutDone = tb.changeManagedDone = 0;
  tb.activeTab = tb.activePageWidget = tb.clip = nullptr;
  tb.tabCount = tb.pageCount = 0;
  tb.tabTop = 2;
  tb.shadowThickness = 2;
  tb.tabSpacing = 2;
  tb.corner = 2;
  tb.pageMargin = 4;

  tb.backgroundPixel = w->core.background_pixel;
  Pixel foreground = 0, select = 0;
  XmGetColors(XtScreen(w), w->core.colormap, tb.backgroundPixel, &foreground, &tb.topShadowPixel,
              &tb.bottomShadowPixel, &select);
  XGCValues values{};
  // One line as wide as the shadow draws a whole edge, so the drawing code halves the thickness to
  // place it.
  values.line_width = tb.shadowThickness;
  values.fill_style = FillSolid;
  values.background = tb.backgroundPixel;
  const XtGCMask mask = GCForeground | GCBackground | GCLineWidth | GCFillStyle;
  values.foreground = tb.backgroundPixel;
  // XtGetGC returns shared GCs that must be treated as read-only; the drawing code picks one of
  // the three instead of altering a colour.
  tb.backgroundGC = XtGetGC(w, mask, &values);
  values.foreground = tb.bottomShadowPixel;
  tb.bottomShadowGC = XtGetGC(w, mask, &values);
  values.foreground = tb.topShadowPixel;
  tb.topShadowGC = XtGetGC(w, mask, &values);

  // insertChild runs for the clip too, during this call. As tb.clip is still null then, the clip
  // is not counted as a page and stays a direct child. The size of 1 x 1 lasts until placePages
  // sets the real one.
  tb.clip = XtVaCreateManagedWidget("TabBookClip", xmBulletinBoardWidgetClass, w, XmNshadowThickness,
                                    0, XmNhighlightThickness, 0, XmNmarginHeight, 0,
                                    XmNmarginWidth, 0, XmNwidth, 1, XmNheight, 1, nullptr);
}

void insertChild(Widget child) {
  const XtWidgetProc superInsert = reinterpret_cast<CompositeWidgetClass>(xmBulletinBoardWidgetClass)
                                       ->composite_class.insert_child;
  Widget w = XtParent(child);
  TabBookPart& tb = part(w);
  if (isTab(child)) {
    ++tb.tabCount;
    // The notebook draws the outline of the tabs itself, so the button's own shadow is turned off.
    XtVaSetValues(child, XmNtraversalOn, False, XmNfillOnArm, False, XmNshadowThickness, 0, nullptr);
    XtAddCallback(child, XmNactivateCallback, tabActivated, w);
    if (tb.tabCount == tb.activePage) tb.activeTab = child;
  } else if (!XmIsManager(child)) {
    XtAppError(XtWidgetToApplicationContext(child), const_cast<char*>(kChildError));
  } else if (tb.clip != nullptr) {
    ++tb.pageCount;
    if (tb.pageCount == tb.activePage) tb.activePageWidget = child;
    // Must happen before superInsert: the inherited method adds the child to the array of its
    // current parent, so the page ends up among the clip's children and pageNumbered finds it
    // there.
    child->core.parent = tb.clip;
  }
  superInsert(child);
}

void changeManaged(Widget w) {
  // Runs whenever the set of managed children changes; what follows the test below belongs to the
  // first time only.
  layout(w);
  TabBookPart& tb = part(w);
  if (tb.changeManagedDone != 0) return;
  // Set before pages are managed and callbacks run, so a nested call does no more than the layout.
  tb.changeManagedDone = 1;
  // A number stored before the first layout chooses the first tab and page.
  if (Widget tab = tabNumbered(w, tb.activePage); tab != nullptr) {
    tb.activeTab = tab;
    tb.activePageWidget = pageNumbered(w, tb.activePage);
  }
  if (tb.autoManage && tb.clip != nullptr) {
    for (Widget page : childrenOf(tb.clip)) {
      if (!XmIsManager(page)) continue;
      if (page == tb.activePageWidget)
        XtManageChild(page);
      else
        XtUnmanageChild(page);
    }
  }
  if (XtHasCallbacks(w, const_cast<char*>(XcgNnewPageCallback)) == XtCallbackHasSome) {
    // Announces the starting page. The record is zeroed, so previousPage is 0 and tab is null, and
    // a cancel is not read here.
    XcgTabBookCallbackStruct data{};
    data.reason = XcgCR_PAGE_CHANGING;
    data.newPage = tb.activePage;
    callNewPage(w, &data);
  }
}

void resize(Widget w) {
  TabBookPart& tb = part(w);
  const bool realized = XtIsRealized(w);
  // Erases the frame at its old size, so it must come before the new size is stored. The
  // comparison below needs the old values too.
  if (tb.layoutHeight != 0 && realized) drawFrame(w, tb.backgroundGC, tb.backgroundGC);
  const bool notLarger = w->core.width <= tb.layoutWidth && w->core.height <= tb.layoutHeight;
  tb.layoutWidth = w->core.width;
  tb.layoutHeight = w->core.height;
  // A shrink brings no exposure: draw the frame now.
  if (notLarger && realized) drawFrame(w, tb.topShadowGC, tb.bottomShadowGC);
  placePages(w);
}

void expose(Widget w, XEvent* event, Region) {
  // A count other than 0 announces further exposures of the same series. Everything is redrawn
  // once, at the last of them.
  if (event != nullptr && event->type == Expose && event->xexpose.count != 0) return;
  if (!XtIsRealized(w)) return;
  TabBookPart& tb = part(w);
  for (Widget tab : childrenOf(w))
    if (isTab(tab)) drawTab(w, tab);
  drawFrame(w, tb.topShadowGC, tb.bottomShadowGC);
  // Comes after drawFrame, whose upper edge runs the full width; drawn earlier, the opening under
  // the active tab would be covered again.
  drawBaseLine(w, tb.activeTab, tb.backgroundGC);
}

Boolean setValues(Widget old, Widget, Widget w, ArgList, Cardinal*) {
  TabBookPart& tb = part(w);
  const int before = part(old).activePage;
  // Before the first layout the new number simply stays stored, and changeManaged starts with it.
  if (tb.activePage == before || tb.layoutDone == 0) return False;
  Widget tab = tabNumbered(w, tb.activePage);
  if (tab == nullptr) {
    // A number without a tab is taken back, so activePage keeps its earlier value.
    tb.activePage = before;
    return False;
  }
  if (!XtIsRealized(w)) return False;
  // Puts the old number back first, because activate stores the new one itself once no callback
  // has refused. After a refusal the old number thus remains.
  tb.activePage = before;
  activate(w, tab, 0, nullptr, before);
  return False;
}

Boolean constraintSetValues(Widget, Widget, Widget, ArgList, Cardinal*) { return False; }

XtGeometryResult preferredGeometry(Widget w, XtWidgetGeometry* proposed, XtWidgetGeometry* answer) {
  TabBookPart& tb = part(w);
  // A parent can ask before children were managed, so the size is worked out on demand.
  if (tb.layoutDone == 0) layout(w);
  const XtGeometryMask mode = proposed->request_mode & (CWWidth | CWHeight);
  answer->request_mode = CWWidth | CWHeight;
  answer->width = tb.layoutWidth;
  answer->height = tb.layoutHeight;
  if (mode != 0 && proposed->width == tb.layoutWidth && proposed->height == tb.layoutHeight)
    return XtGeometryYes;
  // Follows the Xt convention: Yes for a proposal that equals the layout size, No if the notebook
  // already has that size, and Almost with the wanted size in answer for the rest.
  if (tb.layoutWidth == w->core.width && tb.layoutHeight == w->core.height) return XtGeometryNo;
  return XtGeometryAlmost;
}

XtGeometryResult geometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  const XtGeometryMask mode = request->request_mode;
  // Only sizes are negotiable. A request that includes a position, border or stacking is refused
  // as a whole, since layout sets the positions.
  if ((mode & ~(CWWidth | CWHeight | XtCWQueryOnly)) != 0) return XtGeometryNo;
  // A dimension that was not asked for is taken from the child, so the comparison below works on a
  // complete size.
  const Dimension width = (mode & CWWidth) != 0 ? request->width : child->core.width;
  const Dimension height = (mode & CWHeight) != 0 ? request->height : child->core.height;
  // The child's current size is no change to grant.
  if (width == child->core.width && height == child->core.height) return XtGeometryNo;
  // A query must not change anything, and for a child that is no tab Xt carries out the change
  // itself after Yes. Pages ask the clip, their parent, and do not come here.
  if ((mode & XtCWQueryOnly) != 0 || !isTab(child)) return XtGeometryYes;
  Widget w = XtParent(child);
  TabBookPart& tb = part(w);
  if (reply != nullptr) {
    reply->request_mode = CWWidth | CWHeight;
    reply->width = width;
    reply->height = height;
  }
  // Clears the row at its old height, before layout computes a new one, and asks for an exposure,
  // so expose draws the moved tabs again.
  if (XtIsRealized(w))
    XClearArea(XtDisplay(w), XtWindow(w), 0, 0, tb.layoutWidth, tb.tabRowHeight, True);
  XtResizeWidget(child, width, height, child->core.border_width);
  layout(w);
  return XtGeometryYes;
}

// The notebook, or the process aborts: another class is a programming error.
Widget checked(Widget w) {
  if (w == nullptr || XtClass(w) != xcgTabBookWidgetClass) {
    std::fflush(stderr);
    std::raise(SIGABRT);
    // Reached only if a handler for the signal returns, which is why the callers still test for
    // null.
    return nullptr;
  }
  return w;
}

}  // namespace tabbook
}  // namespace

// The initialisers go by position and must keep the order of the Motif class structures. The
// notebook adds no class part of its own, so the bulletin board's class record is used as it is.
XmBulletinBoardClassRec tabBookClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmBulletinBoardClassRec),
        /* class_name */ const_cast<char*>("TabBook"),
        /* widget_size */ sizeof(tabbook::TabBookRec),
        /* class_initialize */ tabbook::classInitialize,
        /* class_part_initialize */ tabbook::classPartInitialize,
        /* class_inited */ False,
        /* initialize */ tabbook::initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ tabbook::resources,
        /* num_resources */ XtNumber(tabbook::resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressSeries,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ nullptr,
        /* resize */ tabbook::resize,
        /* expose */ tabbook::expose,
        /* set_values */ tabbook::setValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ tabbook::preferredGeometry,
        /* display_accelerator */ XtInheritDisplayAccelerator,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ tabbook::geometryManager,
        /* change_managed */ tabbook::changeManaged,
        /* insert_child */ tabbook::insertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ tabbook::constraintResources,
        /* num_resources */ XtNumber(tabbook::constraintResources),
        /* constraint_size */ sizeof(tabbook::TabBookConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ tabbook::constraintSetValues,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {
        /* always_install_accelerators */ False,
        /* geo_matrix_create */ XmInheritGeoMatrixCreate,
        /* focus_moved_proc */ XmInheritFocusMovedProc,
        /* extension */ nullptr,
    },
};

WidgetClass xcgTabBookWidgetClass = reinterpret_cast<WidgetClass>(&tabBookClassRec);

int XcgTabBookSetActivePage(Widget notebook, int page, int flags) {
  Widget w = tabbook::checked(notebook);
  if (w == nullptr) return 0;
  Widget tab = tabbook::tabNumbered(w, page);
  if (tab == nullptr) return 0;
  tabbook::TabBookPart& tb = tabbook::part(w);
  // The tab exists, but nothing has been laid out yet: the number is stored for changeManaged, and
  // 1 is returned without asking the callbacks.
  if (tb.layoutDone == 0) {
    tb.activePage = page;
    return 1;
  }
  return tabbook::activate(w, tab, flags, nullptr, tb.activePage) ? 1 : 0;
}

int XcgTabBookGetActivePage(Widget notebook) {
  Widget w = tabbook::checked(notebook);
  return w != nullptr ? tabbook::part(w).activePage : 0;
}

Widget XcgTabBookGetActivePageWidget(Widget notebook) {
  Widget w = tabbook::checked(notebook);
  return w != nullptr ? tabbook::pageNumbered(w, tabbook::part(w).activePage) : nullptr;
}

int XcgTabBookMapPage(Widget notebook, int page, Boolean map) {
  Widget w = tabbook::checked(notebook);
  if (w == nullptr || tabbook::part(w).layoutDone == 0) return 0;
  Widget tab = tabbook::tabNumbered(w, page);
  if (tab == nullptr) return 0;
  // Maps or unmaps the window of the tab, not that of the page; the active page stays the same. A
  // tab that is not realized has no window, and the call still returns 1.
  if (XtIsRealized(tab)) {
    if (map)
      XMapRaised(XtDisplay(tab), XtWindow(tab));
    else
      XUnmapWindow(XtDisplay(tab), XtWindow(tab));
  }
  return 1;
}

Widget qmVw_NotebookManager(Widget parent, XtCallbackProc callback, XtPointer clientData) {
  // Created unmanaged, so tabs and pages can be added before the caller manages it. The
  // attachments take effect when the parent is a form.
  Widget notebook = XtVaCreateWidget("tab_manager", xcgTabBookWidgetClass, parent, XmNtopAttachment,
                                     XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                     XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                     XmATTACH_FORM, nullptr);
  if (callback != nullptr)
    XtAddCallback(notebook, const_cast<char*>(XcgNnewPageCallback), callback, clientData);
  return notebook;
}

Widget qmVw_NotebookButton(Widget notebook, const char* label) {
  const char* text = qm_field::orEmpty(label);
  // The button keeps its own copy of the label, so the string is freed once the tab exists. The
  // result is the notebook, not the new tab.
  XmString string = XmStringCreateLtoR(const_cast<char*>(text), qm_GetLabelFont());
  XtVaCreateManagedWidget(text, xmPushButtonWidgetClass, notebook, XmNrenderTable,
                          qmVw_RenderTable(), XmNlabelString, string, XmNtopAttachment,
                          XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                          XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XmStringFree(string);
  return notebook;
}

void qmVw_RaiseNoteBookTab() {}

int qmVw_ShowNotebookPagesOf(Widget widget) {
  struct Shown {
    Widget notebook;
    int page;
  };
  std::vector<Shown> pages;  // innermost first
  for (Widget page = widget; page != nullptr && XtParent(page) != nullptr; page = XtParent(page)) {
    Widget clip = XtParent(page);
    Widget notebook = XtParent(clip);
    // An ancestor is a page only if its parent is the clip of a notebook. Other ancestors are
    // passed over, and the climb goes on to the top so that nested notebooks are found as well.
    if (notebook == nullptr || XtClass(notebook) != xcgTabBookWidgetClass ||
        tabbook::part(notebook).clip != clip)
      continue;
    // Counts the manager children as pageNumbered does, so the number fits the tab of this page.
    int number = 0;
    for (Widget child : tabbook::childrenOf(clip)) {
      if (!XmIsManager(child)) continue;
      ++number;
      if (child == page) break;
    }
    pages.push_back({notebook, number});
  }
  int changed = 0;
  // Outermost first. For a widget on page 2 of a notebook that lies on page 3 of another, the
  // outer one is set to 3 and then the inner one to 2; if the outer already shows 3, the result is
  // 1.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    if (XcgTabBookGetActivePage(it->notebook) == it->page) continue;
    // After a refusal or a missing tab the inner notebooks are left alone, since the page that
    // contains them is not shown.
    if (XcgTabBookSetActivePage(it->notebook, it->page, 0) == 0) break;
    ++changed;
  }
  return changed;
}
