// End symbols of dimension lines, angle dimensions, cameras and lights: the
// lines of an arrowhead, tick, circle mark or square in the symbol's own
// frame (origin at the line end, +x along the line), scaled by the symbol
// size. The screen lines and the plotter turn and place them.
#include "display_list.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {
namespace end_symbols {

struct Segment {
  float x1, y1, x2, y2;
};

// Lines of one symbol: column 0 for the start, column 1 for the end.
struct Shape {
  int count = 0;
  std::array<std::array<Segment, 2>, 8> rows{};
  void add(const Segment& start, const Segment& end) { rows[count++] = {start, end}; }
  void add(const Segment& both) { add(both, both); }
};

constexpr Segment kNone{0, 0, 0, 0};
constexpr Segment kExtensionBeforeStart{-1, 0, 0, 0};
constexpr Segment kExtensionBeyondEnd{0, 0, 1, 0};

Segment mirrored(const Segment& s) { return {-s.x1, s.y1, -s.x2, s.y2}; }

// The closed arrowhead with its tip on the line end, pointing into the line
// at the start (column 0).
constexpr std::array<Segment, 3> kArrow{{{0, 0, 1, 0.5f}, {0, 0, 1, -0.5f}, {1, 0.5f, 1, -0.5f}}};

// The framework's table entry of whole degrees, computed when the table is
// not allocated (no drawing work).
SineCosine sineCosine(int degrees) {
  if (SINCOS[degrees] != nullptr) return *SINCOS[degrees];
  const double radians = degrees * M_PI / 180.0;
  return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

Segment separator(float ratio) { return {0, ratio, 0, ratio - 1}; }

bool shapeOf(short form, float ratio, Shape& shape) {
  switch (form) {
    case 1:
      for (int m = 0; m < 6; ++m) {
        const SineCosine a = sineCosine(60 * m);
        const SineCosine b = sineCosine((60 * m + 60) % 360);
        const float radius = 0.2f * ratio;
        shape.add({radius * a.sine, radius * a.cosine, radius * b.sine, radius * b.cosine});
      }
      shape.add(separator(ratio));
      shape.add(kExtensionBeforeStart, kExtensionBeyondEnd);
      return true;
    case 2:
      for (const Segment& s : kArrow) shape.add(s, mirrored(s));
      return true;
    case 3:
      shape.add(separator(ratio));
      shape.add(kExtensionBeforeStart, kExtensionBeyondEnd);
      shape.add({-0.3f, -0.3f, 0.3f, 0.3f});
      return true;
    case 4:
      shape.add({-0.5f, -0.5f, 0.5f, -0.5f});
      shape.add({0.5f, -0.5f, 0.5f, 0.5f});
      shape.add({0.5f, 0.5f, -0.5f, 0.5f});
      shape.add({-0.5f, 0.5f, -0.5f, -0.5f});
      return true;
    case 6:
      for (const Segment& s : kArrow) shape.add(s, kNone);
      return true;
    case 10:
      for (const Segment& s : kArrow) shape.add(kNone, mirrored(s));
      return true;
    default:
      return false;
  }
}

}  // namespace end_symbols
}  // namespace

void Generate2DSymbol(short form, const ArrayDescriptor* lines_ad, DisplayLineRecord* lines,
                      std::int32_t* count, float size) {
  using namespace end_symbols;
  *count = 0;
  Shape shape;
  if (!shapeOf(form, zeichnung.Dimension_EdgeRatio, shape)) {
    ctrace(1, _gtprintf("Die Pfeilform %d ist nicht definiert.", form));
    return;
  }
  for (int row = 1; row <= shape.count; ++row) {
    for (int column = 0; column < 2; ++column) {
      const Segment& s = shape.rows[row - 1][column];
      DisplayLineRecord& line = lines[dim2(lines_ad, row, column)];
      line.x1 = s.x1 * size, line.y1 = s.y1 * size;
      line.x2 = s.x2 * size, line.y2 = s.y2 * size;
    }
  }
  *count = shape.count;
}
