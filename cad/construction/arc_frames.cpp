// Arc frames in the view-matrix stack: level 1 holds the origin, level 2
// the rows u, u x n and -n on top of it, so that `transform` at level 2
// maps local coordinates into the model.
#include "arc_frames.h"

#include "view_geometry.h"

namespace arc_frames {

namespace {
Frame kept;
}  // namespace

Frame arcFrame(Vec3 origin, Vec3 u, Vec3 n) {
  const Frame frame{origin, u, cross(u, n), -1.0 * n};
  const float one = 1, zero = 0;
  const float ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y),
              oz = static_cast<float>(origin.z);
  generatemx(1, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &ox, &oy, &oz);
  const float r[9] = {static_cast<float>(frame.x.x), static_cast<float>(frame.x.y),
                      static_cast<float>(frame.x.z), static_cast<float>(frame.y.x),
                      static_cast<float>(frame.y.y), static_cast<float>(frame.y.z),
                      static_cast<float>(frame.z.x), static_cast<float>(frame.z.y),
                      static_cast<float>(frame.z.z)};
  generatemx(2, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &zero, &zero,
             &zero);
  kept = frame;
  return frame;
}

Frame lastFrame() { return kept; }

double directionDegrees(double x, double y) {
  double degrees = std::atan2(y, x) * 57.29577951;
  if (degrees < 0) degrees += 360.0;
  if (degrees >= 360.0) degrees -= 360.0;
  return degrees;
}

}  // namespace arc_frames
