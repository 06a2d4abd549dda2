// The placement of one three-point frame onto another as levels of the
// current window's matrix stack: the placed elements, the manipulations
// and the textures of the surface display compose it.
#include "view_geometry.h"

#include "geometry.h"

#include "qm_services.h"

#include <array>
#include <cmath>

namespace placement_frames {
namespace {

using FrameVector = std::array<float, 3>;

// The axes of a frame of three points: u from A to B, the unit plane
// normal n (Newell) and v = u x n. False when the points span no plane.
struct PlacementFrame {
  FrameVector u, v, n;
};

bool frameOf(const FrameVector& a, const FrameVector& b, const FrameVector& c,
             PlacementFrame& frame) {
  double na = 0, nb = 0, nc = 0, nd = 0;
  if (functionplaneparameter_short(&na, &nb, &nc, &nd, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2],
                                   &c[0], &c[1], &c[2]) == 0)
    return false;
  float length = 0;
  if (qmCAD_Get3DVector(a[0], a[1], a[2], b[0], b[1], b[2], &frame.u[0], &frame.u[1], &frame.u[2],
                        &length) == 0)
    return false;
  frame.n = {static_cast<float>(na), static_cast<float>(nb), static_cast<float>(nc)};
  const FrameVector& u = frame.u;
  const FrameVector& n = frame.n;
  frame.v = {u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2], u[0] * n[1] - u[1] * n[0]};
  return true;
}

void frameShiftLevel(short level, const FrameVector& t) {
  const float one = 1, zero = 0;
  generatemx(level, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &t[0], &t[1],
             &t[2]);
}

void frameRowsLevel(short level, const FrameVector& r1, const FrameVector& r2,
                    const FrameVector& r3) {
  const float zero = 0;
  generatemx(level, &r1[0], &r1[1], &r1[2], &r2[0], &r2[1], &r2[2], &r3[0], &r3[1], &r3[2], &zero,
             &zero, &zero);
}

// Levels 1-5: into the frame `from` (origin a), scaled, out of the frame
// `to` (origin d).
void composeChain(const FrameVector& a, const PlacementFrame& from, const FrameVector& d,
                  const PlacementFrame& to, const FrameVector& scale) {
  frameShiftLevel(1, d);
  frameRowsLevel(2, to.u, to.v, {-to.n[0], -to.n[1], -to.n[2]});
  frameRowsLevel(3, {scale[0], 0, 0}, {0, scale[1], 0}, {0, 0, scale[2]});
  frameRowsLevel(4, {from.u[0], from.v[0], -from.n[0]}, {from.u[1], from.v[1], -from.n[1]},
                 {from.u[2], from.v[2], -from.n[2]});
  frameShiftLevel(5, {-a[0], -a[1], -a[2]});
}

}  // namespace
}  // namespace placement_frames

short generiereplazierungsmatrix(float ax, float ay, float az, float bx, float by, float bz,
                                 float cx, float cy, float cz, float dx, float dy, float dz,
                                 float ex, float ey, float ez, float fx, float fy, float fz,
                                 float scaleX, float scaleY, float scaleZ, short inverse,
                                 short* level, short* inverseLevel) {
  using namespace placement_frames;
  const FrameVector a{ax, ay, az}, d{dx, dy, dz};
  PlacementFrame source{}, target{};
  if (!frameOf(a, {bx, by, bz}, {cx, cy, cz}, source)) return 0;
  if (!frameOf(d, {ex, ey, ez}, {fx, fy, fz}, target)) return 0;
  const FrameVector scale{scaleX, scaleY, scaleZ};
  if (inverse != 0) {
    for (float s : scale)
      if (std::fabs(s) < 0.00001f) return 0;
  }
  composeChain(a, source, d, target, scale);
  *inverseLevel = 5;
  if (inverse == 0) {
    *level = 5;
    return -1;
  }
  frameRowsLevel(6, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  composeChain(d, target, a, source, {1 / scaleX, 1 / scaleY, 1 / scaleZ});
  *level = 6;
  return -1;
}
