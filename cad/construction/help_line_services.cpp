// Services around help lines: the one-step deletion of every help line,
// the question that brings the current window into plan view, help crosses,
// help lines from help-frame points, and a point dropped onto a plane.
#include "help_line_state.h"
#include "help_line_services.h"

#include "command_handlers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "selection.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_widgets.h"
#include "qm_window_records.h"

#include <cmath>
#include <cstdint>

namespace help_lines {
namespace {

// Asks before changing drawing or view: -1 means yes, and after any other answer the function
// returns 0 and leaves both alone. New lines go through addnewhelpline with a last argument of 0,
// which makes the two triples end points. drawhelpcross brackets its pair in one undo step, while
// addnewshorthelpline opens none and leaves that to its caller.
constexpr char kDeleteQuestion[] = "Wollen Sie die Hilfslinien löschen?";
constexpr char kDeleteText[] = "Alle in Ihrer Zeichnung vorhandenen Hilfslinien werden gelöscht.";
constexpr char kPlanViewQuestion[] =
    "Diese Anwendung ist nur in der Aufsicht möglich. Wollen Sie in die Aufsicht wechseln?";
constexpr char kPlanViewText[] =
    "Diese Funktion kann nur arbeiten, wenn Sie Ihre Zeichnung plan ausrichten.";

}  // namespace
}  // namespace help_lines

std::int32_t helplinedelete(Widget widget) {
  using namespace help_lines;
  if (janein(widget, kDeleteQuestion, kDeleteText) != -1) return 0;
  {
    WaitingCursorScope watch(widget);
    std::int32_t lastErased = 0;  // an entity may have several display entries
    walkDisplayList({}, [&](const DisplayEntry& entry) {
      if (entry.index.applicationType != APPLICATION_HELP_LINE) return;
      showpicindex(widget, kDrawEraseNoPick);
      const std::int32_t model = entry.index.modelIndex;
      // Compares only with the entity erased just before: display entries of entities 7, 7, 9
      // erase 7 once and 9 once, while eraseDisplayEntry still runs for all three.
      if (model != lastErased) {
        long n = model;
        eraseindex(&n);
        lastErased = model;
      }
      eraseDisplayEntry(entry);
    });
    qmGL_FlushAndShowDrawingPlane(false);
  }
  return checkifempty(widget);
}

short functioncontrolplanviewok_short(Widget widget) {
  using namespace help_lines;
  const WindowRecord& window = fenster[dim1(&fenster_ad, zeichnung.currentWindow)];
  if (qmCad_CheckCadView(static_cast<std::uint8_t>(window.viewNumber), 1) != 0) return -1;
  if (qm_Query(widget, kPlanViewQuestion, kPlanViewText, 1) != -1) return 0;
  _ViewModel(kViewPlan, 1);
  return -1;
}

void drawhelpcross(Widget widget, float x, float y, float z, float halfSize) {
  const float h = halfSize;
  help_lines::UndoStep undo(widget);
  // With halfSize 0.25 at (1, 2) the strokes run from (0.75, 2.25) to (1.25, 1.75) and from (0.75,
  // 1.75) to (1.25, 2.25), both at height z.
  addnewhelpline(x - h, y + h, z, x + h, y - h, z, 0);
  addnewhelpline(x - h, y - h, z, x + h, y + h, z, 0);
}

void addnewshorthelpline(const float* x1, const float* y1, const float* z1, const float* x2,
                         const float* y2, const float* z2) {
  float a[3] = {*x1, *y1, *z1}, b[3] = {*x2, *y2, *z2};
  retransform2xy(&a[0], &a[1], &a[2]);
  retransform2xy(&b[0], &b[1], &b[2]);
  addnewhelpline(a[0], a[1], a[2], b[0], b[1], b[2], 0);
}

short projPoint2Plane(double a, double b, double c, double d, float px, float py, float pz,
                      float* x, float* y, float* z) {
  // The foot is where the line through the point along the normal cuts the plane, so a normal of
  // almost no length is refused. A level plane at height 5 takes (1, 2, 9) to (1, 2, 5).
  if (std::sqrt(a * a + b * b + c * c) < 0.00001) return 0;
  const float qx = px + static_cast<float>(a), qy = py + static_cast<float>(b),
              qz = pz + static_cast<float>(c);
  // The cut goes into locals first, so x, y and z keep their values whenever 0 is returned.
  float fx = 0, fy = 0, fz = 0;
  if (functionlinecutsplane_short(&px, &py, &pz, &qx, &qy, &qz, &a, &b, &c, &d, &fx, &fy, &fz) ==
      0)
    return 0;
  *x = fx, *y = fy, *z = fz;
  return 1;
}
