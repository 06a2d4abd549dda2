// End of the drawing work: a closing curtain of black lines over the
// drawing area, then the drawing's files are closed and the work files
// removed. The start of the drawing work waits for the drawing management.
#include "display_list.h"
#include "drawing_files.h"
#include "render_textures.h"
#include "talvo.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_trace.h"

namespace {

constexpr std::int32_t kCurtainStep = 3;

// A vertical black line every third pixel across the drawing area; each
// line is set anew because drawing clips the segment in place.
void drawClosingCurtain(Widget widget) {
  if (widget == nullptr || toclip == nullptr || talvosys.drawingWidth <= 0) return;
  const std::uint32_t black = fn_getcolor("Black");
  for (std::int32_t x = 0; x <= talvosys.drawingWidth; x += kCurtainStep) {
    ScreenSegment& segment = *toclip;
    segment = ScreenSegment{};
    segment.color = black;
    segment.lineType = 1;
    segment.width = 1;
    segment.pen = 1;
    segment.x1 = segment.x2 = x;
    segment.y2 = talvosys.drawingHeight;
    qmCAD_DrawLine2D(widget, 0, 2, 0);
  }
  qmGL_FlushAndShowDrawingPlane(false);
}

}  // namespace

void FinishCADSequence(Widget widget) {
  _qmCad_CloseTextureParameter();
  drawClosingCurtain(widget);
  CloseTalvoFileSystem(widget);
  ctrace(0, "FinishCADSequence: Zeichnungsdateien geschlossen");
}
