// The dimensioning command (new_dimedit): chains of x, y, z, free and 3D
// dimensions that go on from their last point, angle arcs and queries,
// automatic chains through the reference polygon just drawn, circle
// dimensions, joining, dividing and moving texts, and the edges of a surface.
#include "dimensions.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drag_lines.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_information.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_formula.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs the dimensioning commands as small state machines fed by clicked points. new_dimedit
// receives the phases: the start checks the command's conditions, a click goes through step to the
// function for that command, a mere pointer motion refreshes the preview, and the end restores the
// display state. The current step is the global global_times, and the points gathered so far are
// kept in the static state. Chain commands stay in their last step and continue from the point
// just dimensioned, while the others return to step 1 for the next pick.
constexpr char kNotConsecutive[] =
    "Die Maßketten müssen aufeinander folgen. Beachten Sie die Reihenfolge.";
constexpr char kLineUndefined[] = "Die Linie ist nicht definiert.";
constexpr char kNoIntersection[] = "Es ist kein Schnittpunkt vorhanden.";
constexpr char kDirectionUndefined[] = "Die Richtung ist nicht eindeutig bestimmt.";
constexpr char kNoSurface[] = "Es ist keine definierte Fläche.";
constexpr char kNoSurfaceShort[] = "Keine definierte Fläche";
constexpr char kNotRealCrossing[] = "Dieses ist kein echter Schnittpunkt; weiter?";
constexpr char kNotRealCrossingText[] =
    "Dieses ist kein Schnittpunkt, bei dem sich die Linien berühren.\n"
    "Diese Linien scheinen sich nur aus Ihrer Ansicht zu berühren.\n"
    "Daher kann der neue berechnete Schnittpunkt irgendwo zwischen diesen beiden Linien liegen.";
constexpr char kReferenceLinesQuestion[] = "Sie müssen die Referenzlinien einschalten.";
constexpr char kReferenceLinesText[] =
    "Wenn Sie eine automatische Bemaßung durchführen wollen, müssen alle Referenzlinien "
    "eingeschaltet werden.Alle Schnittpunkte, die die Referenzlinien erzeugen, werden bemaßt.";
constexpr char kDistanceTitle[] = "Abstand Durchgangspunkt";
// Two points this close or closer do not define a direction; the second click is then ignored and
// the command waits for another.
constexpr float kSamePoint = 0.001f;

struct Point {
  float x = 0, y = 0, z = 0;
};

// A picked line after the view transformation with its plan direction.
struct AngleLine {
  Point a, b, pick;
  float ux = 0, uy = 0;
};

// The handler's values kept between its calls.
struct DimensionState {
  Point first, second, pass, shift1, shift2, chain3d, third;
  double a = 0, b = 0, c = 0, d = 0;
  AngleLine line1, line2;
  float sx = 0, sy = 0, height2 = 0;
  float dx = 0, dy = 0;
  std::int32_t record1 = 0, record2 = 0;
  short allOrGroup = -1;
  float distance = 0;  // command 413, kept from one run to the next
};
DimensionState state;

Point at(float x, float y, float z) { return {x, y, z}; }

// The kernel flag uses -1 for on, as do many of the answers compared in these commands.
void rubberBand(bool on) { talvosys.rubberBandOn = on ? -1 : 0; }
void toStep(short step) { global_times = step; }

float pointDistance(const Point& p, const Point& q) {
  return functionget3dlaengefloat_sng(&p.x, &p.y, &p.z, &q.x, &q.y, &q.z);
}

void notice(const char* text) { qm_InfoWait(4, "", qm_LangTrans(text)); }

// Picks a dimension or other entry; 0 when nothing was picked.
std::int32_t pick(Widget widget, float x, float y, float z, const char* kinds, const char* types) {
  // Record numbers begin at 1, which leaves 0 free to mean that nothing was picked.
  std::int32_t record = 0;
  return remoteindicateentity_short(widget, &record, x, y, z, kinds, types, 1) != 0 ? record : 0;
}

