// The manipulation commands (new_manip): delete, move, copy in series,
// rotate, mirror, scale and place an entry or the group, and align the
// whole drawing on a base line. The handler collects the points, composes
// the manipulation matrix on the view-matrix stack and hands the group to
// the entity rewriting, which moves it in place or appends copies.
#include "command_handlers.h"
#include "manipulation.h"

#include "command_dispatch.h"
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
#include "qm_work_records.h"

#include <array>
#include <cmath>

namespace {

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
constexpr float kZeroScaleLimit = 0.00001f;

using Point = std::array<float, 3>;
using Rows = std::array<Point, 3>;

// State of one run of the command.
struct ManipulationRun {
  Point p{}, q{}, r{}, t1{}, t2{}, t3{};
  short answer = 0;  // the entry-or-group answer; 0 the group
};
ManipulationRun run;

Point pointOf(float x, float y, float z) { return {x, y, z}; }

void prompt(Widget widget, short command) {
  qm_Info(4, "", functiongetpointtext_str(widget, global_times, command));
}

void translationLevel(short level, const Point& t) {
  const float one = 1, zero = 0;
  generatemx(level, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &t[0], &t[1],
             &t[2]);
}

void rowsLevel(short level, const Rows& m, const Point& t = {0, 0, 0}) {
  generatemx(level, &m[0][0], &m[0][1], &m[0][2], &m[1][0], &m[1][1], &m[1][2], &m[2][0],
             &m[2][1], &m[2][2], &t[0], &t[1], &t[2]);
}

// Levels 1-3: the linear map `m` (then the shift `t`) about the point p.
void aboutPoint(const Point& p, const Rows& m, const Point& t = {0, 0, 0}) {
  translationLevel(1, p);
  rowsLevel(2, m, t);
  translationLevel(3, {-p[0], -p[1], -p[2]});
}

short axisSetting() {
  const short axis = zeichnung.manipAxis;
  return axis >= 0 && axis <= 2 ? axis : 0;
}

// Mirror across the plane perpendicular to the axis; its mirror code.
Rows mirrorRows(short axis) {
  Rows m{Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 1}};
  m[axis][axis] = -1;
  return m;
}

// Rotation by `angle` about the axis (points as row vectors).
Rows rotationRows(short axis, double angle) {
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  switch (axis) {
    case 1:
      return {Point{c, 0, -s}, Point{0, 1, 0}, Point{s, 0, c}};
    case 2:
      return {Point{c, s, 0}, Point{-s, c, 0}, Point{0, 0, 1}};
    default:
      return {Point{1, 0, 0}, Point{0, c, s}, Point{0, -s, c}};
  }
}

// The height offset of one copy or move by manipRiseMode.
float riseStep() {
  switch (zeichnung.manipRiseMode) {
    case 1:
      return zeichnung.manipRise;
    case 2:
      return zeichnung.manipCopies > 0 ? zeichnung.manipRise / static_cast<float>(zeichnung.manipCopies)
                                       : 0.0f;
    default:
      return 0;
  }
}

// The copies of one command step: marked, added and offered for keeping
// as one undo step.
class CopyStep {
 public:
  explicit CopyStep(Widget widget)
      : widget_(widget),
        first_(static_cast<std::int32_t>(functiongetnextfreezindexrecord_lng())),
        indexMark_(talvosys.indexLength),
        dataMark_(talvosys.dataLength) {
    manipulationStepBegins();
    qmCAD_SyncEntry2Model(widget_, 1);
  }
  ~CopyStep() {
    qmCAD_SyncEntry2Model(widget_, 3);
    functionfragebehalten_short(widget_, &first_, &indexMark_, &dataMark_);
  }
  CopyStep(const CopyStep&) = delete;
  CopyStep& operator=(const CopyStep&) = delete;

  long lastSource() const { return first_ - 1; }

 private:
  Widget widget_;
  std::int32_t first_, indexMark_, dataMark_;
};

// Back to the pick (single entry) or to the first point (group).
void nextRound(Widget widget, short command) {
  if (run.answer != 0) {
    selectreset();
    global_times = 1;
  } else {
    global_times = 2;
  }
  talvosys.rubberBandOn = 0;
  prompt(widget, command);
}

