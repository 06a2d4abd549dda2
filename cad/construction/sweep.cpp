// Sweep (328): a profile surface carried along the edges of a path surface.
// Copies of the profile are projected along each edge onto the mitre plane
// at its end, side faces join consecutive copies, and a complex solid is
// formed from the side faces; path, profile and copies are erased only once
// the solid is written.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "manipulation.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sweep {
namespace {

using Vector = std::array<double, 3>;

// Index i means the same edge in `starts`, `ends` and `lines`. The point numbers inside the copied
// lines belong to the read that filled them and go stale with the next one, so later code works
// from the stored coordinates.
struct Outline {
  std::vector<ModelPoint> starts, ends;
  std::vector<WorkLine> lines;
  short applicationType = 0;
  short flags = 0;
  std::string attribute;
};

// Surface n with its edges (start and end points in order); false when it
// cannot be read.
bool readOutline(Widget widget, long n, Outline& outline) {
  resetlinep();
  if (functionreadindex_short(&n) == 0) return false;
  outline.applicationType = cadindex.applicationType;
  outline.flags = cadindex.flags;
  readattribut();
  outline.attribute = qm_field::text(attribut);
  if (functionreadsurf_short(widget, 1, nullptr, nullptr) == 0) return false;
  // The range includes both of its ends. Edges are copied out because a second readOutline goes
  // through the same work arrays, and erzeugeseitenflaechen needs two outlines at once.
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    outline.lines.push_back(line);
    outline.starts.push_back(workPoint(line.startPoint));
    outline.ends.push_back(workPoint(line.endPoint));
  }
  return true;
}

// Unit direction of an edge; false when it is shorter than 0.00001.
bool directionOf(const ModelPoint& s, const ModelPoint& e, Vector& u) {
  float ux = 0, uy = 0, uz = 0, length = 0;
  // On failure u is left as it was, so the caller must test the result before using the direction.
  if (qmCAD_Get3DVector(s.x, s.y, s.z, e.x, e.y, e.z, &ux, &uy, &uz, &length) == 0) return false;
  u = {ux, uy, uz};
  return true;
}

// The copies of the profile along the path, each from the one before.
class Copier {
 public:
  Copier(Widget widget, std::int32_t profile) : widget_(widget), current_(profile) {}

  // Projects from the latest copy that succeeded. When dosweep returns 0 or less, nothing is
  // stored and `current_` stays, so the next copy starts from the last good one and the side faces
  // later span the gap.
  void copy(const ModelPoint& at, const Vector& normal, const Vector& along) {
    const std::int32_t record = dosweep(widget_, current_, at.x, at.y, at.z,
                                        static_cast<float>(along[0]), static_cast<float>(along[1]),
                                        static_cast<float>(along[2]), normal[0], normal[1],
                                        normal[2]);
    if (record <= 0) return;
    current_ = record;
    copies_.push_back(record);
  }
  const std::vector<std::int32_t>& copies() const { return copies_; }

 private:
  Widget widget_;
  std::int32_t current_;
  std::vector<std::int32_t> copies_;
};

// Outlives a single call, because path and profile are picked in separate calls of new_sweep.
struct SweepState {
  std::int32_t path = 0;
};

SweepState state;

}  // namespace
}  // namespace sweep

std::int32_t dosweep(Widget widget, std::int32_t record, float px, float py, float pz, float dx,
                     float dy, float dz, double a, double b, double c) {
  long n = record;
  if (functionreadindex_short(&n) == 0) return 0;
  // d makes p satisfy ax + by + cz + d = 0, and s is how much ax + by + cz grows per unit step
  // along the direction. For p = (0, 0, 10) with normal and direction both (0, 0, 1), d is -10 and
  // s is 1.
  const double d = -(a * px + b * py + c * pz);
  const double s = a * dx + b * dy + c * dz;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  const std::int32_t written = functionaddprojektionsurface_lng(
      widget, record, -1, a, b, c, d, static_cast<float>(s), dx, dy, dz);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return written;
}

