// Drawings and solid sets derived from the 3D model: the facade
// development (118), the planes or triangles as surfaces (124, 125), the
// triangulated solid set of the exports, and what every derived view does
// with the result of pass 1.
#include "derived_views.h"
#include "hidden_lines.h"

#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "evaluation_options.h"
#include "geometry.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "solid_triangulation.h"
#include "surface_writers.h"

#include "qm_dim.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace derived_views {
namespace {

constexpr const char* kTriangulationSource = "tlv4hidd-triangulieren";
constexpr const char* kEmptyDrawing = "Die Zeichnung ist leer.";
// Size of each of the two zero-filled buffers that qm_SelectFile gets for the directory and the
// file name.
constexpr int kNameBuffer = 1024;

// The target drawing chosen with the chooser of `kind`, its name without
// extension; false when cancelled.
bool chooseTarget(Widget widget, short kind, std::string& directory, std::string& name) {
  std::vector<char> dir(kNameBuffer, '\0'), file(kNameBuffer, '\0');
  if (qm_SelectFile(widget, kind, 1, dir.data(), file.data()) == 0) return false;
  directory = dir.data();
  name = file.data();
  // Only the part from the last dot on is cut: "haus.eg.dat" becomes "haus.eg". A name without a
  // dot stays as it is.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // Both strings are already set here, so a caller must go by the result and not by whether they
  // are filled.
  return targetUsable(widget, directory.c_str(), name.c_str());
}

// Runs pass 1 without a cutting plane, writing the solid set `name` into the temporary directory.
// The three switches use 0 for leave out and -1 for take. The result goes to passoneresult, which
// accepts only -1.
short runPassOne(Widget widget, const char* name, short lines, short surfaces, short solids) {
  talvosys.cutMode = 0;
  short reserved = 0, all = -1, side = kUncutSide;
  // The callee takes addresses, so the constants of the uncut plane are handed over as local
  // copies.
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  return functionerzeugesolidfile_short(widget, talvosys.directory[SYSDIR_TMP], name, &lines,
                                        &surfaces, &solids, &reserved, &all, &side, &a, &b, &c,
                                        &d);
}

// How the planes of a solid set become surfaces of the target drawing.
struct SurfaceRule {
  bool invisibleEdges;  // taken too, with the line colour "opaque"
  bool textures;        // "txt=" of the plane's texture as attribute
  // With 1 or more, a plane that yielded no line at all is never written.
  int fewestLines;      // a surface needs at least this many lines
  bool reversed;        // edge order reversed before writing
};

// Writes every plane of the open solid set <directory>/<name> as a surface
// (application type 10) of the open target drawing, with progress.
void planesToSurfaces(Widget widget, const SurfaceRule& rule) {
  // The length in bytes bounds the record loop and is also the full scale of the progress display.
  const long length = vdisk_lof(hidden.solidPlanes);
  qmVw_DisplayProcedure(widget, qm_LangTrans("Lese Körperdatei."),
                        static_cast<std::uint32_t>(std::max(length, 0L)), 0, 1);
  // Two points a line; the writer adds the jump vertices to the points.
  const int room = std::max(1, (static_cast<int>(koor_ad.upper[1]) - 1) / 3);
  // Planes count from 1, and record n is read only if it lies completely within the file. With
  // room for the header and two and a half records, n stops after 2.
  for (std::int32_t n = 1;
       static_cast<long>(kPlaneFileHeaderSize) + n * static_cast<long>(kPlaneRecordSize) <= length;
       ++n) {
    readplanesolid(&n);
    // The end mark finishes the set even when more records would fit into the file length.
    if (plane.flags == PLANE_END_MARK) break;
    qmVw_DisplayProcedure(widget, "", static_cast<std::uint32_t>(std::max(length, 0L)),
                          static_cast<std::uint32_t>(vdisk_ftell(hidden.solidPlanes)), 3);
    // The loop body works on this copy, so it keeps the values of this plane whatever the calls
    // below do to the global record.
    const PlaneRecord current = plane;
    std::string attribute;
    if (rule.textures && current.textureReference > 0) {
      const std::string texture = holetexturfromsolid();
      attribute = _gtprintf("txt=%s;", texture.c_str());
    }
    int lines = 0;
    // The chain ends at link 0. A chain longer than `room` is taken only up to that many lines;
    // with an upper bound of 3001 points, room is 1000 lines, which fill 2000 points and leave the
    // rest for jump vertices.
    for (std::int32_t e = current.firstEdge; e > 0 && lines < room;) {
      readsolkante(e);
      // The link is taken before the test for invisible edges; otherwise the `continue` would read
      // the same edge forever.
      e = kante.nextEdge;
      const bool invisible = (kante.flags & EDGE_INVISIBLE) != 0;
      if (invisible && !rule.invisibleEdges) continue;
      ++lines;
      workPoint(2 * lines - 1) = ModelPoint{kante.x1, kante.y1, kante.z1};
      workPoint(2 * lines) = ModelPoint{kante.x2, kante.y2, kante.z2};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(2 * lines - 1);
      line.endPoint = static_cast<std::int16_t>(2 * lines);
      // A visible edge gets the colour of its plane, not its own. The precision cuts a long name
      // so that the terminating zero still fits.
      std::snprintf(line.color, sizeof line.color, "%.*s", static_cast<int>(sizeof line.color - 1),
                    invisible ? "opaque" : current.lineColorName);
      std::snprintf(line.secondColor, sizeof line.secondColor, "%.*s",
                    static_cast<int>(sizeof line.secondColor - 1), current.fillColorName);
      line.opacity = 100;
      line.layer = current.layer;
      line.pen = current.pen;
      line.lineType = 1;
      line.width = 1;
      workLine(lines) = line;
    }
    // The calls below are handed the whole work arrays; these ranges mark the part that this plane
    // has filled, so they must be set first.
    talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(2 * lines);
    talvosys.lineRangeStart = 1;
    talvosys.lineRangeEnd = static_cast<std::int16_t>(lines);
    if (lines >= rule.fewestLines) {
      // Reverses the lines in the work arrays, so it has to come before the surface is written
      // from them.
      if (rule.reversed) invertierepolyumlaufsinn();
      functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255, attribute.c_str(), &linep_ad,
                             linep, &koor_ad, koor);
    }
    // Reset for skipped planes too, so that no range outlives its plane.
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  }
  qmVw_DisplayProcedure(widget, "", 0, 0, 5);
}

