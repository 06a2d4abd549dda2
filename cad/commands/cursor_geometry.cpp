// Geometry shared by the cursor calculation, picking and the construction
// commands: the direction test, the model segment behind a pick record, the
// depth of a point on a viewed line and the third point of a plane.
#include "cursor_geometry.h"

#include "command_dispatch.h"
#include "display_entries.h"
#include "display_list.h"
#include "view_geometry.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Serves both as the cut-off for a unit direction component in directionSign and as the shortest
// usable length in functionlinienparallel_short.
constexpr double kDirectionZero = 0.0001;
// Fixes the size of the stack buffer in _getmultiscreenline, so one call yields at most 32 records
// however long the caller's span is.
constexpr std::size_t kPickBlockLimit = 32;
// Allowed difference per unit component, roughly 0.6 to 0.8 degrees depending on the slope.
constexpr double kDirectionTolerance = 0.01;

// Gives 1 for a rising, -1 for a falling and 0 for an axis-parallel direction. Reversing a segment
// flips both factors, so the sign stays the same.
int directionSign(double dx, double dy) {
  const double x = std::fabs(dx) < kDirectionZero ? 0 : dx;
  const double y = std::fabs(dy) < kDirectionZero ? 0 : dy;
  const double product = x * y;
  return (product > 0) - (product < 0);
}

// Directions of two segments alike in either sense; a segment shorter than
// minLength runs parallel to everything.
bool segmentsRunParallel(double dx1, double dy1, double dx2, double dy2, double minLength) {
  const double l1 = std::hypot(dx1, dy1), l2 = std::hypot(dx2, dy2);
  // Must come before the division, which a zero length would break.
  if (l1 < minLength || l2 < minLength) return true;
  dx1 /= l1, dy1 /= l1, dx2 /= l2, dy2 /= l2;
  // The absolute components alone cannot tell (1,1) from (1,-1), as both give 0.707 and 0.707; the
  // signs 1 and -1 keep them apart.
  return directionSign(dx1, dy1) == directionSign(dx2, dy2) &&
         std::fabs(std::fabs(dx1) - std::fabs(dx2)) < kDirectionTolerance &&
         std::fabs(std::fabs(dy1) - std::fabs(dy2)) < kDirectionTolerance;
}

}  // namespace

short functionlinienparallel_short(const float* x1, const float* y1, const float* x2,
                                   const float* y2, const float* x3, const float* y3,
                                   const float* x4, const float* y4) {
  // Widened before subtracting, so that close float coordinates lose no digits in the difference.
  return segmentsRunParallel(double(*x2) - *x1, double(*y2) - *y1, double(*x4) - *x3,
                             double(*y4) - *y3, kDirectionZero)
             ? -1
             : 0;
}

short _screenlinienparallel(const PickRecord& a, const PickRecord& b) {
  return segmentsRunParallel(a.x2 - a.x1, a.y2 - a.y1, b.x2 - b.x1, b.y2 - b.y1, 1) ? -1 : 0;
}

// Reads pick records of the current window from number `first`, counted from 1, and returns how
// many stand in `out`, which may be fewer than it holds.
std::int32_t _getmultiscreenline(std::int32_t first, std::span<PickRecord> out) {
  const WindowRecord& window = fenster[zeichnung.currentWindow];
  // With 10 records and first = 8, three are left: 8, 9 and 10.
  const std::int32_t left = window.pickRecordCount - first + 1;
  const auto n = std::min<std::int32_t>(
      {left, static_cast<std::int32_t>(out.size()), static_cast<std::int32_t>(kPickBlockLimit)});
  // Also covers a start behind the last record and an empty span.
  if (n <= 0 || window.mouseFile == nullptr) return 0;
  std::array<std::uint8_t, kPickRecordSize * kPickBlockLimit> block;
  // A short read ends the program as a failed positioning.
  if (!record_io::readBytesAt(window.mouseFile, static_cast<long>(first - 1) * kPickRecordSize,
                              block.data(), static_cast<long>(kPickRecordSize) * n))
    servus_err(QM_ERR_SEEK, "", "tlv4indi-cursor", "_getmultiscreenline", __LINE__);
  const std::span<const std::uint8_t> bytes(block);
  // Stops at n because the rest of the block was never filled.
  for (std::int32_t i = 0; i < n; ++i)
    decodeRecord(bytes.subspan(static_cast<std::size_t>(i) * kPickRecordSize, kPickRecordSize),
                 out[static_cast<std::size_t>(i)]);
  return n;
}

