// The cursor calculation: every pointer position in the view plane of the
// active window becomes the model point a command receives, after the grid,
// the orthogonal angle and length steps and the distance label beside the
// cursor. All steps work in view coordinates at the current matrix level.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "cursor_geometry.h"
#include "display_entries.h"
#include "display_list.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_services.h"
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
#include <array>
#include <cstdio>
#include <span>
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

// --- Catching ---------------------------------------------------------------

constexpr int kCatchCandidates = 512;
constexpr int kPickBlock = 32;
constexpr std::uint8_t kPickCatchBit = 0x80;
constexpr std::uint8_t kPickNoCatchBit = 0x40;
constexpr std::uint8_t kEntryErased = 0x40;

// Candidate arrays: made once, refilled by every call.
std::array<PickRecord, kCatchCandidates> catchCandidates;
std::array<std::int16_t, kCatchCandidates> catchDistances;

std::int32_t pixelDistance(double dx, double dy) {
  return static_cast<std::int16_t>(std::sqrt(dx * dx + dy * dy));
}

// The display line of the record in view coordinates; false when it cannot
// be read.
struct ViewLine {
  float x1, y1, z1, x2, y2, z2;
};
bool viewLineOf(const PickRecord& r, ViewLine& line) {
  if (getpicindex4picline(r.entry, r.segmentTag) == 0) return false;
  const DisplayLineRecord& held = currentLineRecord();
  line = {held.x1, held.y1, held.z1, held.x2, held.y2, held.z2};
  transform(&line.x1, &line.y1, &line.z1);
  transform(&line.x2, &line.y2, &line.z2);
  return true;
}

// The record still matches the display list: entry readable and not
// erased, its line visible and drawn at the record's pixels (within 1).
bool pickRecordCurrent(const PickRecord& r) {
  if (getpicindex4picline(r.entry, r.segmentTag) == 0) return false;
  if ((currentDisplayEntry().index.flags & kEntryErased) != 0) return false;
  const DisplayLineRecord& held = currentLineRecord();
  float x1 = held.x1, y1 = held.y1, z1 = held.z1;
  float x2 = held.x2, y2 = held.y2, z2 = held.z2;
  if (functiontransformline2bildebene_short(&x1, &y1, &z1, &x2, &y2, &z2) == 0) return false;
  std::int32_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
  functionmodel2screen_short(&x1, &y1, &px1, &py1);
  functionmodel2screen_short(&x2, &y2, &px2, &py2);
  if (qmCAD_ClipLine2Screen(&px1, &py1, &px2, &py2) == 0) return false;
  return std::abs(px1 - r.x1) <= 1 && std::abs(py1 - r.y1) <= 1 && std::abs(px2 - r.x2) <= 1 &&
         std::abs(py2 - r.y2) <= 1;
}

// The cursor's pixel distance from the record's line, through the foot of
// the perpendicular; false when the record has no length, the cursor lies
// beyond its ends or farther than the radius.
bool footDistance(const PickRecord& r, std::int32_t px, std::int32_t py, std::int32_t radius,
                  std::int32_t& distance) {
  const double w = std::hypot(r.x2 - r.x1, r.y2 - r.y1);
  if (w == 0) return false;
  const double pa = std::hypot(px - r.x1, py - r.y1), pb = std::hypot(px - r.x2, py - r.y2);
  if (!(pa < radius + w) || !(pb < radius + w)) return false;
  const double t = (pa * pa - pb * pb + w * w) / (2 * w);
  const double fx = r.x1 + t * (r.x2 - r.x1) / w, fy = r.y1 + t * (r.y2 - r.y1) / w;
  distance = pixelDistance(px - fx, py - fy);
  return distance <= radius;
}

