// Stand-ins for surfaces on screen, hatches, end symbols and the working
// grid until they are built: surfaces and the grid are not drawn, lines get
// no end symbols, and the hatch code's surface stack saves nothing.
#include "display_list.h"
#include "drawing_services.h"
#include "qm_trace.h"

namespace {

// Traced once: these run for every entry of a redraw.
void traceMissingOutput(bool& traced, const char* text) {
  if (!traced) ctrace(1, text);
  traced = true;
}

}  // namespace

void qmCAD_PushPopPicsurf(DisplaySurfaceRecord*, short) {
  ctrace(1, "qmCAD_PushPopPicsurf: Flächenstapel noch nicht verfügbar");
}

std::uint8_t qmCAD_DrawSurf(Widget, DisplaySurfaceRecord*, short, short, short, short) {
  static bool traced = false;
  traceMissingOutput(traced, "qmCAD_DrawSurf: Flächen auf dem Bildschirm noch nicht verfügbar");
  return 0;
}

short Generate2DSymbol(std::uint8_t, float, DisplayLineRecord*, const ArrayDescriptor*) {
  static bool traced = false;
  traceMissingOutput(traced, "Generate2DSymbol: Endsymbole noch nicht verfügbar");
  return 0;
}

void makegrid(Widget) {
  static bool traced = false;
  traceMissingOutput(traced, "makegrid: Arbeitsraster noch nicht verfügbar");
}

std::uint8_t qmCAD_DrawSurf2D(Widget, DisplaySurfaceRecord*, ProjectedEdge*, short, std::uint8_t,
                              short, std::uint8_t, std::uint8_t) {
  static bool traced = false;
  traceMissingOutput(traced, "qmCAD_DrawSurf2D: Flächen auf dem Bildschirm noch nicht verfügbar");
  return 0;
}
