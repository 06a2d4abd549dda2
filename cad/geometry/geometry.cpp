// Vector, angle and plane functions shared by the construction commands,
// the display, the picking, the evaluation and the exchange code. They keep
// no state; the intersections and containment tests of intersections.cpp
// are built on them.
#include "geometry.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_services.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Serves both as the shortest length that still yields a direction and as the tolerance for
// comparing coordinates, unit components and plane coefficients, so changing it moves all of these
// tests together.
constexpr double kZeroLength = 0.00001;
constexpr double kPi = std::numbers::pi;

double distance3(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double distance2(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// Unit vector and length from point 1 to point 2; false (vector kept) below
// the zero length.
bool unitVector(double x1, double y1, double z1, double x2, double y2, double z2, double* ux,
                double* uy, double* uz, double* length) {
  const double l = distance3(x1, y1, z1, x2, y2, z2);
  *length = l;
  // The length is already stored here, while the direction keeps the caller's values. Without this
  // exit, coincident points would divide by zero.
  if (l < kZeroLength) return false;
  *ux = (x2 - x1) / l;
  *uy = (y2 - y1) / l;
  *uz = (z2 - z1) / l;
  return true;
}

// Newell's sums with the opposite sign through three points.
template <typename T>
short planeThroughPoints(double* a, double* b, double* c, double* d, T x1, T y1, T z1, T x2, T y2,
                         T z2, T x3, T y3, T z3) {
  // Widened to double before any sum or product, so that float input does not lose digits when
  // nearly equal products cancel.
  const double X1 = x1, Y1 = y1, Z1 = z1, X2 = x2, Y2 = y2, Z2 = z2, X3 = x3, Y3 = y3, Z3 = z3;
  *a = (Z1 - Z2) * (Y1 + Y2) + (Z2 - Z3) * (Y2 + Y3) + (Z3 - Z1) * (Y1 + Y3);
  *b = (X1 - X2) * (Z1 + Z2) + (X2 - X3) * (Z2 + Z3) + (X3 - X1) * (Z1 + Z3);
  *c = (Y1 - Y2) * (X1 + X2) + (Y2 - Y3) * (X2 + X3) + (Y3 - Y1) * (X1 + X3);
  // The root of the squared sums is twice the triangle's area. For (0,0,0), (1,0,0), (0,1,0) the
  // sums are 0, 0, -1, so a triangle that runs counterclockwise seen from above gets a normal
  // pointing down.
  const double length = std::sqrt(*a * *a + *b * *b + *c * *c);
  // Points on one line, or coinciding points, span no plane. On this return a, b and c already
  // hold the raw sums and d is untouched, so a caller must not use them after a 0.
  if (length < kZeroLength) return 0;
  *a /= length;
  *b /= length;
  *c /= length;
  *d = -(*a * X1 + *b * Y1 + *c * Z1);
  return -1;
}

// (-y, x, z) / |v|, or (±1, 0, 0) for a vertical unit vector.
short perpendicular(double x, double y, double z, double* outX, double* outY, double* outZ) {
  // The general formula below would map a vertical vector onto itself, so this case is answered
  // with the x axis, its sign taken from z. Only z is looked at, which relies on the input having
  // length 1.
  if (std::fabs(std::fabs(z) - 1.0) < kZeroLength) {
    *outX = z > 0 ? 1.0 : -1.0;
    *outY = 0.0;
    *outZ = 0.0;
    return -1;
  }
  // This is twice the length of the vector, and the factor 2 in the numerators cancels it. For (3,
  // 4, 0) it is 10, and the result is (-0.8, 0.6, 0).
  const double length = std::sqrt(4 * y * y + 4 * x * x + 4 * z * z);
  if (length <= 0) {
    *outX = *outY = *outZ = 0.0;
    return 0;
  }
  *outX = -2 * y / length;
  *outY = 2 * x / length;
  *outZ = 2 * z / length;
  return -1;
}

// Normalised sum of two vectors, or the first vector when the sum is null.
void halfwayDirection(double x1, double y1, double z1, double x2, double y2, double z2, double* ux,
                      double* uy, double* uz) {
  // The sum halves the angle only when both vectors have the same length: (1,0,0) and (0,1,0) give
  // (0.707, 0.707, 0). With unequal lengths it leans towards the longer one.
  const double sx = x1 + x2, sy = y1 + y2, sz = z1 + z2;
  const double length = std::sqrt(sx * sx + sy * sy + sz * sz);
  // Two exactly opposite vectors have no direction halfway between them. The first is then handed
  // back as it came, without being normalised.
  if (length <= 0) {
    *ux = x1;
    *uy = y1;
    *uz = z1;
    return;
  }
  *ux = sx / length;
  *uy = sy / length;
  *uz = sz / length;
}

// Unit direction of line n of `linep`; the null vector for a short line.
void lineDirection(short n, float* ux, float* uy, float* uz) {
  const WorkLine& line = workLine(n);
  const ModelPoint& s = workPoint(line.startPoint);
  const ModelPoint& e = workPoint(line.endPoint);
  *ux = *uy = *uz = 0.0f;
  // Needed only as a target for the call; neither the length nor the result of the call is passed
  // on, so callers recognise a short line by its null vector.
  float length = 0.0f;
  qmCAD_Get3DVector(s.x, s.y, s.z, e.x, e.y, e.z, ux, uy, uz, &length);
}

}  // namespace

// --- Lengths and vectors ----------------------------------------------------

float functionlinienlaenge3d_sng(const float* x1, const float* y1, const float* z1, const float* x2,
                                 const float* y2, const float* z2) {
  return static_cast<float>(distance3(*x1, *y1, *z1, *x2, *y2, *z2));
}

float functionget3dlaengefloat_sng(const float* x1, const float* y1, const float* z1,
                                   const float* x2, const float* y2, const float* z2) {
  return functionlinienlaenge3d_sng(x1, y1, z1, x2, y2, z2);
}

double get3dlaenge_dbl(const double* x1, const double* y1, const double* z1, const double* x2,
                       const double* y2, const double* z2) {
  return distance3(*x1, *y1, *z1, *x2, *y2, *z2);
}

float functionget2dlaengefloat_sng(const float* x1, const float* y1, const float* x2,
                                   const float* y2) {
  return static_cast<float>(distance2(*x1, *y1, *x2, *y2));
}

void computelength(const float* x1, const float* y1, const float* x2, const float* y2,
                   float* length) {
  *length = functionget2dlaengefloat_sng(x1, y1, x2, y2);
}

// The fraction is cut, not rounded: (0,0) to (2,2) is 2.83 and returns 2. The coordinates become
// doubles before they are subtracted, so the differences cannot overflow 16 bits.
short functionget2dlaengeint_short(const short* x1, const short* y1, const short* x2,
                                   const short* y2) {
  // Through 32 bits: a distance beyond the 16-bit range wraps instead of
  // being an undefined conversion.
  return static_cast<short>(static_cast<std::int32_t>(distance2(*x1, *y1, *x2, *y2)));
}

// Returns -1 with a unit direction, or 0 for points closer than the zero length. In the second
// case ux and uy are not written, but the length is.
short functionvektorparameter2d_short(const float* x1, const float* y1, const float* x2,
                                      const float* y2, float* ux, float* uy, float* length) {
  const double l = distance2(*x1, *y1, *x2, *y2);
  *length = static_cast<float>(l);
  if (l < kZeroLength) return 0;
  *ux = static_cast<float>((*x2 - static_cast<double>(*x1)) / l);
  *uy = static_cast<float>((*y2 - static_cast<double>(*y1)) / l);
  return -1;
}

// The coordinates pass through float, which holds every whole number exactly only up to 16777216.
// Success is 1 here, not the -1 of the float variant it calls.
short functionvektorparameter2d4long(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, float* ux, float* uy, float* length) {
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
  return functionvektorparameter2d_short(&fx1, &fy1, &fx2, &fy2, ux, uy, length) != 0 ? 1 : 0;
}

// Same calculation as functionvektorparameterdouble_short, but success is 1 here and -1 there.
// Compare the result with 0 rather than with a particular sign or value.
short qm_calcVektor(const double* x1, const double* y1, const double* z1, const double* x2,
                    const double* y2, const double* z2, double* ux, double* uy, double* uz,
                    double* length) {
  return unitVector(*x1, *y1, *z1, *x2, *y2, *z2, ux, uy, uz, length) ? 1 : 0;
}

short functionvektorparameterdouble_short(const float* x1, const float* y1, const float* z1,
                                          const float* x2, const float* y2, const float* z2,
                                          double* ux, double* uy, double* uz, double* length) {
  return unitVector(*x1, *y1, *z1, *x2, *y2, *z2, ux, uy, uz, length) ? -1 : 0;
}

// Normalises point 2 minus point 1: (1,1,0) and (4,5,0) differ by (3,4,0), which gives (0.6, 0.8,
// 0).
short functionvektorsubtrahieren_short(const float* x1, const float* y1, const float* z1,
                                       const float* x2, const float* y2, const float* z2,
                                       double* ux, double* uy, double* uz) {
  const double length = distance3(*x1, *y1, *z1, *x2, *y2, *z2);
  // Compared with exactly 0 and not with the zero length, so points that are very close but
  // distinct still give a unit direction. Equal points return their own coordinates.
  if (length <= 0) {
    *ux = *x1;
    *uy = *y1;
    *uz = *z1;
    return 0;
  }
  *ux = (*x2 - static_cast<double>(*x1)) / length;
  *uy = (*y2 - static_cast<double>(*y1)) / length;
  *uz = (*z2 - static_cast<double>(*z1)) / length;
  return 0;
}

short functionvektoraddieren_short(const float* x1, const float* y1, const float* z1,
                                   const float* x2, const float* y2, const float* z2, double* ux,
                                   double* uy, double* uz) {
  halfwayDirection(*x1, *y1, *z1, *x2, *y2, *z2, ux, uy, uz);
  return -1;
}

// Not normalised: the length of the result is the product of both lengths and the sine of the
// angle between them. The factors arrive by value, so the outputs may point at the caller's own
// factor variables.
void CrossProdukt(float a1, float a2, float a3, float b1, float b2, float b3, float* x, float* y,
                  float* z) {
  *x = a2 * b3 - a3 * b2;
  *y = a3 * b1 - a1 * b3;
  *z = a1 * b2 - a2 * b1;
}

short functionvektorsenkrechte_short(const float* x, const float* y, const float* z, float* outX,
                                     float* outY, float* outZ) {
  double px = 0, py = 0, pz = 0;
  const short result = perpendicular(*x, *y, *z, &px, &py, &pz);
  *outX = static_cast<float>(px);
  *outY = static_cast<float>(py);
  *outZ = static_cast<float>(pz);
  return result;
}

// Multiplies the point as a row vector by the shared matrix mx, whose fourth row is the shift.
// With unit rows 1 to 3 and (10, 0, 0) in row 4, (1, 2, 3) becomes (11, 2, 3). The matrix must be
// filled before the call.
void arcmatrix(float* x, float* y, float* z) {
  const auto entry = [](int row, int column) { return mx[dim2(&mx_ad, row, column)]; };
  // The point is copied first because x, y and z are also the outputs, and each output column
  // needs all three old values.
  const double p[3] = {*x, *y, *z};
  double q[3];
  for (int column = 1; column <= 3; ++column)
    q[column - 1] = p[0] * entry(1, column) + p[1] * entry(2, column) + p[2] * entry(3, column) +
                    entry(4, column);
  *x = static_cast<float>(q[0]);
  *y = static_cast<float>(q[1]);
  *z = static_cast<float>(q[2]);
}

// Stores and returns the number of the nearer point. Equal distances give 2, as they also do in
// sortmostfarfrompoint, so in a tie both functions name the same point.
short sortmostneartopoint(float x1, float y1, float z1, float x2, float y2, float z2,
                          float referenceX, float referenceY, float referenceZ, short* result) {
  const double d1 = distance3(x1, y1, z1, referenceX, referenceY, referenceZ);
  const double d2 = distance3(x2, y2, z2, referenceX, referenceY, referenceZ);
  *result = d1 < d2 ? 1 : 2;
  return *result;
}

short sortmostfarfrompoint(const float* x1, const float* y1, const float* z1, const float* x2,
                           const float* y2, const float* z2, const float* referenceX,
                           const float* referenceY, const float* referenceZ, short* result) {
  const double d1 = distance3(*x1, *y1, *z1, *referenceX, *referenceY, *referenceZ);
  const double d2 = distance3(*x2, *y2, *z2, *referenceX, *referenceY, *referenceZ);
  *result = d2 >= d1 ? 2 : 1;
  return *result;
}

void swapfloat(float* a, float* b) { std::swap(*a, *b); }

void swaplong(std::int32_t* a, std::int32_t* b) { std::swap(*a, *b); }

// Values within the tolerance count as equal: 1.0 against 1.000005 gives 0. This is not a strict
// order: 0, 0.000008 and 0.000016 are equal as neighbours, yet the first is less than the last, so
// it does not suit a sort.
short groesserkleinergleich00001_short(float a, float b) {
  const double da = a, db = b;
  if (da < db - kZeroLength) return -1;
  if (da > db + kZeroLength) return 1;
  return 0;
}

std::int32_t groesserkleinergleich_lng(std::int32_t a, std::int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Removes small residues of either sign: -0.0005 becomes 0, while 0.001 itself is kept because the
// comparison is strict.
float functionsetzero_sng(const float* value) { return std::fabs(*value) < 0.001f ? 0.0f : *value; }

float asin_sng(float x) {
  if (x == 0.0f) return 0.0f;
  if (x == 1.0f) return static_cast<float>(kPi / 2);
  if (x == -1.0f) return static_cast<float>(-kPi / 2);
  return static_cast<float>(std::asin(static_cast<double>(x)));
}

float acos_sng(float x) {
  // At both ends the root below is 0 and the quotient would divide by zero, so these values are
  // answered directly. Inside the range 0.5 gives 0.5 / 0.866 = 0.577, whose arctangent 0.524
  // leaves 1.047. Beyond -1 and 1 the result is not a number.
  if (x == -1.0f) return static_cast<float>(kPi);
  if (x == 1.0f) return 0.0f;
  const double v = x;
  return static_cast<float>(kPi / 2 - std::atan(v / std::sqrt(1 - v * v)));
}

// The limits are tested in rising order and the first hit decides. Only the lowest includes its
// limit: 0.01 gives 6, but 0.05 already gives 12 and 0.5 gives 36. Zero and negative radii give 6.
short functioncalckreisaufloesung(float radius) {
  if (radius <= 0.01f) return 6;
  if (radius < 0.05f) return 9;
  if (radius < 0.1f) return 12;
  if (radius < 0.2f) return 18;
  if (radius < 0.5f) return 24;
  return 36;
}

// --- Planes, directions and angles ------------------------------------------

short functionplaneparameter_short(double* a, double* b, double* c, double* d, const float* x1,
                                   const float* y1, const float* z1, const float* x2,
                                   const float* y2, const float* z2, const float* x3,
                                   const float* y3, const float* z3) {
  return planeThroughPoints(a, b, c, d, *x1, *y1, *z1, *x2, *y2, *z2, *x3, *y3, *z3);
}

short functionplaneparameterdbl_short(double* a, double* b, double* c, double* d, const double* x1,
                                      const double* y1, const double* z1, const double* x2,
                                      const double* y2, const double* z2, const double* x3,
                                      const double* y3, const double* z3) {
  return planeThroughPoints(a, b, c, d, *x1, *y1, *z1, *x2, *y2, *z2, *x3, *y3, *z3);
}

// Points running counterclockwise seen from above get a normal pointing up: (0,0,0), (1,0,0),
// (0,1,0) gives c = 1, where functionplaneparameter_short gives -1.
short functionplaneparameterRechteHandRegel_short(double* a, double* b, double* c, double* d,
                                                  float x1, float y1, float z1, float x2, float y2,
                                                  float z2, float x3, float y3, float z3) {
  // The sums taken backwards (3, 2, 1) give the opposite normal and d
  // from the third point.
  return planeThroughPoints<float>(a, b, c, d, x3, y3, z3, x2, y2, z2, x1, y1, z1);
}

// Coefficients are compared by size without their signs, so a plane matches itself with the normal
// turned round: (1, 0, 0, -5) and (-1, 0, 0, 5) are equal.
short functionequalplanes_short(const double* a1, const double* b1, const double* c1,
                                const double* d1, const double* a2, const double* b2,
                                const double* c2, const double* d2) {
  const double first[] = {*a1, *b1, *c1, *d1};
  const double second[] = {*a2, *b2, *c2, *d2};
  for (int i = 0; i < 4; ++i) {
    const double u = first[i], v = second[i];
    // A coefficient near zero cannot be a divisor, so its partner must be near zero as well.
    // Otherwise the tolerance is relative: 1000 and 1000.005 differ by five millionths and pass.
    const bool differs = std::fabs(v) <= kZeroLength
                             ? std::fabs(u) > kZeroLength
                             : std::fabs(std::fabs(u / v) - 1.0) > kZeroLength;
    if (differs) return 0;
  }
  return -1;
}

// The cross product of the two normals is the direction of the line in which the planes meet:
// normals (1,0,0) and (0,1,0) give (0,0,1). Swapping the planes reverses it.
short functiongetplane2planevektor_short(const double* a1, const double* b1, const double* c1,
                                         const double* a2, const double* b2, const double* c2,
                                         double* x, double* y, double* z) {
  const double cx = *b1 * *c2 - *c1 * *b2;
  const double cy = *c1 * *a2 - *a1 * *c2;
  const double cz = *a1 * *b2 - *b1 * *a2;
  const double length = std::sqrt(cx * cx + cy * cy + cz * cz);
  // Parallel planes have no common line. The outputs are still filled, with a direction derived
  // from the first normal, and only the 0 tells the caller so.
  if (length < kZeroLength) {
    perpendicular(*a1, *b1, *c1, x, y, z);
    return 0;
  }
  *x = cx / length;
  *y = cy / length;
  *z = cz / length;
  return -1;
}

// Compares the unit directions component by component as they stand, so the order of start and end
// point in each line matters.
short functiongetparallelflag_short(const short* line1, const short* line2) {
  float u[3], v[3];
  lineDirection(*line1, &u[0], &u[1], &u[2]);
  lineDirection(*line2, &v[0], &v[1], &v[2]);
  for (int i = 0; i < 3; ++i) {
    if (functionequal_short(&u[i], &v[i]) == 0) return 0;
  }
  return -1;
}

short functionlinienliegenparallel_short(const float* x1, const float* y1, const float* z1,
                                         const float* x2, const float* y2, const float* z2,
                                         const float* x3, const float* y3, const float* z3,
                                         const float* x4, const float* y4, const float* z4) {
  const double dx1 = *x2 - static_cast<double>(*x1), dy1 = *y2 - static_cast<double>(*y1),
               dz1 = *z2 - static_cast<double>(*z1);
  const double dx2 = *x4 - static_cast<double>(*x3), dy2 = *y4 - static_cast<double>(*y3),
               dz2 = *z4 - static_cast<double>(*z3);
  // The vectors are not normalised, so each value grows with both lengths. For two lines of length
  // 10 the limit of 0.001 means a sine of about 0.00001. Lines running in opposite directions
  // count as parallel.
  const double cross[] = {dy2 * dz1 - dy1 * dz2, dx2 * dz1 - dx1 * dz2, dx2 * dy1 - dx1 * dy2};
  for (const double value : cross) {
    if (std::fabs(value) >= 0.001) return 0;
  }
  return -1;
}

short functiongetsteigungundachsdurchgang_short(const float* x1, const float* y1, const float* x2,
                                                const float* y2, float* slope, float* value) {
  const double dx = *x2 - static_cast<double>(*x1);
  // A vertical line would divide by zero, so slope and value both get the marker 99999. The
  // function returns 0 in either case, which leaves the marker as the only sign.
  if (std::fabs(dx) > kZeroLength) {
    const double m = (*y2 - static_cast<double>(*y1)) / dx;
    // This local product hides the matrix mx that arcmatrix reads.
    const double mx = m * *x1;
    *slope = static_cast<float>(m);
    *value = std::fabs(mx) > kZeroLength ? static_cast<float>(*y1 / mx - 1) : *y1;
  } else {
    *slope = 99999.0f;
    *value = 99999.0f;
  }
  return 0;
}

void vektoren2winkelangabe(const double* dx, const double* dy, double* length, double* angle) {
  const double x = *dx, y = *dy;
  *length = std::sqrt(x * x + y * y);
  // Handled first because the quotient below divides by x. The null vector ends here too, with
  // length 0 and angle 0.
  if (x == 0) {
    *angle = y > 0 ? 3 * kPi / 2 : (y < 0 ? kPi / 2 : 0.0);
    return;
  }
  // The arctangent gives only the acute angle to the x axis; the signs then place it in a
  // quadrant. Angles grow towards negative y: (1, -1) gives a quarter of pi and (1, 1) gives seven
  // quarters.
  const double t = std::fabs(std::atan(y / x));
  if (y > 0) {
    *angle = x > 0 ? 2 * kPi - t : kPi + t;
  } else if (y == 0) {
    *angle = x > 0 ? 0.0 : kPi;
  } else {
    *angle = x > 0 ? t : kPi - t;
  }
}

// Angle of the direction from point 1 to point 2, growing towards positive y, the opposite sense
// to vektoren2winkelangabe: (0,0) to (1,1) gives a quarter of pi.
float vektoren2winkelangabe_rechterhand_sng(float x1, float y1, float x2, float y2) {
  const double dx = x2 - static_cast<double>(x1), dy = y2 - static_cast<double>(y1);
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0) return 0.0f;
  // Direction cosines cut to thousandths decide the quadrant.
  const double cx = std::trunc(dx / length * 1000) * 0.001;
  // Cutting snaps nearly axis-parallel directions onto the axis: from (0,0) to (10000,5) the y
  // cosine is 0.0005, becomes 0, and the angle is exactly 0.
  const double cy = std::trunc(dy / length * 1000) * 0.001;
  if (cx == 0) {
    return static_cast<float>(cy > 0 ? kPi / 2 : (cy < 0 ? 3 * kPi / 2 : 0.0));
  }
  // The angle itself uses the uncut cosines, so the cutting costs no accuracy away from the axes.
  const double t = std::fabs(std::atan((dy / length) / (dx / length)));
  double angle;
  if (cy > 0) {
    angle = cx >= 0 ? t : kPi - t;
  } else if (cy == 0) {
    angle = cx >= 0 ? 0.0 : kPi;
  } else {
    angle = cx >= 0 ? 2 * kPi - t : kPi + t;
  }
  return static_cast<float>(angle);
}

// Returns 1 with the crossing point and the halfway direction, or 0 when the lines are parallel or
// one is too short. The direction depends on how the lines run: along +x and +y it is (0.707,
// 0.707, 0), and with the second line reversed (0.707, -0.707, 0).
short winkelhalbierende(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                        float y3, float z3, float x4, float y4, float z4, float* crossX,
                        float* crossY, float* crossZ, float* directionX, float* directionY,
                        float* directionZ) {
  if (functionschnittpunkt3d_short(&x1, &y1, &z1, &x2, &y2, &z2, &x3, &y3, &z3, &x4, &y4, &z4,
                                   crossX, crossY, crossZ) == 0)
    return 0;
  // Both lines are reduced to unit length, since otherwise the sum would lean towards the longer
  // one. If this step fails, the crossing point has already been stored but the direction has not.
  double u[3], v[3], length = 0;
  if (!unitVector(x1, y1, z1, x2, y2, z2, &u[0], &u[1], &u[2], &length) ||
      !unitVector(x3, y3, z3, x4, y4, z4, &v[0], &v[1], &v[2], &length))
    return 0;
  double dx = 0, dy = 0, dz = 0;
  halfwayDirection(u[0], u[1], u[2], v[0], v[1], v[2], &dx, &dy, &dz);
  *directionX = static_cast<float>(dx);
  *directionY = static_cast<float>(dy);
  *directionZ = static_cast<float>(dz);
  return 1;
}
