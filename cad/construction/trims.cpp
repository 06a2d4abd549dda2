// Trimming lines (199 at a point, 204 and 205 at the crossing of two lines),
// a new corner in a surface edge (262) through `new_linetrim`, and fillet
// arcs between two lines (202, 203) through `new_linefilet`, with the fillet
// geometry `computefilet` that the surface corner fillets share.
#include "construction_commands.h"

#include "talvo_commands.h"

#include "arc_frames.h"
#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "work_ranges.h"
#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <cmath>
#include <string>
#include <vector>

using arc_frames::Vec3;

namespace {

constexpr const char* kNoCrossing = "Die gewählten Linien haben keinen Schnittpunkt.";
constexpr const char* kNotASurface = "Der Eintrag ist keine Fläche und kann nicht verwendet werden.";
constexpr const char* kTrimEdgeLimit = "Die maximale Kantenanzahl ist erreicht.";
constexpr const char* kTrimDefective = "Der Eintrag ist defekt.";
constexpr const char* kNoCommonPlane = "Die Linien bilden keine gemeinsame Ebene.";
constexpr const char* kTrimParallel = "Die Linien liegen parallel.";
constexpr const char* kUnclearDirection = "Die Richtung ist nicht eindeutig bestimmt.";
constexpr const char* kLeftoverQuestion = "Wollen Sie einzelne Linienstücke löschen?";
constexpr const char* kLeftoverText =
    "Nach Ihrem Trimmen der Zeichnung bzw. einzelner Linien sind Teilstücke übrig geblieben.\n"
    "Möchten Sie diese Linienteilstücke löschen?";

// A line entity with everything a piece of it keeps.
struct LineEntity {
  long n = 0;
  Vec3 a, b;
  std::string color, secondColor, attribute;
  std::uint8_t layer = 1, applicationType = 1, pen = 1, lineType = 1, width = 1;
};

// Returns false for any entity that is not a line. `line` is filled only after both reads have
// succeeded, so callers can erase the original afterwards and rebuild its pieces from this copy
// alone.
bool readLineEntity(long n, LineEntity& line) {
  if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_LINE) return false;
  const IndexRecord index = cadindex;
  resetlinep();
  if (functionreadlinie_short() == 0) return false;
  // The two end points sit next to each other at the start of the point range.
  const ModelPoint& a = workPoint(talvosys.pointRangeStart);
  const ModelPoint& b = workPoint(talvosys.pointRangeStart + 1);
  line.n = n;
  line.a = arc_frames::vec(a.x, a.y, a.z);
  line.b = arc_frames::vec(b.x, b.y, b.z);
  // The colour fields have a fixed width; strnlen stops at the field's end when no terminator is
  // found in it.
  line.color.assign(linieheader.color, strnlen(linieheader.color, sizeof linieheader.color));
  line.secondColor.assign(linieheader.secondColor,
                          strnlen(linieheader.secondColor, sizeof linieheader.secondColor));
  line.pen = linieheader.pen;
  line.lineType = linieheader.lineType;
  line.width = linieheader.width;
  // The saved index goes back into the global before readattribut, so the attribute is read for
  // this line whatever the line read left in `cadindex`.
  cadindex = index;
  readattribut();
  line.attribute = attribut;
  line.layer = index.layer;
  line.applicationType = index.applicationType;
  return true;
}

void writePiece(const LineEntity& line, Vec3 s, Vec3 e) {
  // The application type is not an argument of the write call; it is handed over through the
  // global `cadindex` and so has to be set before each piece.
  cadindex.applicationType = line.applicationType;
  functionaddnewline_lng(static_cast<float>(s.x), static_cast<float>(s.y),
                         static_cast<float>(s.z), static_cast<float>(e.x),
                         static_cast<float>(e.y), static_cast<float>(e.z), line.layer,
                         line.color.c_str(), line.secondColor.c_str(), line.pen, line.lineType,
                         line.width, line.attribute.c_str());
}

