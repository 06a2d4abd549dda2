// Corner-point moves (new_domovef, commands 208 and 209): every stored point
// inside a box drawn on screen is moved by a vector or pulled toward a
// focus point, right in the data file, which stretches lines, surfaces and
// walls; and moving the whole drawing to the origin (commands 217-225).
#include "command_handlers.h"
#include "manipulation.h"
#include "talvo_commands.h"

#include "command_numbers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "element_paths.h"
#include "object_parts.h"
#include "picking.h"
#include "selection.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "walls.h"

#include "command_dispatch.h"
#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace corner_moves {
namespace {

// Goes into each record_io::Stop together with the function name and the line, so that a failing
// read or write can be traced to its place.
constexpr char kCornerSource[] = "tlv4man1";


// The stored point at `position` tested and moved.
short movePointAt(long position, float* x, float* y, float* z, short* mode,
                  const ArrayDescriptor* box_ad, const double* box) {
  // Loads the point into work point 1, where functionmovekoordinate_short expects it. Calling that
  // function without this step would test and move whatever point was left there.
  LinePoint stored{};
  record_io::readAt<kLinePointSize>(
      talvosys.dataHandle, position, stored,
      record_io::Stop{kCornerSource, "functionmovekoordinate_short", __LINE__});
  workPoint(1) = {stored.x, stored.y, stored.z};
  return functionmovekoordinate_short(&position, x, y, z, mode, box_ad, box);
}

// The data offset of record n when it reads as valid, else 0.
long dataOffsetOf(long n) {
  // A successful read replaces the global `cadindex`, so callers must have taken what they need
  // from the previous record first. References below 1 give 0, which callers treat as no such
  // part.
  if (n < 1 || functionreadindex_short(&n) == 0) return 0;
  return cadindex.dataOffset;
}

short moveLine(long offset, float* x, float* y, float* z, short* mode,
               const ArrayDescriptor* box_ad, const double* box) {
  const long first = offset + static_cast<long>(kLineHeaderSize);
  // Both ends are handled before the results are combined. Putting the calls straight into the
  // `||` would skip the second end once the first had moved, and a line wholly inside the box
  // would be stretched instead of shifted.
  const short a = movePointAt(first, x, y, z, mode, box_ad, box);
  const short b =
      movePointAt(first + static_cast<long>(kLinePointSize), x, y, z, mode, box_ad, box);
  return (a != 0 || b != 0) ? -1 : 0;
}

// A wall axis with its side lines and 3D parts.
short moveWall(float* x, float* y, float* z, short* mode, const ArrayDescriptor* box_ad,
               const double* box) {
  // Set for any wall that is reached, even if none of its points lies in the box; new_domovef
  // clears it when the command starts.
  modulglobal.manipWallFlag = -1;
  static AttributeText item;
  readattribut();
  // Side lines, solid and the ">ws=" mark are all taken from `attribut` before anything moves,
  // because the later calls load other records into `cadindex` and _moveksolid reads other
  // attributes. The axis comes first for the same reason: its offset is still in `cadindex`.
  const object_parts::WallParts parts = object_parts::wallPartsOf(attribut);
  const bool surfaces = qmCAD_GetAtrib1V(attribut, ">ws=", item) != 0;
  short moved = moveLine(cadindex.dataOffset, x, y, z, mode, box_ad, box);
  for (const std::int32_t side : parts.sideLines) {
    const long offset = dataOffsetOf(side);
    if (offset > 0 && moveLine(offset, x, y, z, mode, box_ad, box) != 0) moved = -1;
  }
  long solid = dataOffsetOf(parts.solid);
  if (solid > 0) {
    // With ">ws=" in the attributes the wall body is a simple solid of two surfaces, otherwise a
    // complex solid with a chain of faces. The two record layouts differ, so the wrong choice
    // would read the offsets of another structure.
    const short result = surfaces ? functionmovesolid_short(&solid, x, y, z, mode, box_ad, box)
                                  : _moveksolid(&solid, x, y, z, mode, box_ad, box);
    if (result != 0) moved = -1;
  }
  return moved;
}

// The box planes: DIM 1..6 x 1..4 of doubles.
struct BoxPlanes {
  // Two dimensions of 8-byte elements, bounds 1..6 and 1..4, which makes the 24 doubles below;
  // index 0 of each bound list is a filler.
  ArrayDescriptor descriptor{2, 8, {0, 1, 1}, {0, 6, 4}, "boxplanes"};
  std::array<double, 24> planes{};
};

// State of one run of new_domovef.
struct CornerMoveRun {
  // Exists from the start phase to the end phase. A null box therefore means that no run is
  // active, and the step phase ignores points.
  std::unique_ptr<BoxPlanes> box;
  float corner1[3] = {}, corner2[3] = {};
  float from[3] = {};
  short group = 0;  // 0 every entry, -1 the selected ones
  // True while savedOrtho and savedForm hold settings that may have to be put back.
  bool cornerTaken = false;
  std::uint8_t savedOrtho = 0;
  std::uint8_t savedForm = 0;
};
CornerMoveRun cornerRun;

void restoreCornerSettings() {
  zeichnung.Flag_UseOrtho = cornerRun.savedOrtho;
  talvosys.xorForm = cornerRun.savedForm;
}

}  // namespace
}  // namespace corner_moves

