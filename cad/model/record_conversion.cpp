// The record converters of older drawings: each reads one old entity at its
// old data offset and writes it in the current layout at the data offset in
// cadindex of the target drawing. Unchanged records are copied through their
// codecs; old headers, the short records of the oldest layout and their pen
// numbers are rebuilt field by field. Solids and walls convert the entries
// they own behind their own record and renumber the references to them.
#include "drawing_conversion.h"

#include "conversion_io.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "qm_attrib.h"
#include "qm_bytes.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace old_drawings {

namespace {

// Converts entities by reading old bytes into the shared current records, adjusting them and
// encoding them again for the target. The exported functions at the end each fix a layout and run
// a converter inside convertGuarded, which turns the exceptions for unreadable or mismatched data
// into false. A converter expects cadindex to describe its entity, with dataOffset already the
// place in the target and the old offset passed separately. Solids and walls fetch their parts
// through takeOwnedEntry, which overwrites cadindex, so whatever they need from it later is saved
// first.
constexpr char kOpaque[] = "opaque";
constexpr char kHatchVersionOldest[] = "800F/R08";
// Sixteen floats of four bytes.
constexpr std::size_t kMatrixSize = 64;

// Old record sizes.
constexpr std::size_t kLineHeaderV4Size = 24;
// Two colour names of 20 bytes and six single bytes.
constexpr std::size_t kSurfaceHeaderV2Size = 46;
// Line type, pen, width and one further byte; this layout has no colours.
constexpr std::size_t kOldLineHeaderSize = 4;
// Four single bytes, then radius, sweep and segments as floats.
constexpr std::size_t kOldArcSize = 16;
constexpr std::size_t kOldElementSize = 12;
// Only the last three bytes are taken over; they hold byte43, the edge units and the curve mode.
constexpr std::size_t kOldSurfaceHeaderSize = 6;
// Vertices and arcs have the same size here, four single bytes and three floats, but the floats
// mean different things.
constexpr std::size_t kOldVertexSize = 16;
// Four single bytes and six floats: 4 + 6 * 4 = 28.
constexpr std::size_t kOldHatchLineSize = 28;

// Colours of the converted pens 1..6.
constexpr const char* kPenColours[] = {"LightYellow3",   "RoyalBlue3",     "DarkSeaGreen3",
                                       "IndianRed3",     "DarkSlateGray3", "DarkGoldenrod3"};

// Expects a pen that is already folded; pens outside 1 to 6, which a larger pen count can produce,
// become black.
const char* penColour(int pen) {
  return pen >= 1 && pen <= 6 ? kPenColours[pen - 1] : "Black";
}

// An old pen folded into the current pens.
std::uint8_t foldPen(std::uint8_t pen) {
  // Pen 0 keeps pen 1 to itself; the others wrap around from 2 to penCount + 1. With a pen count
  // of 5, old pens 1, 5 and 6 become 2, 6 and 2. The pen count must not be 0.
  if (pen == 0) return 1;
  return static_cast<std::uint8_t>((pen - 1) % settings.penCount + 2);
}

// A zero-padded colour field.
template <std::size_t N>
void setColour(char (&field)[N], const char* name) {
  // Clearing first removes the rest of a longer earlier name. A name as long as the field leaves
  // no terminating zero, so readers must respect the field size.
  std::memset(field, 0, N);
  std::memcpy(field, name, std::min(N, std::strlen(name)));
}

using qm_bytes::get;

template <std::size_t N>
using Image = std::array<std::uint8_t, N>;

// Reads a record of the current layout from the old file into `record`.
template <typename Record, std::size_t N>
void readOldRecord(Record& record, const char* function) {
  Image<N> bytes;
  readOld(bytes, function);
  decodeRecord(bytes, record);
}

// Writes at the target's current position; successive calls place records directly behind one
// another.
template <typename Record, std::size_t N>
void writeNewRecord(const Record& record, const char* function) {
  Image<N> bytes;
  encodeRecord(record, bytes);
  writeTarget(bytes, function);
}

// Goes through the decoded record instead of copying bytes because callers need its values
// afterwards, such as the edge units of a surface header or the arc marker of a vertex.
template <typename Record, std::size_t N>
void copyRecord(Record& record, const char* function) {
  readOldRecord<Record, N>(record, function);
  writeNewRecord<Record, N>(record, function);
}

// Copies the bytes undecoded; the shared matrix record is not updated.
void copyMatrix(const char* function) {
  Image<kMatrixSize> bytes;
  readOld(bytes, function);
  writeTarget(bytes, function);
}

// Positions both data files at the entity: the old one at `oldOffset`,
// the target at the offset in cadindex, which is returned.
long startEntity(std::int32_t oldOffset, const char* function) {
  // Callers that write their header twice keep this offset to seek back to it.
  const long target = cadindex.dataOffset;
  seekOld(oldOffset, function);
  seekTarget(target, function);
  return target;
}

// --- Lines, arcs, elements ---------------------------------------------------

// Builds linieheader from the old header at the start of `old`.
void decodeLineHeader(Layout layout, std::span<const std::uint8_t> old) {
  // The line header of this layout equals the current one. Which layout counts as current depends
  // on the entity: for surfaces it is v80000004.
  if (layout == Layout::v80000002) {
    decodeRecord(old, linieheader);
    return;
  }
  // Starts from defaults so that fields absent from the old header do not keep the values of the
  // line converted before.
  linieheader = LineHeader{};
  setColour(linieheader.secondColor, kOpaque);
  if (layout == Layout::v80000004) {
    // The 20 bytes of the colour are followed by the four single bytes at 20 to 23.
    std::memcpy(linieheader.color, old.data(), kColorNameSize);
    linieheader.opacity = 100;
    linieheader.lineType = old[20];
    linieheader.pen = old[21];
    linieheader.width = old[22];
    linieheader.byte46 = old[23];
  } else {
    linieheader.lineType = old[0];
    // The colour below is derived from the folded pen, not the old one: with a pen count of 5, old
    // pen 3 becomes 4 and thus IndianRed3.
    linieheader.pen = foldPen(old[1]);
    linieheader.width = old[2];
    linieheader.byte46 = old[3];
    setColour(linieheader.color, penColour(linieheader.pen));
  }
}

std::size_t oldLineHeaderSize(Layout layout) {
  switch (layout) {
    case Layout::v80000004: return kLineHeaderV4Size;
    case Layout::v80000002: return kLineHeaderSize;
    case Layout::oldest: break;
  }
  return kOldLineHeaderSize;
}

}  // namespace

