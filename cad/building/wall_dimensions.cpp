// Automatic dimensioning of a plan's walls: the wall contours sorted into
// outer and inner walls by side, then per side either a raster of help
// lines where the chains belong (command 87) or the dimension chains and
// an overall dimension (command 86), each one metre further out.
#include "building_commands.h"

#include "wall_finders.h"

#include "dimensions.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_files.h"
#include "entity_readers.h"
#include "entity_writers.h"

#include "qm_attrib.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdlib>

namespace wall_dimensions {
namespace {

constexpr float kChainTextSize = 0.0025f;
constexpr float kOverallTextSize = 0.003f;
constexpr float kFirstLevel = 3;
constexpr float kOuterShift = 0.4f;
constexpr float kInnerShift = 2999;

// The sides of the plan: 0 bottom, 1 top, 2 left, 3 right.
bool alongX(int side) { return side <= 1; }
// Away from the plan is towards smaller coordinates on sides 0 and 2.
float outward(int side) { return side == 0 || side == 2 ? -1.0f : 1.0f; }

float sideValue(const WallContour& c, int side) {
  switch (side) {
    case 0: return c.minY;
    case 1: return c.maxY;
    case 2: return c.minX;
    default: return c.maxX;
  }
}

// The coordinate of a point across the chain axis, and along it.
float across(int side, float x, float y) { return alongX(side) ? y : x; }
float& along(int side, ModelPoint& p) { return alongX(side) ? p.x : p.y; }

// --- The work range of the probe lines -------------------------------------------------

void startWorkRange() {
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = 0;
}

bool roomForLines(int lines) {
  return talvosys.pointRangeEnd + 2 * lines <= koor_ad.upper[1] &&
         talvosys.lineRangeEnd + lines <= linep_ad.upper[1];
}

void appendLine(const WallContourEntry& e) {
  if (!roomForLines(1)) return;
  const int first = talvosys.pointRangeEnd + 1;
  workPoint(first) = {e.x1, e.y1, e.z1};
  workPoint(first + 1) = {e.x2, e.y2, e.z2};
  talvosys.pointRangeEnd = static_cast<std::int16_t>(first + 1);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(talvosys.lineRangeEnd + 1);
  WorkLine& line = workLine(talvosys.lineRangeEnd);
  line = WorkLine{};
  line.startPoint = static_cast<std::int16_t>(first);
  line.endPoint = static_cast<std::int16_t>(first + 1);
  line.pen = line.width = line.lineType = 1;
}

// Both side lines moved apart along the chain axis by `shift` at each end.
void extendSideLines(int side, float shift) {
  const int n = talvosys.pointRangeEnd;
  for (const int first : {n - 3, n - 1}) {
    float& a = along(side, workPoint(first));
    float& b = along(side, workPoint(first + 1));
    if (a >= b) {
      a += shift;
      b -= shift;
    } else {
      a -= shift;
      b += shift;
    }
  }
}

bool parallelToChain(int side, const WallContourEntry& e) {
  const float component = alongX(side) ? e.ux : e.uy;
  return std::fabs(std::fabs(component) - 1.0f) < 0.001f;
}

// A wall's side lines into the work range, moved apart when it runs along
// the chain.
void appendSideLines(int side, const WallContourEntry& e, float shift) {
  if (!roomForLines(2)) return;
  if (!_holewandseitenlinien(e.record)) return;
  extendSideLines(side, parallelToChain(side, e) ? shift : 0);
}

// --- One side --------------------------------------------------------------------------

struct Tables {
  WallContour contour{};
  WallTable outer, inner;
};

// The probe lines of pass 4, 3, 2 or 1 of the side.
void fillPass(const Tables& t, int side, int pass) {
  const WallContour& c = t.contour;
  if (pass >= 3) {
    const float centre = alongX(side) ? c.centreY : c.centreX;
    const float r = (sideValue(c, side) + centre) / 2;
    for (int i = 0; i < std::min<int>(c.innerCount[side], kWallTableRows); ++i) {
      const WallContourEntry& e = t.inner.at(i, side);
      const float mid = across(side, (e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2);
      // Pass 4 takes the walls on the centre's side of r, r included.
      const bool centreSide = outward(side) < 0 ? mid >= r : mid <= r;
      if (centreSide == (pass == 4)) appendSideLines(side, e, kInnerShift);
    }
    return;
  }
  for (int i = 0; i < std::min<int>(c.outerCount[side], kWallTableRows); ++i) {
    const WallContourEntry& e = t.outer.at(i, side);
    if (pass == 2)
      appendSideLines(side, e, kOuterShift);
    else
      appendLine(e);
  }
}

// Places closer than this along a chain are one.
constexpr float kSamePlace = 0.001f;

// The places along the side's chain axis where the probe lines of the work
// range cross the drawing: the ends of the dimensions the chain through
// (x, y) would get, close ones once.
std::vector<float> chainPlaces(int side, float x, float y) {
  std::vector<ModelPoint> cuts(static_cast<std::size_t>(MaximalPoints4Surface) + 1);
  ArrayDescriptor descriptor{1, sizeof(ModelPoint), {0, 0}, {0, MaximalPoints4Surface},
                             "chainPlaces"};
  const float vx = alongX(side) ? 1.0f : 0.0f, vy = alongX(side) ? 0.0f : 1.0f;
  short count = 0;
  const short all = -1;
  _findallcuts(&descriptor, cuts.data(), &x, &y, &vx, &vy, &count, &all);
  std::vector<float> places;
  for (int i = 1; i <= count; ++i) {
    const float place = alongX(side) ? cuts[static_cast<std::size_t>(i)].x
                                     : cuts[static_cast<std::size_t>(i)].y;
    if (places.empty() || std::fabs(place - places.back()) > kSamePlace) places.push_back(place);
  }
  return places;
}

bool samePlaces(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > kSamePlace) return false;
  return true;
}

// The chains of passes 4 to 1 and the overall dimension of one side, each
// one level further out. A pass whose chain would have no dimension, or
// repeat the chain before it, is not written and keeps its level; the
// overall dimension is not written when the last chain already is it (one
// straight outer face).
void dimensionSide(Widget widget, const Tables& t, int side) {
  const WallContour& c = t.contour;
  float level = kFirstLevel;
  std::vector<float> last;
  for (const int pass : {4, 3, 2, 1}) {
    startWorkRange();
    fillPass(t, side, pass);
    if (talvosys.lineRangeEnd < 1) continue;
    const float at = sideValue(c, side) + outward(side) * level;
    const float x = alongX(side) ? c.centreX : at, y = alongX(side) ? at : c.centreY;
    const std::vector<float> places = chainPlaces(side, x, y);
    if (places.size() < 2 || samePlaces(places, last)) continue;
    zeichnung.Dimension_Size = kChainTextSize;
    if (alongX(side))
      generateautodimlinefrom1line(widget, x, y, 0, 1, 0, 0, -1);
    else
      generateautodimlinefrom1line(widget, x, y, 0, 0, 1, 0, -1);
    last = places;
    level += 1;
  }
  const float low = alongX(side) ? c.minX : c.minY, high = alongX(side) ? c.maxX : c.maxY;
  if (samePlaces({low, high}, last)) return;
  zeichnung.Dimension_Size = kOverallTextSize;
  const float at = sideValue(c, side) + outward(side) * level;
  if (alongX(side))
    dohordimline(widget, c.minX, at, 0, c.minX, c.maxX, c.minX, at, 0, c.maxX, at, 0);
  else
    doverdimline(widget, at, c.minY, 0, c.minY, c.maxY, at, c.minY, 0, at, c.maxY, 0);
}

void helpLineRaster(Widget widget, const WallContour& c) {
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  for (int side = 0; side < kWallTableClasses; ++side) {
    if (c.outerCount[side] <= 0) continue;
    const int last = c.outerCount[side] > 1 ? 6 : 5;
    for (int k = 3; k <= last; ++k) {
      const float at = sideValue(c, side) + outward(side) * static_cast<float>(k);
      if (alongX(side))
        addnewhelpline(c.centreX, at, 0, 1, 0, 0, (c.maxX - c.minX) / 2);
      else
        addnewhelpline(at, c.centreY, 0, 0, 1, 0, (c.maxY - c.minY) / 2);
    }
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

}  // namespace
}  // namespace wall_dimensions

bool _holewandseitenlinien(std::int32_t record) {
  long n = record;
  if (functionreadindex_short(&n) == 0) return false;
  readattribut();
  char first[QM_ATTRIBUTE_SIZE], second[QM_ATTRIBUTE_SIZE];
  qmCAD_GetAtrib2V(attribut, ">we=", first, second);
  for (const char* value : {first, second}) {
    long side = std::atol(value) - 3;
    if (functionreadindex_short(&side) == 0 || functionreadlinieappend_short() == 0) return false;
  }
  return true;
}

void drawmasshelplines(Widget widget, short mode) {
  using namespace wall_dimensions;
  Tables t;
  if (findouterwalls(widget, &t.contour, t.outer.descriptor(), t.outer.data(), kWallScanStep) == 0)
    return;
  findinnerwalls(widget, &t.contour, t.outer.descriptor(), t.outer.data(), t.inner.descriptor(),
                 t.inner.data());
  if (mode == 0) {
    helpLineRaster(widget, t.contour);
  } else if (mode == 1) {
    const float size = zeichnung.Dimension_Size;
    for (int side = 0; side < kWallTableClasses; ++side)
      if (t.contour.outerCount[side] > 0) dimensionSide(widget, t, side);
    zeichnung.Dimension_Size = size;
  }
}
