// Pass 3 of the hidden-line evaluation: transformation into the picture
// plane, tiling, the edge visibility test and the result drawing.
#include "hidden_lines.h"

#include "command_handlers.h"
#include "derived_views.h"
#include "display_list.h"
#include "drawing_optimiser.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "element_commands.h"
#include "entity_writers.h"
#include "record_io.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "view_geometry.h"
#include "../display/view_matrix_access.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace hidden_lines {
namespace {

constexpr const char* kSource = "tlv4hidd";
// Distance in drawing units below which two points count as one. It is also the least width and
// height that the grid assumes for a tile.
constexpr float kPointTolerance = 0.00001f;
// Five times kPointTolerance, so that a step is large against the corner test it has to escape. At
// kMaxShifts steps the edge has moved by 128 * 0.00005 = 0.0064.
constexpr float kShift = 0.00005f;
constexpr int kMaxShifts = 128;
constexpr float kDepthTolerance = 0.0001f;
constexpr float kMinPiece = 0.0001f;
// Each picture band is divided into this many histogram columns. optimizeparse takes the column
// width as 0.0025 of the picture, which is 1/400, so the two must change together.
constexpr int kColumns = 400;
// Counts edge end points, not planes: a tile takes further columns until its sum passes this
// limit.
constexpr int kTileLimit = 1600;

// Records count from 1 and follow the file header, so plane 1 lies directly behind it. The factors
// are widened before the multiplication, so a large file does not overflow 32 bits.
std::int64_t planeAt(std::int32_t n) {
  return static_cast<std::int64_t>(kPlaneFileHeaderSize) +
         (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kPlaneRecordSize);
}
// The edge file has no header: edge 1 is at offset 0.
std::int64_t edgeAt(std::int32_t n) {
  return (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kEdgeRecordSize);
}

// Room of the cut list and the piece list.
long listLimit() { return 2L * MaximalPoints4Surface; }

WindowRecord& activeWindow() { return fenster[zeichnung.currentWindow]; }

// Reads plane n of `file` into `plane`; false past the end of the file.
bool readPlaneQuiet(std::FILE* file, std::int32_t n) {
  return record_io::readAt<kPlaneRecordSize>(file, planeAt(n), plane);
}

// Picture x and y of a frame point.
void toPicture(float u, float v, short transposed, float& x, float& y) {
  // The frame of an edge has u along its longer picture direction. With transposed set, picture
  // point (3, 7) is u 7, v 3, and toFrame is the exact reverse.
  if (transposed != 0) x = v, y = u;
  else x = u, y = v;
}
void toFrame(float x, float y, short transposed, float& u, float& v) {
  if (transposed != 0) u = y, v = x;
  else u = x, v = y;
}

// The edge's end points in picture x and y.
void edgeEnds(const TestedEdge& e, short transposed, float& x1, float& y1, float& x2, float& y2) {
  toPicture(e.us, e.vs, transposed, x1, y1);
  toPicture(e.ue, e.ve, transposed, x2, y2);
}

// One covering candidate of a tile: its record and its edges.
struct TilePiece {
  PlaneRecord record;
  std::vector<EdgeRecord> edges;
};

// The cut list and its counters while one edge is tested.
struct CutList {
  // The counters hold the cuts with a u beyond the start and beyond the end of the edge. Their
  // parity tells whether that end lies inside the outline, and after sorting they give the
  // positions of both ends in the list.
  std::vector<LineCut> points;
  short rightOfStart = 0, rightOfEnd = 0;
};

void recordCut(CutList& list, float u, float v, const TestedEdge& edge, short transposed) {
  // At the limit the cut is dropped with a notice and the counters stay unchanged, so they match
  // the list.
  if (static_cast<long>(list.points.size()) >= listLimit()) {
    qm_Info(4, "", _gtprintf("[HIDDENLINE]: %s\n%s",
                             qm_LangTrans("Es sind zu viele Schnittkanten vorhanden."),
                             qm_LangTrans("Stellen Sie die Option 'Schnittkantenspeicher' in der "
                                          "Datei 'system.ini' ein.")));
    return;
  }
  // Compares with the global plane, so the caller must have put the covering face there first. The
  // result, -1 in front and 0 behind, is stored with the cut.
  const short front = functionforeground_short(&u, &v, &edge, &transposed);
  list.points.push_back({u, v, static_cast<float>(front)});
  if (u > edge.us) ++list.rightOfStart;
  if (u > edge.ue) ++list.rightOfEnd;
}

// The crossings of the edge's line with the outline of q; false when the
// line ran through a vertex (the caller shifts and tries again).
bool collectCrossings(CutList& list, const TestedEdge& edge, short transposed,
                      const TilePiece& q) {
  // Each attempt starts from nothing, because a retry after a shift finds all crossings anew.
  list.points.clear();
  list.rightOfStart = list.rightOfEnd = 0;
  const float a[4] = {edge.us, edge.vs, edge.ue, edge.ve};
  for (const EdgeRecord& k : q.edges) {
    float b[4];
    toFrame(k.x1, k.y1, transposed, b[0], b[1]);
    toFrame(k.x2, k.y2, transposed, b[2], b[3]);
    float u = 0, v = 0;
    // Parallel lines give no crossing. The others are crossed as endless lines, so whether the
    // point lies on the outline edge is decided below; whether it lies on the tested edge is left
    // to the counters.
    if (functionkante2kante_short(a, b, &u, &v) == 0) continue;
    // At a corner two outline edges share the point, and it could count twice or not at all. That
    // would spoil the parity, so the attempt is given up.
    for (int end = 0; end < 2; ++end)
      if (std::fabs(u - b[2 * end]) <= kPointTolerance &&
          std::fabs(v - b[2 * end + 1]) <= kPointTolerance)
        return false;
    // The range test runs along the longer direction of the outline edge. For an edge standing
    // upright in the frame both u are equal and no u could lie strictly between them, so v is
    // compared.
    const bool steep = std::fabs(b[1] - b[3]) >= std::fabs(b[0] - b[2]);
    const float t = steep ? v : u, lo = steep ? std::min(b[1], b[3]) : std::min(b[0], b[2]);
    const float hi = steep ? std::max(b[1], b[3]) : std::max(b[0], b[2]);
    if (t > lo && t < hi) recordCut(list, u, v, edge, transposed);
  }
  return true;
}

// The plane's picture box meets the box of the edge's pieces (edges
// included).
bool meetsEdgeBox(const PlaneRecord& p, const TestedEdge& e) {
  return p.pictureMinX <= e.maxX && p.pictureMaxX >= e.minX && p.pictureMinY <= e.maxY &&
         p.pictureMaxY >= e.minY;
}

// Boxes that merely share a border do not count as overlapping, so neighbouring faces are not
// tested against each other.
bool boxesOverlapStrictly(const PlaneRecord& p, const PlaneRecord& q) {
  return p.pictureMaxX > q.pictureMinX && p.pictureMinX < q.pictureMaxX &&
         p.pictureMinY < q.pictureMaxY && p.pictureMaxY > q.pictureMinY;
}

// The pieces of a tile filed by their picture boxes in a uniform grid over
// the tile, its cells about as wide and high as a typical piece (the
// median), at most about four cells a piece. A box's cells come from one
// monotone mapping of its coordinates, so every piece whose box meets a
// given box shares a cell with it.
class TileGrid {
 public:
  TileGrid(const std::vector<TilePiece>& tile, const TileBox& box)
      : minX_(box.minX), minY_(box.minY),
        width_(std::max(box.maxX - box.minX, kPointTolerance)),
        height_(std::max(box.maxY - box.minY, kPointTolerance)),
        seen_(tile.size(), 0) {
    // The cells must be chosen before the list array is sized, and columns_ and rows_ must not
    // change afterwards, since forCells computes its positions from them.
    chooseCells(tile);
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    // The pieces are filed in ascending order, which leaves every cell list sorted. The merge in
    // next() relies on this.
    for (std::size_t i = 0; i < tile.size(); ++i) {
      const PlaneRecord& r = tile[i].record;
      forCells(r.pictureMinX, r.pictureMinY, r.pictureMaxX, r.pictureMaxY,
               [&](std::vector<std::size_t>& cell) { cell.push_back(i); });
    }
  }

