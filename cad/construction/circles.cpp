// Circles, arcs, help circles and ellipses from three points (commands 52-55,
// 150, 151, 154, 155, 452 through `new_drawcircle`), spirals of lines
// (329, `new_drawschnecke`), and the geometry the wall and dimension code
// shares with them: `dodrawcircle`, `qmCAD_Angle2Lines`, the circle through
// three points and the circle about a centre.
#include "construction_commands.h"

#include "talvo_commands.h"

#include "arc_frames.h"
#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "drag_lines.h"
#include "cursor_geometry.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "geometry.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_fields.h"
#include "qm_formula.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using arc_frames::Vec3;

namespace {

// Help circles are drawn with this count instead of the user's Circle_Steps; new_drawcircle puts
// it in at the start phase and restores the old value at the end phase.
constexpr short kHelpCircleSteps = 36;
// One tolerance with several uses: the least length of a plane normal, the least circle radius,
// the margin at the top of the spiral and, raised to the fourth power, the limit for a squared
// cross product.
constexpr double kCircleMinimumNormal = 0.00001;

constexpr const char* kCircleNoPlane = "Es ist keine definierte Ebene.";
constexpr const char* kRadiusTitle = "Radius (>0)";
constexpr const char* kRadiusText = "Geben Sie den Radius des Kreises oder Bogens in Metern ein.";
constexpr const char* kFirstRadiusTitle = "Radius 1 (>0)";
constexpr const char* kFirstRadiusText =
    "Geben Sie den Radius des ersten Hilfskreises in Metern ein.";
constexpr const char* kSecondRadiusTitle = "Radius 2 (>0)";
constexpr const char* kSecondRadiusText =
    "Geben Sie den Radius des zweiten Hilfskreises in Metern ein.";
constexpr const char* kSpiralHeightTitle = "Höhe der Spirale (>0)";
constexpr const char* kSpiralHeightText = "Welche Höhe in Metern soll die Spirale haben?";
constexpr const char* kSpiralTurnsTitle = "Anzahl der Windungen (>0)";
constexpr const char* kSpiralTurnsText = "Wie viele Windungen soll die Spirale haben?";

// The surface questions of arcs, circles and ellipses.
constexpr const char* kArcSurfaceQuestion = "Wollen Sie eine Bogenfläche erzeugen?";
constexpr const char* kArcSurfaceText =
    "Dieses Programm unterscheidet zwischen mathematischen Bogendefinitionen und einer "
    "berechneten Bogenfläche.\nDie Bogenfläche besteht aus Kanten, die zu einem geschlossenen "
    "Bogensegment zusammengefügt werden.\nDie genaue Auflösung für weitere Berechnungen "
    "entfällt damit.";
constexpr const char* kCircleSurfaceQuestion = "Wollen Sie eine Kreisfläche erzeugen?";
constexpr const char* kEllipseSurfaceQuestion = "Wollen Sie eine Ellipsenfläche erzeugen?";
constexpr const char* kCircleSurfaceText =
    "Dieses Programm unterscheidet zwischen mathematischen Kreisdefinitionen und einer "
    "berechneten Kreisfläche.\nDie Kreisfläche besteht aus Kanten, die zu einem Kreis "
    "zusammengefügt werden.\nDie genaue Auflösung für weitere Berechnungen entfällt damit.";

Vec3 circlePoint(const float* p) { return arc_frames::vec(p[0], p[1], p[2]); }
void storeCirclePoint(Vec3 v, float* out) {
  out[0] = static_cast<float>(v.x);
  out[1] = static_cast<float>(v.y);
  out[2] = static_cast<float>(v.z);
}

// The unit normal of the plane through the three points, oriented so that
// they follow each other clockwise about it; false when they span none.
bool circlePlaneNormal(const float* p1, const float* p2, const float* p3, Vec3& n) {
  double a = 0, b = 0, c = 0, d = 0;
  if (functionplaneparameter_short(&a, &b, &c, &d, &p1[0], &p1[1], &p1[2], &p2[0], &p2[1], &p2[2],
                                   &p3[0], &p3[1], &p3[2]) == 0)
    return false;
  n = {a, b, c};
  return arc_frames::length(n) >= kCircleMinimumNormal;
}

// The swept angle of `point` about the centre, from u towards u x n, in
// degrees [0, 360); levels 1 and 2 keep the arc's frame.
double circleSweepTo(Vec3 centre, Vec3 u, Vec3 n, Vec3 point) {
  const arc_frames::Frame frame = arc_frames::arcFrame(centre, u, n);
  const Vec3 local = frame.toLocal(point);
  return arc_frames::directionDegrees(local.x, local.y);
}

// Which entity a code writes.
enum class CircleKind { Arc, Circle, HelpCircle, Dimension, Ellipse };

// Every code without its own case becomes a help circle, so an unknown code would too.
// dodrawcircle turns those away before it calls this.
CircleKind kindOf(short code) {
  switch (code) {
    case cmd::CircleArcUsing3PCreate:
    case cmd::CircleArcUsingCenterCreate: return CircleKind::Arc;
    case cmd::CircleUsing3PCreate:
    case cmd::CircleUsingCenterCreate: return CircleKind::Circle;
    case cmd::DimAngle2Lines: return CircleKind::Dimension;
    case cmd::EllipseUsingCenterCreate: return CircleKind::Ellipse;
    default: return CircleKind::HelpCircle;
  }
}

short askRadiusAgain(Widget widget, const char* title, const char* text, float* radius);

// The radius dialog: the value entered, shown again while it is not above
// 0 or does not evaluate; closing it keeps the value shown.
float askRadius(Widget widget, float radius) {
  float value = radius;
  askRadiusAgain(widget, kRadiusTitle, kRadiusText, &value);
  return value;
}

// The surface question: -1 a surface, 0 an arc entity, else nothing.
short askSurface(Widget widget, CircleKind kind) {
  if (kind == CircleKind::Arc) return janein(widget, kArcSurfaceQuestion, kArcSurfaceText);
  if (kind == CircleKind::Ellipse) return janein(widget, kEllipseSurfaceQuestion, kCircleSurfaceText);
  return janein(widget, kCircleSurfaceQuestion, kCircleSurfaceText);
}

// u is the unit direction from the centre to the start of the arc, and sweep is in degrees. n
// carries more than a direction: for an ellipse it is scaled by the ratio of the second half axis
// to radius, so it must not be normalised on the way to the writers.
struct CircleGeometry {
  Vec3 centre, u, n;
  float radius = 0;
  float sweep = 360;
};

std::int32_t writeArcEntity(const CircleGeometry& c, short applicationType, const char* color,
                            const char* secondColor, short pen, short lineType, short width,
                            const char* attribute) {
  return addnewarc(static_cast<float>(c.centre.x), static_cast<float>(c.centre.y),
                   static_cast<float>(c.centre.z), c.radius, c.sweep, c.n.x, c.n.y, c.n.z,
                   static_cast<float>(c.u.x), static_cast<float>(c.u.y), static_cast<float>(c.u.z),
                   applicationType, zeichnung.Layer, color, secondColor, pen, lineType, width,
                   attribute);
}

// W1: the arc entity with the drawing's settings.
void writePlainArc(const CircleGeometry& c) {
  writeArcEntity(c, APPLICATION_NORMAL, zeichnung.OutlineColor, zeichnung.Surface_FillColor,
                 zeichnung.Line_Pen, zeichnung.LineType, zeichnung.Line_Width, "");
}

// W2: the circle or segment surface, closed from `end` to `start`; it
// becomes the surface of the solid command when solids follow surfaces.
void writeCircleSurface(Widget widget, const CircleGeometry& c, Vec3 start, Vec3 end) {
  modulglobal.newRecord = functionaddnewpolygcircle_short(
      widget, static_cast<float>(c.centre.x), static_cast<float>(c.centre.y),
      static_cast<float>(c.centre.z), c.radius, c.sweep, c.n.x, c.n.y, c.n.z,
      static_cast<float>(c.u.x), static_cast<float>(c.u.y), static_cast<float>(c.u.z),
      static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z),
      static_cast<float>(end.x), static_cast<float>(end.y), static_cast<float>(end.z), "");
  if (zeichnung.Solid_AutoMode > 0) global_KommandoModus = cmd::SolidFromNewSurfUsingZCreate;
}

