// The matrices of the manipulation commands: the placement of one
// three-point frame onto another as levels of the current window's matrix
// stack, the box of six planes over a screen rectangle, the on-screen move
// of drawn entries before the files are rewritten, and the automatic
// dimension check after walls or reference surfaces changed.
#include "manipulation.h"

#include "dimensions.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_checks.h"
#include "drawing_records.h"
#include "geometry.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace placement_matrices {
namespace {

using FrameVector = std::array<float, 3>;

// The axes of a frame of three points: u from A to B, the unit plane
// normal n (Newell) and v = u x n. False when the points span no plane.
struct PlacementFrame {
  FrameVector u, v, n;
};

bool frameOf(const FrameVector& a, const FrameVector& b, const FrameVector& c,
             PlacementFrame& frame) {
  double na = 0, nb = 0, nc = 0, nd = 0;
  if (functionplaneparameter_short(&na, &nb, &nc, &nd, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2],
                                   &c[0], &c[1], &c[2]) == 0)
    return false;
  float length = 0;
  if (qmCAD_Get3DVector(a[0], a[1], a[2], b[0], b[1], b[2], &frame.u[0], &frame.u[1], &frame.u[2],
                        &length) == 0)
    return false;
  frame.n = {static_cast<float>(na), static_cast<float>(nb), static_cast<float>(nc)};
  const FrameVector& u = frame.u;
  const FrameVector& n = frame.n;
  frame.v = {u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2], u[0] * n[1] - u[1] * n[0]};
  return true;
}

void frameShiftLevel(short level, const FrameVector& t) {
  const float one = 1, zero = 0;
  generatemx(level, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &t[0], &t[1],
             &t[2]);
}

void frameRowsLevel(short level, const FrameVector& r1, const FrameVector& r2,
                    const FrameVector& r3) {
  const float zero = 0;
  generatemx(level, &r1[0], &r1[1], &r1[2], &r2[0], &r2[1], &r2[2], &r3[0], &r3[1], &r3[2], &zero,
             &zero, &zero);
}

// Levels 1-5: into the frame `from` (origin a), scaled, out of the frame
// `to` (origin d).
void composeChain(const FrameVector& a, const PlacementFrame& from, const FrameVector& d,
                  const PlacementFrame& to, const FrameVector& scale) {
  frameShiftLevel(1, d);
  frameRowsLevel(2, to.u, to.v, {-to.n[0], -to.n[1], -to.n[2]});
  frameRowsLevel(3, {scale[0], 0, 0}, {0, scale[1], 0}, {0, 0, scale[2]});
  frameRowsLevel(4, {from.u[0], from.v[0], -from.n[0]}, {from.u[1], from.v[1], -from.n[1]},
                 {from.u[2], from.v[2], -from.n[2]});
  frameShiftLevel(5, {-a[0], -a[1], -a[2]});
}

// One point moved as moveinscreenentry's mode says.
void moveScreenPoint(short mode, short level, short otherLevel, float* x, float* y, float* z) {
  if (mode == -1) {
    talvosys.matrixLevel = level;
    transform(x, y, z);
  } else if (mode == 0 && level == otherLevel) {
    talvosys.matrixLevel = level;
    retransform(x, y, z);
  } else if (mode == 0) {
    talvosys.matrixLevel = otherLevel;
    transform(x, y, z);
  }
}

void shiftText(float sign, const float* reference) {
  for (float* p : {pictext.text1Position, pictext.text2Position})
    for (int i = 0; i < 3; ++i) p[i] += sign * reference[i];
}

template <typename Each>
void forDisplayEntries(Each each) {
  const DisplayListWalk walk;
  walkDisplayList({}, each);
}

}  // namespace
}  // namespace placement_matrices

