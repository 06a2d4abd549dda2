// The hand-sketched look of a drawing.
#pragma once

#include <X11/Intrinsic.h>

// Displaces the end points of the drawing's lines by small random amounts,
// with an amplitude from zeichnung.Scribble_Factor, and redraws.
void scribble2d(Widget widget);