// Two help lines through the centre, along u and along the second row of
// the placement just written.
void writeHelpAxes(const CircleGeometry& c) {
  const float cx = static_cast<float>(c.centre.x), cy = static_cast<float>(c.centre.y),
              cz = static_cast<float>(c.centre.z);
  // matrix still holds the placement of the arc or surface written just before, so this has to
  // follow that write directly. The row is copied before the first help line is added, so the
  // second line does not depend on what that call leaves in matrix.
  const float vx = matrix.values[4], vy = matrix.values[5], vz = matrix.values[6];
  addnewhelpline(cx, cy, cz, static_cast<float>(c.u.x), static_cast<float>(c.u.y),
                 static_cast<float>(c.u.z), 1.0f);
  addnewhelpline(cx, cy, cz, vx, vy, vz, 1.0f);
}

// W3: the help circle and its two help lines.
void writeHelpCircle(const CircleGeometry& c) {
  writeArcEntity(c, APPLICATION_HELP_LINE, zeichnung.helpLineColor, "opaque", 1,
                 zeichnung.HelpLine_LineType, 1, "");
  writeHelpAxes(c);
}

// W4: the arc of an angle dimension with its text record as attribute.
void writeDimensionArc(const CircleGeometry& c, Vec3 p1, Vec3 p2) {
  TextRecord& textRecord = currentTextRecord();
  const TextParameters* text = zeichnung.textParameters;
  textRecord.placementFlag = 43;
  storeCirclePoint(p1, textRecord.reference1);
  storeCirclePoint(p2, textRecord.reference2);
  storeCirclePoint((c.centre - p1) + 0.5 * (p2 - c.centre), textRecord.text1Position);
  textRecord.height = zeichnung.Dimension_Size;
  // Without text parameters these four fields stay as currentTextRecord delivered them.
  if (text != nullptr) {
    textRecord.areaMode = text->Text_Area_Mode;
    textRecord.areaOffset = text->Text_Area_Offset;
    textRecord.alignment = text->Text_Alignment;
    textRecord.lineDistance = text->Text_LineDistance;
  }
  textRecord.scaleFactor = static_cast<std::int16_t>(std::trunc(zeichnung.Dimension_ReferenceScale));
  // The value and its text are rounded to whole degrees while the arc keeps its exact sweep: 44.6
  // is stored as 45 and shown as "45°".
  const long whole = std::lround(c.sweep);
  textRecord.dimensionValue = static_cast<float>(whole);
  char value[32];
  std::snprintf(value, sizeof value, "%ld°", whole);
  qm_field::fillFixed(textRecord.text1, value);
  textRecord.text1Length = static_cast<std::int16_t>(std::strlen(value));
  qm_field::fillFixed(textRecord.fontName, zeichnung.Dimension_Font);
  qm_field::fillFixed(textRecord.textColorName, zeichnung.Dimension_FillColor);
  qm_field::fillFixed(textRecord.outlineColorName, zeichnung.Dimension_OutlineColor);
  qm_field::fillFixed(textRecord.areaColorName, zeichnung.Dimension_AreaColor);
  writeArcEntity(c, APPLICATION_DIMENSION, zeichnung.Dimension_Line_OutlineColor,
                 zeichnung.Surface_FillColor, zeichnung.Dimension_Pen, 1, 1,
                 CreateDimTextAttributString(&textRecord));
}

