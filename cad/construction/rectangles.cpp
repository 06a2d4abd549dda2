// Rectangles: command 258 (axis-parallel in plan, two opposite corners) and
// 440 (three points in space) through `new_drawmultipolygon`; `_doPolyQuad`
// writes four corners as a surface, for the wall openings too.
#include "construction_commands.h"

#include "talvo_commands.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_records.h"
#include "geometry.h"
#include "help_line_services.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>

namespace {

// Lengths below this count as zero, both for the first side and for the base line of the third
// point.
constexpr float kRectangleSamePoint = 0.00001f;

struct RectangleCommand {
  float p1[3] = {}, p2[3] = {};
  // The rubber-band form found at the start, put back at the end of the command.
  std::uint8_t savedForm = 0;
};
RectangleCommand rectangle;

// Writes the rectangle in one undo frame and offers it to the solid command.
void writeRectangle(Widget widget, short command, const float* c1, const float* c2,
                    const float* c3, const float* c4) {
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  const std::int32_t n = _doPolyQuad(widget, command, c1, c2, c3, c4, GenAdditionalSurfAtribs(widget));
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  modulglobal.newRecord = n;
  // Back to step 1, so the next click begins another rectangle without restarting the command.
  global_times = 1;
  talvosys.rubberBandOn = 0;
  if (zeichnung.Solid_AutoMode > 0) global_KommandoModus = cmd::SolidFromNewSurfUsingZCreate;
}

void secondCorner(Widget widget, short command, float x, float y, float z) {
  takeStepPoint(rectangle.p2, x, y, z);
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(rectangle.p1[0], rectangle.p1[1], rectangle.p1[2], x, y, z, &ux, &uy, &uz,
                    &length);
  // Leaves global_times at 2, so the next click simply replaces this second point.
  if (length < kRectangleSamePoint) return;
  if (command == cmd::Polygon3PRectangleCreate) {
    global_times = 3;
    talvosys.rubberBandOn = -1;
    return;
  }
  // The rectangle lies at the height of the first corner, and the z of the second is ignored. From
  // (0,0,0) and (4,3,7) come (4,0,0), (4,3,0) and (0,3,0).
  const float* p1 = rectangle.p1;
  const float c2[3] = {x, p1[1], p1[2]}, c3[3] = {x, y, p1[2]}, c4[3] = {p1[0], y, p1[2]};
  writeRectangle(widget, command, p1, c2, c3, c4);
}

// Uses only the distance of the third point from the line p1-p2, so the corners are right angles
// wherever it is clicked. With p1 (0,0,0), p2 (4,0,0) and a click at (1,3,0), the distance is 3
// and the other corners are (4,3,0) and (0,3,0). A click on the line writes nothing and the step
// stays at 3.
void thirdPoint(Widget widget, short command, float x, float y, float z) {
  const float p3[3] = {x, y, z};
  takeCurrentPoint(x, y, z);
  float h[3] = {}, d = 0;
  if (qmCAD_getPointOnLineClosestToPoint(rectangle.p1, rectangle.p2, p3, h, &d) != 0) {
    const float* p1 = rectangle.p1;
    const float* p2 = rectangle.p2;
    const float c3[3] = {p2[0] + d * h[0], p2[1] + d * h[1], p2[2] + d * h[2]};
    const float c4[3] = {p1[0] + d * h[0], p1[1] + d * h[1], p1[2] + d * h[2]};
    writeRectangle(widget, command, p1, p2, c3, c4);
  }
  talvosys.rubberBandOn = 0;
}

}  // namespace