// The tolerance applies to each axis by itself: points 0.000009 apart on all three axes still
// count as equal.
bool trimPointsDiffer(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) >= 0.00001 || std::fabs(a.y - b.y) >= 0.00001 ||
         std::fabs(a.z - b.z) >= 0.00001;
}

// The display list entry goes first, while the record still exists. `n` is a local copy, so
// eraseindex cannot change the caller's number.
void eraseEntity(Widget widget, long n) {
  qmCAD_RemoveFromDisplayList(widget, n);
  eraseindex(&n);
}

// Both pieces of the line at s that are longer than 0.
void writeBothPieces(const LineEntity& line, Vec3 s) {
  // A line from 0 to 10 split at 4 becomes 0..4 and 4..10. Split at 0, the first piece has no
  // length and is left out, and the whole line is written again as one piece.
  if (trimPointsDiffer(s, line.a)) writePiece(line, line.a, s);
  if (trimPointsDiffer(s, line.b)) writePiece(line, s, line.b);
}

Vec3 inPicture(Vec3 p) {
  float x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
  transform2bildebene(&x, &y, &z);
  return arc_frames::vec(x, y, z);
}

// The piece of the line on the picked side of s in the picture plane: 1
// a..s, 2 s..b, 0 none.
int pickedPiece(const LineEntity& line, Vec3 s, Vec3 pick) {
  // The pick is dropped at right angles onto the line in the picture plane, and the piece holding
  // that foot wins. With a line from (0, 0) to (10, 0) and s at (4, 0), a pick at (2, 1) gives 1,
  // one at (7, 1) gives 2, and one at (12, 1) gives 0. The first piece is tested first, so it wins
  // a tie at s.
  const Vec3 p = inPicture(pick), c = inPicture(s), a = inPicture(line.a), b = inPicture(line.b);
  const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
  const float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
  const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
  const float bx = static_cast<float>(b.x), by = static_cast<float>(b.y);
  float fx = 0, fy = 0;
  // A piece without length has no direction to drop a perpendicular on, so it is skipped and
  // cannot be chosen.
  if (trimPointsDiffer(line.a, s)) {
    calcnormonline(&px, &py, &ax, &ay, &cx, &cy, &fx, &fy);
    if (functionpointonlineohnerichtung_short(&fx, &fy, &ax, &ay, &cx, &cy) != 0) return 1;
  }
  if (trimPointsDiffer(s, line.b)) {
    calcnormonline(&px, &py, &cx, &cy, &bx, &by, &fx, &fy);
    if (functionpointonlineohnerichtung_short(&fx, &fy, &cx, &cy, &bx, &by) != 0) return 2;
  }
  return 0;
}

void writePicked(const LineEntity& line, Vec3 s, int piece) {
  if (piece == 1) writePiece(line, line.a, s);
  if (piece == 2) writePiece(line, s, line.b);
}

// State of new_linetrim between its calls.
struct TrimCommand {
  // The first step fills `first` and `pick1`, which the second step needs to decide which side of
  // the crossing to keep.
  std::int32_t first = 0, second = 0;
  float pick1[3] = {}, pick2[3] = {};
  short edge = 0;
  // Set to -1 by a successful trim and read only when the command ends.
  short leftover = 0;
};
TrimCommand trim;

std::int32_t filletFirst = 0, filletSecond = 0;

bool pickLine(Widget widget, std::int32_t* record, float x, float y, float z) {
  return remoteindicateentity_short(widget, record, x, y, z, "1", "1", -1) != 0;
}

