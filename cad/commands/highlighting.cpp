// Highlighting of a pick candidate while the user is asked about it: the
// one display line found, or every display entry of its entity, drawn into
// the visible buffer over the picture; switching off shows the drawing plane
// again from the back buffer, so no redraw is needed.
#include "picking.h"

#include "cursor_geometry.h"
#include "display_list.h"
#include "drawing_files.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_system.h"
#include "qm_window_layout.h"

namespace {

constexpr std::uint8_t kHighlightEntryErased = 0x40;
constexpr std::uint8_t kHighlightLastKind = 6;

// Mode 3 for a selected entry that lights up, mode 1 for another one and
// for a selected entry put back, else mode 0.
short highlightMode(short on) {
  const bool selected = IsGrouped(picindex.flags) != 0;
  if (on != 0) return selected ? kDrawForeground : kDrawHighlight;
  return selected ? kDrawHighlight : kDrawNormal;
}

// Entry `entry` lit up: its line, or its surface with the edges.
void highlightDisplayEntry(Widget widget, std::int32_t entry) {
  // Loads the line into picline, a surface into picsurf.
  if (getpicindex4picline(entry, 0) == 0) return;
  if (picindex.displayKind != DISPLAY_KIND_SURFACE) {
    _hilitepicline(widget, 1, 1);
    return;
  }
  qmCAD_DrawSurf(widget, &picsurf, kDrawErase, 0, 1, 1);
  qmCAD_DrawSurf(widget, &picsurf, highlightMode(1), 0, 1, 1);
}

}  // namespace

void _hilitepicline(Widget widget, short on, short eraseFirst) {
  if (eraseFirst != 0) qmCAD_DrawLine(widget, kDrawErase, 0, 1);
  qmCAD_DrawLine(widget, highlightMode(on), 0, 1);
}

void hiliteline(Widget widget, short on) {
  GLHiliteMode(on);
  if (on == 0) {
    qmGL_ShowDrawingPlane(false);
    return;
  }
  _hilitepicline(widget, 1, 0);
  qmGL_Flush();
}

void hiliteentity(std::int32_t entry, short on) {
  GLHiliteMode(on);
  if (on == 0) {
    qmGL_ShowDrawingPlane(false);
    return;
  }
  pushpoptalvosystem(0);
  if (entry >= 1 && entry <= talvosys.displayEntryCount && getpicindex(entry) != 0) {
    const std::int32_t modelIndex = picindex.modelIndex;
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0 || picindex.modelIndex != modelIndex ||
          (picindex.flags & kHighlightEntryErased) != 0 ||
          picindex.displayKind > kHighlightLastKind)
        continue;
      highlightDisplayEntry(qmWidget_TopLevel, e);
    }
  }
  pushpoptalvosystem(1);
  qmGL_Flush();
}
