// The outer or inner walls that the wall finders name, as the group.
#include "wall_finders.h"

#include "command_handlers.h"
#include "display_list.h"
#include "selection.h"

#include "qm_parameters.h"

#include <algorithm>

namespace wall_selection {
namespace {

// Selects the walls of the table's classes, `counts` entries each.
void selectFoundWalls(Widget widget, const WallTable& walls, const std::int16_t (&counts)[4]) {
  // Both callers return before this point when a wall finder reports 0, so a failed search never
  // gets as far as this reset.
  selectreset();
  qmCAD_InitSelection(widget);
  const std::uint8_t state = zeichnung.groupAddMode != 0 ? 1 : 0;
  for (int side = 0; side < kWallTableClasses; ++side) {
    // The finder's count is capped at kWallTableRows, so wallAt is not asked for a row beyond the
    // table.
    const int count = std::min<int>(counts[side], kWallTableRows);
    for (int row = 0; row < count; ++row)
      qmCAD_SelectEntity(widget, walls.wallAt(row, side), state, 0);
  }
  qmCAD_DisplayDrawing(widget, 0);
}

}  // namespace
}  // namespace wall_selection

void selectouterwalls(Widget widget) {
  WallTable walls;
  WallContour contour{};
  if (findouterwalls(widget, &contour, walls.descriptor(), walls.data(), kWallScanStep) == 0) return;
  wall_selection::selectFoundWalls(widget, walls, contour.outerCount);
}

void selectinnerwalls(Widget widget) {
  WallTable outer;
  WallTable inner;
  WallContour contour{};
  if (findouterwalls(widget, &contour, outer.descriptor(), outer.data(), kWallScanStep) == 0) return;
  // The outer walls must be found first, because the inner search takes the contour and the table
  // they were found into. The outer table is only an input here: the group is made from the inner
  // table with innerCount.
  if (findinnerwalls(widget, &contour, outer.descriptor(), outer.data(), inner.descriptor(),
                     inner.data()) == 0)
    return;
  wall_selection::selectFoundWalls(widget, inner, contour.innerCount);
}