// Tests whether an entity can have the assumed layout before its data are read. A mismatch throws
// OtherLayout, so calls belong inside convertGuarded or under another handler. In the oldest
// layout an arc must have 16 + 64 = 80 bytes and an element 12 + 64 = 76.
void expectRecordedLength(Layout layout, int kind, std::uint32_t length) {
  const bool oldest = layout == Layout::oldest;
  long expected = -1;
  switch (kind) {
    case GEOMETRY_LINE:
      expected = static_cast<long>(oldLineHeaderSize(layout) + 2 * kLinePointSize);
      break;
    case GEOMETRY_ARC:
      expected = static_cast<long>((oldest ? kOldArcSize : kArcRecordSize) + kMatrixSize);
      break;
    case GEOMETRY_ELEMENT:
      expected = static_cast<long>((oldest ? kOldElementSize : kElementRecordSize) + kMatrixSize);
      break;
    case GEOMETRY_SOLID: expected = static_cast<long>(kSimpleSolidSize); break;
    case GEOMETRY_COMPLEX_SOLID: expected = static_cast<long>(kComplexSolidSize); break;
    case GEOMETRY_SYMBOL_HATCH: {
      // The announced count may be damaged: the length only has to hold the
      // header and whole lines of the layout.
      const long lines = static_cast<long>(length) - static_cast<long>(kSymbolHatchHeaderSize);
      // In the oldest layout 56 bytes behind the header are two lines and pass; 60 bytes leave a
      // remainder of 4 and are rejected.
      const long lineSize = static_cast<long>(oldest ? kOldHatchLineSize : kSymbolHatchLineSize);
      if (lines < 0 || lines % lineSize != 0) throw OtherLayout{};
      return;
    }
    default: return;  // surfaces are measured as they are read
  }
  if (static_cast<long>(length) != expected) throw OtherLayout{};
}

// One read and one write per line: lines are most of a drawing.
void convertLine(Layout layout, std::int32_t oldOffset) {
  static constexpr char kFunction[] = "convertline";
  startEntity(oldOffset, kFunction);
  const std::size_t headerSize = oldLineHeaderSize(layout);
  // The current line is the longest of the layouts, so this buffer holds any of them; the span
  // below limits the read to the real length.
  Image<kLineGeometrySize> old;
  const std::span<std::uint8_t> oldLine(old.data(), headerSize + 2 * kLinePointSize);
  readOld(oldLine, kFunction);
  decodeLineHeader(layout, oldLine);
  Image<kLineGeometrySize> line;
  encodeRecord(linieheader, line);
  // The coordinates stay as they are and only move behind the longer header; in the oldest layout
  // the first point moves from byte 4 to kLineHeaderSize.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t from = headerSize + i * kLinePointSize;
    decodeRecord(std::span<const std::uint8_t>(old).subspan(from, kLinePointSize), liniedata);
    encodeRecord(liniedata,
                 std::span<std::uint8_t>(line).subspan(kLineHeaderSize + i * kLinePointSize));
  }
  writeTarget(line, kFunction);
}

