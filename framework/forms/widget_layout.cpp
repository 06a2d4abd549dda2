// Form attachments of single widgets and the layouts of two or three widgets
// sharing one form. Null widgets are traced (translated, level 1) and leave
// every attachment as it was.
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <initializer_list>
#include <utility>

namespace {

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

void attachToForm(Widget widget, std::initializer_list<const char*> attachments) {
  for (const char* attachment : attachments) attach(widget, attachment, XmATTACH_FORM);
}

}  // namespace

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
  XtVaSetValues(widget, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, other,
                nullptr);
}

void qmVw_Align2LowerWidget(Widget upper, Widget lower, short offset) {
  if (!present(upper, kNullUpper) || !present(lower, kNullLower)) return;
  attach(lower, XmNtopAttachment, XmATTACH_NONE);
  XtVaSetValues(upper, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, lower,
                XmNbottomOffset, static_cast<int>(offset), nullptr);
}

void qmVw_Align2TopWidget(Widget lower, Widget upper, short offset) {
  if (!present(upper, kNullUpper) || !present(lower, kNullLower)) return;
  attach(upper, XmNbottomAttachment, XmATTACH_NONE);
  XtVaSetValues(lower, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, upper, XmNtopOffset,
                static_cast<int>(offset), nullptr);
}

void qmVw_Align2LeftWidget(Widget right, Widget left, short offset) {
  if (!present(left, kNullLeft) || !present(right, kNullRight)) return;
  attach(left, XmNrightAttachment, XmATTACH_NONE);
  XtVaSetValues(right, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, left, XmNleftOffset,
                static_cast<int>(offset), nullptr);
}

void qmSl_Attach2Widgets2FormHorizontal_FixSize2LeftWidget(Widget form, Widget left,
                                                           Widget right) {
  if (!allPresent({{form, kNullMain}, {left, kNullLeft}, {right, kNullRight}})) return;
  attachToForm(left, {XmNtopAttachment, XmNbottomAttachment, XmNleftAttachment});
  attach(left, XmNrightAttachment, XmATTACH_NONE);
  attachToForm(right, {XmNtopAttachment, XmNbottomAttachment, XmNrightAttachment});
  attachToWidget(right, XmNleftAttachment, XmNleftWidget, left);
}

void qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(Widget form, Widget left,
                                                            Widget right) {
  if (!allPresent({{form, kNullMain}, {left, kNullLeft}, {right, kNullRight}})) return;
  attachToForm(right, {XmNtopAttachment, XmNbottomAttachment, XmNrightAttachment});
  attach(right, XmNleftAttachment, XmATTACH_NONE);
  attachToForm(left, {XmNtopAttachment, XmNbottomAttachment, XmNleftAttachment});
  attachToWidget(left, XmNrightAttachment, XmNrightWidget, right);
}

void qmSl_Attach3Widgets2FormHorizontal_FixSize2LeftWidgets(Widget form, Widget left,
                                                            Widget middle, Widget right) {
  if (!allPresent({{form, kNullMain}, {left, kNullLeft}, {middle, kNullMiddle},
                   {right, kNullRight}})) {
    return;
  }
  attachToForm(left, {XmNtopAttachment, XmNbottomAttachment, XmNleftAttachment});
  attach(left, XmNrightAttachment, XmATTACH_NONE);
  attachToForm(middle, {XmNtopAttachment, XmNbottomAttachment});
  attachToWidget(middle, XmNleftAttachment, XmNleftWidget, left);
  attach(middle, XmNrightAttachment, XmATTACH_NONE);
  attachToForm(right, {XmNtopAttachment, XmNbottomAttachment, XmNrightAttachment});
  attachToWidget(right, XmNleftAttachment, XmNleftWidget, middle);
}

void qmSl_Attach2Widgets2FormVertical_FixSize2UpperWidget(Widget form, Widget upper,
                                                          Widget lower) {
  if (!allPresent({{form, kNullMain}, {upper, kNullUpper}, {lower, kNullLower}})) return;
  attachToForm(upper, {XmNtopAttachment, XmNleftAttachment, XmNrightAttachment});
  attach(upper, XmNbottomAttachment, XmATTACH_NONE);
  attachToForm(lower, {XmNbottomAttachment, XmNleftAttachment, XmNrightAttachment});
  attachToWidget(lower, XmNtopAttachment, XmNtopWidget, upper);
}

void qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(Widget form, Widget upper,
                                                          Widget lower) {
  if (!allPresent({{form, kNullMain}, {upper, kNullUpper}, {lower, kNullLower}})) return;
  attachToForm(lower, {XmNbottomAttachment, XmNleftAttachment, XmNrightAttachment});
  attach(lower, XmNtopAttachment, XmATTACH_NONE);
  attachToForm(upper, {XmNtopAttachment, XmNleftAttachment, XmNrightAttachment});
  attachToWidget(upper, XmNbottomAttachment, XmNbottomWidget, lower);
}

void qmSl_Attach3Widgets_FixSize2TopAndMiddleWidgets(Widget form, Widget top, Widget middle,
                                                     Widget lower) {
  if (!allPresent({{form, kNullMain}, {top, kNullUpper}, {middle, kNullMiddle},
                   {lower, kNullLower}})) {
    return;
  }
  attachToForm(top, {XmNtopAttachment, XmNleftAttachment, XmNrightAttachment});
  attach(top, XmNbottomAttachment, XmATTACH_NONE);
  attachToForm(middle, {XmNleftAttachment, XmNrightAttachment});
  attachToWidget(middle, XmNtopAttachment, XmNtopWidget, top);
  attach(middle, XmNbottomAttachment, XmATTACH_NONE);
  attachToForm(lower, {XmNbottomAttachment, XmNleftAttachment, XmNrightAttachment});
  attachToWidget(lower, XmNtopAttachment, XmNtopWidget, middle);
}

void qmSl_Attach3Widgets_FixSize2TopAndLowerWidgets(Widget form, Widget top, Widget middle,
                                                    Widget lower) {
  if (!allPresent({{form, kNullMain}, {top, kNullUpper}, {middle, kNullMiddle},
                   {lower, kNullLower}})) {
    return;
  }
  attachToForm(top, {XmNtopAttachment, XmNleftAttachment, XmNrightAttachment});
  attach(top, XmNbottomAttachment, XmATTACH_NONE);
  attachToForm(lower, {XmNbottomAttachment, XmNleftAttachment, XmNrightAttachment});
  attach(lower, XmNtopAttachment, XmATTACH_NONE);
  attachToForm(middle, {XmNleftAttachment, XmNrightAttachment});
  attachToWidget(middle, XmNtopAttachment, XmNtopWidget, top);
  attachToWidget(middle, XmNbottomAttachment, XmNbottomWidget, lower);
}