// The arc or circle of the code: the surface question when asked, then the
// surface (closed from `end` to `start`) or the entity.
unsigned char writeArcOrSurface(Widget widget, CircleKind kind, const CircleGeometry& c, Vec3 start, Vec3 end,
                                unsigned char ask) {
  // With ask 0 the answer is 0, so the plain entity is written without a question. Any answer
  // other than -1 and 0 writes nothing and returns 0, which dodrawcircle passes on to its caller.
  const short answer = ask != 0 ? askSurface(widget, kind) : 0;
  if (answer == -1) {
    writeCircleSurface(widget, c, start, end);
    return 1;
  }
  if (answer != 0) return 0;
  writePlainArc(c);
  return 1;
}

// The distance of p from the line through a with the unit direction d.
double distanceFromAxis(Vec3 p, Vec3 a, Vec3 d) {
  // Takes away the part of r that runs along d and measures what is left, which is right only for
  // a d of length 1. With a at the origin, d = (1,0,0) and p = (3,4,0), the part along d is 3 and
  // the distance is 4.
  const Vec3 r = p - a;
  return arc_frames::length(r - arc_frames::dot(r, d) * d);
}

// State of new_drawcircle between its calls.
struct CircleCommand {
  float p[4][3] = {};
  std::int16_t savedSteps = 0;
};
CircleCommand circleCommand;