// Writes the planes of the solid set <tmp>/<setName> as surfaces into the
// drawing <directory>/<name> and finishes it with its question.
void writeSurfaceDrawing(Widget widget, const char* setName, const std::string& directory,
                         const std::string& name, const SurfaceRule& rule) {
  {
    // The inner block ends the waiting cursor before the closing call with its question.
    const WaitingCursorScope cursor(widget);
    opensolidfile(talvosys.directory[SYSDIR_TMP], setName);
    short spare = 0;
    // Step 1 opens the target drawing and step 2 below finishes it; the surfaces must be written
    // between the two.
    handlenewzielzeichnung(widget, directory.c_str(), name.c_str(), 1, &spare);
    planesToSurfaces(widget, rule);
    closesolidfile();
  }
  short spare = 0;
  handlenewzielzeichnung(widget, directory.c_str(), name.c_str(), 2, &spare);
}

}  // namespace
}  // namespace derived_views

// Turns the result of pass 1 into go on or stop. Only -1 goes on; for any other value the display
// list is shown again and the message line cleared. 1 reports the empty drawing, 0 reports
// `cancelled`, or nothing when that is null.
bool passoneresult(Widget widget, short result, const char* cancelled) {
  if (result == -1) return true;
  qmCAD_ShowDisplayList(widget, 1);
  qm_Info(0, "", "");
  if (result == 1) qm_InfoWait(4, "", qm_LangTrans(derived_views::kEmptyDrawing));
  if (result == 0 && cancelled != nullptr) qm_InfoWait(4, "", qm_LangTrans(cancelled));
  return false;
}

