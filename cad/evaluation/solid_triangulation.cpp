// Triangulation of a solid set. Each surface is taken into a plane frame
// (its first start point the origin, its first edge on x, the surface in
// z = 0), its openings are joined to the outline by bridge edges into one
// polygon, and the polygon is cut into triangles by ear clipping; every
// triangle is mapped back and written as a plane of three edges.
#include "solid_triangulation.h"

#include "geometry.h"
#include "solid_files.h"
#include "view_geometry.h"

#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "record_in_place.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace solid_triangulation {
namespace {

constexpr const char* kSource = "tlv4tria";
constexpr int kMaxOpenings = 64;
// Line byte: the edge's points are in the plane frame.
constexpr std::uint8_t kInFrame = 0x80;
// Flags: the edge's end may not start a bridge.
constexpr std::uint8_t kNoBridge = 0x01;
constexpr std::uint8_t kMadeEdge = 2;  // line type of edges the triangulation makes
constexpr float kShortEdge = 0.001f;
constexpr float kFarPair = 10000.0f;
constexpr const char* kTooManyOpenings = "Es sind zu viele Öffnungen in einer Fläche vorhanden.";
constexpr const char* kTooManyEdges = "Eine Fläche hat zu viele Kanten.";

using record_io::Stop;

float length3d(const EdgeRecord& e) {
  return functionlinienlaenge3d_sng(&e.x1, &e.y1, &e.z1, &e.x2, &e.y2, &e.z2);
}

float distance2d(float x1, float y1, float x2, float y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

int signOf(float value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

struct Direction {
  float x = 0, y = 0;
};

Direction directionOf(float x1, float y1, float x2, float y2) {
  Direction d;
  float length = 0;
  functionvektorparameter2d_short(&x1, &y1, &x2, &y2, &d.x, &d.y, &length);
  return d;
}

Direction directionOf(const EdgeRecord& e) { return directionOf(e.x1, e.y1, e.x2, e.y2); }

// One opening among the raw edges: first and last edge (last 0 once
// joined).
struct Opening {
  int first = 0, last = 0;
};

class Triangulator {
 public:
  Triangulator(std::FILE* srcPlanes, std::FILE* srcEdges, std::FILE* dstPlanes,
               std::FILE* dstEdges)
      : srcPlanes_(srcPlanes), srcEdges_(srcEdges), dstPlanes_(dstPlanes), dstEdges_(dstEdges) {
    capacity_ = std::max<int>(MaximalPoints4Surface, 3);
    raw_.resize(static_cast<std::size_t>(capacity_) + 1);
    poly_.resize(static_cast<std::size_t>(capacity_) + 1);
    saved_.resize(static_cast<std::size_t>(capacity_) + 1);
  }

  void run() {
    const Stop stop{kSource, "triangulatesolidfile", __LINE__};
    PlaneFileHeader header{};
    record_io::seek(srcPlanes_, 0, stop);
    record_io::read<kPlaneFileHeaderSize>(srcPlanes_, header, stop);
    const long planes = (vdisk_lof(srcPlanes_) - static_cast<long>(kPlaneFileHeaderSize)) /
                        static_cast<long>(kPlaneRecordSize);
    PlaneRecord endMark{};
    endMark.flags = PLANE_END_MARK;
    for (std::int32_t n = 1; n <= planes; ++n) {
      record_io::readInPlace<kPlaneRecordSize>(srcPlanes_, planePosition(n), source_, stop);
      if (source_.flags == PLANE_END_MARK) {
        endMark = source_;
        break;
      }
      surface();
      talvosys.matrixLevel = 0;
    }
    if (unclosed_ > 0)
      ctrace(1, _gtprintf(qm_LangTrans("Es können %d leere Flächen nicht dargestellt werden."),
                          unclosed_));
    if (unsplit_ > 0)
      ctrace(1, _gtprintf(qm_LangTrans("%d Flächen ließen sich nicht vollständig in Dreiecke "
                                       "teilen."),
                          unsplit_));
    if (skipped_ > 0)
      ctrace(1, _gtprintf(qm_LangTrans("%d Flächen mit Öffnungen wurden übergangen."), skipped_));
    const Stop end{kSource, "triangulatesolidfile", __LINE__};
    record_io::seek(dstPlanes_, planePosition(planeCounter_), end);
    record_io::write<kPlaneRecordSize>(dstPlanes_, endMark, end);
    header.planeCount = planeCounter_ - 1;
    record_io::seek(dstPlanes_, 0, end);
    record_io::write<kPlaneFileHeaderSize>(dstPlanes_, header, end);
    talvosys.matrixLevel = 0;
  }

 private:
  static long planePosition(std::int32_t n) {
    return static_cast<long>(kPlaneFileHeaderSize) +
           (static_cast<long>(n) - 1) * static_cast<long>(kPlaneRecordSize);
  }

  // --- Reading ---------------------------------------------------------------

  void readTexture() {
    std::memset(texture_, 0, sizeof texture_);
    hasTexture_ = source_.textureReference > 0;
    if (!hasTexture_) return;
    const Stop stop{kSource, "triangulatesolidfile", __LINE__};
    std::array<std::uint8_t, kTextureRecordSize> buffer;
    std::memcpy(texture_, record_io::bytesAt(srcEdges_, source_.textureReference - 1, buffer, stop),
                kTextureRecordSize);
  }

  // The plane's edge chain, each with its position in the chain (from 1);
  // false when it is longer than the work arrays.
  template <typename Each>
  bool forChain(Each each) {
    const Stop stop{kSource, "triangulatesolidfile", __LINE__};
    std::int32_t next = source_.firstEdge;
    for (int position = 1; next > 0; ++position) {
      if (position > capacity_) {
        qm_InfoWait(1, "", qm_LangTrans(kTooManyEdges));
        return false;
      }
      EdgeRecord e{};
      record_io::readInPlace<kEdgeRecordSize>(
          srcEdges_, (static_cast<long>(next) - 1) * static_cast<long>(kEdgeRecordSize), e, stop);
      next = e.nextEdge;
      each(e, position);
    }
    return true;
  }

  // --- One surface -------------------------------------------------------------

  void surface() {
    readTexture();
    if (source_.edgeCount < 3) {
      lines();
    } else if (source_.holeEdgeCount <= 0) {
      withoutOpenings();
    } else {
      withOpenings();
    }
  }

  void lines() {
    forChain([&](EdgeRecord e, int) {
      if (length3d(e) <= kShortEdge) return;
      const std::int32_t slot = edgeCounter_ + 1;
      e.nextEdge = 0;
      writeEdge(e, "__WriteLine");
      writePlane(1, slot, "__WriteLine");
    });
  }

  void withoutOpenings() {
    count_ = 0;
    const bool fits = forChain([&](const EdgeRecord& e, int) {
      if (length3d(e) > kShortEdge) poly_[++count_] = e;
    });
    if (!fits || count_ < 3) return;
    const EdgeRecord& first = poly_[1];
    const EdgeRecord& last = poly_[count_];
    if (functionlinienlaenge3d_sng(&last.x2, &last.y2, &last.z2, &first.x1, &first.y1,
                                   &first.z1) > kShortEdge) {
      ++unclosed_;
      return;
    }
    if (count_ >= 4 && buildFrame(poly_[1], poly_[2], poly_[3])) {
      for (int i = 1; i <= count_; ++i) {
        poly_[i].pen = source_.pen;
        if (count_ >= 5) toFrame(poly_[i]);
      }
    }
    dispatch();
  }

  void withOpenings() {
    int kept = 0, outer = 0;
    const int outerInChain = source_.edgeCount - source_.holeEdgeCount;
    const bool fits = forChain([&](EdgeRecord e, int position) {
      if (length3d(e) <= kShortEdge) return;
      e.pen = source_.pen;
      raw_[++kept] = e;
      if (position <= outerInChain) outer = kept;
    });
    if (!fits || kept <= 5) return;
    if (!buildFrame(raw_[1], raw_[2], raw_[3])) return;
    for (int i = 1; i <= kept; ++i) toFrame(raw_[i]);

    std::vector<Opening> openings;
    for (int start = outer + 1; start <= kept;) {
      int end = start;
      while (end <= kept &&
             distance2d(raw_[end].x2, raw_[end].y2, raw_[start].x1, raw_[start].y1) >= kShortEdge)
        ++end;
      if (end > kept) {  // the loop never closes
        ++skipped_;
        return;
      }
      if (static_cast<int>(openings.size()) == kMaxOpenings) {
        qm_InfoWait(1, "", qm_LangTrans(kTooManyOpenings));
        return;
      }
      openings.push_back({start, end});
      start = end + 1;
    }
    if (kept + 2 * static_cast<int>(openings.size()) > capacity_) {
      qm_InfoWait(1, "", qm_LangTrans(kTooManyEdges));
      return;
    }
    if (outer < 1) {  // nothing to join the openings to
      ++skipped_;
      return;
    }
    count_ = 0;
    for (int i = 1; i <= outer; ++i) poly_[++count_] = raw_[i];
    for (std::size_t joined = 0; joined < openings.size(); ++joined) {
      if (!joinNearest(openings)) {
        ++skipped_;
        return;
      }
    }
    dispatch();
  }

  // Joins the opening with the vertex nearest to a vertex of the working
  // polygon; false when no pair is closer than kFarPair.
  bool joinNearest(std::vector<Opening>& openings) {
    float best = kFarPair;
    int outerEdge = 0, opening = -1, vertex = 0;
    for (int e = 1; e <= count_; ++e) {
      if (poly_[e].flags & kNoBridge) continue;
      for (std::size_t o = 0; o < openings.size(); ++o) {
        if (openings[o].last == 0) continue;
        for (int m = openings[o].first; m <= openings[o].last; ++m) {
          if (raw_[m].flags & kNoBridge) continue;
          const float d = distance2d(poly_[e].x2, poly_[e].y2, raw_[m].x1, raw_[m].y1);
          if (d < best) best = d, outerEdge = e, opening = static_cast<int>(o), vertex = m;
        }
      }
    }
    if (opening < 0) return false;
    Opening& chosen = openings[static_cast<std::size_t>(opening)];
    int savedCount = 0;
    for (int e = outerEdge + 1; e <= count_; ++e) saved_[++savedCount] = poly_[e];
    count_ = outerEdge;
    poly_[outerEdge].flags |= kNoBridge;
    const EdgeRecord anchor = poly_[outerEdge];
    const EdgeRecord& target = raw_[vertex];
    const bool bridged = best >= 0.00001f;
    const auto bridge = [&](float x1, float y1, float z1, float x2, float y2, float z2) {
      EdgeRecord b = anchor;
      b.x1 = x1, b.y1 = y1, b.z1 = z1, b.x2 = x2, b.y2 = y2, b.z2 = z2;
      b.flags = kNoBridge;
      b.lineType = kMadeEdge;
      b.width = 1 | kInFrame;
      append(b);
    };
    if (bridged) bridge(anchor.x2, anchor.y2, anchor.z2, target.x1, target.y1, target.z1);
    for (int m = vertex; m <= chosen.last; ++m) append(raw_[m]);
    for (int m = chosen.first; m < vertex; ++m) append(raw_[m]);
    poly_[count_].flags = kNoBridge;
    if (bridged) bridge(target.x1, target.y1, target.z1, anchor.x2, anchor.y2, anchor.z2);
    for (int e = 1; e <= savedCount; ++e) append(saved_[e]);
    chosen.last = 0;
    return true;
  }

  void append(const EdgeRecord& e) {
    if (count_ >= capacity_) {  // ruled out by the room check before the joins
      qm_InfoWait(1, "", qm_LangTrans(kTooManyEdges));
      return;
    }
    poly_[++count_] = e;
  }

  // --- The plane frame ---------------------------------------------------------

  bool buildFrame(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c) {
    short level = 0, inverseLevel = 0;
    if (generiereplazierungsmatrix(a.x1, a.y1, a.z1, b.x1, b.y1, b.z1, c.x1, c.y1, c.z1, 0, 0, 0,
                                   1, 0, 0, 1, 1, 0, 1, 1, 1, 0, &level, &inverseLevel) == 0)
      return false;
    frameLevel_ = level;
    return true;
  }

  void toFrame(EdgeRecord& e) const {
    talvosys.matrixLevel = frameLevel_;
    transform(&e.x1, &e.y1, &e.z1);
    transform(&e.x2, &e.y2, &e.z2);
    talvosys.matrixLevel = 0;
    e.width |= kInFrame;
  }

  void fromFrame(EdgeRecord& e) const {
    if ((e.width & kInFrame) == 0) return;
    talvosys.matrixLevel = frameLevel_;
    retransform(&e.x1, &e.y1, &e.z1);
    retransform(&e.x2, &e.y2, &e.z2);
    talvosys.matrixLevel = 0;
    e.width &= 0x03;
  }

  // --- Cutting the polygon -------------------------------------------------------

  void dispatch() {
    if (count_ == 3) {
      writeTriangle(1, 3);
    } else if (count_ == 4) {
      quadrilateral();
    } else if (count_ >= 5) {
      split();
    }
  }

  // On the diagonal from corner 1 to 3, or from 2 to 4 when corners 2 and
  // 4 lie on one side of the first (the quadrilateral is concave there).
  void quadrilateral() {
    const auto corner = [&](int i) {
      return std::array<double, 3>{poly_[i].x1, poly_[i].y1, poly_[i].z1};
    };
    const auto c1 = corner(1), c2 = corner(2), c3 = corner(3), c4 = corner(4);
    const auto cross = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
      return std::array<double, 3>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                   u[0] * v[1] - u[1] * v[0]};
    };
    const auto minus = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
      return std::array<double, 3>{u[0] - v[0], u[1] - v[1], u[2] - v[2]};
    };
    const auto sameSide = [&](const std::array<double, 3>& from, const std::array<double, 3>& to,
                              const std::array<double, 3>& p, const std::array<double, 3>& q) {
      const auto diagonal = minus(to, from);
      const auto np = cross(diagonal, minus(p, from)), nq = cross(diagonal, minus(q, from));
      return np[0] * nq[0] + np[1] * nq[1] + np[2] * nq[2] > 1e-12;
    };
    // Corners 2 and 4 on one side of the diagonal 1-3: concave there, cut
    // on 2-4 (and the other way round). A convex one is cut on the diagonal
    // of its smallest corner, so that a face of another solid with the same
    // corners is cut the same way whatever its first corner and turn.
    bool secondDiagonal = sameSide(c1, c3, c2, c4);
    if (!secondDiagonal && !sameSide(c2, c4, c1, c3)) {
      const std::array<double, 3>* corners[] = {&c1, &c2, &c3, &c4};
      const auto smallest = std::min_element(
          std::begin(corners), std::end(corners),
          [](const std::array<double, 3>* a, const std::array<double, 3>* b) { return *a < *b; });
      secondDiagonal = (smallest - std::begin(corners)) % 2 == 1;
    }
    if (secondDiagonal) {
      writeTriangle(2, 4);
      writeTriangle(4, 4);
    } else {
      writeTriangle(1, 4);
      writeTriangle(3, 4);
    }
  }

