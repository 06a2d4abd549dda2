// Tubes: one simple solid of two circle cross-sections per line of the work
// range, rigid (each cross-section perpendicular to its segment) or aligned
// (mitred joints). Command 108 takes the chain from the point collector,
// 334 from the selected lines.
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "surface_writers.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_work_records.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tubes {
namespace {

using Vector = std::array<double, 3>;

// Compared with the index of the last line of the work range, not with a count, and only for tubes
// from selected lines.
constexpr int kMaximalGroupLines = 255;
constexpr const char* kAlignQuestion = "Röhren ausrichten oder starr";
constexpr const char* kAlignText =
    "Es werden in einer Kette hintereinanliegende Röhren gezeichnet.\n"
    "Sollen die einzelnen Segmente für sich einzeln starr gezeichnet werden oder wünschen Sie eine "
    "durchgehende Rohrstruktur?";
constexpr const char* kNoGroups = "Es sind keine Gruppen vorhanden.";
constexpr const char* kGroupLines = "Sie müssen Linien gruppieren.";
constexpr const char* kTooManyLines = "Es sind zu viele Linien.";
constexpr const char* kNoSurface = "Eine Fläche kann nicht erstellt werden.";

// The radii of the tube dialog, kept from one tube to the next.
float firstRadius = 0;
float secondRadius = 0;

// d of each line (the one before when a line is shorter than 0.00001).
std::vector<Vector> directionsOf(const std::vector<ModelPoint>& points,
                                 const std::vector<WorkLine>& lines, int first, int last) {
  // Holds exactly one entry per line, degenerate ones included, so entry k belongs to line first +
  // k.
  std::vector<Vector> result;
  // Stands in when the very first line is too short to give a direction, so that the normal is
  // still a unit vector.
  Vector d{1, 0, 0};
  for (int i = first; i <= last; ++i) {
    const WorkLine& line = lines[static_cast<std::size_t>(dim1(&linep_ad, i))];
    const ModelPoint& s = points[static_cast<std::size_t>(dim1(&koor_ad, line.startPoint))];
    const ModelPoint& e = points[static_cast<std::size_t>(dim1(&koor_ad, line.endPoint))];
    float ux = 0, uy = 0, uz = 0, length = 0;
    if (qmCAD_Get3DVector(s.x, s.y, s.z, e.x, e.y, e.z, &ux, &uy, &uz, &length) != 0)
      d = {ux, uy, uz};
    result.push_back(d);
  }
  return result;
}


// The circle's plane is given by its normal and a start direction u lying in that plane. A result
// of 0 is treated by zeichneroehren as no cross-section.
std::int32_t crossSection(const ModelPoint& centre, float radius, const Vector& normal) {
  float u[3] = {};
  _VSenkrechte(normal[0], normal[1], normal[2], &u[0], &u[1], &u[2]);
  return functionaddnewpolygcircle_short(nullptr, centre.x, centre.y, centre.z, radius, 360,
                                         normal[0], normal[1], normal[2], u[0], u[1], u[2], 0, 0,
                                         0, 0, 0, 0, "");
}

}  // namespace
}  // namespace tubes

