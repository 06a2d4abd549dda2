// The surface writers: surfaces from the lines of the work range, circle and
// segment surfaces, arc groups inside a surface being written, projections
// and rectangles. Each appends to the target drawing and returns the number
// of the new index record (0 when nothing was written).
#pragma once

#include <cstdint>

struct ArrayDescriptor;
struct ModelPoint;
struct WorkLine;
typedef struct _WidgetRec* Widget;

// Appends a surface of the work lines lineRangeStart..lineRangeEnd of
// `lines` (points in `points`): a start vertex, a jump vertex wherever a
// line does not begin at the end of the line before it, and one vertex per
// line end. Curve command 254 stores curve mode 1, 261 mode 2, 259 replaces
// the flags by 15; pass 255 for none of this. The surface is cut short
// before it would hold more vertices than the point array has entries
// (traced). An attribute text over 1278 bytes is refused (result 0).
std::int32_t functionaddnewsurf_lng(short applicationType, short flags, short curveCommand,
                                    const char* attribute, const ArrayDescriptor* lines_ad,
                                    const WorkLine* lines, const ArrayDescriptor* points_ad,
                                    const ModelPoint* points);

// Appends a circle (sweep exactly 360) or a circle segment closed by the
// chord from point B to point A, with the drawing's outline settings.
std::int32_t functionaddnewpolygcircle_short(void* unused, float cx, float cy, float cz,
                                             float radius, float sweep, double nx, double ny,
                                             double nz, float ux, float uy, float uz, float ax,
                                             float ay, float az, float bx, float by, float bz,
                                             const char* attribute);

// Writes one SurfaceArc and its matrix at *position (counted from 1) of the
// target data file, inside a surface the caller writes, and advances
// *position by 100. Returns -1.
short functionaddnewpolygarc_short(float* cx, float* cy, float* cz, float* radius, float* sweep,
                                   double* nx, double* ny, double* nz, float* ux, float* uy,
                                   float* uz, std::int32_t* position, void* unused);

// Projects the surface of cadindex (record `recordNumber`) along (dx, dy,
// dz) onto the plane A x + B y + C z + D = 0, with s = A dx + B dy + C dz
// given by the caller, and appends the result; without `keep` the original
// is taken from the display list and erased. Returns 0 when |s| < 0.00001
// or the surface cannot be read (nothing changed then).
std::int32_t functionaddprojektionsurface_lng(Widget widget, long recordNumber, short keep,
                                              double a, double b, double c, double d, float s,
                                              float dx, float dy, float dz);

// Appends the axis-parallel rectangle (x1, y1)-(x2, y2) at height z1, built
// as points and lines 1 to 4 of the work range.
std::int32_t functionaddnewsurfrectangle_lng(float x1, float y1, float z1, float x2, float y2,
                                             float unused, short applicationType, short flags,
                                             short curveCommand, const char* attribute);

// Prints the work lines of the current range to standard output.
void _showSurfaceData();

// --- The display list --------------------------------------------------------
// Declared here, defined above the ground by the display list (display/):
// the projection writer takes the original surface off the screen.

// Marks the display-list entries of index record `indexNumber` as erased.
void qmCAD_RemoveFromDisplayList(Widget widget, long indexNumber);
// Draws again the shown entries beside what was erased from the screen
// since the last call or redraw, whose pixels the erasing took.
void qmCAD_RedrawAroundErased(Widget widget);

// --- Curve forms ---------------------------------------------------------------

// Replace the control polygon of the work range by points on its Bezier or
// spline curve, one line per neighbouring pair in the look of the first
// control line; -1. Fewer than two control points leave an empty range
// (spline) or the one point (Bezier).
short functionformarea2bezier_short();
short functionformarea2spline_short();