void trimFirstStep(Widget widget, short command, float x, float y, float z) {
  takeStepPoint(trim.pick1, x, y, z);
  if (command != cmd::PolygonTrim) {
    // A single line trim needs just a point next and jumps to step 3; the crossing commands go to
    // step 2 for the other line. A missed pick leaves the step at 1.
    if (pickLine(widget, &trim.first, x, y, z)) global_times = command == cmd::LineTrim ? 3 : 2;
    return;
  }
  float x1, y1, z1, x2, y2, z2;
  short kind = 0, application = 0;
  if (remoteindicateline(widget, &trim.first, x, y, z, &x1, &y1, &z1, &x2, &y2, &z2, &kind,
                         &application, 0) == 0)
    return;
  // The pick can return an edge of other entities too, hence the check. `trim.first` is already
  // overwritten by then, but the step stays at 1, so the next pick replaces it.
  if (kind != GEOMETRY_SURFACE) {
    qm_InfoWait(4, "", kNotASurface);
    return;
  }
  // The edge is remembered by its number in the work arrays. insertSurfaceCorner reads the surface
  // again and checks the number against the new range.
  trim.edge = currentLineRecord().workLine;
  global_times = 3;
}

void trimStep(Widget widget, short command, float x, float y, float z) {
  if (global_times == 1) {
    trimFirstStep(widget, command, x, y, z);
  } else if (global_times == 2) {
    takeStepPoint(trim.pick2, x, y, z);
    if (pickLine(widget, &trim.second, x, y, z) &&
        trimLinesAtCrossing(widget, command, trim.first, trim.second, trim.pick1, trim.pick2))
      trim.leftover = -1;
    // Success or not, the next click picks a first line again; a failed second pick does not keep
    // the first one.
    global_times = 1;
  } else {
    const float s[3] = {x, y, z};
    takeCurrentPoint(x, y, z);
    if (command == cmd::LineTrim) {
      if (splitLineAt(widget, trim.first, s)) trim.leftover = -1;
    } else {
      insertSurfaceCorner(widget, trim.first, trim.edge, s);
    }
    global_times = 1;
  }
  showStepPrompt(widget, command);
}

// Compares with exact 0 and has no tolerance, so only a value of precisely 0 counts as having no
// side.
double trimSign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

// The line is read in full before it is erased, so an unreadable record leaves the drawing
// untouched. The point is used as given and not moved onto the line: (0, 0) to (10, 0) split at
// (5, 1) gives two pieces that meet at (5, 1).
bool splitLineAt(Widget widget, long n, const float* point) {
  LineEntity line;
  if (!readLineEntity(n, line)) return false;
  eraseEntity(widget, n);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  writeBothPieces(line, arc_frames::vec(point[0], point[1], point[2]));
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return true;
}

bool trimLinesAtCrossing(Widget widget, short command, long first, long second, const float* pick1,
                         const float* pick2) {
  LineEntity a, b;
  // Both lines are read and the crossing is found before anything is erased, so each failure
  // leaves both in place.
  if (!readLineEntity(first, a) || !readLineEntity(second, b)) return false;
  float a1[3], a2[3], b1[3], b2[3], s[3];
  const auto put = [](Vec3 v, float* out) {
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
  };
  put(a.a, a1);
  put(a.b, a2);
  put(b.a, b1);
  put(b.b, b2);
  if (functionschnittpunkt3d_short(&a1[0], &a1[1], &a1[2], &a2[0], &a2[1], &a2[2], &b1[0], &b1[1],
                                   &b1[2], &b2[0], &b2[1], &b2[2], &s[0], &s[1], &s[2]) == 0) {
    qm_InfoWait(4, "", kNoCrossing);
    return false;
  }
  const Vec3 crossing = arc_frames::vec(s[0], s[1], s[2]);
  if (command == cmd::LinesTrimConnect) {
    // The kept pieces are decided first: a line with none stays as it is.
    const int pieceA = pickedPiece(a, crossing, arc_frames::vec(pick1[0], pick1[1], pick1[2]));
    const int pieceB = pickedPiece(b, crossing, arc_frames::vec(pick2[0], pick2[1], pick2[2]));
    // Erasing and rewriting depend on the same piece number: with 0 the line is not erased and
    // writePicked writes nothing. If the crossing lies beyond b, the piece a..s reaches past the
    // old end, which is how a line gets extended to the corner.
    if (pieceA != 0) eraseEntity(widget, first);
    if (pieceB != 0) eraseEntity(widget, second);
    qmCAD_SyncEntry2Model(widget, kSyncMark);
    writePicked(a, crossing, pieceA);
    writePicked(b, crossing, pieceB);
    qmCAD_SyncEntry2Model(widget, kSyncDraw);
    return true;
  }
  eraseEntity(widget, first);
  eraseEntity(widget, second);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  writeBothPieces(a, crossing);
  writeBothPieces(b, crossing);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return true;
}

