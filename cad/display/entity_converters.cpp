// Display converters of dimensions, texts, arcs, surfaces, scale-limiter
// markers, walls and symbol hatches: each reads its entity into the work
// lists, shapes what the screen shows and hands it to the writers. A
// defective entry is reported (doautorepair) and skipped.
#include "display_list.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "record_io.h"
#include "qm_work_records.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

// Converts entries by way of shared work lists: a reader fills numbered points and lines, the
// range in talvosys says which of them count, and a writer passes that range on to the display.
// Markers, wall outlines and symbol hatches build their own lines in the same lists, overwriting
// what was read, so values needed later are copied out first. The variable below is set to -1 by
// the element converter while dimensions inside an element are to stay hidden; displaydims and
// displayarc obey it.
std::int16_t modul_masskettenblocken_short = 0;

namespace {


// The two end points of the first line of the current work range are equal.
bool zeroLengthWorkLine() {
  const WorkLine& line = workLine(talvosys.lineRangeStart);
  const ModelPoint& a = workPoint(line.startPoint);
  const ModelPoint& b = workPoint(line.endPoint);
  return functionequal_short(&a.x, &b.x) != 0 && functionequal_short(&a.y, &b.y) != 0 &&
         functionequal_short(&a.z, &b.z) != 0;
}

// The text attributes of the entry read by the last index read.
bool readTextAttributes(Widget widget) {
  readzattribut();
  return holetext(widget) != 0;
}

// Dimension and text lines share their checks; `write` is their writer.
struct TextLineKind {
  const char* zeroLength;
  const char* noText;
  bool blockedInElements;  // hidden while element dimension chains are blocked
};

// The order decides what is reported. A line of zero length goes to repair even while dimensions
// are blocked, whereas missing text is reported only for a line that would be shown. An unreadable
// line is passed over without a report.
bool prepareTextLine(Widget widget, std::int32_t record, const TextLineKind& kind) {
  if (functionreadlinie_short() == 0) return false;
  if (zeroLengthWorkLine()) {
    doautorepair(kind.zeroLength, record);
    return false;
  }
  if (kind.blockedInElements && modul_masskettenblocken_short == -1) return false;
  if (!readTextAttributes(widget)) {
    doautorepair(kind.noText, record);
    return false;
  }
  return true;
}

// Sets the work range to points 1..points and lines 1..lines.
void setWorkRange(int points, int lines) {
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = static_cast<std::int16_t>(points);
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = static_cast<std::int16_t>(lines);
}

// from and to are numbers of points in the work list, not coordinates. The record is cleared
// first, so nothing of an earlier line survives; callers that need another pen or width must set
// them after this call.
void setLine(int i, int from, int to, const char* color, const char* fill,
             std::uint8_t opacity, std::uint8_t lineType) {
  WorkLine& line = workLine(i);
  line = WorkLine{};
  line.startPoint = static_cast<std::int16_t>(from);
  line.endPoint = static_cast<std::int16_t>(to);
  qm_field::fillTerminated(line.color, color);
  qm_field::fillTerminated(line.secondColor, fill);
  line.opacity = opacity;
  line.pen = 1;
  line.width = 1;
  line.lineType = lineType;
  line.layer = cadindex.layer;
}

// Reads the attribute text and the surface; flags back to those passed in.
bool readSurfaceEntry(Widget widget, const std::uint8_t* flags) {
  readzattribut();
  short hasArcs = 0;
  const bool read = functionreadsurf_short(widget, 1, &hasArcs, nullptr) != 0;
  // Put back after a failed read as well; with a null pointer the flags stay as the read left
  // them.
  if (flags != nullptr) cadindex.flags = *flags;
  return read;
}

}  // namespace

void displaydims(Widget widget, const std::int32_t* record, const std::uint8_t*) {
  const TextLineKind kind{"Die Text- oder Maßlinie ist ungültig.", "Die Maßlinie ist leer.", true};
  if (prepareTextLine(widget, *record, kind)) writepicdims(widget, *record);
}