short functionmovekoordinate_short(long* position, float* x, float* y, float* z, short* mode,
                                   const ArrayDescriptor* box_ad, const double* box) {
  using namespace corner_moves;
  // Input is work point 1, the result is built in work point 2. Both hold the stored point before
  // the box test, which receives only the planes and no point. Returns 0 without writing for a
  // point outside, -1 once the point is written.
  const ModelPoint stored = workPoint(1);
  ModelPoint& moved = workPoint(2);
  moved = stored;
  if (functionineinerbox_short(box_ad, box) == 0) return 0;
  if (*mode == 0) {
    moved.x += *x;
    moved.y += *y;
    moved.z += *z;
  } else if (*mode == -1) {
    // Mode -1 pulls the point toward the focus (x, y, z) by the square root of its distance. With
    // the focus at the origin, a point at (9, 0, 0) has r = 9 and a pull of 3 and lands at (6, 0,
    // 0); one at 100 lands at 90. A point exactly on the focus has r = 0 and is left out, as the
    // division would fail.
    const float dx = moved.x - *x, dy = moved.y - *y, dz = moved.z - *z;
    const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (r > 0) {
      const double pull = std::sqrt(static_cast<double>(r));
      moved.x = static_cast<float>(moved.x - pull * (dx / r));
      moved.y = static_cast<float>(moved.y - pull * (dy / r));
      moved.z = static_cast<float>(moved.z - pull * (dz / r));
    }
  }
  record_io::writeAt<kLinePointSize>(
      talvosys.dataHandle, *position, LinePoint{moved.x, moved.y, moved.z},
      record_io::Stop{kCornerSource, "functionmovekoordinate_short", __LINE__});
  syncdhandle();
  return -1;
}

short functionmovepolygon_short(long* position, float* x, float* y, float* z, short* mode,
                                const ArrayDescriptor* box_ad, const double* box) {
  using namespace corner_moves;
  const record_io::Stop stop{kCornerSource, "functionmovepolygon_short", __LINE__};
  SurfaceHeader header{};
  record_io::readAt<kSurfaceHeaderSize>(talvosys.dataHandle, *position, header, stop);
  short moved = 0;
  long at = *position + static_cast<long>(kSurfaceHeaderSize);
  // Counts edge units, not vertices: a plain vertex uses one, an arc group kArcGroupEdgeUnits.
  // `at` and `unit` must advance by the matching amounts, or the next read would start in the
  // middle of a record.
  for (int unit = 0; unit < header.edgeUnits;) {
    SurfaceVertex vertex{};
    record_io::readAt<kSurfaceVertexSize>(talvosys.dataHandle, at, vertex, stop);
    // The marker in the pen field, together with line type 0, tells an arc group from a plain
    // vertex. Its point lies 120 bytes in rather than 24, and one point is moved per group.
    const bool arc = vertex.lineType == 0 && vertex.pen == kVertexArcMarker;
    const long point = at + (arc ? 120 : 24);
    if (movePointAt(point, x, y, z, mode, box_ad, box) != 0) moved = -1;
    at += static_cast<long>(arc ? kArcGroupSize : kSurfaceVertexSize);
    unit += arc ? kArcGroupEdgeUnits : 1;
  }
  return moved;
}