bool isHelpCircle(short command) {
  return command == cmd::HL_ArcUsing3P || command == cmd::HL_ArcUsingCenter ||
         command == cmd::HL_CircleUsing3P || command == cmd::HL_CircleUsingCenter;
}

// Draws the half circle: the arc through the direction point pulled onto
// the circle.
void drawHalfCircle(Widget widget, short command) {
  // Centre, start and end in one line span no plane, so the arc is built from the start, a third
  // point on the circle, and the end. With the centre at the origin, start (2,0,0), end (-2,0,0)
  // and direction point (0,5,0), the pulled point is (0,2,0), and the three points fix both the
  // plane and the side the arc runs on. The centre itself is not passed on.
  const float* p1 = circleCommand.p[0];
  const float* p2 = circleCommand.p[1];
  const float* p3 = circleCommand.p[2];
  const Vec3 centre = circlePoint(p1);
  const double r = arc_frames::length(circlePoint(p2) - centre);
  float pulled[3];
  storeCirclePoint(centre + r * arc_frames::unit(circlePoint(circleCommand.p[3]) - centre), pulled);
  float angle = 0, radius = 0;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  const short code = command == cmd::CircleArcUsingCenterCreate ? cmd::CircleArcUsing3PCreate
                                                              : cmd::HL_ArcUsing3P;
  if (dodrawcircle(widget, code, p2[0], p2[1], p2[2], pulled[0], pulled[1], pulled[2], p3[0],
                   p3[1], p3[2], &angle, &radius, zeichnung.Circle_2AreaQuery) == 0)
    qm_InfoWait(4, "", kCircleNoPlane);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

void circleStep(Widget widget, short command, float x, float y, float z) {
  // global_times is the number of the point being awaited. It runs 1, 2, 3 and back to 1 when
  // something was written; otherwise it goes to 4 for the direction point and from there to 1.
  switch (global_times) {
    case 1:
    case 2:
      takeStepPoint(circleCommand.p[global_times - 1], x, y, z);
      ++global_times;
      if (global_times == 3 &&
          (command == cmd::CircleUsingCenterCreate || command == cmd::HL_CircleUsingCenter)) {
        // The preview of this one event runs towards the proposed third point.
        float tx = x, ty = y, tz = z;
        const float* p1 = circleCommand.p[0];
        // The click that set the second point also supplies the position from which a third point
        // is proposed. On success the function returns here, because the common ending below would
        // set the preview back to the click position.
        if (GetThirdPlanePositionPoint(0, p1[0], p1[1], p1[2], x, y, z, &tx, &ty, &tz) != 0) {
          showStepPrompt(widget, command);
          calcnewxormatrix(global_times, tx, ty, tz, 1.0f, 1.0f, 1.0f, "G");
          return;
        }
      }
      break;
    case 3: {
      takeStepPoint(circleCommand.p[2], x, y, z);
      const float* p1 = circleCommand.p[0];
      const float* p2 = circleCommand.p[1];
      const float* p3 = circleCommand.p[2];
      float angle = 0, radius = 0;
      qmCAD_SyncEntry2Model(widget, kSyncMark);
      const unsigned char wrote =
          dodrawcircle(widget, command, p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], p3[0], p3[1],
                       p3[2], &angle, &radius, zeichnung.Circle_2AreaQuery);
      qmCAD_SyncEntry2Model(widget, kSyncDraw);
      global_times = wrote != 0 ? 1 : 4;
      break;
    }
    default:
      takeStepPoint(circleCommand.p[3], x, y, z);
      if (command == cmd::CircleArcUsingCenterCreate || command == cmd::HL_ArcUsingCenter)
        drawHalfCircle(widget, command);
      global_times = 1;
      break;
  }
  showStepPrompt(widget, command);
  calcnewxormatrix(global_times, x, y, z, 1.0f, 1.0f, 1.0f, "G");
}