// Apart from the oldest layout the arc record is unchanged, so a plain copy serves both newer
// ones. The matrix follows directly in both files and relies on the positions left by the record
// before it.
void convertArc(Layout layout, std::int32_t oldOffset) {
  static constexpr char kFunction[] = "convertarc";
  startEntity(oldOffset, kFunction);
  if (layout != Layout::oldest) {
    copyRecord<ArcRecord, kArcRecordSize>(arc, kFunction);
  } else {
    Image<kOldArcSize> old;
    readOld(old, kFunction);
    // Resets the shared record, which may still hold the previous arc.
    arc = ArcRecord{};
    arc.lineType = old[0];
    arc.pen = foldPen(old[1]);
    arc.width = old[2];
    arc.byte43 = old[3];
    arc.radius = get<float>(old, 4);
    arc.sweep = get<float>(old, 8);
    arc.segments = get<float>(old, 12);
    setColour(arc.color, penColour(arc.pen));
    setColour(arc.secondColor, kOpaque);
    writeNewRecord<ArcRecord, kArcRecordSize>(arc, kFunction);
  }
  copyMatrix(kFunction);
}

// Works like convertArc, but both colours of a rebuilt element become opaque instead of following
// the pen.
void convertElement(Layout layout, std::int32_t oldOffset) {
  static constexpr char kFunction[] = "convertelement";
  startEntity(oldOffset, kFunction);
  if (layout != Layout::oldest) {
    copyRecord<ElementRecord, kElementRecordSize>(element, kFunction);
  } else {
    Image<kOldElementSize> old;
    readOld(old, kFunction);
    element = ElementRecord{};
    setColour(element.color, kOpaque);
    setColour(element.secondColor, kOpaque);
    element.lineType = old[0];
    element.pen = foldPen(old[1]);
    element.width = old[2];
    element.flags = old[3];
    // Copied as raw bytes without adding a terminator.
    std::memcpy(element.oldFileName, old.data() + 4, sizeof element.oldFileName);
    writeNewRecord<ElementRecord, kElementRecordSize>(element, kFunction);
  }
  copyMatrix(kFunction);
}

// --- Surfaces ------------------------------------------------------------------