  int next(int i) const { return i == count_ ? 1 : i + 1; }
  int previous(int i) const { return i == 1 ? count_ : i - 1; }

  // Side of (px, py) against the line through (qx, qy) along d: -1 inside,
  // 1 outside, 0 on it (to 0.001).
  int side(float px, float py, float qx, float qy, const Direction& d) const {
    return signOf(functionrunde_sng((px - qx) * d.y - (py - qy) * d.x)) * orientation_;
  }

  void split() {
    float sum = 0;
    for (int i = 1; i <= count_; ++i)
      sum += (poly_[i].x1 + poly_[i].x2) * (poly_[i].y1 - poly_[i].y2);
    orientation_ = sum > 0 ? -1 : (sum < 0 ? 1 : 0);
    // Ears first: a vertex on a straight edge (a wall's axis point on its
    // end) is dropped only when no ear is left, since the neighbouring face
    // keeps it and the triangles must meet at it.
    while (count_ >= 4) {
      bool changed = false;
      for (int i = 1; i <= count_ && !changed; ++i) changed = tryEar(i, false);
      for (int i = 1; i <= count_ && !changed; ++i) changed = tryEar(i, true);
      if (!changed) break;
    }
    if (count_ > 3) ++unsplit_;
    if (count_ < 3) return;
    const Direction d1 = directionOf(poly_[1]), d2 = directionOf(poly_[2]);
    if (std::fabs(d1.x - d2.x) >= 0.00001f || std::fabs(d1.y - d2.y) >= 0.00001f)
      writeTriangle(1, count_);
  }