  // Starts a walk over the pieces in the cells the box touches, each once,
  // in file order: the cells' lists (each in file order) merged as they
  // are taken, so that a walk ended early costs little.
  void startWalk(float minX, float minY, float maxX, float maxY) {
    heads_.clear();
    // A new stamp makes all marks of the earlier walk stale without clearing seen_. It is raised
    // before the first walk, so the initial zeros do not count as seen.
    ++stamp_;
    // The heads point into the cell lists. These do not change after the constructor, so the
    // pointers stay valid during a walk.
    forCells(minX, minY, maxX, maxY, [&](const std::vector<std::size_t>& cell) {
      if (!cell.empty()) heads_.push_back({cell.data(), cell.data() + cell.size()});
    });
    std::make_heap(heads_.begin(), heads_.end(), laterHead);
  }

  // The walk's next piece; false at its end.
  bool next(std::size_t& piece) {
    while (!heads_.empty()) {
      std::pop_heap(heads_.begin(), heads_.end(), laterHead);
      Head& head = heads_.back();
      // Takes the smallest index on offer, then puts the rest of that list back into the heap.
      // Cells holding {2, 5} and {2, 3} yield 2, 3 and 5, the second 2 being skipped by its stamp.
      // The head is read and advanced before pop_back can remove it.
      const std::size_t i = *head.at++;
      if (head.at == head.end) heads_.pop_back();
      else std::push_heap(heads_.begin(), heads_.end(), laterHead);
      if (seen_[i] == stamp_) continue;
      seen_[i] = stamp_;
      piece = i;
      return true;
    }
    return false;
  }

 private:
  // Columns and rows: cells of the median piece's width and height within
  // the tile, fewer where they would pass four a piece.
  void chooseCells(const std::vector<TilePiece>& tile) {
    const double most = 4.0 * static_cast<double>(std::max<std::size_t>(tile.size(), 1));
    double columns = 1, rows = 1;
    if (!tile.empty()) {
      std::vector<float> widths, heights;
      widths.reserve(tile.size());
      heights.reserve(tile.size());
      for (const TilePiece& piece : tile) {
        const PlaneRecord& r = piece.record;
        widths.push_back(std::clamp(r.pictureMaxX - r.pictureMinX, 0.0f, width_));
        heights.push_back(std::clamp(r.pictureMaxY - r.pictureMinY, 0.0f, height_));
      }
      const auto median = [](std::vector<float>& values) {
        // Only the middle value has to be in place, so a partial ordering is enough. With an even
        // count this is the upper of the two middle values.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return static_cast<double>(values[values.size() / 2]);
      };
      // The lower bound keeps pieces without width, such as upright lines, from causing a division
      // by zero, and limits the columns to `most` beforehand.
      const double w = std::max(median(widths), static_cast<double>(width_) / most);
      const double h = std::max(median(heights), static_cast<double>(height_) / most);
      columns = std::clamp(std::ceil(width_ / w), 1.0, most);
      rows = std::clamp(std::ceil(height_ / h), 1.0, most);
      // Both counts are divided by the root of the excess, which keeps their proportion. Ten
      // pieces allow 40 cells: 20 columns by 8 rows are 160, four times too many, so both are
      // halved to 10 by 4.
      if (columns * rows > most) {
        const double shrink = std::sqrt(columns * rows / most);
        columns = std::max(1.0, std::floor(columns / shrink));
        rows = std::max(1.0, std::floor(rows / shrink));
      }
    }
    columns_ = static_cast<int>(columns);
    rows_ = static_cast<int>(rows);
  }

  // Values outside the tile fall into the border cells. With low 0, size 10 and 5 cells, 4 gives
  // cell 2, and 10 would give 5 and is held at 4. The clamp comes before the conversion to int, so
  // far-off values do not overflow it.
  static int index(float value, float low, float size, int count) {
    const double at = std::floor((static_cast<double>(value) - low) / size * count);
    return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(count - 1)));
  }
  template <typename Each>
  void forCells(float minX, float minY, float maxX, float maxY, Each each) {
    const int x0 = index(minX, minX_, width_, columns_), x1 = index(maxX, minX_, width_, columns_);
    const int y0 = index(minY, minY_, height_, rows_), y1 = index(maxY, minY_, height_, rows_);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        each(cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                    static_cast<std::size_t>(x)]);
  }

  int columns_ = 1, rows_ = 1;
  float minX_, minY_, width_, height_;
  std::vector<std::vector<std::size_t>> cells_;
  // For each piece the stamp of the walk that last returned it.
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
  // The untaken rest of each cell list of the walk, a heap on its first.
  struct Head {
    // A head in the heap has at least one index left: empty cells are not entered and used-up
    // lists are removed. laterHead depends on this, as it reads through `at`.
    const std::size_t* at;
    const std::size_t* end;
  };
  // The standard heap keeps its largest element on top; comparing the other way round brings the
  // smallest index there.
  static bool laterHead(const Head& a, const Head& b) { return *a.at > *b.at; }
  std::vector<Head> heads_;
};

// The crossings of the edge with piece q's outline into `list`; an edge
// through a corner is moved by shiftStep and tried again (at most
// kMaxShifts times, then a notice), and put back after.
void collectCrossingsShifted(CutList& list, TestedEdge& edge, short transposed, const TilePiece& q,
                             float shiftStep) {
  int shifts = 0;
  while (!collectCrossings(list, edge, transposed, q)) {
    if (shifts == kMaxShifts) {
      qm_InfoWait(4, "", _gtprintf("%s\n%s\n%s", "_hiddentest",
                                   qm_LangTrans("Es sind 128 mögliche Verschiebungen erreicht."),
                                   qm_LangTrans("Das Ergebnis kann fehlerhaft sein.")));
      break;
    }
    // Both ends move by the same amount across the edge, so its direction and its u range stay as
    // they were.
    edge.vs += shiftStep, edge.ve += shiftStep;
    ++shifts;
  }
  // Takes back as many steps as were made, so that shifts do not add up from one covering piece to
  // the next.
  edge.vs -= shiftStep * static_cast<float>(shifts);
  edge.ve -= shiftStep * static_cast<float>(shifts);
}

// The edge's visible pieces cut by the crossings of `list` (its ends added);
// false when the cut failed and the run must end.
bool cutPieces(CutList& list, TestedEdge& edge, short& transposed,
               std::vector<EdgePiece>& pieces, std::vector<EdgePiece>& room, short& count) {
  // The ends become cuts themselves. The start raises neither counter, the end raises rightOfStart
  // by one, so the parity of rightOfStart is reversed from here on; _makecuts reckons with that.
  recordCut(list, edge.us, edge.vs, edge, transposed);
  recordCut(list, edge.ue, edge.ve, edge, transposed);
  short cutCount = static_cast<short>(list.points.size()), result = -1;
  list.points.resize(list.points.size() + 1);
  // The cut works in a room of the list's full length, kept from edge to
  // edge: only the pieces are copied in and out.
  const std::size_t roomSize = static_cast<std::size_t>(listLimit()) + 1;
  if (room.size() < roomSize) room.resize(roomSize);
  std::copy(pieces.begin(), pieces.end(), room.begin());
  _makecuts(&edge, room.data(), list.points.data(), &count, &cutCount, &list.rightOfStart,
            &list.rightOfEnd, &transposed, &result);
  // The pieces are copied back before the result is looked at, so after a failure the caller still
  // has what remains to be written.
  pieces.assign(room.begin(), room.begin() + count);
  if (result == 0) return false;
  // The box shrinks to what is still visible, so later candidates that cover only hidden parts are
  // passed over by meetsEdgeBox.
  if (count > 0) stellekantengrenzenher(&edge, &count, &transposed, pieces.data());
  return true;
}