bool insertSurfaceCorner(Widget widget, long n, short edge, const float* point) {
  long record = n;
  if (functionreadindex_short(&record) == 0) {
    qm_Error(QM_ERR_PROGRAM, kTrimDefective, "tlv4poly", "new_linetrim", __LINE__);
    return false;
  }
  // Type, flags and attribute are saved here because they live in globals, and the surface is
  // written back with them after further reads.
  const IndexRecord index = cadindex;
  readattribut();
  const std::string attribute = attribut;
  resetlinep();
  short hasArcs = 0;
  if (functionreadsurf_short(widget, 0, &hasArcs, nullptr) == 0) {
    qm_Error(QM_ERR_PROGRAM, kTrimDefective, "tlv4poly", "new_linetrim", __LINE__);
    return false;
  }
  const int last = talvosys.lineRangeEnd;
  // The new corner needs one more line and one more point, so both arrays must have a free place
  // above their current end.
  if (last >= linep_ad.upper[1] || talvosys.pointRangeEnd >= koor_ad.upper[1]) {
    qm_InfoWait(4, "", kTrimEdgeLimit);
    return false;
  }
  if (edge < talvosys.lineRangeStart || edge > last) return false;
  for (int k = last; k >= edge; --k) workLine(k + 1) = workLine(k);
  const int p = ++talvosys.pointRangeEnd;
  workPoint(p) = ModelPoint{point[0], point[1], point[2]};
  workLine(edge).endPoint = static_cast<std::int16_t>(p);
  workLine(edge + 1).startPoint = static_cast<std::int16_t>(p);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(last + 1);
  // The old surface is erased only after all checks have passed and the work arrays hold the
  // changed outline.
  eraseEntity(widget, n);
  optimizesurflines();
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  functionaddnewsurf_lng(index.applicationType, index.flags, cmd::PolygonCreate, attribute.c_str(),
                         &linep_ad, linep, &koor_ad, koor);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return true;
}

