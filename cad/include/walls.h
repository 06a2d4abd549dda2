// Walls: an axis line (application type 2) whose attribute text ties it to
// two side lines (application type 3) and, once three-dimensional, to two
// outline surfaces and a simple solid. The wall model, the markers of the
// walls meeting at a joint point, the joints, the wall solids, the erasers
// of walls, simple solids and complex solids, and the wall commands.
// Stored record numbers are index record numbers plus kEntityReferenceBias.
#pragma once

#include "qm_dim.h"
#include "qm_work_records.h"

#include <cstdint>

typedef struct _WidgetRec* Widget;

// The items of a wall axis's attribute text.
struct WallAttributeKeys {
  static constexpr const char* widths = "ww=";        // w1 w2: side line offsets (right normal)
  static constexpr const char* heights = "wz=";       // h1 h2: height at axis start and end
  static constexpr const char* sideLines = ">we=";    // side line 1, side line 2 (+3)
  static constexpr const char* kind = "!W=";          // 0 wall, 1 facing; missing = 0
  static constexpr const char* surfaces = ">ws=";     // bottom, top outline surface (+3)
  static constexpr const char* solid = ">wso=";       // the wall's solid (+3)
  // The first four items, in this order.
  static constexpr const char* format = "ww=%g %g;wz=%g %g;>we=%ld %ld;!W=%d;";
};

// One wall end at a joint point (88 bytes, as the marker arrays count it).
struct AxialMarkerEntry {
  std::int16_t endCode;      // 1 the axis starts at the joint point, 2 it ends there
  std::int32_t axisRecord;   // 0 for a wall not yet written
  float bestLength1;         // shortest side line 1 found so far; starts at 10000
  float bestLength2;         // the same for side line 2
  ModelPoint axisStart;
  ModelPoint axisEnd;
  ModelPoint side1First;     // end side
  ModelPoint side1Second;    // start side
  ModelPoint side2First;     // start side
  ModelPoint side2Second;    // end side
};
static_assert(sizeof(AxialMarkerEntry) == 88);

// Highest subscript of a marker array: at most 12 walls meet at a point.
inline constexpr int kWallMarkerBound = 12;
inline constexpr float kWallBestLengthStart = 10000.0F;

// A marker array with its descriptor (subscripts 0 to 12).
struct WallMarkerArray {
  ArrayDescriptor ad{1, static_cast<int>(sizeof(AxialMarkerEntry)), {0, 0}, {0, kWallMarkerBound},
                     "axialmerker"};
  AxialMarkerEntry entries[kWallMarkerBound + 1]{};
  AxialMarkerEntry& operator[](int n) { return entries[dim1(&ad, n)]; }
};

// --- Wall side lines, ends and markers -------------------------------------

// Empties the current point and line work lists.
void initlineps();
// Adds the wall whose axis is loaded in work points 1 and 2 to the array;
// a full array or an unreadable side line adds nothing (the latter traced).
void schreibearray(ArrayDescriptor* ad, AxialMarkerEntry* array, short* count, short endCode,
                   long axis, long side1, long side2);
// The same; -1 when added, 0 when the array is full or a side line cannot be
// read (the count then stays as it was).
short functionschreibearray_short(short* count, ArrayDescriptor* ad, AxialMarkerEntry* array,
                                  short endCode, long axis, long side1, long side2);
// Collects the walls whose axis starts or ends at (x, y, z) within 0.001,
// the own axis skipped, into entries 2.. (count starts at 1).
void wallgetaxmerkaktualisierung(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array,
                                 float x, float y, float z, short* count, long ownAxis);
// Rewrites side line 1 from points 1, 2 and side line 2 from points 3, 4.
void adjustwallsidelines(Widget widget, long axis, ArrayDescriptor* points_ad,
                         ModelPoint* points);
// Makes the edges of one end (1 start, else end) of the surface in cadindex visible.
void changelinetype(short endCode);
// Closes one end of a 3D wall on both outline surfaces.
void writenewlinetype(Widget widget, long axis, short endCode, long surface1, long surface2);
// Closes every free end of a 3D wall.
void _dowallfinish(Widget widget, long axis, float sx, float sy, float sz, float ex, float ey,
                   float ez);