// The visible pieces of edge k of piece p against the other pieces of its
// tile (those the grid offers, or all of them without one); false when the
// run must end. `room` is the cut's work list.
bool hiddentest(const TilePiece& p, const EdgeRecord& k, const std::vector<TilePiece>& tile,
                std::size_t self, const TileBox& tileBox, TileGrid* grid,
                std::vector<EdgePiece>& pieces, std::vector<EdgePiece>& room, short& transposed) {
  TestedEdge edge{};
  // Puts u along the longer extent: an edge from (0, 0) to (1, 5) is transposed and runs from u 0
  // to 5. The slope in the frame is therefore at most 1 in size.
  transposed = std::fabs(k.y1 - k.y2) > std::fabs(k.x1 - k.x2) ? -1 : 0;
  float u1, v1, u2, v2;
  toFrame(k.x1, k.y1, transposed, u1, v1);
  toFrame(k.x2, k.y2, transposed, u2, v2);
  // The ends are ordered by u and take their depths with them. The counters and the cut list need
  // the start to be the smaller u.
  if (u1 <= u2) edge = {u1, v1, k.z1, u2, v2, k.z2, 0, 0, 0, 0};
  else edge = {u2, v2, k.z2, u1, v1, k.z1, 0, 0, 0, 0};
  // An edge on the right or top border is shifted in the negative direction, which is into the
  // tile. A positive step would carry it outside, away from the outlines clipped there.
  const bool onRight = std::fabs(k.x1 - tileBox.maxX) <= kPointTolerance &&
                       std::fabs(k.x2 - tileBox.maxX) <= kPointTolerance;
  const bool onTop = std::fabs(k.y1 - tileBox.maxY) <= kPointTolerance &&
                     std::fabs(k.y2 - tileBox.maxY) <= kPointTolerance;
  const float shiftStep = (onRight || onTop) ? -kShift : kShift;
  // The edge starts as one visible piece of full length, and each covering face can only take
  // parts away. Once no piece is left the loop below ends early.
  pieces.assign(1, EdgePiece{edge.us, edge.vs, 0, edge.ue, edge.ve, 0});
  short count = 1;
  stellekantengrenzenher(&edge, &count, &transposed, pieces.data());
  CutList list;
  list.points.reserve(64);
  // The walk uses the box of the whole edge. The pieces lie within it, so no candidate is missed
  // when the box shrinks later.
  if (grid != nullptr) grid->startWalk(edge.minX, edge.minY, edge.maxX, edge.maxY);
  std::size_t plainNext = 0;
  // Both sources offer the pieces in record order, so an edge meets its candidates in the same
  // sequence with and without the grid.
  const auto nextOffered = [&](std::size_t& qi) {
    if (grid != nullptr) return grid->next(qi);
    if (plainNext == tile.size()) return false;
    qi = plainNext++;
    return true;
  };
  for (std::size_t qi = 0; !pieces.empty() && nextOffered(qi);) {
    if (qi == self) continue;
    const TilePiece& q = tile[qi];
    if (q.record.origin == p.record.origin || !boxesOverlapStrictly(p.record, q.record)) continue;
    if ((q.record.flags & (PLANE_NOT_SHOWN | PLANE_FREE_LINES)) != 0) continue;
    if (!meetsEdgeBox(q.record, edge)) continue;
    // functionforeground_short and the cuts recorded later read the face from the global plane, so
    // it must be set before either.
    plane = q.record;
    // Depth changes linearly along the edge and across the face, so an edge that is in front at
    // both ends is in front all the way and cannot be hidden by this face.
    if (functionforeground_short(&edge.us, &edge.vs, &edge, &transposed) != 0 &&
        functionforeground_short(&edge.ue, &edge.ve, &edge, &transposed) != 0)
      continue;
    collectCrossingsShifted(list, edge, transposed, q, shiftStep);
    // An odd number of crossings beyond the start means that it lies inside the outline. With
    // crossings at u 4 and 8, an edge from 1 to 3 has two beyond each end and is skipped, one from
    // 9 to 12 has none and is skipped, and one from 5 to 6 starts inside and is cut.
    const bool inside = (list.rightOfStart % 2) == 1;
    if (list.points.empty() || list.rightOfStart == 0 ||
        (!inside && list.rightOfStart == list.rightOfEnd))
      continue;
    if (!cutPieces(list, edge, transposed, pieces, room, count)) return false;
  }
  return true;
}

// The pieces and edge chains of the cut planes from record *first on,
// while their tile is `tileNumber`; *first moves past them.
std::vector<TilePiece> loadTile(std::int32_t* first, std::int16_t tileNumber) {
  std::vector<TilePiece> pieces;
  for (std::int32_t n = *first; n <= hidden.cutPlaneCount; ++n) {
    readcutplane(&n);
    // The pieces of a tile lie together in the file. The record that ends the run is read but not
    // counted in *first, so the next tile starts with it.
    if (plane.flags == PLANE_END_MARK || plane.tile != tileNumber) break;
    TilePiece piece{plane, {}};
    // readcutkante fills the global edge, from which the loop then takes the next number; 0 or
    // less ends the chain. The piece keeps copies, since later reads overwrite both globals.
    for (std::int32_t e = plane.firstEdge; e > 0; e = kante.nextEdge) {
      readcutkante(&e);
      piece.edges.push_back(kante);
    }
    pieces.push_back(std::move(piece));
    *first = n + 1;
  }
  return pieces;
}

void writePiece(const EdgeRecord& k, const EdgePiece& piece, short transposed) {
  float x1, y1, x2, y2;
  toPicture(piece.u1, piece.v1, transposed, x1, y1);
  toPicture(piece.u2, piece.v2, transposed, x2, y2);
  // A remainder shorter than kMinPiece in both directions is left out; such specks arise where
  // cuts nearly coincide.
  if (std::fabs(x2 - x1) < kMinPiece && std::fabs(y2 - y1) < kMinPiece) return;
  cadindex.applicationType = APPLICATION_NORMAL;
  functionaddnewline_lng(x1, y1, 0, x2, y2, 0, 1, qm_field::text(k.lineColorName).c_str(),
                         qm_field::text(k.fillColorName).c_str(), k.pen, k.lineType, k.width,
                         "");
}

// Walks every tile; false when the visibility test ended the run.
bool writeVisibleEdges() {
  // Both lists are kept for all edges to save allocations; hiddentest sets the pieces anew for
  // each edge.
  std::vector<EdgePiece> pieces, room;
  std::int32_t next = 1;
  while (next <= hidden.cutPlaneCount) {
    // The first record is read here only to learn the tile number; loadTile reads it again. Tiles
    // without planes have no records and so do not turn up.
    std::int32_t n = next;
    readcutplane(&n);
    if (plane.flags == PLANE_END_MARK) break;
    const std::int16_t tileNumber = plane.tile;
    TileBox box{};
    // Tile numbers start at 1 and a box has 16 bytes, so the box of tile 3 is at offset 32.
    record_io::readAt<kTileBoxSize>(hidden.cutBoxes, (tileNumber - 1) * 16L, box,
                                    record_io::Stop{kSource, "_hiddentest", __LINE__});
    const std::vector<TilePiece> tile = loadTile(&next, tileNumber);
    // Without a loaded piece `next` would not move on and the loop would not end.
    if (tile.empty()) break;
    std::optional<TileGrid> grid;
    if (!hiddenLinesPlainScans) grid.emplace(tile, box);
    for (std::size_t i = 0; i < tile.size(); ++i) {
      const TilePiece& p = tile[i];
      if ((p.record.flags & PLANE_NOT_SHOWN) != 0) continue;
      for (const EdgeRecord& k : p.edges) {
        // Edges that are not to be drawn need no visibility test. They still belong to the outline
        // of their face, and collectCrossings uses them when that face covers others.
        if ((k.flags & EDGE_INVISIBLE) != 0 || k.pen == 0 || k.lineType == 0 || k.width == 0)
          continue;
        short transposed = 0;
        const bool goOn =
            hiddentest(p, k, tile, i, box, grid ? &*grid : nullptr, pieces, room, transposed);
        // Written before the test of goOn, so the pieces left of the last edge still reach the
        // drawing when the run ends.
        for (const EdgePiece& piece : pieces) writePiece(k, piece, transposed);
        if (!goOn) return false;
      }
    }
  }
  return true;
}

