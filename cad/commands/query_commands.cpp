// The query commands: take the cursor angle, the layer or the text settings
// over from a picked entry (61, 139, 141), make a surface of the area
// around a point (263), show an entry's information text or a surface's
// corners (269, 274).
#include "selection.h"

#include "object_parts.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_information.h"
#include "geometry.h"
#include "picking.h"
#include "surface_writers.h"
#include "talvo_commands.h"

#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_windows.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <cstdio>
#include <string>

namespace query_detail {
namespace {

constexpr char kSource[] = "tlv4query";
constexpr std::size_t kFontNameLength = 64;

// The pen of the dimension line in cadindex (byte 44 of its line header).
std::uint8_t dimensionPen() {
  // Reads at cadindex.dataOffset, so the caller must first have made the dimension line's index
  // record the current cadindex.
  LineHeader header{};
  record_io::readAt<kLineHeaderSize>(talvosys.dataHandle, cadindex.dataOffset, header,
                                     record_io::Stop{kSource, "new_query", __LINE__});
  return header.pen;
}

// A picked line or surface edge from its first to its second point.
struct PickedSegment {
  float x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
};

// Fills s and returns true only when something was picked; on false the callers leave their
// setting as it was. The pick also makes its display entry current, which takeLayer depends on.
bool pickSegment(Widget widget, float x, float y, float z, PickedSegment& s) {
  std::int32_t record = 0;
  short kind = 0, application = 0;
  return remoteindicateline(widget, &record, x, y, z, &s.x1, &s.y1, &s.z1, &s.x2, &s.y2, &s.z2,
                            &kind, &application, 0) != 0;
}

void takeCursorAngle(Widget widget, float x, float y, float z) {
  PickedSegment s;
  if (!pickSegment(widget, x, y, z, s)) return;
  // Only x and y go in, so the angle is that of the segment seen in the xy plane, from its first
  // to its second point. The factor is 180/pi and turns radians into degrees: 1.5708 becomes 90.
  zeichnung.Cursor_Angle =
      vektoren2winkelangabe_rechterhand_sng(s.x1, s.y1, s.x2, s.y2) * 57.29577951f;
}

void takeLayer(Widget widget, float x, float y, float z) {
  PickedSegment s;
  if (!pickSegment(widget, x, y, z, s)) return;
  // The layer comes from the display entry that the pick made current; the segment's coordinates
  // are not used here.
  zeichnung.Layer = currentDisplayEntry().index.layer;
  qmCAD_ShowDrawingStatus(widget);
}

// Copies the settings of a picked text into the text parameters, or those of any other accepted
// entry into the dimension settings. A missed pick or a failed holetext leaves both groups
// unchanged.
void takeTextAttributes(Widget widget, float x, float y, float z) {
  TextRecord& textRecord = currentTextRecord();
  std::int32_t record = 0;
  if (remoteindicateentity_short(widget, &record, x, y, z, "1", "6,7", 1) == 0) return;
  // Kept as a copy because cadindex is shared by the record readers; the type test and the pen
  // lookup below both need the entry as picked.
  const IndexRecord entry = cadindex;
  readattribut();
  // textRecord was bound before the pick, so its fields belong to the picked entry only after this
  // call has succeeded.
  if (holetext(widget) == 0) return;
  if (entry.applicationType == APPLICATION_TEXT) {
    TextParameters* text = zeichnung.textParameters;
    if (text == nullptr) return;
    text->Text_Size = textRecord.height;
    qm_field::fillTerminated(text->Text_Font, qm_field::within(textRecord.fontName, kFontNameLength));
    qm_field::fillFixed(text->Text_FillColor, textRecord.textColorName);
    qm_field::fillFixed(text->Text_OutlineColor, textRecord.outlineColorName);
    text->Text_Alignment = textRecord.alignment;
    return;
  }
  zeichnung.Dimension_Size = textRecord.height;
  qm_field::fillTerminated(zeichnung.Dimension_Font,
                           qm_field::within(textRecord.fontName, kFontNameLength));
  qm_field::fillFixed(zeichnung.Dimension_FillColor, textRecord.textColorName);
  qm_field::fillFixed(zeichnung.Dimension_OutlineColor, textRecord.outlineColorName);
  zeichnung.Dimension_Alignment = textRecord.alignment;
  // dimensionPen reads through cadindex, so the picked entry has to be put back before the call.
  cadindex = entry;
  zeichnung.Dimension_Pen = dimensionPen();
}

// Searches the outline around the point, tidies its lines, stores them as a new surface and leaves
// the record number in modulglobal.newRecord, where 0 means that no surface was made.
void surfaceFromArea(Widget widget, float x, float y, float z) {
  const std::string attribute = GenAdditionalSurfAtribs(widget);
  // A range from 1 to 0 is empty, so the area search starts without work points or lines left over
  // from an earlier command.
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
  if (qmCAD_getAreaSurface(widget, x, y, z) == 0) {
    modulglobal.newRecord = 0;
    return;
  }
  // The mark step comes before the new record is added and the draw step after it, so that the two
  // calls enclose the change to the model.
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  optimizesurflines();
  correctsurface("p");
  modulglobal.newRecord = functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255,
                                                 attribute.c_str(), &linep_ad, linep, &koor_ad,
                                                 koor);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  // Solid creation follows on directly, but only if a surface was really stored and the automatic
  // mode is on; otherwise the current command stays in force.
  if (modulglobal.newRecord != 0 && zeichnung.Solid_AutoMode > 0)
    global_KommandoModus = cmd::SolidFromNewSurfUsingZCreate;
}

// The surface flag selects both the pick filter and the text function, so the two must stay in
// step: querysurf_str is meant for a record picked with the surface filter.
void showInformation(Widget widget, float x, float y, float z, bool surface) {
  std::int32_t record = 0;
  if (remoteindicateentity_short(widget, &record, x, y, z, surface ? "2" : "0", "0", 1) == 0)
    return;
  const std::string text =
      surface ? querysurf_str(widget, record) : queryentity_str(widget, record, 1);
  qmVw_DisplayTextstring(widget, text.c_str());
}

// The command's query at the point.
void queryAt(Widget widget, short command, float x, float y, float z) {
  switch (command) {
    case cmd::CursorAngle: takeCursorAngle(widget, x, y, z); break;
    case cmd::GetLayer: takeLayer(widget, x, y, z); break;
    case cmd::GetTextAttributes: takeTextAttributes(widget, x, y, z); break;
    case cmd::PolygonUsingAreaCreate: surfaceFromArea(widget, x, y, z); break;
    case cmd::Query: showInformation(widget, x, y, z, false); break;
    case cmd::QuerySurface: showInformation(widget, x, y, z, true); break;
    default: break;
  }
}

}  // namespace
}  // namespace query_detail

short new_query(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag) {
  using namespace query_detail;
  // pickingSteps decides from phase and pointFlag whether the query runs. The lambda captures by
  // reference, which is sufficient as long as it is called before new_query returns.
  return pickingSteps(widget, command, phase, pointFlag,
                      [&] { queryAt(widget, command, x, y, z); });
}
