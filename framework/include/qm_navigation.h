// Navigation of a view: the navigation menu of a form ("Bearbeiten" and
// "Info" with their function keys), the dialog button row and its button
// routines, stepping through the rows of the form's table in key order,
// and the zoom, function and find entries of the menu.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

struct MenuDescription;
struct ViewRecord;

// --- Navigation menu ------------------------------------------------------------

// The full menu for the view in `form` (`step` 1, 3 and 5 of the call
// below); the description.
MenuDescription* qmPm_Navigation(Widget widget, Widget form, ViewRecord* view);
// `step` 1 starts the shared description in the form, 3 adds "Bearbeiten",
// 5 adds "Info", builds the bar and stores it as the view's navigation menu;
// other steps do nothing. The description (null without memory).
MenuDescription* qmPm_Navigation_NEU(Widget widget, Widget form, ViewRecord* view, int step);
// The same with the menu without editing functions.
MenuDescription* qmPm_Navigation_NoEdit(Widget widget, Widget form, ViewRecord* view);
MenuDescription* _qmPm_NavigationStep_NoEdit(Widget widget, Widget form, ViewRecord* view,
                                             int step);

// --- Dialog button row ----------------------------------------------------------

// The view's buttons (mask bits 1 OK, 2 "Zuweisen", 4 "Abbruch", 8 "Info")
// in a group form below nothing; the group, or null for mask 0.
Widget qmVw_Navigation(Widget unused, Widget form, ViewRecord* view);
void OkButton_CB(Widget widget, XtPointer view, XtPointer callData);
void AssignButton_CB(Widget widget, XtPointer view, XtPointer callData);
void CancelButton_CB(Widget widget, XtPointer view, XtPointer callData);
void InfoButton_CB(Widget widget, XtPointer view, XtPointer callData);
// Button routines of a modal view: its answer becomes kAnswerChosen or
// kAnswerCancelled. The close request of its window (WM_DELETE_WINDOW)
// answers as cancelled.
int qmVw_AnswerChosen_CB(Widget widget, ViewRecord* view, XtPointer callData);
int qmVw_AnswerCancelled_CB(Widget widget, ViewRecord* view, XtPointer callData);
void qmVw_CloseUnanswered_CB(Widget widget, XtPointer view, XtPointer callData);

// --- Record stepping ----------------------------------------------------------------

// Steps from the focused key field: 0 first, 1 last, 2 next, 3 previous,
// 4 a page forward, 5 a page back (25 rows).
void _ViewRecordPaging(Widget widget, ViewRecord* view, int step);
void FirstRecord_CB(Widget widget, XtPointer view, XtPointer callData);
void PrevRecord_CB(Widget widget, XtPointer view, XtPointer callData);
void NextRecord_CB(Widget widget, XtPointer view, XtPointer callData);
void LastRecord_CB(Widget widget, XtPointer view, XtPointer callData);
void PageBack_CB(Widget widget, XtPointer view, XtPointer callData);
void PageForward_CB(Widget widget, XtPointer view, XtPointer callData);

// --- Zoom and find ---------------------------------------------------------------------

// Notes the field of the widget as the view's zoom target; false when the
// widget is no field of the view.
bool _NotiereZoomParameter(Widget widget, ViewRecord* view, XtPointer callData);
// "Einblenden" and "Funktion": the noted routine with the zoom-active flag.
void ZoomView_CB(Widget widget, XtPointer view, XtPointer callData);
void ZoomFunc_CB(Widget widget, XtPointer view, XtPointer callData);
// The widget of the field that shows its insertion cursor; false (null)
// when none does.
bool qmVw_getCursorWidget(Widget widget, ViewRecord* view, Widget* focused);
// "Suchen": the focused field's (or grid column's) selection routine.
void FindView_CB(Widget widget, XtPointer view, XtPointer callData);

// A key value as SQL for a field of the type letter: a number for the
// types "C", "I", "N" and "P" (unreadable text gives 0), else an escaped
// quoted literal.
std::string qmVw_SqlKeyLiteral(char type, const char* value);
