// Projection of surfaces onto a plane along a direction, as copies (236,
// 237) or in place (238, 239), and the roof pitch (277): the selection moved
// vertically onto the plane through a tilt axis rising at a pitch toward a
// side point.
#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "picking.h"
#include "selection.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_formula.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_window_records.h"

#include <cmath>
#include <cstdio>

namespace surface_projection {
namespace {

// Projects selected surfaces onto a plane, driven by one point per call. The handler routes each
// call to start or point, global_times holds the current step, and the static state carries the
// plane points, axis and pitch between calls. Depending on the command, the plane comes from three
// points or from a tilt axis with a pitch, and the direction is vertical or given by two more
// points. Both routes end in dopolygprojektion, which walks the index and rewrites or copies each
// selected surface.
constexpr double kDegree = 0.017453292520882225;
constexpr const char* kParallel = "Die Projektionsebene liegt parallel zur Projektionsrichtung.";
constexpr const char* kPitchTitle = "Dachneigung Grad";

// Coefficients of a*x + b*y + c*z + d = 0.
struct Plane {
  double a = 0, b = 0, c = 0, d = 0;
};

// Outlives a single command: lastPitch is offered again the next time, while the points are
// overwritten as the steps are repeated.
struct ProjectionState {
  short groupAnswer = 0;  // -1 a single entry, 0 the group
  short copy = 0;
  double pitch = 0;       // degrees
  char lastPitch[1280] = "";
  float planePoints[3][3] = {};
  float from[3] = {};
  float axisA[3] = {}, axisB[3] = {};
};

ProjectionState state;

// These commands take the direction (0, 0, 1), so they need no direction points and can project as
// soon as the plane is known.
bool vertical(short command) {
  return command == cmd::PCopyPolygonUsingZ || command == cmd::PMovePolygonUsingZ ||
         command == cmd::RoofRaise;
}

// Back to the entry or, in group mode, to the first plane step.
void nextRound(Widget widget, short command) {
  startNextRound(widget, command, state.groupAnswer == -1);
}

void project(Widget widget, const Plane& p, float dx, float dy, float dz) {
  dopolygprojektion(widget, state.copy, p.a, p.b, p.c, p.d, dx, dy, dz);
}

short start(Widget widget, short command) {
  state.groupAnswer = 0;
  if (manipgrouporentry(widget, &state.groupAnswer) == 0) return 0;
  if (state.groupAnswer == -1) selectreset();
  // A single entry begins at step 1, where the surface is picked. A group is already selected and
  // begins at step 2.
  global_times = state.groupAnswer == -1 ? 1 : 2;
  state.copy = command == cmd::PCopyPolygon || command == cmd::PCopyPolygonUsingZ ? -1 : 0;
  if (command == cmd::RoofRaise) {
    // Editing works on a copy, so cancelling keeps the remembered text. A confirmed text is
    // remembered even if its value is then refused for not being above 0.
    char text[1280];
    std::snprintf(text, sizeof text, "%s", state.lastPitch);
    if (qm_TextEditorUnescaped(widget, kPitchTitle, text, "") != -1) return 0;
    std::snprintf(state.lastPitch, sizeof state.lastPitch, "%s", text);
    short ok = 0;
    state.pitch = functionevaluate_dbl(widget, text, &ok);
    if (state.pitch <= 0) return 0;
  }
  talvosys.rubberBandOn = 0;
  showStepPrompt(widget, command);
  return -1;
}

// Takes the tilt axis of the projection (277) and lays it into the picked
// point's height.
bool pickAxis(Widget widget, float x, float y, float z) {
  std::int32_t index = 0;
  short kind = 0, type = 0;
  float* a = state.axisA;
  float* b = state.axisB;
  if (remoteindicateline(widget, &index, x, y, z, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &kind,
                         &type, 0) == 0)
    return false;
  // Both ends get the picked point's coordinate along one axis: z in views 1 and 9, y in 2 and 3,
  // x in 4 and 5. Other views keep the line's own position.
  switch (fenster[dim1(&fenster_ad, zeichnung.currentWindow)].viewNumber) {
    case 1:
    case 9:
      a[2] = b[2] = z;
      break;
    case 2:
    case 3:
      a[1] = b[1] = y;
      break;
    case 4:
    case 5:
      a[0] = b[0] = x;
      break;
    default:
      break;
  }
  // Measured after the flattening, which can shrink a line to a point: in view 1 the line from
  // (0,0,0) to (0,0,3) ends up with length 0 and is refused.
  return functionlinienlaenge3d_sng(&a[0], &a[1], &a[2], &b[0], &b[1], &b[2]) >= 0.00001f;
}

// Each step either stores its input and advances global_times, or returns early and leaves the
// step unchanged so that it can be repeated. Step 1 picks the surface. The roof command then takes
// the axis in step 2 and the side point in step 3; the others take plane points in steps 2 to 4
// and, unless vertical, the direction in steps 5 and 6.
void point(Widget widget, short command, float x, float y, float z) {
  takeCurrentPoint(x, y, z);
  if (global_times == 1) {
    std::int32_t index = 0;
    if (remoteindicateentity_short(widget, &index, x, y, z, "2", "10", 1) == 0) return;
    qmCAD_InitSelection(widget);
    qmCAD_SelectEntity(widget, index, 1, 1);
    talvosys.rubberBandOn = 0;
    global_times = 2;
    showStepPrompt(widget, command);
    return;
  }
  if (command == cmd::RoofRaise) {
    if (global_times == 2) {
      if (!pickAxis(widget, x, y, z)) return;
      talvosys.rubberBandOn = 0;
      global_times = 3;
      showStepPrompt(widget, command);
      return;
    }
    Plane plane;
    const float rise[3] = {x, y, z};
    // When no plane results, step 3 stays current and another side point can be given for the same
    // axis.
    if (roofPlaneThrough(state.axisA, state.axisB, rise, state.pitch, &plane.a, &plane.b,
                         &plane.c, &plane.d) == 0)
      return;
    project(widget, plane, 0, 0, 1);
    nextRound(widget, command);
    return;
  }
  switch (global_times) {
    case 2:
    case 3: {
      // Steps 2 and 3 fill rows 0 and 1; row 2 is filled in step 4, where the plane can first be
      // computed.
      float* p = state.planePoints[global_times - 2];
      p[0] = x, p[1] = y, p[2] = z;
      talvosys.rubberBandOn = -1;
      ++global_times;
      break;
    }
    case 4: {
      float* p = state.planePoints[2];
      p[0] = x, p[1] = y, p[2] = z;
      const float(&q)[3][3] = state.planePoints;
      Plane plane;
      // If the three points give no plane, the step remains 4 and the next point replaces the
      // third one.
      if (functionplaneparameter_short(&plane.a, &plane.b, &plane.c, &plane.d, &q[0][0], &q[0][1],
                                       &q[0][2], &q[1][0], &q[1][1], &q[1][2], &q[2][0], &q[2][1],
                                       &q[2][2]) == 0)
        return;
      if (vertical(command)) {
        project(widget, plane, 0, 0, 1);
        nextRound(widget, command);
        return;
      }
      talvosys.rubberBandOn = 0;
      global_times = 5;
      break;
    }
    case 5:
      state.from[0] = x, state.from[1] = y, state.from[2] = z;
      talvosys.rubberBandOn = -1;
      global_times = 6;
      break;
    default: {
      const float* q = state.planePoints[0];
      Plane plane;
      // Computed anew because the plane itself is not kept in state. The result needs no test:
      // step 6 is reached only after step 4 obtained a plane from these same points.
      functionplaneparameter_short(&plane.a, &plane.b, &plane.c, &plane.d, &q[0], &q[1], &q[2],
                                   &state.planePoints[1][0], &state.planePoints[1][1],
                                   &state.planePoints[1][2], &state.planePoints[2][0],
                                   &state.planePoints[2][1], &state.planePoints[2][2]);
      float u[3] = {}, length = 0;
      // Without a usable direction between the two points nothing is projected, and the step still
      // changes.
      if (qmCAD_Get3DVector(state.from[0], state.from[1], state.from[2], x, y, z, &u[0], &u[1],
                            &u[2], &length) != 0)
        project(widget, plane, u[0], u[1], u[2]);
      talvosys.rubberBandOn = 0;
      // Rows 0 and 1 stay filled, so the next point replaces only the third plane point.
      global_times = 4;
      break;
    }
  }
  showStepPrompt(widget, command);
}

short handler(Widget widget, short command, short phase, float x, float y, float z,
              short pointFlag) {
  return pointSteps(
      phase, pointFlag, [&] { return start(widget, command); },
      [&] { point(widget, command, x, y, z); },
      [] {
        // Drops only the selection that step 1 made for a single entry; a group selected
        // beforehand stays selected.
        if (state.groupAnswer == -1) selectreset();
        endSteps();
      });
}

}  // namespace
}  // namespace surface_projection