  // Cuts at edge i, or with `mergeStraight` merges it with the next edge
  // when they run straight on; false when nothing is done at i.
  bool tryEar(int i, bool mergeStraight) {
    const int j = next(i);
    const EdgeRecord& ei = poly_[i];
    const EdgeRecord& ej = poly_[j];
    const Direction diagonal = directionOf(ej.x2, ej.y2, ei.x1, ei.y1);
    const Direction di = directionOf(ei), dj = directionOf(ej);
    const int apex = side(ei.x2, ei.y2, ej.x2, ej.y2, diagonal);
    if (apex == 0 || orientation_ == 0) {
      if (!mergeStraight && orientation_ != 0) return false;
      rebuild(i, false);
      return true;
    }
    if (mergeStraight) return false;
    if (apex > 0) return false;
    const auto values = [&](float px, float py) {
      return std::array<int, 3>{side(px, py, ej.x2, ej.y2, diagonal), side(px, py, ei.x1, ei.y1, di),
                                side(px, py, ej.x1, ej.y1, dj)};
    };
    const auto onALine = [](const std::array<int, 3>& v) {
      return v[0] == 0 || v[1] == 0 || v[2] == 0;
    };
    const int first = next(j);
    for (int k = first; k != previous(i); k = next(k)) {
      const EdgeRecord& own = poly_[k];
      std::array<int, 3> v = values(own.x2, own.y2);
      if (onALine(v)) {
        const Direction d = directionOf(own);
        v = values(own.x2 - 0.001f * d.x, own.y2 - 0.001f * d.y);
      }
      if (onALine(v)) {
        const EdgeRecord& following = poly_[next(k)];
        const Direction d = directionOf(following);
        v = values(following.x1 + 0.001f * d.x, following.y1 + 0.001f * d.y);
      }
      if (onALine(v) && k != first) {
        const EdgeRecord& before = poly_[previous(k)];
        const Direction d = directionOf(before);
        v = values(before.x2 - 0.001f * d.x, before.y2 - 0.001f * d.y);
      }
      if (v[0] == -1 && v[1] == -1 && v[2] == -1) return false;
    }
    writeTriangle(i, count_);
    rebuild(i, true);
    return true;
  }