namespace {

// Such a vertex announces that an arc record and a matrix follow it. Both conditions are needed:
// the marker pen with another line type is an ordinary vertex.
bool marksArcGroup(std::uint8_t lineType, std::uint8_t pen) {
  return lineType == 0 && pen == kVertexArcMarker;
}

// Vertices and arc groups of the current layout, `edgeUnits` units.
void copySurfaceEdges(long edgeUnits, const char* function) {
  // The count is in units, not records: a plain vertex uses one, while a marked vertex with its
  // arc and matrix uses kArcGroupEdgeUnits together. Counting records instead would read past the
  // surface.
  for (long units = 0; units < edgeUnits;) {
    copyRecord<SurfaceVertex, kSurfaceVertexSize>(polygdata, function);
    if (!marksArcGroup(polygdata.lineType, polygdata.pen)) {
      ++units;
      continue;
    }
    copyRecord<SurfaceArc, kSurfaceArcSize>(polygarc, function);
    copyMatrix(function);
    units += kArcGroupEdgeUnits;
  }
}

// Vertices and arc groups of the oldest layout, rebuilt.
void convertOldSurfaceEdges(long edgeUnits, const char* function) {
  // Follows the same unit count as copySurfaceEdges, but rebuilds both record types.
  for (long units = 0; units < edgeUnits;) {
    Image<kOldVertexSize> old;
    readOld(old, function);
    polygdata = SurfaceVertex{};
    polygdata.lineType = old[0];
    const std::uint8_t oldPen = old[1];
    // The marker must survive unfolded, or later readers would no longer find the arc group.
    polygdata.pen = oldPen == kVertexArcMarker ? oldPen : foldPen(oldPen);
    setColour(polygdata.color, oldPen == kVertexArcMarker ? kOpaque : penColour(polygdata.pen));
    // Widths above 3 are capped: 7 becomes 3.
    polygdata.width = std::min<std::uint8_t>(old[2], 3);
    polygdata.tag = static_cast<char>(old[3]);
    polygdata.x = get<float>(old, 4);
    polygdata.y = get<float>(old, 8);
    polygdata.z = get<float>(old, 12);
    writeNewRecord<SurfaceVertex, kSurfaceVertexSize>(polygdata, function);
    // Tests the old bytes, since folding has changed the pen in polygdata.
    if (!marksArcGroup(old[0], oldPen)) {
      ++units;
      continue;
    }
    // The next 16 bytes are the arc: where a vertex has x, y and z, it has radius, sweep and
    // segments.
    Image<kOldVertexSize> oldArc;
    readOld(oldArc, function);
    polygarc = SurfaceArc{};
    polygarc.lineType = oldArc[0];
    polygarc.pen = foldPen(oldArc[1]);
    setColour(polygarc.color, penColour(polygarc.pen));
    polygarc.width = std::min<std::uint8_t>(oldArc[2], 3);
    polygarc.byte23 = oldArc[3];
    polygarc.radius = get<float>(oldArc, 4);
    polygarc.sweep = get<float>(oldArc, 8);
    polygarc.segments = get<float>(oldArc, 12);
    writeNewRecord<SurfaceArc, kSurfaceArcSize>(polygarc, function);
    copyMatrix(function);
    units += kArcGroupEdgeUnits;
  }
}

// The header and edges of a surface in `layout`, rebuilt where it differs.
void convertSurfaceRecords(Layout layout, const char* function) {
  // This layout is the current one and needs no rebuilding.
  if (layout == Layout::v80000004) {
    copyRecord<SurfaceHeader, kSurfaceHeaderSize>(polygheader, function);
    copySurfaceEdges(polygheader.edgeUnits, function);
    return;
  }
  polygheader = SurfaceHeader{};
  // Only the header differs in this layout; its vertices and arcs are already current and are
  // copied.
  if (layout == Layout::v80000002) {
    Image<kSurfaceHeaderV2Size> old;
    readOld(old, function);
    std::memcpy(polygheader.edgeColor, old.data(), kColorNameSize);
    std::memcpy(polygheader.fillColor, old.data() + 20, kColorNameSize);
    polygheader.opacity = old[40];
    polygheader.shininess = old[41];
    polygheader.ambient = old[42];
    polygheader.byte43 = old[43];
    // The old count is a single byte, so a surface from here has at most 255 units.
    polygheader.edgeUnits = old[44];
    polygheader.curveMode = old[45];
    writeNewRecord<SurfaceHeader, kSurfaceHeaderSize>(polygheader, function);
    copySurfaceEdges(polygheader.edgeUnits, function);
    return;
  }
  Image<kOldSurfaceHeaderSize> old;
  readOld(old, function);
  // The oldest header names no colours or material, so fixed values stand in for them.
  setColour(polygheader.edgeColor, "LightYellow3");
  setColour(polygheader.fillColor, kOpaque);
  polygheader.opacity = 100;
  polygheader.shininess = 50;
  polygheader.ambient = 20;
  polygheader.byte43 = old[3];
  polygheader.edgeUnits = old[4];
  polygheader.curveMode = old[5];
  writeNewRecord<SurfaceHeader, kSurfaceHeaderSize>(polygheader, function);
  convertOldSurfaceEdges(polygheader.edgeUnits, function);
}

}  // namespace

// A surface's length follows from its edges: its records must end where
// its index record says.
void convertSurface(Layout layout, std::int32_t oldOffset) {
  static constexpr char kFunction[] = "convertsurface";
  // Recorded length of the old surface, held for the comparison after its records have been read.
  const std::uint32_t recorded = cadindex.dataLength;
  startEntity(oldOffset, kFunction);
  convertSurfaceRecords(layout, kFunction);
  // The old file's read position shows how many bytes were consumed. An oldest surface with four
  // plain vertices must end 6 + 4 * 16 = 70 bytes behind its start. The test works only while the
  // surface is read strictly in sequence, and it comes after the target records have been written.
  if (vdisk_ftell(talvosys.dataHandle) != static_cast<long>(oldOffset) + recorded)
    throw OtherLayout{};
}

// --- Symbol hatches --------------------------------------------------------------

