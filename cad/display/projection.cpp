// From model space to the current window's pixels: the view rotation of
// level 0 (none in plan view), the perspective division about the
// perspective centre with near-plane clipping of segments, the mapping to
// pixels by scale and offsets, and the clipping of pixel segments to the
// window's clip edges; beside them the small view-number and angle helpers.
#include "view_geometry.h"
#include "view_matrix_access.h"

#include "../geometry/window_clipper.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Nearer than this to the eye a point is not projected.
constexpr float kNearestToEye = 0.1f;
// Pixel values are limited to this before truncation.
constexpr float kPixelLimit = 1073741824.0f;  // 2^30

const WindowRecord& currentWindowRecord() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

bool inPerspective(const WindowRecord& w) { return w.perspective != 0; }

// View rotation of the window, none in plan view.
void rotateIntoView(const WindowRecord& w, float* x, float* y, float* z) {
  if (w.viewNumber == kViewPlan) return;
  view_matrix::transformPoint(view_matrix::level(zeichnung.currentWindow, 0), x, y, z);
}

// The perspective division of a point whose distance to the eye plane is
// `distance` (e - z, already checked or limited).
void divideByDistance(const WindowRecord& w, float distance, float* x, float* y, float* z) {
  const float e = w.eyeDistance;
  const float f = e / distance;
  *x = w.perspectiveCenterX + (*x - w.perspectiveCenterX) * f;
  *y = w.perspectiveCenterY + (*y - w.perspectiveCenterY) * f;
  *z = e * e / distance + 2 * e;
}

bool tooNearToEye(float eye, float z) { return eye - z < kNearestToEye; }

std::int32_t truncatedPixel(float value) {
  return static_cast<std::int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// Out-code of a pixel against the edges, compared as floats: the sum of
// 8 left, 4 right, 2 below, 1 above.
int clipCode(const WindowClipEdges* edges, std::int32_t px, std::int32_t py) {
  const float x = static_cast<float>(px), y = static_cast<float>(py);
  return (x < edges[1].x ? 8 : 0) + (x > edges[3].x ? 4 : 0) + (y < edges[0].y ? 2 : 0) +
         (y > edges[2].y ? 1 : 0);
}

}  // namespace

void transform2bildebene(float* x, float* y, float* z) {
  const WindowRecord& w = currentWindowRecord();
  rotateIntoView(w, x, y, z);
  if (!inPerspective(w) || w.eyeDistance <= 0) return;
  divideByDistance(w, std::max(w.eyeDistance - *z, kNearestToEye), x, y, z);
}

short functiontransformpoint2bildebene_short(float* x, float* y, float* z) {
  const WindowRecord& w = currentWindowRecord();
  rotateIntoView(w, x, y, z);
  if (!inPerspective(w)) return -1;
  if (w.eyeDistance <= 0 || tooNearToEye(w.eyeDistance, *z)) return 0;
  divideByDistance(w, w.eyeDistance - *z, x, y, z);
  return -1;
}

short functiontransformline2bildebene_short(float* x1, float* y1, float* z1, float* x2,
                                            float* y2, float* z2) {
  const WindowRecord& w = currentWindowRecord();
  if (w.viewNumber != kViewPlan) {
    const view_matrix::Level view = view_matrix::level(zeichnung.currentWindow, 0);
    view_matrix::transformPoint(view, x1, y1, z1);
    view_matrix::transformPoint(view, x2, y2, z2);
  }
  if (!inPerspective(w)) return -1;
  return function3dclipping_short(x1, y1, z1, x2, y2, z2);
}

