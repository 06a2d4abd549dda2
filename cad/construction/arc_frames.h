// Internal to the construction code: double-precision vectors and the
// local frames of arcs and fillets (rows u, u x n, -n and an origin), kept
// in levels 1 and 2 of the current window's view-matrix stack as the
// callers of the arc functions expect.
#pragma once

#include <cmath>

namespace arc_frames {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 vec(float x, float y, float z) { return {x, y, z}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// The unit vector, or the null vector for one shorter than 1e-12.
inline Vec3 unit(Vec3 a) {
  const double l = length(a);
  return l < 1e-12 ? Vec3{} : (1.0 / l) * a;
}

// An orthonormal frame: local (a, b, c) is origin + a x + b y + c z.
struct Frame {
  Vec3 origin, x, y, z;
  Vec3 toLocal(Vec3 p) const {
    const Vec3 d = p - origin;
    return {dot(d, x), dot(d, y), dot(d, z)};
  }
  Vec3 toModel(Vec3 p) const { return origin + p.x * x + p.y * y + p.z * z; }
};

// The frame with the x axis u, the y axis u x n and the z axis -n (n a unit
// normal), written to levels 1 and 2 of the current window.
Frame arcFrame(Vec3 origin, Vec3 u, Vec3 n);
// The frame written last by arcFrame (kept in levels 1 and 2).
Frame lastFrame();
// Angle in degrees of the local direction (x, y), from +x towards +y, in
// [0, 360).
double directionDegrees(double x, double y);

}  // namespace arc_frames
