// View containers: a view becomes a window (an embedded form or a dialog
// shell), is raised, waits for its answer when modal, is closed into a
// restore button or taken down, and offers the clear, reset and delete
// entries of its menu ("Löschen" deletes the row the form loaded, as read).
// Also the group and frame containers of a form and the window-manager
// request that activates a window.
#include "../database/row_road.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_view_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/LabelG.h>
#include <Xm/MwmUtil.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>

namespace {

// The smallest size in pixels that the resize handles of a dialog shell allow; qmVw_ContainerInit
// passes both values as shell resources, so embedded forms are not bound by them.
constexpr Dimension kShellMinWidth = 160;
constexpr Dimension kShellMinHeight = 50;
// Placement codes for qmVw_placeShell: qmVw_ContainerFinish centres a modal view and puts the
// others at the top right.
constexpr short kPlaceCentred = 1;
constexpr short kPlaceTopRight = 5;
// Source indication sent with _NET_ACTIVE_WINDOW. The value 2 marks a request made directly by the
// user, which window managers tend to grant where a plain application request may be held back.
constexpr long kActivationSourceUser = 2;
constexpr const char* kGridOnlyByRowButtons =
    "Sie können eine Tabellenzeile nur durch die Tabellenfunktionen löschen.";
constexpr const char* kGridSavedOnly = "Veränderungen an einer Tabelle können nur gespeichert werden.";
constexpr const char* kGridNoDelete = "Sie können keine Einträge aus dieser Tabelle entfernen.";
constexpr const char* kNothingLoaded =
    "Das Formular zeigt keinen gespeicherten Datensatz; es wurde nichts gelöscht.";
constexpr const char* kNothingLoadedExplained =
    "Gelöscht wird nur ein Datensatz, den das Formular geladen hat.";
constexpr const char* kChangedBeforeErase =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert; er wurde nicht "
    "gelöscht.\nWollen Sie den aktuellen Stand laden?";
constexpr const char* kChangedBeforeEraseExplained =
    "Mit „Ja“ zeigt das Formular den gespeicherten Stand; löschen Sie ihn dann, wenn er "
    "gelöscht werden soll.\nMit „Nein“ bleibt das Formular, wie es ist.";
constexpr const char* kGoneBeforeErase =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht.";
constexpr const char* kGoneBeforeEraseExplained = "Ihre Eingaben bleiben im Formular stehen.";
constexpr const char* kShellGone = "Container Shell ist bereits NULL.";
constexpr const char* kDeleteEntryQuestion = "Wollen Sie den Eintrag löschen?";
constexpr const char* kAboutLines[] = {
    "Erstellen Sie professionelle Anwendungen schneller mit einer integrierten "
    "Entwicklungsbibliothek.",
    "Erweitern Sie Ihre Funktionalität durch eine gereifte, getestete und objektorientierte "
    "Entwicklungsbibliothek.",
    "Verbinden Sie Ihre Anwendungslösungen mit führenden Datenbank-Industrieservern.",
    "Vereinfachen Sie den Zugang Ihrer Anwendungen zum Internet durch den QUILMER WEBAPP "
    "Server.",
};

Pixel formBackground() { return static_cast<Pixel>(fn_getcolor(zeichnung.FormBGC)); }
Pixel formForeground() { return static_cast<Pixel>(fn_getcolor(zeichnung.FormFGC)); }

// An embedded view has no shell, and a shell that is not realized has no X window yet; both give
// false, so callers may use XtWindow right after a true result.
bool hasRealizedShell(const ViewRecord* view) {
  return view != nullptr && view->shell != nullptr && XtIsRealized(view->shell);
}

// One field with kFlagKeepContents is enough. Empty slots are skipped, and the second bound keeps
// the loop inside the array whatever lastFieldIndex holds.
bool keepsContents(const ViewRecord* view) {
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (view->fields[i] != nullptr && (view->fields[i]->flags & kFlagKeepContents) != 0)
      return true;
  return false;
}

// Touches just the entries named "retain". XtDestroyWidget may put off the real destruction until
// the running callback has returned, so the window is unmapped first to vanish at once. The null
// pointer keeps the next raise from destroying the same widget twice.
void removeRetainedWindows(ViewRecord* view) {
  for (RetainEntry& entry : view->retain) {
    if (entry.widget == nullptr || std::strcmp(entry.name, "retain") != 0) continue;
    if (XtIsRealized(entry.widget)) XtUnmapWidget(entry.widget);
    XtDestroyWidget(entry.widget);
    entry.widget = nullptr;
    if (view->shell != nullptr) XmUpdateDisplay(view->shell);
  }
}

// Before the first raise it returns without touching pendingEvent, so a request made early stays
// stored for a later call. After that the request is used up: the field goes back to kPendingNone
// even when it held neither clear nor reset.
void applyPendingEvent(Widget widget, ViewRecord* view) {
  if (view->raisedOnce == 0) return;
  if (view->pendingEvent == kPendingClear) {
    qmVw_ZeroWithDefaults(widget, view, nullptr);
  } else if (view->pendingEvent == kPendingReset) {
    qmVw_RetainViewWithDefaults(widget, view, nullptr);
  }
  view->pendingEvent = kPendingNone;
}

void mapAndRaise(Widget shell) {
  if (shell == nullptr || !XtIsRealized(shell)) return;
  XMapRaised(XtDisplay(shell), XtWindow(shell));
}

// Waits in a nested event loop until the view's answer leaves 9; a queued
// answer ends the wait at once.
void waitForAnswer(ViewRecord* view) {
  // Set before the shell can react, because a button callback may write its answer during the
  // first dispatched event; resetting later would wipe that answer out.
  view->answer = kAnswerWaiting;
  int queued = 0;
  if (qm_TakeQueuedAnswer(&queued)) {
    view->answer = static_cast<short>(queued);
    return;
  }
  // XtPopup comes first, since it realizes a shell that has no window yet, and both the focus
  // request and the traversal need one. XtGrabNone means Xt itself blocks no other window; that is
  // left to the modal input mode set in qmVw_ContainerInit.
  Widget shell = view->shell;
  XtPopup(shell, XtGrabNone);
  qmVw_WarpToShell(shell);
  if (XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
  XmProcessTraversal(shell, XmTRAVERSE_CURRENT);
  // XtAppProcessEvent handles one event, timer or input at a time and blocks when there is none,
  // so the answer is tested again after each callback. The view must outlive the loop, because its
  // answer is read after every dispatch.
  XtAppContext context = XtWidgetToApplicationContext(shell);
  while (view->answer == kAnswerWaiting) XtAppProcessEvent(context, XtIMAll);
}

// The shell is hidden, not destroyed, so the view can be raised again. The extra unmap is needed
// because mapAndRaise may have mapped the window without XtPopup, and XtPopdown does nothing to a
// shell that is not popped up.
void closeModal(ViewRecord* view) {
  if (view->shell == nullptr) return;
  XtPopdown(view->shell);
  if (XtIsRealized(view->shell)) XtUnmapWidget(view->shell);
}

// Runs the user routines registered for the code on one field after the other, in index order.
// Their results are not looked at, so a routine cannot stop a delete from here; that is the part
// of deleteChecksPass.
void raiseOnAllFields(ViewRecord* view, short code) {
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (ViewField* field = view->fields[i])
      qm_ExecuteUserDefinedRoutines(field->widget, field, view, code);
}

// The grid check of a delete: every editable grid refuses unless it is
// linked and the view has other fields. True when some grid refused.
bool gridsRefuseDelete(ViewRecord* view) {
  bool refused = false;
  // The loop counts in the view's own currentFieldIndex, so this index points at the grid in
  // question while its message is shown. Afterwards it stands behind the last field visited, not
  // where it was before.
  for (view->currentFieldIndex = 0;
       view->currentFieldIndex < view->lastFieldIndex && view->currentFieldIndex < kMaxViewFields;
       ++view->currentFieldIndex) {
    const ViewField* field = view->fields[view->currentFieldIndex];
    if (field == nullptr || field->wtyp != WTYP_TABLE) continue;
    // Example: a grid that is the view's single field has lastFieldIndex 1, so it cannot count as
    // linked, whatever its bindings say. It then passes only through the detail test below.
    const bool linked = field->binding[kRoleValueTable][1] != 0 &&
                        field->binding[kRoleValueColumn][1] != 0 && view->lastFieldIndex > 1;
    // A grid of the shown row's detail rows (list column and master) goes
    // with that row.
    const bool detail = field->binding[kRoleValueColumn][0] > 0 &&
                        field->binding[kRoleLinkTable][0] > 0 &&
                        field->binding[kRoleLinkColumn][0] > 0;
    if (linked || detail) continue;
    // The loop goes on after a refusal, so the user sees one message for each refusing grid, not
    // just for the first.
    refused = true;
    // A grid with row buttons gets two sentences, pointing to those buttons and to saving; one
    // without them is told that its entries cannot be removed.
    const char* text = field->rowButtonKind != kRowButtonsNone
                           ? _gtconcat(qm_LangTrans(kGridOnlyByRowButtons),
                                       qm_LangTrans(kGridSavedOnly), nullptr)
                           : qm_LangTrans(kGridNoDelete);
    qmVw_DispError(qmWidget_TopLevel, 0, qm_LangTrans("Löschen"), "", text);
  }
  return refused;
}

// The delete checks of the fields; false at the first refusal, or where a
// check's look-ups met a lost server (it checked nothing; the loss was
// told). *checked tells whether any field has one.
bool deleteChecksPass(ViewRecord* view, bool* checked) {
  *checked = false;
  // The count is taken before the first check, so any rise seen in the loop belongs to a look-up
  // made by one of these checks.
  const long lostBefore = qmSql_LostStatements();
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr || !qm_isExecuteUserDefinedFunction(field->widget, field,
                                                             EV_CHECK_DELETE))
      continue;
    *checked = true;
    // Zero is the refusal. The flag above is set before the call, so *checked is true even when
    // the first check refuses.
    if (qm_ExecuteUserDefinedFunctions(field->widget, field, view, EV_CHECK_DELETE) == 0)
      return false;
    // A check whose statement never reached the server may still return non-zero. Going by that
    // result alone would let the delete run unchecked.
    if (qmSql_LostStatements() != lostBefore) return false;
  }
  // Also reached when no field has a check; EraseView_CB tells the two cases apart by *checked and
  // then asks the user itself.
  return true;
}