std::int32_t _doPolyQuad(Widget widget, short command, const float* c1, const float* c2,
                         const float* c3, const float* c4, const char* attribute) {
  (void)widget;
  // Local arrays keep the contents of koor and linep untouched. Slots 1 to 4 are used, matching
  // the numbering from 1; the descriptors cover 0 to 5.
  std::array<ModelPoint, 6> points{};
  std::array<WorkLine, 6> lines{};
  const ArrayDescriptor pointsAd{1, sizeof(ModelPoint), {0, 0}, {0, 5}, "_doPolyQuad points"};
  const ArrayDescriptor linesAd{1, sizeof(WorkLine), {0, 0}, {0, 5}, "_doPolyQuad lines"};
  const float* corners[4] = {c1, c2, c3, c4};
  for (int i = 1; i <= 4; ++i) {
    points[static_cast<std::size_t>(i)] = {corners[i - 1][0], corners[i - 1][1], corners[i - 1][2]};
    WorkLine& line = lines[static_cast<std::size_t>(i)];
    line.startPoint = static_cast<std::int16_t>(i);
    // The fourth edge returns to point 1, so the outline closes without a repeated fifth point.
    line.endPoint = static_cast<std::int16_t>(i < 4 ? i + 1 : 1);
    qm_field::fillFixed(line.color, zeichnung.OutlineColor);
    qm_field::fillFixed(line.secondColor, zeichnung.Surface_FillColor);
    line.opacity = 100;
    line.layer = zeichnung.Layer;
    line.pen = zeichnung.Line_Pen;
    line.lineType = zeichnung.LineType;
    line.width = zeichnung.Line_Width;
    line.chordMarker = 0;
  }
  // The work ranges are shared state and stay at 1 to 4 after the call; a caller that still needs
  // its own ranges has to save them.
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 4;
  return functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, command, attribute, &linesAd,
                                lines.data(), &pointsAd, points.data());
}

// Yields the unit direction and distance from the line to p, not the foot point itself. Returns 0
// with both outputs zero when a and b coincide or p lies on the line, otherwise -1.
short qmCAD_getPointOnLineClosestToPoint(const float* a, const float* b, const float* p,
                                         float* direction, float* distance) {
  const double ab = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  const double ap = std::hypot(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
  const double bp = std::hypot(p[0] - b[0], p[1] - b[1], p[2] - b[2]);
  direction[0] = direction[1] = direction[2] = 0;
  *distance = 0;
  if (ab < kRectangleSamePoint) return 0;
  // Distance of the foot point from a, by the law of cosines. With a (0,0,0), b (4,0,0) and p
  // (1,3,0) it is (16 + 10 - 18) / 8 = 1. It is not limited to the segment, so the foot may lie
  // beyond a or b.
  const double m = (ab * ab + ap * ap - bp * bp) / (2 * ab);
  double f[3], h[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = a[i] + m * (b[i] - a[i]) / ab;
    h[i] = p[i] - f[i];
  }
  const double d = std::hypot(h[0], h[1], h[2]);
  *distance = static_cast<float>(d);
  // Catches points on the line before the division by d below.
  if (d < kRectangleSamePoint * kRectangleSamePoint) {
    *distance = 0;
    return 0;
  }
  for (int i = 0; i < 3; ++i) direction[i] = static_cast<float>(h[i] / d);
  return -1;
}

short new_drawmultipolygon(Widget widget, short command, short phase, float x, float y, float z,
                           short pointFlag) {
  if (phase == kPhaseStart) {
    rectangle.savedForm = talvosys.xorForm;
    if (command == cmd::PolygonRectangleCreate) {
      // The corners are built parallel to the axes at one height, so the command refuses to start
      // unless the plan view check passes.
      if (functioncontrolplanviewok_short(widget) == 0) return 0;
      talvosys.xorForm = kXorFormBox;
    } else {
      talvosys.xorForm = kXorFormLine;
    }
    return startSteps(widget, command);
  }
  if (phase == kPhaseEnd) {
    endSteps();
    talvosys.xorForm = rectangle.savedForm;
    return 0;
  }
  if (phase != kPhaseStep) return 0;
  // Motion skips the steps but still reaches calcnewxormatrix, which keeps the preview following
  // the pointer.
  if (pointFlag != kPointMotion) {
    if (global_times == 1) {
      takeStepPoint(rectangle.p1, x, y, z);
      global_times = 2;
      talvosys.rubberBandOn = -1;
    } else if (global_times == 2) {
      secondCorner(widget, command, x, y, z);
    } else if (command == cmd::Polygon3PRectangleCreate) {
      thirdPoint(widget, command, x, y, z);
    }
    showStepPrompt(widget, command);
  }
  calcnewxormatrix(global_times, x, y, z, 1.0f, 1.0f, 1.0f, "");
  return -1;
}