// The planes a band's tiles clip, left to right: those overlapping the
// band in y, entering when their minimum x reaches the tile and leaving
// after their maximum x; the active ones stay in record order. The planes
// left out are those the cut box writes nothing for.
struct BandSweep {
  // The ascending order comes from the sort at the end of transkanten. Without it advance() could
  // stop at a far plane and miss a nearer one behind it.
  std::vector<std::size_t> band;    // overlapping the band, record order (ascending minimum x)
  std::size_t next = 0;
  std::vector<std::size_t> active;  // record order

  void start(const std::vector<PlaneRecord>& planes, float minY, float maxY) {
    for (std::size_t i = 0; i < planes.size(); ++i) {
      const PlaneRecord& p = planes[i];
      if ((p.flags & PLANE_NOT_SHOWN) != 0) continue;
      // Free lines pass the box tests here and in advance(), so they are taken into every band and
      // stay active once entered.
      if ((p.flags & PLANE_FREE_LINES) == 0 && (p.pictureMinY > maxY || p.pictureMaxY < minY))
        continue;
      band.push_back(i);
    }
  }
  void advance(const std::vector<PlaneRecord>& planes, const TileBox& tile) {
    // Tiles must come from left to right: `next` moves only forward, and a plane removed below
    // does not return within this band.
    for (; next < band.size(); ++next) {
      const PlaneRecord& p = planes[band[next]];
      if ((p.flags & PLANE_FREE_LINES) == 0 && p.pictureMinX > tile.maxX) break;
      active.push_back(band[next]);
    }
    // Removal keeps the order of the rest, so the cut planes are written in the same order as by a
    // plain scan.
    std::erase_if(active, [&](std::size_t i) {
      const PlaneRecord& p = planes[i];
      return (p.flags & PLANE_FREE_LINES) == 0 && p.pictureMaxX < tile.minX;
    });
  }
};

// Piercing point of the edge's 3D line through the plane of `plane`.
bool piercing(const TestedEdge& e, short transposed, float& u, float& v, float& z) {
  float x1, y1, x2, y2;
  edgeEnds(e, transposed, x1, y1, x2, y2);
  const double dx = x2 - x1, dy = y2 - y1, dz = e.ze - e.zs;
  const double denominator = plane.a * dx + plane.b * dy + plane.c * dz;
  // An edge almost parallel to the plane has no usable piercing point. The outputs are then left
  // untouched.
  if (std::fabs(denominator) < 0.00001) return false;
  // Solves a*x + b*y + c*z + d = 0 along the edge. For the plane z = 5 (c 1, d -5) and depths from
  // 0 to 10 the denominator is 10 and t is 0.5, the middle. t is not limited to 0 to 1, so the
  // point can lie beyond the ends.
  const double t = -(plane.a * x1 + plane.b * y1 + plane.c * e.zs + plane.d) / denominator;
  toFrame(static_cast<float>(x1 + t * dx), static_cast<float>(y1 + t * dy), transposed, u, v);
  z = static_cast<float>(e.zs + t * dz);
  return true;
}

}  // namespace
}  // namespace hidden_lines

namespace hl = hidden_lines;

bool hiddenLinesPlainScans = false;

// Positions counted from 1 for records of 236 bytes: record 1 begins at 1, record 2 at 237.
std::int32_t functionplanerecordpointer_lng(const std::int32_t* n) { return *n * 236 - 235; }
std::int32_t functionsortxminplanepointer_lng(const std::int32_t* n) { return *n * 236 - 235; }

int functionsortxminplanegetval4qsort_int(const PlaneRecord* first, const PlaneRecord* second) {
  if (first->pictureMinX < second->pictureMinX) return -1;
  return first->pictureMinX > second->pictureMinX ? 1 : 0;
}

// Reads the planes into memory, sorts them by minimum picture x and writes them back in place.
// Planes with equal minimum keep their file order. Edges are referred to by number and do not
// move, so the chains stay valid, and the end mark behind the `count` records is not touched.
void quicksortxminplane(Widget, std::int32_t count, short* /*result*/) {
  if (count <= 1) return;
  std::vector<PlaneRecord> records(static_cast<std::size_t>(count));
  const record_io::Stop stop{hl::kSource, "quicksortxminplane", __LINE__};
  record_io::seek(hidden.solidPlanes, kPlaneFileHeaderSize, stop);
  for (PlaneRecord& r : records) record_io::read<kPlaneRecordSize>(hidden.solidPlanes, r, stop);
  std::stable_sort(records.begin(), records.end(), [](const PlaneRecord& a, const PlaneRecord& b) {
    return functionsortxminplanegetval4qsort_int(&a, &b) < 0;
  });
  record_io::seek(hidden.solidPlanes, kPlaneFileHeaderSize, stop);
  for (const PlaneRecord& r : records)
    record_io::write<kPlaneRecordSize>(hidden.solidPlanes, r, stop);
  qm_Info(0, "", "");
}

