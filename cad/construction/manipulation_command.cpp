// The manipulation commands (new_manip): delete, move, copy in series,
// rotate, mirror, scale and place an entry or the group, and align the
// whole drawing on a base line. The handler collects the points, composes
// the manipulation matrix on the view-matrix stack and hands the group to
// the entity rewriting, which moves it in place or appends copies.
#include "command_handlers.h"
#include "manipulation.h"
#include "talvo_commands.h"

#include "command_dispatch.h"
#include "command_numbers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drag_lines.h"
#include "drawing_files.h"
#include "geometry.h"
#include "picking.h"
#include "selection.h"
#include "surface_writers.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>

namespace manipulation_command {
namespace {

// Each click is stored in manipRun under the step number in global_times: 1 the pick, 2 to 4 the
// source points, 5 to 7 the target points. The step function for that number either asks for the
// next point or has enough to fill matrix levels and start the rewriting, which is told by number
// which level to use. Moves go through moveGroup, copies through a CopyStep whose lifetime
// encloses them. The matrix stack is pushed in the start phase and popped on each way out, by
// refusal there or in the end phase.
constexpr char kZeroLength[] = "Die abgegriffene Länge muss größer als null sein.";
constexpr char kZeroScale[] = "Der Skalierungsfaktor muss ungleich 0 sein.";
constexpr char kAlignQuestion[] = "Wollen Sie die gesamte Zeichnung ausrichten?";
constexpr char kAlignText[] =
    "Sie können Ihre Zeichnung an einer Basislinie ausrichten.\n"
    "Schräg liegende Zeichnungen können auf eine horizontale oder vertikale Linie ausgerichtet "
    "werden.\n"
    "In diesem Fall wird die gesamte Zeichnung verwendet.\n"
    "Sofern Sie einzelne Bereiche bearbeiten wollen, verwenden Sie das Kommando 'Manip -> "
    "Platzieren'.";
// Compared with the absolute value, so negative factors such as -1 are allowed.
constexpr float kZeroScaleLimit = 0.00001f;

using ManipPoint = std::array<float, 3>;
using ManipRows = std::array<ManipPoint, 3>;

// State of one run of the command.
struct ManipulationRun {
  // p, q, r span the source frame and t1, t2, t3 the target frame; most commands finish before the
  // target points are needed.
  ManipPoint p{}, q{}, r{}, t1{}, t2{}, t3{};
  short answer = 0;  // the entry-or-group answer; 0 the group
};
ManipulationRun manipRun;

ManipPoint manipPointOf(float x, float y, float z) { return {x, y, z}; }

void shiftLevel(short level, const ManipPoint& t) {
  // The matrix function takes pointers, so the constants need addresses.
  const float one = 1, zero = 0;
  generatemx(level, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &t[0], &t[1],
             &t[2]);
}

void linearLevel(short level, const ManipRows& m, const ManipPoint& t = {0, 0, 0}) {
  generatemx(level, &m[0][0], &m[0][1], &m[0][2], &m[1][0], &m[1][1], &m[1][2], &m[2][0], &m[2][1],
             &m[2][2], &t[0], &t[1], &t[2]);
}

// Levels 1-3: the linear map `m` (then the shift `t`) about the point p.
void aboutPoint(const ManipPoint& p, const ManipRows& m, const ManipPoint& t = {0, 0, 0}) {
  // Points pass the levels from 3 down to 1: p is moved to the origin, mapped and moved back.
  // Mirroring x about p = (10, 0, 0) takes 12 to 2, then -2, then 8. Using level 3 applies all
  // three.
  shiftLevel(1, p);
  linearLevel(2, m, t);
  shiftLevel(3, {-p[0], -p[1], -p[2]});
}

short axisSetting() {
  const short axis = zeichnung.manipAxis;
  // Settings outside 0 to 2 fall back to axis 0, which keeps the indexing in mirrorRows within the
  // matrix.
  return axis >= 0 && axis <= 2 ? axis : 0;
}

// Mirror across the plane perpendicular to the axis; its mirror code.
ManipRows mirrorRows(short axis) {
  ManipRows m{ManipPoint{1, 0, 0}, ManipPoint{0, 1, 0}, ManipPoint{0, 0, 1}};
  m[axis][axis] = -1;
  return m;
}

// Rotation by `angle` about the axis (points as row vectors).
ManipRows rotationRows(short axis, double angle) {
  // The angle is in radians. With axis 2 and a quarter turn, c is 0 and s is 1, so (1, 0, 0)
  // becomes (0, 1, 0).
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  switch (axis) {
    case 1:
      return {ManipPoint{c, 0, -s}, ManipPoint{0, 1, 0}, ManipPoint{s, 0, c}};
    case 2:
      return {ManipPoint{c, s, 0}, ManipPoint{-s, c, 0}, ManipPoint{0, 0, 1}};
    default:
      return {ManipPoint{1, 0, 0}, ManipPoint{0, c, s}, ManipPoint{0, -s, c}};
  }
}

// The height offset of one copy or move by manipRiseMode.
float riseStep() {
  // Mode 1 takes the rise for every copy, mode 2 spreads it over all copies: 3 over 4 copies gives
  // 0.75 each. No copies gives 0 instead of a division by zero.
  switch (zeichnung.manipRiseMode) {
    case 1:
      return zeichnung.manipRise;
    case 2:
      return zeichnung.manipCopies > 0
                 ? zeichnung.manipRise / static_cast<float>(zeichnung.manipCopies)
                 : 0.0f;
    default:
      return 0;
  }
}

// The copies of one command step: marked, added and offered for keeping
// as one undo step.
class CopyStep {
 public:
  // The next free record number and both file lengths are taken before anything is appended; they
  // mark where the copies begin.
  explicit CopyStep(Widget widget)
      : widget_(widget),
        first_(static_cast<std::int32_t>(functiongetnextfreezindexrecord_lng())),
        indexMark_(talvosys.indexLength),
        dataMark_(talvosys.dataLength) {
    manipulationStepBegins();
    qmCAD_SyncEntry2Model(widget_, kSyncMark);
  }
  ~CopyStep() {
    // The copies are drawn before the user is asked whether to keep them. Since this happens in
    // the destructor, the braces of the copying cases matter: they end the step before the next
    // round begins.
    qmCAD_SyncEntry2Model(widget_, kSyncDraw);
    functionfragebehalten_short(widget_, &first_, &indexMark_, &dataMark_);
  }
  // A second object with the same marks would ask the closing question twice.
  CopyStep(const CopyStep&) = delete;
  CopyStep& operator=(const CopyStep&) = delete;

