// Window-wide accelerators and mnemonics. Motif delivers them only when the
// focus is in the right place; here a key press is matched against every
// label and button of its window, and the match is acted on directly.
#include "qm_accelerators.h"

#include "qm_frame.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>
#include <Xm/XmStrDefs.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// Exported by Motif but declared in none of its installed headers.
extern "C" Widget _XmGetTabGroup(Widget widget);
extern "C" Widget _XmGetActiveItem(Widget widget);

namespace {

// Right and bottom are the last pixels inside, not the first ones outside: x 10 with width 20
// gives right 29. The overlap sums in FocusLabelTarget add 1 for that reason.
struct MnemonicRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

MnemonicRect mnemonicRectOf(Widget widget, int x, int y) {
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
  return {x, y, x + width - 1, y + height - 1};
}

Position mnemonicCoord(Widget widget, const char* name) {
  // The variable must have the resource's own type, because XtVaGetValues writes a value of that
  // size through the pointer.
  Position value = 0;
  XtVaGetValues(widget, name, &value, nullptr);
  return value;
}

// Hands out the composite's own child array, not a copy: callers must not free it. A widget that
// is no composite gives an empty list, so callers can loop without asking first.
void mnemonicChildren(Widget widget, WidgetList* children, Cardinal* count) {
  *children = nullptr;
  *count = 0;
  if (!XtIsComposite(widget)) return;
  XtVaGetValues(widget, XtNchildren, children, XtNnumChildren, count, nullptr);
}

bool mnemonicUsable(Widget widget) {
  // Gadgets are neither primitives nor managers, so they are never taken as a focus target.
  if (!XmIsPrimitive(widget) && !XmIsManager(widget)) return false;
  Boolean traversal = False;
  XtVaGetValues(widget, XmNtraversalOn, &traversal, nullptr);
  return traversal != False;
}

// True when the accelerator text names the pressed key and every modifier
// it names is held; a key name that is no keysym is warned about.
// Motif keeps XmNaccelerator only for menu items and drops it on buttons of
// a work area; there the text is taken from the widget's resources.
const char* acceleratorText(Widget widget) {
  char* accelerator = nullptr;
  XtVaGetValues(widget, XmNaccelerator, &accelerator, nullptr);
  if (accelerator != nullptr) return accelerator;
  // Offset 0 with &accelerator as the base makes Xt store the string straight into the local
  // variable. The immediate null default leaves it null when no resource is set.
  XtResource resource = {const_cast<char*>(XmNaccelerator), const_cast<char*>(XmCAccelerator),
                         const_cast<char*>(XmRString), sizeof(String), 0,
                         const_cast<char*>(XmRImmediate), nullptr};
  XtGetApplicationResources(widget, &accelerator, &resource, 1, nullptr, 0);
  return accelerator;
}

// Modifiers held beyond the named ones do not prevent a match: Ctrl<Key>F5 still fires with Num
// Lock on. The keysym itself must be equal, with no folding of case.
bool acceleratorMatches(Widget widget, KeySym keysym, unsigned int state) {
  const char* accelerator = acceleratorText(widget);
  if (accelerator == nullptr) return false;
  const AcceleratorKey key = ParseAccelerator(accelerator);
  if (!key.named) return false;
  // Must come before the comparison: a key press without a symbol also carries NoSymbol and would
  // otherwise match an unknown key name.
  if (key.keysym == NoSymbol) {
    Display* display =
        qmWidget_TopLevel_Display != nullptr ? qmWidget_TopLevel_Display : XtDisplay(widget);
    XtDisplayStringConversionWarning(display, accelerator, XmRKeySym);
    return false;
  }
  return key.keysym == keysym && (state & key.modifiers) == key.modifiers;
}

bool mnemonicMatches(Widget widget, KeySym lower, KeySym upper, unsigned int state) {
  if ((state & Mod1Mask) == 0) return false;
  KeySym mnemonic = NoSymbol;
  XtVaGetValues(widget, XmNmnemonic, &mnemonic, nullptr);
  // The NoSymbol test keeps labels without a mnemonic from matching a key that has no symbol.
  // Either case of the letter counts, so Shift or Caps Lock makes no difference.
  return mnemonic != NoSymbol && (mnemonic == lower || mnemonic == upper);
}

// Best candidate of one kind: largest overlap, then smallest distance,
// compared as unsigned 16-bit numbers.
struct MnemonicCandidate {
  Widget widget = nullptr;
  std::uint16_t overlap = 0;
  std::uint16_t distance = 65535;

  // Starting from overlap 20 at distance 30, an offer of 20 at 12 wins, while 15 at 2 loses. On a
  // full tie the earlier child stays.
  void offer(Widget child, int overlapValue, int distanceValue) {
    const auto newOverlap = static_cast<std::uint16_t>(overlapValue);
    const auto newDistance = static_cast<std::uint16_t>(distanceValue);
    if (newOverlap > overlap || (newOverlap == overlap && newDistance < distance)) {
      widget = child;
      overlap = newOverlap;
      distance = newDistance;
    }
  }
};

}  // namespace