short functionmovesolid_short(long* position, float* x, float* y, float* z, short* mode,
                              const ArrayDescriptor* box_ad, const double* box) {
  using namespace corner_moves;
  SimpleSolid solid{};
  record_io::readAt<kSimpleSolidSize>(
      talvosys.dataHandle, *position, solid,
      record_io::Stop{kCornerSource, "functionmovesolid_short", __LINE__});
  short moved = 0;
  for (const std::int32_t reference : {solid.surface1, solid.surface2}) {
    // References are stored with a bias that must come off before they are record numbers. The
    // first missing one ends the loop.
    if (reference - kEntityReferenceBias < 1) break;
    long offset = dataOffsetOf(reference - kEntityReferenceBias);
    if (offset > 0 && functionmovepolygon_short(&offset, x, y, z, mode, box_ad, box) != 0)
      moved = -1;
  }
  return moved;
}

short _moveksolid(long* position, float* x, float* y, float* z, short* mode,
                  const ArrayDescriptor* box_ad, const double* box) {
  using namespace corner_moves;
  ComplexSolid solid{};
  record_io::readAt<kComplexSolidSize>(talvosys.dataHandle, *position, solid,
                                       record_io::Stop{kCornerSource, "_moveksolid", __LINE__});
  short moved = 0;
  walkFaceChain(solid.firstFace - kEntityReferenceBias, solid.faceCount,
                [&](std::int32_t face, std::int32_t& next) {
                  // dataOffsetOf must run before readattribut, since it makes the face the current
                  // record, and the link to the next face is read from that face's attributes. A
                  // face without a valid record returns false.
                  long offset = dataOffsetOf(face);
                  if (offset <= 0) return false;
                  readattribut();
                  next = object_parts::nextFaceOf(attribut);
                  if (functionmovepolygon_short(&offset, x, y, z, mode, box_ad, box) != 0)
                    moved = -1;
                  return true;
                });
  return moved;
}

short functionmovef_short(long* record, const ArrayDescriptor* box_ad, const double* box, float* x,
                          float* y, float* z, short* mode) {
  using namespace corner_moves;
  if (functionreadindex_short(record) == 0) return 0;
  const std::uint8_t application = cadindex.applicationType;
  const bool ownedPart = application == APPLICATION_WALL_LINE;
  // Copied because moving the parts of a solid loads other records into `cadindex`.
  long offset = cadindex.dataOffset;
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      // Wall parts are skipped when met on their own; moveWall reaches them from the axis. Moving
      // them here too would add the vector twice.
      if (ownedPart) return 0;
      if (application == APPLICATION_WALL) return moveWall(x, y, z, mode, box_ad, box);
      if (application == APPLICATION_DIMENSION_REFERENCE) modulglobal.manipReferenceFlag = -1;
      return moveLine(offset, x, y, z, mode, box_ad, box);
    case GEOMETRY_SURFACE:
      if (application == APPLICATION_NORMAL || ownedPart) return 0;
      return functionmovepolygon_short(&offset, x, y, z, mode, box_ad, box);
    case GEOMETRY_SOLID:
      if (ownedPart) return 0;
      return functionmovesolid_short(&offset, x, y, z, mode, box_ad, box);
    case GEOMETRY_ELEMENT:
      // One stored point is moved for an element, and likewise for an arc below, so the entry is
      // shifted as a whole and not stretched.
      return movePointAt(offset + 100, x, y, z, mode, box_ad, box);
    case GEOMETRY_ARC:
      return movePointAt(offset + 104, x, y, z, mode, box_ad, box);
    case GEOMETRY_SYMBOL_HATCH: {
      SymbolHatchHeader header{};
      record_io::readAt<kSymbolHatchHeaderSize>(
          talvosys.dataHandle, offset, header,
          record_io::Stop{kCornerSource, "functionmovef_short", __LINE__});
      short moved = 0;
      for (std::int32_t k = 0; k < header.lineCount; ++k) {
        // Lines follow the header at a fixed spacing. Each has its two points 44 and 56 bytes in,
        // 12 bytes apart, which is the room of three floats.
        const long line =
            offset + static_cast<long>(kSymbolHatchHeaderSize + k * kSymbolHatchLineSize);
        if (movePointAt(line + 44, x, y, z, mode, box_ad, box) != 0) moved = -1;
        if (movePointAt(line + 56, x, y, z, mode, box_ad, box) != 0) moved = -1;
      }
      return moved;
    }
    case GEOMETRY_COMPLEX_SOLID:
      if (ownedPart) return 0;
      return _moveksolid(&offset, x, y, z, mode, box_ad, box);
    default:
      return 0;
  }
}