// --- The dialog of two radii and the spiral ----------------------------------

// One dialog of a positive value: -1 confirmed with a value above 0 (stored),
// 0 otherwise (the value kept).
short askPositive(Widget widget, const char* title, const char* text, float* value) {
  // Asks once: text that does not evaluate, or a value of 0 or less, returns 0 like a closed
  // dialog, whereas askRadiusAgain would show its dialog again. The editor and the evaluation both
  // report success as -1.
  char buffer[1280];
  std::snprintf(buffer, sizeof buffer, "%s", functiongetinputformat_str(*value));
  if (qm_TextEditorUnescaped(widget, title, buffer, text) != -1) return 0;
  short ok = 0;
  const double entered = functionevaluate_dbl(widget, buffer, &ok);
  if (ok != -1 || entered <= 0) return 0;
  *value = static_cast<float>(entered);
  return -1;
}

// One radius dialog, shown again while a confirmed value is not above 0 or
// does not evaluate: -1 confirmed (the value stored), 0 closed (the value
// shown kept).
short askRadiusAgain(Widget widget, const char* title, const char* text, float* radius) {
  // The loop is left only by closing the dialog or by a usable value. Each round fills the buffer
  // from *radius again, so a rejected entry is dropped and the last good value is offered.
  for (;;) {
    char buffer[1280];
    std::snprintf(buffer, sizeof buffer, "%s", functiongetinputformat_str(*radius));
    if (qm_TextEditorUnescaped(widget, title, buffer, text) != -1) return 0;
    short ok = 0;
    const double value = functionevaluate_dbl(widget, buffer, &ok);
    if (ok == -1 && value > 0) {
      *radius = static_cast<float>(value);
      return -1;
    }
  }
}

// r1 is the radius at the foot and r2 the one aimed at over the full height; height is the total
// rise, not the rise per turn, and steps is the number of steps in one turn. A 0 means not yet
// set, and startSpiral replaces it with a default.
struct SpiralValues {
  float r1 = 0, r2 = 0, height = 0, turns = 0;
  std::int16_t steps = 0;
};
SpiralValues spiral;         // the values asked, kept until the program ends
SpiralValues spiralDrawing;  // the copy the drawing step reads

float radiusOne = 0, radiusTwo = 0;  // of the dialog of two radii

// Called on every way out of startSpiral, so the steps are set up even when a dialog was closed;
// the result alone tells whether all values were confirmed.
short endSpiralStart(Widget widget, short result) {
  startSteps(widget, 329);
  return result;
}

