// Cutting drawing entries with a plane: the per-entry dispatcher, the cut
// routines of lines, surfaces, hatches and arcs, and the scale limiter that
// stretches the points of every cut entry first.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "construction_commands.h"
#include "cut_tables.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "manipulation.h"
#include "picking.h"
#include "qm_attrib.h"
#include "record_io.h"
#include "solid_files.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"

namespace {

constexpr int kMaxFaces = 4096;
// Result polygons one clip can return. Slot 0 of the tables is not used for a polygon, hence the
// extra element in each array.
constexpr int kMaxPolygons = 64;
constexpr const char* kCutSource = "tlv8cut";
// The line writer takes the application type as a one-character text, so the code is stored as a
// character with a terminator.
constexpr char kNormalType[2] = {static_cast<char>(APPLICATION_NORMAL), '\0'};

// Set by a cut routine whose entry could not be cut (a table too small).
bool cutRefused = false;

// Start and end 0 mean an empty range. The loops over a range also test i > 0, otherwise 0 to 0
// would visit index 0.
void emptyWorkRanges() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

// The work lines of the line range as input edges; their count, or -1
// when the table cannot hold them.
int loadInputEdges() {
  const int capacity = cutTableCapacity();
  int count = 0;
  for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd && i > 0; ++i) {
    // Checked before the write: the table is filled from index 1, so a capacity of n holds the
    // edges 1 to n.
    if (count >= capacity) return -1;
    eingabekanten[++count] = cutEdgeOfWorkLine(i);
  }
  return count;
}

// Result of one clip. ends[k] is the index of the last result edge of polygon k, so a single line
// that survives gives polygons = 1 and ends[1] = 1.
struct Clip {
  std::array<short, kMaxPolygons + 1> ends{};
  ArrayDescriptor ends_ad{1, sizeof(short), {0, 0}, {0, kMaxPolygons}, "polygonEnds"};
  short polygons = 0;
  short cuts = 0;
};

// Clips the loaded input edges; false when the entry was refused.
bool clip(Clip& c, int count, const short* side, const double* a, const double* b,
          const double* cc, const double* d, bool open, bool collect) {
  const short inputCount = static_cast<short>(count);
  const short collectFlag = collect ? 1 : 0;
  const short openFlag = open ? 1 : 0;
  // A 0 from lineinsidetest means refused, which is different from a clip that leaves no polygon.
  // Only the refusal sets cutRefused and so keeps the entry in the drawing.
  if (lineinsidetest(nullptr, side, a, b, cc, d, &inputCount, &c.polygons, &c.ends_ad,
                     c.ends.data(), &collectFlag, &c.cuts, &openFlag) == 0) {
    cutRefused = true;
    return false;
  }
  return true;
}

// Clips one open edge alone; true when one piece is left in ergebniskanten.
bool clipAlone(const EdgeRecord& edge, const short* side, const double* a, const double* b,
               const double* c, const double* d) {
  cutTableCapacity();
  // Overwrites the first input edge, so a caller looping over several lines must take them from
  // the work lines and not from eingabekanten. The piece must also be written before the next clip
  // replaces the result.
  eingabekanten[1] = edge;
  Clip result;
  return clip(result, 1, side, a, b, c, d, true, false) && result.polygons == 1 &&
         result.ends[1] == 1;
}

// The attribute of hatch pieces: the hatch's "txt=" item, else none.
std::string hatchPieceAttribute(const std::string& attribute) {
  // A value A1 gives the piece attribute "txt=A1;". All other items of the hatch are dropped, as
  // the pieces are plain lines.
  char value[QM_ATTRIBUTE_SIZE] = "";
  if (qmCAD_GetAtrib1V(attribute.c_str(), "txt=", value) == 0) return "";
  return std::string("txt=") + value + ";";
}

// Every line of the work range with a line type other than 255 clipped
// alone; each kept piece written as a line of application type 1.
void clipLinesAlone(const short* side, const double* a, const double* b, const double* c,
                    const double* d, const std::uint8_t* cutLayer, const std::string& attribute) {
  for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd && i > 0; ++i) {
    const EdgeRecord edge = cutEdgeOfWorkLine(i);
    if (edge.lineType == 255 || !clipAlone(edge, side, a, b, c, d)) continue;
    functiontrageneuelinieein_lng(kNormalType, cutLayer, attribute.c_str());
  }
}

}  // namespace