// Deletes the row the view's main-table copy loaded, only while it still
// holds what was read (whatever its key fields hold now), with the events
// before and after; the view is cleared when it was deleted. Changed
// meanwhile, the user is asked whether to load the current state ("Nein"
// the default); deleted meanwhile, or nothing loaded, told; a refusal
// shown (a loss as the one message). False when nothing was deleted.
bool deleteShownRow(Widget widget, ViewRecord* view) {
  // Slot 0 and numbers from kTableSlots on are not accepted as a main table. They end like a
  // missing copy, with CBCheck and no delete.
  const short table = view->mainTable;
  TableRecord* copy = table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
  if (copy == nullptr) {
    CBCheck(view, table);
    return false;
  }
  MoveView2db(widget, view);
  // These routines run before the row is looked at, so they have run even when the delete then
  // fails because the row was changed, is gone or was never loaded. EV_AFTER_DELETE is raised
  // after success alone.
  raiseOnAllFields(view, EV_BEFORE_DELETE);
  // The message boxes need a parent, and the calling widget may be null.
  const Widget parent = widget != nullptr ? widget : qmWidget_TopLevel;
  switch (eraseLoadedMainRow(view)) {
    case RowOutcome::kStored:
      break;
    case RowOutcome::kChangedMeanwhile:
      // Loading the current state is not followed by a second attempt: the result is false after
      // both answers, and the user has to start the delete again with the new values in view.
      if (qm_QueryNoByDefault(parent, qm_LangTrans(kChangedBeforeErase),
                              qm_LangTrans(kChangedBeforeEraseExplained)) == kAnswerChosen)
        showStoredState(widget, view, loadedKeyWhere(view, table));
      return false;
    case RowOutcome::kDeletedMeanwhile:
      tellRowOutcome(parent, kGoneBeforeErase, kGoneBeforeEraseExplained);
      return false;
    case RowOutcome::kNoRow:
      tellRowOutcome(parent, kNothingLoaded, kNothingLoadedExplained);
      return false;
    default:
      return false;  // the refusal or the loss was told
  }
  // The order matters: the change mark goes first, then the after-delete routines run while the
  // form has not yet been cleared, and the clearing comes last. Clearing earlier would take the
  // deleted row's values away from those routines.
  copy->changed = 0;
  raiseOnAllFields(view, EV_AFTER_DELETE);
  qmVw_ZeroWithDefaults(widget, view, nullptr);
  return true;
}

}  // namespace