// The two points of line record n; false when it does not read.
bool readLine(long n, Point& a, Point& b) {
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 0;
  if (functionreadindex_short(&n) == 0 || functionreadlinie_short() == 0) return false;
  const WorkLine& line = workLine(talvosys.lineRangeStart);
  const ModelPoint& s = workPoint(line.startPoint);
  const ModelPoint& e = workPoint(line.endPoint);
  a = {s.x, s.y, s.z};
  b = {e.x, e.y, e.z};
  return true;
}

void eraseEntry(Widget widget, long n) {
  qmCAD_RemoveFromDisplayList(widget, n);
  eraseindex(&n);
}

// The position is a point the dimension line passes through, dir1 to dir2 gives its direction, and
// q1 to q2 is the distance measured. Callers treat a nonzero result as written.
int dimensionAlong(Widget widget, const Point& position, const Point& dir1, const Point& dir2,
                   const Point& q1, const Point& q2) {
  return do2ppdimline(widget, position.x, position.y, position.z, dir1.x, dir1.y, dir1.z, dir2.x,
                      dir2.y, dir2.z, q1.x, q1.y, q1.z, q2.x, q2.y, q2.z, "", "");
}

bool isChainCommand(short command) {
  return command == cmd::Dim3D2PInput || command == cmd::DimFreeCreate ||
         command == cmd::DimHorizontalCreate || command == cmd::DimVerticalCreate ||
         command == cmd::DimZInput;
}

// The rubber band's preview level of a chain command at its step; 0 none.
short previewLevel(short command) {
  const short step = global_times;
  switch (command) {
    case cmd::Dim3D2PInput:
      return step >= 6 ? static_cast<short>(step - 5) : 0;
    case cmd::DimFreeCreate:
      return step >= 4 ? static_cast<short>(step - 3) : 0;
    case cmd::DimHorizontalCreate:
    case cmd::DimVerticalCreate:
    case cmd::DimZInput:
      return step >= 2 ? static_cast<short>(step - 1) : 0;
    default:
      return 0;
  }
}

void preview(short command, float x, float y, float z) {
  const short level = previewLevel(command);
  if (level != 0) calcnewxormatrix(level, x, y, z, 1, 1, 1, "X");
}

// --- Phase 1 -------------------------------------------------------------------

short startAutomatic(Widget widget, short command) {
  // The chain is made from what the reference lines cut, so the command does not start while they
  // are hidden. Only an answer of -1 switches them on and goes ahead.
  if (zeichnung.referenceLinesShown == 0) {
    if (qm_Query(widget, qm_LangTrans(kReferenceLinesQuestion), qm_LangTrans(kReferenceLinesText),
                 1) != -1)
      return 0;
    zeichnung.referenceLinesShown = 1;
    qmCAD_DisplayDrawing(widget, 0);
  }
  const short answer = functionallesodergruppe_short(widget);
  // These two answers end the command before its first step. Any other is kept and passed as the
  // flag when the chain is generated.
  if (answer == 26 || answer == 27) return 0;
  state.allOrGroup = answer;
  return startSteps(widget, command);
}

short startSurfaceEdges(Widget widget, short command) {
  if (control4Enable2DDims(widget) == 0) return 0;
  char text[1280] = {};
  // The last distance is offered as the default, so repeating the command needs no new input. If
  // the dialog returns 0, the stored distance stays as it was.
  std::snprintf(text, sizeof text, "%s", functiongetinputformat_str(state.distance));
  if (qm_TextEditorUnescaped(widget, qm_LangTrans(kDistanceTitle), text, "") == 0) return 0;
  short ok = 0;
  state.distance = static_cast<float>(functionevaluate_dbl(widget, text, &ok));
  return startSteps(widget, command);
}

short start(Widget widget, short command) {
  // Saves the preview form, which later steps change; the end phase calls the counterpart with 1.
  pushpopxorform(0);
  switch (command) {
    case cmd::Dim3D2PInput:
    case cmd::DimZInput:
      if (control4Enable3DDims(widget) == 0) return 0;
      break;
    case cmd::DimFreeCreate:
    case cmd::DimHorizontalCreate:
    case cmd::DimVerticalCreate:
      if (control4Enable2DDims(widget) == 0) return 0;
      break;
    case cmd::DimAutoCreate:
      return startAutomatic(widget, command);
    case cmd::DimSurfaceEdges:
      return startSurfaceEdges(widget, command);
    default:
      break;
  }
  startSteps(widget, command);
  if (isChainCommand(command)) {
    linkcdm(widget, cdmline);
    setcdm(5);
  }
  return -1;
}

