// Wall markers, side lines and ends: adding a wall end to a marker array,
// collecting the walls at a joint point while a wall is updated or closed,
// rewriting side lines, making the end edges of a 3D wall visible (command
// 406), the old-version notice of openings and the coarse intersection.
#include "walls.h"

#include "wall_model.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "object_parts.h"
#include "picking.h"
#include "record_io.h"
#include "talvo_commands.h"

#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <cmath>
#include <string>

namespace wall_ends {
namespace {

constexpr char kTooManyWalls[] = "Es können sich nicht mehr als %ld Wände in einem Punkt treffen.";

// Fills entry n from work points 1, 2 (the axis) and the two side lines;
// false when a side line cannot be read as a line.
bool fillEntry(AxialMarkerEntry& e, short endCode, long axis, long side1, long side2) {
  e.endCode = endCode;
  e.axisRecord = static_cast<std::int32_t>(axis);
  e.bestLength1 = e.bestLength2 = kWallBestLengthStart;
  // The axis must be copied before the side lines are read, since reading them overwrites work
  // points 1 and 2.
  e.axisStart = workPoint(1);
  e.axisEnd = workPoint(2);
  if (!wall_model::readWallLine(side1, e.side1First, e.side1Second) ||
      !wall_model::readWallLine(side2, e.side2First, e.side2Second)) {
    ctrace(1, ("Wandlinien der Wandachse " + std::to_string(axis) +
               " können nicht gelesen werden; die Wand wird übergangen.").c_str());
    return false;
  }
  return true;
}

// All three coordinates must agree within the coarse tolerance, so a wall ending above or below
// the point is not part of the joint.
bool atJointPoint(const ModelPoint& p, float x, float y, float z) {
  return functionequalgrob_short(p.x, x) != 0 && functionequalgrob_short(p.y, y) != 0 &&
         functionequalgrob_short(p.z, z) != 0;
}

}  // namespace

void showTooManyWalls() {
  qm_InfoWait(4, "", _gtprintf(kTooManyWalls, static_cast<long>(kWallMarkerBound)));
}

}  // namespace wall_ends

// Same as functionschreibearray_short but without the answer: a caller that has to know whether
// the wall was added compares the count.
void schreibearray(ArrayDescriptor* ad, AxialMarkerEntry* array, short* count, short endCode,
                   long axis, long side1, long side2) {
  functionschreibearray_short(count, ad, array, endCode, axis, side1, side2);
}

// Appends one wall end behind the last entry and returns -1, or 0 when the array is full or a side
// line cannot be read. The entry is built aside and the count raised only on success, so a failure
// leaves both array and count unchanged. The axis must be in work points 1 and 2 beforehand.
short functionschreibearray_short(short* count, ArrayDescriptor* ad, AxialMarkerEntry* array,
                                  short endCode, long axis, long side1, long side2) {
  if (*count >= ad->upper[1]) return 0;
  // The axis lies in work points 1 and 2; the side lines reuse the lists.
  const ModelPoint start = workPoint(1), end = workPoint(2);
  AxialMarkerEntry entry{};
  workPoint(1) = start;
  workPoint(2) = end;
  if (!wall_ends::fillEntry(entry, endCode, axis, side1, side2)) return 0;
  ++*count;
  array[dim1(ad, *count)] = entry;
  return -1;
}