// One spiral from the pivot, the lines written in one undo frame.
void drawSpiral(Widget widget, float x0, float y0, float z0) {
  // turns and steps are divisors here and must not be 0; startSpiral sees to that with its
  // defaults and askPositive. With height 1, 10 turns and 18 steps per turn there are 180 steps:
  // dphi is 20 degrees and dz 1/180. Radii 0.1 and 1.9 give a dr of 0.01, and equal radii give 0,
  // a spiral of constant width.
  const SpiralValues& s = spiralDrawing;
  const double dphi = 2.0 * M_PI / s.steps;
  const double dz = static_cast<double>(s.height) / s.turns / s.steps;
  const double dr = (static_cast<double>(s.r2) - s.r1) / s.turns / s.steps;
  const double top = static_cast<double>(z0) + s.height;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  float px = 0, py = 0, pz = 0;
  for (long k = 0;; ++k) {
    const double z = z0 + k * dz;
    // Ends the otherwise endless loop, which needs dz above 0. The margin keeps rounding from
    // deciding whether a point level with the top still counts: with 180 steps k runs from 0 to
    // 179, and k = 180 stops it.
    if (z >= top - kCircleMinimumNormal) break;
    // With sine for x and cosine for y the first point lies in +y from the pivot. The minus sign
    // makes the path turn counterclockwise seen from +z: at 20 degrees per step, k = 1 lies at x =
    // -0.342 r, y = 0.940 r.
    const double phi = -k * dphi;
    const double r = s.r1 + k * dr;
    const float x = static_cast<float>(x0 + r * std::sin(phi));
    const float y = static_cast<float>(y0 + r * std::cos(phi));
    if (k > 0) {
      // The line call takes no application type, so it is set in cadindex anew before each one.
      cadindex.applicationType = APPLICATION_NORMAL;
      functionaddnewline_lng(px, py, pz, x, y, static_cast<float>(z), zeichnung.Layer,
                             zeichnung.OutlineColor, zeichnung.Surface_FillColor,
                             zeichnung.Line_Pen, zeichnung.LineType, zeichnung.Line_Width, "");
    }
    px = x;
    py = y;
    pz = static_cast<float>(z);
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

}  // namespace

// Circle through three points, starting at p1. flag 0 gives a full 360 degrees; otherwise angle is
// the sweep from p1 to p3, and only then does the normal matter, as it sets the sense of turning.
// Returns -1, or 0 with all outputs untouched when the points define no circle.
short kreisdurch3punkte(const double* nx, const double* ny, const double* nz, const float* p1,
                        const float* p2, const float* p3, float* centre, float* u, float* radius,
                        float* angle, short flag) {
  // The circumcentre in the plane of the points.
  const Vec3 a = circlePoint(p1) - circlePoint(p3);
  const Vec3 b = circlePoint(p2) - circlePoint(p3);
  const Vec3 axb = arc_frames::cross(a, b);
  const double area = arc_frames::dot(axb, axb);
  // area is the squared length of a x b, so the fourth power of the tolerance means a length below
  // 1e-10. Points in one line or two equal points end here, before the division by area.
  if (area < kCircleMinimumNormal * kCircleMinimumNormal * kCircleMinimumNormal * kCircleMinimumNormal) return 0;
  // The centre relative to p3. For p1 = (2,0,0), p2 = (0,2,0), p3 = (0,0,0): a x b = (0,0,4), area
  // = 16, the inner difference is (-8,8,0), its cross product (32,32,0), and divided by 32 this is
  // (1,1,0).
  const Vec3 offset = (1.0 / (2.0 * area)) *
                      arc_frames::cross(arc_frames::dot(a, a) * b - arc_frames::dot(b, b) * a, axb);
  const Vec3 c = circlePoint(p3) + offset;
  const Vec3 start = circlePoint(p1) - c;
  const double r = arc_frames::length(start);
  if (r < kCircleMinimumNormal) return 0;
  const Vec3 unitStart = arc_frames::unit(start);
  storeCirclePoint(c, centre);
  storeCirclePoint(unitStart, u);
  *radius = static_cast<float>(r);
  *angle = flag == 0 ? 360.0f
                     : static_cast<float>(circleSweepTo(c, unitStart, Vec3{*nx, *ny, *nz}, circlePoint(p3)));
  return -1;
}

// Circle about p1 through p2. p3 need not lie on the circle: it gives only the direction in which
// the sweep ends, and is not used at flag 0. There is no failure result, so degenerate points have
// to be ruled out by the caller, as dodrawcircle does with its plane test.
short kreisummittelpunkt(const double* nx, const double* ny, const double* nz, const float* p1,
                         const float* p2, const float* p3, float* u, float* radius, float* angle,
                         short flag) {
  const Vec3 c = circlePoint(p1);
  const Vec3 start = circlePoint(p2) - c;
  const Vec3 unitStart = arc_frames::unit(start);
  storeCirclePoint(unitStart, u);
  *radius = static_cast<float>(arc_frames::length(start));
  *angle = flag == 0 ? 360.0f
                     : static_cast<float>(circleSweepTo(c, unitStart, Vec3{*nx, *ny, *nz}, circlePoint(p3)));
  return -1;
}

// Returns 1 when an entity or surface was written; otherwise 0, and angle and radius stay 0. The
// three points have to span a plane even for the codes with a centre, so centre, start and end in
// one line return 0, which is how circleStep arrives at its fourth point.
unsigned char dodrawcircle(Widget widget, short code, float x1, float y1, float z1, float x2,
                           float y2, float z2, float x3, float y3, float z3, float* angle,
                           float* radius, unsigned char ask) {
  *angle = 0;
  *radius = 0;
  const bool known = code == cmd::CircleArcUsing3PCreate ||
                     code == cmd::CircleArcUsingCenterCreate || code == cmd::CircleUsing3PCreate ||
                     code == cmd::CircleUsingCenterCreate || code == cmd::DimAngle2Lines ||
                     code == cmd::HL_ArcUsing3P || code == cmd::HL_ArcUsingCenter ||
                     code == cmd::HL_CircleUsing3P || code == cmd::HL_CircleUsingCenter ||
                     code == cmd::EllipseUsingCenterCreate;
  if (!known) return 0;
  const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3};
  CircleGeometry c;
  if (!circlePlaneNormal(p1, p2, p3, c.n)) return 0;
  const CircleKind kind = kindOf(code);
  const double nx = c.n.x, ny = c.n.y, nz = c.n.z;
  float centre[3], u[3];
  unsigned char wrote = 0;

  switch (code) {
    case cmd::CircleArcUsing3PCreate:
    case cmd::DimAngle2Lines:
    case cmd::HL_ArcUsing3P:
    case cmd::CircleUsing3PCreate:
    case cmd::HL_CircleUsing3P: {
      const short flag = code == cmd::CircleUsing3PCreate || code == cmd::HL_CircleUsing3P ? 0 : 1;
      if (kreisdurch3punkte(&nx, &ny, &nz, p1, p2, p3, centre, u, &c.radius, &c.sweep, flag) == 0)
        return 0;
      c.centre = circlePoint(centre);
      c.u = circlePoint(u);
      // Dimensions and help circles are written without the surface question, whatever ask says.
      if (kind == CircleKind::Dimension) {
        writeDimensionArc(c, circlePoint(p1), circlePoint(p2));
        wrote = 1;
      } else if (kind == CircleKind::HelpCircle) {
        writeHelpCircle(c);
        wrote = 1;
      } else {
        wrote = writeArcOrSurface(widget, kind, c, circlePoint(p1), circlePoint(p3), ask);
      }
      break;
    }
    case cmd::CircleArcUsingCenterCreate:
    case cmd::HL_ArcUsingCenter:
    case cmd::CircleUsingCenterCreate:
    case cmd::HL_CircleUsingCenter: {
      const short flag =
          code == cmd::CircleArcUsingCenterCreate || code == cmd::HL_ArcUsingCenter ? 1 : 0;
      kreisummittelpunkt(&nx, &ny, &nz, p1, p2, p3, u, &c.radius, &c.sweep, flag);
      c.centre = circlePoint(p1);
      c.u = circlePoint(u);
      // The entered radius replaces the measured one, so the start and end of the surface are
      // worked out from the centre instead of taken from p2 and p3. With p2 at distance 2 and 5
      // entered, the start moves along u to distance 5. ask opens this dialog for help circles
      // too.
      if (ask != 0) c.radius = askRadius(widget, c.radius);
      if (kind == CircleKind::HelpCircle) {
        writeHelpCircle(c);
        wrote = 1;
      } else {
        const Vec3 u3 = arc_frames::unit(circlePoint(p3) - c.centre);
        wrote = writeArcOrSurface(widget, kind, c, c.centre + c.radius * c.u,
                                  c.centre + c.radius * u3, ask);
      }
      break;
    }
    default: {  // the ellipse
      kreisummittelpunkt(&nx, &ny, &nz, p1, p2, p3, u, &c.radius, &c.sweep, 0);
      c.centre = circlePoint(p1);
      c.u = circlePoint(u);
      // p2 fixes the first half axis, and the distance of p3 from that axis is the second. For p1
      // = (0,0,0), p2 = (4,0,0), p3 = (1,2,0) the radius is 4, b is 2 and the normal is scaled by
      // 0.5, which is how the ratio reaches the writers.
      const double b = distanceFromAxis(circlePoint(p3), c.centre, c.u);
      c.n = (b / c.radius) * c.n;
      wrote = writeArcOrSurface(widget, kind, c, c.centre, c.centre, ask);
      if (wrote != 0) writeHelpAxes(c);
      break;
    }
  }
  if (wrote != 0) {
    *angle = c.sweep;
    *radius = c.radius;
  }
  return wrote;
}

