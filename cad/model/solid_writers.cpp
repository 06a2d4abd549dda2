// The writers of solids, elements and replaced attribute texts. Solids refer
// to surface entries of the same drawing (record number + 3); the writers
// check what they refer to before they change anything, then append to the
// target drawing as the line and arc writers do.
#include "solid_writers.h"

#include "entity_append.h"

#include "command_numbers.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "record_io.h"
#include "surface_writers.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// Builds the records for simple solids, solids made of many faces and placed elements, and hangs
// new attribute texts on existing index records. The calls share global records: a read fills
// cadindex, a writer fills ksolid, solidkoerper or element, encodes it and passes the bytes to
// appendEntity. addnewopensolid goes through addnewkomplexsolidfrom2planes, which writes side
// faces with functionaddnewsurf_lng and hands their numbers to functionaddnewksolid_lng, which
// links them through addnewattribut. Since reads overwrite cadindex, the writers save what they
// still need before the next read.
constexpr char kSolidSource[] = "tlv4write_solid";
constexpr char kElementSource[] = "tlv4write_element";

constexpr char kFaceUnreadable[] = "Die Fläche %ld des Körpers kann nicht gelesen werden.";
constexpr char kSurfaceUnreadable[] = "cant read %d.surface %ld";
constexpr char kNotASurface[] = "Der Eintrag %ld ist keine Fläche.";
constexpr char kTooFewLines[] =
    "Die Fläche %ld hat %d Kanten, die Fläche %ld nur %d; der Körper wird nicht gebaut.";
constexpr char kNoRoom[] = "Die maximale Kantengrenze ist bei den Flächen erreicht.";
constexpr char kChainFailed[] = "Die Fläche %ld des Körpers kann nicht verkettet werden.";
constexpr char kRawName[] = "Der Name \"%s\" des Elements enthält \";\" oder \"=\".";
constexpr char kRecordUnreadable[] =
    "Interner Fehler in Funktion %s. Der Z-Index %ld kann nicht gelesen werden. (Attribut %s)";
constexpr char kCannotPosition[] =
    "Interner Fehler in Funktion %s. Die Datei kann nicht positioniert werden.";
constexpr char kCannotWrite[] =
    "Interner Fehler in Funktion %s. Auf die Datei %s kann nicht geschrieben werden. (Position:%ld)";

// Bounds the side faces of one open solid; the loop ends at this number even if surface 1 has more
// lines. It also keeps the count well inside the short that functionaddnewksolid_lng takes.
constexpr std::size_t kMaxOpenSolidFaces = 1024;

// The line comes from the caller, so that __LINE__ names the place that found the error and not
// this helper.
void report(const std::string& message, const char* source, const char* function, int line) {
  qm_Error(QM_ERR_PROGRAM, message.c_str(), source, function, line);
}

// False (reported) when the attribute text is longer than a record allows.
bool attributeFits(const std::string& text, const char* source, const char* function) {
  return checkedAttributeLength(text.c_str(), function, source) != SIZE_MAX;
}

// The append step on the drawing's layer, for an attribute text in a string.
std::int32_t appendEntity(std::span<const std::uint8_t> geometry, const std::string& attribute,
                          std::uint8_t flags, std::uint8_t kind, const char* source,
                          const char* function) {
  // The layer is taken from zeichnung at the moment of the call, so a caller that wants another
  // layer sets zeichnung.Layer first and puts it back afterwards.
  return ::appendEntity(geometry, attribute.data(), attribute.size(), zeichnung.Layer, flags, kind,
                        source, function);
}

// The biased form in which faces and solids are named in chain texts: record 10 becomes "13",
// while 0 or less becomes a plain "0", which stands for no neighbour.
std::string referenceText(long record) {
  return record > 0 ? std::to_string(record + kEntityReferenceBias) : std::string(1, '0');
}

// The name of the target data file, for messages.
std::string targetDataName() {
  // A handle without a slot in the table gives an empty name, so the message is still written,
  // just without a path.
  const int slot = vdisk_fhandle_finden(talvosys.targetDataHandle);
  return slot >= 0 ? std::string(vdisk_fhandles[slot].path) : std::string();
}