// --- Phase 3, per command ----------------------------------------------------------

void plane3d(Widget widget, const Point& p) {
  DimensionState& s = state;
  switch (global_times) {
    case 1:
      s.first = p, toStep(2), rubberBand(true);
      break;
    case 2:
      s.second = p, toStep(3), rubberBand(true);
      break;
    case 3:
      s.third = p, toStep(4), rubberBand(false);
      break;
    case 4:
      // The plane is computed on the fourth click, when all three points are known; that same
      // click is also the start of the shift.
      if (functionplaneparameter_short(&s.a, &s.b, &s.c, &s.d, &s.first.x, &s.first.y,
                                       &s.first.z, &s.second.x, &s.second.y, &s.second.z,
                                       &s.third.x, &s.third.y, &s.third.z) == 0)
        return;
      s.shift1 = p, toStep(5), rubberBand(true);
      break;
    case 5:
      s.shift2 = p, toStep(6), rubberBand(false);
      break;
    case 6: {
      float ux = 0, uy = 0, uz = 0, l = 0;
      // Moves the plane by the vector between the two shift points. For a plane a*x + b*y + c*z +
      // d = 0, a shift lowers d by its product with the normal: with z = 0, that is c = 1 and d =
      // 0, a shift of 2 upwards gives d = -2, the plane z = 2. Equal shift points leave the plane
      // where it is.
      if (qmCAD_Get3DVector(s.shift1.x, s.shift1.y, s.shift1.z, s.shift2.x, s.shift2.y,
                            s.shift2.z, &ux, &uy, &uz, &l) != 0 &&
          l > 0)
        s.d -= l * (ux * s.a + uy * s.b + uz * s.c);
      s.chain3d = p, toStep(7);
      talvosys.xorForm = kXorFormPlacedShape;
      rubberBand(true);
      break;
    }
    case 7:
      // After a success the end point becomes the start of the next dimension. After a failure the
      // start stays, so the user can click a different end point. The return skips the common
      // takeCurrentPoint below, which would otherwise run in both cases.
      if (do3D2ppdimline(widget, s.a, s.b, s.c, s.d, s.chain3d.x, s.chain3d.y, s.chain3d.z, p.x,
                         p.y, p.z) != 0) {
        s.chain3d = p;
        takeCurrentPoint(p.x, p.y, p.z);
      }
      return;
  }
  takeCurrentPoint(p.x, p.y, p.z);
}

// Takes two picks; a click that hits no dimension leaves the step as it is, so the same pick can
// be tried again.
void joinDimensions(Widget widget, float x, float y, float z) {
  const std::int32_t picked = pick(widget, x, y, z, "1", "6");
  if (picked == 0) return;
  if (global_times == 1) {
    state.record1 = picked, toStep(2), rubberBand(false);
    return;
  }
  Point a1, a2, b1, b2;
  const long first = state.record1, second = picked;
  // The second dimension must begin where the first ends. Lines from 0 to 5 and from 5 to 8 become
  // one from 0 to 8; picked the other way round, 8 does not equal 0 and the notice appears.
  if (readLine(first, a1, a2) && readLine(second, b1, b2) &&
      functionequal_short(&a2.x, &b1.x) != 0 && functionequal_short(&a2.y, &b1.y) != 0 &&
      functionequal_short(&a2.z, &b1.z) != 0) {
    // The new dimension first: the old ones go only when it was written.
    qmCAD_SyncEntry2Model(widget, kSyncMark);
    // Position and direction come from the old end points, so the joined dimension lies where the
    // first one started.
    if (dimensionAlong(widget, a1, a1, b2, a1, b2) != 0) {
      eraseEntry(widget, first);
      eraseEntry(widget, second);
    }
    qmCAD_SyncEntry2Model(widget, kSyncDraw);
  } else {
    notice(kNotConsecutive);
  }
  // Reached after success and refusal alike, so a new pair can be picked at once.
  toStep(1), rubberBand(false);
}