// Three outcomes: without "<Key>" (or for null) `named` stays false; with an unknown key name it
// is true and the keysym is NoSymbol; otherwise both are set. "Ctrl<Key>F5" gives F5 with
// ControlMask.
AcceleratorKey ParseAccelerator(const char* accelerator) {
  AcceleratorKey parsed;
  const char* key = accelerator != nullptr ? std::strstr(accelerator, "<Key>") : nullptr;
  if (key == nullptr) return parsed;
  parsed.named = true;
  parsed.keysym = XStringToKeysym(key + std::strlen("<Key>"));
  // Only the text before "<Key>" is searched, so a key name such as Shift_L does not count as a
  // modifier.
  const std::string_view modifiers(accelerator, static_cast<std::size_t>(key - accelerator));
  if (modifiers.find("Alt") != std::string_view::npos) parsed.modifiers |= Mod1Mask;
  if (modifiers.find("Shift") != std::string_view::npos) parsed.modifiers |= ShiftMask;
  if (modifiers.find("Ctrl") != std::string_view::npos) parsed.modifiers |= ControlMask;
  return parsed;
}

// Turns the key into a keysym and its two cases, then searches from the top widget of the window:
// a shell's first managed child, or the ancestor directly below the nearest shell. True means that
// the key found its owner, even if that one was insensitive.
Boolean HandleMnemonic(Widget widget, XKeyEvent event) {
  if (widget == nullptr) return False;
  char text[9];
  KeySym keysym = NoSymbol;
  XLookupString(&event, text, sizeof text, &keysym, nullptr);
  KeySym lower = NoSymbol, upper = NoSymbol;
  XtConvertCase(event.display, keysym, &lower, &upper);

  Widget start = widget;
  if (XtIsShell(widget)) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    mnemonicChildren(widget, &children, &count);
    start = nullptr;
    for (Cardinal i = 0; i < count && start == nullptr; ++i)
      if (XtIsManaged(children[i])) start = children[i];
    if (start == nullptr) return False;
  } else {
    while (XtParent(start) != nullptr && !XtIsShell(XtParent(start))) start = XtParent(start);
  }
  return SearchMnemonic(start, keysym, lower, upper, &event) ? True : False;
}

// Searches depth first in child order and stops at the first match. Unmanaged or unrealized
// widgets are skipped with all they contain.
bool SearchMnemonic(Widget widget, KeySym keysym, KeySym lower, KeySym upper,
                    const XKeyEvent* event) {
  if (!XtIsManaged(widget) || !XtIsRealized(widget)) return false;
  if (XmIsLabel(widget)) {
    if (acceleratorMatches(widget, keysym, event->state) ||
        mnemonicMatches(widget, lower, upper, event->state)) {
      // An insensitive match still uses up the key, so that no later widget with the same key acts
      // in its place.
      if (!XtIsSensitive(widget)) return true;
      // The exact class is compared because Motif's buttons are subclasses of XmLabel and pass
      // XmIsLabel too: a plain label passes the focus on, the others are activated.
      if (XtClass(widget) == xmLabelWidgetClass)
        FocusLabelTarget(widget);
      else
        ActivateByMnemonic(widget, event);
      return true;
    }
  }
  if (!XtIsComposite(widget) || XtIsShell(widget)) return false;
  if (XmIsRowColumn(widget)) {
    unsigned char type = XmWORK_AREA;
    XtVaGetValues(widget, XmNrowColumnType, &type, nullptr);
    // Only work areas are entered; menu bars, menu panes and option menus are left out of this
    // search.
    if (type != XmWORK_AREA) return false;
  }
  WidgetList children = nullptr;
  Cardinal count = 0;
  mnemonicChildren(widget, &children, &count);
  for (Cardinal i = 0; i < count; ++i)
    if (SearchMnemonic(children[i], keysym, lower, upper, event)) return true;
  return false;
}

// Activates the widget as a user would: focus on it, space pressed and released, focus back.
// Without a focus widget to return to, or if Motif refuses the focus, nothing is sent.
void ActivateByMnemonic(Widget widget, const XKeyEvent* event) {
  Widget previous = XmGetFocusWidget(widget);
  if (previous == nullptr) return;
  if (!XmProcessTraversal(widget, XmTRAVERSE_CURRENT)) return;

  XEvent press{};
  press.xkey.type = KeyPress;
  press.xkey.serial = event->serial;
  press.xkey.send_event = event->send_event;
  press.xkey.display = event->display;
  press.xkey.window = XtWindow(widget);
  press.xkey.root = event->root;
  press.xkey.subwindow = XtWindow(widget);
  press.xkey.time = event->time;
  press.xkey.x = event->x;
  press.xkey.y = event->y;
  press.xkey.x_root = event->x_root;
  press.xkey.y_root = event->y_root;
  // The real event may still have Alt held; the space must arrive without modifiers to be taken as
  // a plain one.
  press.xkey.state = 0;
  press.xkey.keycode = XKeysymToKeycode(event->display, XK_space);
  press.xkey.same_screen = event->same_screen;
  XtDispatchEvent(&press);
  press.xkey.type = KeyRelease;
  XtDispatchEvent(&press);

  XmProcessTraversal(previous, XmTRAVERSE_CURRENT);
}

