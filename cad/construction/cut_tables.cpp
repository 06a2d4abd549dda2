// The polygon clipper of the cut routines: classification against a plane
// shifted in small steps off vertices that lie in it, crossing points on
// the plane itself, the pairing test for polygons that cross the plane
// more than twice, chaining and splitting of the result into polygons.
#include "cut_tables.h"

#include <cmath>
#include <cstdlib>

#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_services.h"

std::vector<EdgeRecord> eingabekanten;
std::vector<EdgeRecord> ergebniskanten;
std::vector<EdgeRecord> schnittkanten;

namespace {

constexpr double kPlaneShift = 0.00005;
constexpr float kSamePoint = 0.00001F;
// Far more shifts than any set of vertices can need; ends a degenerate loop.
constexpr int kMaxShifts = 100000;

const char* const kTooManyEdges = "Es sind zu viele neue Flächenkanten entstanden.";

struct Plane {
  double a, b, c, d;
  double distance(float x, float y, float z, double e) const { return a * x + b * y + c * z + e; }
};

// In the plane: the distance rounds to 0 at three decimals (never for a
// distance of 0.001 or more, which skips the rounding on most vertices).
bool inPlane(double distance) {
  return std::fabs(distance) < 0.001 && functionrunde_sng(static_cast<float>(distance)) == 0.0F;
}

int signOf(double distance) { return distance > 0 ? 1 : -1; }

// The point where the edge's line meets the unshifted plane.
CutPoint crossing(const Plane& plane, const EdgeRecord& edge) {
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(edge.x1, edge.y1, edge.z1, edge.x2, edge.y2, edge.z2, &ux, &uy, &uz, &length);
  const double along = plane.a * ux + plane.b * uy + plane.c * uz;
  const double t = along == 0 ? 0 : plane.distance(edge.x1, edge.y1, edge.z1, plane.d) / along;
  return {static_cast<float>(edge.x1 - t * ux), static_cast<float>(edge.y1 - t * uy),
          static_cast<float>(edge.z1 - t * uz)};
}

bool samePoint(float x1, float y1, float z1, float x2, float y2, float z2) {
  return std::fabs(x1 - x2) < kSamePoint && std::fabs(y1 - y2) < kSamePoint &&
         std::fabs(z1 - z2) < kSamePoint;
}

// Appends `edge` to ergebniskanten; false when the table is full.
bool appendResult(const EdgeRecord& edge, int* resultCount) {
  if (*resultCount + 1 >= static_cast<int>(ergebniskanten.size())) return false;
  ergebniskanten[++*resultCount] = edge;
  return true;
}

EdgeRecord withEnds(const EdgeRecord& edge, const CutPoint& from, const CutPoint& to) {
  EdgeRecord result = edge;
  result.flags = 0;
  result.nextEdge = 0;
  result.x1 = from.x;
  result.y1 = from.y;
  result.z1 = from.z;
  result.x2 = to.x;
  result.y2 = to.y;
  result.z2 = to.z;
  return result;
}

CutPoint startOf(const EdgeRecord& edge) { return {edge.x1, edge.y1, edge.z1}; }
CutPoint endOf(const EdgeRecord& edge) { return {edge.x2, edge.y2, edge.z2}; }

// The sides of the ends of input edge i against the shifted plane:
// endSides[2 i] for its start, endSides[2 i + 1] for its end.
std::vector<signed char> endSides;

// Shifts `e` until no end of the input edges lies in the plane and
// classifies the ends against the shifted plane (endSides); false when a
// degenerate input keeps a vertex in it.
bool shiftOffVertices(const Plane& plane, int count, double* e) {
  if (endSides.size() < static_cast<std::size_t>(2 * count + 2))
    endSides.resize(static_cast<std::size_t>(2 * count + 2));
  for (int shifts = 0; shifts < kMaxShifts; ++shifts) {
    bool onPlane = false;
    for (int i = 1; i <= count && !onPlane; ++i) {
      const EdgeRecord& edge = eingabekanten[i];
      const double from = plane.distance(edge.x1, edge.y1, edge.z1, *e);
      const double to = plane.distance(edge.x2, edge.y2, edge.z2, *e);
      onPlane = inPlane(from) || inPlane(to);
      endSides[2 * i] = static_cast<signed char>(signOf(from));
      endSides[2 * i + 1] = static_cast<signed char>(signOf(to));
    }
    if (!onPlane) return true;
    *e += kPlaneShift;
  }
  return false;
}

// Pairing test: whether the crossings follow each other along the plane
// (then pairs of crossings are joined, the first with the last).
bool pairingMode(const Plane& plane, int count) {
  int k = 0;
  int m = 0;
  CutPoint reference{};
  double stored[3] = {0, 0, 0};
  float storedLength = 0;
  float lastLength = 0;
  for (int i = 1; i <= count; ++i) {
    if (endSides[2 * i] == endSides[2 * i + 1]) continue;
    const CutPoint p = crossing(plane, eingabekanten[i]);
    ++k;
    if (k == 1) {
      reference = p;
      continue;
    }
    float v[3] = {0, 0, 0};
    float length = 0;
    qmCAD_Get3DVector(p.x, p.y, p.z, reference.x, reference.y, reference.z, &v[0], &v[1], &v[2],
                      &length);
    lastLength = length;
    bool same = k == 2;
    if (!same) {
      for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(v[axis]) >= kSamePoint) {
          same = (v[axis] > 0) == (stored[axis] > 0);
          break;
        }
      }
    }
    if (!same) break;
    for (int axis = 0; axis < 3; ++axis) stored[axis] = v[axis];
    storedLength = length;
    reference = p;
    ++m;
  }
  if (lastLength < storedLength) --m;
  return k >= 3 && m % 2 == 0;
}