// Lets cut routines outside this unit report that an entry could not be cut. The flag is cleared
// in komplexsoliddo before the routine for each entry runs.
void refuseCutEntry() { cutRefused = true; }

// Copies a work line with the coordinates of its two points. The edge does not follow later
// changes, so the points must be transformed and stretched before this is called.
EdgeRecord cutEdgeOfWorkLine(short i) {
  const WorkLine& line = workLine(i);
  const ModelPoint& p = workPoint(line.startPoint);
  const ModelPoint& q = workPoint(line.endPoint);
  EdgeRecord edge{};
  std::memcpy(edge.lineColorName, line.color, sizeof edge.lineColorName);
  std::memcpy(edge.fillColorName, line.secondColor, sizeof edge.fillColorName);
  edge.pen = line.pen;
  edge.lineType = line.lineType;
  edge.width = line.width;
  edge.x1 = p.x;
  edge.y1 = p.y;
  edge.z1 = p.z;
  edge.x2 = q.x;
  edge.y2 = q.y;
  edge.z2 = q.z;
  return edge;
}

// Common start of the cut routines: loads the index record, copies attribute and type out of the
// shared globals and empties the work ranges so that nothing of the previous entry is cut. It runs
// again for the second side, because transforming and stretching change the work points in place
// and would otherwise be applied twice.
bool readCutEntry(const std::int32_t* record, std::string& attribute, std::uint8_t& type) {
  long n = *record;
  if (functionreadindex_short(&n) == 0) return false;
  readattribut();
  attribute = attribut;
  type = cadindex.applicationType;
  emptyWorkRanges();
  return true;
}

// Pushes the points apart at a separation value on each active axis. With separation 10 and width
// 4, a value of 3 becomes 1 and 12 becomes 14; exactly 10 counts as above and becomes 12. The cut
// plane is applied to the stretched points.
short _scale_koordinates_by_scale_limiter() {
  if (slim.x.active == 0 && slim.y.active == 0 && slim.z.active == 0) return talvosys.pointRangeEnd;
  auto stretch = [](const ScaleLimiterAxis& axis, float& value) {
    if (axis.active == 0) return;
    value += axis.separation > value ? -axis.width / 2 : axis.width / 2;
  };
  for (short i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd && i > 0; ++i) {
    ModelPoint& p = workPoint(i);
    stretch(slim.x, p.x);
    stretch(slim.y, p.y);
    stretch(slim.z, p.z);
  }
  return talvosys.pointRangeEnd;
}

// Cuts one line and returns the result of the line writer, 0 when nothing was written, or -1 for
// wall types outside the cut command, which are clipped but not written.
std::int32_t functionschneidelinie_lng(Widget, const std::int32_t* record, const short* side,
                                       const double* a, const double* b, const double* c,
                                       const double* d, const std::uint8_t* cutLayer) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type) || cadindex.geometryKind != GEOMETRY_LINE) return 0;
  if (functionreadlinie_short() == 0) return 0;
  // Transform first, stretch second: the separation values are compared with the transformed
  // coordinates. The other cut routines here keep the same order.
  transformiereelementdaten();
  _scale_koordinates_by_scale_limiter();
  Clip result;
  if (!clip(result, loadInputEdges(), side, a, b, c, d, true, false)) return 0;
  // Anything but exactly one piece ending at edge 1 means that no part of the line lies on the
  // wanted side.
  if (result.polygons != 1 || result.ends[1] != 1) return 0;
  if (talvosys.cutMode != kCutModeCommand && (type == APPLICATION_WALL || type == APPLICATION_WALL_LINE))
    return -1;
  const char typeText[2] = {static_cast<char>(type), '\0'};
  return functiontrageneuelinieein_lng(typeText, cutLayer, attribute.c_str());
}

