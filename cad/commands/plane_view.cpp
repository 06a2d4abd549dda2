// Command 398: the current window turned to look perpendicularly and
// upright onto the plane through three points, from the side of a fourth.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "geometry.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>

namespace {

constexpr char kDirectionInPlane[] = "Der Richtungspunkt darf nicht in der gleichen Ebene liegen.";

struct PlaneViewState {
  std::array<std::array<float, 3>, 3> points{};
  double a = 0, b = 0, c = 0, d = 0;
};
PlaneViewState viewPlane;

// Looks onto the plane from the side of (x, y, z); false when that point
// lies in the plane.
bool lookOntoPlane(Widget widget, float x, float y, float z) {
  float g = static_cast<float>(viewPlane.a * x + viewPlane.b * y + viewPlane.c * z + viewPlane.d);
  if (functionequalzero_short(&g) != 0) {
    qm_InfoWait(4, "", kDirectionInPlane);
    return false;
  }
  // w: the unit normal towards the viewer; upright means turned about z
  // first, then tilted about x.
  const double sign = g > 0 ? 1.0 : -1.0;
  const double wx = sign * viewPlane.a, wy = sign * viewPlane.b, wz = sign * viewPlane.c;
  const double h = std::sqrt(wx * wx + wy * wy);
  double turn = 0, tilt = wz > 0 ? 0.0 : -M_PI;
  if (h >= 0.00001) {
    turn = std::atan2(-wx, -wy);
    tilt = std::atan2(-h, wz);
  }
  WindowRecord& window = fenster[dim1(&fenster_ad, zeichnung.currentWindow)];
  window.tilt = static_cast<float>(tilt);
  window.turn = static_cast<float>(turn);
  window.viewNumber = kViewOntoPlane;
  window.dimensionsShown = zeichnung.Dimension_3D != 0 ? -1 : 0;
  window.zoomDepth = 0;
  objektmatrix(window.tilt, 0, window.turn);
  getnewskalierung(-1);
  qmCAD_ShowDisplayList(widget != nullptr ? widget : qmWidget_TopLevel, 1);
  return true;
}

}  // namespace

short new_viewbyplane(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag) {
  return pickingSteps(widget, command, phase, pointFlag, [&] {
    takeCurrentPoint(x, y, z);
    const short step = global_times;
    if (step >= 1 && step <= 3) viewPlane.points[static_cast<std::size_t>(step - 1)] = {x, y, z};
    if (step == 1) {
      talvosys.rubberBandOn = -1;
      global_times = 2;
    } else if (step == 2) {
      global_times = 3;
    } else if (step == 3) {
      talvosys.rubberBandOn = 0;
      auto& [p1, p2, p3] = viewPlane.points;
      const bool found = functionplaneparameter_short(&viewPlane.a, &viewPlane.b, &viewPlane.c, &viewPlane.d,
                                                      &p1[0], &p1[1], &p1[2], &p2[0], &p2[1],
                                                      &p2[2], &p3[0], &p3[1], &p3[2]) != 0;
      global_times = found ? 4 : 1;
    } else {
      lookOntoPlane(widget, x, y, z);
      talvosys.rubberBandOn = 0;
      global_times = 1;
    }
  });
}
