// Standard views, scale and zoom of the drawing windows: the view angles
// and dimensions-shown flag of each standard view, the default scale of an
// empty drawing, the fit of the drawing's projected box, the perspective
// set-up, halving the scale, and the way back through the stack of four
// zoom states per window (`zoombuffer`) that the zoom box
// (cmd::DoZoomByWindow, commands/zoom_box.cpp) fills. Window records are
// read and written in place in `fenster`.
#include "display_list.h"
#include "view_geometry.h"
#include "view_matrix_access.h"

#include "geometry.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// _ViewModel sets the angles of the current window, builds its matrix and then has the scale
// chosen: a default for an empty drawing, otherwise a fit. The fit projects the model box of
// picindexheader through the current window's view, so the matrix must be in place first. What
// comes out is a scale and offsets in the window record, used as pixel = offset + scale *
// coordinate. The zoom steps change only these and leave the angles alone.
constexpr float kViewPi = static_cast<float>(std::numbers::pi);
// Margin of the fit.
constexpr float kFitMargin = 0.95f;
// Empty projected box.
constexpr float kNoBoxMin = 10000, kNoBoxMax = -10000;

struct StandardView {
  short view;
  float tilt, turn;
  bool dimensionsShown;
};

// Angles are in radians: the axonometric view is tilted by -60 degrees and turned by 30, the back
// one turned by -150, exactly half a turn away.
constexpr std::array<StandardView, 8> kStandardViews = {{
    {kViewPlan, 0, 0, true},
    {kViewFront, -kViewPi / 2, 0, false},
    {kViewBack, -kViewPi / 2, -kViewPi, false},
    {kViewRight, -kViewPi / 2, -kViewPi / 2, false},
    {kViewLeft, -kViewPi / 2, kViewPi / 2, false},
    {kViewAxonometric, -kViewPi / 3, kViewPi / 6, false},
    {kViewBackAxonometric, -kViewPi / 3, -5 * kViewPi / 6, false},
    {kView90, 0, -kViewPi / 2, true},
}};

WindowRecord& windowRecord(int window) { return fenster[dim1(&fenster_ad, window)]; }
WindowRecord& currentWindow() { return windowRecord(zeichnung.currentWindow); }

// Runs `step` with each window of the drawing (only the current one while
// the single-window switch is set) made current, then restores the window.
template <typename Step>
void forEveryWindow(Step step) {
  const short saved = zeichnung.currentWindow;
  if (talvosys.singleWindow != 0) {
    step(currentWindow());
    return;
  }
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    // The record alone would not do for the step: fitProjectedBox calls getnewdrawingmargins,
    // which finds its window through zeichnung.currentWindow.
    zeichnung.currentWindow = w;
    step(currentWindow());
  }
  zeichnung.currentWindow = saved;
}

// Offsets that put the view centre on the pixel centre at the scale.
void centreOnViewCentre(WindowRecord& w) {
  // Solves pixel = offset + scale * coordinate for the centre: pixel centre 400, view centre 50
  // and scale 4 give offset 200.
  w.offsetX = w.centerX - w.viewCenterX * w.scale;
  w.offsetY = w.centerY - w.viewCenterY * w.scale;
}

void defaultScale(WindowRecord& w) {
  w.viewCenterX = static_cast<float>(w.width / 10);
  w.viewCenterY = static_cast<float>(w.height / 10);
  // At a width of 800 the scale is 50, so 16 units span the window, with the origin 80 pixels in
  // from the left.
  w.scale = w.referenceScale = w.width * 0.0625f;
  w.offsetX = w.left + w.viewCenterX;
  w.offsetY = w.bottom + w.viewCenterY;
}

void fitProjectedBox(WindowRecord& w) {
  getnewdrawingmargins();
  const DisplayListHeader& h = picindexheader;
  float extentX = std::fabs(h.viewMaxX - h.viewMinX);
  float extentY = std::fabs(h.viewMaxY - h.viewMinY);
  const float centreX = h.viewMinX + extentX / 2;
  const float centreY = h.viewMinY + extentY / 2;
  // A flat box would divide by zero below. The centre is worked out before this replacement, so it
  // stays exact.
  if (extentX == 0) extentX = 1;
  if (extentY == 0) extentY = 1;
  w.viewCenterX = w.fitCenterX = centreX;
  w.viewCenterY = w.fitCenterY = centreY;
  w.fitExtentX = extentX;
  w.fitExtentY = extentY;
  // The tighter axis decides: a box of 10 by 5 in a window of 800 by 600 allows 80 and 120, so the
  // scale is 0.95 * 80 = 76.
  w.scale = w.referenceScale = kFitMargin * std::min(w.width / extentX, w.height / extentY);
  centreOnViewCentre(w);
}

void redrawDisplay(Widget widget) {
  qmCAD_ShowDisplayList(widget != nullptr ? widget : qmWidget_TopLevel, 1);
}

}  // namespace

short functionhatzeichnungschongrenzen_short() {
  // Returns -1 for a drawing with bounds and 0 for an empty one. A single x or y bound still at
  // its empty mark counts as empty; z is not looked at.
  const DisplayListHeader& h = picindexheader;
  const bool box = h.minX != kNoBoxMin && h.minY != kNoBoxMin && h.maxX != kNoBoxMax &&
                   h.maxY != kNoBoxMax;
  return box ? -1 : 0;
}