// Cuts a surface into as many polygons as the plane leaves and writes them with the entry's own
// type and attribute. The return value is 0 in every case; a refusal is reported through
// cutRefused.
std::int32_t functionschneideflaeche_lng(Widget widget, const std::int32_t* record,
                                         const short* side, const double* a, const double* b,
                                         const double* c, const double* d,
                                         const std::uint8_t* cutLayer, const short* flag) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type)) return 0;
  short hasArcs = 0;
  if (functionreadsurf_short(widget, -1, &hasArcs, nullptr) == 0) return 0;
  transformiereelementdaten();
  _scale_koordinates_by_scale_limiter();
  const int count = loadInputEdges();
  // Must be tested before clipping, since -1 would otherwise be handed on as an edge count.
  if (count < 0) {
    cutRefused = true;
    return 0;
  }
  Clip result;
  // Only an open surface is clipped as a loose chain of edges; the other types are treated as
  // closed outlines.
  if (!clip(result, count, side, a, b, c, d, type == APPLICATION_OPEN_SURFACE, false)) return 0;
  // Face records matter in the cut command only; one buffer serves every call.
  static std::vector<std::int32_t> faces(kMaxFaces + 1, 0);
  const ArrayDescriptor faces_ad{1, sizeof(std::int32_t), {0, 0}, {0, kMaxFaces}, "faces"};
  short faceCount = 0;
  const char typeText[2] = {static_cast<char>(type), '\0'};
  // Outside the cut command the writer runs between this call with 0 and the one with 1. Keep them
  // paired and add no return between them.
  if (talvosys.cutMode != kCutModeCommand) synctempsolidpointer(0);
  trageflaechenein(widget, &result.polygons, &result.ends_ad, result.ends.data(), typeText,
                   cutLayer, &faces_ad, faces.data(), &faceCount, attribute.c_str(), "p",
                   PLANE_SINGLE_SIDED, flag);
  if (talvosys.cutMode != kCutModeCommand) synctempsolidpointer(1);
  return 0;
}

// Breaks a line hatch into single lines. Each line is clipped for itself and its piece becomes an
// independent entry, so no hatch is left after the cut.
void schneideschraffurlinien(Widget widget, const std::int32_t* record, const short* side,
                             const double* a, const double* b, const double* c, const double* d,
                             const std::uint8_t* cutLayer) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type)) return;
  short hasArcs = 0;
  if (functionreadsurf_short(widget, -1, &hasArcs, nullptr) == 0) return;
  transformiereelementdaten();
  _scale_koordinates_by_scale_limiter();
  clipLinesAlone(side, a, b, c, d, cutLayer, hatchPieceAttribute(attribute));
}

void schneidesymbollinien(Widget, const std::int32_t* record, const short* side, const double* a,
                          const double* b, const double* c, const double* d,
                          const std::uint8_t* cutLayer) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type)) return;
  const std::string pieceAttribute = hatchPieceAttribute(attribute);
  // Kept in a local because cadindex is shared and the positions of all lines are counted from
  // here.
  const long start = cadindex.dataOffset;
  const record_io::Stop stop{kCutSource, "schneidesymbollinien", __LINE__};
  record_io::seek(talvosys.dataHandle, start, stop);
  SymbolHatchHeader header{};
  if (!record_io::read<kSymbolHatchHeaderSize>(talvosys.dataHandle, header)) return;
  for (std::int32_t k = 0; k < header.lineCount; ++k) {
    // Written pieces may move the shared data file: every line is sought.
    const long position = start + static_cast<long>(kSymbolHatchHeaderSize + k * kSymbolHatchLineSize);
    SymbolHatchLine line{};
    record_io::readAt<kSymbolHatchLineSize>(talvosys.dataHandle, position, line, stop);
    // Filled anew for every line, as the previous pass transformed and stretched these same two
    // points.
    workPoint(1) = {line.start[0], line.start[1], line.start[2]};
    workPoint(2) = {line.end[0], line.end[1], line.end[2]};
    WorkLine& work = workLine(1);
    // Cleared so that no field of the previous line remains in the ones not set below.
    work = WorkLine{};
    work.startPoint = 1;
    work.endPoint = 2;
    std::memcpy(work.color, line.color, std::min(sizeof work.color, sizeof line.color));
    std::strncpy(work.secondColor, "opaque", sizeof work.secondColor);
    work.opacity = 100;
    work.lineType = line.lineType;
    work.pen = line.pen;
    work.width = line.width;
    // The ranges limit the following steps to this one line and its two points.
    talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = 2;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 1;
    transformiereelementdaten();
    _scale_koordinates_by_scale_limiter();
    clipLinesAlone(side, a, b, c, d, cutLayer, pieceAttribute);
  }
}