void move(Widget widget, short level, short preview, short mirror) {
  manipulationStepBegins();
  domovemanipulation(widget, level, preview, mirror);
}

// Levels 1-4 of a scaling about p: level 4 the scaling, levels 1-3 its
// inverse for taking the preview back. False for a zero factor.
bool composeScaling(const Point& p, const Point& f) {
  for (float v : f)
    if (std::fabs(v) < kZeroScaleLimit) return false;
  aboutPoint(p, {Point{f[0], 0, 0}, Point{0, f[1], 0}, Point{0, 0, f[2]}});
  rowsLevel(4, {Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 1}});
  aboutPoint(p, {Point{1 / f[0], 0, 0}, Point{0, 1 / f[1], 0}, Point{0, 0, 1 / f[2]}});
  return true;
}

// The factors of a measured ratio by manipScaleMode (0 and above 5: none).
Point scaledAxes(float ratio) {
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

float distance(const Point& a, const Point& b) {
  return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

// Source and target frames onto the stack; false when either spans no plane.
// With `inverse` set the preview level holds the inverse (for scalings).
bool placement(const Point& a, const Point& b, const Point& c, const Point& d, const Point& e,
               const Point& f, const Point& scale, short* level, short* preview,
               short inverse = 0) {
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
  Rows m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = entry(i + 1, j + 1);
  rowsLevel(6, m, {entry(4, 1), entry(4, 2), entry(4, 3)});
}

bool spansPlane(const Point& a, const Point& b, const Point& c) {
  double na = 0, nb = 0, nc = 0, nd = 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  return functionplaneparameter_short(&na, &nb, &nc, &nd, &a[0], &a[1], &a[2], &b[0], &b[1],
                                      &b[2], &c[0], &c[1], &c[2]) != 0 &&
         qmCAD_Get3DVector(a[0], a[1], a[2], b[0], b[1], b[2], &ux, &uy, &uz, &length) != 0;
}

// --- Steps ----------------------------------------------------------------------

void pickStep(Widget widget, short command, float x, float y, float z) {
  std::int32_t picked = 0;
  if (remoteindicateentity_short(widget, &picked, x, y, z, "", "", 1) == 0) return;
  if (command == 72) {
    qmCAD_RemoveFromDisplayList(widget, picked);
    dodeleteentity(picked);
    return;
  }
  qmCAD_InitSelection(widget);
  qmCAD_SelectEntity(widget, picked, 1, 1);
  global_times = 2;
  talvosys.rubberBandOn = 0;
  prompt(widget, command);
}

void firstPointStep(Widget widget, short command) {
  const Point& p = run.p;
  if (command == 56 || command == 206) {
    linkcdm(widget, nullptr);
    groupcdm(widget);
    cdm_offset_x = -p[0];
    cdm_offset_y = -p[1];
    cdm_offset_z = -p[2];
    cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1;
  }
  const short axis = axisSetting();
  const short mirrorCode = static_cast<short>(axis + 1);
  switch (command) {
    case 58: {
      aboutPoint(p, mirrorRows(axis));
      const CopyStep step(widget);
      docopymanipulation(widget, 3, step.lastSource(), mirrorCode);
      break;
    }
    case 60: {
      const CopyStep step(widget);
      const float rise = riseStep();
      for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k) {
        aboutPoint(p, rotationRows(axis, k * static_cast<double>(zeichnung.manipAngle)),
                   {0, 0, static_cast<float>(k) * rise});
        docopymanipulation(widget, 3, step.lastSource(), 0);
      }
      break;
    }
    case 212: {
      const Point f{zeichnung.manipScale[0], zeichnung.manipScale[1], zeichnung.manipScale[2]};
      if (!composeScaling(p, f)) {
        qm_InfoWait(4, "", kZeroScale);
        prompt(widget, command);
        return;
      }
      move(widget, 4, 3, 0);
      break;
    }
    case 214:
      aboutPoint(p, mirrorRows(axis));
      move(widget, 3, 3, mirrorCode);
      break;
    case 216:
      aboutPoint(p, rotationRows(axis, zeichnung.manipAngle));
      move(widget, 3, 3, 0);
      break;
    default:
      global_times = 3;
      talvosys.rubberBandOn = -1;
      prompt(widget, command);
      return;
  }
  nextRound(widget, command);
}

void secondPointStep(Widget widget, short command) {
  const Point& p = run.p;
  const Point& q = run.q;
  const Point v{q[0] - p[0], q[1] - p[1], q[2] - p[2] + riseStep()};
  switch (command) {
    case 206:
      translationLevel(1, v);
      move(widget, 1, 1, 0);
      break;
    case 213: {
      float ux = 0, uy = 0, uz = 0, length = 0;
      qmCAD_Get3DVector(p[0], p[1], p[2], q[0], q[1], q[2], &ux, &uy, &uz, &length);
      if (!(length > 0)) {
        qm_InfoWait(4, "", kZeroLength);
        prompt(widget, command);
        return;
      }
      const float ratio = std::fabs(zeichnung.manipScaleLength / length);
      if (!composeScaling(p, scaledAxes(ratio))) {
        qm_InfoWait(4, "", kZeroScale);
        prompt(widget, command);
        return;
      }
      move(widget, 4, 3, 0);
      break;
    }
    case 56: {
      const CopyStep step(widget);
      for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k) {
        const float f = static_cast<float>(k);
        translationLevel(1, {f * v[0], f * v[1], f * v[2]});
        docopymanipulation(widget, 1, step.lastSource(), 0);
      }
      break;
    }
    default:
      global_times = 4;
      prompt(widget, command);
      return;
  }
  nextRound(widget, command);
}