short generiereplazierungsmatrix(float ax, float ay, float az, float bx, float by, float bz,
                                 float cx, float cy, float cz, float dx, float dy, float dz,
                                 float ex, float ey, float ez, float fx, float fy, float fz,
                                 float scaleX, float scaleY, float scaleZ, short inverse,
                                 short* level, short* inverseLevel) {
  using namespace placement_matrices;
  const FrameVector a{ax, ay, az}, d{dx, dy, dz};
  PlacementFrame source{}, target{};
  if (!frameOf(a, {bx, by, bz}, {cx, cy, cz}, source)) return 0;
  if (!frameOf(d, {ex, ey, ez}, {fx, fy, fz}, target)) return 0;
  const FrameVector scale{scaleX, scaleY, scaleZ};
  if (inverse != 0) {
    for (float s : scale)
      if (std::fabs(s) < 0.00001f) return 0;
  }
  composeChain(a, source, d, target, scale);
  *inverseLevel = 5;
  if (inverse == 0) {
    *level = 5;
    return -1;
  }
  frameRowsLevel(6, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  composeChain(d, target, a, source, {1 / scaleX, 1 / scaleY, 1 / scaleZ});
  *level = 6;
  return -1;
}

void calcboxmargins(const ArrayDescriptor* planes_ad, double* planes, const float* x1,
                    const float* y1, const float* x2, const float* y2) {
  using namespace placement_matrices;
  // corner[layer][k]: layer 0 at depth +10000, layer 1 at -10000.
  std::array<std::array<FrameVector, 4>, 2> corner{};
  for (int layer = 0; layer < 2; ++layer) {
    const float depth = layer == 0 ? 10000.0f : -10000.0f;
    corner[layer] = {FrameVector{*x1, *y1, depth}, FrameVector{*x2, *y1, depth},
                     FrameVector{*x2, *y2, depth}, FrameVector{*x1, *y2, depth}};
    for (FrameVector& p : corner[layer]) retransform(&p[0], &p[1], &p[2]);
  }
  struct Corner {
    int layer, k;
  };
  static constexpr Corner kPlanes[6][3] = {
      {{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 3}, {1, 2}}, {{0, 0}, {1, 0}, {1, 1}},
      {{0, 3}, {0, 2}, {1, 2}}, {{1, 0}, {0, 0}, {0, 3}}, {{0, 1}, {1, 1}, {1, 2}},
  };
  for (int i = 0; i < 6; ++i) {
    const FrameVector& p = corner[kPlanes[i][0].layer][kPlanes[i][0].k];
    const FrameVector& q = corner[kPlanes[i][1].layer][kPlanes[i][1].k];
    const FrameVector& r = corner[kPlanes[i][2].layer][kPlanes[i][2].k];
    functionplaneparameter_short(
        &planes[dim2(planes_ad, i + 1, 1)], &planes[dim2(planes_ad, i + 1, 2)],
        &planes[dim2(planes_ad, i + 1, 3)], &planes[dim2(planes_ad, i + 1, 4)], &p[0], &p[1], &p[2],
        &q[0], &q[1], &q[2], &r[0], &r[1], &r[2]);
  }
}

short functionineinerbox_short(const ArrayDescriptor* planes_ad, const double* planes) {
  const ModelPoint& p = workPoint(1);
  for (int i = 1; i <= 6; ++i) {
    const double value = planes[dim2(planes_ad, i, 1)] * p.x + planes[dim2(planes_ad, i, 2)] * p.y +
                         planes[dim2(planes_ad, i, 4)] + planes[dim2(planes_ad, i, 3)] * p.z;
    if (value < 0) return 0;
  }
  return -1;
}

void moveinscreenentry(short mode, short level, short otherLevel, std::int32_t entry) {
  using namespace placement_matrices;
  Widget widget = nullptr;
  tempscrn.entry = entry;
  const short saved = talvosys.matrixLevel;
  const auto move = [&](float* p) {
    moveScreenPoint(mode, level, otherLevel, &p[0], &p[1], &p[2]);
  };
  const DisplayEntry current = currentDisplayEntry(entry);
  // A line is read once: erased, moved, written and drawn again from the
  // copy (drawing changes its symbol fields). Anything else is erased as
  // stored first, then read, moved, written and drawn again.
  if (!object_parts::lineLikeEntry(current.index.displayKind)) showpicindex(widget, kDrawErase);
  const bool lineDone = visitDisplayEntry(current, DisplayEntryVisitor{
      [&](const DisplayEntry& moved, DisplayLineRecord& line) {
        const DisplayLineRecord stored = line;
        showheldpicline(widget, kDrawErase);
        line = stored;
        const bool text = line.textPosition > 0;
        if (text) {
          gettextrecord(&line.textPosition);
          const float reference[3] = {line.x1, line.y1, line.z1};
          shiftText(1, reference);
          move(pictext.text1Position);
          move(pictext.text2Position);
        }
        moveScreenPoint(mode, level, otherLevel, &line.x1, &line.y1, &line.z1);
        moveScreenPoint(mode, level, otherLevel, &line.x2, &line.y2, &line.z2);
        if (text) {
          const float reference[3] = {line.x1, line.y1, line.z1};
          shiftText(-1, reference);
          puttextrecord(&line.textPosition);
        }
        talvosys.matrixLevel = saved;
        putpicline(moved.index.record);
        tempscrn.entry = entry;
        tempscrn.application = moved.index.applicationType;
        showheldpicline(widget, kDrawPick);
        return true;
      },
      [&](const DisplayEntry& moved, DisplaySurfaceRecord& surface) {
        const bool text = surface.textPosition > 0 && surface.edgeCount > 0;
        const std::int32_t textPosition = static_cast<std::int32_t>(surface.textPosition);
        DisplaySurfaceEdge* first = surface.edgeCount > 0 ? &surface.edges[0] : nullptr;
        if (text) {
          gettextrecord(&textPosition);
          const float reference[3] = {first->x, first->y, first->z};
          shiftText(1, reference);
          move(pictext.text1Position);
          move(pictext.text2Position);
        }
        for (std::uint32_t k = 0; k < surface.edgeCount; ++k) {
          DisplaySurfaceEdge& e = surface.edges[k];
          moveScreenPoint(mode, level, otherLevel, &e.x, &e.y, &e.z);
        }
        if (text) {
          const float reference[3] = {first->x, first->y, first->z};
          shiftText(-1, reference);
          puttextrecord(&textPosition);
        }
        talvosys.matrixLevel = saved;
        putpicsurf(moved.index.record);
        return false;
      }});
  if (lineDone) return;
  talvosys.matrixLevel = saved;
  tempscrn.entry = entry;
  tempscrn.application = current.index.applicationType;
  showpicindex(widget, kDrawPick);
}

void moveinscreen(short mode, short level, short otherLevel) {
  using namespace placement_matrices;
  forDisplayEntries([&](const DisplayEntry& entry) {
    if ((entry.index.flags & INDEX_SELECTED) != 0)
      moveinscreenentry(mode, level, otherLevel, entry.number);
  });
  qmGL_FlushAndShowDrawingPlane(false);
}

void MoveInScreenByIndex(std::int32_t modelIndex, short mode, short level, short otherLevel) {
  using namespace placement_matrices;
  forDisplayEntries([&](const DisplayEntry& entry) {
    if (entry.index.modelIndex == modelIndex)
      moveinscreenentry(mode, level, otherLevel, entry.number);
  });
  qmGL_FlushAndShowDrawingPlane(false);
}

void check4newautodimlines(Widget widget) {
  if (modulglobal.manipWallFlag == 0 && modulglobal.manipReferenceFlag == 0) return;
  if (zeichnung.autoDimUpdate == 0) return;
  if (check4referenzlinien() == 0) return;
  if (zeichnung.autoDimUpdate == 2 &&
      janein(widget, "Wollen Sie die Bemaßung aktualisieren?",
             "Sie können Ihre automatische Bemaßung an die geänderten Einträge anpassen.") != -1)
    return;
  autodimlinesaktualisierung(widget);
}

void showmatrix(short level) {
  double m[4][3];
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 3; ++column)
      m[row - 1][column - 1] =
          ViewMatrix[dim4(&ViewMatrix_ad, zeichnung.currentWindow, row, column, level)];
  std::printf(
      "\nmatrix<\n%5.2f,%5.2f,%5.2f,\n%5.2f,%5.2f,%5.2f,\n%5.2f,%5.2f,%5.2f,\n%5.2f,%5.2f,%5.2f\n>",
      m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2], m[3][0],
      m[3][1], m[3][2]);
}
