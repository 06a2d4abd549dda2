// Drawings and solid sets derived from the 3D model: the triangulated solid
// set of the exports, and what every derived view does with the result of
// pass 1.
#include "derived_views.h"
#include "hidden_lines.h"

#include "drawing_files.h"
#include "solid_passes.h"
#include "solid_triangulation.h"

#include "qm_error.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_window_layout.h"

namespace derived_views {
namespace {

constexpr const char* kTriangulationSource = "tlv4hidd-triangulieren";
constexpr const char* kEmptyDrawing = "Die Zeichnung ist leer.";

}  // namespace
}  // namespace derived_views

bool passoneresult(Widget widget, short result, const char* cancelled) {
  if (result == -1) return true;
  qmCAD_ShowDisplayList(widget, 1);
  qm_Info(0, "", "");
  if (result == 1) qm_InfoWait(4, "", qm_LangTrans(derived_views::kEmptyDrawing));
  if (result == 0 && cancelled != nullptr) qm_InfoWait(4, "", qm_LangTrans(cancelled));
  return false;
}

bool qmCAD_CreateTriangulateSolidFile(Widget widget, const char* directory, const char* name) {
  namespace dv = derived_views;
  if (qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0) {
    qm_InfoWait(4, "", qm_LangTrans(dv::kEmptyDrawing));
    return false;
  }
  talvosys.cutMode = 1;
  short lines = 0, surfaces = -1, solids = -1, reserved = 0, all = -1, side = kUncutSide;
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  const char* tmp = talvosys.directory[SYSDIR_TMP];
  const short result =
      functionerzeugesolidfile_short(widget, tmp, talvosys.drawingName, &lines, &surfaces, &solids,
                                     &reserved, &all, &side, &a, &b, &c, &d);
  if (!passoneresult(widget, result, nullptr)) return false;
  sortsolidtextures(tmp, talvosys.drawingName);
  const bool done = triangulatesolidfile(widget, tmp, talvosys.drawingName, directory, name);
  if (!done)
    qm_Error(QM_ERR_PROGRAM, qm_LangTrans("Fehler in der Triangulierung."), dv::kTriangulationSource,
             "qmCAD_CreateTriangulateSolidFile", __LINE__);
  qm_Info(0, "", "");
  return done;
}

