// The current drawing parameters onto existing entries: line, surface and
// arc records rewritten in place by the chosen mode, for a picked entry
// with its parts or for the whole selection.
#include "entry_assignments.h"

#include "object_parts.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "record_io.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// Applies the current settings in zeichnung to stored drawing records, reading each record,
// changing the fields the mode selects and writing it back at the same place. The command at the
// end runs either on the whole group or on one picked entry, and both paths lead to
// _doparameterattraktualisierung, which chooses the rewrite by geometry kind. Walls and solids are
// followed through index references to their lines and surfaces. The global cadindex is shared by
// all these steps and is overwritten by each index read, so code that still needs an entry copies
// it or reads it again.
constexpr char kParameterSource[] = "parameter_change.cpp";
constexpr char kParameterRecordSource[] = "tlv4poly-funcs";

// Whether the answer of the running command 345 was the group.
bool parameterGroupRun = false;

// Both arrays must have the same length N; colour fields of different sizes do not compile.
template <std::size_t N>
void setColor(char (&field)[N], const char (&source)[N]) {
  qm_field::fillFixed(field, N, qm_field::within(source, N));
}

// Pen, line type, width and colour of an edge by the mode.
struct Edge {
  char* color;
  std::size_t colorSize;
  std::uint8_t& lineType;
  std::uint8_t& pen;
  std::uint8_t& width;
};

// Mode 0 changes all four fields, 1 the pen, 2 the line type, 3 the width and 6 the colour; other
// modes leave the edge as it is. The two flags let a caller protect a pen or line type that
// carries a structural meaning in the record.
void changeEdge(const Edge& edge, short mode, bool lineTypeFree, bool penFree) {
  const bool all = mode == 0;
  if ((all || mode == 1) && penFree) edge.pen = zeichnung.Line_Pen;
  if ((all || mode == 2) && lineTypeFree) edge.lineType = zeichnung.LineType;
  if (all || mode == 3) edge.width = zeichnung.Line_Width;
  if (all || mode == 6)
    qm_field::fillFixed(edge.color, edge.colorSize,
                             qm_field::within(zeichnung.OutlineColor, sizeof zeichnung.OutlineColor));
}

bool fillsSecondColor(short mode) { return mode == 0 || mode == 5 || mode == 10; }

// Mode 19 matches no field in changeEdge or the headers, so it renews the surface items alone.
bool renewsSurfaceItems(short mode) { return mode == 0 || mode == 19; }

// Renews the additional surface items of the entry in cadindex and writes
// the text back; a failed write is reported and the command goes on.
void renewSurfaceItems(Widget widget, long record, int line) {
  readattribut();
  ChangeAdditionalSurfAtribs(widget);
  // The text is cut by cadindex.attributeLength, so cadindex must still describe this record when
  // the function is called.
  const std::string text(attribut, static_cast<std::size_t>(cadindex.attributeLength));
  long n = record;
  if (addnewattribut(nullptr, &n, text.c_str()) == 0)
    qm_Error(QM_ERR_PROGRAM, "", kParameterSource, "_doparameterattraktualisierung", line);
}

// Takes a zero-based file position, unlike the line, surface and solid functions below, which
// subtract 1 themselves.
void changeArc(long position, short mode) {
  if (mode >= 7) return;
  const record_io::Stop stop{kParameterRecordSource, "_aktualisierungbogen", __LINE__};
  ArcRecord arc{};
  record_io::readAt<kArcRecordSize>(talvosys.dataHandle, position, arc, stop);
  changeEdge({arc.color, sizeof arc.color, arc.lineType, arc.pen, arc.width}, mode,
             arc.lineType != kVertexJump, true);
  if (fillsSecondColor(mode) && mode != 10) setColor(arc.secondColor, zeichnung.Surface_FillColor);
  record_io::writeAt<kArcRecordSize>(talvosys.dataHandle, position, arc, stop);
  syncdhandle();
}

// Reads index record n; false when it cannot be read.
bool readEntry(long n) { return n > 0 && functionreadindex_short(&n) != 0; }

// Positions are passed on one-based: a dataOffset of 500 gives 501, and the receiving function
// seeks to 500.
long positionOf(const IndexRecord& entry) { return static_cast<long>(entry.dataOffset) + 1; }

// Writes the whole of cadindex to record n, so entry n must be the one loaded there.
void setDetailMode(long n) {
  cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode);
  writeindex(&n);
}

}  // namespace