namespace {

// Reads the next old hatch line into symboldata; false when it cannot be read.
bool readHatchLine(Layout layout) {
  // Uses the reading call that reports failure by its result instead of an exception, so that a
  // hatch cut short keeps the lines read so far.
  if (layout != Layout::oldest) {
    Image<kSymbolHatchLineSize> bytes;
    if (!tryReadOld(bytes)) return false;
    decodeRecord(bytes, symboldata);
    return true;
  }
  Image<kOldHatchLineSize> old;
  if (!tryReadOld(old)) return false;
  symboldata = SymbolHatchLine{};
  symboldata.lineType = old[0];
  symboldata.pen = foldPen(old[1]);
  symboldata.width = old[2];
  symboldata.byte43 = old[3];
  setColour(symboldata.color, penColour(symboldata.pen));
  setColour(symboldata.secondColor, kOpaque);
  for (int i = 0; i < 3; ++i) {
    // The start point lies at bytes 4, 8 and 12, the end point at 16, 20 and 24.
    symboldata.start[i] = get<float>(old, 4 + 4 * i);
    symboldata.end[i] = get<float>(old, 16 + 4 * i);
  }
  return true;
}

}  // namespace

// An unreadable line ends the hatch without failing it: if 10 lines are announced and 7 can be
// read, 7 are written and counted. A header that cannot be read still fails the conversion.
void convertHatch(Layout layout, std::int32_t oldOffset) {
  static constexpr char kFunction[] = "converthatch";
  const long target = startEntity(oldOffset, kFunction);
  readOldRecord<SymbolHatchHeader, kSymbolHatchHeaderSize>(symbolheader, kFunction);
  std::int32_t count = 0;
  // In the oldest layout the line format is known only for this one version mark; other marks
  // produce a hatch with no lines.
  const bool linesKnown =
      layout != Layout::oldest ||
      std::memcmp(symbolheader.version, kHatchVersionOldest, kIndexVersionSize) == 0;
  if (linesKnown) {
    // The header first, its count rewritten once the lines are known.
    writeNewRecord<SymbolHatchHeader, kSymbolHatchHeaderSize>(symbolheader, kFunction);
    for (std::int32_t i = 0; i < symbolheader.lineCount && readHatchLine(layout); ++i) {
      writeNewRecord<SymbolHatchLine, kSymbolHatchLineSize>(symboldata, kFunction);
      ++count;
    }
  } else {
    ctrace(1, "Die Symbolschraffur kann nicht konvertiert werden.");
  }
  // Back to the header, now with the current version and the number of lines really written. A
  // zero or negative announced count ends as 0.
  seekTarget(target, kFunction);
  std::memcpy(symbolheader.version, kIndexVersion, kIndexVersionSize);
  symbolheader.lineCount = count;
  writeNewRecord<SymbolHatchHeader, kSymbolHatchHeaderSize>(symbolheader, kFunction);
}

// --- Solids and walls -------------------------------------------------------------

namespace {

// The old record number a stored reference points to.
long referencedRecord(std::int32_t reference) { return static_cast<long>(reference) - 3; }
// Stored references are record numbers plus 3, so "15" means record 12. Text that is not a number
// counts as 0 and gives -3.
long referencedRecord(const char* value) { return std::atol(value) - 3; }

// Takes the old entry `oldRecord` of `kind` as target record `record`;
// false (nothing written) when it is not usable or of another kind. Its
// old data offset goes to *oldOffset.
bool takeOwnedEntry(Layout layout, long oldRecord, std::uint8_t kind, long record,
                    std::int32_t* oldOffset, IndexRecord* old = nullptr) {
  // Reading the old index record replaces cadindex even when the entry is then refused. A wrong
  // length does not return false but throws, which ends the conversion of the owner too.
  if (!readOldIndex(oldRecord) || cadindex.geometryKind != kind) return false;
  expectRecordedLength(layout, kind, cadindex.dataLength);
  // Must be taken before placeRecord, because the caller still needs the old attribute offset and
  // length.
  if (old != nullptr) *old = cadindex;
  if (layout == Layout::oldest &&
      (cadindex.applicationType == 22 || cadindex.applicationType == 32))
    cadindex.applicationType = APPLICATION_WALL_LINE;
  *oldOffset = cadindex.dataOffset;
  // Comes after the old data offset has been saved, since from here on cadindex describes the
  // target record that the converters write to.
  placeRecord(record);
  return true;
}

std::string decimal(long value) { return std::to_string(value); }

// Only reports; the conversion goes on with the reference unassigned.
void reportAssignment(const char* text, const char* function) {
  qm_Error(QM_ERR_PROGRAM, text, kSource, function, __LINE__);
}

}  // namespace

