// Stand-in for the file chooser until the selection lists are built: a
// plain Motif file-selection box "fileselection" without the picture table.
// OK splits the selection at its last "/" into the call's buffers and then
// runs the caller's OK callback; "Ende" closes; the help button runs the
// caller's help callback with the view.
#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <string>

namespace {
namespace pending_chooser {

// Builds a Motif file-selection box once per view and keeps, in a fixed table, what the latest
// call for that view handed over. qmVw_FileSelectionWidget creates the box on first use or finds
// it again, writes its buffers and help callback into the view's slot, and then raises the view.
// answerOk and callHelp are given the view as client data and look the slot up through it. The
// caller's buffers are kept as bare pointers, so they have to outlive the call, and each is filled
// with 1280 bytes as its limit.
constexpr std::size_t kBufferSize = 1280;

// The buffers and help callback of the last call, per chooser view.
struct Call {
  ViewRecord* view = nullptr;
  char* directory = nullptr;
  char* name = nullptr;
  XtCallbackProc help = nullptr;
};
Call calls[kMaxOpenViews];

// Returns the view's slot, or claims the first empty one for a new view. Slots are not emptied
// again here, so a view keeps its slot over repeated calls. With all kMaxOpenViews slots taken the
// result is null, which callers have to check.
Call* callOf(ViewRecord* view) {
  for (Call& call : calls)
    if (call.view == view) return &call;
  for (Call& call : calls)
    if (call.view == nullptr) {
      call.view = view;
      return &call;
    }
  return nullptr;
}

std::string selectionOf(Widget box) {
  XmString text = nullptr;
  XtVaGetValues(box, XmNtextString, &text, nullptr);
  char* plain = nullptr;
  if (text != nullptr) plain = static_cast<char*>(XmStringUnparse(text, nullptr, XmCHARSET_TEXT,
                                                                   XmCHARSET_TEXT, nullptr, 0,
                                                                   XmOUTPUT_ALL));
  std::string result = plain != nullptr ? plain : "";
  // The text has been copied into result by now; both Motif strings belong to this function and
  // are released here.
  XtFree(plain);
  XmStringFree(text);
  return result;
}

void answerOk(Widget button, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  Call* call = callOf(view);
  const std::string selection = selectionOf(XtParent(button));
  // The split is at the last slash: "/home/a/plan.dat" gives "/home/a" and "plan.dat", while
  // "plan.dat" alone gives "./" and "plan.dat".
  const std::size_t slash = selection.rfind('/');
  const std::string directory = slash == std::string::npos ? "./" : selection.substr(0, slash);
  const std::string name = slash == std::string::npos ? selection : selection.substr(slash + 1);
  // With an empty name, as after "/home/a/", or without a slot, both buffers and modal_response
  // stay as they were.
  if (name.empty() || call == nullptr) return;
  qm_field::fillTerminated(call->directory, kBufferSize, directory);
  qm_field::fillTerminated(call->name, kBufferSize, name);
  modal_response = kAnswerChosen;
}

void answerCancel(Widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view->shell != nullptr && XtIsRealized(view->shell)) XtUnmapWidget(view->shell);
  modal_response = kAnswerCancelled;
}

void callHelp(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  if (Call* call = callOf(view); call != nullptr && call->help != nullptr)
    call->help(widget, view, callData);
}

}  // namespace pending_chooser
}  // namespace

Widget qmVw_FileSelectionWidget(Widget parent, ViewRecord** view, const char* widgetName,
                                const char* title, char* directory, char* name,
                                const char* pattern, XtCallbackProc okCallback,
                                XtPointer okClientData, XtCallbackProc helpCallback, int,
                                const char* helpLabel, unsigned char modal,
                                unsigned char writable) {
  using namespace pending_chooser;
  ctrace(1, "qmVw_FileSelectionWidget: Bildvorschau der Dateiauswahl noch nicht verfügbar");
  if (!qm_AllocCBMemory(view, nullptr, "qmVw_FileSelectionWidget")) return nullptr;
  ViewRecord* record = *view;
  record->modal = modal;
  Widget box = nullptr;
  if (record->shell == nullptr) {
    char start[1024];
    qm_field::fillTerminated(start, sizeof start, directory);
    // The check comes before any widget is made, so a failure leaves no half-built shell behind. A
    // view that already has its shell skips it.
    if (!isDirReachable("qmVw_FileSelectionWidget", widgetName, start, "", writable != 0,
                        sizeof start))
      return nullptr;
    Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Auswahl"), record, kContainerDialog);
    Widget group = qmVw_Group(form);
    XmString help = XmStringCreateLocalized(const_cast<char*>(helpLabel != nullptr ? helpLabel : ""));
    box = XtVaCreateManagedWidget(widgetName, xmFileSelectionBoxWidgetClass, group,
                                  XmNrenderTable, qmVw_RenderTable(), XmNhelpLabelString, help,
                                  XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XmStringFree(help);
    XtAddCallback(box, XmNokCallback, answerOk, record);
    // Added after answerOk, so it runs second, and also when answerOk returned early. It is bound
    // only when the box is made: later calls for the same shell keep the first callback and client
    // data, whereas buffers and help callback are renewed through the slot.
    if (okCallback != nullptr) XtAddCallback(box, XmNokCallback, okCallback, okClientData);
    XtAddCallback(box, XmNcancelCallback, answerCancel, record);
    XtAddCallback(box, XmNhelpCallback, callHelp, record);
    XtManageChild(group);
    qmVw_AddItem(view, "qmVw_FileSelectionWidget");
    qmVw_ContainerFinish(nullptr, form, record);
  } else {
    // The leading "*" finds the box at any depth below the shell, but only under the name it was
    // created with. With another name box stays null, and directory and pattern are not set below.
    box = XtNameToWidget(record->shell, (std::string("*") + widgetName).c_str());
  }
  if (Call* call = callOf(record); call != nullptr) {
    call->directory = directory;
    call->name = name;
    call->help = helpCallback;
  }
  qm_field::fillTerminated(record->title, sizeof record->title, title);
  XtVaSetValues(record->shell, XmNtitle, record->title, nullptr);
  if (box != nullptr) {
    XmString dir = XmStringCreateLocalized(directory);
    XmString mask = XmStringCreateLocalized(const_cast<char*>(pattern != nullptr ? pattern : "*"));
    XtVaSetValues(box, XmNdirectory, dir, XmNpattern, mask, nullptr);
    XmStringFree(dir);
    XmStringFree(mask);
  }
  // qmVw_RaiseView sees modal as 0; the caller's value is put back once it has returned.
  const unsigned char keep = record->modal;
  record->modal = 0;
  qmVw_RaiseView(parent, record, nullptr);
  record->modal = keep;
  return record->shell;
}