// The sum of two unit vectors bisects their angle, so both inputs must have length 1. For (1,0,0)
// and (0,1,0) the sum is (1,1,0), its length 1.414 and the result (0.707,0.707,0).
std::array<double, 3> mitreNormal(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const std::array<double, 3> sum{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
  const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  // A chain that doubles back, (1,0,0) then (-1,0,0), sums to zero; dividing by that length would
  // give no usable normal, so the joint stays perpendicular to the first segment.
  if (length < 0.00001) return a;
  return {sum[0] / length, sum[1] / length, sum[2] / length};
}

// Turns the xy part of the normal by 90 degrees and scales it to length 1, so the result is
// horizontal: (3,4,5) gives (-0.8,0.6,0). Returns 0, with a zero result, only for a zero normal.
short _VSenkrechte(double nx, double ny, double nz, float* ux, float* uy, float* uz) {
  *ux = *uy = *uz = 0;
  if (nx == 0 && ny == 0 && nz == 0) return 0;
  const double length = std::sqrt(nx * nx + ny * ny);
  // A normal along the z axis has no xy part to turn; the x axis is perpendicular to it.
  if (length < 0.00001) {
    *ux = 1;
    return 1;
  }
  *ux = static_cast<float>(-ny / length);
  *uy = static_cast<float>(nx / length);
  return 1;
}

bool fragerohrparameter(Widget widget, float* radius1, float* radius2, char* sign,
                        short* aligned) {
  float& first = tubes::firstRadius;
  float& second = tubes::secondRadius;
  // A first radius of 0 counts as not yet set and replaces both radii by 0.1.
  if (first == 0) first = second = 0.1f;
  for (;;) {
    // Works directly on the kept radii, so they stay changed even if a later question is
    // cancelled.
    functionget2radien_short(widget, &first, &second);
    *radius1 = first;
    *radius2 = second;
    const char* answer = functionfragenachsolidpositiv_str(widget, 1);
    // The size is fixed here, so a caller's buffer must hold at least 1279 characters.
    std::snprintf(sign, 1279, "%s", answer);
    if (*answer == '\0') return false;
    const short choice = qm_Query2Choices(widget, tubes::kAlignQuestion, "Ausrichten", "Starr",
                                          tubes::kAlignText, -1);
    // -1 is "Ausrichten" and 0 "Starr"; zeichneroehren tests only for non-zero. Another answer
    // starts again with the radii.
    if (choice == -1 || choice == 0) {
      *aligned = choice;
      return true;
    }
  }
}

void zeichneroehren(Widget widget, const float* radius1, const float* radius2, short aligned,
                    const char* sign) {
  using tubes::Vector;
  const int first = talvosys.lineRangeStart, last = talvosys.lineRangeEnd;
  if (first < 1 || last < first) return;
  // Own copies: the writers below use the shared lists (both numbered from 0).
  assert(koor_ad.lower[1] == 0 && linep_ad.lower[1] == 0);
  std::vector<ModelPoint> points;
  std::vector<WorkLine> lines;
  points.assign(koor, koor + koor_ad.upper[1] + 1);
  lines.assign(linep, linep + linep_ad.upper[1] + 1);
  // Directions are computed for the whole range first, because a joint needs the next segment's
  // direction as well.
  const std::vector<Vector> d = tubes::directionsOf(points, lines, first, last);
  const std::size_t count = d.size();
  for (std::size_t k = 0; k < count; ++k) {
    Vector startNormal = d[k], endNormal = d[k];
    // Only inner joints are mitred; the two outer ends of the chain stay perpendicular. Neighbours
    // pass the same pair in the same order, so both cross-sections at a joint share one normal.
    if (aligned != 0 && count > 1) {
      if (k > 0) startNormal = mitreNormal(d[k - 1], d[k]);
      if (k + 1 < count) endNormal = mitreNormal(d[k], d[k + 1]);
    }
    const WorkLine& line = lines[static_cast<std::size_t>(dim1(&linep_ad, first)) + k];
    // Each segment runs from radius1 at its start to radius2 at its end; the radii are not spread
    // over the chain.
    long a = tubes::crossSection(points[static_cast<std::size_t>(dim1(&koor_ad, line.startPoint))],
                                 *radius1, startNormal);
    long b = tubes::crossSection(points[static_cast<std::size_t>(dim1(&koor_ad, line.endPoint))],
                                 *radius2, endNormal);
    if (a != 0 && b != 0) solidgenerate2planes(widget, &a, &b, sign, "");
  }
}

void new_drawtube(Widget widget) {
  if (talvosys.pointRangeEnd < 2) return;
  float radius1 = 0, radius2 = 0;
  char sign[1279] = "";
  short aligned = 0;
  if (!fragerohrparameter(widget, &radius1, &radius2, sign, &aligned)) return;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  zeichneroehren(widget, &radius1, &radius2, aligned, sign);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

void drawtubefromgroup(Widget widget) {
  if (functioncheck4group_short() == 0) {
    qm_InfoWait(4, "", _gtconcat(tubes::kNoGroups, tubes::kGroupLines, nullptr));
    return;
  }
  if (collectselektions2chain(widget, 0) <= 0) return;
  if (talvosys.lineRangeEnd > tubes::kMaximalGroupLines) {
    qm_InfoWait(4, "", _gtconcat(tubes::kTooManyLines, tubes::kNoSurface, nullptr));
    return;
  }
  float radius1 = 0, radius2 = 0;
  char sign[1279] = "";
  short aligned = 0;
  if (!fragerohrparameter(widget, &radius1, &radius2, sign, &aligned)) return;
  // Reached only after the dialog is accepted, so a cancelled dialog leaves the selection alone.
  // The tubes are built from the work range that was collected before.
  eraseselectedlinesandareas();
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  zeichneroehren(widget, &radius1, &radius2, aligned, sign);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}
