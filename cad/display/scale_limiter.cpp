// The scale limiter of the drawing: the stretch the cutting commands and
// the render scene apply along the axes of its scale fixpoint surface.
#include "display_list.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_kernel_arrays.h"
#include "qm_system.h"

ScaleLimiter slim{};

void check4scalelines() {
  slim = ScaleLimiter{};
  if (talvosys.indexHandle == nullptr || koor == nullptr) return;
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    if (functionreadindex_short(&n) == 0 ||
        cadindex.applicationType != APPLICATION_SCALE_FIXED_POINT)
      continue;
    resetlinep();
    short hasArcs = 0;
    if (functionreadsurf_short(nullptr, -1, &hasArcs, nullptr) == 0) continue;
    transformiereelementdaten();
    const ModelPoint& first = workPoint(talvosys.pointRangeStart);
    slim.x = {1, 0, first.x};
    slim.y = {1, 0, first.y};
    slim.z = {1, 0, first.z};
  }
}
