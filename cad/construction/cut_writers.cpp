// The writers of the cut routines: clipped polygons and lines become new
// entries of the drawing in the cut command, or planes and edges of the
// temporary solid files in the evaluations; cap faces close a cut solid.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cut_tables.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "solid_files.h"
#include "surface_writers.h"
#include "work_ranges.h"
#include "qm_attrib.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"

// Turns clipped edges into output: loadPolygon copies a polygon's edges from ergebniskanten into
// the koor and linep work lists, and the writers then read them back through the work ranges in
// talvosys. In command mode the result is a new drawing entry; otherwise it becomes edge and plane
// records carrying cutEntryRecord as their solidId. trageneueflaechenein prepares the cap polygons
// from schnittkanten and hands them to trageflaechenein, which also takes ready polygons. A
// WorkArea must exist before anything is loaded, and it restores the ranges when it goes out of
// scope.
std::int32_t cutEntryRecord = 0;
std::uint8_t cutEntryLayer = 1;
short cutEntryEdgesOnly = 0;

namespace {


// Where a writer loads its polygons: behind the used parts of koor and
// linep when the lists have room for `points` and `lines` more, else from
// entry 1 on with the overwritten entries kept in copies (buffers of their
// own: the writers do not nest). The work ranges and those entries are put
// back on exit.
class WorkArea {
 public:
  // The constructor picks the place but sets no range; loadPolygon or the line writer does that.
  // Both lists must have room, otherwise both start again at entry 1.
  WorkArea(int points, int lines)
      : pointStart_(talvosys.pointRangeStart), pointEnd_(talvosys.pointRangeEnd),
        lineStart_(talvosys.lineRangeStart), lineEnd_(talvosys.lineRangeEnd) {
    // A range end below 0 counts as an empty list, so the bases never become negative.
    const int usedPoints = std::max<int>(pointEnd_, 0);
    const int usedLines = std::max<int>(lineEnd_, 0);
    if (usedPoints + points <= koor_ad.upper[1] && usedLines + lines <= linep_ad.upper[1]) {
      pointBase_ = static_cast<short>(usedPoints);
      lineBase_ = static_cast<short>(usedLines);
      return;
    }
    // Just the used entries that will be overwritten need a copy: with 10 points wanted and 4 in
    // use, 4 are saved. The bases stay 0 on this path.
    savedPoints_ = std::min(points, usedPoints);
    savedLines_ = std::min(lines, usedLines);
    // One element more than the count, because the work lists count from 1. The buffers grow and
    // are kept for later areas.
    if (pointCopy().size() <= static_cast<std::size_t>(savedPoints_))
      pointCopy().resize(static_cast<std::size_t>(savedPoints_) + 1);
    if (lineCopy().size() <= static_cast<std::size_t>(savedLines_))
      lineCopy().resize(static_cast<std::size_t>(savedLines_) + 1);
    copyWorkRange(koor, koor_ad, pointCopy(), 1, savedPoints_, true);
    copyWorkRange(linep, linep_ad, lineCopy(), 1, savedLines_, true);
  }
  // When the polygon was placed behind the used entries both saved counts are 0, and restoring the
  // four range ends is what matters.
  ~WorkArea() {
    copyWorkRange(koor, koor_ad, pointCopy(), 1, savedPoints_, false);
    copyWorkRange(linep, linep_ad, lineCopy(), 1, savedLines_, false);
    talvosys.pointRangeStart = pointStart_;
    talvosys.pointRangeEnd = pointEnd_;
    talvosys.lineRangeStart = lineStart_;
    talvosys.lineRangeEnd = lineEnd_;
  }
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Entries before the area: the polygon's points and lines follow them.
  short pointBase() const { return pointBase_; }
  short lineBase() const { return lineBase_; }