// Reads a surface of the target drawing into a new work range (Bezier and
// spline forms as polygons); its index record is left in cadindex.
bool readSurface(void* passed, long record) {
  if (functionreadzindex_short(record) == 0) {
    report(_gtprintf(kFaceUnreadable, record), kSolidSource, "addnewkomplexsolidfrom2planes",
           __LINE__);
    return false;
  }
  // Must follow the index read above, as the kind is looked up in the cadindex it filled. Other
  // entities are refused here, before their geometry could be read as a surface.
  if (cadindex.geometryKind != GEOMETRY_SURFACE) {
    report(_gtprintf(kNotASurface, record), kSolidSource, "addnewkomplexsolidfrom2planes",
           __LINE__);
    return false;
  }
  short hasArcs = 0;
  return functionreadsurf_short(static_cast<Widget>(passed), -1, &hasArcs, nullptr) != 0;
}

// Point and line numbers noted after reading a surface.
struct SurfaceRange {
  int firstLine, lastLine, lastPoint;
  int lineCount() const { return lastLine - firstLine + 1; }
};

// Copies the range out of talvosys, because the next surface read and buildSideFace set these same
// fields anew.
SurfaceRange currentRange() {
  return {talvosys.lineRangeStart, talvosys.lineRangeEnd, talvosys.pointRangeEnd};
}

// The side face joining line k of surface 1 (a) with its partner b: five
// points from point `base` + 1 and four lines from line `lineBase` + 1 with
// the look of a, made the work range.
void buildSideFace(const WorkLine& a, const WorkLine& b, int base, int lineBase) {
  // Runs along a, across to the end of b, back along b and home to the start of a. The fifth
  // corner repeats the first, so four consecutive lines close the outline.
  const ModelPoint corners[5] = {workPoint(a.startPoint), workPoint(a.endPoint),
                                 workPoint(b.endPoint), workPoint(b.startPoint),
                                 workPoint(a.startPoint)};
  for (int i = 0; i < 5; ++i) workPoint(base + 1 + i) = corners[i];
  for (int j = 0; j < 4; ++j) {
    // Starts from zero, so fields not copied from a hold nothing left over from an earlier use of
    // the slot.
    WorkLine side{};
    // Each line joins neighbouring points: with base 8 the points are 9 to 13 and the lines run
    // 9-10, 10-11, 11-12 and 12-13. The narrowing to 16 bits relies on the caller having checked
    // the room first.
    side.startPoint = static_cast<std::int16_t>(base + 1 + j);
    side.endPoint = static_cast<std::int16_t>(base + 2 + j);
    std::memcpy(side.color, a.color, sizeof side.color);
    std::memcpy(side.secondColor, a.secondColor, sizeof side.secondColor);
    side.opacity = a.opacity;
    side.pen = a.pen;
    side.width = a.width;
    side.lineType = a.lineType;
    side.layer = a.layer;
    workLine(lineBase + 1 + j) = side;
  }
  // functionaddnewsurf_lng takes its lines from this range, so the range has to be set before each
  // side face is written.
  talvosys.pointRangeStart = static_cast<std::int16_t>(base + 1);
  talvosys.pointRangeEnd = static_cast<std::int16_t>(base + 5);
  talvosys.lineRangeStart = static_cast<std::int16_t>(lineBase + 1);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(lineBase + 4);
}

}  // namespace

