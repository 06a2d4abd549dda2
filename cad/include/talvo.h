// Public interface of libtalvo, the CAD kernel.
#pragma once

#include "drawing_files.h"
#include "drawing_font.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "drawing_records.h"
#include "hidden_records.h"
#include "layer_records.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include <X11/Intrinsic.h>

// Starts the drawing work in the top-level window.
void InitialCADSequence(Widget topLevel);
// Ends the drawing work and closes the drawing's files.
void FinishCADSequence(Widget widget);

// Input callback of the drawing area: passes the event to DrawingArea_CB.
void drawing_area_callback(Widget widget, XtPointer clientData, XtPointer callData);
// The kernel's handler of pointer, key and crossing events.
void DrawingArea_CB(Widget widget, XtPointer clientData, XEvent* event,
                    Boolean* continueDispatch);
// Shows or hides the drawing-status window.
void cb_displayer(Widget widget, XtPointer clientData, XtPointer callData);
// Fills the tool bar with the icon containers; false without view memory.
bool BuildIconContainer(Widget topLevel);
// Shows or hides the tool bar; client data is the container number.
void cb_containertoggle(Widget widget, XtPointer clientData, XtPointer callData);