  // With first_ at 101 the sources end at 100, so copies made in this step are not copied again.
  long lastSource() const { return first_ - 1; }
  // The group of this step, walked once however many copies are made.
  const std::vector<long>& group() {
    // Collected on the first call and then reused, so the list stays the same while the loop
    // appends records.
    if (!collected_) group_ = selectedmanipulationrecords(lastSource());
    collected_ = true;
    return group_;
  }

 private:
  Widget widget_;
  std::int32_t first_, indexMark_, dataMark_;
  std::vector<long> group_;
  bool collected_ = false;
};

// Back to the pick (single entry) or to the first point (group).
void nextRound(Widget widget, short command) {
  startNextRound(widget, command, manipRun.answer != 0);
}

void moveGroup(Widget widget, short level, short preview, short mirror) {
  manipulationStepBegins();
  domovemanipulation(widget, level, preview, mirror);
}

// Levels 1-4 of a scaling about p: level 4 the scaling, levels 1-3 its
// inverse for taking the preview back. False for a zero factor.
bool composeScaling(const ManipPoint& p, const ManipPoint& f) {
  // Checked before any level is written: a refused factor leaves the stack alone, and the
  // reciprocals below never divide by nearly zero.
  for (float v : f)
    if (std::fabs(v) < kZeroScaleLimit) return false;
  aboutPoint(p, {ManipPoint{f[0], 0, 0}, ManipPoint{0, f[1], 0}, ManipPoint{0, 0, f[2]}});
  // An identity on level 4 holds the product of the three levels below it, which are then free to
  // be overwritten with the inverse. A factor of 2 leaves 2 on level 4 and 0.5 on level 3.
  linearLevel(4, {ManipPoint{1, 0, 0}, ManipPoint{0, 1, 0}, ManipPoint{0, 0, 1}});
  aboutPoint(p,
             {ManipPoint{1 / f[0], 0, 0}, ManipPoint{0, 1 / f[1], 0}, ManipPoint{0, 0, 1 / f[2]}});
  return true;
}

// The factors of a measured ratio by manipScaleMode (0 and above 5: none).
ManipPoint scaledAxes(float ratio) {
  // A ratio of 2 in mode 4 gives (2, 2, 1): the plan is scaled and the height kept.
  switch (zeichnung.manipScaleMode) {
    case 1:
      return {ratio, 1, 1};
    case 2:
      return {1, ratio, 1};
    case 3:
      return {1, 1, ratio};
    case 4:
      return {ratio, ratio, 1};
    case 5:
      return {ratio, ratio, ratio};
    default:
      return {1, 1, 1};
  }
}

float pointDistance(const ManipPoint& a, const ManipPoint& b) {
  return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

// Source and target frames onto the stack; false when either spans no plane.
// With `inverse` set the preview level holds the inverse (for scalings).
bool placeFrames(const ManipPoint& a, const ManipPoint& b, const ManipPoint& c, const ManipPoint& d,
                 const ManipPoint& e, const ManipPoint& f, const ManipPoint& scale, short* level,
                 short* preview, short inverse = 0) {
  // The level numbers come back through the two pointers; callers use them only after a true
  // result.
  return generiereplazierungsmatrix(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], d[0],
                                    d[1], d[2], e[0], e[1], e[2], f[0], f[1], f[2], scale[0],
                                    scale[1], scale[2], inverse, level, preview) != 0;
}

// Level 6 applied first, then the mapping of level 5, into level 6.
void composeLevelOnto6() {
  const auto entry = [](int row, int column) {
    return static_cast<float>(
        ViewMatrix[dim4(&ViewMatrix_ad, zeichnung.currentWindow, row, column, 6)]);
  };
  // All entries are read out before level 6 is rewritten, because it is source and target at once.
  // The indices count from 1, and row 4 holds the shift.
  ManipRows m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = entry(i + 1, j + 1);
  linearLevel(6, m, {entry(4, 1), entry(4, 2), entry(4, 3)});
}

bool spansPlane(const ManipPoint& a, const ManipPoint& b, const ManipPoint& c) {
  double na = 0, nb = 0, nc = 0, nd = 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  // Two conditions: the three points must give a plane, and the first two must be apart, as their
  // distance later serves as a divisor.
  return functionplaneparameter_short(&na, &nb, &nc, &nd, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2],
                                      &c[0], &c[1], &c[2]) != 0 &&
         qmCAD_Get3DVector(a[0], a[1], a[2], b[0], b[1], b[2], &ux, &uy, &uz, &length) != 0;
}

// --- Steps ----------------------------------------------------------------------

void pickStep(Widget widget, short command, float x, float y, float z) {
  std::int32_t picked = 0;
  if (remoteindicateentity_short(widget, &picked, x, y, z, "", "", 1) == 0) return;
  if (command == cmd::Delete) {
    // Display entries go first, while the record they belong to is still there. The step stays at
    // 1, so the next click can delete another entry.
    qmCAD_RemoveFromDisplayList(widget, picked);
    dodeleteentity(picked);
    return;
  }
  // The selection is emptied first, so the picked entry becomes a group of one and the later steps
  // need not tell the two cases apart.
  qmCAD_InitSelection(widget);
  qmCAD_SelectEntity(widget, picked, 1, 1);
  global_times = 2;
  talvosys.rubberBandOn = 0;
  showStepPrompt(widget, command);
}

void firstPointStep(Widget widget, short command) {
  const ManipPoint& p = manipRun.p;
  if (command == cmd::CopyMove || command == cmd::ManipMove) {
    linkcdm(widget, nullptr);
    groupcdm(widget);
    // Offsets of minus p make the base point the origin of the dragged outline.
    cdm_offset_x = -p[0];
    cdm_offset_y = -p[1];
    cdm_offset_z = -p[2];
    cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1;
  }
  const short axis = axisSetting();
  // Mirror codes run from 1 to 3 for the axes; 0 is passed where nothing is mirrored.
  const short mirrorCode = static_cast<short>(axis + 1);
  switch (command) {
    case cmd::CopySym: {
      aboutPoint(p, mirrorRows(axis));
      const CopyStep step(widget);
      docopymanipulation(widget, 3, step.lastSource(), mirrorCode);
      break;
    }
    case cmd::CopyTurn: {
      CopyStep step(widget);
      const float rise = riseStep();
      for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k) {
        // Each copy is turned from the unchanged source by k times the angle, so rounding does not
        // build up. An angle of 0.5 with a rise of 0.2 puts copy 3 at 1.5 and 0.6 higher.
        aboutPoint(p, rotationRows(axis, k * static_cast<double>(zeichnung.manipAngle)),
                   {0, 0, static_cast<float>(k) * rise});
        copymanipulationrecords(widget, step.group(), 3, 0);
      }
      break;
    }
    case cmd::ManipScale: {
      const ManipPoint f{zeichnung.manipScale[0], zeichnung.manipScale[1], zeichnung.manipScale[2]};
      if (!composeScaling(p, f)) {
        qm_InfoWait(4, "", kZeroScale);
        showStepPrompt(widget, command);
        // Leaving here skips nextRound and keeps step 2, so the next click is taken as p again.
        return;
      }
      moveGroup(widget, 4, 3, 0);
      break;
    }
    case cmd::ManipSym:
      aboutPoint(p, mirrorRows(axis));
      moveGroup(widget, 3, 3, mirrorCode);
      break;
    case cmd::ManipTurn:
      aboutPoint(p, rotationRows(axis, zeichnung.manipAngle));
      moveGroup(widget, 3, 3, 0);
      break;
    default:
      // The remaining commands need a second point; the return keeps them from being treated as
      // finished.
      global_times = 3;
      talvosys.rubberBandOn = -1;
      showStepPrompt(widget, command);
      return;
  }
  nextRound(widget, command);
}