void movegroupf(Widget widget, const ArrayDescriptor* box_ad, const double* box, float x, float y,
                float z, short mode, short group) {
  using namespace corner_moves;
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    // A copy, because the calls take the record number by pointer and the loop counter must not
    // change with it. Layer and group are tested first, while `cadindex` still describes this
    // record.
    long record = n;
    if (functionreadindex_short(&record) == 0) continue;
    if (zeichnung.layerVisible[cadindex.layer] == 0) continue;
    if (group != 0 && IsGrouped(cadindex.flags) == 0) continue;
    if (functionmovef_short(&record, box_ad, box, &x, &y, &z, &mode) == 0) continue;
    zeichnung.drawingModified = -1;
    // The old picture goes before the entry is built anew from the changed data and shown; entries
    // without a moved point are left alone.
    qmCAD_RemoveFromDisplayList(widget, n);
    const std::int32_t entry = static_cast<std::int32_t>(n);
    PutEntity2Model(widget, &entry);
    showentity(entry, kDrawPick);
  }
}

short new_domovef(Widget widget, short command, short phase, float x, float y, float z,
                  short pointFlag) {
  using namespace corner_moves;
  switch (phase) {
    case kPhaseStart: {
      const short answer = functionallesodergruppe_short(widget);
      // -1 takes every entry and 0 the group. Any other answer cancels before the run state is
      // touched.
      if (answer != -1 && answer != 0) return 0;
      cornerRun = CornerMoveRun{};
      cornerRun.box = std::make_unique<BoxPlanes>();
      cornerRun.group = answer == 0 ? -1 : 0;
      startSteps(widget, command);
      modulglobal.manipWallFlag = 0;
      modulglobal.manipReferenceFlag = 0;
      return -1;
    }
    case kPhaseStep:
      break;
    case kPhaseEnd:
      cornerRun.box.reset();
      // The command can end between the two corners, while ortho is still off and the box form is
      // set.
      if (cornerRun.cornerTaken) restoreCornerSettings();
      check4newautodimlines(widget);
      endSteps();
      return 0;
    default:
      return 0;
  }
  if (pointFlag == kPointMotion || !cornerRun.box) return 0;
  switch (global_times) {
    case 1:
      cornerRun.corner1[0] = x;
      cornerRun.corner1[1] = y;
      cornerRun.corner1[2] = z;
      talvosys.rubberBandOn = -1;
      global_times = 2;
      cornerRun.cornerTaken = true;
      // Saved before being overwritten; restoreCornerSettings puts both back once the second
      // corner is accepted.
      cornerRun.savedOrtho = zeichnung.Flag_UseOrtho;
      zeichnung.Flag_UseOrtho = 0;
      cornerRun.savedForm = talvosys.xorForm;
      talvosys.xorForm = kXorFormBox;
      break;
    case 2: {
      takeCurrentPoint(x, y, z);
      // Copies are transformed, so corner1 keeps its drawing coordinates. Corners that coincide on
      // screen are refused and step 2 is prompted again.
      float a[3] = {cornerRun.corner1[0], cornerRun.corner1[1], cornerRun.corner1[2]};
      float b[3] = {x, y, z};
      transform(&a[0], &a[1], &a[2]);
      transform(&b[0], &b[1], &b[2]);
      if (a[0] == b[0] && a[1] == b[1]) break;
      // Sorting lets the box be drawn in any direction: corners (5, 1) and (2, 4) give x 2..5 and
      // y 1..4.
      const float x1 = std::min(a[0], b[0]), x2 = std::max(a[0], b[0]);
      const float y1 = std::min(a[1], b[1]), y2 = std::max(a[1], b[1]);
      calcboxmargins(&cornerRun.box->descriptor, cornerRun.box->planes.data(), &x1, &y1, &x2, &y2);
      global_times = 3;
      talvosys.rubberBandOn = 0;
      restoreCornerSettings();
      break;
    }
    case 3:
      // The point is the focus and the step stays at 3, so further points pull again with the same
      // box.
      if (command == cmd::ManipMoveUsingMagnetic) {
        movegroupf(widget, &cornerRun.box->descriptor, cornerRun.box->planes.data(), x, y, z, -1,
                   cornerRun.group);
        break;
      }
      cornerRun.from[0] = x;
      cornerRun.from[1] = y;
      cornerRun.from[2] = z;
      talvosys.rubberBandOn = -1;
      global_times = 4;
      break;
    case 4:
      // The vector runs from the point of step 3 to this one: from (1, 1, 0) to (4, 3, 0) moves by
      // (3, 2, 0). Step 1 then follows for a new box.
      movegroupf(widget, &cornerRun.box->descriptor, cornerRun.box->planes.data(),
                 x - cornerRun.from[0], y - cornerRun.from[1], z - cornerRun.from[2], 0,
                 cornerRun.group);
      qmCAD_ShowDisplayList(widget, 1);
      talvosys.rubberBandOn = 0;
      global_times = 1;
      restoreCornerSettings();
      cornerRun.cornerTaken = false;
      break;
    default:
      break;
  }
  showStepPrompt(widget, command);
  return 0;
}