short function3dclipping_short(float* x1, float* y1, float* z1, float* x2, float* y2,
                               float* z2) {
  const WindowRecord& w = currentWindowRecord();
  const float e = w.eyeDistance;
  if (e <= 0) return -1;
  const bool near1 = tooNearToEye(e, *z1);
  const bool near2 = tooNearToEye(e, *z2);
  if (near1 && near2) return 0;
  if (near1 != near2) {
    float dx = 0, dy = 0, dz = 0, length = 0;
    qmCAD_Get3DVector(*x1, *y1, *z1, *x2, *y2, *z2, &dx, &dy, &dz, &length);
    const double n = w.nearA * dx + w.nearB * dy + w.nearC * dz;
    if (std::fabs(n) < 0.00001) {
      ctrace(1, "Die Linie liegt parallel zur Fläche.");
      return 0;
    }
    const double g = (w.nearA * *x1 + w.nearB * *y1 + w.nearC * *z1 + w.nearD) / n;
    const float cx = static_cast<float>(*x1 - g * dx);
    const float cy = static_cast<float>(*y1 - g * dy);
    const float cz = static_cast<float>(*z1 - g * dz);
    if (near1) {
      *x1 = cx, *y1 = cy, *z1 = cz;
    } else {
      *x2 = cx, *y2 = cy, *z2 = cz;
    }
  }
  divideByDistance(w, e - *z1, x1, y1, z1);
  divideByDistance(w, e - *z2, x2, y2, z2);
  return -1;
}

short functionmodel2screen_short(const float* x, const float* y, std::int32_t* px,
                                 std::int32_t* py) {
  const WindowRecord& w = currentWindowRecord();
  *px = truncatedPixel(w.scale * *x + w.offsetX);
  *py = truncatedPixel(w.scale * *y + w.offsetY);
  return -1;
}

short functiongetclipquadrant_short(std::int32_t px, std::int32_t py) {
  return static_cast<short>(clipCode(window_clipper::activeWindowEdges(), px, py));
}

void anchorCursorPixel(float x, float y, float z) {
  if (functiontransformpoint2bildebene_short(&x, &y, &z) == 0) return;
  std::int32_t px = 0, py = 0;
  functionmodel2screen_short(&x, &y, &px, &py);
  if (functiongetclipquadrant_short(px, py) != 0) return;
  talvosys.cursorScreenX = static_cast<std::int16_t>(px);
  talvosys.cursorScreenY = static_cast<std::int16_t>(py);
}

short qmCAD_ClipLine2Screen(std::int32_t* x1, std::int32_t* y1, std::int32_t* x2,
                            std::int32_t* y2) {
  WindowClipEdges* edges = window_clipper::activeWindowEdges();
  const int c1 = clipCode(edges, *x1, *y1);
  const int c2 = clipCode(edges, *x2, *y2);
  if (c1 == 0 && c2 == 0) return -1;
  if ((c1 & c2) != 0) return 0;
  float fx1 = static_cast<float>(*x1), fy1 = static_cast<float>(*y1);
  float fx2 = static_cast<float>(*x2), fy2 = static_cast<float>(*y2);
  if (window_clipper::clip(edges, c1, c2, &fx1, &fy1, &fx2, &fy2, true) == 0) return 0;
  // An end inside keeps its pixel; crossings are truncated.
  if (c1 != 0) {
    *x1 = static_cast<std::int32_t>(fx1);
    *y1 = static_cast<std::int32_t>(fy1);
  }
  if (c2 != 0) {
    *x2 = static_cast<std::int32_t>(fx2);
    *y2 = static_cast<std::int32_t>(fy2);
  }
  return -1;
}

short functioninscreen_short(const float* px, const float* py) {
  const WindowRecord& w = currentWindowRecord();
  const bool inside = w.left <= *px && *px <= w.right && w.bottom <= *py && *py <= w.top;
  return inside ? -1 : 0;
}

short qmCad_CheckCadView(std::uint8_t view, std::uint8_t viewClass) {
  switch (viewClass) {
    case 1:
      return view == kViewPlan ? 1 : 0;
    case 2:
      return (view >= kViewPlan && view <= kViewLeft) || view == kView90 ? 1 : 0;
    case 3:
      return view == kViewAxonometric || view == kViewBackAxonometric ? 1 : 0;
    case 4:
      return view == kViewOntoPlane ? 1 : 0;
    default:
      return 0;
  }
}

float functionincdec_sng(float angle, short steps) {
  constexpr float kFullTurn = static_cast<float>(2 * std::numbers::pi);
  const float a = angle - 0.01f * steps;
  if (a < -kFullTurn) return kFullTurn;
  if (a > kFullTurn) return -kFullTurn;
  return a;
}

short functiongetmonochromweite_short(short pen) {
  if (pen == 255) return 1;
  return static_cast<short>((pen - 1) % 5 + 1);
}
