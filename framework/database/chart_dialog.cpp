// The chart dialog "Sachkontenrahmen": a modal view of its own with the
// three charts as a radio box, bound to KONTENRAHMEN of the caller's copy
// of mandant, and the buttons "Zuweisen", "Abbrechen" (Escape, and closing
// the window) and "Info" (F1). A queued answer (-1 assign the shown choice,
// 1 to 3 assign that chart, anything else cancel) stands for the user.
#include "qm_client.h"

#include "start_support.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <cstdio>
#include <string>

namespace {

constexpr char kChartTag[] = "qm_ChooseKontenrahmen";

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

ViewRecord* chartView = nullptr;
char shownChart[32];  // the radio box's variable

void buildChartView(Widget parent, ViewRecord* view) {
  view->modal = 1;
  Widget form = qmVw_ContainerInit(parent, "Sachkontenrahmen", view, kContainerDialog);
  Widget group = qmVw_Group(form);
  ViewField* field = view->fields[view->lastFieldIndex];
  field->variable = shownChart;
  field->variableType = kVarText;
  field->variableSize = sizeof shownChart;
  for (const ChartChoice& choice : kChoices)
    qmVw_AddToRadioItem(view, choice.label, nullptr, choice.value, choice.tip);
  qmVw_CreateRadiobox(group, "Bitte verwenden Sie folgende Kontenrahmen:", view, 0, 0, 0,
                      "Wählen Sie den Sachkontenrahmen aus, der für diesen Mandanten verwendet "
                      "werden soll.");
  qmVw_AddItem(&view, kChartTag);
  XtManageChild(group);

  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, qmVw_AnswerChosen_CB, nullptr, "Zuweisen", nullptr};
  view->buttons[2] = {nullptr, qmVw_AnswerCancelled_CB, nullptr, "Abbrechen", nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr) qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  _qmVw_AddProcToShellbutton(view->shell, "WM_DELETE_WINDOW", qmVw_CloseUnanswered_CB, view);
  qmVw_ContainerFinish(nullptr, form, view);
}

// The caller's copy of mandant and the position of KONTENRAHMEN in it.
TableRecord* chartCopy(ViewRecord* view, int* slot, int* column) {
  *slot = dbnr_noinfo("mandant");
  *column = -1;
  if (view == nullptr || *slot <= 0 || view->tables[*slot] == nullptr) return nullptr;
  *column = recordColumn(view->tables[*slot], "KONTENRAHMEN");
  return *column >= 0 ? view->tables[*slot] : nullptr;
}

// The chart the dialog's answer assigns, or null when it cancels.
const char* answeredChart(int answer) {
  if (answer >= 1 && answer <= 3) return kChoices[answer - 1].value;
  return answer == kAnswerChosen ? shownChart : nullptr;
}

}  // namespace

bool qm_ChooseKontenrahmen(Widget parent, ViewRecord* view, int) {
  int slot = -1, column = -1;
  TableRecord* copy = chartCopy(view, &slot, &column);
  if (copy == nullptr) return false;
  std::snprintf(shownChart, sizeof shownChart, "%s",
                qm_field::orEmpty(copy->columns[column]->currentValue));
  if (chartView == nullptr && !qm_AllocCBMemory(&chartView, view, kChartTag)) return false;
  chartView->callingView = view;
  if (chartView->shell == nullptr) {
    if (qmWidget_TopLevel == nullptr) {
      // Without a display only a queued answer can choose.
      int queued = kAnswerCancelled;
      if (!qm_TakeQueuedAnswer(&queued))
        ctrace(2, "qm_ChooseKontenrahmen: keine Anzeige, der Kontenrahmen bleibt");
      chartView->answer = static_cast<short>(queued);
    } else {
      buildChartView(parent, chartView);
    }
  }
  if (chartView->shell != nullptr) {
    qmVw_SyncCBValues(parent, chartView, nullptr);
    qmVw_RaiseView(parent, chartView, view);
  }
  const char* chosen = answeredChart(chartView->answer);
  if (chosen == nullptr) return false;
  qm_valcpy(view->tables, slot, column, chosen);
  return true;
}