// Writes the triangulated set in two stages: pass 1 puts an intermediate set, named after the
// drawing, into the temporary directory, and triangulatesolidfile reads it from there and writes
// <directory>/<name>.
bool qmCAD_CreateTriangulateSolidFile(Widget widget, const char* directory, const char* name) {
  namespace dv = derived_views;
  if (qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0) {
    qm_InfoWait(4, "", qm_LangTrans(dv::kEmptyDrawing));
    return false;
  }
  // This path needs cut mode 1, while runPassOne sets 0, so pass 1 is called directly here.
  talvosys.cutMode = 1;
  short lines = 0, surfaces = -1, solids = -1, reserved = 0, all = -1, side = kUncutSide;
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  const char* tmp = talvosys.directory[SYSDIR_TMP];
  const short result =
      functionerzeugesolidfile_short(widget, tmp, talvosys.drawingName, &lines, &surfaces, &solids,
                                     &reserved, &all, &side, &a, &b, &c, &d);
  if (!passoneresult(widget, result, nullptr)) return false;
  // Works on the intermediate set, so it belongs after pass 1 and before the triangulation that
  // reads the set.
  sortsolidtextures(tmp, talvosys.drawingName);
  const bool done = triangulatesolidfile(widget, tmp, talvosys.drawingName, directory, name);
  if (!done)
    qm_Error(QM_ERR_PROGRAM, qm_LangTrans("Fehler in der Triangulierung."), dv::kTriangulationSource,
             "qmCAD_CreateTriangulateSolidFile", __LINE__);
  qm_Info(0, "", "");
  return done;
}

// Asks for the target and the options before pass 1 starts, so cancelling either one leaves no
// solid set behind.
void fassadenabwicklung(Widget widget) {
  namespace dv = derived_views;
  if (functioncheck4saving_short(widget) == 0) return;
  std::string directory, name;
  if (!dv::chooseTarget(widget, 28, directory, name)) return;
  short lines = 0, surfaces = 0, solids = 0;
  if (functionfassadenoption_short(widget, &lines, &surfaces, &solids) == 0) return;
  const short result = dv::runPassOne(widget, kPassOneSetName, lines, surfaces, solids);
  if (passoneresult(widget, result, nullptr)) {
    dv::writeSurfaceDrawing(widget, kPassOneSetName, directory, name,
                            {.invisibleEdges = false, .textures = false, .fewestLines = 1,
                             .reversed = false});
    global_KommandoModus = cmd::ManipPlan;
  }
  // Outside the condition, so the temporary set is also removed when pass 1 gave no usable result.
  killsolidfile(talvosys.directory[SYSDIR_TMP], kPassOneSetName);
  qm_Info(0, "", "");
}

// Serves two commands: Drawing2Triangles takes lines, surfaces and solids without asking and
// triangulates the set first; otherwise the options are asked for and the planes are written as
// they are.
void solid2newsurfaces(Widget widget, short command) {
  namespace dv = derived_views;
  if (functioncheck4saving_short(widget) == 0) return;
  std::string directory, name;
  if (!dv::chooseTarget(widget, 27, directory, name)) return;
  short lines = -1, surfaces = -1, solids = -1, spare = 0;
  if (command != cmd::Drawing2Triangles &&
      functionhiddenoption_short(widget, &lines, &surfaces, &solids, &spare) == 0) {
    qmCAD_ShowDisplayList(widget, 1);
    qm_Info(0, "", "");
    return;
  }
  // A copy of the name, so that the set is still found under it should the global change during
  // the later steps.
  const std::string drawing = talvosys.drawingName;
  const short result = dv::runPassOne(widget, drawing.c_str(), lines, surfaces, solids);
  if (!passoneresult(widget, result, nullptr)) return;
  std::string set = drawing;
  const char* tmp = talvosys.directory[SYSDIR_TMP];
  if (command == cmd::Drawing2Triangles) {
    // Source and result share the temporary directory and need different names: "haus" is read and
    // "haus_tria" written.
    set += "_tria";
    if (!triangulatesolidfile(widget, tmp, drawing.c_str(), tmp, set.c_str())) {
      qm_Error(QM_ERR_PROGRAM, qm_LangTrans("Fehler in Triangulierung."), dv::kTriangulationSource,
               "solid2newsurfaces", __LINE__);
      killsolidfile(tmp, drawing.c_str());
      return;
    }
  }
  dv::writeSurfaceDrawing(widget, set.c_str(), directory, name,
                          {.invisibleEdges = true, .textures = true, .fewestLines = 2,
                           .reversed = true});
}
