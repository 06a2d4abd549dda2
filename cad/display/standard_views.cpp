// Standard views, scale and zoom of the drawing windows: the view angles
// and dimensions-shown flag of each standard view, the default scale of an
// empty drawing, the fit of the drawing's projected box, the perspective
// set-up, halving the scale, and the zoom box with its stack of four states
// per window (`zoombuffer`). Window records are read and written in place
// in `fenster`.
#include "command_numbers.h"
#include "display_list.h"
#include "view_geometry.h"
#include "view_matrix_access.h"

#include "command_dispatch.h"

#include "geometry.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "talvo_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr float kViewPi = static_cast<float>(std::numbers::pi);
// Margin of the fit.
constexpr float kFitMargin = 0.95f;
// Empty projected box.
constexpr float kNoBoxMin = 10000, kNoBoxMax = -10000;

constexpr const char* kMaximumZoom = "Die maximale Vergrößerungsstufe ist erreicht. (4x)";
constexpr const char* kZoomBoxTooSmall =
    "Der Lupenausschnitt ist mit %d Bildpunkten zu klein gewählt.";

struct StandardView {
  short view;
  float tilt, turn;
  bool dimensionsShown;
};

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
    zeichnung.currentWindow = w;
    step(currentWindow());
  }
  zeichnung.currentWindow = saved;
}

// Offsets that put the view centre on the pixel centre at the scale.
void centreOnViewCentre(WindowRecord& w) {
  w.offsetX = w.centerX - w.viewCenterX * w.scale;
  w.offsetY = w.centerY - w.viewCenterY * w.scale;
}

void defaultScale(WindowRecord& w) {
  w.viewCenterX = static_cast<float>(w.width / 10);
  w.viewCenterY = static_cast<float>(w.height / 10);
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
  if (extentX == 0) extentX = 1;
  if (extentY == 0) extentY = 1;
  w.viewCenterX = w.fitCenterX = centreX;
  w.viewCenterY = w.fitCenterY = centreY;
  w.fitExtentX = extentX;
  w.fitExtentY = extentY;
  w.scale = w.referenceScale = kFitMargin * std::min(w.width / extentX, w.height / extentY);
  centreOnViewCentre(w);
}

void redrawDisplay(Widget widget) {
  qmCAD_ShowDisplayList(widget != nullptr ? widget : qmWidget_TopLevel, 1);
}

// The zoom command's corners, kept from step 1 to step 2.
struct ZoomBox {
  float first[3];
};
ZoomBox zoomBox;

// A corner in the view plane and in window pixels.
struct ProjectedCorner {
  float x, y;
  std::int32_t px, py;
};

ProjectedCorner project(float x, float y, float z) {
  ProjectedCorner c{x, y, 0, 0};
  transform2bildebene(&c.x, &c.y, &z);
  functionmodel2screen_short(&c.x, &c.y, &c.px, &c.py);
  return c;
}

// Zooms into the box of the two corners, or refuses a box of 4 pixels or
// less with a message.
void zoomInto(Widget widget, ProjectedCorner a, ProjectedCorner b) {
  if (a.x > b.x) std::swap(a.x, b.x), std::swap(a.px, b.px);
  if (a.y > b.y) std::swap(a.y, b.y), std::swap(a.py, b.py);
  const double dpx = static_cast<double>(b.px) - a.px, dpy = static_cast<double>(b.py) - a.py;
  const int diagonal = static_cast<int>(std::sqrt(dpx * dpx + dpy * dpy));
  if (diagonal <= 4) {
    char text[128];
    std::snprintf(text, sizeof text, kZoomBoxTooSmall, diagonal);
    qm_InfoWait(4, "", text);
    return;
  }
  WindowRecord& w = currentWindow();
  const float dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  // A flat box takes its scale from the other direction alone.
  float scale = 0;
  if (dx > 0) scale = w.width / dx;
  if (dy > 0) scale = scale > 0 ? std::min(scale, w.height / dy) : w.height / dy;
  if (scale <= 0) return;
  WindowRecord& saved = zoombuffer[dim2(&zoombuffer_ad, zeichnung.currentWindow, w.zoomDepth)];
  saved.scale = w.scale;
  saved.offsetX = w.offsetX;
  saved.offsetY = w.offsetY;
  w.viewCenterX = a.x + dx / 2;
  w.viewCenterY = a.y + dy / 2;
  w.scale = scale;
  centreOnViewCentre(w);
  ++w.zoomDepth;
  redrawDisplay(widget);
}

}  // namespace

short functionhatzeichnungschongrenzen_short() {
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
  w.zoomDepth = 0;
  objektmatrix(w.tilt, 0, w.turn);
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
  w.eyeDistance = std::fabs((51 - w.perspectiveFactor) * edge) + cz;
  const float nearZ = 0.98f * w.eyeDistance;
  const float zero = 0, one = 1;
  functionplaneparameter_short(&w.nearA, &w.nearB, &w.nearC, &w.nearD, &zero, &zero, &nearZ,
                               &one, &zero, &nearZ, &one, &one, &nearZ);
}

void larger() {
  WindowRecord& w = currentWindow();
  w.scale *= 0.5f;
  centreOnViewCentre(w);
  redrawDisplay(nullptr);
}

void zoomitout(Widget widget) {
  WindowRecord& w = currentWindow();
  if (w.zoomDepth <= 0) {
    larger();
    return;
  }
  --w.zoomDepth;
  const WindowRecord& saved = zoombuffer[dim2(&zoombuffer_ad, zeichnung.currentWindow, w.zoomDepth)];
  w.scale = saved.scale;
  w.offsetX = saved.offsetX;
  w.offsetY = saved.offsetY;
  redrawDisplay(widget);
}

short new_zoom(Widget widget, short command, short phase, float x, float y, float z,
               short pointFlag) {
  if (phase == kPhaseStart) {
    pushpopxorform(0);
    const bool allowed = currentWindow().zoomDepth < kZoomStackDepth;
    if (!allowed) qm_InfoWait(4, "", kMaximumZoom);
    startSteps(widget, command);
    talvosys.xorForm = kXorFormBox;
    return allowed ? -1 : 0;
  }
  if (phase == kPhaseStep) {
    if (pointFlag != kPointMotion) {
      if (global_times == 1) {
        takeStepPoint(zoomBox.first, x, y, z);
        talvosys.rubberBandOn = -1;
        global_times = 2;
        showStepPrompt(widget, command);
      } else if (global_times == 2) {
        takeCurrentPoint(x, y, z);
        const ProjectedCorner first = project(zoomBox.first[0], zoomBox.first[1], zoomBox.first[2]);
        const ProjectedCorner second = project(x, y, z);
        if (command == cmd::DoZoomByWindow) {
          zoomInto(widget, first, second);
          global_KommandoModus = 0;
        }
        talvosys.rubberBandOn = 0;
        showStepPrompt(widget, command);
      }
    }
    calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
    return 0;
  }
  if (phase == kPhaseEnd) endStepsPoppingForm();
  return 0;
}