void transkanten(Widget widget, const char* srcDir, const char* srcName, const char* dstDir,
                 const char* dstName, short* view, short* result) {
  *result = -1;
  killsolidfile(dstDir, dstName);
  opensolidfile(dstDir, dstName);
  // opensolidfile works on the one set of handles in `hidden`. The target set is therefore parked
  // here and the handles cleared before the source set is opened, and `use` switches between the
  // two.
  std::FILE* const targetFiles[3] = {hidden.solidObjects, hidden.solidPlanes, hidden.solidEdges};
  hidden.solidObjects = hidden.solidPlanes = hidden.solidEdges = nullptr;  // kept open
  opensolidfile(srcDir, srcName);
  std::FILE* const sourceFiles[3] = {hidden.solidObjects, hidden.solidPlanes, hidden.solidEdges};
  const auto use = [](std::FILE* const (&files)[3]) {
    hidden.solidObjects = files[0], hidden.solidPlanes = files[1], hidden.solidEdges = files[2];
  };
  hidden.pictureMaxX = hidden.pictureMaxY = -10000;
  hidden.pictureMinX = hidden.pictureMinY = 10000;
  WindowRecord& window = hl::activeWindow();
  if (*view == 0) {
    objektmatrix(window.tilt, 0, window.turn);
  } else {
    // With a view given, the rotation comes from globalhelpmx: its rows become the columns of
    // level 0, the second with its sign reversed. The fourth row and column stay without
    // displacement.
    const view_matrix::Level level0 = view_matrix::level(zeichnung.currentWindow, 0);
    const auto help = [](int r, int c) { return globalhelpmx[dim2(&globalhelpmx_ad, r, c)]; };
    for (int r = 1; r <= 3; ++r) {
      level0.at(r, 1) = help(1, r);
      level0.at(r, 2) = -help(2, r);
      level0.at(r, 3) = help(3, r);
      level0.at(r, 4) = 0;
    }
    for (int c = 1; c <= 3; ++c) level0.at(4, c) = 0;
    level0.at(4, 4) = 1;
  }
  getnewdrawingmargins();
  hidden.tempPlaneCount = 0;
  qm_Info(0, "", qm_LangTrans("Transformation"));
  const long total = static_cast<long>(vdisk_lof(hidden.solidPlanes));
  qmVw_DisplayProcedure(widget, "Lauf 3 von 3", static_cast<std::uint32_t>(total), 0, 1);
  const record_io::Stop writeStop{hl::kSource, "transkanten", __LINE__};
  for (std::int32_t n = 1; hl::readPlaneQuiet(sourceFiles[1], n); ++n) {
    if (plane.flags == PLANE_END_MARK) break;
    qmVw_DisplayProcedure(widget, "Lauf 3 von 3", static_cast<std::uint32_t>(total),
                          static_cast<std::uint32_t>(hl::planeAt(n + 1)), 2);
    // The limits start inverted, so the first edge end sets both minimum and maximum.
    plane.minX = plane.minY = plane.minZ = 10000;
    plane.maxX = plane.maxY = plane.maxZ = -10000;
    plane.tile = 1;
    double a = 0, b = 0, c = 0;
    const std::int16_t savedView = window.viewNumber;
    // The window is switched to the view onto the plane only while the points of this plane are
    // transformed, and set back afterwards.
    window.viewNumber = kViewOntoPlane;
    float lastX = 0, lastY = 0, lastZ = 0;
    for (std::int32_t e = plane.firstEdge; e > 0; e = kante.nextEdge) {
      // Needed for each read, because writing the previous plane has switched the shared handles
      // to the target set.
      use(sourceFiles);
      readsolkante(e);
      float x1 = kante.x1, y1 = kante.y1, z1 = kante.z1, x2 = kante.x2, y2 = kante.y2,
            z2 = kante.z2;
      functiontransformline2bildebene_short(&x1, &y1, &z1, &x2, &y2, &z2);
      kante.x1 = x1, kante.y1 = y1, kante.z1 = z1, kante.x2 = x2, kante.y2 = y2, kante.z2 = z2;
      // The transformed edge keeps its number in the target file, so firstEdge and nextEdge stay
      // valid without renumbering.
      record_io::seekUnlessNegative(targetFiles[2], hl::edgeAt(e), writeStop);
      record_io::write<kEdgeRecordSize>(targetFiles[2], kante, writeStop);
      // Newell's sum: every edge adds its share to the normal, so concave outlines and points in
      // one line need no special treatment. For a unit square run counter-clockwise at depth 0
      // only the edge from (1, 0) to (1, 1) adds to c, with (0 - 1) * 2 = -2, which becomes -1
      // when normalised.
      a += static_cast<double>(z1 - z2) * (y1 + y2);
      b += static_cast<double>(x1 - x2) * (z1 + z2);
      c += static_cast<double>(y1 - y2) * (x1 + x2);
      plane.minX = std::min({plane.minX, x1, x2}), plane.maxX = std::max({plane.maxX, x1, x2});
      plane.minY = std::min({plane.minY, y1, y2}), plane.maxY = std::max({plane.maxY, y1, y2});
      plane.minZ = std::min({plane.minZ, z1, z2}), plane.maxZ = std::max({plane.maxZ, z1, z2});
      lastX = x1, lastY = y1, lastZ = z1;
    }
    window.viewNumber = savedView;
    plane.pictureMinX = plane.minX, plane.pictureMinY = plane.minY;
    plane.pictureMaxX = plane.maxX, plane.pictureMaxY = plane.maxY;
    const double length = std::sqrt(a * a + b * b + c * c);
    // Single lines and planes without area have a sum of zero; they keep a zero normal instead of
    // being divided by zero.
    if (length > 0) a /= length, b /= length, c /= length;
    plane.a = a, plane.b = b, plane.c = c;
    // d follows from any point on the plane; the last transformed start point serves. This needs
    // the normalised a, b and c.
    plane.d = -(a * lastX + b * lastY + c * lastZ);
    adjustplaneparameter();
    const short cull = (plane.flags & (PLANE_FREE_LINES | PLANE_SINGLE_SIDED)) != 0 ? 0 : -1;
    use(targetFiles);
    writeplanebacksolid(&cull);
  }
  qmVw_DisplayProcedure(widget, "", 0, 0, 5);
  use(targetFiles);
  plane.flags = PLANE_END_MARK;
  // The end mark goes behind the planes counted in tempPlaneCount. The sort below moves only those
  // records, so the mark remains last.
  record_io::seekUnlessNegative(hidden.solidPlanes, hl::planeAt(hidden.tempPlaneCount + 1), writeStop);
  record_io::write<kPlaneRecordSize>(hidden.solidPlanes, plane, writeStop);
  qm_Info(0, "", qm_LangTrans("Sortierung in aufsteigende X-Richtung."));
  quicksortxminplane(widget, hidden.tempPlaneCount, result);
  qm_Info(0, "", "");
  // closesolidfile closes the set that `hidden` holds at the moment, so the target goes first and
  // the source after the switch.
  closesolidfile();
  use(sourceFiles);
  closesolidfile();
  // A given view has overwritten the window's matrix, so the scaling and the rotation from tilt
  // and turn are built again.
  if (*view != 0) {
    makeskalierung();
    objektmatrix(window.tilt, 0, window.turn);
  }
}

void stellekantengrenzenher(TestedEdge* edge, const short* count, const short* transposed,
                            const EdgePiece* pieces) {
  // With no pieces the box stays inverted.
  edge->minX = edge->minY = 1e30f;
  edge->maxX = edge->maxY = -1e30f;
  for (short i = 0; i < *count; ++i) {
    float x1, y1, x2, y2;
    hl::toPicture(pieces[i].u1, pieces[i].v1, *transposed, x1, y1);
    hl::toPicture(pieces[i].u2, pieces[i].v2, *transposed, x2, y2);
    edge->minX = std::min({edge->minX, x1, x2}), edge->maxX = std::max({edge->maxX, x1, x2});
    edge->minY = std::min({edge->minY, y1, y2}), edge->maxY = std::max({edge->maxY, y1, y2});
  }
}

short functionforeground_short(const float* u, const float* v, const TestedEdge* edge,
                               const short* transposed) {
  float x1, y1, x2, y2;
  hl::edgeEnds(*edge, *transposed, x1, y1, x2, y2);
  // An edge seen end on has no length in the picture to interpolate depth along and counts as
  // behind.
  if (std::fabs(x2 - x1) <= hl::kPointTolerance && std::fabs(y2 - y1) <= hl::kPointTolerance) return 0;
  float pu = *u, pv = *v;
  // At up to three points the depth of the edge is compared with that of the face, the greater
  // being in front. Where both agree within 0.0001 the point moves one small step towards the end
  // of the edge, so that its further course decides. If they still agree, the edge lies in the
  // face and counts as in front, which keeps it visible.
  for (int attempt = 1; attempt <= 4; ++attempt) {
    if (attempt == 4) return -1;
    float x, y;
    hl::toPicture(pu, pv, *transposed, x, y);
    // Interpolates along the longer picture extent, so the divisor is not near zero for upright or
    // level edges.
    const float depth = std::fabs(x2 - x1) >= std::fabs(y2 - y1)
                            ? edge->zs + (x - x1) * (edge->ze - edge->zs) / (x2 - x1)
                            : edge->zs + (y - y1) * (edge->ze - edge->zs) / (y2 - y1);
    const double planeDepth = -(plane.d + plane.a * x + plane.b * y) / plane.c;
    const double difference = depth - planeDepth;
    if (difference > hl::kDepthTolerance) return -1;
    if (difference < -hl::kDepthTolerance) return 0;
    if (std::fabs(pu - edge->ue) <= hl::kDepthTolerance) return -1;
    const float du = edge->ue > pu ? hl::kDepthTolerance : -hl::kDepthTolerance;
    // v follows the slope of the edge, so the moved point stays on it.
    const float slope = edge->ue != edge->us ? (edge->ve - edge->vs) / (edge->ue - edge->us) : 0;
    pu += du, pv += du * slope;
  }
  return -1;
}

short functionschnittkantedurchflaeche_short(const TestedEdge* edge, float* u, float* v, float* z,
                                             const short* transposed) {
  float x1, y1, x2, y2;
  hl::edgeEnds(*edge, *transposed, x1, y1, x2, y2);
  // Returns 0 with u, v and z unchanged for an edge seen end on, as it does when piercing() finds
  // no point.
  if (std::fabs(x2 - x1) <= hl::kPointTolerance && std::fabs(y2 - y1) <= hl::kPointTolerance) return 0;
  return hl::piercing(*edge, *transposed, *u, *v, *z) ? -1 : 0;
}

