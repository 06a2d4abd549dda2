// Pass 1 of the 3D evaluation: every visible entry of the current drawing
// goes through the entry cutter into a temporary solid set of a private
// folder, then pass 2 turns that set into the caller's solid set and the
// header with the model's extent and plane count is written.
#include "solid_passes.h"

#include "cut_tables.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "evaluation_options.h"
#include "picking.h"
#include "solid_files.h"

#include "qm_error.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"
#include "record_io.h"

#include <string>

namespace pass_one {
namespace {

constexpr const char* kPassOneSource = "tlv4hidd";

// Walks the index and hands every entry on a shown layer (with
// `groupedOnly`, every grouped one) to the entry cutter.
void cutVisibleEntries(Widget widget, short* side, const double* a, const double* b,
                       const double* c, const double* d, const short* lines,
                       const short* surfaces, const short* solids, bool groupedOnly,
                       const short* wire) {
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    long read = n;
    if (functionreadindex_short(&read) == 0) continue;
    if (zeichnung.layerVisible[cadindex.layer] == 0) continue;
    if (groupedOnly && IsGrouped(cadindex.flags) == 0) continue;
    const std::int32_t record = static_cast<std::int32_t>(n);
    komplexsoliddo(widget, &record, 0, side, a, b, c, d, lines, surfaces, solids, wire);
  }
}

// Steps 7: pass 2 into the solid set <directory>/<name> and its header,
// from the temporary set as pass 1 left it open (its pages are not written
// and read again in between).
short writeSolidSet(Widget widget, const char* directory, const char* name) {
  killsolidfile(directory, name);
  opensolidfile(directory, name);
  short result = -1;
  {
    const EdgeWorkArray work;
    planetest(widget, &result);
  }
  planeheader.planeCount = hidden.tempPlaneCount;
  const record_io::Stop stop{kPassOneSource, "functionerzeugesolidfile_short", __LINE__};
  record_io::seekUnlessNegative(hidden.solidPlanes, 0, stop);
  record_io::write<kPlaneFileHeaderSize>(hidden.solidPlanes, planeheader, stop);
  closesolidfile();
  return result;
}

// With a window and a group, the group-use dialog decides how the grouped
// entries take part. False when it was cancelled or its stored
// choice is not one of 1 to 3.
bool askGroupUse(Widget widget, short* allEntries, bool& groupedOnly, short& wire) {
  if (qmWidget_TopLevel == nullptr || functioncheck4group_short() == 0) return true;
  if (dialog_HiddenGroup_Create(widget, qmWidget_TopLevel, 0) == 0) return false;
  switch (zeichnung.evalGroupUse) {
    case 1:
      return true;
    case 2:
      *allEntries = 0;
      groupedOnly = true;
      return true;
    case 3:
      wire = -1;
      return true;
    default:
      return false;
  }
}

}  // namespace
}  // namespace pass_one

short functionerzeugesolidfile_short(Widget widget, const char* directory, const char* name,
                                     short* lines, short* surfaces, short* solids, short*,
                                     short* allEntries, short* side, double* a, double* b,
                                     double* c, double* d) {
  using namespace pass_one;
  short wire = 0;
  bool groupedOnly = false;
  if (!askGroupUse(widget, allEntries, groupedOnly, wire)) return 2;
  planeheader = PlaneFileHeader{};
  planeheader.minX = planeheader.minY = planeheader.minZ = 10000.0f;
  planeheader.maxX = planeheader.maxY = planeheader.maxZ = -10000.0f;
  talvosys.voidFaces = 0;
  // Both sets are checked before the fatal openers run.
  if (!solidfilesetusable(directory, name)) {
    qm_Error(QM_ERR_OPEN, (std::string(directory) + "/" + name).c_str(), kPassOneSource,
             "functionerzeugesolidfile_short", __LINE__);
    return 0;
  }
  PrivateSolidSet temp(kPassOneSetName, "pass");
  if (!temp.isOpen()) return 0;
  {
    const WaitingCursorScope cursor(widget, qmWidget_TopLevel != nullptr);
    cutVisibleEntries(widget, side, a, b, c, d, lines, surfaces, solids,
                      groupedOnly && *allEntries == 0, &wire);
    schreibetempplaneabschluss();
    schreibetempsolidabschluss();
  }
  short result = 1;
  if (hidden.tempPlaneCount == 1)
    qm_InfoWait(4, "", "Das erzeugte Bild ist leer.");
  else if (hidden.tempPlaneCount > 1)
    result = writeSolidSet(widget, directory, name);
  qm_Info(0, "", "");
  return result;
}