// Builds the plane through a, b and the side point lifted by the pitch. Returns -1 on success, and
// 0 for an axis without length, a side point on the axis or a failed plane.
short roofPlaneThrough(const float* a, const float* b, const float* risePoint, double pitch,
                       double* pa, double* pb, double* pc, double* pd) {
  const double ux = static_cast<double>(b[0]) - a[0], uy = static_cast<double>(b[1]) - a[1],
               uz = static_cast<double>(b[2]) - a[2];
  const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (length < 0.00001) return 0;
  // The side point is brought to the height of a; its own z has no influence.
  float p[3] = {risePoint[0], risePoint[1], a[2]};
  const double d1 = functionlinienlaenge3d_sng(&a[0], &a[1], &a[2], &p[0], &p[1], &p[2]);
  const double d2 = functionlinienlaenge3d_sng(&b[0], &b[1], &b[2], &p[0], &p[1], &p[2]);
  // By the law of cosines, t is the distance from a along the axis to the foot of the
  // perpendicular. For a = (0,0,0), b = (4,0,0) and side point (1,3) it is (16 + 10 - 18) / 8 = 1,
  // so h is 3, and a pitch of 45 degrees lifts the point to z = 3.
  const double t = (length * length + d1 * d1 - d2 * d2) / (2 * length);
  const double fx = a[0] + t * ux / length - p[0], fy = a[1] + t * uy / length - p[1],
               fz = a[2] + t * uz / length - p[2];
  const double h = std::sqrt(fx * fx + fy * fy + fz * fz);
  if (!(h > 0)) return 0;
  p[2] = static_cast<float>(p[2] + h * std::tan(pitch * surface_projection::kDegree));
  return functionplaneparameter_short(pa, pb, pc, pd, &p[0], &p[1], &p[2], &a[0], &a[1], &a[2],
                                      &b[0], &b[1], &b[2]) != 0
             ? -1
             : 0;
}