bool cursorKeepsAnchorDepth() {
  const WindowRecord& window = fenster[zeichnung.currentWindow];
  return window.perspective == 0 &&
         qmCad_CheckCadView(static_cast<std::uint8_t>(window.viewNumber), 2) != 0;
}

// On 1 the caller finds the segment in the current line record; a surface side overwrites what
// stood there.
short getpicindex4picline(std::int32_t entry, std::int16_t edge) {
  // A pick record may name an entry the display list no longer has.
  if (entry < 1 || entry > talvosys.displayEntryCount) return 0;
  const std::optional<DisplayEntry> picked = readDisplayEntry(entry);
  if (!picked) return 0;
  return visitDisplayEntry(*picked, DisplayEntryVisitor{
      [](const DisplayEntry&, const DisplayLineRecord&) -> short { return 1; },
      [edge](const DisplayEntry&, const DisplaySurfaceRecord& surface) -> short {
        const auto count = static_cast<std::int32_t>(surface.edgeCount);
        // Also turns away a surface without edges, which would make the modulo below divide by
        // zero.
        if (edge < 0 || edge >= count) return 0;
        const DisplaySurfaceEdge& a = surface.edges[dim1(&surface.edges_ad, edge)];
        // The last side closes the outline: with 4 edges, side 3 runs from point 3 to point 0.
        const DisplaySurfaceEdge& b = surface.edges[dim1(&surface.edges_ad, (edge + 1) % count)];
        // The side stands in the current line's model coordinates.
        DisplayLineRecord& line = currentLineRecord();
        line.x1 = a.x, line.y1 = a.y, line.z1 = a.z;
        line.x2 = b.x, line.y2 = b.y, line.z2 = b.z;
        return 1;
      }});
}

void passeaufviewmodean(const float* x, const float* y, const float* anchorDepth,
                        const float* startX, const float* startY, const float* startZ,
                        const float* endX, const float* endY, const float* endZ, float* outX,
                        float* outY, float* outZ) {
  // Copied first so that outX and outY may share storage with x and y. The other inputs are read
  // after those writes and must not.
  const float px = *x, py = *y;
  *outX = px;
  *outY = py;
  if (cursorKeepsAnchorDepth()) {
    *outZ = *anchorDepth;
    return;
  }
  const float dx = *endX - *startX, dy = *endY - *startY, dz = *endZ - *startZ;
  // Dividing by the larger extent avoids a tiny divisor. From (0,0,0) to (10,2,5), x = 4 gives
  // depth 4 * 5 / 10 = 2; points beyond the ends are extrapolated.
  if (dx == 0 && dy == 0) {
    *outZ = *startZ;  // a line seen end-on: its start
  } else if (std::fabs(dx) >= std::fabs(dy)) {
    *outZ = *startZ + (px - *startX) * dz / dx;
  } else {
    *outZ = *startZ + (py - *startY) * dz / dy;
  }
}

// Returns 1 with a point offset from the second one; on 0 neither the outputs nor NEXTPOINT
// change.
short GetThirdPlanePositionPoint(std::uint8_t kind, float x1, float y1, float z1, float x2,
                                 float y2, float z2, float* outX, float* outY, float* outZ) {
  if (zeichnung.Prefere2D == 0) return 0;
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
  if (length < 0.00001f) return 0;
  const float ux = (x2 - x1) / length, uy = (y2 - y1) / length, uz = (z2 - z1) / length;
  float x = x2, y = y2, z = z2;
  switch (fenster[zeichnung.currentWindow].viewNumber) {
    case kViewPlan:
    case kView90:
      // Kind 0 turns the line's direction a quarter within the view plane, other kinds step along
      // the axis across it. From (0,0,0) to (4,0,0), kind 0 gives (4,1,0), the others (4,0,1).
      if (kind == 0) x -= uy, y += ux;
      else z += 1;
      break;
    case kViewFront:
    case kViewBack:
      if (kind == 0) x -= uz, z += ux;
      else y -= 1;
      break;
    case kViewRight:
    case kViewLeft:
      if (kind == 0) y += uz, z -= uy;
      else x -= 1;
      break;
    default:
      return 0;
  }
  *outX = NEXTPOINT_x = x;
  *outY = NEXTPOINT_y = y;
  *outZ = NEXTPOINT_z = z;
  // DrawingArea_CB takes the stored coordinates in place of the cursor at its next check, as a
  // forced point, and clears the flag.
  NEXTPOINT = 1;
  return 1;
}
