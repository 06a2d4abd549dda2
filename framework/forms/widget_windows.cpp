// Window-side helpers of the form toolkit: tool tips and the flying tip of a
// field, the waiting cursor, waiting until shells appear or disappear, and
// closing views into restore buttons at the bottom of the main form.
#include "qm_colour_functions.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_services.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"

#include <X11/Shell.h>
#include <X11/cursorfont.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/VendorS.h>
#include <Xm/Xm.h>

#include <map>

namespace {

// Most helpers here build their widgets on first use and keep them in file-wide state: the
// configured flag for tool tips, a map from field to flying tip, and one strip for restore
// buttons. Destroy callbacks take the tips and the strip out of that state, so a later call builds
// new ones. Closing a view unmaps its shell and can leave a button in the strip that raises it
// again. The waits run a nested event loop, so other callbacks can run before they return. Calls
// that need an X window first check that the widget is realized.
constexpr int kTipColumns = 40;
constexpr int kTipPostDelay = 4000;     // ms
constexpr int kTipPostDuration = 8500;  // ms
constexpr int kStripOffset = 10;
constexpr int kPointerTolerance = 16;   // pixels above a widget

// --- Tool tips --------------------------------------------------------------

bool toolTipsConfigured = false;

// Switches tool tips on for the application and dresses the tip window.
void configureToolTips() {
  // Without a top level the flag stays false, so a later call tries again.
  if (toolTipsConfigured || qmWidget_TopLevel == nullptr) return;
  toolTipsConfigured = true;
  XtVaSetValues(qmWidget_TopLevel, XmNtoolTipEnable, True, XmNtoolTipPostDelay, kTipPostDelay,
                XmNtoolTipPostDuration, kTipPostDuration, nullptr);
  Widget label = XmToolTipGetLabel(qmWidget_TopLevel);
  if (label == nullptr) return;
  XtVaSetValues(XtParent(label), XmNtopOffset, 4, XmNbottomOffset, 4, XmNleftOffset, 4,
                XmNrightOffset, 4, XmNshadowThickness, 1, XmNborderWidth, 1,
                XmNhighlightThickness, 1, nullptr);
  XtVaSetValues(label, XmNrenderTable, qmVw_RenderTable(), XmNbackground,
                static_cast<Pixel>(fn_getcolor("lightyellow")), XmNlabelType, XmSTRING,
                XmNmarginTop, 6, XmNmarginBottom, 6, XmNmarginLeft, 10, XmNmarginRight, 10,
                XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
}

// --- Flying tips ------------------------------------------------------------

// The flying-tip frame of each field that has one; an entry goes when its
// frame is destroyed.
std::map<const ViewField*, Widget> flyingTips;

// The field pointer serves only as the map key and is not dereferenced, so the field's contents do
// not matter when the frame goes.
void forgetFlyingTip(Widget, XtPointer field, XtPointer) {
  flyingTips.erase(static_cast<const ViewField*>(field));
}

Widget makeFlyingTip(const ViewField* field, Widget parent) {
  Widget frame = XtVaCreateManagedWidget("display_frame", xmFrameWidgetClass, parent,
                                         XmNshadowThickness, 1, nullptr);
  Widget form = XtVaCreateManagedWidget("display_frame", xmFormWidgetClass, frame, nullptr);
  XtVaCreateManagedWidget("display_label", xmLabelWidgetClass, form, XmNrenderTable,
                          qmVw_RenderTable(), XmNalignment, XmALIGNMENT_BEGINNING,
                          XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                          XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                          nullptr);
  // The callback keeps the map free of dead frames; without it qmVw_FlyingTip would hand out a
  // destroyed widget.
  XtAddCallback(frame, XmNdestroyCallback, forgetFlyingTip,
                const_cast<ViewField*>(field));
  flyingTips[field] = frame;
  return frame;
}

Widget flyingTipLabel(Widget frame) {
  // Frame and form share a name, but XtNameToWidget searches below its reference widget, so this
  // finds the form and not the frame itself.
  Widget form = XtNameToWidget(frame, "display_frame");
  return form != nullptr ? XtNameToWidget(form, "display_label") : nullptr;
}

// --- Waiting cursor ---------------------------------------------------------

Cursor cursorFor(Display* display, bool waiting) {
  // One pair of cursors for the display the program runs on.
  static Display* cursorDisplay = nullptr;
  static Cursor watch = None;
  static Cursor pointer = None;
  // True on the first call, as cursorDisplay starts null; later calls for the same display reuse
  // both cursors.
  if (display != cursorDisplay) {
    cursorDisplay = display;
    watch = XCreateFontCursor(display, XC_watch);
    pointer = XCreateFontCursor(display, XC_left_ptr);
  }
  return waiting ? watch : pointer;
}

// XtIsWidget rules out gadgets, which have no window of their own. Callers rely on this check
// before they pass XtWindow to Xlib.
bool hasWindow(Widget widget) {
  return widget != nullptr && XtIsWidget(widget) && XtIsRealized(widget) &&
         XtWindow(widget) != None;
}

// --- Waits --------------------------------------------------------------------

Widget nearestTopLevelShell(Widget widget) {
  while (widget != nullptr && !XtIsTopLevelShell(widget)) widget = XtParent(widget);
  // Null when no ancestor is a top-level shell; hasWindow then fails and the waits return at once.
  return widget;
}

// The widget must have a window. Viewable means that the window and all its ancestors are mapped,
// which is stricter than being mapped itself. A failed query counts as not viewable, so it ends a
// wait for unmapping.
bool isViewable(Widget widget) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(XtDisplay(widget), XtWindow(widget), &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

// --- Restore strip ------------------------------------------------------------

Widget restoreStrip = nullptr;

void forgetRestoreStrip(Widget, XtPointer, XtPointer) { restoreStrip = nullptr; }

// Returns the existing strip or creates it, and returns null while there is neither a strip nor a
// main form.
Widget theRestoreStrip() {
  if (restoreStrip != nullptr || qmWidget_MainForm == nullptr) return restoreStrip;
  WidgetArgs args;
  args.set(XmNorientation, XmHORIZONTAL).toForm(FormSide::left);
  args.offset(FormSide::left, kStripOffset).offset(FormSide::bottom, kStripOffset);
  // With a user dialog form present, the strip's bottom edge is attached to that form, otherwise
  // to the main form's own edge. The choice is made once, when the strip is created.
  if (global_UserdialogForm != nullptr) {
    args.toWidget(FormSide::bottom, global_UserdialogForm);
  } else {
    args.toForm(FormSide::bottom);
  }
  restoreStrip = XtCreateManagedWidget("qum_pushbutton_container", xmRowColumnWidgetClass,
                                       qmWidget_MainForm, args.list(), args.count());
  XtAddCallback(restoreStrip, XmNdestroyCallback, forgetRestoreStrip, nullptr);
  return restoreStrip;
}

void addRestoreButton(ViewRecord* view) {
  Widget strip = theRestoreStrip();
  if (strip == nullptr) return;
  XmString title = XmStringCreateLtoR(view->title, qm_GetLabelFont());
  Widget button = XtVaCreateManagedWidget("qum_pushbutton", xmPushButtonWidgetClass, strip,
                                          XmNrenderTable, qmVw_RenderTable(), XmNlabelString,
                                          title, nullptr);
  XmStringFree(title);
  // The button hands the raw view pointer to qmVw_RaiseShell, so the record has to stay valid for
  // as long as the button can be pressed.
  XtAddCallback(button, XmNactivateCallback, qmVw_RaiseShell, view);
  AddTip2Widget(button, qm_LangTrans("Regeneriert das Fenster."), 0, 0);
  view->minimiseButton = button;
}

// The focus widget remembered for each view.
std::map<const ViewRecord*, Widget> rememberedFocus;

}  // namespace

// --- Tool tips ----------------------------------------------------------------

XmString qmVw_CreateTipString(const char* text) {
  configureToolTips();
  // Null or empty text gives null, meaning no tip. Any other result belongs to the caller, who
  // frees it with XmStringFree as AddTip2Widget does.
  if (text == nullptr || text[0] == '\0') return nullptr;
  return XmStringCreateLtoR(qm_ParseString(kTipColumns, text), qm_GetTinyFont());
}

void AddTip2Widget(Widget widget, const char* text, int, int) {
  configureToolTips();
  if (widget == nullptr) return;
  XmString tip = qmVw_CreateTipString(text);
  if (tip == nullptr) return;
  XtVaSetValues(widget, XmNtoolTipString, tip, nullptr);
  XmStringFree(tip);
}

Widget qmVw_FlyingTip(ViewField* field, Widget parent, const char* heading, const char* text,
                      int show) {
  const auto known = flyingTips.find(field);
  Widget frame = known != flyingTips.end() ? known->second : nullptr;
  // A call without heading or text is a pure lookup: it returns the known frame or null and leaves
  // its visibility alone.
  if (heading == nullptr || text == nullptr) return frame;
  if (frame == nullptr) {
    // The parent matters only for the first tip of a field; afterwards the known frame is reused
    // wherever it was created.
    if (parent == nullptr) return nullptr;
    frame = makeFlyingTip(field, parent);
  }
  XmString head = XmStringCreateLtoR(const_cast<char*>(heading), qm_GetBigFont());
  XmString body = XmStringCreateLtoR(const_cast<char*>(text), qm_GetNormalFont());
  XmString lineBreak = XmStringSeparatorCreate();
  // XmStringConcatAndFree consumes both arguments. The separator is needed twice, so the first use
  // takes a copy and the second gives up the original; only the final string is left to free. The
  // result is heading, break, text, break.
  XmString shown = XmStringConcatAndFree(XmStringConcatAndFree(head, XmStringCopy(lineBreak)),
                                         body);
  shown = XmStringConcatAndFree(shown, lineBreak);
  if (Widget label = flyingTipLabel(frame)) XtVaSetValues(label, XmNlabelString, shown, nullptr);
  XmStringFree(shown);
  // An unrealized frame has no window to map yet, so the wish is stored in mappedWhenManaged and
  // takes effect when the frame is realized.
  if (!XtIsRealized(frame)) {
    XtVaSetValues(frame, XmNmappedWhenManaged, show ? True : False, nullptr);
  } else if (show) {
    XtMapWidget(frame);
    XRaiseWindow(XtDisplay(frame), XtWindow(frame));
  } else {
    XtUnmapWidget(frame);
  }
  return frame;
}

// --- Waiting and events -------------------------------------------------------

void qmVw_AddEventHandlerToTree(Widget root, EventMask mask, XtEventHandler handler,
                                XtPointer data) {
  // Gadget children end the recursion here, since event handlers can only be added to widgets with
  // windows.
  if (root == nullptr || !XtIsWidget(root)) return;
  XtAddEventHandler(root, mask, False, handler, data);
  if (!XtIsComposite(root)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  // The child list belongs to the composite and must not be freed. It holds normal children only,
  // so popup shells are not reached, nor are widgets created later.
  XtVaGetValues(root, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) qmVw_AddEventHandlerToTree(children[i], mask, handler, data);
}

Widget qmVw_OutermostForm(Widget widget) {
  Widget outer = widget;
  // Climbs until the parent is a shell or there is no parent. For a label in a form in a shell,
  // the form is returned; null stays null.
  while (outer != nullptr && XtParent(outer) != nullptr && !XtIsShell(XtParent(outer)))
    outer = XtParent(outer);
  return outer;
}

void _setWaitingCursor(Widget widget, bool on) {
  if (!hasWindow(widget)) return;
  XDefineCursor(XtDisplay(widget), XtWindow(widget), cursorFor(XtDisplay(widget), on));
}

void qm_WaitingCursor(Widget widget, bool on) {
  Display* display = nullptr;
  // Each ancestor's window gets the cursor too, because a window with a cursor of its own does not
  // follow its parent's.
  for (Widget w = widget; w != nullptr; w = XtParent(w)) {
    if (hasWindow(w)) display = XtDisplay(w);
    _setWaitingCursor(w, on);
  }
  for (Widget frameWidget : {qmWidget_TopLevel, qmWidget_MainForm, qmWidget_DrawingArea}) {
    if (hasWindow(frameWidget)) display = XtDisplay(frameWidget);
    _setWaitingCursor(frameWidget, on);
  }
  // XDefineCursor only queues a request. A busy program may not reach its event loop for a while,
  // so the flush makes the cursor change show now.
  if (display != nullptr) XFlush(display);
}

void qm_PurgeRedundantEvents(Display* display, Window window, int type, XEvent* event) {
  XEvent removed;
  // Events come off the queue oldest first, so the caller's event ends up as the newest: of three
  // queued ones it holds the third. With none queued it is left untouched.
  while (display != nullptr && XCheckTypedWindowEvent(display, window, type, &removed)) {
    if (event != nullptr) *event = removed;
  }
}

int qmVw_WaitUntilDisplayUpdated(Widget widget) {
  if (widget == nullptr) return 0;
  XmUpdateDisplay(widget);
  XtAppContext context = XtWidgetToApplicationContext(widget);
  // The round trip makes the server handle all earlier requests, so the events they cause are
  // queued before the loop below looks. False keeps those events instead of discarding them.
  XSync(XtDisplay(widget), False);
  while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
  return 0;
}

void qmVw_WaitUntilMapped(Widget widget) {
  Widget shell = qm_GetShell(widget);
  Widget top = nearestTopLevelShell(widget);
  if (!hasWindow(shell) || !hasWindow(top)) return;
  XtAppContext context = XtWidgetToApplicationContext(shell);
  while (!isViewable(shell)) {
    // A dialog cannot appear while its top level is iconified.
    if (shell != top && !isViewable(top)) break;
    // Blocks until something arrives and dispatches it, timers and input included, so callbacks
    // can run in the middle of the wait.
    XtAppProcessEvent(context, XtIMAll);
  }
  XmUpdateDisplay(top);
}

// No extra test for an iconified top level is needed here: its dialogs are then not viewable,
// which ends the loop.
void qmVw_WaitUntilUnmapped(Widget widget) {
  Widget shell = qm_GetShell(widget);
  Widget top = nearestTopLevelShell(widget);
  if (!hasWindow(shell) || !hasWindow(top)) return;
  XtAppContext context = XtWidgetToApplicationContext(shell);
  while (isViewable(shell)) XtAppProcessEvent(context, XtIMAll);
  XmUpdateDisplay(top);
}

bool qmVw_CursorOverShell(Widget widget) {
  if (widget == nullptr || !hasWindow(qmWidget_TopLevel)) return false;
  Display* display = XtDisplay(qmWidget_TopLevel);
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, XtWindow(qmWidget_TopLevel), &root, &child, &rootX, &rootY, &x, &y,
                &mask);
  Position left = 0, top = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNx, &left, XmNy, &top, XmNwidth, &width, XmNheight, &height, nullptr);
  // All sides are exclusive. With left 50, width 200, top 100 and height 30, x from 51 to 249 and
  // y from 85 to 129 count as over the widget.
  return x > left && x < left + width && y > top - kPointerTolerance && y < top + height;
}

// --- Views and shells ---------------------------------------------------------

void UnmapWidget_CB(Widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr || view->shell == nullptr) return;
  // An existing button is kept, so closing the view again does not add a second one.
  if (view->keepSizeContainer != 0 && view->minimiseButton == nullptr) addRestoreButton(view);
  if (XtIsRealized(view->shell)) XtUnmapWidget(view->shell);
  XmUpdateDisplay(view->shell);
  modal_response = kAnswerClosed;
  view->unmapped = 1;
}