  // The polygon without edges i and j and with the edge from the start of
  // i to the end of j; a merge of two edges running out and back drops
  // both.
  void rebuild(int i, bool cut) {
    const int j = next(i);
    EdgeRecord joined = poly_[i];
    joined.x2 = poly_[j].x2, joined.y2 = poly_[j].y2, joined.z2 = poly_[j].z2;
    joined.lineType = kMadeEdge;
    const bool vanishes = !cut && length3d(joined) < 0.00001f;
    int n = 0;
    for (int k = i + 2; k <= count_; ++k) saved_[++n] = poly_[k];
    for (int k = (i == count_ ? 2 : 1); k <= i - 1; ++k) saved_[++n] = poly_[k];
    if (!vanishes) saved_[++n] = joined;
    std::copy(saved_.begin() + 1, saved_.begin() + 1 + n, poly_.begin() + 1);
    count_ = n;
  }

  // --- Writing ---------------------------------------------------------------------

  void writeEdge(const EdgeRecord& e, const char* step) {
    const Stop stop{kSource, step, __LINE__};
    record_io::seek(dstEdges_, static_cast<long>(edgeCounter_) * static_cast<long>(kEdgeRecordSize),
                    stop);
    record_io::write<kEdgeRecordSize>(dstEdges_, e, stop);
    ++edgeCounter_;
  }