// Looks for the field a label belongs to, either beside it in reading direction or below it, and
// gives that the focus. False when there is no usable neighbour.
bool FocusLabelTarget(Widget label) {
  unsigned char direction = XmSTRING_DIRECTION_L_TO_R;
  XtVaGetValues(label, XmNstringDirection, &direction, nullptr);
  const bool leftToRight = direction == XmSTRING_DIRECTION_L_TO_R;

  // The label's rectangle in its nearest container with more than one child.
  int x = 0, y = 0;
  Widget current = label;
  Widget container = nullptr;
  for (;;) {
    // Each level's offset is added until the container is reached, so the sum is in the same
    // coordinates as the container's children: a label at 5 in a frame at 40 counts as 45.
    x += mnemonicCoord(current, XtNx);
    y += mnemonicCoord(current, XtNy);
    Widget parent = XtParent(current);
    // Reaching the shell means that no level had a second child, hence no neighbour to go to.
    if (parent == nullptr || XtIsShell(parent)) return false;
    WidgetList children = nullptr;
    Cardinal count = 0;
    mnemonicChildren(parent, &children, &count);
    if (count > 1) {
      container = parent;
      break;
    }
    current = parent;
  }
  const MnemonicRect own = mnemonicRectOf(label, x, y);

  MnemonicCandidate beside, below;
  WidgetList children = nullptr;
  Cardinal count = 0;
  mnemonicChildren(container, &children, &count);
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    if (!XtIsManaged(child) || XtIsShell(child)) continue;
    const MnemonicRect r =
        mnemonicRectOf(child, mnemonicCoord(child, XtNx), mnemonicCoord(child, XtNy));
    // The label is among these children too but drops out by itself, as it lies neither beside nor
    // below its own rectangle.
    const bool onReadingSide = leftToRight ? r.left > own.right : r.right < own.left;
    if (onReadingSide && r.top <= own.bottom && r.bottom >= own.top) {
      // Shared rows: a label from 50 to 69 and a field from 60 to 89 give 69 - 60 + 1 = 10. The
      // distance runs from edge to edge, 99 to 110 giving 11.
      beside.offer(child, std::min(r.bottom, own.bottom) - std::max(own.top, r.top) + 1,
                   leftToRight ? r.left - own.right : own.left - r.right);
    } else if (r.top > own.bottom && r.left <= own.right && r.right >= own.left) {
      below.offer(child, std::min(own.right, r.right) - std::max(own.left, r.left) + 1,
                  r.top - own.bottom);
    }
  }

  const bool belowUsable = below.widget != nullptr && mnemonicUsable(below.widget);
  const bool besideUsable = beside.widget != nullptr && mnemonicUsable(beside.widget);
  // Below wins only if it is strictly nearer or nothing usable is beside; at equal distance the
  // one beside is taken. Only the best candidate of each direction is considered.
  if (belowUsable && (!besideUsable || below.distance < beside.distance))
    return FocusInto(below.widget, false);
  if (besideUsable) return FocusInto(beside.widget, false);
  return false;
}

// A manager passes the focus to its first child that accepts it, trying nested managers in turn,
// and fails if none does. `descending` tells a widget found inside a manager from one addressed
// directly.
bool FocusInto(Widget widget, bool descending) {
  if (XmIsManager(widget)) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    mnemonicChildren(widget, &children, &count);
    for (Cardinal i = 0; i < count; ++i) {
      Widget child = children[i];
      if (XtIsManaged(child) && XtIsRealized(child) && XtIsSensitive(child) &&
          mnemonicUsable(child) && FocusInto(child, true))
        return true;
    }
    return false;
  }
  if (!descending) {
    XmProcessTraversal(widget, XmTRAVERSE_CURRENT);
    return true;
  }
  Widget group = _XmGetTabGroup(widget);
  Widget active = _XmGetActiveItem(widget);
  // If the active item is already in this widget's tab group, the focus stays there instead of
  // jumping back to the group's start.
  if (active != nullptr && _XmGetTabGroup(active) == group) return true;
  // The order matters: the first call brings the focus into this tab group, and only then can HOME
  // move it to the group's first item.
  XmProcessTraversal(widget, XmTRAVERSE_CURRENT);
  XmProcessTraversal(widget, XmTRAVERSE_HOME);
  return true;
}
