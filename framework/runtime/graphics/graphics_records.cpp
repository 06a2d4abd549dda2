// The drawing driver record and the drawing-context cache shared by the
// OpenGL and Xlib drawers; the cache starts in the state that makes the
// first drawer set every attribute.
#include "qm_graphics_records.h"

GraphicsDriver qmDriver = {};

std::int32_t ActualColor = -1;
float ActualOpaque = -1.0f;
std::int32_t ActualLineType = 0;
std::int16_t ActualWeite = -1;
std::int16_t ActualStift = -1;
unsigned long ActualDrawingPlane = 0;