// Hooks a callback to the close button of a shell's window frame. Any protocol other than
// WM_DELETE_WINDOW, or a null shell, is ignored without a message.
void _qmVw_AddProcToShellbutton(Widget shell, const char* protocol, XtCallbackProc callback,
                                XtPointer clientData) {
  if (shell == nullptr || protocol == nullptr || std::strcmp(protocol, "WM_DELETE_WINDOW") != 0)
    return;
  Display* display = XtDisplay(shell);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  // This sets the response of the application's top-level shell, not of the shell passed in;
  // qmVw_ContainerInit gives its dialog shells the same value. With XmDO_NOTHING Motif neither
  // destroys nor unmaps on close, so the callback alone decides.
  if (qmWidget_TopLevel != nullptr)
    XtVaSetValues(qmWidget_TopLevel, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddProtocolCallback(shell, protocols, deleteWindow, callback, clientData);
}

// Asks the window manager to activate the window by a message to the root window, instead of
// setting the focus itself. Returns 0 when there is no display or window to work with.
int qm_SetFocus2Window(Window window) {
  Display* display = qmWidget_TopLevel != nullptr ? XtDisplay(qmWidget_TopLevel)
                                                  : qmWidget_TopLevel_Display;
  if (display == nullptr || window == None) return 0;
  // Zeroing the event also leaves the unused data words at 0, among them the time stamp, which
  // then reads as CurrentTime.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = kActivationSourceUser;
  // Both masks are needed for the message to reach the window manager, which selects for them on
  // the root window. XSync then pushes the request out at once; its False keeps events that are
  // already queued.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  return XSync(display, False);
}

// Finds the shell of this application that holds the input focus now, or None. The except argument
// lets a caller leave out one shell, for instance its own.
Window qm_FocusedShellWindow(Widget except) {
  if (qmWidget_TopLevel == nullptr || !XtIsRealized(qmWidget_TopLevel)) return None;
  Display* display = XtDisplay(qmWidget_TopLevel);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // PointerRoot is a focus mode, not a window, so it must not reach XtWindowToWidget. A focus
  // window of another program yields no widget there and ends in None as well.
  if (focus == None || focus == PointerRoot) return None;
  Widget widget = XtWindowToWidget(display, focus);
  Widget shell = widget != nullptr ? qm_FindShellOfWidget(widget) : nullptr;
  if (shell == nullptr || shell == except || !XtIsRealized(shell)) return None;
  return XtWindow(shell);
}

// Creates the container and returns the form that takes the fields. That form is not managed yet:
// the fields are added first and qmVw_ContainerFinish manages it. A null view creates nothing.
Widget qmVw_ContainerInit(Widget parent, const char* title, ViewRecord* view, short type) {
  if (view == nullptr) return nullptr;
  if (type == kContainerEmbedded) {
    // The null shell is what marks an embedded view later on: raising, waiting and closing all
    // test it and skip their window work. The title is not used in this case.
    view->shell = nullptr;
    LastWidget = XtVaCreateWidget(
        "formonly", xmFormWidgetClass, parent, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
        XmATTACH_FORM, XmNshadowThickness, 1, XmNhighlightThickness, 1, nullptr);
    return LastWidget;
  }
  qm_field::fillTerminated(view->title, title);
  view->keepSizeContainer = type == kContainerKeepSize ? 1 : 0;
  WidgetArgs args;
  args.set(XmNtitle, view->title).set(XmNdeleteResponse, XmDO_NOTHING).renderTable();
  args.set(XmNallowShellResize, type == kContainerKeepSize ? False : True);
  // With an explicit policy the focus moves by click and key, not with the pointer.
  // XmProcessTraversal, which waitForAnswer calls, has no effect under a pointer policy.
  args.set(XmNkeyboardFocusPolicy, XmEXPLICIT);
  args.set(XmNminWidth, kShellMinWidth).set(XmNminHeight, kShellMinHeight);
  args.set(XmNbackground, formBackground()).set(XmNforeground, formForeground());
  // view->modal must be set before this call, since the input mode is given at creation. The shell
  // is popped up without a grab, so this hint to the window manager is what holds back the
  // application's other windows.
  if (view->modal != 0) args.set(XmNmwmInputMode, MWM_INPUT_FULL_APPLICATION_MODAL);
  view->shell = XtCreatePopupShell("shell", xmDialogShellWidgetClass, qmWidget_TopLevel,
                                   args.list(), args.count());
  LastWidget = XtVaCreateWidget("mainrc", xmFormWidgetClass, view->shell, XmNmarginWidth, 2,
                                XmNmarginHeight, 2, XmNbackground, formBackground(),
                                XmNforeground, formForeground(), nullptr);
  // Closing by the window frame runs the same UnmapWidget_CB as the "Schließen" entry of the
  // navigation menus.
  _qmVw_AddProcToShellbutton(view->shell, "WM_DELETE_WINDOW", UnmapWidget_CB, view);
  return LastWidget;
}

// Call it once the fields are in place. Managing the form comes first because it brings up the
// dialog shell around it, and mapAndRaise acts on realized shells alone.
Window qmVw_ContainerFinish(Widget, Widget form, ViewRecord* view) {
  if (form != nullptr) XtManageChild(form);
  if (view == nullptr) return None;
  // Set ahead of the shell test, so that embedded views get their current table too.
  view->currentTable = view->mainTable;
  if (view->shell == nullptr) return None;
  qmVw_placeShell(view->shell, view->modal != 0 ? kPlaceCentred : kPlaceTopRight);
  mapAndRaise(view->shell);
  XmUpdateDisplay(view->shell);
  return XtIsRealized(view->shell) ? XtWindow(view->shell) : None;
}

// Shows a view and fills it from the calling view. For a modal view with a shell the call returns
// only after the answer is given and the window is down, so the caller can read view->answer
// straight away.
void qmVw_RaiseView(Widget widget, ViewRecord* view, ViewRecord* calling) {
  if (view == nullptr) return;
  if (!keepsContents(view)) removeRetainedWindows(view);
  if (hasRealizedShell(view)) {
    XRaiseWindow(XtDisplay(view->shell), XtWindow(view->shell));
    mapAndRaise(view->shell);
    // The wait comes before the traversal below, because X refuses the input focus to a window
    // that is not yet viewable.
    qmVw_WaitUntilMapped(view->shell);
  }
  ShowZoomedValues2View(widget, view, calling);
  qmVw_Traverse2FirstActiveField(widget, view, nullptr);
  if (view->raisedOnce == 0) qmVw_BlinkActiveFocus(view->shell, view, nullptr);
  if (view->modal != 0 && view->shell != nullptr) {
    waitForAnswer(view);
    closeModal(view);
  }
  // raisedOnce is set after this call, so the first raise leaves a pending clear or reset alone
  // and the values just filled in stay. From the second raise on, the request is carried out here.
  applyPendingEvent(widget, view);
  view->raisedOnce = 1;
  view->unmapped = 0;
}

// The short way back for a hidden view: it maps the window and carries out a pending request, but
// copies no values, moves no focus and does not wait for an answer.
void qmVw_RaiseShell(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  mapAndRaise(view->shell);
  applyPendingEvent(widget, view);
  view->unmapped = 0;
}

void qmVw_HandlePendingEvents(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view != nullptr) applyPendingEvent(widget, view);
}

