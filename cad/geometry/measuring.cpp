// The measuring kernels: lengths, area vectors, solid volumes and extents of
// the geometry loaded into the work lists.
#include "measuring.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "geometry.h"
#include "entity_readers.h"
#include "object_parts.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace measuring_kernels {
namespace {

// Measures outlines and solids held as numbered work points and lines, with the ranges in
// `talvosys` naming the face in hand. A face is reduced to an area vector: its length is the area,
// and its direction follows the order of the lines. A third of its dot product with a point of the
// face is that face's share of the volume. The solid kernel points the ranges at bottom, top and
// sides in turn, sums their shares and gathers corners for the largest distance. A separate search
// walks a stored solid's face chain and picks out faces by their attributes.
constexpr const char* kSource = "tlv4mas1-kernel";

// The ranges include both ends and must name the face before berechneflaeche or
// functionaddiereflaechenanteil_short is called, as neither takes the face as an argument. Numbers
// are narrowed to 16 bits, so they must not exceed 32767.
void setWorkLists(int firstPoint, int lastPoint, int firstLine, int lastLine) {
  talvosys.pointRangeStart = static_cast<std::int16_t>(firstPoint);
  talvosys.pointRangeEnd = static_cast<std::int16_t>(lastPoint);
  talvosys.lineRangeStart = static_cast<std::int16_t>(firstLine);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(lastLine);
}

// Reverses the coordinates of work points first..last in place.
void reversePoints(int first, int last) {
  for (int i = first, k = last; i < k; ++i, --k) {
    const ModelPoint p = workPoint(i);
    workPoint(i) = workPoint(k);
    workPoint(k) = p;
  }
}

// The number of the last line from `first` on whose ends both lie in
// points low..high; first - 1 when there is none.
int lastLineWithin(int first, int lastLine, int low, int high) {
  int line = first;
  for (; line <= lastLine; ++line) {
    const WorkLine& l = workLine(line);
    if (l.startPoint < low || l.startPoint > high || l.endPoint < low || l.endPoint > high) break;
  }
  return line - 1;
}

}  // namespace
}  // namespace measuring_kernels

ExtentBuffer::ExtentBuffer(const char* function)
    : points_(static_cast<ModelPoint*>(std::malloc(sizeof(ModelPoint) * kExtentPoints))),
      descriptor_{1, static_cast<int>(sizeof(ModelPoint)), {0, 1}, {0, kExtentPoints},
                  "ausdehnung"} {
  if (points_ == nullptr)
    servus_err(QM_ERR_MEMORY, "Kein Speicher für die Ausdehnung", measuring_kernels::kSource,
               function, __LINE__);
}

ExtentBuffer::~ExtentBuffer() { std::free(points_); }

// Filling stops at kExtentPoints; corners offered after that do not enter the extent.
void ExtentBuffer::collect(int first, int last) {
  for (int i = first; i <= last && count_ < kExtentPoints; ++i) points_[count_++] = workPoint(i);
}

float ExtentBuffer::extent() const {
  return functionberechnemaxdistance_sng(&descriptor_, points_, count_);
}

