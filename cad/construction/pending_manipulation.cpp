// Stand-in for the placement of the manipulation commands until they are
// built: the three-point frame mapping that bitmap textures need.
#include "geometry.h"
#include "view_geometry.h"

#include "qm_trace.h"

#include <array>
#include <cmath>

namespace {
namespace placement_frames {

using Vector = std::array<double, 3>;

Vector difference(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool normalise(Vector& v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length < 0.00001) return false;
  for (double& c : v) c /= length;
  return true;
}

// Unit axes of the frame: x towards the second point, z normal to the plane
// of the three points (the model z axis when they are in a line).
std::array<Vector, 3> axesOf(const Vector& p1, const Vector& p2, const Vector& p3) {
  Vector x = difference(p2, p1);
  if (!normalise(x)) x = {1, 0, 0};
  Vector z = cross(x, difference(p3, p1));
  if (!normalise(z)) z = {0, 0, 1};
  return {x, cross(z, x), z};
}

}  // namespace placement_frames
}  // namespace

void generiereplazierungsmatrix(float s1x, float s1y, float s1z, float s2x, float s2y,
                                float s2z, float s3x, float s3y, float s3z, float t1x,
                                float t1y, float t1z, float t2x, float t2y, float t2z,
                                float t3x, float t3y, float t3z, float fx, float fy, float fz,
                                short, short* level) {
  using namespace placement_frames;
  const short next = static_cast<short>(*level + 1);
  if (next < 1 || next > 8) {
    ctrace(1, "generiereplazierungsmatrix: keine freie Matrixebene");
    return;
  }
  const Vector s1{s1x, s1y, s1z};
  const auto source = axesOf(s1, {s2x, s2y, s2z}, {s3x, s3y, s3z});
  const auto target = axesOf({t1x, t1y, t1z}, {t2x, t2y, t2z}, {t3x, t3y, t3z});
  const double factor[3] = {fx, fy, fz};
  // Row vectors: p' = p A + d with A = (source axes as columns) diag(f)
  // (target axes as rows).
  float a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += source[k][r] * factor[k] * target[k][c];
      a[r][c] = static_cast<float>(sum);
    }
  const float t1[3] = {t1x, t1y, t1z};
  float d[3];
  for (int c = 0; c < 3; ++c)
    d[c] = static_cast<float>(t1[c] - (s1[0] * a[0][c] + s1[1] * a[1][c] + s1[2] * a[2][c]));
  if (next == 1) {
    // Level 1 takes the columns.
    generatemx(next, &a[0][0], &a[1][0], &a[2][0], &a[0][1], &a[1][1], &a[2][1], &a[0][2],
               &a[1][2], &a[2][2], &d[0], &d[1], &d[2]);
  } else {
    generatemx(next, &a[0][0], &a[0][1], &a[0][2], &a[1][0], &a[1][1], &a[1][2], &a[2][0],
               &a[2][1], &a[2][2], &d[0], &d[1], &d[2]);
  }
  *level = next;
}
