// Focus traversal of views: the window manager is first asked to activate
// the view's window, then the Motif traversal moves to the field. Raising
// a view focuses its first field that accepts input; a large view lets the
// focused field light up once.
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_frame_widgets.h"
#include "qm_grid.h"
#include "qm_services.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <unistd.h>

namespace {

// Moves the keyboard focus within a view and makes it visible. The public functions find a
// suitable widget, by searching the view's fields or by asking for the remembered one, and pass it
// to focusField. Grids take another way: startGridEditing opens a cell in them instead.
constexpr int kBlinkFieldCount = 20;  // views with more fields blink
constexpr unsigned kBlinkSeconds = 1;
constexpr short kBlinkKinds[] = {WTYP_TEXT,       WTYP_CHECKBOX,    WTYP_TABLE,
                                 WTYP_LIST,       WTYP_OPTIONMENU,  WTYP_OPTIONTABLE,
                                 WTYP_RADIOBOX,   WTYP_TOGGLEBOX,   19};

bool acceptsInput(const ViewField* field) {
  return field != nullptr && field->editable != 0 &&
         (field->flags & (kFlagNoSave | kFlagNoInput)) == 0;
}

void activateWindowOf(Widget widget) {
  // A widget has no window before it is realized, so there would be nothing to activate.
  if (widget == nullptr || !XtIsRealized(widget)) return;
  Widget shell = qm_GetShell(widget);
  if (shell != nullptr && XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
  qm_SetFocus2Window(XtWindow(widget));
}

// Focus by window activation, then traversal.
void focusField(Widget widget) {
  activateWindowOf(widget);
  XmProcessTraversal(widget, XmTRAVERSE_CURRENT);
}

// Editing starts in the first visible column that takes input.
void startGridEditing(ViewRecord* view, const ViewField* field) {
  const int c = qmTbl_getFirstEditableColumn(field->widget, view, nullptr);
  // A negative result means that no column takes input. The upper bounds keep c inside the view's
  // columns before it indexes the array; editing then opens in row 0.
  if (c < 0 || c >= field->lastColumnIndex || c >= kMaxGridColumns) return;
  const GridColumn* column = field->columns[c];
  if (column != nullptr && column->editable != 0) qmTbl_EditCell(field->widget, 0, c);
}

bool blinks(short kind) {
  for (short k : kBlinkKinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

void qmVw_Traverse2FirstActiveField(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return;
  // Grids come first and the text field last, so the text field ends up with the focus when there
  // is one. In a view without such a field, only the grid editing started here takes place.
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (!acceptsInput(field) || (field->wtyp != WTYP_TABLE && field->wtyp != WTYP_LIST)) continue;
    if (!qmTbl_isTableEmpty(field->widget)) startGridEditing(view, field);
  }
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (!acceptsInput(field) || field->wtyp != WTYP_TEXT) continue;
    focusField(field->widget);
    return;
  }
}

void qmVw_Traverse2Field(Widget, ViewRecord* view, Widget target) {
  if (view == nullptr || target == nullptr) return;
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    // Unlike acceptsInput, this does not look at the flags: an editable text field marked
    // kFlagNoInput can still be focused when named directly.
    if (field == nullptr || field->editable == 0 || field->wtyp != WTYP_TEXT ||
        field->widget != target)
      continue;
    focusField(target);
    return;
  }
}

void qmVw_PopFocusWidget(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr || view->shell == nullptr) return;
  if (Widget remembered = qmVw_RememberedFocusWidget(view)) focusField(remembered);
}

void qmVw_BlinkActiveFocus(Widget shell, ViewRecord* view, XtPointer) {
  // With the limit at 20, a view of 21 fields is the smallest that blinks.
  if (shell == nullptr || view == nullptr || view->lastFieldIndex <= kBlinkFieldCount) return;
  Widget focus = XmGetFocusWidget(shell);
  short index = -1;
  if (focus == nullptr || !getVfNrFromWidget(focus, view, &index)) return;
  if (!blinks(view->fields[index]->wtyp)) return;
  Pixel background = 0;
  XtVaGetValues(focus, XmNbackground, &background, nullptr);
  XtVaSetValues(focus, XmNbackground, static_cast<Pixel>(fn_getcolor("yellow")), nullptr);
  // The yellow has to be on the screen before the pause starts. The sleep blocks the whole event
  // loop for its one second, so input waits until it ends.
  qmVw_WaitUntilDisplayUpdated(focus);
  sleep(kBlinkSeconds);
  XtVaSetValues(focus, XmNbackground, background, nullptr);
  // The field shows its colour again at once, not at the next flush.
  XSync(XtDisplay(focus), False);
}

void qmVw_PressReturnKey(Widget widget) {
  // Keyboard events go to the widget with the focus, so the keys are sent only if the traversal
  // succeeded.
  if (widget == nullptr || !XmProcessTraversal(widget, XmTRAVERSE_CURRENT)) return;
  XKeyEvent event{};
  event.display = XtDisplay(widget);
  event.window = XtWindow(widget);
  event.keycode = XKeysymToKeycode(event.display, XK_KP_Enter);
  event.type = KeyPress;
  // Dispatched within the program, not through the X server, so the actions bound to the key have
  // run before the release follows.
  XtDispatchEvent(reinterpret_cast<XEvent*>(&event));
  event.type = KeyRelease;
  XtDispatchEvent(reinterpret_cast<XEvent*>(&event));
}