// The solid keeps `record` and its surfaces take the two numbers behind it: a solid at record 10
// owns 11 and 12.
void convertSimpleSolid(Layout layout, void*, std::int32_t oldOffset, long record) {
  static constexpr char kFunction[] = "convertsolid";
  startEntity(oldOffset, kFunction);
  readOldRecord<SimpleSolid, kSimpleSolidSize>(solidkoerper, kFunction);
  // The old numbers must be read before the next lines overwrite them with the new ones.
  const long surfaces[2] = {referencedRecord(solidkoerper.surface1),
                            referencedRecord(solidkoerper.surface2)};
  solidkoerper.surface1 = static_cast<std::int32_t>(record + 1 + kEntityReferenceBias);
  solidkoerper.surface2 = static_cast<std::int32_t>(record + 2 + kEntityReferenceBias);
  writeNewRecord<SimpleSolid, kSimpleSolidSize>(solidkoerper, kFunction);
  for (int i = 0; i < 2; ++i) {
    std::int32_t surfaceOffset = 0;
    // A surface that cannot be used is left out, but its number stays its own, so the second
    // surface does not move up.
    if (takeOwnedEntry(layout, surfaces[i], GEOMETRY_SURFACE, record + 1 + i, &surfaceOffset))
      convertSurface(layout, surfaceOffset);
  }
  // Holds both numbers even if a surface was left out, since the solid already refers to them.
  reserveRecords(record + 2);
}

// Works in three steps: the faces are converted in chain order to the records behind the solid,
// their links are rewritten, and the solid is written again with the number of faces found.
void convertComplexSolid(Layout layout, void* passed, std::int32_t oldOffset, long record) {
  static constexpr char kFunction[] = "convertcomplexsolid";
  const long target = startEntity(oldOffset, kFunction);
  readOldRecord<ComplexSolid, kComplexSolidSize>(ksolid, kFunction);
  // Kept because the final record is built from this copy and not from the shared one.
  const ComplexSolid solid = ksolid;
  long face = referencedRecord(ksolid.firstFace);
  ksolid.firstFace = static_cast<std::int32_t>(record + 1 + kEntityReferenceBias);
  writeNewRecord<ComplexSolid, kComplexSolidSize>(ksolid, kFunction);

  // A chain that comes back to a face it passed ends there.
  std::vector<long> passedFaces;
  long faces = 0;
  AttributeText first, next, solidRef;
  while (std::find(passedFaces.begin(), passedFaces.end(), face) == passedFaces.end()) {
    passedFaces.push_back(face);
    std::int32_t faceOffset = 0;
    IndexRecord old;
    // The count rises only after success, so a refused face uses no number and ends the chain.
    if (!takeOwnedEntry(layout, face, GEOMETRY_SURFACE, record + faces + 1, &faceOffset, &old))
      break;
    ++faces;
    convertSurface(layout, faceOffset);
    // cadindex now describes the new record; the old text is found only through the copy in `old`.
    const std::string& text = oldAttribute(old.attributeOffset, old.attributeLength);
    if (qmCAD_GetAtrib3V(text.c_str(), ">>s=", first, next, solidRef) != 1) break;
    const long following = std::atol(next);
    // Record 1 has reference 4, so smaller values, including the 0 that marks the end, name no
    // record.
    if (following < 4) break;
    face = referencedRecord(next);
  }

  // Runs after the walk because only then is the last face known. With the solid at 10 and three
  // faces, records 11 to 13 get "0 15 13", "14 16 13" and "15 0 13": previous face, next face and
  // solid, each as record number plus 3.
  for (long h = record + 1; h <= record + faces; ++h) {
    const std::string chain = ">>s=" + (h == record + 1 ? std::string("0") : decimal(h + 2)) +
                              " " + (h == record + faces ? std::string("0") : decimal(h + 4)) +
                              " " + decimal(record + kEntityReferenceBias) + ";";
    if (replaceAttribute(passed, h, chain.c_str()) == 0)
      qm_Error(QM_ERR_PROGRAM, chain.c_str(), kSource, kFunction, __LINE__);
  }
  // The face count tells the display where the chain ends.
  ksolid = solid;
  ksolid.firstFace = static_cast<std::int32_t>(record + 1 + kEntityReferenceBias);
  // The field has 16 bits; longer chains are counted as 32767.
  ksolid.faceCount = static_cast<std::int16_t>(std::min<long>(faces, INT16_MAX));
  seekTarget(target, kFunction);
  writeNewRecord<ComplexSolid, kComplexSolidSize>(ksolid, kFunction);
}