// The notice that an opening cannot be adjusted (old version).
void meldealteversion();
// -1 with the crossing of the lines (1)-(2) and (3)-(4); 0 when parallel
// (|determinant| < 0.0001), the outputs untouched.
short functionschnittpunktgrob_short(const float* x1, const float* y1, const float* x2,
                                     const float* y2, const float* x3, const float* y3,
                                     const float* x4, const float* y4, float* x, float* y);

// --- Wall solids and deletion ----------------------------------------------

// Erases a wall axis, its side lines (">we=") and either its side surfaces
// (">ws=") with its solid (">wso=") or, without ">ws=", its complex solid
// with all faces. The display list and undo are the caller's.
void deletewallindices(long* record);
// Erases a simple solid and its two surfaces.
void deletesolidindices(long* record);
// Erases a complex solid and every face along its ">>s=" chain.
void deletekomplexindices(long* record);

// Builds the outline surfaces and the solid of one wall axis.
void wall3d(Widget widget, long* record);
// Rewrites the outline surfaces of a 3D wall from its axis and side lines.
void wallmake3d(Widget widget, long record);
// wallmake3d for the walls of entries 2 to count.
void wallrefresh3d(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short count);

// --- Wall joints -----------------------------------------------------------

// Collects the walls of `kind` (-1 any, 0 walls, 1 facings) whose axis
// starts or ends at the point (3D distance < 0.00001) into entries 2..;
// a wall passing through the point is cut there first (*cutFlag = -1).
void wallgetaxialmerker(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short kind,
                        float* x, float* y, float* z, short* count, short* cutFlag);
// Trims the side lines of all entries at their joint point; writes those of
// entries 2..count (entry 1 is the caller's).
void wallcomputecuts(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short count);
// Cuts a wall at a point of its axis: the wall keeps start..point, a new
// wall (*newAxis) takes point..end; both two-dimensional. -1 when cut, 0
// at the axis start.
short functionwallcutinto2_short(Widget widget, float* x, float* y, float* z, long axis,
                                 long* newAxis);
// Breaks a wall at the foot of the point on its axis; *newAxis 0 when no
// break was made. Always -1.
short functiondowallbreak_short(Widget widget, long* axis, float* x, float* y, float* z,
                                long* newAxis);
// Joins the wall with a single collinear neighbour of the same section and
// height profile at its start (1) or end (2) point.
void _verbindemitgleicherrichtung1(Widget widget, long axis, ArrayDescriptor* ad,
                                   AxialMarkerEntry* array, short count);
void _verbindemitgleicherrichtung2(Widget widget, long axis, ArrayDescriptor* ad,
                                   AxialMarkerEntry* array, short count);

// --- Updating and connecting walls -----------------------------------------

// Rebuilds a wall from its axis and recomputes the joints at both ends;
// keep non-zero keeps its parameters, else mode 1 width, 2 height, 3 both
// from the current settings.
void _dowallupdate(Widget widget, long* record, short keep, short mode);
// Brings two walls to the crossing of their axes (corner, T or crossing);
// a non-zero flag reports walls without a common point. -1, or 0 when a
// wall was used up as remnants at a crossing.
short _dowallconnect(Widget widget, long* first, long* second, short withMessage);

// --- Drawing walls ---------------------------------------------------------

// Writes a new wall (kind 0) or facing (1) on the axis (x1..z2) after the
// joints at both its ends; entry 1 holds its axis and full side lines.
// Returns the axis record number.
long _zeichnewand(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short kind, float x1,
                  float y1, float z1, float x2, float y2, float z2);
// Writes the wall and/or facing of one drawn segment (command 402, 403 or
// 409) and keeps their axis records as the previous ones of the run.
void _dodrawnewwall(Widget widget, short command, long* previousWall, float x1, float y1, float z1,
                    float x2, float y2, float z2, long* previousFacing);