short functionkante2kante_short(const float* a, const float* b, float* x, float* y) {
  const double dax = a[2] - a[0], day = a[3] - a[1], dbx = b[2] - b[0], dby = b[3] - b[1];
  const double det = dax * dby - day * dbx;
  if (std::fabs(det) < 1e-8) return 0;
  // Cramer's rule for two endless lines. (0, 0) to (4, 4) and (0, 4) to (4, 0) give a determinant
  // of -32 and t = -16 / -32 = 0.5, hence the point (2, 2). The caller must check whether it lies
  // on the edges.
  const double t = ((b[0] - a[0]) * dby - (b[1] - a[1]) * dbx) / det;
  *x = static_cast<float>(a[0] + t * dax);
  *y = static_cast<float>(a[1] + t * day);
  return -1;
}

namespace hidden_lines {
namespace {

// The visible stretches of the edge between the sorted cuts `first` to
// `last`: a stretch opens at a cut where the edge leaves a face (or at the
// start when it is not inside one) and closes where it passes behind one
// or at the end; a face the edge pierces closes it at the piercing.
class StretchBuilder {
 public:
  // Keeps a reference, so the edge must outlive the builder; one builder serves for one build.
  StretchBuilder(const TestedEdge& edge, short transposed) : edge_(edge), transposed_(transposed) {}

  template <class At>
  std::vector<EdgePiece> build(const At& at, int first, int last, bool inside) {
    const LineCut& start = at(first);
    const LineCut& end = at(last);
    // An edge from u 0 to 10 behind a face crossed at 4 and 8 opens at 0, closes at 4, opens at 8
    // and closes at 10. A start inside the outline opens nothing unless the edge is in front
    // there.
    if (!inside || start.front != 0) openAt(start.u, start.v);
    bool front = start.front != 0;
    for (int i = first + 1; i <= last; ++i) {
      const LineCut& point = at(i);
      if (point.front == 0) {
        // The start stands in the sorted list as well, so a cut at an even index has an odd number
        // of crossings before it, and the way up to it ran inside the outline. Only there can an
        // edge that was in front and is now behind have pierced the face.
        behindAt(point, front && i % 2 == 0);
        front = false;
        continue;
      }
      // A straight line passes through a plane only once. Having come to the front it stays there,
      // so the rest up to the end is visible and the remaining cuts do not matter.
      if (!front) {
        frontAt(end);
        break;
      }
    }
    if (open_) closeAt(end.u, end.v);
    return std::move(stretches_);
  }

 private:
  void openAt(float u, float v) { current_ = {u, v, 0, 0, 0, 0}, open_ = true; }
  void closeAt(float u, float v) {
    current_.u2 = u, current_.v2 = v;
    stretches_.push_back(current_);
    open_ = false;
  }
  // A cut where the edge comes out from behind a face.
  void behindAt(const LineCut& point, bool mayPierce) {
    // A closed stretch means that the edge was hidden up to here and leaves the outline. At the
    // end of the edge this opens a stretch without length, which overlapPieces drops.
    if (!open_) return openAt(point.u, point.v);
    float pu, pv, pz;
    if (mayPierce && piercing(edge_, transposed_, pu, pv, pz)) {
      // The edge was visible up to the piercing point and hidden from there to this cut, where it
      // leaves the outline.
      closeAt(pu, pv);
      return openAt(point.u, point.v);
    }
    closeAt(point.u, point.v);
  }
  // A cut where the edge passes in front: the stretch runs to the end.
  void frontAt(const LineCut& end) {
    if (open_) return closeAt(end.u, end.v);
    float pu, pv, pz;
    if (!piercing(edge_, transposed_, pu, pv, pz)) return;
    // Hidden up to the piercing point, visible from there to the end.
    openAt(pu, pv);
    closeAt(end.u, end.v);
  }

  const TestedEdge& edge_;
  short transposed_;
  std::vector<EdgePiece> stretches_;
  EdgePiece current_{};
  bool open_ = false;
};

// The overlaps of the old pieces with the stretches into `pieces`; false
// (with a notice) when they would pass the list's limit.
bool overlapPieces(EdgePiece* pieces, short* pieceCount, const std::vector<EdgePiece>& stretches,
                   long limit) {
  // The result is gathered apart, since every old piece has to be compared with all stretches
  // before `pieces` may be overwritten.
  std::vector<EdgePiece> merged;
  bool fits = true;
  for (short i = 0; i < *pieceCount && fits; ++i) {
    const EdgePiece& old = pieces[i];
    for (const EdgePiece& piece : stretches) {
      // Pieces that only touch share nothing. Old pieces 0 to 4 and 6 to 10 with a stretch 2 to 8
      // leave 2 to 4 and 6 to 8.
      if (!(old.u1 < piece.u2 && piece.u1 < old.u2)) continue;
      if (static_cast<long>(merged.size()) >= limit) {
        qm_InfoWait(4, "", _gtprintf("%s %s (%d): Cutbuffer memory exhausted", kSource,
                                     "_makecuts", __LINE__));
        fits = false;
        break;
      }
      // The later start and the earlier end bound the overlap, and each point keeps its own v.
      const EdgePiece& later = old.u1 >= piece.u1 ? old : piece;
      const EdgePiece& earlier = old.u2 <= piece.u2 ? old : piece;
      merged.push_back({later.u1, later.v1, 0, earlier.u2, earlier.v2, 0});
    }
  }
  // Also done when the limit was met, so the caller gets the overlaps found until then. `pieces`
  // must have room for `limit` entries, which cutPieces provides.
  std::copy(merged.begin(), merged.end(), pieces);
  *pieceCount = static_cast<short>(merged.size());
  return fits;
}

}  // namespace
}  // namespace hidden_lines

void _makecuts(const TestedEdge* edge, EdgePiece* pieces, LineCut* cuts, short* pieceCount,
               short* cutCount, short* rightOfStart, short* rightOfEnd, const short* transposed,
               short* result) {
  *result = -1;
  const long limit = hl::listLimit();
  if (*cutCount > limit) {
    qm_InfoWait(4, "", _gtprintf("[MAKECUTS]: %s: %ld; limit:%ld",
                                 qm_LangTrans("Es sind zu viele Schnitte oder Untertauchpunkte "
                                              "vorhanden."),
                                 static_cast<long>(*cutCount), limit));
    *result = 0;
    return;
  }
  const int m = *cutCount;
  // Sorts indices and leaves the caller's cuts in their order. Equal u and v put a cut in front
  // (-1) before one behind (0).
  std::vector<int> order(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
    const LineCut &a = cuts[l], &b = cuts[r];
    if (a.u != b.u) return a.u < b.u;
    if (a.v != b.v) return a.v < b.v;
    return a.front < b.front;
  });
  // An edge from 0 to 10 with crossings at 4 and 12 gives four cuts with its ends, three beyond
  // the start and one beyond the end. So first is 4 - 3 - 1 = 0 and last is 4 - 1 - 1 = 2, the
  // places of 0 and 10 in the sorted list.
  const int first = m - *rightOfStart - 1, last = m - *rightOfEnd - 1;
  // If the counters do not fit the list, the pieces stay as they were and the result remains -1.
  if (first < 0 || last < first || last >= m) return;
  const auto at = [&](int i) -> const LineCut& { return cuts[order[static_cast<std::size_t>(i)]]; };
  // The added end has raised rightOfStart by one, so here an even number means that the start lies
  // inside.
  const std::vector<EdgePiece> stretches =
      hl::StretchBuilder(*edge, *transposed).build(at, first, last, (*rightOfStart % 2) == 0);
  if (!hl::overlapPieces(pieces, pieceCount, stretches, limit)) *result = 0;
}