 private:
  static std::vector<ModelPoint>& pointCopy() {
    static std::vector<ModelPoint> copy;
    return copy;
  }
  static std::vector<WorkLine>& lineCopy() {
    static std::vector<WorkLine> copy;
    return copy;
  }
  std::int16_t pointStart_, pointEnd_, lineStart_, lineEnd_;
  short pointBase_ = 0, lineBase_ = 0;
  int savedPoints_ = 0, savedLines_ = 0;
};

// Only ever enlarges the box in planeheader, so the extents of successive polygons add up.
void widenHeader(float x, float y, float z) {
  planeheader.minX = std::min(planeheader.minX, x);
  planeheader.minY = std::min(planeheader.minY, y);
  planeheader.minZ = std::min(planeheader.minZ, z);
  planeheader.maxX = std::max(planeheader.maxX, x);
  planeheader.maxY = std::max(planeheader.maxY, y);
  planeheader.maxZ = std::max(planeheader.maxZ, z);
}

// Fills `line` in place (a copy through the stack stalls the stores).
void setLineOfEdge(WorkLine& line, const EdgeRecord& edge, short from, short to) {
  line = WorkLine{};
  line.startPoint = from;
  line.endPoint = to;
  std::memcpy(line.color, edge.lineColorName, sizeof line.color);
  std::memcpy(line.secondColor, edge.fillColorName, sizeof line.secondColor);
  line.opacity = 100;
  line.pen = edge.pen;
  line.lineType = edge.lineType;
  line.width = edge.width;
}

// Loads result edges first..last as work points and lines into `area`;
// false when the work lists cannot hold them.
bool loadPolygon(const WorkArea& area, int first, int last) {
  // Checked before the first store, so a polygon that does not fit leaves the lists, the ranges
  // and planeheader untouched. This also catches an area that had to start at entry 1 and is still
  // too small.
  if (area.pointBase() + 2 * (last - first + 1) > koor_ad.upper[1] ||
      area.lineBase() + last - first + 1 > linep_ad.upper[1])
    return false;
  short points = area.pointBase(), lines = area.lineBase();
  for (int i = first; i <= last; ++i) {
    const EdgeRecord& e = ergebniskanten[i];
    workPoint(++points) = {e.x1, e.y1, e.z1};
    workPoint(++points) = {e.x2, e.y2, e.z2};
    widenHeader(e.x1, e.y1, e.z1);
    widenHeader(e.x2, e.y2, e.z2);
    // An edge of type 255 gets no line, but its points stay in the range and have already widened
    // the header. If no edge yields a line, the line range ends before it starts and loops over it
    // do nothing.
    if (e.lineType != 255)
      setLineOfEdge(workLine(++lines), e, static_cast<short>(points - 1), points);
  }
  talvosys.pointRangeStart = static_cast<short>(area.pointBase() + 1);
  talvosys.pointRangeEnd = points;
  talvosys.lineRangeStart = static_cast<short>(area.lineBase() + 1);
  talvosys.lineRangeEnd = lines;
  return true;
}

void fillPlaneBox(const ModelPoint& p, const ModelPoint& q) {
  plane.minX = std::min(p.x, q.x);
  plane.minY = std::min(p.y, q.y);
  plane.minZ = std::min(p.z, q.z);
  plane.maxX = std::max(p.x, q.x);
  plane.maxY = std::max(p.y, q.y);
  plane.maxZ = std::max(p.z, q.z);
}

}  // namespace

// polygonEnds holds the last edge number of each polygon, counted from 1, and a polygon starts
// behind the end of the one before. Ends of 4 and 7 give edges 1 to 4 and 5 to 7. faceCount
// continues from the caller's value and also counts polygons written to the solid files, while
// faces receives a record number in command mode alone.
void trageflaechenein(Widget, const short* polygonCount, const ArrayDescriptor* polygonEnds_ad,
                      const short* polygonEnds, const char* typeText,
                      const std::uint8_t* cutLayer, const ArrayDescriptor* faces_ad,
                      std::int32_t* faces, short* faceCount, const char* attributeText,
                      const char* signText, std::int32_t planeFlags, const short* edgesOnly) {
  // Shown once per program run.
  static bool tooManyShown = false;
  int longest = 0;
  for (short k = 1; k <= *polygonCount; ++k) {
    const int first = k == 1 ? 1 : polygonEnds[dim1(polygonEnds_ad, k - 1)] + 1;
    longest = std::max(longest, polygonEnds[dim1(polygonEnds_ad, k)] - first + 1);
  }
  // Sized for the longest polygon, with two points and one line per edge; every polygon is loaded
  // into the same place over the one before it.
  const WorkArea area(2 * longest, longest);
  for (short k = 1; k <= *polygonCount; ++k) {
    const short end = polygonEnds[dim1(polygonEnds_ad, k)];
    if (end <= 0) continue;
    const int first = k == 1 ? 1 : polygonEnds[dim1(polygonEnds_ad, k - 1)] + 1;
    // A polygon too large for the work lists is skipped and does not raise faceCount.
    if (!loadPolygon(area, first, end)) continue;
    if (*faceCount >= faces_ad->upper[1]) {
      if (!tooManyShown) {
        const std::string text = std::string("Es sind zu viele neue Flächen entstanden.\n") +
                                 "Es sind maximal " + std::to_string(faces_ad->upper[1]) +
                                 " Flächen möglich.";
        qm_InfoWait(4, "Verdeckte Linien", text.c_str());
        tooManyShown = true;
      }
      // A full list ends the whole call, whether or not the message was shown this time; faces
      // already entered stay.
      return;
    }
    ++*faceCount;
    if (talvosys.cutMode == kCutModeCommand) {
      // The drawing's current layer is swapped for the cut layer during the call and put back, so
      // the user's setting survives.
      const std::uint8_t layer = zeichnung.Layer;
      zeichnung.Layer = *cutLayer;
      faces[dim1(faces_ad, *faceCount)] = functionaddnewsurf_lng(
          static_cast<unsigned char>(typeText[0]), 0, 255, attributeText, &linep_ad, linep,
          &koor_ad, koor);
      zeichnung.Layer = layer;
    } else if (*edgesOnly != 0) {
      addsolidlines(edgesOnly);
    } else {
      const short no = 0;
      addsolidflaeche(signText, &planeFlags, &no, &no);
    }
  }
}