// Picks a line for the angle commands; false when it has no plan direction.
bool pickAngleLine(Widget widget, const Point& p, AngleLine& line) {
  std::int32_t record = 0;
  short kind = 0, type = 0;
  Point a, b;
  if (remoteindicateline(widget, &record, p.x, p.y, p.z, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z,
                         &kind, &type, 0) == 0)
    return false;
  transform(&a.x, &a.y, &a.z);
  transform(&b.x, &b.y, &b.z);
  float length = 0;
  if (functionvektorparameter2d_short(&a.x, &a.y, &b.x, &b.y, &line.ux, &line.uy, &length) == 0) {
    notice(kLineUndefined);
    return false;
  }
  line.a = a, line.b = b, line.pick = p;
  return true;
}

// Height of the line at (x, y), along the coordinate in which it extends more.
float heightAt(const AngleLine& l, float x, float y) {
  // Dividing by the larger extent avoids a division by zero for lines parallel to an axis; both
  // extents cannot be zero, since pickAngleLine has refused such lines. For a line from (0, 0, 0)
  // to (10, 2, 5) and x = 4, t is 0.4 and the height 2.
  const float ex = std::fabs(l.b.x - l.a.x), ey = std::fabs(l.b.y - l.a.y);
  const float t = ex >= ey ? (x - l.a.x) / (l.b.x - l.a.x) : (y - l.a.y) / (l.b.y - l.a.y);
  return l.a.z + t * (l.b.z - l.a.z);
}

// The arc point at radius r from S on the side of the line's pick point.
Point arcEnd(const AngleLine& l, float sx, float sy, float r, float h) {
  // A line can be stored in either direction, so the signs come from the pick point and only the
  // sizes from the unit vector. With S at the origin, direction (0.6, 0.8), a pick at (-3, -4) and
  // r = 10, the result is (-6, -8). Picks on opposite sides of S thus select different angles of
  // the same crossing.
  return {sx + (l.pick.x >= sx ? 1.0f : -1.0f) * std::fabs(l.ux) * r,
          sy + (l.pick.y >= sy ? 1.0f : -1.0f) * std::fabs(l.uy) * r, h};
}

void angle(Widget widget, short command, const Point& p) {
  DimensionState& s = state;
  switch (global_times) {
    case 1:
      // The step advances only when a usable line was found, so a missed click can simply be
      // repeated.
      if (pickAngleLine(widget, p, s.line1)) toStep(2);
      rubberBand(false);
      return;
    case 2: {
      if (!pickAngleLine(widget, p, s.line2)) return;
      const AngleLine &l1 = s.line1, &l2 = s.line2;
      // The crossing is computed in plan from the transformed lines. If there is none, the command
      // stays at step 2 and the first line is kept, so another second line can be chosen.
      if (functionschnittpunkt_short(&l1.a.x, &l1.a.y, &l1.b.x, &l1.b.y, &l2.a.x, &l2.a.y,
                                     &l2.b.x, &l2.b.y, &s.sx, &s.sy) == 0) {
        notice(kNoIntersection);
        return;
      }
      const float h1 = heightAt(l1, s.sx, s.sy);
      s.height2 = heightAt(l2, s.sx, s.sy);
      // Lines can cross in the view and still lie at different heights. Heights within 0.00001
      // pass without a question; otherwise only an answer of -1 goes on, and anything else waits
      // for a different second line.
      if (std::fabs(h1 - s.height2) <= 0.00001f ||
          janein(widget, qm_LangTrans(kNotRealCrossing), qm_LangTrans(kNotRealCrossingText)) ==
              -1)
        toStep(3);
      return;
    }
    default: {
      float ux = 0, uy = 0, length = 0;
      // The third click gives the direction of the arc's middle point. A click on the crossing
      // itself has no direction, so the step is kept and another click is awaited.
      if (functionvektorparameter2d_short(&s.sx, &s.sy, &p.x, &p.y, &ux, &uy, &length) == 0) {
        notice(kDirectionUndefined);
        return;
      }
      // The points a, m and b all lie at radius r around the crossing and at the height of the
      // second line. They describe the arc by start, middle and end, so m decides which of the two
      // possible arcs is meant.
      const float r = zeichnung.Dimension_AngleSize, h = s.height2;
      const Point a = arcEnd(s.line1, s.sx, s.sy, r, h);
      const Point b = arcEnd(s.line2, s.sx, s.sy, r, h);
      const Point m{s.sx + r * ux, s.sy + r * uy, h};
      if (command == cmd::DimAngle2Lines) {
        // The number of chords is set to suit this radius while the arc is written. It is a
        // drawing-wide setting, so it is put back after success and failure alike.
        const std::int16_t chords = zeichnung.Circle_Steps;
        zeichnung.Circle_Steps = functioncalckreisaufloesung(r);
        float swept = 0, radius = 0;
        qmCAD_SyncEntry2Model(widget, kSyncMark);
        if (dodrawcircle(widget, command, a.x, a.y, a.z, m.x, m.y, m.z, b.x, b.y, b.z, &swept,
                         &radius, 0) == 0)
          notice(kNoSurface);
        qmCAD_SyncEntry2Model(widget, kSyncDraw);
        zeichnung.Circle_Steps = chords;
      } else {
        float degrees = 0;
        if (qmCAD_Angle2Lines(widget, a.x, a.y, a.z, m.x, m.y, m.z, b.x, b.y, b.z, &degrees) != 0)
          qm_InfoDisplayAngle(widget, qm_LangTrans("Winkel zwischen den Linien"), degrees);
        else
          notice(kNoSurfaceShort);
      }
      toStep(1);
      return;
    }
  }
}

