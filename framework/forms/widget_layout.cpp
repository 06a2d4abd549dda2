// Form attachments of single widgets, of argument lists under construction,
// and the layouts of two or three widgets sharing one form. Null widgets are
// traced (translated, level 1) and leave every attachment as it was.
#include "qm_fonts.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <initializer_list>
#include <utility>

namespace {

// Ties widgets to the edges of a Motif form or to one another, so that the form places and
// stretches them. One group of functions changes existing widgets, while the WidgetArgs methods
// collect the same resources for a widget still to be created. Directions are data: an Axis names
// the resources of one direction, and chain, follow and pinToStart work from it, so the mirrored
// directions need no code of their own. The layouts of several widgets check them for null first
// and change nothing if one is missing.
constexpr const char* kNullAnchor = "Das Anlehnungs-WIDGET hat den Wert NULL.";
constexpr const char* kNullWidget = "Das WIDGET hat den Wert NULL.";
constexpr const char* kNullMain = "Das Haupt-WIDGET hat den Wert NULL.";
constexpr const char* kNullUpper = "Das obere WIDGET hat den Wert NULL.";
constexpr const char* kNullLower = "Das untere WIDGET hat den Wert NULL.";
constexpr const char* kNullMiddle = "Das mittlere WIDGET hat den Wert NULL.";
constexpr const char* kNullLeft = "Das linke WIDGET hat den Wert NULL.";
constexpr const char* kNullRight = "Das rechte WIDGET hat den Wert NULL.";

void traceNull(const char* message) { ctrace(1, qm_LangTrans(message)); }

// True when the widget is set; else its message is traced.
bool present(Widget widget, const char* message) {
  if (widget != nullptr) return true;
  traceNull(message);
  return false;
}

// Traces every null widget in argument order; true when none was null.
bool allPresent(std::initializer_list<std::pair<Widget, const char*>> widgets) {
  // Goes on after the first null, so one call reports all missing widgets, while two present()
  // calls joined by || stop at the first.
  bool all = true;
  for (const auto& [widget, message] : widgets) {
    if (widget == nullptr) {
      traceNull(message);
      all = false;
    }
  }
  return all;
}

void attach(Widget widget, const char* attachment, unsigned char value) {
  XtVaSetValues(widget, attachment, value, nullptr);
}

void attachToWidget(Widget widget, const char* attachment, const char* anchorResource,
                    Widget anchor) {
  XtVaSetValues(widget, attachment, XmATTACH_WIDGET, anchorResource, anchor, nullptr);
}

// A direction in which widgets follow one another in a form: the side
// facing the widget before (its attachment, widget and offset resources),
// the side facing the widget after, and the two sides across.
struct Axis {
  const char* start;
  const char* startWidget;
  const char* startOffset;
  const char* end;
  const char* across[2];
};

const Axis kLeftToRight{XmNleftAttachment, XmNleftWidget, XmNleftOffset, XmNrightAttachment,
                        {XmNtopAttachment, XmNbottomAttachment}};
const Axis kRightToLeft{XmNrightAttachment, XmNrightWidget, XmNrightOffset, XmNleftAttachment,
                        {XmNtopAttachment, XmNbottomAttachment}};
const Axis kTopToBottom{XmNtopAttachment, XmNtopWidget, XmNtopOffset, XmNbottomAttachment,
                        {XmNleftAttachment, XmNrightAttachment}};
const Axis kBottomToTop{XmNbottomAttachment, XmNbottomWidget, XmNbottomOffset, XmNtopAttachment,
                        {XmNleftAttachment, XmNrightAttachment}};

// Tying both cross sides to the form makes the widget span it, for instance over the full height
// in a left-to-right layout.
void attachAcross(Widget widget, const Axis& axis) {
  for (const char* side : axis.across) attach(widget, side, XmATTACH_FORM);
}

// The widget at the start of the form, keeping its size along the axis.
void pinToStart(Widget widget, const Axis& axis) {
  attachAcross(widget, axis);
  attach(widget, axis.start, XmATTACH_FORM);
  // The far side is freed explicitly, since an attachment left from an earlier layout would
  // stretch the widget.
  attach(widget, axis.end, XmATTACH_NONE);
}

// The widgets one after the other from the start of the form: each keeps
// its size along the axis but the last, which stretches to the far side.
void chain(const Axis& axis, std::initializer_list<Widget> widgets) {
  // Takes the last element, so the list must not be empty; the callers pass two or three widgets.
  const Widget* const last = widgets.end() - 1;
  for (const Widget* it = widgets.begin(); it != widgets.end(); ++it) {
    attachAcross(*it, axis);
    if (it == widgets.begin()) {
      attach(*it, axis.start, XmATTACH_FORM);
    } else {
      // Each widget hangs on the one before it and not on the one after, so no circle arises
      // within the chain. For {left, middle, right} on kLeftToRight, left starts at the form,
      // middle starts at left, and right starts at middle and ends at the form. Offsets are not
      // touched and keep their earlier values.
      attachToWidget(*it, axis.start, axis.startWidget, *(it - 1));
    }
    attach(*it, axis.end, it == last ? XmATTACH_FORM : XmATTACH_NONE);
  }
}

// The follower's start side on the leader, `offset` apart; the leader's
// far side free.
void follow(const Axis& axis, Widget leader, Widget follower, short offset) {
  // If the leader's far side were still tied to the follower, each would depend on the other and
  // the form could not resolve the circle. The follower's own far side is left as it was.
  attach(leader, axis.end, XmATTACH_NONE);
  XtVaSetValues(follower, axis.start, XmATTACH_WIDGET, axis.startWidget, leader,
                axis.startOffset, static_cast<int>(offset), nullptr);
}

// The resources of one side of a widget in a form.
struct SideResources {
  const char* attachment;
  const char* widget;
  const char* offset;
};

const SideResources& resourcesOf(FormSide side) {
  static const SideResources kSides[] = {
      {XmNleftAttachment, XmNleftWidget, XmNleftOffset},
      {XmNrightAttachment, XmNrightWidget, XmNrightOffset},
      {XmNtopAttachment, XmNtopWidget, XmNtopOffset},
      {XmNbottomAttachment, XmNbottomWidget, XmNbottomOffset},
  };
  // The side's numeric value is the row number, so the rows above must stay in the order of the
  // FormSide enumerators.
  return kSides[static_cast<int>(side)];
}

}  // namespace