// Builds the cap faces from the first cutCount entries of schnittkanten. The edges pass through
// ergebniskanten from entry 1 on, so whatever stood there is overwritten and must have been
// written out before.
void trageneueflaechenein(Widget widget, const short* cutCount, const std::uint8_t* cutLayer,
                          const char* typeText, const char* signText,
                          const ArrayDescriptor* faces_ad, std::int32_t* faces, short* faceCount,
                          const char* attributeText, const short* edgesOnly) {
  const int count = *cutCount;
  if (count <= 0) return;
  // Chaining has to come before the reversal below, which keeps a connected loop connected but
  // does not connect loose edges.
  chainCutEdges(schnittkanten, 1, count);
  char ownWidthValue[1280] = "";
  // Edges keep their own width in command mode or when the attribute nclw= is exactly "1";
  // otherwise they get width 2.
  const bool ownWidth = talvosys.cutMode == kCutModeCommand ||
                        (qmCAD_GetAtrib1V(attributeText, "nclw=", ownWidthValue) != 0 &&
                         std::strcmp(ownWidthValue, "1") == 0);
  for (int k = 1; k <= count; ++k) {
    // Reversing the order and swapping the ends turns the loop round: A-B, B-C, C-A becomes A-C,
    // C-B, B-A.
    EdgeRecord edge = schnittkanten[count - k + 1];
    std::swap(edge.x1, edge.x2);
    std::swap(edge.y1, edge.y2);
    std::swap(edge.z1, edge.z2);
    if (!ownWidth) edge.width = 2;
    ergebniskanten[k] = edge;
  }
  // Entry 0 stays unused as polygons count from 1, which leaves room for 64 polygon ends.
  std::array<short, 65> ends{};
  const ArrayDescriptor ends_ad{1, sizeof(short), {0, 0}, {0, 64}, "polygonEnds"};
  const short polygons = splitCutPolygons(count, &ends_ad, ends.data());
  trageflaechenein(widget, &polygons, &ends_ad, ends.data(), typeText, cutLayer, faces_ad, faces,
                   faceCount, attributeText, signText, 0, edgesOnly);
}

// Takes its line from ergebniskanten[1]. In command mode the result is that of
// functionaddnewline_lng; in an evaluation it is a constant 1 and not a record number.
std::int32_t functiontrageneuelinieein_lng(const char* typeText, const std::uint8_t* cutLayer,
                                           const char* attributeText) {
  const WorkArea area(2, 1);
  const EdgeRecord& e = ergebniskanten[1];
  if (talvosys.cutMode == kCutModeCommand) {
    cadindex.applicationType = static_cast<std::uint8_t>(typeText[0]);
    return functionaddnewline_lng(e.x1, e.y1, e.z1, e.x2, e.y2, e.z2, *cutLayer, e.lineColorName,
                                  e.fillColorName, e.pen, e.lineType, e.width, attributeText);
  }
  const auto p = static_cast<short>(area.pointBase() + 1);
  const auto l = static_cast<short>(area.lineBase() + 1);
  workPoint(p) = {e.x1, e.y1, e.z1};
  workPoint(p + 1) = {e.x2, e.y2, e.z2};
  setLineOfEdge(workLine(l), e, p, static_cast<short>(p + 1));
  talvosys.pointRangeStart = p;
  talvosys.pointRangeEnd = static_cast<short>(p + 1);
  talvosys.lineRangeStart = l;
  talvosys.lineRangeEnd = l;
  const short flag = 0;
  addsolidlines(&flag);
  return 1;
}