// Checks the text, the count and every face first, then appends the solid and finally links the
// faces to it. The solid has to come before the links because each face stores the solid's number.
// Returns the new record number, or 0 if a check refuses the input.
std::int32_t functionaddnewksolid_lng(void*, const ArrayDescriptor* faces_ad,
                                      const std::int32_t* faces, short count,
                                      const char* sign, short applicationType,
                                      const char* attribute) {
  static constexpr char kFunction[] = "functionaddnewksolid_lng";
  const std::string text = qm_field::orEmpty(attribute);
  if (!attributeFits(text, kSolidSource, kFunction)) return 0;
  if (count < 1) {
    report(_gtprintf(kFaceUnreadable, 0L), kSolidSource, kFunction, __LINE__);
    return 0;
  }
  // face counts from 0, while the caller's array is addressed from 1 through its descriptor;
  // element 1 lands in face[0].
  std::vector<long> face(static_cast<std::size_t>(count));
  for (int k = 1; k <= count; ++k) face[k - 1] = faces[dim1(faces_ad, k)];

  // Every face must be readable before anything is written.
  const IndexRecord callerRecord = cadindex;
  for (const long record : face) {
    if (functionreadzindex_short(record) == 0) {
      report(_gtprintf(kFaceUnreadable, record), kSolidSource, kFunction, __LINE__);
      // The checking reads have replaced cadindex, so the caller's record is put back on this way
      // out, and again below before the solid is built.
      cadindex = callerRecord;
      return 0;
    }
  }
  cadindex = callerRecord;

  ksolid = ComplexSolid{};
  // A missing or empty sign counts as 'p'; of a longer text just the first character is stored.
  ksolid.sign = sign != nullptr && sign[0] != '\0' ? sign[0] : 'p';
  ksolid.faceCount = count;
  // Only the first face is named in the geometry; the others are reached through the next
  // reference in each face's text. Face record 10 is stored as 13.
  ksolid.firstFace = static_cast<std::int32_t>(face[0] + kEntityReferenceBias);
  std::array<std::uint8_t, kComplexSolidSize> geometry;
  encodeRecord(ksolid, geometry);
  cadindex.applicationType = static_cast<std::uint8_t>(applicationType);
  const std::int32_t n =
      appendEntity(geometry, text, 0, GEOMETRY_COMPLEX_SOLID, kSolidSource, kFunction);

  // Made once, as every face of the chain carries the same reference to the solid.
  const std::string solid = referenceText(n);
  for (std::size_t k = 0; k < face.size(); ++k) {
    long record = face[k];
    // Loads this face's own index record, so that the write below changes its application type and
    // keeps its other fields.
    functionreadzindex_short(record);
    readzattribut();
    cadindex.applicationType = APPLICATION_WALL_LINE;
    // The type must be on file before addnewattribut runs, because that reads the index record
    // again and would otherwise bring back the old type.
    writezindex(record);
    // With faces 10, 20 and 30, face 20 gets previous "13" and next "33"; face 10 has "0" as
    // previous and face 30 has "0" as next.
    const std::string previous = referenceText(k > 0 ? face[k - 1] : 0);
    const std::string next = referenceText(k + 1 < face.size() ? face[k + 1] : 0);
    // If the references cannot be set, addnewattribut is skipped and the face keeps its former
    // text. The failure is reported and the loop goes on with the next face.
    if (functionsetattribut3_short(">>s=", previous.c_str(), next.c_str(), solid.c_str()) == 0 ||
        addnewattribut(nullptr, &record, attribut) == 0)
      report(_gtprintf(kChainFailed, record), kSolidSource, kFunction, __LINE__);
  }
  return n;
}

// Joins two existing surfaces into one solid. Both get the solid's application type in their index
// records, and the solid stores their biased numbers. The new entity takes its flags from the
// first surface.
void addnewsolid(long* surface1, long* surface2, const char* sign, short applicationType,
                 const char* attribute, long* newRecord) {
  static constexpr char kFunction[] = "addnewsolid";
  // Set to 0 before the checks, so that every early return leaves the caller with 0 as the record
  // number.
  if (newRecord != nullptr) *newRecord = 0;
  const std::string text = qm_field::orEmpty(attribute);
  if (!attributeFits(text, kSolidSource, kFunction)) return;

  // Both surfaces are checked before either is changed.
  const IndexRecord callerRecord = cadindex;
  IndexRecord surfaces[2];
  const long records[2] = {*surface1, *surface2};
  for (int i = 0; i < 2; ++i) {
    if (functionreadzindex_short(records[i]) == 0) {
      report(_gtprintf(kSurfaceUnreadable, i + 1, records[i]), kSolidSource, kFunction, __LINE__);
      cadindex = callerRecord;
      return;
    }
    // Kept for the second loop, which writes the changed records from these copies without reading
    // them again.
    surfaces[i] = cadindex;
  }
  for (int i = 0; i < 2; ++i) {
    cadindex = surfaces[i];
    cadindex.applicationType = static_cast<std::uint8_t>(applicationType);
    writezindex(records[i]);
  }
  // The new entity starts from the caller's index record, not from that of the second surface.
  cadindex = callerRecord;

  solidkoerper = SimpleSolid{};
  solidkoerper.sign = sign != nullptr && sign[0] != '\0' ? sign[0] : 'p';
  solidkoerper.surface1 = static_cast<std::int32_t>(records[0] + kEntityReferenceBias);
  solidkoerper.surface2 = static_cast<std::int32_t>(records[1] + kEntityReferenceBias);
  std::array<std::uint8_t, kSimpleSolidSize> geometry;
  encodeRecord(solidkoerper, geometry);
  cadindex.applicationType = static_cast<std::uint8_t>(applicationType);
  const std::int32_t n =
      appendEntity(geometry, text, surfaces[0].flags, GEOMETRY_SOLID, kSolidSource, kFunction);
  if (newRecord != nullptr) *newRecord = n;
}