// What pass 2 carries from crossing to crossing: the count of crossings so
// far, the side the first one enters, the first crossing (with its input
// edge), the previous and the latest.
struct ClipState {
  bool collect;
  bool closed;
  int* resultCount;
  int* cutCount;
  int j = 0;
  bool entering = false;
  CutPoint first{}, last{}, latest{};
  const EdgeRecord* firstEdge = nullptr;
};

// With cut edges collected, copies the latest result edge to schnittkanten;
// false on a full table.
bool collectLast(ClipState& st) {
  if (!st.collect) return true;
  if (*st.cutCount + 1 >= static_cast<int>(schnittkanten.size())) return false;
  schnittkanten[++*st.cutCount] = ergebniskanten[*st.resultCount];
  return true;
}

// The first crossing, kept for the edge that closes the polygon.
void keepFirst(ClipState& st, const EdgeRecord& edge, const CutPoint& p) {
  st.first = p;
  st.firstEdge = &edge;
}

// A crossing in pairing mode: an odd one joins the previous pair's last
// crossing to this one (closed polygons), an even one ends the pair.
bool pairedCrossing(ClipState& st, const EdgeRecord& edge, const CutPoint& p) {
  bool ok = true;
  if (st.j % 2 == 0) {
    ok = st.entering ? verbindeschnittp2(edge, p, st.resultCount)
                     : verbindeschnittp1(edge, p, st.resultCount);
  } else if (st.entering) {
    if (st.j == 1)
      keepFirst(st, edge, p);
    else if (st.closed)
      ok = verbindeletzteschnitte12(edge, st.last, p, st.resultCount) && collectLast(st);
    ok = ok && verbindeschnittp1(edge, p, st.resultCount);
  } else {
    ok = verbindeschnittp2(edge, p, st.resultCount);
    if (st.j == 1)
      keepFirst(st, edge, p);
    else if (st.closed)
      ok = ok && verbindeletzteschnitte21(edge, st.last, p, st.resultCount) && collectLast(st);
  }
  st.last = p;
  return ok;
}

// A crossing without pairing: each odd crossing is joined to the next even
// one (closed polygons).
bool plainCrossing(ClipState& st, const EdgeRecord& edge, const CutPoint& p) {
  bool ok = true;
  if (st.j % 2 == 1) {
    ok = st.entering ? verbindeschnittp1(edge, p, st.resultCount)
                     : verbindeschnittp2(edge, p, st.resultCount);
    st.last = p;
  } else if (st.entering) {
    ok = verbindeschnittp2(edge, p, st.resultCount);
    if (st.closed)
      ok = ok && verbindeletzteschnitte21(edge, st.last, p, st.resultCount) && collectLast(st);
  } else {
    if (st.closed)
      ok = verbindeletzteschnitte12(edge, st.last, p, st.resultCount) && collectLast(st);
    ok = ok && verbindeschnittp1(edge, p, st.resultCount);
  }
  return ok;
}

// Pass 2 for a fixed shift: the result edges in input order; cut edges are
// also copied to schnittkanten after *cutCount. False on a full table.
bool clipPass(const Plane& plane, int count, int side, bool pairing, bool collect,
              bool closed, int* resultCount, int* cutCount) {
  ClipState st{
      .collect = collect, .closed = closed, .resultCount = resultCount, .cutCount = cutCount};
  for (int i = 1; i <= count; ++i) {
    const EdgeRecord& edge = eingabekanten[i];
    const int s1 = endSides[2 * i];
    const int s2 = endSides[2 * i + 1];
    if (s1 == s2) {
      if (s1 == side && !appendResult(edge, resultCount)) return false;
      continue;
    }
    ++st.j;
    const CutPoint p = crossing(plane, edge);
    st.latest = p;
    if (st.j == 1) st.entering = s2 == side;
    const bool ok = pairing ? pairedCrossing(st, edge, p) : plainCrossing(st, edge, p);
    if (!ok) return false;
  }
  if (pairing && closed && st.j > 0) {
    const bool ok =
        st.entering ? verbindeerstenschnitt21(*st.firstEdge, st.first, st.latest, resultCount)
                    : verbindeerstenschnitt12(*st.firstEdge, st.first, st.latest, resultCount);
    if (!ok || !collectLast(st)) return false;
  }
  return true;
}

}  // namespace