// Mirror across the plane through P, Q, R: p - 2((p - P).n) n.
void mirrorThreePoints(Widget widget, short command) {
  double a = 0, b = 0, c = 0, d = 0;
  const Point& p = run.p;
  if (functionplaneparameter_short(&a, &b, &c, &d, &p[0], &p[1], &p[2], &run.q[0], &run.q[1],
                                   &run.q[2], &run.r[0], &run.r[1], &run.r[2]) != 0) {
    const float n[3] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
    Rows m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = (i == j ? 1.0f : 0.0f) - 2 * n[i] * n[j];
    aboutPoint(p, m);
    if (command == 59) {
      const CopyStep step(widget);
      docopymanipulation(widget, 3, step.lastSource(), 1);
    } else {
      move(widget, 3, 3, 1);
    }
  }
  nextRound(widget, command);
}

void alignDrawing(Widget widget, short command) {
  short level = 0, preview = 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  const Point origin{0, 0, 0};
  const Point e = command == 372 ? Point{1, 0, 0} : Point{0, 1, 0};
  const Point f = command == 372 ? Point{1, 1, 0} : Point{-1, 1, 0};
  if (qmCAD_Get3DVector(run.p[0], run.p[1], run.p[2], run.q[0], run.q[1], run.q[2], &ux, &uy, &uz,
                        &length) != 0 &&
      placement(run.p, run.q, run.r, origin, e, f, {1, 1, 1}, &level, &preview)) {
    doblanking(widget, 0);
    selectreset();
    selectinvert();
    move(widget, level, preview, 0);
    selectreset();
  }
  global_KommandoModus = 0;
}

void thirdPointStep(Widget widget, short command) {
  switch (command) {
    case 57:
    case 210:
    case 211:
      if (!spansPlane(run.p, run.q, run.r)) {
        nextRound(widget, command);
        return;
      }
      global_times = 5;
      talvosys.rubberBandOn = 0;
      prompt(widget, command);
      return;
    case 59:
    case 215:
      mirrorThreePoints(widget, command);
      return;
    case 372:
    case 373:
      alignDrawing(widget, command);
      return;
    default:
      global_times = 5;
      prompt(widget, command);
      return;
  }
}

// 211: the source frame laid flat at the target point.
void planStep(Widget widget) {
  const Point& t = run.t1;
  short level = 0, preview = 0;
  if (placement(run.p, run.q, run.r, t, {t[0] + 1, t[1], t[2]}, {t[0] + 1, t[1] + 1, t[2]},
                {1, 1, 1}, &level, &preview))
    move(widget, level, preview, 0);
  prompt(widget, 211);
}