// --- Argument lists ---------------------------------------------------------------

WidgetArgs& WidgetArgs::toForm(FormSide side) {
  return set(resourcesOf(side).attachment, XmATTACH_FORM);
}

// Joins the given side to the facing edge of the other widget: a left side meets the other's right
// edge. The two resources belong together, as the attachment needs to know its widget.
WidgetArgs& WidgetArgs::toWidget(FormSide side, Widget other) {
  const SideResources& resources = resourcesOf(side);
  return set(resources.attachment, XmATTACH_WIDGET).set(resources.widget, other);
}

// Lines up equal edges instead: a left side goes to the other's left edge. No offset is put in the
// list; offset() does that where one is wanted.
WidgetArgs& WidgetArgs::toOpposite(FormSide side, Widget other) {
  const SideResources& resources = resourcesOf(side);
  return set(resources.attachment, XmATTACH_OPPOSITE_WIDGET).set(resources.widget, other);
}

WidgetArgs& WidgetArgs::offset(FormSide side, int value) {
  return set(resourcesOf(side).offset, value);
}

WidgetArgs& WidgetArgs::renderTable() {
  // Without a render table nothing is added, and the widget to be created falls back on its
  // default.
  if (XmRenderTable table = qmVw_RenderTable(); table != nullptr) set(XmNrenderTable, table);
  return *this;
}

// --- Existing widgets -------------------------------------------------------------

void qmVw_Align2TopForm(Widget widget) {
  if (present(widget, kNullAnchor)) attach(widget, XmNtopAttachment, XmATTACH_FORM);
}

void qmVw_Align2BottomForm(Widget widget) {
  if (present(widget, kNullAnchor)) attach(widget, XmNbottomAttachment, XmATTACH_FORM);
}

void qmVw_Align2LeftForm(Widget widget) {
  if (present(widget, kNullAnchor)) attach(widget, XmNleftAttachment, XmATTACH_FORM);
}

void qmVw_Align2RightForm(Widget widget) {
  if (present(widget, kNullAnchor)) attach(widget, XmNrightAttachment, XmATTACH_FORM);
}

// Unlike the form attachments above, the functions that release a side or set an offset pass over
// a null widget without a trace.
void qmVw_Align2TopNone(Widget widget) {
  if (widget != nullptr) attach(widget, XmNtopAttachment, XmATTACH_NONE);
}

void qmVw_Align2BottomNone(Widget widget) {
  if (widget != nullptr) attach(widget, XmNbottomAttachment, XmATTACH_NONE);
}

void qmVw_Align2LeftNone(Widget widget) {
  if (widget != nullptr) attach(widget, XmNleftAttachment, XmATTACH_NONE);
}

void qmVw_Align2RightNone(Widget widget) {
  if (widget != nullptr) attach(widget, XmNrightAttachment, XmATTACH_NONE);
}

void qmVw_TopOffset(Widget widget, short offset) {
  if (widget != nullptr) XtVaSetValues(widget, XmNtopOffset, static_cast<int>(offset), nullptr);
}

void qmVw_BottomOffset(Widget widget, short offset) {
  if (widget != nullptr) XtVaSetValues(widget, XmNbottomOffset, static_cast<int>(offset), nullptr);
}