// Judges the global plane as a cover for the edge of plane p: 0 ends the search at the end mark or
// at another tile, 1 passes over this plane, 2 has it tested.
short functiontesteaufflaeche_short(const short* tile, const TestedEdge* edge, const PlaneRecord* p) {
  if (plane.flags == PLANE_END_MARK || plane.tile != *tile) return 0;
  if (plane.origin == p->origin || !hl::boxesOverlapStrictly(*p, plane)) return 1;
  if ((plane.flags & (PLANE_NOT_SHOWN | PLANE_FREE_LINES)) != 0) return 1;
  return functionkanteplanedeckung_short(edge) != 0 ? 2 : 1;
}

short functionkanteplanedeckung_short(const TestedEdge* edge) {
  return hl::meetsEdgeBox(plane, *edge) ? -1 : 0;
}

// Asks whether the global plane touches the current tile, borders included; free lines count as
// touching every tile. boxdeckung below asks for more, namely that the picture box encloses the
// whole tile, and free lines do not qualify there.
short functionbetrifftbox_short() {
  if ((plane.flags & PLANE_FREE_LINES) != 0) return -1;
  const TileBox& b = boxparameter;
  return plane.pictureMinX <= b.maxX && plane.pictureMaxX >= b.minX &&
                 plane.pictureMinY <= b.maxY && plane.pictureMaxY >= b.minY
             ? -1
             : 0;
}

void boxdeckung(short* result) {
  const TileBox& b = boxparameter;
  *result = (plane.flags & PLANE_FREE_LINES) == 0 && plane.pictureMinX <= b.minX &&
                    plane.pictureMaxX >= b.maxX && plane.pictureMinY <= b.minY &&
                    plane.pictureMaxY >= b.maxY
                ? -1
                : 0;
}

void optimizeparse(Widget widget, short* result) {
  (void)result;
  // The small addition keeps the divisions below from dividing by zero when the picture has no
  // width or height.
  const float w = std::fabs(hidden.pictureMaxX - hidden.pictureMinX) + 0.0001f;
  const float h = std::fabs(hidden.pictureMaxY - hidden.pictureMinY) + 0.0001f;
  // The number of bands grows with the root of the plane count: 10000 planes give 0.05 * 100 = 5
  // bands, and from 160000 on it stays at 20.
  const int rows = std::clamp(static_cast<int>(0.05 * std::sqrt(static_cast<double>(
                                                           std::max(hidden.tempPlaneCount, 0)))),
                              1, 20);
  qm_Info(0, "", qm_LangTrans("Linearisiere die Zeichnung."));
  std::vector<std::uint16_t> histogram(static_cast<std::size_t>(rows) * hl::kColumns, 0);
  std::vector<PlaneRecord> planes;
  for (std::int32_t n = 1; hl::readPlaneQuiet(hidden.solidPlanes, n); ++n) {
    if (plane.flags == PLANE_END_MARK) break;
    planes.push_back(plane);
    if ((plane.flags & PLANE_NOT_SHOWN) != 0) continue;
    for (std::int32_t e = plane.firstEdge; e > 0; e = kante.nextEdge) {
      readsolkante(e);
      const float xs[2] = {kante.x1, kante.x2}, ys[2] = {kante.y1, kante.y2};
      for (int i = 0; i < 2; ++i) {
        const int column = std::clamp(
            static_cast<int>((xs[i] - hidden.pictureMinX) * hl::kColumns / w), 0, hl::kColumns - 1);
        const int row =
            std::clamp(static_cast<int>((ys[i] - hidden.pictureMinY) * rows / h), 0, rows - 1);
        std::uint16_t& cell = histogram[static_cast<std::size_t>(row) * hl::kColumns + column];
        // Stops at the largest 16-bit value; wrapping round to 0 would make a crowded column look
        // empty.
        if (cell < 0xFFFF) ++cell;
      }
    }
  }
  // The counters and picture limits are changed for the tiling only. The copy is put back at the
  // end, and just the number of cut planes is carried over.
  const HiddenLineFiles saved = hidden;
  hidden.cutPlaneCount = hidden.cutEdgeCount = hidden.cutEdgesBeforePlane = 0;
  // The margin is added after the histogram and before the tiles, so points on the outer border
  // lie inside a tile and not on its edge.
  hidden.pictureMinX -= 0.01f, hidden.pictureMinY -= 0.01f;
  hidden.pictureMaxX += 0.01f, hidden.pictureMaxY += 0.01f;
  const float columnWidth = (hidden.pictureMaxX - hidden.pictureMinX) * 0.0025f;
  const float bandHeight = (hidden.pictureMaxY - hidden.pictureMinY) / static_cast<float>(rows);
  std::int16_t tile = 0;
  const record_io::Stop stop{hl::kSource, "optimizeparse", __LINE__};
  for (int r = 0; r < rows; ++r) {
    hl::BandSweep sweep;
    sweep.start(planes, hidden.pictureMinY + static_cast<float>(r) * bandHeight,
                hidden.pictureMinY + static_cast<float>(r + 1) * bandHeight);
    int column = 0;
    float left = hidden.pictureMinX;
    while (column < hl::kColumns) {
      int sum = 0;
      float right = left;
      // Takes at least one column, however full it is. With 900 end points in each column the
      // first leaves the sum below 1600 and the second brings it to 1800, so the tile is two
      // columns wide.
      do {
        sum += histogram[static_cast<std::size_t>(r) * hl::kColumns + column];
        right += columnWidth;
        ++column;
      } while (sum <= hl::kTileLimit && column < hl::kColumns);
      ++tile;
      boxparameter = {left, hidden.pictureMinY + static_cast<float>(r) * bandHeight, right,
                      hidden.pictureMinY + static_cast<float>(r + 1) * bandHeight};
      // The boxes are stored in the order of their numbers, starting with 1; writeVisibleEdges
      // finds them by the same rule.
      record_io::seek(hidden.cutBoxes, (tile - 1) * static_cast<long>(kTileBoxSize), stop);
      record_io::write<kTileBoxSize>(hidden.cutBoxes, boxparameter, stop);
      // The same tile again as four separate limits: bottom, left, top and right. Both forms must
      // be set before the planes of the tile are cut.
      TruncBox.pair[1].y = boxparameter.minY, TruncBox.pair[2].x = boxparameter.minX;
      TruncBox.pair[3].y = boxparameter.maxY, TruncBox.pair[4].x = boxparameter.maxX;
      if (hiddenLinesPlainScans) {
        for (const PlaneRecord& record : planes) {
          plane = record;
          generatecutboxsurface(widget, 0, tile);
        }
      } else {
        sweep.advance(planes, boxparameter);
        for (const std::size_t i : sweep.active) {
          // The plane to be cut is handed over in the global record, so each one is copied there
          // from the list afresh.
          plane = planes[i];
          generatecutboxsurface(widget, 0, tile);
        }
      }
      left = right;
    }
  }
  plane = PlaneRecord{};
  plane.flags = PLANE_END_MARK;
  plane.firstEdge = hidden.cutEdgeCount + 1;
  record_io::seek(hidden.cutPlanes, hl::planeAt(hidden.cutPlaneCount + 1), stop);
  record_io::write<kPlaneRecordSize>(hidden.cutPlanes, plane, stop);
  // The end mark is counted too. writeVisibleEdges and loadTile read up to this number and stop at
  // the mark.
  const std::int32_t cutPlanes = hidden.cutPlaneCount + 1;
  hidden = saved;
  hidden.cutPlaneCount = cutPlanes;
  qm_Info(0, "", "");
}

