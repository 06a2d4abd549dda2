// The input column and row step of the kernel's parameter dialogs, measured
// on the real widgets: the longest label in the label font, and the height
// of an option menu with one entry.
#include "qm_dialog_layout.h"

#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_view_fields.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

std::int16_t xpos = 0;
std::int16_t zadd = 0;

namespace {

constexpr char kLongestLabel[] = "Automatisches Aktualisieren";
constexpr int kLabelGap = 2;    // the option menus end their label 2 pixels left of the column
constexpr int kRowMargin = 4;   // pixels between two rows

int labelWidth() {
  XmString text = XmStringCreateLtoR(const_cast<char*>(kLongestLabel), qm_GetLabelFont());
  const int width = XmStringWidth(qmVw_RenderTable(), text);
  XmStringFree(text);
  return width;
}

int optionMenuHeight() {
  Widget pane = XmCreatePulldownMenu(qmWidget_TopLevel, const_cast<char*>("measure_pane"), nullptr, 0);
  XmString text = XmStringCreateLtoR(const_cast<char*>(kLongestLabel), qm_GetNormalFont());
  XtVaCreateManagedWidget("measure_button", xmPushButtonWidgetClass, pane, XmNrenderTable,
                          qmVw_RenderTable(), XmNlabelString, text, nullptr);
  XmStringFree(text);
  Arg args[1];
  XtSetArg(args[0], XmNsubMenuId, pane);
  Widget menu = XmCreateOptionMenu(qmWidget_TopLevel, const_cast<char*>("measure_menu"), args, 1);
  XtWidgetGeometry size{};
  XtQueryGeometry(menu, nullptr, &size);
  XtDestroyWidget(menu);
  XtDestroyWidget(pane);
  return size.height;
}

}  // namespace

void qm_InitDialogLayout() {
  if ((xpos != 0 && zadd != 0) || qmWidget_TopLevel == nullptr) return;
  const int column = labelWidth() + kLabelGap + qm_AdjFormOffsetLeft();
  std::int16_t units = 0;
  while (units < 2000 && qm_AdjHorpos(units) < column) ++units;
  xpos = units;
  const int row = optionMenuHeight() + kRowMargin;
  const short top = qm_AdjVerpos(0);
  units = 1;
  while (units < 2000 && qm_AdjVerpos(units) - top < row) ++units;
  zadd = units;
}
