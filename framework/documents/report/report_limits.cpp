// The print range dialog "Druckbereich": the report view's two search-term
// bounds ("Von", "Bis"), edited in upper case. One dialog for the process;
// the report view of the current call owns it and receives the typed text.
#include "qm_report.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <string>

namespace {

constexpr char kLimitsTag[] = "qmRp_Limits";
constexpr char kSearchTermHelp[] = "Bestimmen Sie den Suchbegriff für die Datenbank.";

ViewRecord* limitsView = nullptr;
Widget fromField = nullptr;
Widget toField = nullptr;

// The range text of the owning report view a field writes.
char* rangeOf(Widget field) {
  ViewRecord* owner = limitsView != nullptr ? limitsView->callingView : nullptr;
  if (owner == nullptr) return nullptr;
  return field == fromField ? owner->rangeFrom : owner->rangeTo;
}

// Copies the field's text in upper case into the owner's range and shows
// it so.
void copyUpperCase(Widget field, XtPointer, XtPointer) {
  char* typed = XmTextFieldGetString(field);
  std::string text = qm_field::orEmpty(typed);
  XtFree(typed);
  std::string upper = qm_GermanUppercase(text);
  if (char* range = rangeOf(field)) qm_field::fillTerminated(range, kRangeTextSize, upper);
  if (upper != text) {
    const XmTextPosition at = XmTextFieldGetInsertionPosition(field);
    XmTextFieldSetString(field, upper.data());
    XmTextFieldSetInsertionPosition(field, at);
  }
}

int showRangeInfo(Widget widget, ViewRecord*, XtPointer) {
  XmString text = XmStringCreateLtoR(
      const_cast<char*>(qm_LangTrans(
          "Bestimmen Sie einen Start- und Endwert. Diese Werte grenzen den Druck ein.")),
      qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(
      widget, "System",
      qm_LangTrans("Bestimmen Sie den Bereich, in dem Sie den Ausdruck durchführen wollen."), text,
      0, 1);
  XmStringFree(text);
  return 0;
}

Widget rangeField(Widget group, const char* label, short row) {
  Widget field = qmVw_CreateTextfield(limitsView, group, 1, label, "A", "U", 40, row, 120, 1,
                                      qm_LangTrans(kSearchTermHelp));
  if (field != nullptr) XtAddCallback(field, XmNvalueChangedCallback, copyUpperCase, nullptr);
  qmVw_AddItem(&limitsView, kLimitsTag);
  return field;
}

void buildLimitsView(Widget parent) {
  limitsView->modal = 1;
  Widget form = qmVw_ContainerInit(parent, "Druckbereich", limitsView, kContainerDialog);
  Widget group = qmVw_Group(form);
  fromField = rangeField(group, "Von", 0);
  toField = rangeField(group, "Bis", 16);
  XtManageChild(group);
  limitsView->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  limitsView->buttons[0] = {nullptr, qmVw_AnswerChosen_CB,
                            "Bestätigen Sie Ihre Auswahl und schließen Sie diesen Dialog.", "OK",
                            nullptr};
  limitsView->buttons[2] = {nullptr, qmVw_AnswerCancelled_CB, nullptr, nullptr, nullptr};
  limitsView->buttons[3] = {nullptr, showRangeInfo, nullptr, "Info", nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, limitsView);
  if (buttons != nullptr)
    qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  _qmVw_AddProcToShellbutton(limitsView->shell, "WM_DELETE_WINDOW", qmVw_CloseUnanswered_CB,
                             limitsView);
  qmVw_ContainerFinish(nullptr, form, limitsView);
}

void showRange(Widget field, const char* range) {
  if (field != nullptr) XmTextFieldSetString(field, const_cast<char*>(range));
}

}  // namespace

bool qmRp_Limits(Widget parent, ViewRecord* view) {
  if (view == nullptr || !qm_AllocCBMemory(&limitsView, view, kLimitsTag)) return false;
  if (limitsView->shell == nullptr) {
    if (qmWidget_TopLevel == nullptr) {
      // Without a display only a queued answer can confirm the defaults.
      int queued = kAnswerCancelled;
      if (!qm_TakeQueuedAnswer(&queued)) ctrace(2, "qmRp_Limits: keine Anzeige, kein Druckbereich");
      return queued == kAnswerChosen;
    }
    buildLimitsView(parent);
  }
  limitsView->answer = kAnswerWaiting;
  // Setting the texts runs the upper-case copy: the defaults stay as the
  // caller gave them until the user types.
  const std::string from = view->rangeFrom, to = view->rangeTo;
  showRange(fromField, from.c_str());
  showRange(toField, to.c_str());
  qm_field::fillTerminated(view->rangeFrom, kRangeTextSize, from);
  qm_field::fillTerminated(view->rangeTo, kRangeTextSize, to);
  if (limitsView->shell == nullptr) return false;
  qmVw_RaiseView(parent, limitsView, view);
  return limitsView->answer == kAnswerChosen;
}