void secondPointStep(Widget widget, short command) {
  const ManipPoint& p = manipRun.p;
  const ManipPoint& q = manipRun.q;
  // From p to q with the rise added to the height. With p = (1, 1, 0), q = (4, 1, 0) and a rise of
  // 0.5, v is (3, 0, 0.5), and the second copy lies at (6, 0, 1) from the source.
  const ManipPoint v{q[0] - p[0], q[1] - p[1], q[2] - p[2] + riseStep()};
  switch (command) {
    case cmd::ManipMove:
      shiftLevel(1, v);
      moveGroup(widget, 1, 1, 0);
      break;
    case cmd::ManipScaleReflength: {
      float ux = 0, uy = 0, uz = 0, length = 0;
      qmCAD_Get3DVector(p[0], p[1], p[2], q[0], q[1], q[2], &ux, &uy, &uz, &length);
      // Written as a negation so that a length that is not a number is refused along with zero.
      if (!(length > 0)) {
        qm_InfoWait(4, "", kZeroLength);
        showStepPrompt(widget, command);
        return;
      }
      // The wanted length over the measured one: 10 over 4 scales by 2.5. The sign of the setting
      // is dropped, so this command does not mirror.
      const float ratio = std::fabs(zeichnung.manipScaleLength / length);
      if (!composeScaling(p, scaledAxes(ratio))) {
        qm_InfoWait(4, "", kZeroScale);
        showStepPrompt(widget, command);
        return;
      }
      moveGroup(widget, 4, 3, 0);
      break;
    }
    case cmd::CopyMove: {
      CopyStep step(widget);
      for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k) {
        const float f = static_cast<float>(k);
        shiftLevel(1, {f * v[0], f * v[1], f * v[2]});
        copymanipulationrecords(widget, step.group(), 1, 0);
      }
      break;
    }
    default:
      global_times = 4;
      showStepPrompt(widget, command);
      return;
  }
  nextRound(widget, command);
}

