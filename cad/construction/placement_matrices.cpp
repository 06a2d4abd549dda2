// The matrices of the manipulation commands: the box of six planes over a
// screen rectangle, the on-screen move of drawn entries before the files
// are rewritten, and the automatic dimension check after walls or
// reference surfaces changed. The placement of one three-point frame onto
// another is the view geometry's (generiereplazierungsmatrix).
#include "manipulation.h"

#include "dimensions.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_checks.h"
#include "drawing_records.h"
#include "drawing_services.h"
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

// One point moved as moveinscreenentry's mode says.
void moveScreenPoint(short mode, short level, short otherLevel, float* x, float* y, float* z) {
  // Mode -1 sends the point through the matrix of `level`. Mode 0 with equal levels takes it back
  // through that matrix, and mode 0 with different levels sends it through the matrix of
  // `otherLevel`. With other modes the point stays as it is. The matrix is chosen through
  // talvosys.matrixLevel, which stays changed on return, so moveinscreenentry has to put it back.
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

// Moves both text positions by the reference point: sign 1 turns stored offsets into model points,
// sign -1 turns model points back into offsets. The text record must already be loaded, since the
// change happens in the current record.
void shiftText(float sign, const float* reference) {
  TextRecord& text = currentTextRecord();
  for (float* p : {text.text1Position, text.text2Position})
    for (int i = 0; i < 3; ++i) p[i] += sign * reference[i];
}

template <typename Each>
void forDisplayEntries(Each each) {
  // The walk object has to live until walkDisplayList returns, so it is a named local and not a
  // temporary.
  const DisplayListWalk walk;
  walkDisplayList({}, each);
}

}  // namespace
}  // namespace placement_matrices

// Builds the plane equations that functionineinerbox_short tests. The rectangle is given in view
// coordinates and stretched in depth to a box, whose eight corners are taken back to model space.
// Row i of `planes` receives a, b, c, d of plane i in columns 1 to 4.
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
  // The order of the three corners fixes which way a plane faces, and all six are wound alike:
  // before the retransform their right-handed normals point out of the box when x1 < x2 and y1 <
  // y2. Exchanging just one coordinate pair turns all six round. Reordering a single triple would
  // break the common sign the inside test relies on.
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

// Tests work point 1, which the caller must have loaded, against the planes from calcboxmargins.
// The point is inside while a*x + b*y + c*z + d is not negative for all six, so a point exactly on
// a plane counts as inside. With the plane (0, 0, -1, 10), z = 4 gives 6 and passes, while z = 12
// gives -2 and returns 0.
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
  TextRecord& textRecord = currentTextRecord();
  using namespace placement_matrices;
  Widget widget = nullptr;
  tempscrn.entry = entry;
  // moveScreenPoint overwrites the matrix level, so both branches put this value back before they
  // write the record.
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
        // Text positions are stored relative to the line's start. They are made absolute with the
        // old start, moved, and made relative again with the new one. With a start at x = 10 and
        // an offset of 2, a move by 5 gives 17 for the text and 15 for the start, so 2 is stored
        // again; under a rotation the offset turns too.
        if (text) {
          gettextrecord(&line.textPosition);
          const float reference[3] = {line.x1, line.y1, line.z1};
          shiftText(1, reference);
          move(textRecord.text1Position);
          move(textRecord.text2Position);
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
        // True ends the work for lines, which are already redrawn here; surfaces return false and
        // are redrawn by number below.
        return true;
      },
      [&](const DisplayEntry& moved, DisplaySurfaceRecord& surface) {
        const bool text = surface.textPosition > 0 && surface.edgeCount > 0;
        const std::int32_t textPosition = static_cast<std::int32_t>(surface.textPosition);
        // Null for a surface without edges. `text` also demands an edge, so the pointer is not
        // followed in that case.
        DisplaySurfaceEdge* first = surface.edgeCount > 0 ? &surface.edges[0] : nullptr;
        if (text) {
          gettextrecord(&textPosition);
          const float reference[3] = {first->x, first->y, first->z};
          shiftText(1, reference);
          move(textRecord.text1Position);
          move(textRecord.text2Position);
        }
        for (std::uint32_t k = 0; k < surface.edgeCount; ++k) {
          DisplaySurfaceEdge& e = surface.edges[k];
          moveScreenPoint(mode, level, otherLevel, &e.x, &e.y, &e.z);
        }
        if (text) {
          // Read again after the loop, because the first edge point has moved and the offsets must
          // refer to its new place.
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

// Moves the display entries whose selected flag is set; the drawing plane is flushed once after
// the walk, not per entry.
void moveinscreen(short mode, short level, short otherLevel) {
  using namespace placement_matrices;
  forDisplayEntries([&](const DisplayEntry& entry) {
    if ((entry.index.flags & INDEX_SELECTED) != 0)
      moveinscreenentry(mode, level, otherLevel, entry.number);
  });
  qmGL_FlushAndShowDrawingPlane(false);
}

// As moveinscreen, but chosen by the model record: one record can own several display entries, and
// each one the walk meets is moved.
void MoveInScreenByIndex(std::int32_t modelIndex, short mode, short level, short otherLevel) {
  using namespace placement_matrices;
  forDisplayEntries([&](const DisplayEntry& entry) {
    if (entry.index.modelIndex == modelIndex)
      moveinscreenentry(mode, level, otherLevel, entry.number);
  });
  qmGL_FlushAndShowDrawingPlane(false);
}

// Runs through its conditions from cheap to intrusive, so the question appears only when walls or
// references were changed, updating is switched on and check4referenzlinien reports something. An
// autoDimUpdate of 2 asks first and goes on only at -1; other nonzero values update without
// asking.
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
  // Prints the matrix of one level for the current window to standard output. The view array
  // counts rows and columns from 1, the local copy from 0.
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
