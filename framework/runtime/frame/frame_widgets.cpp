// Widget services of the program frame: moving and centring widgets, finding
// shells and children, looking for queued expose events, copying pixmaps and
// an X error handler that ignores every error.
#include "qm_frame_widgets.h"

#include "qm_frame.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/Xm.h>

#include <cstdint>

namespace {

// The widget's direct children (composite widgets only) and its pop-ups.
struct Family {
  WidgetList children = nullptr;
  Cardinal childCount = 0;
  WidgetList popups = nullptr;
  Cardinal popupCount = 0;
};

// Only a composite's record has the children fields, so for another widget the list stays null
// with count 0 and a search over it ends at once. The arrays still belong to the toolkit: use them
// straight away, do not free them, and do not keep them past a change of the family.
Family familyOf(Widget widget) {
  Family family;
  if (XtIsComposite(widget)) {
    const CompositeWidget composite = reinterpret_cast<CompositeWidget>(widget);
    family.children = composite->composite.children;
    family.childCount = composite->composite.num_children;
  }
  family.popups = widget->core.popup_list;
  family.popupCount = widget->core.num_popups;
  return family;
}

template <typename Match>
Widget firstIn(const WidgetList list, Cardinal count, Match match) {
  for (Cardinal i = 0; i < count; ++i) {
    // The null test has to come first, since both matchers of qm_LookForChild read through the
    // candidate.
    if (list[i] != nullptr && match(list[i])) return list[i];
  }
  return nullptr;
}

struct ExposeSearch {
  Window window;
  bool found;
};

// Never takes an event out of the queue: it only notes a match.
Bool noteExpose(Display*, XEvent* event, XPointer argument) {
  auto* search = reinterpret_cast<ExposeSearch*>(argument);
  // The flag is set but never cleared, so a match survives the events examined after it.
  if (event->type == Expose && event->xexpose.window == search->window) search->found = true;
  return False;
}

}  // namespace

void moveWidget(Widget widget, int x, int y) {
  if (widget == nullptr) return;
  // A negative coordinate leaves its axis alone, while 0 is a real position: moveWidget(w, -1, 40)
  // changes y and keeps x.
  if (x >= 0) XtVaSetValues(widget, XmNx, static_cast<Position>(x), nullptr);
  if (y >= 0) XtVaSetValues(widget, XmNy, static_cast<Position>(y), nullptr);
  // Handles the pending exposures now, so the move shows even if the caller does not return to the
  // event loop soon.
  XmUpdateDisplay(widget);
}

// Centres the child in the parent by halving the space left over; the last argument is ignored. A
// 300x200 child in an 800x600 parent leaves 500 and 400 and goes to 250, 200.
void qmVw_placeChild(Widget parent, Widget child, int) {
  if (parent == nullptr || child == nullptr) return;
  Dimension parentWidth = 0, parentHeight = 0, childWidth = 0, childHeight = 0;
  XtVaGetValues(parent, XmNwidth, &parentWidth, XmNheight, &parentHeight, nullptr);
  XtVaGetValues(child, XmNwidth, &childWidth, XmNheight, &childHeight, nullptr);
  // The difference must stay signed: a child 300 wide in a parent of 200 gives -100, then -50, and
  // so hangs over both edges equally.
  const auto x = static_cast<std::int16_t>(parentWidth - childWidth);
  const auto y = static_cast<std::int16_t>(parentHeight - childHeight);
  // Moves the window when the child has one and keeps the toolkit's idea
  // of its place in step.
  XtMoveWidget(child, static_cast<Position>(x >> 1), static_cast<Position>(y >> 1));
}

// A shell is its own answer; null comes back for null or when no ancestor is a shell.
Widget qm_GetShell(Widget widget) {
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget;
}

// Looks one level deep, and a name beats a class everywhere: a pop-up with the wanted name wins
// over a child that only has the wanted class. Within each round children come before pop-ups.
Widget qm_LookForChild(Widget widget, XrmQuark name) {
  if (widget == nullptr) return nullptr;
  const Family family = familyOf(widget);
  const auto byName = [name](Widget candidate) { return candidate->core.xrm_name == name; };
  const auto byClass = [name](Widget candidate) {
    return XtClass(candidate)->core_class.xrm_class == name;
  };
  if (Widget hit = firstIn(family.children, family.childCount, byName)) return hit;
  if (Widget hit = firstIn(family.popups, family.popupCount, byName)) return hit;
  if (Widget hit = firstIn(family.children, family.childCount, byClass)) return hit;
  return firstIn(family.popups, family.popupCount, byClass);
}

void qm_ManageChild(Widget widget) {
  if (widget != nullptr) XtManageChild(widget);
}

int qm_isExposeEvent(Widget widget) {
  // An unrealized widget has no window yet, so no expose event can be waiting for it.
  if (widget == nullptr || !XtIsRealized(widget)) return 0;
  ExposeSearch search{XtWindow(widget), false};
  XEvent unused;
  // The predicate refuses every event, so the call walks the whole queue and never fills the event
  // structure; the answer comes back through the search record alone.
  XCheckIfEvent(XtDisplay(widget), &unused, noteExpose, reinterpret_cast<XPointer>(&search));
  return search.found ? 1 : 0;
}

Pixmap qm_CopyPixmap(Pixmap pixmap) {
  // These two values name no real pixmap and are handed back unchanged. Any other successful
  // result is a new server pixmap that the caller has to free.
  if (pixmap == XmUNSPECIFIED_PIXMAP || pixmap == None) return pixmap;
  Display* display = qmWidget_TopLevel_Display;
  if (display == nullptr) return None;
  Window root;
  int x, y;
  unsigned int width, height, border, depth;
  if (!XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth))
    return None;
  // The contents travel to the client and back, so the copy takes its size and depth from this
  // image and not from the screen.
  XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return None;
  const Pixmap copy = XCreatePixmap(display, RootWindow(display, DefaultScreen(display)),
                                    static_cast<unsigned int>(image->width),
                                    static_cast<unsigned int>(image->height),
                                    static_cast<unsigned int>(image->depth));
  XGCValues values;
  values.foreground = 1;
  values.background = 0;
  // The GC is made for the copy itself, so that its depth always matches.
  GC gc = XCreateGC(display, copy, GCForeground | GCBackground, &values);
  XPutImage(display, copy, gc, image, 0, 0, 0, 0, static_cast<unsigned int>(image->width),
            static_cast<unsigned int>(image->height));
  XFreeGC(display, gc);
  XDestroyImage(image);
  return copy;
}

// grabImage installs this around its XGetImage, because Xlib's default handler would end the
// process on a refused request. Xlib ignores the returned value.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
