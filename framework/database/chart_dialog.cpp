// The chart dialog "Sachkontenrahmen": a modal window with the three charts
// as a radio box, bound to KONTENRAHMEN of the client record, and the
// buttons "Zuweisen" and "Abbrechen". A queued answer (-1 assign the shown
// choice, 1 to 3 assign that chart, anything else cancel) stands for the
// user.
#include "qm_client.h"

#include "start_support.h"

#include "qm_answers.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>
#include <strings.h>

#include <cstring>
#include <string>

namespace {

struct ChartChoice {
  const char* label;
  const char* value;
  const char* tip;
};
const ChartChoice kChoices[] = {
    {"DATEV SKR03 Gesellschaften", "SKR_03", "DATEV SKR03 Gesellschaften"},
    {"DATEV SKR04 Gesellschaften", "SKR_04", "DATEV SKR04 Gesellschaften"},
    {"Kontenrahmen KMU Schweiz", "SKR_KMU",
     "Schweizer Standard-Sachkontenrahmen 'Kleinere und mittlere Unternehmen'"},
};

struct DialogState {
  Widget shell = nullptr;
  Widget toggles[3] = {};
  int answer = 0;  // 0 open, 1 assign, 2 cancel
};
DialogState chartDialog;

void onAssign(Widget, XtPointer, XtPointer) { chartDialog.answer = 1; }
void onCancel(Widget, XtPointer, XtPointer) { chartDialog.answer = 2; }

void buildChartDialog(Widget parent) {
  Arg args[4];
  int n = 0;
  XtSetArg(args[n], XmNtitle, "Sachkontenrahmen"); ++n;
  XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING); ++n;
  chartDialog.shell = XmCreateDialogShell(parent, const_cast<char*>("qm_ChooseKontenrahmen"), args, n);
  Atom deleteWindow = XmInternAtom(XtDisplay(chartDialog.shell), const_cast<char*>("WM_DELETE_WINDOW"),
                                   False);
  XmAddWMProtocolCallback(chartDialog.shell, deleteWindow, onCancel, nullptr);
  Widget form = XmCreateForm(chartDialog.shell, const_cast<char*>("form"), nullptr, 0);
  Widget title = XtVaCreateManagedWidget(
      "Bitte verwenden Sie folgende Kontenrahmen:", xmLabelWidgetClass, form, XmNtopAttachment,
      XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
  Widget box = XmCreateRadioBox(form, const_cast<char*>("radiobox"), nullptr, 0);
  XtVaSetValues(box, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, title, XmNleftAttachment,
                XmATTACH_FORM, nullptr);
  for (int i = 0; i < 3; ++i)
    chartDialog.toggles[i] = XtVaCreateManagedWidget(kChoices[i].label, xmToggleButtonWidgetClass,
                                                box, nullptr);
  XtManageChild(box);
  Widget assign = XtVaCreateManagedWidget("Zuweisen", xmPushButtonWidgetClass, form,
                                          XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, box,
                                          XmNleftAttachment, XmATTACH_FORM, nullptr);
  Widget cancel = XtVaCreateManagedWidget("Abbrechen", xmPushButtonWidgetClass, form,
                                          XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, box,
                                          XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                                          assign, nullptr);
  XtAddCallback(assign, XmNactivateCallback, onAssign, nullptr);
  XtAddCallback(cancel, XmNactivateCallback, onCancel, nullptr);
  XtManageChild(form);
}

int chartColumn(int* slot) {
  *slot = dbnr_noinfo("mandant");
  return *slot > 0 ? recordColumn(db[*slot], "KONTENRAHMEN") : -1;
}

}  // namespace

bool qm_ChooseKontenrahmen(Widget parent, ViewRecord*, int) {
  int slot = -1;
  const int column = chartColumn(&slot);
  if (column < 0) return false;
  const char* current = db[slot]->columns[column]->currentValue;
  const std::string shown = qm_field::orEmpty(current);

  int queued = 0;
  if (qm_TakeQueuedAnswer(&queued)) {
    if (queued >= 1 && queued <= 3) {
      qm_valcpy(db, slot, column, kChoices[queued - 1].value);
      return true;
    }
    return queued == -1;
  }
  if (parent == nullptr || qmWidget_TopLevel == nullptr) {
    ctrace(2, "qm_ChooseKontenrahmen: keine Anzeige, der Kontenrahmen bleibt");
    return false;
  }
  if (chartDialog.shell == nullptr) buildChartDialog(qmWidget_TopLevel);
  for (int i = 0; i < 3; ++i)
    XmToggleButtonSetState(chartDialog.toggles[i], shown == kChoices[i].value, False);
  chartDialog.answer = 0;
  XtManageChild(XtNameToWidget(chartDialog.shell, "form"));
  XtPopup(chartDialog.shell, XtGrabExclusive);
  while (chartDialog.answer == 0) XtAppProcessEvent(qum_context, XtIMAll);
  XtPopdown(chartDialog.shell);
  if (chartDialog.answer != 1) return false;
  for (int i = 0; i < 3; ++i)
    if (XmToggleButtonGetState(chartDialog.toggles[i]))
      qm_valcpy(db, slot, column, kChoices[i].value);
  return true;
}