// A record parallel to a held candidate takes its place when nearer (and
// still current); one not nearer than the last held parallel candidate is
// dropped. True when the record was taken or dropped so.
bool mergedWithParallel(const PickRecord& r, std::int32_t distance, int held) {
  for (int c = 0; c < held; ++c) {
    if (_screenlinienparallel(r, catchCandidates[c]) == 0) continue;
    if (distance < catchDistances[c]) {
      if (pickRecordCurrent(r)) {
        catchCandidates[c] = r;
        catchDistances[c] = static_cast<std::int16_t>(distance);
      }
      return true;
    }
    if (c == held - 1) return true;
  }
  return false;
}

// Collects the catchable records near the cursor pixel; the count.
int collectCandidates(std::int32_t radius, std::int32_t px, std::int32_t py) {
  const WindowRecord& window = fenster[zeichnung.currentWindow];
  const std::int32_t count = window.pickRecordCount;
  if (radius <= 0 || count <= 0 || window.mouseFile == nullptr) return 0;
  // A record passing the distance tests lies within 2 R of the cursor in x
  // and in y (its foot within R, the cursor within R past an end).
  const std::int32_t margin = 2 * radius + 2;
  int held = 0;
  std::array<PickRecord, kPickBlock> block;
  for (std::int32_t first = 1; first <= count; first += kPickBlock) {
    const std::int32_t n = _getmultiscreenline(first, block);
    for (std::int32_t i = 0; i < n; ++i) {
      const PickRecord& r = block[static_cast<std::size_t>(i)];
      if ((r.application & kPickCatchBit) == 0 || (r.application & kPickNoCatchBit) != 0) continue;
      if (pickRecordOutside(r, px, py, margin)) continue;
      std::int32_t p = 0;
      if (!footDistance(r, px, py, radius, p) || held >= kCatchCandidates) continue;
      if (mergedWithParallel(r, p, held) || !pickRecordCurrent(r)) continue;
      catchCandidates[held] = r;
      catchDistances[held] = static_cast<std::int16_t>(p);
      ++held;
    }
  }
  return held;
}

// The caught point's depth: the anchor's in orthogonal views.
float caughtDepth(float own, float anchorDepth) {
  return cursorKeepsAnchorDepth() ? anchorDepth : own;
}

// The direction of the record's display line, end to start, becomes the
// orthogonal base angle (0 to pi).
void takeOverAngle(const PickRecord& r) {
  ViewLine line{};
  if (!viewLineOf(r, line)) return;
  float angle = vektoren2winkelangabe_rechterhand_sng(line.x2, line.y2, line.x1, line.y1);
  while (angle > std::numbers::pi_v<float>) angle -= std::numbers::pi_v<float>;
  zeichnung.orthoBaseAngle = angle;
}

struct CaughtPoint {
  float x, y, z;
};

// The nearest end point of the candidates to the cursor pixel within
// radius + 2; at equal distance the later one.
struct NearestEnd {
  int candidate;
  bool isStart;
  std::int32_t distance;
};
NearestEnd nearestEnd(int held, std::int32_t px, std::int32_t py, std::int32_t radius) {
  NearestEnd best{-1, false, radius + 2};
  for (int c = 0; c < held; ++c) {
    const PickRecord& r = catchCandidates[c];
    const std::int32_t ds = pixelDistance(px - r.x1, py - r.y1);
    if (ds <= best.distance) best = {c, true, ds};
    const std::int32_t de = pixelDistance(px - r.x2, py - r.y2);
    if (de <= best.distance) best = {c, false, de};
  }
  return best;
}

// How the catch divides a line: into `parts` equal parts (2 or more), else
// in steps of the segment length, `segmentPixels` on the screen.
struct Division {
  int parts;
  double segmentPixels;
};
Division catchDivision() {
  const int parts = zeichnung.CURSOR_CATCH_PARTS;
  const double segmentPixels =
      parts < 2 && zeichnung.CURSOR_CATCH_SEGMENT_LENGTH > 0
          ? zeichnung.CURSOR_CATCH_SEGMENT_LENGTH * fenster[zeichnung.currentWindow].scale
          : 0;
  return {parts, segmentPixels};
}

