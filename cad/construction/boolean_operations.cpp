// Commands 45-49 and 442 (solids) and 443-448 (surfaces): two picked
// operands are handed to the solid engine through the temporary solid set
// "$BOOL", or to the surface engine through the work lists; after a success
// the operands go as the command asks and the result is shown.
#include "boolean_operations.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "cut_tables.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "help_line_services.h"
#include "manipulation.h"
#include "picking.h"
#include "solid_files.h"
#include "surface_writers.h"
#include "construction_commands.h"
#include "talvo_commands.h"
#include "work_ranges.h"
#include "qm_attrib.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Helpers live in a named namespace of their own: the kernel may be built
// in unity batches beside files with helpers of the same names.
namespace {
namespace boolean_command {

constexpr char kTitle[] = "Boolesche Operation";
constexpr char kSameEntry[] = "Bestimmen Sie verschiedene Körper.";
constexpr char kSolidsRefused[] = "Die beiden Körper können nicht bearbeitet werden.";
constexpr char kSurfacesRefused[] = "Die beiden Flächen können nicht bearbeitet werden.";

// Writing operands into the temporary set only: no entry is erased, and
// every face of a simple solid is written (3D wall ends included).
constexpr short kCutModeSections = 2;
// The operands are cut by z = 20000, above every model point.
constexpr double kPlaneA = 0, kPlaneB = 0, kPlaneC = -1, kPlaneD = 20000;
constexpr float kHelpCrossSize = 0.05F;

bool isSurfaceCommand(short command) { return command >= cmd::BoolSurfacesCommon; }

// Whether the first operand goes after a success.
bool erasesFirst(short command) {
  switch (command) {
    case cmd::BoolCommon: case cmd::BoolCut: case cmd::BoolMerge: case cmd::BoolSubDelete:
    case cmd::BoolSurfacesCommon: case cmd::BoolSurfacesCut: case cmd::BoolSurfacesMerge:
    case cmd::BoolSurfacesSubDelete:
      return true;
    default:
      return false;
  }
}

// State of new_erzeugebool between its calls.
struct BooleanCommand {
  std::int32_t first = 0;
};
BooleanCommand boolState;

void notice(const char* text) { qm_InfoWait(4, kTitle, text); }

void restart(Widget widget, short command) {
  global_times = 1;
  boolState.first = 0;
  showStepPrompt(widget, command);
}

// A simple or complex solid that is no wall part, or a wall axis with its
// solid.
bool isSolidOperand(std::int32_t record) {
  long n = record;
  if (functionreadindex_short(&n) == 0) return false;
  switch (cadindex.geometryKind) {
    case GEOMETRY_SOLID:
    case GEOMETRY_COMPLEX_SOLID:
      return cadindex.applicationType != APPLICATION_WALL_LINE;
    case GEOMETRY_LINE: {
      if (cadindex.applicationType != APPLICATION_WALL) return false;
      readattribut();
      char value[QM_ATTRIBUTE_SIZE];
      return qmCAD_GetAtrib1V(attribut, ">wso=", value) == 1;
    }
    default:
      return false;
  }
}

// The entry as planes and edges of the open temporary set under the
// operand mark.
void writeOperand(Widget widget, std::int32_t record, std::uint8_t mark) {
  solid.operand = mark;
  short side = 1;
  const short on = -1, off = 0;
  komplexsoliddo(widget, &record, 0, &side, &kPlaneA, &kPlaneB, &kPlaneC, &kPlaneD, &on, &on, &on,
                 &off);
}

// Takes the operand from the display and the drawing with its dependants.
void eraseOperand(Widget widget, std::int32_t record) {
  qmCAD_RemoveFromDisplayList(widget, record);
  dodeleteentity(record);
}

void runSolids(Widget widget, short command, std::int32_t first, std::int32_t second) {
  if (!isSolidOperand(first) || !isSolidOperand(second)) {
    notice(kSolidsRefused);
    return;
  }
  long result = 0;
  {
    BooleanSolidSet set;
    if (!set.isOpen()) return;
    const short cutMode = talvosys.cutMode;
    talvosys.cutMode = kCutModeSections;
    writeOperand(widget, first, 1);
    writeOperand(widget, second, 2);
    talvosys.cutMode = cutMode;
    solid.operand = 0;
    set.finish();
    result = functionboolsolids_lng(widget, command);
  }
  if (result == 0) {
    notice(kSolidsRefused);
    return;
  }
  if (erasesFirst(command)) eraseOperand(widget, first);
  eraseOperand(widget, second);
  qmCAD_DisplayDrawing(widget, 0);
}

void runSurfaces(Widget widget, short command, std::int32_t first, std::int32_t second) {
  resetlinep();
  short arcs = 0;
  long n = first;
  if (functionreadindex_short(&n) == 0 || functionreadsurf_short(widget, -1, &arcs, nullptr) == 0)
    return;
  const long line1 = talvosys.lineRangeStart;
  n = second;
  if (functionreadindex_short(&n) == 0 || functionreadsurf_short(widget, -1, &arcs, nullptr) == 0)
    return;
  const long line2 = talvosys.lineRangeStart;
  talvosys.lineRangeStart = static_cast<short>(line1);
  if (functionboolsurfaces_short(widget, line1, line2, command) == 0) {
    resetlinep();
    notice(kSurfacesRefused);
    return;
  }
  if (erasesFirst(command)) eraseOperand(widget, first);
  eraseOperand(widget, second);
  qmCAD_DisplayDrawing(widget, 0);
}

void pickStep(Widget widget, short command, float x, float y, float z) {
  const bool surfaces = isSurfaceCommand(command);
  std::int32_t picked = 0;
  if (remoteindicateentity_short(widget, &picked, x, y, z, surfaces ? "2" : "1,3,9",
                                 surfaces ? "10" : "", -1) == 0)
    return;
  if (global_times == 1) {
    boolState.first = picked;
    global_times = 2;
    showStepPrompt(widget, command);
    return;
  }
  if (picked == boolState.first) {
    notice(kSameEntry);
    restart(widget, command);
    return;
  }
  if (surfaces)
    runSurfaces(widget, command, boolState.first, picked);
  else
    runSolids(widget, command, boolState.first, picked);
  global_KommandoModus = 0;
}

// --- Piercing marks over the temporary solid set ----------------------------------

struct MarkEdge {
  float x1, y1, z1, x2, y2, z2;
};
struct MarkPlane {
  double a, b, c, d;
  bool visible;
  std::vector<MarkEdge> edges;  // visible edges only
  std::vector<MarkEdge> outline;
};
using MarkSolid = std::vector<MarkPlane>;

std::vector<MarkSolid> readMarkSolids() {
  std::vector<MarkSolid> solids;
  for (std::int32_t s = 1; s <= hidden.tempSolidCount; ++s) {
    functionreadsolid4planes_short(&s);
    MarkSolid planes;
    for (std::int32_t p = solid.firstPlane; p > 0;) {
      MarkPlane mark{};
      mark.visible = functionreadplane_short(p) == 1 &&
                     (plane.flags & (PLANE_NOT_SHOWN | PLANE_FREE_LINES)) == 0;
      mark.a = plane.a;
      mark.b = plane.b;
      mark.c = plane.c;
      mark.d = plane.d;
      const std::int32_t next = plane.nextPlane;
      for (std::int32_t e = plane.firstEdge; e > 0; e = kante.nextEdge) {
        const bool visible =
            functionreadkante_short(&e) == 1 && (kante.flags & EDGE_INVISIBLE) == 0;
        const MarkEdge edge{kante.x1, kante.y1, kante.z1, kante.x2, kante.y2, kante.z2};
        mark.outline.push_back(edge);
        if (visible) mark.edges.push_back(edge);
      }
      planes.push_back(std::move(mark));
      p = next;
    }
    solids.push_back(std::move(planes));
  }
  return solids;
}

// The plane's outline as work lines 1 onwards.
void loadOutline(const MarkPlane& mark) {
  resetlinep();
  short n = 0;
  for (const MarkEdge& e : mark.outline) {
    workPoint(n + 1) = {e.x1, e.y1, e.z1};
    workPoint(n + 2) = {e.x2, e.y2, e.z2};
    WorkLine& line = workLine(n / 2 + 1);
    line.startPoint = static_cast<short>(n + 1);
    line.endPoint = static_cast<short>(n + 2);
    n = static_cast<short>(n + 2);
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = n;
  talvosys.lineRangeEnd = static_cast<short>(n / 2);
}

// Where visible edges of `other` pierce the plane inside its outline.
void collectPiercings(const MarkPlane& mark, const MarkSolid& other,
                      std::vector<std::array<float, 3>>& points) {
  loadOutline(mark);
  for (const MarkPlane& target : other)
    for (const MarkEdge& e : target.edges) {
      float x = 0, y = 0, z = 0;
      if (functionlinecutsplane_short(&e.x1, &e.y1, &e.z1, &e.x2, &e.y2, &e.z2, &mark.a, &mark.b,
                                      &mark.c, &mark.d, &x, &y, &z) == 0 ||
          functionpointonline3d_short(&x, &y, &z, &e.x1, &e.y1, &e.z1, &e.x2, &e.y2, &e.z2) == 0 ||
          functionpointinpolygon3d_short(&x, &y, &z, &linep_ad, linep, &koor_ad, koor) == 0)
        continue;
      points.push_back({x, y, z});
    }
}

// Help crosses where visible edges of one solid pierce visible planes of
// another; the crosses are drawn after all tests, as drawing uses the work
// lists that hold the outlines.
void markAllPiercings(Widget widget) {
  const std::vector<MarkSolid> solids = readMarkSolids();
  std::vector<std::array<float, 3>> points;
  for (std::size_t i = 0; i < solids.size(); ++i)
    for (const MarkPlane& mark : solids[i]) {
      if (!mark.visible || mark.outline.size() < 3) continue;
      for (std::size_t j = 0; j < solids.size(); ++j)
        if (j != i) collectPiercings(mark, solids[j], points);
    }
  resetlinep();
  for (const auto& p : points) drawhelpcross(widget, p[0], p[1], p[2], kHelpCrossSize);
}

}  // namespace boolean_command
}  // namespace

short new_erzeugebool(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag) {
  return pointSteps(
      phase, pointFlag,
      [&] {
        boolean_command::boolState = {};
        return startSteps(widget, command);
      },
      [&] {
        if (global_times < 1 || global_times > 2) return;
        takeCurrentPoint(x, y, z);
        boolean_command::pickStep(widget, command, x, y, z);
      });
}

short functiondobooleanbeta_short(Widget widget) {
  boolean_command::markAllPiercings(widget);
  return 0;
}