// Takes the shell down for good, where cancel_CB merely hides it. A view without a shell is traced
// and otherwise ignored.
void destroy_CB(Widget, XtPointer client) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr || view->shell == nullptr) {
    ctrace(1, qm_LangTrans(kShellGone));
    return;
  }
  qmVw_DestroyShell(&view->shell);
}

// Hides the view and hands the focus to the view that called it, if that one has a window. It
// leaves view->answer alone, so a modal wait has to be ended by a routine such as
// qmVw_AnswerCancelled_CB, which the dialog buttons run beforehand.
void cancel_CB(Widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  if (hasRealizedShell(view)) XtUnmapWidget(view->shell);
  if (hasRealizedShell(view->callingView)) qm_SetFocus2Window(XtWindow(view->callingView->shell));
}

// Makes the same call as a pending clear, but at once and without regard to raisedOnce.
// RetainView_CB does likewise for a reset.
void ClearView_CB(Widget widget, XtPointer view, XtPointer callData) {
  qmVw_ZeroWithDefaults(widget, static_cast<ViewRecord*>(view), callData);
}

void RetainView_CB(Widget widget, XtPointer view, XtPointer callData) {
  qmVw_RetainViewWithDefaults(widget, static_cast<ViewRecord*>(view), callData);
}

// The tests go from the form to the user: first the grids, then the fields' own checks, then the
// question. A failure at any stage leaves the row and the form's contents as they are.
void EraseView_CB(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr || gridsRefuseDelete(view)) return;
  bool checked = false;
  if (!deleteChecksPass(view, &checked)) return;
  // The question is put only when no field has a delete check. With one check that passes, checked
  // is true and the delete follows without asking here.
  if (!checked && qm_Query(widget, qm_LangTrans(kDeleteEntryQuestion), "", 0) != kAnswerChosen)
    return;
  deleteShownRow(widget, view);
}

