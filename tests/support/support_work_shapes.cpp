// Squares of work lines and surfaces made of them, for tests and benchmarks.
#include "work_shapes.h"

#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_dim.h"
#include "qm_system.h"
#include "surface_writers.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace talvo_test {

namespace {

// Start and end are indices into the point list, not coordinates; they are narrowed to 16 bits, so
// an index above 32767 does not fit.
WorkLine blackLine(int start, int end) {
  WorkLine w{};
  std::strcpy(w.color, "black");
  std::strcpy(w.secondColor, "opaque");
  w.pen = 1;
  w.width = 1;
  w.lineType = 1;
  w.startPoint = static_cast<std::int16_t>(start);
  w.endPoint = static_cast<std::int16_t>(end);
  return w;
}

// Writes the surface of lines l[1..] over points p[1..] (room is added for
// the vertices the writer adds); the work range is empty afterwards.
std::int32_t writeSurface(std::vector<ModelPoint> p, const std::vector<WorkLine>& l,
                          short applicationType) {
  // Taken before the resize: the last real point. With four corners p has 5 entries, so the work
  // range ends at 4, while the descriptor below spans 0 to 68 to include the spare room.
  const auto used = static_cast<std::int16_t>(p.size() - 1);
  p.resize(p.size() + 64);
  const ArrayDescriptor pd{1, sizeof(ModelPoint), {0, 0}, {0, static_cast<int>(p.size()) - 1}, "p"};
  const ArrayDescriptor ld{1, sizeof(WorkLine), {0, 0}, {0, static_cast<int>(l.size()) - 1}, "l"};
  // The writer takes the work range of the arrays it is given.
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = used;
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = static_cast<std::int16_t>(l.size() - 1);
  const std::int32_t n =
      functionaddnewsurf_lng(applicationType, 0, 255, "", &ld, l.data(), &pd, p.data());
  // The ranges describe p, which is gone once this function returns.
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  return n;
}

}  // namespace

// Appends to both lists, so squares can be chained. The line ends count from the size before the
// push: with only the unused entry 0 present, base is 1 and the lines run 1-2, 2-3, 3-4, 4-1.
void square(std::vector<ModelPoint>& points, std::vector<WorkLine>& lines, float x0, float y0,
            float side) {
  const ModelPoint corners[4] = {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0},
                                 {x0, y0 + side, 0}};
  const int base = static_cast<int>(points.size());
  for (const ModelPoint& c : corners) points.push_back(c);
  for (int k = 0; k < 4; ++k) lines.push_back(blackLine(base + k, base + (k + 1) % 4));
}

std::int32_t writeOutline(const std::vector<std::array<float, 3>>& corners,
                          short applicationType, bool closed, const char* fill) {
  std::vector<ModelPoint> p(1);  // entry 0 is not a point of the list
  std::vector<WorkLine> l(1);
  const int count = static_cast<int>(corners.size());
  for (const auto& c : corners) p.push_back({c[0], c[1], c[2]});
  for (int k = 1; k < count; ++k) l.push_back(blackLine(k, k + 1));
  if (closed) l.push_back(blackLine(count, 1));
  for (std::size_t k = 1; k < l.size(); ++k)
    std::snprintf(l[k].secondColor, sizeof l[k].secondColor, "%s", fill);
  return writeSurface(std::move(p), l, applicationType);
}

// Each entry holds x0, y0 and the side length, not a point; the squares lie at z 0.
std::int32_t writeSquares(const std::vector<std::array<float, 3>>& squares,
                          short applicationType, const char* fill) {
  std::vector<ModelPoint> p(1);  // entry 0 is not a point of the list
  std::vector<WorkLine> l(1);
  for (const auto& s : squares) square(p, l, s[0], s[1], s[2]);
  for (WorkLine& w : l) std::snprintf(w.secondColor, sizeof w.secondColor, "%s", fill);
  return writeSurface(std::move(p), l, applicationType);
}

// The index is read first because only its application type is replaced before cadindex is written
// back.
bool markAsWallPart(long record) {
  if (functionreadindex_short(&record) == 0) return false;
  cadindex.applicationType = APPLICATION_WALL_LINE;
  writeindex(&record);
  return true;
}

// Needs `first` to be the number the next new record gets: the two triangles, at heights 0 and 2,
// must become first and first + 1, and the solid between them exactly one more. Records written
// before a failed check stay.
bool writeSimpleWallBody(std::int32_t first) {
  long bottom = writeOutline({{0, -0.1f, 0}, {1, -0.1f, 0}, {1, 0.1f, 0}}, APPLICATION_WALL_LINE);
  long top = writeOutline({{0, -0.1f, 2}, {1, -0.1f, 2}, {1, 0.1f, 2}}, APPLICATION_WALL_LINE);
  if (bottom != first || top != first + 1) return false;
  if (solidgenerate2planes(nullptr, &bottom, &top, "p", "") == 0) return false;
  if (functiongetmaxrecords_lng() != first + 2) return false;
  return markAsWallPart(first + 2);
}

// Corners run counterclockwise seen from outside, so the normals point outward: the first face, at
// z 0, faces down. The first corner is not repeated at the end.
const std::vector<std::vector<std::array<float, 3>>>& unitCubeFaces() {
  static const std::vector<std::vector<std::array<float, 3>>> faces = {
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
      {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}};
  return faces;
}

}  // namespace talvo_test