// Lays out a wall in fixed places: the axis at `record`, its sides at +1 and +2, the solid at +3
// and the solid's surfaces or faces behind it. The new references are computed from these places,
// so the order must not change.
void convertWall(Layout layout, void* passed, std::int32_t oldOffset, long record,
                 const std::string& attribute) {
  static constexpr char kFunction[] = "convertwall";
  AttributeText side1, side2, surface1, surface2, solidValue;
  const bool hasSides = qmCAD_GetAtrib2V(attribute.c_str(), ">we=", side1, side2) == 1;
  const bool hasSurfaces = qmCAD_GetAtrib2V(attribute.c_str(), ">ws=", surface1, surface2) == 1;
  const bool hasSolid = qmCAD_GetAtrib1V(attribute.c_str(), ">wso=", solidValue) == 1;

  // Must come first, while cadindex still describes the axis; taking the sides replaces it.
  convertLine(layout, oldOffset);
  if (hasSides) {
    const long sides[2] = {referencedRecord(side1), referencedRecord(side2)};
    for (int i = 0; i < 2; ++i) {
      std::int32_t lineOffset = 0;
      if (takeOwnedEntry(layout, sides[i], GEOMETRY_LINE, record + 1 + i, &lineOffset))
        convertLine(layout, lineOffset);
    }
  }
  if (hasSolid) {
    // Holds the places of the sides even where one is absent, so that the solid lands on record +
    // 3.
    reserveRecords(record + 2);
    const long solid = referencedRecord(solidValue);
    // The wall's own text decides the type: with surfaces named it is a simple solid, without them
    // a complex one. An entry of the other kind is refused by takeOwnedEntry.
    const std::uint8_t kind = hasSurfaces ? GEOMETRY_SOLID : GEOMETRY_COMPLEX_SOLID;
    std::int32_t solidOffset = 0;
    if (takeOwnedEntry(layout, solid, kind, record + 3, &solidOffset)) {
      if (hasSurfaces)
        convertSimpleSolid(layout, passed, solidOffset, record + 3);
      else
        convertComplexSolid(layout, passed, solidOffset, record + 3);
    }
    // A simple solid at +3 has its surfaces at +4 and +5; for a complex one just its own place is
    // certain.
    reserveRecords(hasSurfaces ? record + 5 : record + 3);
  }

  // The axis's own text with the new numbers.
  const std::size_t length = std::min<std::size_t>(attribute.size(), kMaxAttributeLength);
  // The text goes into the shared attribute buffer, with its length in cadindex, because the
  // update calls below take no text parameter and the result is read from there again.
  std::memcpy(attribut, attribute.data(), length);
  attribut[length] = '\0';
  cadindex.attributeLength = static_cast<std::int32_t>(length);
  // The argument is the place behind the axis plus the reference offset of 3. For a wall at record
  // 20 the sides become 24 and 25, the solid 26 and its surfaces 27 and 28.
  const auto ref = [record](long k) { return decimal(record + k); };
  // The updates depend on one another: the solid is assigned only after the sides, and the
  // surfaces only after the solid.
  if (functionaktualisierungattribut2_short(">we=", ref(4).c_str(), ref(5).c_str()) == 0) {
    reportAssignment("Die Wandseiten können nicht zugewiesen werden.", kFunction);
  } else if (hasSolid) {
    if (functionaktualisierungattribut1_short(">wso=", ref(6).c_str()) == 0)
      reportAssignment("Der Wandkörper kann nicht zugewiesen werden.", kFunction);
    else if (hasSurfaces &&
             functionaktualisierungattribut2_short(">ws=", ref(7).c_str(), ref(8).c_str()) == 0)
      reportAssignment("Die Wandflächen können nicht zugewiesen werden.", kFunction);
  }
  // Copied out of the shared buffer before replaceAttribute is called; a negative length counts as
  // empty.
  const std::string text(attribut, static_cast<std::size_t>(
                                       std::max<std::int32_t>(cadindex.attributeLength, 0)));
  if (replaceAttribute(passed, record, text.c_str()) == 0)
    qm_Error(QM_ERR_PROGRAM, "[addnewattribut]: convertwall", kSource, kFunction, __LINE__);
}

namespace {

// Runs a converter; false when a record of the old file could not be read
// (already reported) or does not have the layout.
template <typename Converter>
bool convertGuarded(Converter convert) {
  // Other exceptions pass through. Records written to the target before the exception are not
  // taken back here.
  try {
    convert();
    return true;
  } catch (const EntryUnreadable&) {
    return false;
  } catch (const OtherLayout&) {
    return false;
  }
}

}  // namespace

}  // namespace old_drawings