// Mirror across the plane through P, Q, R: p - 2((p - P).n) n.
void mirrorThreePoints(Widget widget, short command) {
  double a = 0, b = 0, c = 0, d = 0;
  const ManipPoint& p = manipRun.p;
  // Points in one line give no plane; nothing is changed then and the next round starts.
  if (functionplaneparameter_short(&a, &b, &c, &d, &p[0], &p[1], &p[2], &manipRun.q[0],
                                   &manipRun.q[1], &manipRun.q[2], &manipRun.r[0], &manipRun.r[1],
                                   &manipRun.r[2]) != 0) {
    const float n[3] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
    ManipRows m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = (i == j ? 1.0f : 0.0f) - 2 * n[i] * n[j];
    // The matrix alone mirrors across a parallel plane through the origin; taking it about p puts
    // the plane where the points lie.
    aboutPoint(p, m);
    if (command == cmd::CopySym2) {
      const CopyStep step(widget);
      docopymanipulation(widget, 3, step.lastSource(), 1);
    } else {
      moveGroup(widget, 3, 3, 1);
    }
  }
  nextRound(widget, command);
}

void alignDrawing(Widget widget, short command) {
  short level = 0, preview = 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  const ManipPoint origin{0, 0, 0};
  // p goes to the origin, the base line onto +x or +y, and the third point decides the side. The
  // vertical targets are the horizontal ones turned a quarter to the left.
  const ManipPoint e =
      command == cmd::ViewDrawing2Horizontal ? ManipPoint{1, 0, 0} : ManipPoint{0, 1, 0};
  const ManipPoint f =
      command == cmd::ViewDrawing2Horizontal ? ManipPoint{1, 1, 0} : ManipPoint{-1, 1, 0};
  if (qmCAD_Get3DVector(manipRun.p[0], manipRun.p[1], manipRun.p[2], manipRun.q[0], manipRun.q[1],
                        manipRun.q[2], &ux, &uy, &uz, &length) != 0 &&
      placeFrames(manipRun.p, manipRun.q, manipRun.r, origin, e, f, {1, 1, 1}, &level, &preview)) {
    doblanking(widget, 0);
    // Clearing and then inverting selects the whole drawing, whatever was selected before. The
    // selection is cleared again after the move.
    selectreset();
    selectinvert();
    moveGroup(widget, level, preview, 0);
    selectreset();
  }
  // Reached whether or not the points could be used, so the command takes its three points once.
  global_KommandoModus = 0;
}