// Edge i of one copy is paired with edge i of the other, so both must list their edges in the same
// order; surplus edges are ignored. Faces are appended after the `*count` already present, which
// lets the caller collect every span in one array.
void erzeugeseitenflaechen(Widget widget, std::int32_t copyA, std::int32_t copyB,
                           const ArrayDescriptor* faces_ad, std::int32_t* faces, int* count) {
  sweep::Outline a, b;
  if (copyA <= 0 || copyB <= 0 || !sweep::readOutline(widget, copyA, a) ||
      !sweep::readOutline(widget, copyB, b))
    return;
  const std::size_t edges = std::min(a.lines.size(), b.lines.size());
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  for (std::size_t i = 0; i < edges; ++i) {
    const ModelPoint corners[4] = {a.starts[i], b.starts[i], b.ends[i], a.ends[i]};
    for (int k = 0; k < 4; ++k) {
      workPoint(k + 1) = corners[k];
      WorkLine line = a.lines[i];
      line.startPoint = static_cast<std::int16_t>(k + 1);
      line.endPoint = static_cast<std::int16_t>(k == 3 ? 1 : k + 2);
      workLine(k + 1) = line;
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = 4;
    const std::int32_t face = functionaddnewsurf_lng(a.applicationType, a.flags, 255,
                                                     a.attribute.c_str(), &linep_ad, linep,
                                                     &koor_ad, koor);
    // The count moves only on success, so a failed face leaves no gap in entries 1 to `*count`.
    if (face <= 0) continue;
    faces[dim1(faces_ad, *count + 1)] = face;
    ++*count;
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

std::int32_t dosweepsolid(Widget widget, std::int32_t path, std::int32_t profile) {
  using sweep::Vector;
  sweep::Outline route;
  if (!sweep::readOutline(widget, path, route) || route.lines.empty()) return 0;
  const bool closed = route.applicationType == APPLICATION_NORMAL_SURFACE;
  const std::size_t edges = route.lines.size();
  std::vector<Vector> u(edges);
  std::vector<bool> valid(edges);
  for (std::size_t k = 0; k < edges; ++k)
    valid[k] = sweep::directionOf(route.starts[k], route.ends[k], u[k]);

  sweep::Copier copier(widget, profile);
  const std::size_t last = edges - 1;
  // With all edges long enough, an open path of 3 edges gets 4 copies: square at the start, mitred
  // at two joints, square at the end. A closed path of 4 edges also gets 4, since its first copy
  // already sits at the joint of last and first edge.
  for (std::size_t k = 0; k < edges; ++k) {
    if (!valid[k]) continue;
    const bool nextValid = k < last && valid[k + 1];
    if (edges == 1) {
      copier.copy(route.starts[k], u[k], u[k]);
      copier.copy(route.ends[k], u[k], u[k]);
      break;
    }
    if (k == 0) {
      if (!closed)
        copier.copy(route.starts[0], u[0], u[0]);
      else if (valid[last])
        copier.copy(route.ends[last], mitreNormal(u[last], u[0]), u[0]);
    }
    // The mitre plane depends on both edges of the joint, but the projection runs along the edge
    // that ends there.
    if (k < last) {
      if (nextValid) copier.copy(route.ends[k], mitreNormal(u[k], u[k + 1]), u[k]);
    } else if (!closed) {
      copier.copy(route.ends[last], u[last], u[last]);
    }
  }
  const std::vector<std::int32_t>& copies = copier.copies();
  if (copies.empty()) return 0;

  const int slots = koor_ad.upper[1];
  std::vector<std::int32_t> faces(static_cast<std::size_t>(slots) + 1);
  const ArrayDescriptor facesAd{1, sizeof(std::int32_t), {0, 0}, {0, slots}, "sweep.faces"};
  int count = 0;
  for (std::size_t k = 0; k + 1 < copies.size(); ++k)
    erzeugeseitenflaechen(widget, copies[k], copies[k + 1], &facesAd, faces.data(), &count);
  // Joining the last copy to the first closes the ring: 4 copies give 3 spans above and the fourth
  // here.
  if (closed && copies.size() > 1)
    erzeugeseitenflaechen(widget, copies.back(), copies.front(), &facesAd, faces.data(), &count);
  if (count == 0) return 0;

  qmCAD_SyncEntry2Model(widget, kSyncMark);
  const std::int32_t solid = functionaddnewksolid_lng(nullptr, &facesAd, faces.data(),
                                                      static_cast<short>(count), "p",
                                                      APPLICATION_NORMAL, "");
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  // Without a solid, path and profile stay in the drawing. The side faces are not among the
  // records deleted below.
  if (solid == 0) return 0;
  dodeleteentity(path);
  dodeleteentity(profile);
  for (std::int32_t copy : copies) dodeleteentity(copy);
  return solid;
}

// Step 1 stores the path, step 2 takes the profile and runs the sweep. A pick that finds nothing
// returns with `global_times` unchanged, so the same step is repeated. After the second pick the
// command starts over whether or not a solid was made.
short new_sweep(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag) {
  return pointSteps(
      phase, pointFlag, [&] { return startSteps(widget, command); },
      [&] {
        takeCurrentPoint(x, y, z);
        std::int32_t index = 0;
        if (remoteindicateentity_short(widget, &index, x, y, z, "2", "8,10", 1) == 0) return;
        if (global_times == 1) {
          sweep::state.path = index;
          global_times = 2;
          showStepPrompt(widget, command);
          return;
        }
        if (dosweepsolid(widget, sweep::state.path, index) != 0) qmCAD_DisplayDrawing(widget, 0);
        startSteps(widget, command);
      });
}