  // The texture after the plane's edges, then the plane of `edges` edges
  // from slot `firstSlot`.
  void writePlane(std::int16_t edges, std::int32_t firstSlot, const char* step) {
    PlaneRecord p = source_;
    if (hasTexture_) {
      const Stop stop{kSource, step, __LINE__};
      const long position = static_cast<long>(edgeCounter_) * static_cast<long>(kEdgeRecordSize);
      record_io::seek(dstEdges_, position, stop);
      record_io::writeBytes(dstEdges_, texture_, kTextureRecordSize, stop);
      p.textureReference = static_cast<std::int32_t>(position + 1);
      edgeCounter_ += kTextureEdgeSlots;
    }
    p.edgeCount = edges;
    p.holeEdgeCount = 0;
    p.firstEdge = firstSlot;
    const Stop stop{kSource, step, __LINE__};
    record_io::seek(dstPlanes_, planePosition(planeCounter_), stop);
    record_io::write<kPlaneRecordSize>(dstPlanes_, p, stop);
    ++planeCounter_;
  }

  // Edge `first`, the edge after it (edge 1 when first is `last`) and the
  // closing edge from the end of that one to the start of the first.
  void writeTriangle(int first, int last) {
    EdgeRecord a = poly_[first];
    EdgeRecord b = poly_[first == last ? 1 : first + 1];
    EdgeRecord c = a;
    c.x1 = b.x2, c.y1 = b.y2, c.z1 = b.z2;
    c.x2 = a.x1, c.y2 = a.y1, c.z2 = a.z1;
    c.lineType = kMadeEdge;
    const std::int32_t slot = edgeCounter_ + 1;
    a.nextEdge = slot + 1;
    b.nextEdge = slot + 2;
    c.nextEdge = 0;
    for (EdgeRecord* e : {&a, &b, &c}) {
      fromFrame(*e);
      writeEdge(*e, "__writeTriangle");
    }
    writePlane(3, slot, "__writeTriangle");
  }

