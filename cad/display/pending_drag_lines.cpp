// Stand-in for loading a drawing as drag lines until the drag lines are
// built: nothing is loaded (no symbols are placed), except the shape a test
// sets through the seam.
#include "surface_display.h"

#include "drawing_records.h"

#include "qm_display_records.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <algorithm>
#include <vector>

namespace {
namespace drag_shape_stand_in {

std::vector<DragLine> shape;
float extent[6] = {10000, 10000, 10000, -10000, -10000, -10000};

}  // namespace drag_shape_stand_in
}  // namespace

void dispcdm_setTestShape(const DragLine* lines, int count, const float minimum[3],
                          const float maximum[3]) {
  using namespace drag_shape_stand_in;
  shape.assign(lines, lines + (lines != nullptr ? std::max(count, 0) : 0));
  for (int i = 0; i < 3; ++i) {
    extent[i] = minimum != nullptr ? minimum[i] : 10000;
    extent[3 + i] = maximum != nullptr ? maximum[i] : -10000;
  }
}

void dispcdm(Widget, const char*, const char*, DragLine* lines) {
  using namespace drag_shape_stand_in;
  static bool traced = false;
  if (!traced && shape.empty()) ctrace(1, "dispcdm: Zeichnungen als Ziehlinien noch nicht verfügbar");
  traced = traced || shape.empty();
  const int count = std::min<int>(static_cast<int>(shape.size()), 65535);
  for (int i = 0; i < count; ++i) lines[i + 1] = shape[static_cast<std::size_t>(i)];
  talvosys.dragLineCount = static_cast<std::int16_t>(std::min(count, 32767));
  std::copy(extent, extent + 3, dragelement.minimum);
  std::copy(extent + 3, extent + 6, dragelement.maximum);
}
