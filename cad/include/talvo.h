// Public interface of libtalvo, the CAD kernel.
#pragma once

#include "drawing_records.h"
#include "hidden_records.h"
#include "layer_records.h"
#include "talvo_commands.h"

typedef struct _WidgetRec* Widget;

// Starts the drawing work in the top-level window.
void InitialCADSequence(Widget topLevel);
// Ends the drawing work and closes the drawing's files.
void FinishCADSequence(Widget widget);