void placeStep(Widget widget, short command) {
  global_times = 5;
  talvosys.rubberBandOn = 0;
  if (!spansPlane(run.t1, run.t2, run.t3)) {
    prompt(widget, command);
    return;
  }
  const Point scale = scaledAxes(distance(run.t1, run.t2) / distance(run.p, run.q));
  short level = 0, preview = 0;
  if (command == 210) {
    if (placement(run.p, run.q, run.r, run.t1, run.t2, run.t3, scale, &level, &preview,
                  zeichnung.manipScaleMode))
      move(widget, level, preview, 0);
    prompt(widget, command);
    return;
  }
  const float rise = riseStep();
  Point t1 = run.t1, t2 = run.t2, t3 = run.t3;
  for (Point* t : {&t1, &t2, &t3}) (*t)[2] += rise;
  if (!placement(run.p, run.q, run.r, t1, t2, t3, scale, &level, &preview)) {
    prompt(widget, command);
    return;
  }
  // Level 6 accumulates the mapping: copy k is placed by it applied k times.
  rowsLevel(6, {Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 1}});
  const CopyStep step(widget);
  for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k) {
    docopymanipulation(widget, 6, step.lastSource(), 0);
    composeLevelOnto6();
  }
  prompt(widget, command);
}

}  // namespace

short new_manip(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag) {
  switch (phase) {
    case 1: {
      global_SurfModified_Flag = 0;
      run = ManipulationRun{};
      modulglobal.manipWallFlag = 0;
      modulglobal.manipReferenceFlag = 0;
      pushpopxorform(0);
      talvosys.rubberBandOn = 0;
      if (command == 72) {
        global_times = 1;
      } else if (command == 372 || command == 373) {
        if (janein(widget, kAlignQuestion, kAlignText) != -1) {
          pushpopxorform(1);
          return 0;
        }
        global_times = 2;
      } else {
        const short answer = functioneintragodergruppe_short(widget);
        if (answer == 26 || answer == 27) {
          run.answer = 0;
          pushpopxorform(1);
          return 0;
        }
        run.answer = answer;
        if (answer == -1) selectreset();
        global_times = answer == -1 ? 1 : 2;
      }
      prompt(widget, command);
      return -1;
    }
    case 3:
      break;
    case 5:
      if (command != 72) {
        if (run.answer != 0) selectreset();
        check4newautodimlines(widget);
      } else {
        checkifempty(widget);
      }
      qm_Info(0, "", "");
      talvosys.rubberBandOn = 0;
      pushpopxorform(1);
      if (command == 72 || global_SurfModified_Flag != 0) qmCAD_ShowDisplayList(widget, 1);
      return 0;
    default:
      return 0;
  }

  if (pointFlag == 0) {
    const short step = (command == 56 || command == 206) ? static_cast<short>(global_times - 2)
                                                         : global_times;
    calcnewxormatrix(step, x, y, z, 1, 1, 1, "");
    return 0;
  }
  const Point point = pointOf(x, y, z);
  talvosys.currentPoint[0] = x;
  talvosys.currentPoint[1] = y;
  talvosys.currentPoint[2] = z;
  switch (global_times) {
    case 1:
      pickStep(widget, command, x, y, z);
      break;
    case 2:
      run.p = point;
      firstPointStep(widget, command);
      break;
    case 3:
      run.q = point;
      secondPointStep(widget, command);
      break;
    case 4:
      run.r = point;
      thirdPointStep(widget, command);
      break;
    case 5:
      run.t1 = point;
      if (command == 211) {
        planStep(widget);
      } else {
        global_times = 6;
        talvosys.rubberBandOn = -1;
        prompt(widget, command);
      }
      break;
    case 6:
      run.t2 = point;
      global_times = 7;
      prompt(widget, command);
      break;
    case 7:
      run.t3 = point;
      placeStep(widget, command);
      break;
    default:
      break;
  }
  return 0;
}