void hiddenlines(Widget widget, const char* solidDir, const char* solidName,
                 const char* targetDir, const char* targetName, short view, short* result,
                 short optimise) {
  *result = -1;
  // Held until the function returns, so the work array is there for all steps below.
  const EdgeWorkArray work;
  WindowRecord& window = hl::activeWindow();
  window.zoomDepth = 0;
  talvosys.singleWindow = 1;
  qmCAD_BlankBackground();
  const char* temp = talvosys.directory[SYSDIR_TMP];
  transkanten(widget, solidDir, solidName, temp, kTransformedSetName, &view, result);
  if (*result != -1) return;
  float w = std::fabs(hidden.pictureMaxX - hidden.pictureMinX);
  float h = std::fabs(hidden.pictureMaxY - hidden.pictureMinY);
  // The centre is taken before an extent of zero is replaced by 1, so a picture that is a single
  // line stays centred on that line.
  const float centerX = hidden.pictureMinX + w / 2, centerY = hidden.pictureMinY + h / 2;
  if (w == 0) w = 1.0f;
  if (h == 0) h = 1.0f;
  window.fitCenterX = window.viewCenterX = centerX;
  window.fitCenterY = window.viewCenterY = centerY;
  // The window's size in pixels: its rows and columns from edge to edge.
  window.scale = 0.95f * std::min(static_cast<float>(window.width + 1) / w,
                                  static_cast<float>(window.height + 1) / h);
  // With this offset the centre of the picture, multiplied by the scale, falls on the centre of
  // the window.
  window.offsetX = static_cast<float>(window.centerX) - centerX * window.scale;
  window.offsetY = static_cast<float>(window.centerY) - centerY * window.scale;
  closescreenfile();
  opensolidfile(temp, kTransformedSetName);
  // Leftovers of an earlier run are removed before the files of the tiling are opened under the
  // same fixed name.
  killparsefiles(temp, kTransformedSetName);
  openparsefiles(temp, kTransformedSetName);
  optimizeparse(widget, result);
  if (*result == -1) {
    killzieldatei(targetDir, targetName);
    if (openzieldatei(widget, targetDir, targetName)) {
      talvosys.singleWindow = 1;
      qmCAD_BlankBackground();
      // An ended visibility test gives 0. The target is still closed as usual and keeps the edges
      // written so far, but it is not optimised.
      if (!hl::writeVisibleEdges()) *result = 0;
    } else {
      *result = kHiddenLinesRefused;
    }
    closezieldatei();
    cadfile2z();
    if (*result == -1 && (talvosys.HiddenLine_Optimize != 0 || optimise != 0))
      optimierezeichnung(widget, targetDir, targetName);
  }
  // The temporary files are removed on every path that got as far as opening them, also after a
  // refused target.
  closeparsefiles();
  killparsefiles(temp, kTransformedSetName);
  closesolidfile();
  killsolidfile(temp, kTransformedSetName);
  openscreenfile(talvosys.drawingName);
  // Nothing to finish: the windows show the drawing again.
  if (*result == kHiddenLinesRefused) qmCAD_ShowDisplayList(widget, 1);
}

namespace {

enum class Loaded { forWriting, onlyToRead, none };

// Loads the derived drawing <directory>/<name> with display and settings.
// When it was not opened (another process holds it and the user did not
// open it to read), the drawing <oldDir>/<oldName> is loaded again and
// nothing more happens to the derived one.
Loaded loadDerivedDrawing(Widget widget, const char* directory, const char* name,
                          const std::string& oldDir, const std::string& oldName) {
  qmCad_LoadFile(widget, directory, name, -1, -1, -1);
  // Whether the load worked is read from the state it leaves: the directory and the name must be
  // those asked for, and an index file must be open.
  if (std::string(talvosys.drawingDir) != directory || std::string(talvosys.drawingName) != name ||
      talvosys.indexHandle == nullptr) {
    qmCad_LoadFile(widget, oldDir.c_str(), oldName.c_str(), -1, -1, -1);
    return Loaded::none;
  }
  return cadfileReadOnly(talvosys.indexHandle) ? Loaded::onlyToRead : Loaded::forWriting;
}

}  // namespace

// Called in two steps around the writing of a derived drawing: step 1 opens the target, step 2
// closes it, loads it and asks where to work on. *continueThere is set only in step 2 and becomes
// -1 only when the user stays in the new drawing.
void handlenewzielzeichnung(Widget widget, const char* directory, const char* name, short step,
                            short* continueThere) {
  if (step == 1) {
    killzieldatei(directory, name);
    openzieldatei(widget, directory, name);
    qmCAD_BlankBackground();
    return;
  }
  if (step != 2) return;
  // A refused target was told at its open; the result is dropped.
  const bool refused = targetRefused();
  closezieldatei();
  cadfile2z();
  *continueThere = 0;
  if (refused) {
    qmCAD_ShowDisplayList(widget, 1);
    return;
  }
  // Copied as strings, because loading the derived drawing replaces the directory and name in
  // talvosys.
  const std::string oldDir = talvosys.drawingDir, oldName = talvosys.drawingName;
  const Loaded loaded = loadDerivedDrawing(widget, directory, name, oldDir, oldName);
  if (loaded == Loaded::none) return;
  if (loaded == Loaded::forWriting)
    pppausgabe(widget, (std::string(directory) + "/" + name).c_str(), name, 0, "lightblue");
  // Clears the mark of a change, so the drawing just loaded does not count as edited by the user.
  zeichnung.drawingModified = 0;
  const std::string detail = std::string(qm_LangTrans("Wollen Sie in der neuen Zeichnung "
                                                      "weiterarbeiten?")) +
                             "\n" +
                             qm_LangTrans("Oder wollen Sie zu Ihrer Ausgangszeichnung "
                                          "zurückkehren?");
  if (qm_Query(widget, _gtprintf(qm_LangTrans("Wollen Sie in dieser Zeichnung %s weiterarbeiten?"),
                                 name),
               detail.c_str(), 1) == -1) {
    *continueThere = -1;
    return;
  }
  qmCad_LoadFile(widget, oldDir.c_str(), oldName.c_str(), -1, -1, -1);
}

void abschlusshiddenlines(Widget widget, const char* directory, const char* name, short ask,
                          short*) {
  const std::string oldDir = talvosys.drawingDir, oldName = talvosys.drawingName;
  const char* temp = talvosys.directory[SYSDIR_TMP];
  const Loaded loaded = loadDerivedDrawing(widget, directory, name, oldDir, oldName);
  // A drawing only read takes neither texts nor a preview of this user's.
  if (loaded == Loaded::forWriting)
    insertelement1zu1(widget, qm_LangTrans("Wollen Sie die Texte und Bemaßungen übernehmen?"),
                      temp, "textdims");
  // Stands before the return so that the temporary texts also go when the derived drawing could
  // not be opened. It must follow the insertion, which reads them.
  killzieldatei(temp, "textdims");
  if (loaded == Loaded::none) return;
  if (loaded == Loaded::forWriting)
    pppausgabe(widget, (std::string(directory) + "/" + name).c_str(), name, 0, "lightblue");
  zeichnung.drawingModified = 0;
  // Without the question the function goes straight back to the source drawing. If the user stays,
  // the screen file of the source drawing is removed, as it is no longer loaded.
  if (ask != 0) {
    const std::string detail = std::string(qm_LangTrans("Sie überschreiben die Zwischendatei.")) +
                               "\n" + qm_LangTrans("Dieses ist problemlos möglich.");
    if (qm_Query(widget,
                 _gtprintf(qm_LangTrans("Wollen Sie in dieser Zeichnung %s weiterarbeiten?"), name),
                 detail.c_str(), 1) == -1) {
      killscreenfile(oldName.c_str());
      return;
    }
  }
  qmCad_LoadFile(widget, oldDir.c_str(), oldName.c_str(), -1, -1, -1);
}

void generatepppikon(Widget widget, const char* directory, const char* name,
                     const char* returnDir, const char* returnName) {
  // pppausgabe is to show the derived drawing, so that drawing is loaded first; afterwards the one
  // named for the return is loaded again, and the batch goes on from there.
  qmCad_LoadFile(widget, directory, name, -1, -1, -1);
  pppausgabe(widget, (std::string(directory) + "/" + name).c_str(), name, 0, "lightblue");
  qmCad_LoadFile(widget, returnDir, returnName, 0, -1, -1);
}