void _aktualisierunglinie(long position, short mode, short keepLineType) {
  const long at = position - 1;
  const record_io::Stop stop{kParameterRecordSource, "_aktualisierunglinie", __LINE__};
  LineHeader header{};
  record_io::readAt<kLineHeaderSize>(talvosys.dataHandle, at, header, stop);
  // A line type of kVertexJump is a marker rather than a style and survives every mode.
  changeEdge({header.color, sizeof header.color, header.lineType, header.pen, header.width}, mode,
             keepLineType == 0 && header.lineType != kVertexJump, true);
  // In mode 10 the second colour takes the surface fill colour while the main colour takes the
  // dimension line colour.
  if (fillsSecondColor(mode)) setColor(header.secondColor, zeichnung.Surface_FillColor);
  if (mode == 10) setColor(header.color, zeichnung.Dimension_Line_OutlineColor);
  if (mode == 12) header.pen = zeichnung.Dimension_Pen;
  record_io::writeAt<kLineHeaderSize>(talvosys.dataHandle, at, header, stop);
  syncdhandle();
}

void _aktualisierungsurf(long position, short mode) {
  long at = position - 1;
  std::FILE* data = talvosys.dataHandle;
  const record_io::Stop stop{kParameterRecordSource, "_aktualisierungsurf", __LINE__};
  SurfaceHeader header{};
  record_io::readAt<kSurfaceHeaderSize>(data, at, header, stop);
  // Mode 5 changes only the fill colour, mode 11 only the opacity, mode 0 both; in other modes the
  // header is not written.
  if (mode == 0 || mode == 5 || mode == 11) {
    if (mode != 11) setColor(header.fillColor, zeichnung.Surface_FillColor);
    if (mode != 5) header.opacity = zeichnung.OPENGL_Opaque;
    record_io::writeAt<kSurfaceHeaderSize>(data, at, header, stop);
    syncdhandle();
  }
  at += static_cast<long>(kSurfaceHeaderSize);
  // The counter runs in edge units, not records: a plain vertex counts one, an arc group
  // kArcGroupEdgeUnits. Position and counter must advance together, or the next read starts inside
  // a record.
  for (int unit = 1; unit <= header.edgeUnits;) {
    SurfaceVertex vertex{};
    record_io::readAt<kSurfaceVertexSize>(data, at, vertex, stop);
    // Line type 0 together with the marker pen announces an arc record directly behind this
    // vertex. Only that arc is changed; the marker vertex stays untouched so that the group can
    // still be recognised.
    if (vertex.lineType == 0 && vertex.pen == kVertexArcMarker) {
      const long arcAt = at + static_cast<long>(kSurfaceVertexSize);
      SurfaceArc arc{};
      record_io::readAt<kSurfaceArcSize>(data, arcAt, arc, stop);
      changeEdge({arc.color, sizeof arc.color, arc.lineType, arc.pen, arc.width}, mode,
                 arc.lineType != kVertexJump, true);
      record_io::writeAt<kSurfaceArcSize>(data, arcAt, arc, stop);
      syncdhandle();
      at += static_cast<long>(kArcGroupSize);
      unit += kArcGroupEdgeUnits;
      continue;
    }
    changeEdge({vertex.color, sizeof vertex.color, vertex.lineType, vertex.pen, vertex.width}, mode,
               vertex.lineType != 0 && vertex.lineType != kVertexJump,
               vertex.pen != kVertexArcMarker);
    record_io::writeAt<kSurfaceVertexSize>(data, at, vertex, stop);
    syncdhandle();
    at += static_cast<long>(kSurfaceVertexSize);
    ++unit;
  }
}

void _aktualisierungsolid(short mode, long position) {
  SimpleSolid solid{};
  record_io::readAt<kSimpleSolidSize>(
      talvosys.dataHandle, position - 1, solid,
      record_io::Stop{kParameterRecordSource, "_aktualisierungsolid", __LINE__});
  // The solid record is only read; the change goes to its two surfaces. Links are stored with
  // kEntityReferenceBias added, and a result of 0 or less is skipped by readEntry.
  for (std::int32_t link : {solid.surface1, solid.surface2}) {
    const long surface = link - kEntityReferenceBias;
    if (readEntry(surface)) _aktualisierungsurf(positionOf(cadindex), mode);
  }
}

void _aktualisierungkomplex(Widget, long position, short mode) {
  ComplexSolid solid{};
  record_io::readAt<kComplexSolidSize>(
      talvosys.dataHandle, position - 1, solid,
      record_io::Stop{kParameterRecordSource, "_aktualisierungkomplex", __LINE__});
  // Afterwards cadindex holds the last face read, not the solid, so callers must reload their own
  // entry.
  object_parts::forEachFace(solid, [mode](std::int32_t face) {
    if (!readEntry(face)) return;
    const IndexRecord entry = cadindex;
    _aktualisierungsurf(positionOf(entry), mode);
    cadindex = entry;
  });
}