void getnewskalierung(short fit) {
  if (functionhatzeichnungschongrenzen_short() == 0) {
    initskalierung();
    return;
  }
  if (fit != 0) makeskalierung();
}

// A view number outside the table keeps the window's present view and angles, but the zoom and pan
// are still reset and the scale is renewed.
short _ViewModel(short view, std::uint8_t redraw) {
  WindowRecord& w = currentWindow();
  w.dimensionsShown = 0;
  const auto standard = std::find_if(kStandardViews.begin(), kStandardViews.end(),
                                     [view](const StandardView& s) { return s.view == view; });
  if (standard != kStandardViews.end()) {
    w.viewNumber = standard->view;
    w.tilt = standard->tilt;
    w.turn = standard->turn;
    if (standard->dimensionsShown) w.dimensionsShown = -1;
  }
  if (zeichnung.Dimension_3D != 0) w.dimensionsShown = -1;
  // The stored zoom states belong to the previous view, so the stack is emptied.
  w.zoomDepth = 0;
  objektmatrix(w.tilt, 0, w.turn);
  // Panning is cleared in every window, although the angles change only in the current one.
  for (int i = fenster_ad.lower[1]; i <= fenster_ad.upper[1]; ++i) {
    WindowRecord& each = windowRecord(i);
    each.panX = each.panY = each.zoomAmount = 0;
  }
  getnewskalierung(-1);
  if (redraw != 0) redrawDisplay(nullptr);
  return 1;
}

void initskalierung() { forEveryWindow(defaultScale); }

void makeskalierung() { forEveryWindow(fitProjectedBox); }

void getnewdrawingmargins() {
  if (getpicindexheader() == 0) return;
  getperspektivefaktoren();
  DisplayListHeader& h = picindexheader;
  h.viewMinX = h.viewMinY = kNoBoxMin;
  h.viewMaxX = h.viewMaxY = kNoBoxMax;
  const float x[2] = {h.maxX, h.minX};
  const float y[2] = {h.minY, h.maxY};
  const float z[2] = {h.minZ, h.maxZ};
  // All eight corners are needed, since in a turned view any of them can be the outermost.
  for (const float cx : x)
    for (const float cz : z)
      for (const float cy : y) checklessgreater(&cx, &cy, &cz);
}

void checklessgreater(const float* x, const float* y, const float* z) {
  float px = *x, py = *y, pz = *z;
  transform2bildebene(&px, &py, &pz);
  DisplayListHeader& h = picindexheader;
  h.viewMinX = std::min(h.viewMinX, px);
  h.viewMaxX = std::max(h.viewMaxX, px);
  h.viewMinY = std::min(h.viewMinY, py);
  h.viewMaxY = std::max(h.viewMaxY, py);
}

void getperspektivefaktoren() {
  WindowRecord& w = currentWindow();
  const DisplayListHeader& h = picindexheader;
  float cx = (h.minX + h.maxX) * 0.5f, cy = (h.minY + h.maxY) * 0.5f, cz = (h.minZ + h.maxZ) * 0.5f;
  view_matrix::transformPoint(view_matrix::level(zeichnung.currentWindow, 0), &cx, &cy, &cz);
  w.perspectiveCenterX = cx;
  w.perspectiveCenterY = cy;
  w.perspectiveCenterZ = cz;
  const float edge = std::max({std::fabs(h.maxX - h.minX), std::fabs(h.maxY - h.minY),
                               std::fabs(h.maxZ - h.minZ)});
  // A higher factor brings the eye closer: with an edge of 10, factor 1 puts it 500 beyond cz and
  // factor 50 only 10.
  w.eyeDistance = std::fabs((51 - w.perspectiveFactor) * edge) + cz;
  const float nearZ = 0.98f * w.eyeDistance;
  const float zero = 0, one = 1;
  // The near plane lies across the z axis at 98 percent of the eye distance, given by the points
  // (0, 0), (1, 0) and (1, 1) at that depth.
  functionplaneparameter_short(&w.nearA, &w.nearB, &w.nearC, &w.nearD, &zero, &zero, &nearZ,
                               &one, &zero, &nearZ, &one, &one, &nearZ);
}

void larger() {
  WindowRecord& w = currentWindow();
  w.scale *= 0.5f;
  // The offsets contain the scale, so they must be worked out again or the view centre would drift
  // from the middle of the window.
  centreOnViewCentre(w);
  redrawDisplay(nullptr);
}

void zoomitout(Widget widget) {
  WindowRecord& w = currentWindow();
  if (w.zoomDepth <= 0) {
    larger();
    return;
  }
  // Counted down before the read: at depth 2 the state in slot 1 is restored, and slots from the
  // new depth up are free again.
  --w.zoomDepth;
  const WindowRecord& saved = zoombuffer[dim2(&zoombuffer_ad, zeichnung.currentWindow, w.zoomDepth)];
  w.scale = saved.scale;
  w.offsetX = saved.offsetX;
  w.offsetY = saved.offsetY;
  redrawDisplay(widget);
}