// Gathers the other walls with an end at the point. Entry 1 is reserved for the caller's own wall
// and not filled here, so the count starts at 1 and neighbours go in from 2; a result of 1 means
// that nothing else ends there. ownAxis is left out, as it would otherwise find itself.
void wallgetaxmerkaktualisierung(Widget, ArrayDescriptor* ad, AxialMarkerEntry* array, float x,
                                 float y, float z, short* count, long ownAxis) {
  *count = 1;
  walkDisplayList({}, [&](const DisplayEntry& walked) {
    const DisplayIndexRecord& entry = walked.index;
    if (!object_parts::lineLikeEntry(entry.displayKind) || entry.geometryKind != GEOMETRY_LINE ||
        entry.applicationType != APPLICATION_WALL || entry.modelIndex == ownAxis)
      return WalkStep::Next;
    const long axis = entry.modelIndex;
    ModelPoint a{}, b{};
    if (!wall_model::readWallLine(axis, a, b)) return WalkStep::Next;
    short endCode = 0;
    // The start is tested first, so a wall so short that both ends match is entered once, with end
    // code 1.
    if (wall_ends::atJointPoint(a, x, y, z))
      endCode = 1;
    else if (wall_ends::atJointPoint(b, x, y, z))
      endCode = 2;
    if (endCode != 0) {
      // Only a wall at the point has its text read (cadindex is the axis's).
      readattribut();
      const wall_model::WallText text = wall_model::parseWallText(attribut);
      workPoint(1) = a;
      workPoint(2) = b;
      schreibearray(ad, array, count, endCode, axis, text.side1, text.side2);
    }
    // Tested after every wall, so the notice appears as soon as the last entry is filled, not when
    // one more wall turns up.
    if (*count >= ad->upper[1]) {
      wall_ends::showTooManyWalls();
      return WalkStep::Stop;
    }
    return WalkStep::Next;
  });
}

// Moves a wall's two side lines to new ends: points 1 and 2 belong to the first side, 3 and 4 to
// the second. The wall is taken off the display before its lines change and shown again
// afterwards, so the old picture is removed with the old coordinates. A side number of 0 or less
// is skipped.
void adjustwallsidelines(Widget widget, long axis, ArrayDescriptor* points_ad,
                         ModelPoint* points) {
  long n = axis;
  if (functionreadindex_short(&n) == 0) return;
  readattribut();
  const wall_model::WallText text = wall_model::parseWallText(attribut);
  wall_model::hideAxis(widget, axis);
  ModelPoint p[4];
  for (int i = 0; i < 4; ++i) p[i] = points[dim1(points_ad, i + 1)];
  long side1 = text.side1, side2 = text.side2;
  if (side1 > 0) updatelinekoordinates(&side1, &p[0].x, &p[0].y, &p[0].z, &p[1].x, &p[1].y, &p[1].z);
  if (side2 > 0) updatelinekoordinates(&side2, &p[2].x, &p[2].y, &p[2].z, &p[3].x, &p[3].y, &p[3].z);
  wall_model::showAxis(widget, axis);
}

// Sets line type 1 on the two vertices of a surface that belong to one wall end: 2 and 7 for end
// code 1, 4 and 5 otherwise. It works on the surface whose index record is in cadindex, so that
// must have been read just before.
void changelinetype(short endCode) {
  const int vertices[2] = {endCode == 1 ? 2 : 4, endCode == 1 ? 7 : 5};
  for (const int k : vertices) {
    // Vertices count from 1 and lie behind the surface header: vertex 7 starts six vertex sizes
    // after it. Each is read whole and written back to the same place, so only its line type
    // changes.
    const long position = cadindex.dataOffset + static_cast<long>(kSurfaceHeaderSize) +
                          static_cast<long>(kSurfaceVertexSize) * (k - 1);
    SurfaceVertex vertex{};
    record_io::readAt<kSurfaceVertexSize>(
        talvosys.dataHandle, position, vertex,
        record_io::Stop{wall_model::kSource, "changelinetype", __LINE__});
    vertex.lineType = 1;
    record_io::writeAt<kSurfaceVertexSize>(
        talvosys.dataHandle, position, vertex,
        record_io::Stop{wall_model::kSource, "changelinetype", __LINE__});
    syncdhandle();
  }
}

void writenewlinetype(Widget widget, long axis, short endCode, long surface1, long surface2) {
  wall_model::hideAxis(widget, axis);
  // Reading the index puts the surface into cadindex for changelinetype. The check on the kind
  // keeps a number that does not lead to a surface from having its data overwritten as vertices.
  for (long surface : {surface1, surface2})
    if (functionreadindex_short(&surface) != 0 && cadindex.geometryKind == GEOMETRY_SURFACE)
      changelinetype(endCode);
  wall_model::showAxis(widget, axis);
}