// Closes the gap between two outlines with one four-sided face per line of surface 1 and makes a
// solid of those faces. Lines are paired by position, so both outlines should list their edges in
// matching order. The two surfaces serve as patterns: they are read, but neither changed nor made
// part of the solid.
std::int32_t addnewkomplexsolidfrom2planes(void* passed, long surface1, long surface2,
                                           const char* sign, const char* attribute, int) {
  static constexpr char kFunction[] = "addnewkomplexsolidfrom2planes";
  if (surface1 <= 0 || surface2 <= 0) return 0;
  // Tested this early because the side faces are written before the solid; a text refused at the
  // end would leave them in the drawing without one.
  if (!attributeFits(qm_field::orEmpty(attribute), kSolidSource, kFunction)) return 0;

  // Emptied, so that the first read does not continue a range left by an earlier surface.
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  if (!readSurface(passed, surface1)) return 0;
  // Flags and layer have to be taken now, as reading the second surface replaces cadindex.
  const std::uint8_t flags = cadindex.flags;
  const std::uint8_t layer = cadindex.layer;
  const SurfaceRange first = currentRange();
  if (!readSurface(passed, surface2)) return 0;
  const SurfaceRange second = currentRange();

  if (second.lineCount() < first.lineCount()) {
    report(_gtprintf(kTooFewLines, surface1, first.lineCount(), surface2, second.lineCount()),
           kSolidSource, kFunction, __LINE__);
    return 0;
  }
  // Five points and four lines behind the second surface are enough for any number of side faces,
  // because each face reuses the same slots once the previous one is written.
  if (second.lastPoint + 5 > MaximalPoints4Surface || second.lastLine + 4 > MaximalPoints4Surface) {
    report(kNoRoom, kSolidSource, kFunction, __LINE__);
    return 0;
  }

  const std::uint8_t callerLayer = zeichnung.Layer;
  // Side faces and solid go onto the layer of surface 1, since the append steps read
  // zeichnung.Layer. No return may be added between here and the line that restores it.
  zeichnung.Layer = layer;
  std::vector<std::int32_t> faces;
  for (int k = 0; k < first.lineCount() && faces.size() < kMaxOpenSolidFaces; ++k) {
    const WorkLine a = workLine(first.firstLine + k);
    const WorkLine b = workLine(second.firstLine + k);
    buildSideFace(a, b, second.lastPoint, second.lastLine);
    const std::int32_t face =
        functionaddnewsurf_lng(APPLICATION_WALL_LINE, flags, cmd::PolygonCreate, nullptr, &linep_ad,
                               linep, &koor_ad, koor);
    // A face that was not written gives 0 and is left out, so the solid lists written faces only.
    if (face > 0) faces.push_back(face);
  }

  std::int32_t solid = 0;
  if (!faces.empty()) {
    // Describes faces as a one-dimensional array counted from 1, the form in which
    // functionaddnewksolid_lng walks it.
    ArrayDescriptor list{};
    list.dimensions = 1;
    list.elementSize = sizeof(std::int32_t);
    list.lower[1] = 1;
    list.upper[1] = static_cast<int>(faces.size());
    list.name = "faces";
    solid = functionaddnewksolid_lng(passed, &list, faces.data(), static_cast<short>(faces.size()),
                                     sign, APPLICATION_NORMAL, attribute);
  }
  zeichnung.Layer = callerLayer;
  return solid;
}

// The two surfaces are erased only after a solid was written; on a result of 0 they stay
// untouched. They can go because the side faces hold their own copies of the corner points.
void addnewopensolid(void* passed, long* surface1, long* surface2, const char* attribute) {
  if (addnewkomplexsolidfrom2planes(passed, *surface1, *surface2, "p", attribute, 0) == 0) return;
  eraseindex(surface1);
  eraseindex(surface2);
}

// In the element text ";" parts the items and "=" parts a key from its value. A file name such as
// "a;b" would therefore be cut in two when the text is taken apart.
bool elementNameIsPlain(const char* directory, const char* name) {
  const std::string values[] = {qptrim_str(directory), qptrim_str(name)};
  for (const std::string& value : values) {
    if (value.find_first_of(";=") != std::string::npos) {
      report(_gtprintf(kRawName, value.c_str()), kElementSource, "addnewelement", __LINE__);
      return false;
    }
  }
  return true;
}