// The nearest division point (the k-th of its candidate) to the cursor
// pixel within radius + 2; at equal distance the later one.
struct NearestDivision {
  int candidate;
  int k;
  std::int32_t distance;
};
NearestDivision nearestDivision(int held, std::int32_t px, std::int32_t py, std::int32_t radius,
                                const Division& division) {
  NearestDivision best{-1, 0, radius + 2};
  for (int c = 0; c < held; ++c) {
    const PickRecord& r = catchCandidates[c];
    const double w = std::hypot(r.x2 - r.x1, r.y2 - r.y1);
    const double step = division.parts >= 2 ? w / division.parts : division.segmentPixels;
    if (!(step > 0) || (division.parts < 2 && !(w > step))) continue;
    for (int k = 1; k * step < w; ++k) {
      const double f = k * step / w;
      const std::int32_t d =
          pixelDistance(px - (r.x1 + f * (r.x2 - r.x1)), py - (r.y1 + f * (r.y2 - r.y1)));
      if (d <= best.distance) best = {c, k, d};
    }
  }
  return best;
}

// Where the screen lines of two candidates cross within the radius of the
// cursor pixel and on both lines; false when they do not.
bool screenCrossing(const PickRecord& a, const PickRecord& b, std::int32_t px, std::int32_t py,
                    std::int32_t radius, double& ix, double& iy) {
  if (_screenlinienparallel(a, b) != 0) return false;
  const double adx = a.x2 - a.x1, ady = a.y2 - a.y1, bdx = b.x2 - b.x1, bdy = b.y2 - b.y1;
  const double det = adx * bdy - ady * bdx;
  if (std::fabs(det) < 0.00001) return false;
  const double t = ((b.x1 - a.x1) * bdy - (b.y1 - a.y1) * bdx) / det;
  ix = a.x1 + t * adx, iy = a.y1 + t * ady;
  if (!(std::hypot(px - ix, py - iy) < radius)) return false;
  const float fx = static_cast<float>(ix), fy = static_cast<float>(iy);
  const float ax1 = a.x1, ay1 = a.y1, ax2 = a.x2, ay2 = a.y2;
  const float bx1 = b.x1, by1 = b.y1, bx2 = b.x2, by2 = b.y2;
  return functionpointonlineohnerichtung_short(&fx, &fy, &ax1, &ay1, &ax2, &ay2) != 0 &&
         functionpointonlineohnerichtung_short(&fx, &fy, &bx1, &by1, &bx2, &by2) != 0;
}

// The two screen lines share an end point.
bool shareEnd(const PickRecord& a, const PickRecord& b) {
  const auto same = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    return x1 == x2 && y1 == y2;
  };
  return same(a.x1, a.y1, b.x1, b.y1) || same(a.x1, a.y1, b.x2, b.y2) ||
         same(a.x2, a.y2, b.x1, b.y1) || same(a.x2, a.y2, b.x2, b.y2);
}

// The nearest crossing of two candidates that do not share an end, within
// radius + 2 of the cursor pixel; at equal distance the later pair.
struct NearestCrossing {
  int a, b;
  std::int32_t distance;
};
NearestCrossing nearestCrossing(int held, std::int32_t px, std::int32_t py, std::int32_t radius) {
  NearestCrossing best{-1, -1, radius + 2};
  for (int i = 0; i < held; ++i) {
    for (int j = i + 1; j < held; ++j) {
      const PickRecord& a = catchCandidates[i];
      const PickRecord& b = catchCandidates[j];
      double ix = 0, iy = 0;
      if (!screenCrossing(a, b, px, py, radius, ix, iy)) continue;
      const std::int32_t d = pixelDistance(px - static_cast<std::int32_t>(ix),
                                           py - static_cast<std::int32_t>(iy));
      if (d > best.distance || shareEnd(a, b)) continue;
      best = {i, j, d};
    }
  }
  return best;
}

