// The drag transform of the rubber band: matrix levels 1-3 of the current
// window place, turn and stretch the drag-line shape under the cursor.
#include "geometry.h"
#include "view_geometry.h"

#include "qm_services.h"
#include "qm_system.h"

#include <array>
#include <string_view>

namespace {

struct DragPoint {
  float x = 0, y = 0, z = 0;
};

// The three points of the drag transform; they persist between the steps
// of one command so that step 3 continues from step 2.
std::array<DragPoint, 3> dragPoints{};

float vectorLength(const DragPoint& from, const DragPoint& to) {
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(from.x, from.y, from.z, to.x, to.y, to.z, &ux, &uy, &uz, &length);
  return length;
}

}  // namespace

short calcnewxormatrix(short step, float x, float y, float z, float fx, float fy, float fz,
                       const char* code) {
  const std::string_view c = code != nullptr ? code : "";
  const DragPoint q{x, y, z};
  const DragPoint anchor{talvosys.currentPoint[0], talvosys.currentPoint[1],
                         talvosys.currentPoint[2]};
  auto& [p0, p1, p2] = dragPoints;
  float sx = 1, sy = 1, sz = 1;
  switch (step) {
    case 2: {
      p0 = anchor;
      p1 = q;
      float ux = 0, uy = 0, uz = 0, length = 0;
      qmCAD_Get3DVector(anchor.x, anchor.y, anchor.z, x, y, z, &ux, &uy, &uz, &length);
      p2 = {x - uy, y + ux, z};
      if (c == "G") sx = sy = sz = length;
      else if (c == "XY") sx = sz = length;
      else if (c == "X") sx = length;
      else if (c == "E") sx = fx, sy = fy, sz = fz;
      break;
    }
    case 3: {
      p1 = anchor;
      p2 = q;
      const float l1 = vectorLength(p0, anchor);
      const float l2 = vectorLength(anchor, q);
      if (c == "G") sx = sy = sz = l1;
      else if (c == "XY") sx = sz = l1, sy = l2;
      else if (c == "X") sx = l1;
      else if (c == "Y") sy = l1;
      else if (c == "Z") sz = l1;
      else if (c == "E") sx = fx, sy = fy, sz = fz;
      break;
    }
    default:
      p0 = q;
      p1 = {x + 1, y, z};
      p2 = {x + 1, y + 1, z};
      if (step != 1) return 0;
      break;
  }

  double a = 0, b = 0, n = 0, d = 0;
  if (functionplaneparameter_short(&a, &b, &n, &d, &p0.x, &p0.y, &p0.z, &p1.x, &p1.y, &p1.z,
                                   &p2.x, &p2.y, &p2.z) == 0)
    return 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  if (qmCAD_Get3DVector(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, &ux, &uy, &uz, &length) == 0)
    return 0;

  // Rows u, u x N and -N.
  const float nx = static_cast<float>(a), ny = static_cast<float>(b), nz = static_cast<float>(n);
  const float vx = uy * nz - uz * ny, vy = uz * nx - ux * nz, vz = ux * ny - uy * nx;
  const float wx = -nx, wy = -ny, wz = -nz;
  const float one = 1, zero = 0;
  generatemx(1, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &p0.x, &p0.y, &p0.z);
  generatemx(2, &ux, &uy, &uz, &vx, &vy, &vz, &wx, &wy, &wz, &zero, &zero, &zero);
  generatemx(3, &sx, &zero, &zero, &zero, &sy, &zero, &zero, &zero, &sz, &zero, &zero, &zero);
  return -1;
}
