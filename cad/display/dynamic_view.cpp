// The dynamic view: Shift+Ctrl drags turn, pan and zoom the current window
// and set its perspective.
#include "view_geometry.h"

#include "display_list.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_system.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Turns pointer drag deltas into changes of the current window's record and then redraws the
// display list. Turning and zooming also correct the window offsets, so that the middle of the
// view or the start point of the drag stays on its pixel. The perspective angle below is shared by
// the handlers: perspective drags add to it, and the other drags clear it while the window is not
// in perspective.
float dynamische_perspektive = 0.0f;

namespace {

// The perspective factor last drawn.
float lastDrawnPerspectiveFactor = 0.0f;

// Smallest zoom factor of one event and smallest scale: the pixel
// conversions divide by the scale.
constexpr float kMinZoomStep = 0.1f;
constexpr float kMinScale = 0.0001f;

WindowRecord& dynamicWindow() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

// Every drag leaves the zoom stack; outside perspective it drops the angle.
WindowRecord& startDynamicStep() {
  WindowRecord& w = dynamicWindow();
  if (w.perspective == 0) dynamische_perspektive = 0.0f;
  w.zoomDepth = 0;
  return w;
}

int signOf(int v) { return (v > 0) - (v < 0); }

// Expects a <= b: midpoint(2, 6) gives 4, but midpoint(6, 2) would give 8.
float midpoint(float a, float b) { return a + std::fabs(a - b) * 0.5f; }

void applyPerspective(Widget widget) {
  WindowRecord& w = dynamicWindow();
  w.zoomDepth = 0;
  // Small angles stay flat: up to a sine of 0.375, about 22 degrees, the factor is 0, and it peaks
  // at 50. At half a degree per unit of dy, a drag from angle 0 shows perspective from 45 units
  // on.
  const float factor = std::max(0.0f, std::fabs(std::sin(dynamische_perspektive) * 80.0f) - 30.0f);
  w.perspectiveFactor = factor;
  w.perspective = factor != 0.0f ? 1 : 0;
  if (factor == lastDrawnPerspectiveFactor) return;
  getperspektivefaktoren();
  qmCAD_ShowDisplayList(widget, 1);
  lastDrawnPerspectiveFactor = factor;
}

}  // namespace

void Call_dynRotate(Widget widget, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  WindowRecord& w = dynamicWindow();
  const float turn = functionincdec_sng(w.turn, static_cast<short>(-dx));
  const float tilt = functionincdec_sng(w.tilt, static_cast<short>(-dy));
  startDynamicStep();
  // The margins must be taken before the angles change. After objektmatrix they are taken again,
  // and the shift of the midpoint times the scale is undone in the offsets: from 10 to 12 at scale
  // 5 moves offsetX by -10.
  getnewdrawingmargins();
  const float oldX = midpoint(picindexheader.viewMinX, picindexheader.viewMaxX);
  const float oldY = midpoint(picindexheader.viewMinY, picindexheader.viewMaxY);
  w.tilt = tilt;
  w.turn = turn;
  w.viewNumber = kViewOntoPlane;
  w.dimensionsShown = zeichnung.Dimension_3D != 0 ? -1 : 0;
  objektmatrix(tilt, 0, turn);
  getnewdrawingmargins();
  w.offsetX += (oldX - midpoint(picindexheader.viewMinX, picindexheader.viewMaxX)) * w.scale;
  w.offsetY += (oldY - midpoint(picindexheader.viewMinY, picindexheader.viewMaxY)) * w.scale;
  qmCAD_ShowDisplayList(widget, 1);
}

void Call_dynPanning(Widget widget, int dx, int dy) {
  const int sx = signOf(dx), sy = signOf(dy);
  if (sx == 0 && sy == 0) return;
  // The longer axis sets the step for both directions: a drag of (40, 1) moves the offsets by 0.1
  // of the width and of the height.
  const float step = static_cast<float>(static_cast<std::int16_t>(std::max(std::abs(dx), std::abs(dy)))) * 0.0025f;
  WindowRecord& w = startDynamicStep();
  w.offsetX += static_cast<float>(w.width) * static_cast<float>(sx) * step;
  w.offsetY -= static_cast<float>(w.height) * static_cast<float>(sy) * step;
  w.panX += -10.0f * static_cast<float>(sx) * step;
  w.panY += -10.0f * static_cast<float>(sy) * step;
  qmCAD_ShowDisplayList(widget, 1);
}

void Call_dynZoom(Widget widget, int dy, int startX, int startY) {
  if (dy == 0) return;
  WindowRecord& w = dynamicWindow();
  const float px = startX != 0 ? static_cast<float>(startX) : static_cast<float>(w.centerX);
  const float py = startY != 0 ? static_cast<float>(talvosys.drawingHeight - startY) : static_cast<float>(w.centerY);
  float mx = 0, my = 0;
  if (w.scale != 0) {
    mx = (px - w.offsetX) / w.scale;
    my = (py - w.offsetY) / w.scale;
  }
  startDynamicStep();
  const float factor = std::max(kMinZoomStep, 1.0f - 0.02f * static_cast<float>(dy));
  w.scale = std::max(kMinScale, w.scale * factor);
  // Solves the offset for the clamped scale: px 400, offset 100 and scale 2 give mx 150, so scale
  // 1.6 needs offset 160.
  w.offsetX = px - mx * w.scale;
  w.offsetY = py - my * w.scale;
  w.zoomAmount += 0.1f * static_cast<float>(dy);
  qmCAD_ShowDisplayList(widget, 1);
}

void Call_dynPers(Widget widget, int dy) {
  if (dy == 0) return;
  // The angle accumulates over the drag: only turning, panning and zooming
  // drop it outside perspective.
  dynamische_perspektive += static_cast<float>(dy) * 0.008726646260441112f;
  applyPerspective(widget);
}

void Call_dynPersReset(Widget widget) {
  dynamische_perspektive = 0.0f;
  applyPerspective(widget);
}