// Writes each line of the current range as an edge with a plane record of its own. Lines of type 0
// are left out, and a range starting at 0 writes nothing.
void addsolidlines(const short*) {
  synctempsolidpointer(0);
  for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd && i > 0; ++i) {
    const WorkLine& line = workLine(i);
    if (line.lineType == 0) continue;
    const ModelPoint& p = workPoint(line.startPoint);
    const ModelPoint& q = workPoint(line.endPoint);
    // Must be taken before writekante, so that the plane refers to the slot its edge is about to
    // fill.
    talvosys.planeFirstEdge = hidden.tempEdgeSlots;
    kante = cutEdgeOfWorkLine(i);
    kante.flags = EDGE_FREE_LINE;
    writekante();
    plane = PlaneRecord{};
    fillPlaneBox(p, q);
    plane.edgeCount = 1;
    plane.flags = PLANE_FREE_LINES;
    plane.holeEdgeCount = 0;
    plane.a = 1.0;
    plane.solidId = static_cast<std::uint32_t>(cutEntryRecord);
    writeplane(i, "p");
  }
  synctempsolidpointer(1);
}

// Writes the polygon in the work ranges as one plane with its edges. With linesOnly set, or with
// fewer than three lines, it falls back to addsolidlines, and planeFlags, isVoid and signText then
// have no effect.
void addsolidflaeche(const char* signText, const std::int32_t* planeFlags, const short* linesOnly,
                     const short* isVoid) {
  const short flag = 0;
  if (*linesOnly != 0) {
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd && i > 0; ++i) {
      WorkLine& line = workLine(i);
      if (line.lineType == 0) continue;
      // The changed look is stored in the work lines themselves, because addsolidlines reads them
      // from there.
      line.width = 1;
      line.lineType = 9;
    }
    addsolidlines(&flag);
    return;
  }
  const short first = talvosys.lineRangeStart, last = talvosys.lineRangeEnd;
  if (last - first + 1 < 3) {
    addsolidlines(&flag);
    return;
  }
  // Read before the edges are written, since the plane record follows them and has to name the
  // first one.
  talvosys.planeFirstEdge = hidden.tempEdgeSlots;
  const WorkLine& l1 = workLine(first);
  const WorkLine& l2 = workLine(first + 1);
  const ModelPoint& s1 = workPoint(l1.startPoint);
  const ModelPoint& e1 = workPoint(l1.endPoint);
  const ModelPoint& e2 = workPoint(l2.endPoint);
  plane = PlaneRecord{};
  plane.holeEdgeCount = 0;
  plane.solidId = static_cast<std::uint32_t>(cutEntryRecord);
  plane.edgeCount = static_cast<std::int16_t>(last - first + 1);
  plane.minX = s1.x;
  plane.minY = s1.y;
  plane.minZ = s1.z;
  // The maximum starts far down and is raised by the corners in the loop, while the minimum starts
  // at the first corner.
  plane.maxX = plane.maxY = plane.maxZ = -10000.0F;
  plane.flags = static_cast<std::uint8_t>(*planeFlags | (*isVoid != 0 ? PLANE_REQUESTED : 0));
  // Three corners in running order fix the plane: start and end of the first line, then the end of
  // the second. They depend on the second line continuing the first.
  const float points[9] = {s1.x, s1.y, s1.z, e1.x, e1.y, e1.z, e2.x, e2.y, e2.z};
  std::copy(std::begin(points), std::end(points), plane.points);
  for (short i = first; i <= last; ++i) {
    const WorkLine& line = workLine(i);
    // The box of the face: every corner starts one of its lines.
    const ModelPoint& corner = workPoint(line.startPoint);
    plane.minX = std::min(plane.minX, corner.x), plane.maxX = std::max(plane.maxX, corner.x);
    plane.minY = std::min(plane.minY, corner.y), plane.maxY = std::max(plane.maxY, corner.y);
    plane.minZ = std::min(plane.minZ, corner.z), plane.maxZ = std::max(plane.maxZ, corner.z);
    kante = EdgeRecord{};
    // Unlike in addsolidlines, a line of type 0 is still written, marked invisible, because the
    // outline must stay closed and edgeCount includes it.
    kante.flags = line.lineType == 0 ? EDGE_INVISIBLE : 0;
    setkanten(i, line.endPoint, static_cast<short>(i - first + 1), i == last ? 1 : 0);
  }
  writeplane(first, signText);
}