// The crossing of the two candidates' display lines, fitted to the view
// mode; `out` stays when a line cannot be read or both are parallel.
void takeCrossing(const NearestCrossing& cross, float anchorDepth, unsigned char windows,
                  CaughtPoint& out) {
  ViewLine a{}, b{};
  if (!viewLineOf(catchCandidates[cross.a], a) || !viewLineOf(catchCandidates[cross.b], b)) return;
  if (functionlinienparallel_short(&a.x1, &a.y1, &a.x2, &a.y2, &b.x1, &b.y1, &b.x2, &b.y2) != 0)
    return;
  float ix = 0, iy = 0;
  functionschnittpunkt_short(&a.x1, &a.y1, &a.x2, &a.y2, &b.x1, &b.y1, &b.x2, &b.y2, &ix, &iy);
  passeaufviewmodean(&ix, &iy, &anchorDepth, &a.x1, &a.y1, &a.z1, &a.x2, &a.y2, &a.z2, &out.x,
                     &out.y, &out.z);
  if (windows != 0) {
    takeOverAngle(catchCandidates[cross.a]);
    takeOverAngle(catchCandidates[cross.b]);
  }
}

// The end point of the candidate's display line; false when the line
// cannot be read.
bool takeEnd(const NearestEnd& end, float anchorDepth, CaughtPoint& out) {
  ViewLine line{};
  if (!viewLineOf(catchCandidates[end.candidate], line)) return false;
  out = end.isStart ? CaughtPoint{line.x1, line.y1, caughtDepth(line.z1, anchorDepth)}
                    : CaughtPoint{line.x2, line.y2, caughtDepth(line.z2, anchorDepth)};
  return true;
}

// The division point on the candidate's display line; false when the line
// cannot be read.
bool takeDivision(const NearestDivision& between, const Division& division, float anchorDepth,
                  CaughtPoint& out) {
  ViewLine line{};
  if (!viewLineOf(catchCandidates[between.candidate], line)) return false;
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(line.x1, line.y1, line.z1, line.x2, line.y2, line.z2, &ux, &uy, &uz, &length);
  const float at = division.parts >= 2 ? between.k * length / division.parts
                                       : between.k * zeichnung.CURSOR_CATCH_SEGMENT_LENGTH;
  out = {line.x1 + ux * at, line.y1 + uy * at, caughtDepth(line.z1 + uz * at, anchorDepth)};
  return true;
}

// The candidate nearest to the cursor pixel; at equal distance the later.
int nearestLine(int held) {
  int taken = 0;
  for (int c = 1; c < held; ++c)
    if (catchDistances[c] <= catchDistances[taken]) taken = c;
  return taken;
}

// The foot of the perpendicular from the pointer on the candidate's display
// line, fitted to the view mode; false when the line cannot be read.
bool takeFoot(int taken, const CursorPoint& pointer, float anchorDepth, CaughtPoint& out) {
  ViewLine line{};
  if (!viewLineOf(catchCandidates[taken], line)) return false;
  float fx = 0, fy = 0;
  calcnormonline(&pointer.x, &pointer.y, &line.x1, &line.y1, &line.x2, &line.y2, &fx, &fy);
  passeaufviewmodean(&fx, &fy, &anchorDepth, &line.x1, &line.y1, &line.z1, &line.x2, &line.y2,
                     &line.z2, &out.x, &out.y, &out.z);
  return true;
}

// _CatchScreenpoint: end points, division points, crossings and the nearest
// line of the candidates near the cursor pixel; false when none is near.
bool catchScreenPoint(const CursorPoint& pointer, float anchorDepth, unsigned char windows,
                      CaughtPoint& out) {
  const std::int32_t radius = static_cast<std::int32_t>(talvosys.screenWidth * zeichnung.Cursor_Focus);
  const std::int32_t px = talvosys.cursorScreenX, py = talvosys.cursorScreenY;
  const int held = collectCandidates(radius, px, py);
  if (held == 0) return false;

  const NearestEnd end = nearestEnd(held, px, py, radius);
  const Division division = catchDivision();
  const NearestDivision between = nearestDivision(held, px, py, radius, division);
  const NearestCrossing cross = nearestCrossing(held, px, py, radius);

  out = {pointer.x, pointer.y, anchorDepth};
  if (cross.a >= 0 && !(end.candidate >= 0 && end.distance <= cross.distance)) {
    takeCrossing(cross, anchorDepth, windows, out);
    return true;
  }
  int taken = -1;
  bool read = false;
  if (end.candidate >= 0) {
    taken = end.candidate;
    read = takeEnd(end, anchorDepth, out);
  } else if (between.candidate >= 0) {
    taken = between.candidate;
    read = takeDivision(between, division, anchorDepth, out);
  } else {
    taken = nearestLine(held);
    read = takeFoot(taken, pointer, anchorDepth, out);
  }
  if (read && windows != 0) takeOverAngle(catchCandidates[taken]);
  return true;
}