void QumInformation_CB(Widget, XtPointer client) {
  const auto* view = static_cast<const ViewRecord*>(client);
  if (view == nullptr || view->shell == nullptr) return;
  XmString text = nullptr;
  for (const char* line : kAboutLines) {
    XmString part = XmStringCreateLtoR(qm_LangTrans(line), qm_GetNormalFont());
    if (text == nullptr) {
      text = part;
      continue;
    }
    // XmStringConcatAndFree frees both of its arguments, so text must take the result and part
    // must not be used again. Four lines give three separators, and the single string left at the
    // end is freed below.
    text = XmStringConcatAndFree(XmStringConcatAndFree(text, XmStringSeparatorCreate()), part);
  }
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("Über"),
                                  "Quilmer Development System", text, 4, 0);
  XmStringFree(text);
}

// The form is returned unmanaged; the caller fills it and then manages it, as qmVw_Navigation
// does. Margins follow the font: a font height of 16 gives a vertical margin of 4.
Widget qmVw_Group(Widget parent) {
  if (parent == nullptr) return nullptr;
  const LayoutUnits font = qm_LayoutUnits();
  LastWidget = XtVaCreateWidget(
      "form_only", xmFormWidgetClass, parent, XmNshadowThickness, 0, XmNhighlightThickness, 0,
      XmNmarginWidth, font.fontWidth, XmNmarginHeight, font.fontHeight / 4, XmNtopOffset, 1,
      XmNbottomOffset, 1, XmNleftOffset, 1, XmNrightOffset, 1, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
      XmATTACH_FORM, XmNbackground, formBackground(), XmNforeground, formForeground(), nullptr);
  return LastWidget;
}