// Works in a plane frame where the first line is the x axis and the second crosses it at (kx, 0)
// with unit direction (vx, vy); vy must not be 0, as it is a divisor. `sideY` and `sideX` tell on
// which side of the first and second line the centre lies. Results are returned in model
// coordinates.
void computefilet(float kx, float vx, float vy, const short* sideY, const short* sideX,
                  const short* mode, const float* radius, const double* nx, const double* ny,
                  const double* nz, float* sweep, float* centre, float* tangent1,
                  float* tangent2, float* start) {
  // The frame is not a parameter: the caller must have built it with arcFrame just before. It is
  // fetched ahead of the arcFrame call below, which builds another one.
  const arc_frames::Frame frame = arc_frames::lastFrame();
  const double r = *radius;
  const double t = r / vy;
  // Candidates: each parallel of the second line at distance r with y = r
  // and y = -r; the last is taken without a test.
  const double bases[2] = {kx - t, kx + t};
  const double heights[2] = {r, -r};
  Vec3 c;
  for (int k = 0; k < 4; ++k) {
    const double y = heights[k % 2];
    c = {bases[k / 2] + y * vx / vy, y, 0};
    const double crossSign = trimSign(vx * c.y - vy * (c.x - kx));
    if (trimSign(c.y) == *sideY && crossSign == *sideX) break;
  }
  const Vec3 ta{c.x, 0, 0};
  // Both tangent points are equally far from the crossing. The factor `sideY` puts the second on
  // the centre's side of the x axis as long as vy is positive. For the centre (5, 5) above, the
  // tangent points are (5, 0) and (0, 5).
  const double along = std::fabs(c.x - kx) * *sideY;
  const Vec3 tb{kx + along * vx, along * vy, 0};
  const Vec3 cm = frame.toModel(c), tam = frame.toModel(ta), tbm = frame.toModel(tb);
  const Vec3 n{*nx, *ny, *nz};
  const Vec3 u = arc_frames::unit(tam - cm);
  // The x axis of this frame points from the centre to the first tangent point, so the angle of
  // the second one is directly the sweep from the start of the arc.
  const arc_frames::Frame arcFrame = arc_frames::arcFrame(cm, u, n);
  const Vec3 local = arcFrame.toLocal(tbm);
  const double alpha = arc_frames::directionDegrees(local.x, local.y);
  // Chooses between the two arcs that join the same tangent points. With `sideY` 1, `sideX` -1 and
  // alpha 270, mode 0 keeps 270, while mode -1 gives 270 - 360 = -90, the rest of the circle run
  // the other way.
  const short a = ((*mode == 0 && *sideY == 1) || (*mode != 0 && *sideY != 1)) ? 1 : -1;
  *sweep = static_cast<float>(*sideX == a ? alpha - 360.0 : alpha);
  const auto put = [](Vec3 v, float* out) {
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
  };
  put(cm, centre);
  put(tam, tangent1);
  put(tbm, tangent2);
  put(u, start);
}