// Cuts an arc by way of the lines buildarc makes of it. In the cut command the pieces stay
// connected as open surfaces with the arc's attribute; in the other modes each line is written
// singly and without attribute.
void schneidebogen(Widget widget, const std::int32_t* record, const short* side, const double* a,
                   const double* b, const double* c, const double* d,
                   const std::uint8_t* cutLayer) {
  std::string attribute;
  std::uint8_t type = 0;
  if (!readCutEntry(record, attribute, type)) return;
  // buildarc runs only after readarc has succeeded.
  if (readarc() == 0 || buildarc() == 0) return;
  transformiereelementdaten();
  _scale_koordinates_by_scale_limiter();
  if (talvosys.cutMode != kCutModeCommand) {
    clipLinesAlone(side, a, b, c, d, cutLayer, "");
    return;
  }
  const int count = loadInputEdges();
  if (count < 0) {
    cutRefused = true;
    return;
  }
  Clip result;
  if (!clip(result, count, side, a, b, c, d, true, false)) return;
  static std::vector<std::int32_t> faces(kMaxFaces + 1, 0);
  const ArrayDescriptor faces_ad{1, sizeof(std::int32_t), {0, 0}, {0, kMaxFaces}, "faces"};
  short faceCount = 0;
  // The pieces are no longer arcs, so they get the type of an open surface instead of the entry's
  // own.
  const char typeText[2] = {static_cast<char>(APPLICATION_OPEN_SURFACE), '\0'};
  const short noFlag = 0;
  trageflaechenein(widget, &result.polygons, &result.ends_ad, result.ends.data(), typeText,
                   cutLayer, &faces_ad, faces.data(), &faceCount, attribute.c_str(), "p",
                   PLANE_SINGLE_SIDED, &noFlag);
}