void _doparameterattraktualisierung(Widget widget, long record, short mode) {
  if (!readEntry(record)) return;
  const IndexRecord entry = cadindex;
  switch (entry.geometryKind) {
    case GEOMETRY_LINE: {
      if (entry.applicationType != APPLICATION_WALL) {
        _aktualisierunglinie(positionOf(entry), mode, 0);
        break;
      }
      // The wall's own line keeps its line type, whereas its side lines below follow the mode.
      _aktualisierunglinie(positionOf(entry), mode, 1);
      // Must come before the side lines are read, while cadindex still describes the wall.
      readattribut();
      const object_parts::WallParts parts = object_parts::wallPartsOf(attribut);
      for (std::int32_t side : parts.sideLines)
        if (readEntry(side)) _aktualisierunglinie(positionOf(cadindex), mode, 0);
      // Side surfaces decide the layout of the solid's record: with at least one it is read as a
      // simple solid, otherwise as a complex one.
      const bool sideSurfaces = parts.sideSurfaces[0] != 0 || parts.sideSurfaces[1] != 0;
      if (parts.solid > 0 && readEntry(parts.solid)) {
        if (sideSurfaces)
          _aktualisierungsolid(mode, positionOf(cadindex));
        else
          _aktualisierungkomplex(widget, positionOf(cadindex), mode);
      }
      // The parts have replaced cadindex, so the wall is read again before its attribute text is
      // renewed.
      if (renewsSurfaceItems(mode) && readEntry(record)) renewSurfaceItems(widget, record, __LINE__);
      break;
    }
    case GEOMETRY_SURFACE: {
      const std::uint8_t type = entry.applicationType;
      if (type != APPLICATION_OPEN_SURFACE && type != APPLICATION_LINE_HATCH &&
          type != APPLICATION_NORMAL_SURFACE && type != APPLICATION_AREA_SURFACE)
        break;
      _aktualisierungsurf(positionOf(entry), mode);
      cadindex = entry;
      if (renewsSurfaceItems(mode)) renewSurfaceItems(widget, record, __LINE__);
      break;
    }
    case GEOMETRY_SOLID:
      _aktualisierungsolid(mode, positionOf(entry));
      break;
    case GEOMETRY_ARC:
      changeArc(positionOf(entry) - 1, mode);
      break;
    case GEOMETRY_COMPLEX_SOLID:
      _aktualisierungkomplex(widget, positionOf(entry), mode);
      break;
    default:
      break;
  }
}

void qmCAD_UpdateGroup4LineAttributes(Widget widget, short mode) {
  // Taken once, so records appended during the loop are not visited.
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    // As a signed byte, only flags from 0x80 to 0xBF pass: 0x80 is -128 and goes on, 0xC0 is -64
    // and is skipped, as is 0x40.
    if (static_cast<std::int8_t>(cadindex.flags) >= -64) continue;
    // Done before the kind checks, so wall lines also receive the detail mode although the rest of
    // the change passes them by.
    if (mode == 0 || mode == 4) setDetailMode(n);
    const std::uint8_t kind = cadindex.geometryKind;
    if (cadindex.applicationType == APPLICATION_WALL_LINE) continue;
    if (kind == GEOMETRY_LINE || kind == GEOMETRY_SURFACE || kind == GEOMETRY_SOLID ||
        kind == GEOMETRY_ELEMENT || kind == GEOMETRY_ARC || kind == GEOMETRY_COMPLEX_SOLID)
      _doparameterattraktualisierung(widget, n, mode);
  }
}

short new_parameterchange(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag) {
  const short mode = zeichnung.parameterChangeMode;
  return pointSteps(
      phase, pointFlag,
      [&]() -> short {
        parameterGroupRun = false;
        const short answer = functioneintragodergruppe_short(widget);
        if (answer == 27) return 0;
        // Answer 0 handles the whole group at once and returns 0 without starting the point steps;
        // answers other than 0 and 27 lead to picking.
        if (answer == 0) {
          parameterGroupRun = true;
          qmCAD_UpdateGroup4LineAttributes(widget, mode);
          return 0;
        }
        return startSteps(widget, command);
      },
      [&] {
        if (global_times != 1) return;
        takeCurrentPoint(x, y, z);
        std::int32_t index = 0;
        if (remoteindicateentity_short(widget, &index, x, y, z, "1,2,3,5,9", "!5", 1) != 0) {
          const long n = index;
          if (mode == 0 || mode == 4) setDetailMode(n);
          if (cadindex.applicationType != APPLICATION_WALL_LINE)
            _doparameterattraktualisierung(widget, n, mode);
          // The entry is taken out of the display list and put in again so that it is shown with
          // the rewritten values.
          qmCAD_RemoveFromDisplayList(widget, n);
          PutEntity2Model(widget, &index);
          showentity(index, 2);
        }
        // Prompts again whether or not an entry was hit, so further entries can be picked.
        showStepPrompt(widget, command);
      },
      [&] {
        // A full redraw is needed only after a group run, since picked entries were already shown
        // one by one.
        if (parameterGroupRun) qmCAD_DisplayDrawing(widget, 0);
        endSteps();
      });
}