// Unlike qmVw_Group, the frame is managed at once. LastWidget is left on the frame, not on its
// title label.
Widget qmVw_Frame(Widget parent, const char* title) {
  if (parent == nullptr) return nullptr;
  const LayoutUnits font = qm_LayoutUnits();
  Widget frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, parent, XmNshadowType, XmSHADOW_ETCHED_IN, XmNshadowThickness,
      1, XmNhighlightThickness, 1, XmNmarginWidth, font.fontWidth, XmNmarginHeight,
      font.fontHeight / 4, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
      XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
      XmNbackground, formBackground(), XmNforeground, formForeground(), nullptr);
  if (title != nullptr && title[0] != '\0') {
    XmString text = XmStringCreateLtoR(const_cast<char*>(title), qm_GetLabelFont());
    // XmFRAME_TITLE_CHILD puts the label into the frame's border and leaves the place of the work
    // area free for the real content. Without it the label would take that place.
    XtVaCreateManagedWidget(title, xmLabelGadgetClass, frame, XmNlabelString, text,
                            XmNchildType, XmFRAME_TITLE_CHILD, XmNchildVerticalAlignment,
                            XmALIGNMENT_CENTER, XmNbackground, formBackground(), XmNforeground,
                            formForeground(), nullptr);
    // The label keeps its own copy of the string, so this one can be freed right after creation.
    XmStringFree(text);
  }
  LastWidget = frame;
  return frame;
}