int cutTableCapacity() {
  const std::size_t size = static_cast<std::size_t>(MaximalPoints4Surface > 0 ? MaximalPoints4Surface : 0) + 1;
  if (eingabekanten.size() == size && ergebniskanten.size() == size && schnittkanten.size() == size)
    return static_cast<int>(size) - 1;
  for (auto* table : {&eingabekanten, &ergebniskanten, &schnittkanten})
    if (table->size() != size) table->assign(size, EdgeRecord{});
  return static_cast<int>(size) - 1;
}

bool verbindeschnittp1(const EdgeRecord& edge, const CutPoint& point, int* resultCount) {
  return appendResult(withEnds(edge, point, endOf(edge)), resultCount);
}

bool verbindeschnittp2(const EdgeRecord& edge, const CutPoint& point, int* resultCount) {
  return appendResult(withEnds(edge, startOf(edge), point), resultCount);
}

bool verbindeletzteschnitte12(const EdgeRecord& edge, const CutPoint& last,
                              const CutPoint& current, int* resultCount) {
  return appendResult(withEnds(edge, last, current), resultCount);
}

bool verbindeletzteschnitte21(const EdgeRecord& edge, const CutPoint& last,
                              const CutPoint& current, int* resultCount) {
  return appendResult(withEnds(edge, current, last), resultCount);
}

bool verbindeerstenschnitt12(const EdgeRecord& edge, const CutPoint& first, const CutPoint& last,
                             int* resultCount) {
  return appendResult(withEnds(edge, first, last), resultCount);
}

bool verbindeerstenschnitt21(const EdgeRecord& edge, const CutPoint& first, const CutPoint& last,
                             int* resultCount) {
  return appendResult(withEnds(edge, last, first), resultCount);
}

void chainCutEdges(std::vector<EdgeRecord>& table, int first, int last) {
  for (int l = first + 1; l <= last; ++l) {
    const EdgeRecord& previous = table[l - 1];
    for (int n = l; n <= last; ++n) {
      if (samePoint(table[n].x1, table[n].y1, table[n].z1, previous.x2, previous.y2,
                    previous.z2)) {
        if (n != l) std::swap(table[n], table[l]);
        break;
      }
    }
  }
}

short splitCutPolygons(int count, const ArrayDescriptor* polygonEnds_ad, short* polygonEnds) {
  if (count <= 0) return 0;
  const int limit = polygonEnds_ad->upper[1];
  short polygons = 1;
  for (int l = 2; l <= count; ++l) {
    const EdgeRecord& previous = ergebniskanten[l - 1];
    const EdgeRecord& edge = ergebniskanten[l];
    if (samePoint(edge.x1, edge.y1, edge.z1, previous.x2, previous.y2, previous.z2)) continue;
    if (polygons >= limit) {
      qm_InfoWait(4, "Verdeckte Linien", kTooManyEdges);
      break;
    }
    polygonEnds[dim1(polygonEnds_ad, polygons)] = static_cast<short>(l - 1);
    ++polygons;
  }
  polygonEnds[dim1(polygonEnds_ad, polygons)] = static_cast<short>(count);
  return polygons;
}

bool cutPairingMode(double a, double b, double c, double d, int inputCount) {
  const Plane plane{a, b, c, d};
  double e = d;
  return inputCount > 0 && inputCount <= cutTableCapacity() &&
         shiftOffVertices(plane, inputCount, &e) && pairingMode(plane, inputCount);
}

short lineinsidetest(Widget, const short* side, const double* a, const double* b, const double* c,
                     const double* d, const short* inputCount, short* polygonCount,
                     const ArrayDescriptor* polygonEnds_ad, short* polygonEnds,
                     const short* collectCut, short* cutCount, const short* open) {
  const int capacity = cutTableCapacity();
  *polygonCount = 0;
  const int count = *inputCount;
  const Plane plane{*a, *b, *c, *d};
  const bool collect = *collectCut != 0;
  const bool closed = *open == 0;
  if (count <= 0) return -1;
  if (count > capacity) {
    qm_InfoWait(4, "Verdeckte Linien", kTooManyEdges);
    return 0;
  }

  double e = *d;
  if (!shiftOffVertices(plane, count, &e)) return -1;
  const bool pairing = pairingMode(plane, count);

  int resultCount = 0;
  int cuts = *cutCount;
  if (!clipPass(plane, count, *side, pairing, collect, closed, &resultCount, &cuts)) {
    qm_InfoWait(4, "Verdeckte Linien", kTooManyEdges);
    return 0;
  }
  *cutCount = static_cast<short>(cuts);
  chainCutEdges(ergebniskanten, 1, resultCount);
  *polygonCount = splitCutPolygons(resultCount, polygonEnds_ad, polygonEnds);
  return -1;
}