// The first two clicks give the direction of the chain and the third a point it runs through; that
// third click also writes the chain.
void automatic(Widget widget, const Point& p) {
  DimensionState& s = state;
  switch (global_times) {
    case 1:
      s.first = p, toStep(2), rubberBand(true);
      break;
    case 2: {
      // A second click on the first point does not advance the step, though it is still taken as
      // the current point below.
      if (pointDistance(s.first, p) <= kSamePoint) break;
      float ux = 0, uy = 0, length = 0;
      if (functionvektorparameter2d_short(&s.first.x, &s.first.y, &p.x, &p.y, &ux, &uy,
                                          &length) != 0)
        s.dx = ux, s.dy = uy;
      toStep(3), rubberBand(false);
      break;
    }
    default:
      // The polygon is the entry in modulglobal.newRecord, so it must have been written before
      // this click. The direction has no z part because it was taken in plan.
      generateautodimlines(widget, modulglobal.newRecord, p.x, p.y, p.z, s.dx, s.dy, 0,
                           s.allOrGroup);
      rubberBand(false), toStep(1);
      break;
  }
  takeCurrentPoint(p.x, p.y, p.z);
}

void circle(Widget widget, short command, float x, float y, float z) {
  Point c;
  double nx = 0, ny = 0, nz = 0, d = 0;
  float r = 0;
  if (remoteindicatearc(widget, x, y, z, &c.x, &c.y, &c.z, &nx, &ny, &nz, &d, &r, 1) == 0)
    return;
  // The two helper points differ in x alone, so the dimension runs horizontally through the
  // centre. For a centre at x = 10 and r = 4, the diameter is measured from 6 to 14, the radius
  // from 10 to 14.
  const Point left{c.x - 1, c.y, c.z}, right{c.x + 1, c.y, c.z};
  const Point q1 = command == cmd::DimCircle ? Point{c.x - r, c.y, c.z} : c;
  const Point q2{c.x + r, c.y, c.z};
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  dimensionAlong(widget, c, left, right, q1, q2);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

// The first two points give the direction, the third the place of the dimension line, the fourth
// the start of the chain. From step 5 on, each click writes one dimension.
void freeChain(Widget widget, const Point& p) {
  DimensionState& s = state;
  switch (global_times) {
    case 1:
      s.first = p, toStep(2), rubberBand(true);
      break;
    case 2:
      if (pointDistance(s.first, p) > kSamePoint) s.second = p, toStep(3), rubberBand(false);
      break;
    case 3:
      s.pass = p, toStep(4), rubberBand(false);
      break;
    case 4:
      s.chain3d = p, toStep(5);
      talvosys.xorForm = kXorFormPlacedShape;
      rubberBand(true);
      break;
    default: {
      qmCAD_SyncEntry2Model(widget, kSyncMark);
      const int written = dimensionAlong(widget, s.pass, s.first, s.second, s.chain3d, p);
      qmCAD_SyncEntry2Model(widget, kSyncDraw);
      // The start moves on only when the dimension was written; a rejected point leaves the chain
      // ready for another try.
      if (written != 0) s.chain3d = p, takeCurrentPoint(p.x, p.y, p.z);
      return;
    }
  }
  takeCurrentPoint(p.x, p.y, p.z);
}

// The axis is fixed by the command, so no direction is asked for: one point places the dimension
// line, the next starts the chain, and further clicks write dimensions.
void axisChain(Widget widget, short command, const Point& p) {
  DimensionState& s = state;
  switch (global_times) {
    case 1:
      s.pass = p, toStep(2), rubberBand(false);
      takeCurrentPoint(p.x, p.y, p.z);
      return;
    case 2:
      s.chain3d = p, toStep(3), rubberBand(true);
      talvosys.xorForm = kXorFormPlacedShape;
      takeCurrentPoint(p.x, p.y, p.z);
      return;
    default:
      break;
  }
  Point& q1 = s.chain3d;
  const Point& t = s.pass;
  int written = 0;
  if (command == cmd::DimHorizontalCreate) {
    written = dohordimline(widget, t.x, t.y, t.z, q1.x, p.x, q1.x, q1.y, q1.z, p.x, p.y, p.z);
    // Only the measured coordinate moves on; the others stay those of the chain's first point.
    // After a start at (0, 0) and a click at (5, 2), the next dimension starts from (5, 0). The
    // vertical and height branches do the same with y and z.
    if (written != 0) q1.x = p.x;
  } else if (command == cmd::DimVerticalCreate) {
    written = doverdimline(widget, t.x, t.y, t.z, q1.y, p.y, q1.x, q1.y, q1.z, p.x, p.y, p.z);
    if (written != 0) q1.y = p.y;
  } else {
    written = doheightdimline(widget, t.x, t.y, t.z, q1.z, p.z, q1.x, q1.y, q1.z, p.x, p.y, p.z);
    if (written != 0) q1.z = p.z;
  }
  if (written != 0) takeCurrentPoint(p.x, p.y, p.z);
  rubberBand(true);
}

void moveText(Widget widget, float x, float y, float z) {
  TextRecord& text = currentTextRecord();
  DimensionState& s = state;
  const Point p = at(x, y, z);
  switch (global_times) {
    case 1:
      // A dimension must be hit before the step changes. The next two clicks give the start and
      // end of the shift, not the text's new position itself.
      s.record1 = pick(widget, x, y, z, "1,5", "6,7");
      if (s.record1 != 0) toStep(2), rubberBand(false);
      return;
    case 2:
      s.first = p, toStep(3), rubberBand(true);
      takeCurrentPoint(x, y, z);
      return;
    default:
      break;
  }
  takeCurrentPoint(x, y, z);
  long n = s.record1;
  // The entry picked in step 1 is loaded again, since the index entry, attribute and text record
  // are shared globals that other calls may have filled since. The attribute has to be read before
  // holetext, and both before the offset is changed.
  if (functionreadindex_short(&n) == 0) return;
  const float v[3] = {p.x - s.first.x, p.y - s.first.y, p.z - s.first.z};
  readattribut();
  holetext(widget);
  // DimsWhich selects which of the two texts moves. The shift is added to the stored offset, so
  // repeated moves add up: 2 and then 3 to the right give 5. With any other value no offset is
  // changed.
  float* offset = zeichnung.DimsWhich == 1   ? text.text1Position
                  : zeichnung.DimsWhich == 2 ? text.text2Position
                                             : nullptr;
  if (offset != nullptr)
    for (int i = 0; i < 3; ++i) offset[i] += v[i];
  if (addnewattribut(nullptr, &n, CreateDimTextAttributString(&text)) == 0)
    qm_Error(5, "", "tlv4dims", "new_dimedit", __LINE__);
  const std::int32_t record = s.record1;
  // The entry is taken out of the display list and put in again so that the new text position is
  // shown.
  qmCAD_RemoveFromDisplayList(widget, record);
  PutEntity2Model(widget, &record);
  showentity(record, 2);
  rubberBand(false), toStep(1);
}

void divideDimension(Widget widget, float x, float y, float z) {
  if (global_times == 1) {
    state.record1 = pick(widget, x, y, z, "1", "6");
    if (state.record1 != 0) toStep(2), rubberBand(false);
    return;
  }
  takeCurrentPoint(x, y, z);
  const long n = state.record1;
  Point a1, a2;
  // The step is reset before the line is read, so a dimension that cannot be read also leads back
  // to a fresh pick.
  toStep(1), rubberBand(false);
  if (!readLine(n, a1, a2)) return;
  const Point d = at(x, y, z);
  // The new dimensions first: the old one goes only when one was written.
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  // Both parts use the position and direction of the old dimension, so they stay on its line even
  // when the click lies beside it. A dimension from 0 to 8 divided at 5 gives 0 to 5 and 5 to 8.
  const int first = dimensionAlong(widget, a1, a1, a2, a1, d);
  const int second = dimensionAlong(widget, a1, a1, a2, d, a2);
  if (first != 0 || second != 0) eraseEntry(widget, n);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

void step(Widget widget, short command, float x, float y, float z) {
  const Point p = at(x, y, z);
  switch (command) {
    case cmd::Dim3D2PInput:
      plane3d(widget, p);
      break;
    case cmd::DimAdd:
      // The functions that do not take over the current point themselves have it done here first.
      // The chain commands decide on their own, since some of them refuse a point when nothing was
      // written.
      takeCurrentPoint(x, y, z);
      joinDimensions(widget, x, y, z);
      break;
    case cmd::DimAngle2Lines:
    case cmd::QueryAngle2Lines:
      takeCurrentPoint(x, y, z);
      angle(widget, command, p);
      break;
    case cmd::DimAutoCreate:
      automatic(widget, p);
      break;
    case cmd::DimCircle:
    case cmd::DimCircleRadius:
      takeCurrentPoint(x, y, z);
      circle(widget, command, x, y, z);
      break;
    case cmd::DimFreeCreate:
      freeChain(widget, p);
      break;
    case cmd::DimHorizontalCreate:
    case cmd::DimVerticalCreate:
    case cmd::DimZInput:
      axisChain(widget, command, p);
      break;
    case cmd::ManipMoveDimText:
      moveText(widget, x, y, z);
      break;
    case cmd::DimSurfaceEdges: {
      takeCurrentPoint(x, y, z);
      // The area is dimensioned directly after the pick; autodimarea does not use the record
      // number it is given, so no other entry should be read in between.
      const std::int32_t record = pick(widget, x, y, z, "2", "8,10");
      if (record != 0) autodimarea(widget, record, state.distance);
      toStep(1), rubberBand(false);
      break;
    }
    case cmd::DimDivide:
      divideDimension(widget, x, y, z);
      break;
    default:
      break;
  }
  // This has to follow the command's function, because the preview level and the prompt depend on
  // the step that function may just have changed.
  preview(command, x, y, z);
  showStepPrompt(widget, command);
}

}  // namespace

short new_dimedit(Widget widget, short command, short phase, float x, float y, float z,
                  short pointFlag) {
  switch (phase) {
    case kPhaseStart:
      return start(widget, command);
    case kPhaseStep:
      // Motion must not reach step, where each call counts as a click and could advance the
      // command or write a dimension.
      if (pointFlag == kPointMotion)
        preview(command, x, y, z);
      else
        step(widget, command, x, y, z);
      return 0;
    case kPhaseEnd:
      qm_Info(0, "", "");
      // The band may still be on, since a chain has no last step of its own and ends whenever the
      // user leaves the command. The preview form saved at the start is put back as well.
      rubberBand(false);
      pushpopxorform(1);
      global_orthogonalmoeglich = 0;
      return 0;
    default:
      return 0;
  }
}