double functionnorm_dbl(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

double functionskalprod_dbl(double ax, double ay, double az, double bx, double by, double bz) {
  return ax * bx + ay * by + az * bz;
}

float functionberechnelaenge_sng(const std::int16_t* line) {
  const WorkLine& l = workLine(*line);
  const ModelPoint& a = workPoint(l.startPoint);
  const ModelPoint& b = workPoint(l.endPoint);
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  const float xx = dx * dx, yy = dy * dy, zz = dz * dz;
  return std::sqrt(xx + yy + zz);
}

// Sums the cross products of each line's two ends, taken relative to the first start point, and
// halves the sum. For the unit square 0,0 1,0 1,1 0,1 the first line gives 0 and the next two give
// 1 each, so nz is 1 and the perimeter 4. The lines must form one closed chain. An empty range
// leaves every output at zero.
double functionberechneflaechenvektor_dbl(std::int16_t first, std::int16_t last, double* nx,
                                          double* ny, double* nz, float* perimeter) {
  *nx = *ny = *nz = 0;
  *perimeter = 0;
  if (first <= 0 || last < first) return 0;
  const ModelPoint p0 = workPoint(workLine(first).startPoint);
  // The last line is left out because in a closed outline it ends at p0, which makes its cross
  // product zero.
  for (int n = first; n < last; ++n) {
    const WorkLine& l = workLine(n);
    const ModelPoint& a = workPoint(l.startPoint);
    const ModelPoint& b = workPoint(l.endPoint);
    // Widening to double before subtracting keeps small faces accurate when their coordinates are
    // large.
    const double ax = a.x - static_cast<double>(p0.x), ay = a.y - static_cast<double>(p0.y),
                 az = a.z - static_cast<double>(p0.z);
    const double bx = b.x - static_cast<double>(p0.x), by = b.y - static_cast<double>(p0.y),
                 bz = b.z - static_cast<double>(p0.z);
    *nx += ay * bz - az * by;
    *ny += az * bx - ax * bz;
    *nz += ax * by - ay * bx;
  }
  // Unlike the area loop this one includes the last line, since the closing edge has a length of
  // its own.
  for (int n = first; n <= last; ++n) {
    const std::int16_t line = static_cast<std::int16_t>(n);
    *perimeter += functionberechnelaenge_sng(&line);
  }
  *nx /= 2;
  *ny /= 2;
  *nz /= 2;
  return functionnorm_dbl(*nx, *ny, *nz);
}

// Adds the signed volume of the pyramid from the origin to the face, so faces must all be wound
// the same way, outward or inward, for the shares to add up to the solid. The area is added
// without sign. On a unit cube at the origin the top face gives 1 * 1 / 3, and the three faces
// away from the origin together give 1.
short functionaddiereflaechenanteil_short(float* volume, float* area) {
  double nx, ny, nz;
  float perimeter;
  const double length = functionberechneflaechenvektor_dbl(
      talvosys.lineRangeStart, talvosys.lineRangeEnd, &nx, &ny, &nz, &perimeter);
  if (talvosys.pointRangeStart <= 0) return -1;
  const ModelPoint& p = workPoint(talvosys.pointRangeStart);
  *volume += static_cast<float>(functionskalprod_dbl(p.x, p.y, p.z, nx, ny, nz) * (1.0 / 3.0));
  *area += static_cast<float>(length);
  return -1;
}

float* berechneflaeche(float* area, float* perimeter) {
  double nx, ny, nz;
  *area = static_cast<float>(functionberechneflaechenvektor_dbl(
      talvosys.lineRangeStart, talvosys.lineRangeEnd, &nx, &ny, &nz, perimeter));
  return area;
}

// Compares every pair once, so the work grows with the square of count. Fewer than two points give
// 0.
float functionberechnemaxdistance_sng(const ArrayDescriptor* points_ad, const ModelPoint* points,
                                      std::int32_t count) {
  float largest = 0;
  const int low = points_ad->lower[1];
  for (int i = low; i < low + count; ++i) {
    const ModelPoint& a = points[dim1(points_ad, i)];
    for (int k = i + 1; k < low + count; ++k) {
      const ModelPoint& b = points[dim1(points_ad, k)];
      const float d = functionlinienlaenge3d_sng(&a.x, &a.y, &a.z, &b.x, &b.y, &b.z);
      if (d > largest) largest = d;
    }
  }
  return largest;
}

// Expects the bottom points in the first half of the range and the matching top points, in the
// same order, in the second. The ranges and the first four lines are overwritten on the way, so
// the solid must be loaded again before further use.
short functionberechnesolid_short(float* volume, float* surface, float* extent, float* bottom,
                                  float* top, float* side) {
  using namespace measuring_kernels;
  ExtentBuffer buffer("functionberechnesolid_short");
  *volume = *surface = *extent = *bottom = *top = *side = 0;
  const int firstPoint = talvosys.pointRangeStart, lastPoint = talvosys.pointRangeEnd;
  const int firstLine = talvosys.lineRangeStart, lastLine = talvosys.lineRangeEnd;
  if (firstPoint <= 0 || lastPoint < firstPoint + 1 || firstLine <= 0) return -1;
  // Points 1..10 give half = 5: bottom 1..5, top 6..10.
  const int half = (lastPoint - firstPoint + 1) / 2;
  const int lastBottomPoint = firstPoint + half - 1;
  // Bottom and top lines come first; side lines loaded with them are passed over.
  const int lastBottomLine = lastLineWithin(firstLine, lastLine, firstPoint, lastBottomPoint);
  const int lastTopLine =
      lastLineWithin(lastBottomLine + 1, lastLine, lastBottomPoint + 1, lastPoint);
  float perimeter;

  setWorkLists(firstPoint, lastBottomPoint, firstLine, lastBottomLine);
  berechneflaeche(bottom, &perimeter);
  // Lines refer to points by number, so swapping the coordinates turns the bottom outline round
  // and its area vector points away from the top's. The order is put back afterwards because the
  // side faces pair bottom and top points by position.
  reversePoints(firstPoint, lastBottomPoint);
  buffer.collect(firstPoint, lastBottomPoint);
  functionaddiereflaechenanteil_short(volume, surface);
  reversePoints(firstPoint, lastBottomPoint);

  setWorkLists(lastBottomPoint + 1, lastPoint, lastBottomLine + 1, lastTopLine);
  berechneflaeche(top, &perimeter);
  buffer.collect(lastBottomPoint + 1, lastPoint);
  functionaddiereflaechenanteil_short(volume, surface);

  // Side faces as quadrilaterals behind the last point; a point list
  // without room for them leaves them out.
  if (lastPoint + 5 > koor_ad.upper[1] || firstLine + 3 > linep_ad.upper[1]) {
    ctrace(1, "functionberechnesolid_short: kein Platz für die Seitenflächen");
  } else {
    // Each side joins two neighbouring bottom points to the two above them. With points 1..10 the
    // first side is 1, 2, 7, 6, 1 and the last 4, 5, 10, 9, 4. Only half - 1 sides are built, so
    // an outline has to repeat its first point to get its closing side. Bottom and top must be
    // measured before this, as their first lines are reused here.
    for (int j = 0; j < half - 1; ++j) {
      const int corners[5] = {firstPoint + j, firstPoint + j + 1, lastBottomPoint + j + 2,
                              lastBottomPoint + j + 1, firstPoint + j};
      for (int k = 0; k < 5; ++k) workPoint(lastPoint + 1 + k) = workPoint(corners[k]);
      for (int k = 0; k < 4; ++k) {
        WorkLine& l = workLine(firstLine + k);
        l.startPoint = static_cast<std::int16_t>(lastPoint + 1 + k);
        l.endPoint = static_cast<std::int16_t>(lastPoint + 2 + k);
      }
      setWorkLists(lastPoint + 1, lastPoint + 5, firstLine, firstLine + 3);
      buffer.collect(lastPoint + 1, lastPoint + 5);
      // The growth of the total surface is the area of this one side; the largest is kept.
      const float before = *surface;
      functionaddiereflaechenanteil_short(volume, surface);
      if (*surface - before > *side) *side = *surface - before;
    }
  }
  *extent = buffer.extent();
  return -1;
}

// Returns -1 when at least one marked face was found, otherwise 0. An output without a match keeps
// the caller's value, and of several matching faces the last one visited counts.
short functiongetkomplexiabflaechen_short(const std::int32_t* solid, std::int32_t* inner,
                                          std::int32_t* outer, std::int32_t* floor) {
  // Reading the faces overwrites these globals, so every exit must go through restore. The work
  // ranges emptied below are not put back.
  const IndexRecord savedIndex = cadindex;
  char savedText[kAttributeTextSize];
  std::memcpy(savedText, attribut, sizeof savedText);
  const auto restore = [&] {
    cadindex = savedIndex;
    std::memcpy(attribut, savedText, sizeof savedText);
  };
  long n = *solid;
  resetlinep();
  if (functionreadindex_short(&n) == 0) {
    restore();
    return 0;
  }
  readattribut();
  if (functionreadkomplexsolid_short() == 0) {
    restore();
    return 0;
  }
  bool found = false;
  walkFaceChain(ksolid.firstFace - kEntityReferenceBias, ksolid.faceCount,
                [&](std::int32_t face, std::int32_t& next) {
                  long f = face;
                  if (functionreadindex_short(&f) == 0) return false;
                  readattribut();
                  AttributeText value;
                  if (qmCAD_GetAtrib1V(attribut, "b_area=", value) == 1) {
                    *floor = face;
                    found = true;
                  }
                  if (qmCAD_GetAtrib1V(attribut, "s_area=", value) == 1) {
                    const int side = std::atoi(value);
                    if (side == 5) *inner = face, found = true;
                    if (side == 2) *outer = face, found = true;
                  }
                  // The link to the next face is taken from the attribute text, which must still
                  // be that of the current face.
                  next = object_parts::nextFaceOf(attribut);
                  return next > 0;
                });
  restore();
  return found ? -1 : 0;
}