namespace conv = old_drawings;

char* getcolornamefromstiftdicke(int pen) {
  // The colour table holds constants, while callers expect a modifiable string, so the name goes
  // through qm_StrAlloc.
  return qm_StrAlloc("getcolornamefromstiftdicke", conv::penColour(pen));
}

// The offset pointers of these functions are followed without a test and must not be null.
bool extract_linie(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertLine(conv::Layout::v80000002, *oldOffset); });
}
bool extract_linie_v80000004(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertLine(conv::Layout::v80000004, *oldOffset); });
}
bool convert_v604f_linie(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertLine(conv::Layout::oldest, *oldOffset); });
}
// Arcs know just two cases, oldest or not, so no separate variant for v80000004 is needed; the
// same holds for elements and hatches.
bool extract_bogen(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertArc(conv::Layout::v80000002, *oldOffset); });
}
bool convert_v604f_bogen(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertArc(conv::Layout::oldest, *oldOffset); });
}
bool extract_element(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertElement(conv::Layout::v80000002, *oldOffset); });
}
bool convert_v604f_element(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertElement(conv::Layout::oldest, *oldOffset); });
}
// Uses v80000004, since that is the layout in which surfaces are copied unchanged.
bool extract_flaeche(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertSurface(conv::Layout::v80000004, *oldOffset); });
}
bool convert_v80000002_flaeche(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertSurface(conv::Layout::v80000002, *oldOffset); });
}
bool convert_v604f_flaeche(const std::int32_t* oldOffset) {
  return conv::convertGuarded([&] { conv::convertSurface(conv::Layout::oldest, *oldOffset); });
}
bool extract_symbolhatch(std::int32_t oldOffset) {
  return conv::convertGuarded([&] { conv::convertHatch(conv::Layout::v80000002, oldOffset); });
}
bool convert_v604f_symbolhatch(std::int32_t oldOffset) {
  return conv::convertGuarded([&] { conv::convertHatch(conv::Layout::oldest, oldOffset); });
}
// The solid record is the same in both newer layouts; the layout matters for the surfaces
// converted along with it.
bool extract_koerper_v80000004(void* passed, const std::int32_t* oldOffset, long record) {
  return conv::convertGuarded(
      [&] { conv::convertSimpleSolid(conv::Layout::v80000004, passed, *oldOffset, record); });
}
bool extract_koerper(void* passed, const std::int32_t* oldOffset, long record) {
  return conv::convertGuarded(
      [&] { conv::convertSimpleSolid(conv::Layout::v80000002, passed, *oldOffset, record); });
}
bool convert_v604f_koerper(void* passed, const std::int32_t* oldOffset, long record) {
  return conv::convertGuarded(
      [&] { conv::convertSimpleSolid(conv::Layout::oldest, passed, *oldOffset, record); });
}
// As with the simple solid, the separate variant exists for the headers of the faces.
bool extract_komplexsolid_v80000004(void* passed, const std::int32_t* oldOffset, long record) {
  return conv::convertGuarded(
      [&] { conv::convertComplexSolid(conv::Layout::v80000004, passed, *oldOffset, record); });
}
bool extract_komplexsolid(void* passed, const std::int32_t* oldOffset, long record) {
  return conv::convertGuarded(
      [&] { conv::convertComplexSolid(conv::Layout::v80000002, passed, *oldOffset, record); });
}
bool convert_v604f_komplexsolid(void* passed, const std::int32_t* oldOffset, long record) {
  return conv::convertGuarded(
      [&] { conv::convertComplexSolid(conv::Layout::oldest, passed, *oldOffset, record); });
}
// A null attribute is treated as empty: then the axis alone is converted, without sides or solid.
bool extract_wall(void* passed, const std::int32_t* oldOffset, long record,
                  const char* attribute) {
  return conv::convertGuarded([&] {
    conv::convertWall(conv::Layout::v80000002, passed, *oldOffset, record,
                      qm_field::orEmpty(attribute));
  });
}
// The oldest layout also applies to the sides and the solid, whose pens are folded in the same
// way.
bool convert_v604f_wall(void* passed, const std::int32_t* oldOffset, long record,
                        const char* attribute) {
  return conv::convertGuarded([&] {
    conv::convertWall(conv::Layout::oldest, passed, *oldOffset, record,
                      qm_field::orEmpty(attribute));
  });
}