short qmCAD_Angle2Lines(Widget, float x1, float y1, float z1, float x2, float y2, float z2,
                        float x3, float y3, float z3, float* angle) {
  *angle = 0;
  const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3};
  Vec3 n;
  // The result is the sweep from p1 to p3 about the centre of the circle through all three points,
  // as for the angle dimension, but nothing is written. angle stays 0 when the points span no
  // plane.
  if (!circlePlaneNormal(p1, p2, p3, n)) return 0;
  float centre[3], u[3], radius = 0;
  return kreisdurch3punkte(&n.x, &n.y, &n.z, p1, p2, p3, centre, u, &radius, angle, 1);
}

short functionget2radien_short(Widget widget, float* radius1, float* radius2) {
  radiusOne = *radius1;
  radiusTwo = *radius2;
  // The result of the first dialog is not looked at: closing it keeps the first radius and goes on
  // to the second, whose result alone is returned. Both values are written back in either case.
  askRadiusAgain(widget, kFirstRadiusTitle, kFirstRadiusText, &radiusOne);
  const short result =
      askRadiusAgain(widget, kSecondRadiusTitle, kSecondRadiusText, &radiusTwo);
  *radius1 = radiusOne;
  *radius2 = radiusTwo;
  return result;
}

short new_drawcircle(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag) {
  // Start and end phases have to come in pairs and with the same command: the end phase decides by
  // command whether to restore Circle_Steps, and a second help-circle start without an end would
  // save 36 as the user's value.
  switch (phase) {
    case kPhaseStart:
      pushpopxorform(0);
      if (isHelpCircle(command)) {
        circleCommand.savedSteps = zeichnung.Circle_Steps;
        zeichnung.Circle_Steps = kHelpCircleSteps;
      }
      linkcdm(widget, nullptr);
      setcdm(2);
      talvosys.rubberBandOn = -1;
      return promptFirstStep(widget, command);
    case kPhaseStep:
      if (pointFlag == kPointMotion) {
        calcnewxormatrix(global_times, x, y, z, 1.0f, 1.0f, 1.0f, "G");
        return 0;
      }
      circleStep(widget, command, x, y, z);
      return 0;
    case kPhaseEnd:
      if (isHelpCircle(command)) zeichnung.Circle_Steps = circleCommand.savedSteps;
      pushpopxorform(1);
      endSteps();
      return 0;
    default:
      return 0;
  }
}

