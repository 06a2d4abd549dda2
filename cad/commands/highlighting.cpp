// Highlighting of a pick candidate while the user is asked about it: the
// one display line found, or every display entry of its entity, drawn into
// the visible buffer over the picture; switching off shows the drawing plane
// again from the back buffer, so no redraw is needed.
#include "picking.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_system.h"
#include "qm_window_layout.h"

namespace {

constexpr std::uint8_t kHighlightEntryErased = 0x40;

// Mode 3 for a selected entry that lights up, mode 1 for another one and
// for a selected entry put back, else mode 0.
short highlightMode(short on) {
  const bool selected = IsGrouped(currentDisplayEntry().index.flags) != 0;
  if (on != 0) return selected ? kDrawForeground : kDrawHighlight;
  return selected ? kDrawHighlight : kDrawNormal;
}

// The entry lit up: its line, or its surface with the edges.
void highlightDisplayEntry(Widget widget, const DisplayEntry& entry) {
  visitDisplayEntry(entry, DisplayEntryVisitor{
      [widget](const DisplayEntry&, const DisplayLineRecord&) { _hilitepicline(widget, 1, 1); },
      [widget](const DisplayEntry&, DisplaySurfaceRecord& surface) {
        if (surface.edgeCount == 0) return;
        qmCAD_DrawSurf(widget, &surface, kDrawErase, 0, 1, 1);
        qmCAD_DrawSurf(widget, &surface, highlightMode(1), 0, 1, 1);
      }});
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
  const std::optional<DisplayEntry> picked =
      entry >= 1 && entry <= talvosys.displayEntryCount ? readDisplayEntry(entry) : std::nullopt;
  if (picked) {
    const std::int32_t modelIndex = picked->index.modelIndex;
    walkDisplayList({.entries = DisplayEntries::Present, .growing = true},
                    [modelIndex](const DisplayEntry& part) {
                      if (part.index.modelIndex != modelIndex ||
                          (part.index.flags & kHighlightEntryErased) != 0)
                        return;
                      highlightDisplayEntry(qmWidget_TopLevel, part);
                    });
  }
  pushpoptalvosystem(1);
  qmGL_Flush();
}