void qmVw_LeftOffset(Widget widget, short offset) {
  if (widget != nullptr) XtVaSetValues(widget, XmNleftOffset, static_cast<int>(offset), nullptr);
}

void qmVw_RightOffset(Widget widget, short offset) {
  if (widget != nullptr) XtVaSetValues(widget, XmNrightOffset, static_cast<int>(offset), nullptr);
}

void qmVw_Align2LeftOppositeWidget(Widget widget, Widget other) {
  if (!present(widget, kNullWidget) || !present(other, kNullAnchor)) return;
  // The edges line up: an offset the widget kept from its placement would
  // move it off the other's edge.
  XtVaSetValues(widget, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, other,
                XmNleftOffset, 0, nullptr);
}

// The upper widget is the one that gets attached: its bottom side is tied to the top of the lower
// one, and the lower widget's top side is freed. The lower widget therefore needs its vertical
// place from another attachment.
void qmVw_Align2LowerWidget(Widget upper, Widget lower, short offset) {
  if (!present(upper, kNullUpper) || !present(lower, kNullLower)) return;
  follow(kBottomToTop, lower, upper, offset);
}

// The counterpart of qmVw_Align2LowerWidget: here the lower widget hangs below the upper one. In
// both, as in qmVw_Align2LeftWidget, the widget to be attached is the first argument and its
// anchor the second.
void qmVw_Align2TopWidget(Widget lower, Widget upper, short offset) {
  if (!present(upper, kNullUpper) || !present(lower, kNullLower)) return;
  follow(kTopToBottom, upper, lower, offset);
}

void qmVw_Align2LeftWidget(Widget right, Widget left, short offset) {
  if (!present(left, kNullLeft) || !present(right, kNullRight)) return;
  follow(kLeftToRight, left, right, offset);
}

// The form is only checked for null. The attachments are set on left and right, which must be its
// children for them to take effect. Left keeps its width and right takes the rest.
void qmSl_Attach2Widgets2FormHorizontal_FixSize2LeftWidget(Widget form, Widget left,
                                                           Widget right) {
  if (!allPresent({{form, kNullMain}, {left, kNullLeft}, {right, kNullRight}})) return;
  chain(kLeftToRight, {left, right});
}

void qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(Widget form, Widget left,
                                                            Widget right) {
  if (!allPresent({{form, kNullMain}, {left, kNullLeft}, {right, kNullRight}})) return;
  // The order is turned round along with the axis: right comes first and keeps its width at the
  // right edge, and left stretches to the left edge.
  chain(kRightToLeft, {right, left});
}

void qmSl_Attach3Widgets2FormHorizontal_FixSize2LeftWidgets(Widget form, Widget left,
                                                            Widget middle, Widget right) {
  if (!allPresent({{form, kNullMain}, {left, kNullLeft}, {middle, kNullMiddle},
                   {right, kNullRight}})) {
    return;
  }
  chain(kLeftToRight, {left, middle, right});
}

void qmSl_Attach2Widgets2FormVertical_FixSize2UpperWidget(Widget form, Widget upper,
                                                          Widget lower) {
  if (!allPresent({{form, kNullMain}, {upper, kNullUpper}, {lower, kNullLower}})) return;
  chain(kTopToBottom, {upper, lower});
}

void qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(Widget form, Widget upper,
                                                          Widget lower) {
  if (!allPresent({{form, kNullMain}, {upper, kNullUpper}, {lower, kNullLower}})) return;
  // Lower starts the chain here and keeps its height at the bottom; upper takes what is left above
  // it.
  chain(kBottomToTop, {lower, upper});
}

void qmSl_Attach3Widgets_FixSize2TopAndMiddleWidgets(Widget form, Widget top, Widget middle,
                                                     Widget lower) {
  if (!allPresent({{form, kNullMain}, {top, kNullUpper}, {middle, kNullMiddle},
                   {lower, kNullLower}})) {
    return;
  }
  chain(kTopToBottom, {top, middle, lower});
}

// Both ends keep their height and the middle fills the gap. In a form 300 high with top at 40,
// lower at 60 and no offsets, the middle gets 300 - 40 - 60 = 200.
void qmSl_Attach3Widgets_FixSize2TopAndLowerWidgets(Widget form, Widget top, Widget middle,
                                                    Widget lower) {
  if (!allPresent({{form, kNullMain}, {top, kNullUpper}, {middle, kNullMiddle},
                   {lower, kNullLower}})) {
    return;
  }
  // A chain lets only its last widget stretch, so this layout pins the two ends instead. Along the
  // axis they are tied only to the form and the middle is tied to both, which avoids a circle of
  // attachments.
  pinToStart(top, kTopToBottom);
  pinToStart(lower, kBottomToTop);
  attachAcross(middle, kTopToBottom);
  attachToWidget(middle, XmNtopAttachment, XmNtopWidget, top);
  attachToWidget(middle, XmNbottomAttachment, XmNbottomWidget, lower);
}