namespace {

// Asks the spiral's values; the command waits for the pivot only when all
// were confirmed.
short startSpiral(Widget widget) {
  // Defaults fill in only what is still 0, so a later start offers the values entered last. steps
  // has no dialog and stays 18.
  if (spiral.r1 == 0) spiral.r1 = 0.1f;
  if (spiral.r2 == 0) spiral.r2 = 0.1f;
  if (spiral.height == 0) spiral.height = 1.0f;
  if (spiral.turns == 0) spiral.turns = 10.0f;
  if (spiral.steps == 0) spiral.steps = 18;
  if (functionget2radien_short(widget, &spiral.r1, &spiral.r2) != -1)
    return endSpiralStart(widget, 0);
  if (askPositive(widget, "Höhe der Spirale (>0)",
                  "Welche Höhe in Metern soll die Spirale haben?", &spiral.height) != -1)
    return endSpiralStart(widget, 0);
  if (askPositive(widget, "Anzahl der Windungen (>0)",
                  "Wie viele Windungen soll die Spirale haben?", &spiral.turns) != -1)
    return endSpiralStart(widget, 0);
  // Copied only after the last dialog was confirmed. Values confirmed before an earlier exit stay
  // in spiral and are offered next time, while spiralDrawing keeps its old contents.
  spiralDrawing = spiral;
  return endSpiralStart(widget, -1);
}

}  // namespace

short new_drawschnecke(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag) {
  (void)command;
  // One point is enough: the step callback acts only while global_times is 1 and does not advance
  // it, so the next point can place another copy of the same spiral.
  return pointSteps(
      phase, pointFlag, [&] { return startSpiral(widget); },
      [&] {
        if (global_times != 1) return;
        takeCurrentPoint(x, y, z);
        drawSpiral(widget, x, y, z);
        showStepPrompt(widget, 329);
      });
}