// Picks the cut routine for one entry by geometry kind and application type, runs it for one or
// both sides and in the cut command deletes the original. For an element it is called again for
// the contents, one matrix level deeper. The return value is that of the last side cut.
short komplexsoliddo(Widget widget, const std::int32_t* record, short bothSides, short* side,
                     const double* a, const double* b, const double* c, const double* d,
                     const short* lines, const short* surfaces, const short* solids,
                     const short* selectionAsEdges) {
  long n = *record;
  if (functionreadindex_short(&n) == 0) return 0;
  // Set only for entries of the drawing itself. Contents of an element reach this function with a
  // higher level, so they keep the layer, record and edges-only flag of the element that holds
  // them.
  if (talvosys.matrixLevel == 0) {
    cutEntryLayer = cadindex.layer;
    cutEntryEdgesOnly = 0;
    cutEntryRecord = *record;
    if (*selectionAsEdges != 0) cutEntryEdgesOnly = IsGrouped(cadindex.flags) != 0 ? -1 : 0;
  }
  // Copied now, because the cut routines read the index again and overwrite cadindex.
  const std::uint8_t kind = cadindex.geometryKind;
  const std::uint8_t type = cadindex.applicationType;
  if (kind > 9 || isOpeningPlanSymbol(kind)) return 0;
  const std::uint8_t layer = cutEntryLayer;
  // Reset for every entry, so that one refusal does not keep the following entries from being
  // replaced.
  cutRefused = false;
  std::int32_t result = 0;
  bool cut = true;
  // The routine once, and with bothSides again for the other side.
  auto onBothSides = [&](auto&& routine) {
    holetexturinformationen();
    result = routine();
    // With both sides the sign is left turned for the caller: starting at 1, the first entry is
    // cut for 1 and -1, the next for -1 and 1. Both halves still come out each time.
    if (bothSides == 0) return;
    *side = static_cast<short>(-*side);
    result = routine();
  };
  // Wraps the cut routines that return nothing, so that onBothSides can run them like the others;
  // their result counts as 0.
  auto withoutResult = [&](auto cutRoutine) {
    return [&, cutRoutine] {
      cutRoutine(widget, record, side, a, b, c, d, &layer);
      return std::int32_t{0};
    };
  };
  if (kind == GEOMETRY_LINE && type == APPLICATION_NORMAL && *lines != 0) {
    onBothSides([&] { return functionschneidelinie_lng(widget, record, side, a, b, c, d, &layer); });
  } else if (kind == GEOMETRY_LINE && type == APPLICATION_WALL) {
    onBothSides([&] {
      return functionschneidewand_lng(widget, *record, side, a, b, c, d, &layer, &cutEntryEdgesOnly);
    });
  } else if (kind == GEOMETRY_SURFACE && type == APPLICATION_LINE_HATCH && *lines != 0) {
    onBothSides(withoutResult(schneideschraffurlinien));
  } else if (kind == GEOMETRY_SURFACE &&
             (type == APPLICATION_OPEN_SURFACE || type == APPLICATION_NORMAL_SURFACE) &&
             *surfaces != 0) {
    // First-side flag. An open surface outside the cut command with the edges-only flag at 0 is
    // written with -1 for the first side and with 0 for the second.
    short flag = 0;
    if (cutEntryEdgesOnly != 0)
      flag = cutEntryEdgesOnly;
    else if (type == APPLICATION_OPEN_SURFACE && talvosys.cutMode != kCutModeCommand)
      flag = -1;
    // The second half is written with the edges-only flag.
    const short* flagOfCall = &flag;
    onBothSides([&] {
      const std::int32_t r = functionschneideflaeche_lng(widget, record, side, a, b, c, d, &layer,
                                                         flagOfCall);
      // Takes effect from the second call on, as the routine above has already used the first
      // flag.
      flagOfCall = &cutEntryEdgesOnly;
      return r;
    });
  } else if ((kind == GEOMETRY_SOLID || kind == GEOMETRY_COMPLEX_SOLID) &&
             type != APPLICATION_WALL_LINE && *solids != 0) {
    const auto routine = kind == GEOMETRY_SOLID ? functionschneidesimplesolid_lng
                                                : functionschneidekomplexsolid_lng;
    onBothSides([&] { return routine(widget, record, side, a, b, c, d, &layer, &cutEntryEdgesOnly); });
  } else if (kind == GEOMETRY_ELEMENT) {
    // Not run through onBothSides: bothSides is passed down and every entry inside does its own
    // two sides. Doing it here as well would cut the contents twice. The calls inside also reset
    // cutRefused, so it is set from the element's result afterwards.
    cutRefused = !cutElementEntry(widget, record, bothSides, side, a, b, c, d, lines, surfaces,
                                  solids, selectionAsEdges);
  } else if (kind == GEOMETRY_ARC && type == APPLICATION_NORMAL && *lines != 0) {
    onBothSides(withoutResult(schneidebogen));
  } else if (kind == GEOMETRY_SYMBOL_HATCH && *lines != 0) {
    onBothSides(withoutResult(schneidesymbollinien));
  } else {
    // No routine applies, or its switch is off: the entry stays as it is and does not count as
    // refused.
    cut = false;
  }
  // Has an effect only inside an element, where one refused entry makes the whole element count as
  // not cut.
  if (cut && cutRefused) markElementContentsIncomplete();
  // An entry its routine refused stays.
  if (cut && !cutRefused && talvosys.cutMode == kCutModeCommand && talvosys.matrixLevel == 0) {
    // Only entries of the drawing itself are removed. At deeper levels the record number belongs
    // to the element's own drawing, which other places may use too. The display list entry goes
    // before the record it refers to is deleted.
    qmCAD_RemoveFromDisplayList(widget, n);
    dodeleteentity(*record);
  }
  return static_cast<short>(result);
}
