// The zoom box (cmd::DoZoomByWindow): two corners picked in the current window
// become its new view, and the state before goes onto the window's stack
// of four zoom states (`zoombuffer`), which zoomitout takes back.
#include "command_handlers.h"

#include "command_dispatch.h"
#include "command_numbers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kMaximumZoom = "Die maximale Vergrößerungsstufe ist erreicht. (4x)";
constexpr const char* kZoomBoxTooSmall =
    "Der Lupenausschnitt ist mit %d Bildpunkten zu klein gewählt.";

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
  WindowRecord& w = fenster[dim1(&fenster_ad, zeichnung.currentWindow)];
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
  w.offsetX = w.centerX - w.viewCenterX * w.scale;
  w.offsetY = w.centerY - w.viewCenterY * w.scale;
  ++w.zoomDepth;
  qmCAD_ShowDisplayList(widget != nullptr ? widget : qmWidget_TopLevel, 1);
}

}  // namespace

short new_zoom(Widget widget, short command, short phase, float x, float y, float z,
               short pointFlag) {
  if (phase == kPhaseStart) {
    pushpopxorform(0);
    const bool allowed =
        fenster[dim1(&fenster_ad, zeichnung.currentWindow)].zoomDepth < kZoomStackDepth;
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