void displaytext(Widget widget, std::int32_t record, const std::uint8_t*) {
  const TextLineKind kind{"Die Textlinie ist ungültig. (Länge 0)",
                          "Die Textlinie hat keinen Textinhalt.", false};
  if (prepareTextLine(widget, record, kind)) writepictext(widget, "displaytext", record);
}

void displayarc(Widget widget, const std::int32_t* record) {
  const std::uint8_t type = cadindex.applicationType;
  const bool dimension = type == APPLICATION_DIMENSION;
  // The type is tested first, so readarc runs only for the three accepted types. A wrong type and
  // a failed read give the same report.
  if (!(type == APPLICATION_NORMAL || type == APPLICATION_HELP_LINE || dimension) ||
      readarc() == 0) {
    doautorepair("Defekter Bogen", *record);
    return;
  }
  if (dimension) {
    // A blocked angle dimension leaves before its text is read, so a missing text is not reported
    // while it is hidden.
    if (modul_masskettenblocken_short == -1) return;
    if (!readTextAttributes(widget)) {
      doautorepair("Leerer Winkel", *record);
      return;
    }
  }
  // Works on what readarc has just read, so it has to come after it. A failure here is only traced
  // and does not go to the repair report.
  if (buildarc() == 0) {
    ctrace(1, dimension ? "buildarc(2) Die Prozedur ist defekt." : "buildarc(1) Die Prozedur ist defekt.");
    return;
  }
  writepicarcs(widget, *record, dimension ? 1 : 0);
}

void displayopensurface(Widget widget, const std::int32_t* record, const std::uint8_t* flags) {
  if (!readSurfaceEntry(widget, flags)) {
    doautorepair("Defekte offene Fläche", *record);
    return;
  }
  writepiclines(widget, "displayopensurface", *record);
}

void displaynormalsurface(Widget widget, const std::int32_t* record, const std::uint8_t* flags) {
  if (!readSurfaceEntry(widget, flags)) {
    doautorepair("Defekte normale Fläche", *record);
    return;
  }
  writepicsurfs(widget, *record, "p");
}

void displayreferencesurface(Widget widget, const std::int32_t* record,
                             const std::uint8_t* flags) {
  // Hidden reference surfaces are not even read, so a defective one is reported only while they
  // are shown.
  if (zeichnung.referenceLinesShown == 0) return;
  if (!readSurfaceEntry(widget, flags)) {
    doautorepair("Defekte Referenz Fläche", *record);
    return;
  }
  writepiclines(widget, "displayreferencesurface", *record);
}

// A marker of fixed size at the surface's first point: three squares of
// side 2 in the planes through it and a cross of three lines.
void displayscalelimitersurface(Widget widget, const std::int32_t* record,
                                const std::uint8_t* flags) {
  if (zeichnung.separationLinesScaled == 0) return;
  if (!readSurfaceEntry(widget, flags)) return;
  // Copied by value, because the squares below are written over points 1 to 5 of the same work
  // list.
  const ModelPoint p = workPoint(workLine(talvosys.lineRangeStart).startPoint);
  using Square = std::array<ModelPoint, 4>;
  const float x = p.x, y = p.y, z = p.z;
  const Square squares[3] = {
      {{{x - 1, y - 1, z}, {x + 1, y - 1, z}, {x + 1, y + 1, z}, {x - 1, y + 1, z}}},
      {{{x - 1, y, z - 1}, {x + 1, y, z - 1}, {x + 1, y, z + 1}, {x - 1, y, z + 1}}},
      {{{x, y - 1, z - 1}, {x, y - 1, z + 1}, {x, y + 1, z + 1}, {x, y + 1, z - 1}}},
  };
  for (const Square& square : squares) {
    for (int i = 0; i < 5; ++i) workPoint(i + 1) = square[static_cast<std::size_t>(i % 4)];
    for (int i = 1; i <= 4; ++i) setLine(i, i, i + 1, "black", "opaque", 50, 6);
    setWorkRange(5, 4);
    writepicsurfs(widget, *record, "p");
  }
  // The squares reach 1 from the centre, so each arm of the cross stands out by 0.25.
  constexpr float kHalf = 1.25f;
  const ModelPoint cross[3][2] = {
      {{x, y, z - kHalf}, {x, y, z + kHalf}},
      {{x, y - kHalf, z}, {x, y + kHalf, z}},
      {{x - kHalf, y, z}, {x + kHalf, y, z}},
  };
  for (const auto& ends : cross) {
    workPoint(1) = ends[0];
    workPoint(2) = ends[1];
    setLine(1, 1, 2, "red", "opaque", 50, 6);
    setWorkRange(2, 1);
    writepiclines(widget, "_write_virtuel_surfs_from_path", *record);
  }
}