// Catching with the orthogonal mode: the crossing of a candidate's line
// with the stepped ray from the anchor nearest to the stepped point.
void catchOnOrthogonalRay(CursorPoint& p, const CursorPoint& anchor) {
  const std::int32_t radius = static_cast<std::int32_t>(talvosys.screenWidth * zeichnung.Cursor_Focus);
  const int held = collectCandidates(radius, talvosys.cursorScreenX, talvosys.cursorScreenY);
  const double dx = p.x - anchor.x, dy = p.y - anchor.y, length = std::hypot(dx, dy);
  if (held == 0 || length == 0) return;
  const float farX = static_cast<float>(anchor.x + 10000 * dx / length);
  const float farY = static_cast<float>(anchor.y + 10000 * dy / length);
  double best = 10000;
  CursorPoint result = p;
  for (int c = 0; c < held; ++c) {
    ViewLine line{};
    if (!viewLineOf(catchCandidates[c], line)) continue;
    if (functionlinienparallel_short(&anchor.x, &anchor.y, &farX, &farY, &line.x1, &line.y1,
                                     &line.x2, &line.y2) != 0)
      continue;
    float ix = 0, iy = 0;
    if (functionschnittpunkt_short(&anchor.x, &anchor.y, &farX, &farY, &line.x1, &line.y1,
                                   &line.x2, &line.y2, &ix, &iy) == 0)
      continue;
    const double d = std::hypot(ix - p.x, iy - p.y);
    if (d < best) best = d, result = {ix, iy};
  }
  p = result;
}

}  // namespace

void calccursor(Widget widget, float pointerX, float pointerY, float* x, float* y, float* z,
                unsigned char catchOff, unsigned char ctrl, unsigned char windows,
                short catchMode) {
  const bool ortho = orthogonalModeApplies(ctrl);
  float ax = talvosys.currentPoint[0], ay = talvosys.currentPoint[1], az = talvosys.currentPoint[2];
  transform(&ax, &ay, &az);
  const CursorPoint anchor{ax, ay};
  CursorPoint p{pointerX, pointerY};
  float depth = az;
  // Catch off leaves the point and the label as they are.
  if (catchOff == 0) {
    float stepped = 0;
    if (catchMode == 0) p = {snapToGrid(p.x), snapToGrid(p.y)};
    if (ortho && catchMode >= 0 && catchMode <= 3)
      stepped = orthogonalStep(p, anchor, catchMode == kCatchGrid);
    if (catchMode == 1 && ortho) catchOnOrthogonalRay(p, anchor);
    if (catchMode == kCatchLinesElseGrid && ortho) {
      catchOnOrthogonalRay(p, anchor);
    } else if (catchMode == kCatchLinesElseGrid) {
      CaughtPoint caught{};
      if (catchScreenPoint(p, az, windows, caught))
        p = {caught.x, caught.y}, depth = caught.z;
      else
        p = {snapToGrid(p.x), snapToGrid(p.y)};
    }
    if (catchMode == 1 && !ortho) {
      CaughtPoint caught{};
      if (catchScreenPoint(p, az, windows, caught)) p = {caught.x, caught.y}, depth = caught.z;
    }
    if (ortho && zeichnung.orthoLength > 0)
      showDistanceLabel(widget, stepped);
    else
      hideDistanceLabel();
  }
  float mx = p.x, my = p.y, mz = depth;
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
