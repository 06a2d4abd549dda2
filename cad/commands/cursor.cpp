// The cursor calculation: every pointer position in the view plane of the
// active window becomes the model point a command receives, after the grid,
// the orthogonal angle and length steps and the distance label beside the
// cursor. All steps work in view coordinates at the current matrix level.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "view_geometry.h"
#include "geometry.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"
#include "qm_windows.h"

#include <X11/Intrinsic.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

std::int16_t global_orthogonalmoeglich = 0;
Widget global_DispLabel = nullptr;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr float kCursorEpsilon = 0.00001f;
constexpr int kLabelRight = 16;
constexpr int kLabelAbove = 52;

bool distanceLabelShown = false;

// Halves away from zero, through a 16-bit count of steps.
float snapToGrid(float v) {
  const float step = zeichnung.Grid_Steps;
  if (!(step > 0)) return v;
  return static_cast<float>(static_cast<std::int16_t>(std::lround(v / step))) * step;
}

struct CursorPoint {
  float x, y;
};

// Back onto the grid along the ray from the anchor.
void gridAlongRay(CursorPoint& p, const CursorPoint& anchor) {
  const float gx = snapToGrid(p.x), gy = snapToGrid(p.y);
  if (std::fabs(gx - p.x) <= kCursorEpsilon) {
    p.y = gy;
  } else if (std::fabs(gy - p.y) <= kCursorEpsilon) {
    p.x = gx;
  } else if (std::fabs(gy - p.y) > std::fabs(gx - p.x)) {
    const float x3 = gx, y3 = 0, x4 = gx, y4 = 1;
    float ix = p.x, iy = p.y;
    if (functionschnittpunkt_short(&anchor.x, &anchor.y, &p.x, &p.y, &x3, &y3, &x4, &y4, &ix, &iy) != 0)
      p = {gx, iy};
  } else {
    const float x3 = 0, y3 = gy, x4 = 1, y4 = gy;
    float ix = p.x, iy = p.y;
    if (functionschnittpunkt_short(&anchor.x, &anchor.y, &p.x, &p.y, &x3, &y3, &x4, &y4, &ix, &iy) != 0)
      p = {ix, gy};
  }
}

// The orthogonal step: the angle rounded to whole steps from the base
// angle, then the length cut down to whole length steps. The stepped length.
float orthogonalStep(CursorPoint& p, const CursorPoint& anchor, bool gridCorrection) {
  const float angleStep = zeichnung.Ortho_Angle;
  double dx = p.x - anchor.x, dy = p.y - anchor.y;
  if (angleStep > 0 && (dx != 0 || dy != 0)) {
    const double d = std::hypot(dx, dy);
    double angle = std::atan2(dy, dx);
    if (angle < 0) angle += kTwoPi;
    angle -= zeichnung.orthoBaseAngle;
    if (angle < 0) angle += kTwoPi;
    const double k = std::floor((angle + angleStep / 2.0) / angleStep);
    const double stepped = k * angleStep + zeichnung.orthoBaseAngle;
    p.x = static_cast<float>(anchor.x + d * std::cos(stepped));
    p.y = static_cast<float>(anchor.y + d * std::sin(stepped));
    if (std::fabs(p.x - anchor.x) <= kCursorEpsilon) p.x = anchor.x;
    if (std::fabs(p.y - anchor.y) <= kCursorEpsilon) p.y = anchor.y;
    if (gridCorrection) gridAlongRay(p, anchor);
  }
  dx = p.x - anchor.x, dy = p.y - anchor.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return 0;
  const float lengthStep = zeichnung.orthoLength;
  if (!(lengthStep > 0)) return static_cast<float>(length);
  const double stepped = std::floor(length / lengthStep) * lengthStep;
  p.x = static_cast<float>(anchor.x + stepped * dx / length);
  p.y = static_cast<float>(anchor.y + stepped * dy / length);
  return static_cast<float>(stepped);
}

void hideDistanceLabel() {
  if (!distanceLabelShown) return;
  distanceLabelShown = false;
  if (global_DispLabel != nullptr && XtIsRealized(global_DispLabel))
    XUnmapWindow(XtDisplay(global_DispLabel), XtWindow(global_DispLabel));
}

// The stepped length 16 pixels right of and 52 above the cursor.
void showDistanceLabel(Widget widget, float length) {
  if (widget == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", length);
  global_DispLabel = qmVw_dispLabel_statisch(widget, "", text, 1);
  if (global_DispLabel != nullptr && XtIsRealized(global_DispLabel))
    XMoveWindow(XtDisplay(global_DispLabel), XtWindow(global_DispLabel),
                talvosys.cursorScreenX + kLabelRight,
                talvosys.drawingHeight - talvosys.cursorScreenY - kLabelAbove);
  distanceLabelShown = true;
}

// The effective orthogonal flag of this call.
bool orthogonalModeApplies(unsigned char ctrl) {
  const WindowRecord& window = fenster[zeichnung.currentWindow];
  const bool possible = qmCad_CheckCadView(static_cast<std::uint8_t>(window.viewNumber), 2) != 0 &&
                        (talvosys.rubberBandOn != 0 || global_orthogonalmoeglich != 0);
  if (!possible) return false;
  const bool on = zeichnung.Flag_UseOrtho != 0;
  return ctrl != 0 ? !on : on;
}

}  // namespace

void calccursor(Widget widget, float pointerX, float pointerY, float* x, float* y, float* z,
                unsigned char catchOff, unsigned char ctrl, unsigned char /*windows*/,
                short catchMode) {
  const bool ortho = orthogonalModeApplies(ctrl);
  float ax = talvosys.currentPoint[0], ay = talvosys.currentPoint[1], az = talvosys.currentPoint[2];
  transform(&ax, &ay, &az);
  const CursorPoint anchor{ax, ay};
  CursorPoint p{pointerX, pointerY};
  // Catch off leaves the point and the label as they are.
  if (catchOff == 0) {
    float stepped = 0;
    if (catchMode == 0) p = {snapToGrid(p.x), snapToGrid(p.y)};
    if (ortho && catchMode >= 0 && catchMode <= 2) stepped = orthogonalStep(p, anchor, catchMode == 0);
    if (ortho && zeichnung.orthoLength > 0)
      showDistanceLabel(widget, stepped);
    else
      hideDistanceLabel();
  }
  float mx = p.x, my = p.y, mz = az;
  retransform(&mx, &my, &mz);
  *x = mx;
  *y = my;
  *z = mz;
  transform2bildebene(&mx, &my, &mz);
  std::int32_t px = 0, py = 0;
  functionmodel2screen_short(&mx, &my, &px, &py);
  if (functiongetclipquadrant_short(px, py) != 0) return;
  talvosys.cursorScreenX = static_cast<std::int16_t>(px);
  talvosys.cursorScreenY = static_cast<std::int16_t>(py);
}