// Adds an arc between two lines and leaves the lines themselves unchanged. `stay` becomes true
// only for an unclear direction point, when both picked lines are still good.
bool filletLines(Widget widget, short command, long first, long second, const float* direction,
                 bool* stay) {
  *stay = false;
  LineEntity a, b;
  if (!readLineEntity(first, a) || !readLineEntity(second, b)) return false;
  const auto plane = [](Vec3 p, Vec3 q, Vec3 s, double* abcd) {
    const float f[9] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                        static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                        static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)};
    return functionplaneparameter_short(&abcd[0], &abcd[1], &abcd[2], &abcd[3], &f[0], &f[1],
                                        &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8]) != 0;
  };
  double p1[4] = {}, p2[4] = {};
  // One plane goes through line a and each end of line b. An end lying on a's line gives no plane;
  // if that holds for one end, the other plane is enough, and if it holds for both, the lines
  // coincide and fix no plane.
  const bool has1 = plane(a.a, a.b, b.a, p1);
  const bool has2 = plane(a.a, a.b, b.b, p2);
  if ((has1 && has2 &&
       functionequalplanes_short(&p1[0], &p1[1], &p1[2], &p1[3], &p2[0], &p2[1], &p2[2], &p2[3]) ==
           0) ||
      (!has1 && !has2)) {
    qm_InfoWait(4, "", kNoCommonPlane);
    return false;
  }
  const double* plane1 = has1 ? p1 : p2;
  const Vec3 n = arc_frames::unit(Vec3{plane1[0], plane1[1], plane1[2]});
  // Takes the end of b that gave the plane. It lies off line a, so the direction from the crossing
  // to it has a length.
  const Vec3 far = has1 ? b.a : b.b;
  // Puts line a on the x axis, which turns the rest into a plane problem. computefilet picks this
  // frame up through lastFrame, so no other arcFrame call may come in between.
  const arc_frames::Frame frame =
      arc_frames::arcFrame(a.a, arc_frames::unit(a.b - a.a), n);
  const Vec3 lb1 = frame.toLocal(b.a), lb2 = frame.toLocal(b.b), lf = frame.toLocal(far);
  const float x1 = -10000, y1 = 0, x2 = 10000, y2 = 0;
  const float bx1 = static_cast<float>(lb1.x), by1 = static_cast<float>(lb1.y);
  const float bx2 = static_cast<float>(lb2.x), by2 = static_cast<float>(lb2.y);
  float kx = 0, ky = 0;
  // Stopping at parallel lines also keeps vy from being 0 in computefilet.
  if (functionschnittpunkt_short(&x1, &y1, &x2, &y2, &bx1, &by1, &bx2, &by2, &kx, &ky) == 0) {
    qm_InfoWait(4, "", kTrimParallel);
    return false;
  }
  const float fx = static_cast<float>(lf.x), fy = static_cast<float>(lf.y);
  const float zero = 0;
  float vx = 0, vy = 0, length = 0;
  functionvektorparameter2d_short(&kx, &zero, &fx, &fy, &vx, &vy, &length);
  const Vec3 d = frame.toLocal(arc_frames::vec(direction[0], direction[1], direction[2]));
  // The same sign expressions are used in computefilet to test its candidates; change both
  // together or the arc lands in the wrong corner.
  const short sideY = static_cast<short>(trimSign(d.y));
  const short sideX = static_cast<short>(trimSign(vx * d.y - vy * (d.x - kx)));
  // A direction point exactly on one of the lines belongs to no corner.
  if (sideY == 0 || sideX == 0) {
    qm_InfoWait(4, "", kUnclearDirection);
    *stay = true;
    return false;
  }
  const short mode = command == cmd::LinesFiletUsingDirectionKnot ? -1 : 0;
  const float radius = zeichnung.filletRadius;
  float sweep = 0, centre[3], ta[3], tb[3], u[3];
  computefilet(kx, vx, vy, &sideY, &sideX, &mode, &radius, &n.x, &n.y, &n.z, &sweep, centre, ta,
               tb, u);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  addnewarc(centre[0], centre[1], centre[2], radius, sweep, n.x, n.y, n.z, u[0], u[1], u[2],
            APPLICATION_NORMAL, zeichnung.Layer, zeichnung.OutlineColor,
            zeichnung.Surface_FillColor, zeichnung.Line_Pen, zeichnung.LineType,
            zeichnung.Line_Width, "");
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return true;
}

// `leftover` is cleared at the start and gathers over all trims until the command ends, so the
// question comes once. Connecting two lines does not ask, because it writes only the picked
// pieces.
short new_linetrim(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag) {
  return pointSteps(
      phase, pointFlag,
      [&] {
        trim.leftover = 0;
        return startSteps(widget, command);
      },
      [&] { trimStep(widget, command, x, y, z); },
      [&] {
        // endSteps runs first, so it cannot undo the switch to the delete command made after a
        // yes.
        endSteps();
        if ((command == cmd::LineTrim || command == cmd::LinesTrimCut) && trim.leftover != 0 &&
            janein(widget, kLeftoverQuestion, kLeftoverText) == -1)
          global_KommandoModus = cmd::Delete;
      });
}

// Steps 1 and 2 pick the lines, and step 3 takes a point in the corner where the arc belongs.
// After step 3 the picking starts again, unless `stay` asks for just another direction point.
short new_linefilet(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag) {
  return pickingSteps(widget, command, phase, pointFlag, [&] {
    takeCurrentPoint(x, y, z);
    if (global_times == 1) {
      if (pickLine(widget, &filletFirst, x, y, z)) global_times = 2;
    } else if (global_times == 2) {
      if (pickLine(widget, &filletSecond, x, y, z)) global_times = 3;
    } else {
      const float d[3] = {x, y, z};
      bool stay = false;
      filletLines(widget, command, filletFirst, filletSecond, d, &stay);
      if (!stay) global_times = 1;
    }
  });
}