// Makes the end edges visible wherever no other wall joins, each end checked on its own. Walls
// without surfaces have no such edges and are left alone. The text is parsed before the search,
// which reads other walls' texts into the same buffer.
void _dowallfinish(Widget widget, long axis, float sx, float sy, float sz, float ex, float ey,
                   float ez) {
  long n = axis;
  if (functionreadindex_short(&n) == 0) return;
  readattribut();
  const wall_model::WallText text = wall_model::parseWallText(attribut);
  if (!text.surfaces) return;
  WallMarkerArray markers;
  short count = 1;
  wallgetaxmerkaktualisierung(widget, &markers.ad, markers.entries, sx, sy, sz, &count, axis);
  // The search sets the count back to 1 itself, so the second end does not inherit neighbours of
  // the first. A neighbour with unreadable side lines is not counted, and the end is then treated
  // as free.
  if (count == 1) writenewlinetype(widget, axis, 1, text.bottom, text.top);
  wallgetaxmerkaktualisierung(widget, &markers.ad, markers.entries, ex, ey, ez, &count, axis);
  if (count == 1) writenewlinetype(widget, axis, 2, text.bottom, text.top);
}

namespace wall_ends {
namespace {

void closeSelectedWalls(Widget widget) {
  qm_WaitingCursor(widget, true);
  walkDisplayList({}, [widget](const DisplayEntry& walked) {
    const DisplayIndexRecord& entry = walked.index;
    if ((entry.flags & INDEX_SELECTED) == 0 || !object_parts::lineLikeEntry(entry.displayKind) ||
        entry.geometryKind != GEOMETRY_LINE || entry.applicationType != APPLICATION_WALL)
      return;
    ModelPoint a{}, b{};
    if (wall_model::readWallLine(entry.modelIndex, a, b))
      _dowallfinish(widget, entry.modelIndex, a.x, a.y, a.z, b.x, b.y, b.z);
  });
  qm_WaitingCursor(widget, false);
}

}  // namespace
}  // namespace wall_ends

short new_wallclose(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag) {
  return pickingSteps(
      widget, command, phase, pointFlag,
      [&]() -> short {
        // The answer chooses the way of working: -1 starts picking single walls, 0 closes the
        // selected walls at once, and other answers end without a change.
        const short answer = functioneintragodergruppe_short(widget);
        if (answer == -1) return startSteps(widget, command);
        if (answer == 0) wall_ends::closeSelectedWalls(widget);
        return 0;
      },
      [&] {
        if (global_times != 1) return;
        takeCurrentPoint(x, y, z);
        std::int32_t axis = 0;
        float x1, y1, z1, x2, y2, z2, w1, w2;
        if (remoteindicateaxialline(widget, &axis, x, y, z, &x1, &y1, &z1, &x2, &y2, &z2, &w1, &w2,
                                    1) != 0)
          _dowallfinish(widget, axis, x1, y1, z1, x2, y2, z2);
      });
}

void meldealteversion() {
  qm_InfoWait(4, "", _gtconcat("Die Öffnung kann nicht angepasst werden.",
                               "Es ist nicht die aktuelle Version.", nullptr));
}

// Intersects the two lines through points 1, 2 and 3, 4, extended without limit, each written as
// a*x + b*y + c = 0. For (0, 0)-(2, 0) and (1, -1)-(1, 1), d is 4 and the result x = 4 / 4 = 1, y
// = 0.
short functionschnittpunktgrob_short(const float* x1, const float* y1, const float* x2,
                                     const float* y2, const float* x3, const float* y3,
                                     const float* x4, const float* y4, float* x, float* y) {
  const double a1 = *y1 - *y2, b1 = *x2 - *x1, c1 = double(*x1) * *y2 - double(*y1) * *x2;
  const double a2 = *y3 - *y4, b2 = *x4 - *x3, c2 = double(*x3) * *y4 - double(*y3) * *x4;
  const double d = a1 * b2 - a2 * b1;
  // d is the product of both lengths and the sine of the angle between them, so it vanishes for
  // parallel lines and for a line of no length. The answer is then 0 and x and y keep their old
  // values.
  if (std::fabs(d) < 0.0001) return 0;
  *x = static_cast<float>((b1 * c2 - b2 * c1) / d);
  *y = static_cast<float>((c1 * a2 - c2 * a1) / d);
  return -1;
}