void movedrawing2ursprung(Widget widget, short command) {
  doblanking(widget, 0);
  // Clearing and then inverting selects the whole drawing, so the bounds below and the move cover
  // all of it. The final selectreset drops that selection again.
  selectreset();
  selectinvert();
  float lo[3] = {}, hi[3] = {};
  holepiclinemargins(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2], 1);
  float c[3];
  for (int i = 0; i < 3; ++i) c[i] = (lo[i] + hi[i]) / 2;
  // Per command: the x, y and z of the point that comes to the origin.
  struct Target {
    short command;
    const float *x, *y, *z;
  };
  const Target targets[] = {
      {cmd::ModellOrigin2LeftBottom, &lo[0], &lo[1], &lo[2]},
      {cmd::ModellOrigin2LeftMiddle, &lo[0], &c[1], &c[2]},
      {cmd::ModellOrigin2LeftTop, &lo[0], &hi[1], &lo[2]},
      {cmd::ModellOrigin2Middle, &c[0], &c[1], &lo[2]},
      {cmd::ModellOrigin2MiddleBottom, &c[0], &lo[1], &c[2]},
      {cmd::ModellOrigin2MiddleTop, &c[0], &hi[1], &c[2]},
      {cmd::ModellOrigin2RightBottom, &hi[0], &lo[1], &lo[2]},
      {cmd::ModellOrigin2RightMiddle, &hi[0], &c[1], &c[2]},
      {cmd::ModellOrigin2RightTop, &hi[0], &hi[1], &lo[2]},
  };
  float d[3] = {0, 0, 0};
  bool known = false;
  for (const Target& t : targets) {
    if (t.command != command) continue;
    // Negated, because the chosen point has to land on zero: a lowest corner at (2, 3, 0) gives
    // the shift (-2, -3, 0).
    d[0] = -*t.x;
    d[1] = -*t.y;
    d[2] = -*t.z;
    known = true;
  }
  if (!known) qm_InfoWait(4, "", "Fehler in Anweisung");
  // The three unit axes leave direction and size unchanged, so the placement is a pure shift.
  PlacementParameters shift{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {d[0], d[1], d[2]}};
  generatemx_neu(1, &shift);
  manipulationStepBegins();
  domovemanipulation(widget, 1, 1, 0);
  selectreset();
}
