// Help lines: line entities of application type 5 in the help-line colour
// and line type. The command handler `new_helpline` and the deletion of
// every help line (command 161) are declared with the other handlers;
// `new_helpline` builds them from points and picks, these are the services
// it shares with the rest of the kernel.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// -1 when the current window shows the plan view or the user let it switch
// there; 0 when the user refused (the view stays).
short functioncontrolplanviewok_short(Widget widget);
// One undo step of two help lines crossing at (x, y, z) (model
// coordinates): (x - h, y + h, z)-(x + h, y - h, z), (x - h, y - h, z)-(x + h, y + h, z).
void drawhelpcross(Widget widget, float x, float y, float z, float halfSize);
// The help line between two help-frame points, converted to model
// coordinates into copies; no undo framing.
void addnewshorthelpline(const float* x1, const float* y1, const float* z1, const float* x2,
                         const float* y2, const float* z2);
// Foot of the perpendicular from P on the plane a x + b y + c z + d = 0 into
// the outputs: 1, or 0 (nothing stored) when (a, b, c) is shorter than 0.00001.
short projPoint2Plane(double a, double b, double c, double d, float px, float py, float pz,
                      float* x, float* y, float* z);

// One undo step of two help lines of half length 1 crossing at the view
// point (x, y, z), along the view's x and y axes.
void machkreuzchen(Widget widget, float x, float y, float z);
// One undo step of the common tangents of two circles of the help frame
// (circle 1 about the origin, circle 2 about (x2 - x2rel, 0)): radial ticks
// at (x1, ±y1) and (x2, ±y2), then the tangents (x1, -y1)-(x2, -y2) and
// (x1, y1)-(x2, y2). The last two conversions leave the model points of the
// second tangent in x1, y1, z1 and x2, y2, z2.
void zeichnetangenten(Widget widget, float* x1, float* y1, float* z1, float* x2rel, float* x2,
                      float* y2, float* z2, const float* r1, const float* r2);