void qmVw_DestroyShell(Widget* shell) {
  if (shell == nullptr || *shell == nullptr) return;
  // XtDestroyWidget may put off the destruction until the current event dispatch ends; unmapping
  // first takes the shell off the screen without that delay.
  if (XtIsRealized(*shell)) XtUnmapWidget(*shell);
  XtDestroyWidget(*shell);
  *shell = nullptr;
}

Widget qmVw_PushFocusWidget(Widget widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return nullptr;
  Widget focus = view->shell != nullptr && widget != nullptr ? XmGetFocusWidget(widget) : nullptr;
  // A null focus is stored as well and replaces an earlier widget, so qmVw_RememberedFocusWidget
  // returns null both for this case and for an unknown view.
  rememberedFocus[view] = focus;
  return focus;
}

Widget qmVw_RememberedFocusWidget(const ViewRecord* view) {
  const auto known = rememberedFocus.find(view);
  return known != rememberedFocus.end() ? known->second : nullptr;
}

void qmVw_ForgetFocusWidget(const ViewRecord* view) { rememberedFocus.erase(view); }

Widget qm_FindShellOfWidget(Widget widget) { return qm_GetShell(widget); }

void qmVw_AddTraversal(int, ViewRecord* view, short fieldNumber, Widget target) {
  // Valid numbers run from 0 to kMaxViewFields - 1; a slot without a field is skipped below.
  if (view == nullptr || fieldNumber < 0 || fieldNumber >= kMaxViewFields) return;
  if (ViewField* field = view->fields[fieldNumber]) field->traversalTarget = target;
}

int TextEditorCancel_CB(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  // A new empty text; the earlier one stays with whoever made it.
  view->exchangeText = XtNewString("");
  view->answer = kAnswerCancelled;
  return 0;
}