void thirdPointStep(Widget widget, short command) {
  switch (command) {
    case cmd::CopyPlace:
    case cmd::ManipPlace:
    case cmd::ManipPlan:
      // Checked before any target point is asked for; an unusable source frame sends the user back
      // to the beginning.
      if (!spansPlane(manipRun.p, manipRun.q, manipRun.r)) {
        nextRound(widget, command);
        return;
      }
      global_times = 5;
      talvosys.rubberBandOn = 0;
      showStepPrompt(widget, command);
      return;
    case cmd::CopySym2:
    case cmd::ManipSym2:
      mirrorThreePoints(widget, command);
      return;
    case cmd::ViewDrawing2Horizontal:
    case cmd::ViewDrawing2Vertical:
      alignDrawing(widget, command);
      return;
    default:
      global_times = 5;
      showStepPrompt(widget, command);
      return;
  }
}

// 211: the source frame laid flat at the target point.
void planStep(Widget widget) {
  const ManipPoint& t = manipRun.t1;
  short level = 0, preview = 0;
  // The targets lie one unit along x and then along y from t, so p lands on t and the line p-q
  // runs along x. The step stays at 5 for a further target point.
  if (placeFrames(manipRun.p, manipRun.q, manipRun.r, t, {t[0] + 1, t[1], t[2]},
                  {t[0] + 1, t[1] + 1, t[2]}, {1, 1, 1}, &level, &preview))
    moveGroup(widget, level, preview, 0);
  showStepPrompt(widget, 211);
}

void placeStep(Widget widget, short command) {
  // Set back at once, so that each exit below leads to a new first target point while the source
  // frame stays.
  global_times = 5;
  talvosys.rubberBandOn = 0;
  if (!spansPlane(manipRun.t1, manipRun.t2, manipRun.t3)) {
    showStepPrompt(widget, command);
    return;
  }
  // The first edges give the ratio: 3 at the target over 2 at the source is 1.5. The divisor is
  // not zero because thirdPointStep has accepted p and q.
  const ManipPoint scale =
      scaledAxes(pointDistance(manipRun.t1, manipRun.t2) / pointDistance(manipRun.p, manipRun.q));
  short level = 0, preview = 0;
  if (command == cmd::ManipPlace) {
    // The scale mode doubles as the inverse flag: any mode but 0 asks for a preview level holding
    // the inverse.
    if (placeFrames(manipRun.p, manipRun.q, manipRun.r, manipRun.t1, manipRun.t2, manipRun.t3,
                    scale, &level, &preview, zeichnung.manipScaleMode))
      moveGroup(widget, level, preview, 0);
    showStepPrompt(widget, command);
    return;
  }
  const float rise = riseStep();
  // Raised on local copies, so manipRun keeps the points as they were clicked.
  ManipPoint t1 = manipRun.t1, t2 = manipRun.t2, t3 = manipRun.t3;
  for (ManipPoint* t : {&t1, &t2, &t3}) (*t)[2] += rise;
  if (!placeFrames(manipRun.p, manipRun.q, manipRun.r, t1, t2, t3, scale, &level, &preview)) {
    showStepPrompt(widget, command);
    return;
  }
  // Level 6 accumulates the mapping: copy k is placed by it applied k times.
  linearLevel(6, {ManipPoint{1, 0, 0}, ManipPoint{0, 1, 0}, ManipPoint{0, 0, 1}});
  CopyStep step(widget);
  for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k) {
    copymanipulationrecords(widget, step.group(), 6, 0);
    // Composed after the copying, so the first copy gets the mapping once, the second twice and so
    // on.
    composeLevelOnto6();
  }
  showStepPrompt(widget, command);
}

}  // namespace
}  // namespace manipulation_command