namespace {

// A side line of a wall: its style and its two end points.
struct WallSide {
  // Kept as copies, because reading the second side resets the work lists that held the first. The
  // point numbers inside the style are stale after that and must be set anew before the line is
  // used.
  WorkLine style;
  ModelPoint start, end;
};

// References in the attribute are 3 higher than the record number: 10 reads record 7. A reference
// of 3 or less is refused, and so is text without a number, which strtol turns into 0.
bool readWallSide(long reference, WallSide& side) {
  long n = reference - 3;
  if (n <= 0 || functionreadindex_short(&n) == 0) return false;
  resetkoorzaehler();
  if (functionreadlinie_short() == 0) return false;
  side.style = workLine(talvosys.lineRangeStart);
  side.start = workPoint(side.style.startPoint);
  side.end = workPoint(side.style.endPoint);
  return true;
}

// The wall's 3D solid, when 3D walls are shown and it has one; false when
// the 2D outline is due.
bool displayWallSolid(Widget widget, std::int32_t record, const std::uint8_t* flags,
                      const std::string& attribute) {
  char value[QM_ATTRIBUTE_SIZE], second[QM_ATTRIBUTE_SIZE];
  if (zeichnung.Flag_UseWall3D == 0 || qmCAD_GetAtrib1V(attribute.c_str(), ">wso=", value) == 0)
    return false;
  // Taken out now, because the next lookup writes into value again. That lookup only decides by
  // the presence of ">ws=" whether the solid is read as a simple or a complex one.
  const std::int32_t solid = static_cast<std::int32_t>(std::strtol(value, nullptr, 10)) - 3;
  const std::uint8_t wallType = APPLICATION_WALL_LINE;
  if (qmCAD_GetAtrib2V(attribute.c_str(), ">ws=", value, second) != 0) {
    char sign[2] = "p";
    if (!readsimplesolidentry(widget, solid, sign) ||
        !displaysurfacesfromsimplesolid(widget, solid, record, sign, flags, &wallType))
      doautorepair("Ungültige Wand", record);
    return true;
  }
  long n = solid;
  // From here on the wall counts as handled even when its solid cannot be read, so the 2D outline
  // does not take its place.
  if (solid <= 0 || functionreadindex_short(&n) == 0) return true;
  if (functiondisplaykomplexsolid_short(widget, wallType, flags != nullptr ? *flags : 0, record) == 0)
    doautorepair("Ungültige Wand", record);
  return true;
}

}  // namespace

