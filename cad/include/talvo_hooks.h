// The kernel's entry points that the program frame calls: the start and end
// of the drawing work, the drawing area's input handlers, the tool-bar
// callbacks and the redraw after a changed setting. They resolve when the
// program is loaded; the toolkit types are declared opaquely, as Xt
// declares them, so display-free code may end the drawing work too.
#pragma once

typedef struct _WidgetRec* Widget;
typedef void* XtPointer;
typedef char Boolean;
typedef union _XEvent XEvent;
struct ViewRecord;

// Starts the drawing work in the top-level window.
void InitialCADSequence(Widget topLevel);
// Ends the drawing work and closes the drawing's files.
void FinishCADSequence(Widget widget);

// Redraws all windows from the display list (a field event routine).
int _ParaRefreshDrawing(Widget widget, ViewRecord* view, XtPointer callData);

// Input callback of the drawing area: passes the event to DrawingArea_CB.
void drawing_area_callback(Widget widget, XtPointer clientData, XtPointer callData);
// The kernel's handler of pointer, key and crossing events.
void DrawingArea_CB(Widget widget, XtPointer clientData, XEvent* event,
                    Boolean* continueDispatch);
// Shows or hides the drawing-status window.
void cb_displayer(Widget widget, XtPointer clientData, XtPointer callData);
// Fills the tool bar with the icon containers and sets
// global_containercounter; true when at least one button was built.
bool BuildIconContainer(Widget topLevel);
// Shows or hides the tool bar; client data is the container number.
void cb_containertoggle(Widget widget, XtPointer clientData, XtPointer callData);
// Sets *result to 0 (after a notice) when an element of the current
// drawing, at any depth, is the drawing `directory`/`name`; otherwise
// leaves *result unchanged.
void check4elements(Widget widget, const char* directory, const char* name, short* result);