// Returns -1 only when the start phase has opened the steps, and 0 in all other cases.
short new_manip(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag) {
  using namespace manipulation_command;
  switch (phase) {
    case kPhaseStart: {
      global_SurfModified_Flag = 0;
      // Clears the points and the answer of the previous run.
      manipRun = ManipulationRun{};
      modulglobal.manipWallFlag = 0;
      modulglobal.manipReferenceFlag = 0;
      // Pushes the matrix stack; each later exit from this phase that refuses the command, and the
      // end phase, pops it with argument 1.
      pushpopxorform(0);
      talvosys.rubberBandOn = 0;
      if (command == cmd::Delete) {
        global_times = 1;
      } else if (command == cmd::ViewDrawing2Horizontal || command == cmd::ViewDrawing2Vertical) {
        if (janein(widget, kAlignQuestion, kAlignText) != -1) {
          pushpopxorform(1);
          return 0;
        }
        global_times = 2;
      } else {
        const short answer = functioneintragodergruppe_short(widget);
        if (answer == 26 || answer == 27) {
          manipRun.answer = 0;
          pushpopxorform(1);
          return 0;
        }
        manipRun.answer = answer;
        if (answer == -1) selectreset();
        // A single entry must first be picked in step 1; a group is already selected and begins
        // with its first point.
        global_times = answer == -1 ? 1 : 2;
      }
      showStepPrompt(widget, command);
      return -1;
    }
    case kPhaseStep:
      break;
    case kPhaseEnd:
      if (command != cmd::Delete) {
        // The selection of a single entry was made by this command and is removed; that of a group
        // is left standing.
        if (manipRun.answer != 0) selectreset();
        check4newautodimlines(widget);
      } else {
        checkifempty(widget);
      }
      endSteps();
      pushpopxorform(1);
      // The flag was cleared at the start, so a value set now comes from this run and calls for a
      // new display, as deleting does in any case.
      if (command == cmd::Delete || global_SurfModified_Flag != 0) qmCAD_ShowDisplayList(widget, 1);
      return 0;
    default:
      return 0;
  }

  if (pointFlag == kPointMotion) {
    // The moving commands count from their base point: while the second point is awaited
    // global_times is 3 and 1 is passed on.
    const short step =
        (command == cmd::CopyMove || command == cmd::ManipMove) ? static_cast<short>(global_times - 2)
                                                                : global_times;
    calcnewxormatrix(step, x, y, z, 1, 1, 1, "");
    return 0;
  }
  const ManipPoint point = manipPointOf(x, y, z);
  takeCurrentPoint(x, y, z);
  switch (global_times) {
    case 1:
      pickStep(widget, command, x, y, z);
      break;
    case 2:
      manipRun.p = point;
      firstPointStep(widget, command);
      break;
    case 3:
      manipRun.q = point;
      secondPointStep(widget, command);
      break;
    case 4:
      manipRun.r = point;
      thirdPointStep(widget, command);
      break;
    case 5:
      manipRun.t1 = point;
      // This command needs a single target point, while the other placing commands go on to
      // collect three.
      if (command == cmd::ManipPlan) {
        planStep(widget);
      } else {
        global_times = 6;
        talvosys.rubberBandOn = -1;
        showStepPrompt(widget, command);
      }
      break;
    case 6:
      manipRun.t2 = point;
      global_times = 7;
      showStepPrompt(widget, command);
      break;
    case 7:
      manipRun.t3 = point;
      placeStep(widget, command);
      break;
    default:
      break;
  }
  return 0;
}