// Stores a reference to an element file together with its placement. Directory and name go into
// the attribute text, the matrix into the geometry.
void addnewelement(const char* directory, const char* name, const PlacementMatrix* placement,
                   const char* items, long* newRecord) {
  static constexpr char kFunction[] = "addnewelement";
  assert(placement != nullptr);
  if (newRecord != nullptr) *newRecord = 0;
  const std::string path = qptrim_str(directory);
  const std::string file = qptrim_str(name);
  if (!elementNameIsPlain(path.c_str(), file.c_str())) return;
  // Directory "lib" and name "door" without further items give "pfad=lib; file=door; ". The length
  // is checked on the finished text, because items adds to it.
  std::string text("pfad=");
  text += path;
  text += "; file=";
  text += file;
  text += "; ";
  if (items != nullptr) text += items;
  if (!attributeFits(text, kElementSource, kFunction)) return;

  // The colours stay as the last element read left them.
  element.lineType = zeichnung.LineType;
  element.pen = zeichnung.Line_Pen;
  element.width = zeichnung.Line_Width;
  // Touches the placeholder bit alone; the other flags stay as the shared element record holds
  // them.
  if (zeichnung.Flag_UseFullElements != 0)
    element.flags = static_cast<std::uint8_t>(element.flags & ~ELEMENT_PLACEHOLDER);
  else
    element.flags = static_cast<std::uint8_t>(element.flags | ELEMENT_PLACEHOLDER);
  // The record is shared, so a name from an element handled earlier would otherwise be written
  // along.
  std::memset(element.oldFileName, 0, sizeof element.oldFileName);

  // Two records lie back to back: the element first, then the placement matrix from byte
  // kElementRecordSize on.
  std::array<std::uint8_t, kElementGeometrySize> geometry;
  const std::span<std::uint8_t> bytes(geometry);
  encodeRecord(element, bytes);
  encodeRecord(*placement, bytes.subspan(kElementRecordSize));
  cadindex.applicationType = APPLICATION_NORMAL;
  const std::int32_t n =
      appendEntity(geometry, text, 0, GEOMETRY_ELEMENT, kElementSource, kFunction);
  putindexheader();
  if (newRecord != nullptr) *newRecord = n;
}

// Gives record *n a new text by appending it to the data file and pointing the index record there;
// the bytes of the old text are not overwritten. Returns -1 on success and 0 on failure. Most
// failures go to the trace, so a caller who wants a message reports the 0 itself.
short addnewattribut(void*, long* n, const char* text) {
  static constexpr char kFunction[] = "addnewattribut";
  const std::string value = qptrim_str(text);
  // An empty text clears the two fields in cadindex and counts as success; no file is read or
  // written on this path.
  if (value.empty()) {
    cadindex.attributeOffset = 0;
    cadindex.attributeLength = 0;
    return -1;
  }
  if (!attributeFits(value, kSolidSource, kFunction)) return 0;
  // A null n is treated as record 0, and the index read below decides what becomes of it.
  const long record = n != nullptr ? *n : 0;
  if (functionreadzindex_short(record) == 0) {
    ctrace(1, _gtprintf(kRecordUnreadable, kFunction, record, value.c_str()));
    return 0;
  }

  std::FILE* data = talvosys.targetDataHandle;
  const std::int32_t position = talvosys.targetDataLength;
  if (!record_io::seek(data, position)) {
    ctrace(1, _gtprintf(kCannotPosition, kFunction));
    return 0;
  }
  // Bytes past the logical length count only once it is raised.
  const std::uint8_t gap = 0;
  if (!record_io::writeBytes(data, &gap, 1) ||
      !record_io::writeBytes(data, value.data(), static_cast<long>(value.size()))) {
    ctrace(1, _gtprintf(kCannotWrite, kFunction, targetDataName().c_str(), position + 1L));
    return 0;
  }
  synczdhandle();
  // The text starts behind the gap byte: at a data length of 1000 the gap lies at 1000 and a text
  // of 20 characters from 1001 to 1020, so offset 1001 and length 20 are stored.
  cadindex.attributeOffset = position + 1;
  cadindex.attributeLength = static_cast<std::int32_t>(value.size());
  // Comes last, so that a failed seek or write above leaves the index record pointing to the old
  // text.
  writezindex(record);
  return -1;
}