void displaywall(Widget widget, const std::int32_t* record, const std::uint8_t* flags) {
  // Saved because reading the side lines loads other index entries into cadindex. The attribute
  // text is copied below for the same reason: it lives in a shared buffer and is still searched
  // after further reads.
  const std::uint8_t depth = cadindex.depth;
  readzattribut();
  const std::string attribute(attribut, strnlen(attribut, sizeof attribut));
  resetkoorzaehler();
  const bool axisRead = functionreadlinie_short() != 0;
  ModelPoint p1{}, p4{};
  // The axis is written at once, before the choice between solid and outline, so it appears with
  // both. Its end points are copied because they become corners P1 and P4 of the outline after the
  // lists have been reused.
  if (axisRead) {
    WorkLine& axis = workLine(talvosys.lineRangeStart);
    if (axis.lineType == 9) axis.lineType = 16;
    p1 = workPoint(axis.startPoint);
    p4 = workPoint(axis.endPoint);
    writepiclines(widget, "displaywall", *record);
  }
  if (displayWallSolid(widget, *record, flags, attribute)) return;

  char first[QM_ATTRIBUTE_SIZE], second[QM_ATTRIBUTE_SIZE];
  WallSide a{}, b{};
  // The tests run from left to right: the side numbers are parsed only once ">we=" has filled both
  // buffers. If the axis or one side is missing, the outline is dropped as a whole, since all six
  // corners are needed.
  if (!axisRead || qmCAD_GetAtrib2V(attribute.c_str(), ">we=", first, second) == 0 ||
      !readWallSide(std::strtol(first, nullptr, 10), a) ||
      !readWallSide(std::strtol(second, nullptr, 10), b)) {
    ctrace(1, ("displaywall: Der Wandumriss kann nicht gelesen werden. (Eintrag " +
               std::to_string(*record) + ")").c_str());
    return;
  }
  // The hexagon P1..P6: axis start, side 2, axis end, side 1.
  const ModelPoint outline[6] = {p1, b.start, b.end, p4, a.start, a.end};
  for (int i = 0; i < 6; ++i) workPoint(i + 1) = outline[i];
  for (int i = 1; i <= 6; ++i) {
    WorkLine& line = workLine(i);
    line = i <= 3 ? a.style : b.style;
    line.startPoint = static_cast<std::int16_t>(i);
    // The last line leads back to the first point: 6 % 6 + 1 is 1.
    line.endPoint = static_cast<std::int16_t>(i % 6 + 1);
    if (i != 2 && i != 5) std::strcpy(line.color, "opaque");
  }
  setWorkRange(6, 6);
  // The writer is to see the values of the wall, not those of the side line read last.
  cadindex.depth = depth;
  if (flags != nullptr) cadindex.flags = *flags;
  writepicsurfs(widget, *record, "p");
}

void displaysymbolhatch(Widget widget, const std::int32_t* record, const std::uint8_t*) {
  std::FILE* data = talvosys.dataHandle;
  record_io::seek(data, cadindex.dataOffset,
                  record_io::Stop{"tlv4disp-entities", "displaysymbolhatch", __LINE__});
  SymbolHatchHeader header{};
  if (!record_io::read<kSymbolHatchHeaderSize>(data, header)) {
    doautorepair("Symbolkopf", *record);
    return;
  }
  if (header.lineCount <= 0) {
    doautorepair("Leeres Symbol. (Kopf)", *record);
    return;
  }
  for (long i = 0; i < header.lineCount; ++i) {
    SymbolHatchLine line{};
    if (!record_io::read<kSymbolHatchLineSize>(data, line)) {
      doautorepair("Die Symboldaten können nicht gelesen werden.", *record);
      return;
    }
    workPoint(1) = ModelPoint{line.start[0], line.start[1], line.start[2]};
    workPoint(2) = ModelPoint{line.end[0], line.end[1], line.end[2]};
    // Checked before the values go into the work line: line type and pen must be below 128 and the
    // width at most 3. One value out of range ends the whole symbol.
    if (line.lineType >= 128 || line.pen >= 128 || line.width > 3) {
      doautorepair("Die Symbolwerte befinden sich nicht im gültigen Bereich.", *record);
      return;
    }
    setLine(1, 1, 2, line.color, "opaque", 100, line.lineType);
    WorkLine& work = workLine(1);
    // setLine has set pen and width to 1, so the values of the symbol line must follow it.
    work.pen = line.pen;
    work.width = line.width;
    setWorkRange(2, 1);
    writepiclines(widget, "displaysymbolhatch", *record);
  }
}