std::int32_t dopolygprojektion(Widget widget, short copy, double a, double b, double c, double d,
                               float dx, float dy, float dz) {
  // Scalar product of plane normal and direction. It is 1 for a horizontal plane with a vertical
  // direction and 0 for a vertical plane, which is refused because the projection lines would not
  // meet it at one point.
  const double s = a * dx + b * dy + c * dz;
  if (std::fabs(s) < 0.00001) {
    qm_InfoWait(4, "", surface_projection::kParallel);
    return 0;
  }
  std::int32_t last = 0;
  // The count is taken before the loop, so copies appended during the walk are not projected
  // themselves.
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || IsGrouped(cadindex.flags) == 0 ||
        cadindex.geometryKind != GEOMETRY_SURFACE)
      continue;
    // Copies are written unselected; moved surfaces keep their flags.
    if (copy != 0) cadindex.flags = static_cast<std::uint8_t>(cadindex.flags & ~INDEX_SELECTED);
    qmCAD_SyncEntry2Model(widget, kSyncMark);
    const std::int32_t written = functionaddprojektionsurface_lng(
        widget, n, copy, a, b, c, d, static_cast<float>(s), dx, dy, dz);
    qmCAD_SyncEntry2Model(widget, kSyncDraw);
    if (written != 0) last = written;
  }
  // The record written last, or 0 when nothing was written.
  return last;
}

short new_polygprojektion(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag) {
  return surface_projection::handler(widget, command, phase, x, y, z, pointFlag);
}