  std::FILE* srcPlanes_;
  std::FILE* srcEdges_;
  std::FILE* dstPlanes_;
  std::FILE* dstEdges_;
  int capacity_ = 0;
  // Work arrays from index 1: raw edges of a surface with openings, the
  // working polygon, and the save buffer of the joins and the rebuild.
  std::vector<EdgeRecord> raw_, poly_, saved_;
  int count_ = 0;  // edges of the working polygon
  int orientation_ = 0;
  PlaneRecord source_{};
  char texture_[kTextureRecordSize] = {};
  bool hasTexture_ = false;
  short frameLevel_ = 0;
  std::int32_t edgeCounter_ = 1;  // the next edge goes to slot counter + 1
  std::int32_t planeCounter_ = 1;
  int unclosed_ = 0, unsplit_ = 0, skipped_ = 0;
};

}  // namespace
}  // namespace solid_triangulation

bool triangulatesolidfile(Widget widget, const char* srcDir, const char* srcName,
                          const char* dstDir, const char* dstName) {
  const WaitingCursorScope cursor(widget, widget != nullptr);
  opensolidfile(srcDir, srcName);
  const HiddenLineFiles source = hidden;
  hidden.solidObjects = hidden.solidPlanes = hidden.solidEdges = nullptr;
  killsolidfile(dstDir, dstName);
  opensolidfile(dstDir, dstName);
  {
    solid_triangulation::Triangulator triangulator(source.solidPlanes, source.solidEdges,
                                                   hidden.solidPlanes, hidden.solidEdges);
    triangulator.run();
  }
  talvosys.matrixLevel = 0;
  closesolidfile();
  hidden.solidObjects = source.solidObjects;
  hidden.solidPlanes = source.solidPlanes;
  hidden.solidEdges = source.solidEdges;
  closesolidfile();
  return true;
}
