// Extracts: chosen entries of the current drawing copied with their data
// and attribute texts into a new drawing, every reference between records
// renumbered. The group extract takes the grouped entries; the text
// extract takes texts and dimension lines, also from the element drawings
// placed in the drawing, at their placed position. An entry goes whole or
// not at all: one the new drawing's disk has no room for is left out, and
// the extract tells what it left out when it ends.
#include "derived_views.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "record_io.h"
#include "solid_writers.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace drawing_extracts {
namespace {

constexpr char kExtractSource[] = "tlv4extract";
constexpr char kDefectiveAttribute[] = "Der Attributeintrag ist defekt.";
constexpr char kNoGroup[] = "Es ist keine Gruppe vorhanden.";
constexpr char kUndefinedName[] = "Undefinierter Elementname";
constexpr char kBuildingFile[] = "Bilde die Datei %s aus %s.";
constexpr char kNoWallSides[] = "Die Wandseiten können nicht zugewiesen werden.";
constexpr char kNoWallBody[] = "Der Wandkörper kann nicht zugewiesen werden.";
constexpr char kNoWallSurfaces[] = "Die Wandflächen können nicht zugewiesen werden.";
constexpr short kNestingLimit = 8;

// -1 while the walk is inside an outermost element that carries its own
// dimension chains: its dimension lines stay out of the text extract.
short blockDimensions = 0;

// The entry being copied has no room on the target's disk.
struct NoRoom {};

// The data room the entry being copied has asked for, from where its data
// began: each of its records asks for its gap, its data and its text with
// room for renumbered references, which may be written after later records.
struct EntryRoom {
  long dataStart = 0;
  long asked = 0;
};
EntryRoom entryRoom;

std::string numberText(long n) { return std::to_string(n); }

std::string withoutBlanks(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c != ' ') out += *c;
  return out;
}

// The attribute text of cadindex from the current drawing, trimmed; empty
// when it has none or it cannot be read.
std::string sourceText() {
  if (cadindex.attributeOffset < 1 || cadindex.attributeLength < 1) return {};
  readattribut();
  return qm_field::trimmedBlanksAndTabs(attribut);
}

// Raw bytes from the current data file at `from` behind the target data.
bool copyBytes(long from, long count) {
  if (count <= 0) return true;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
  if (!record_io::readBytesAt(talvosys.dataHandle, from, bytes.data(), count)) return false;
  if (!record_io::writeBytesAt(talvosys.targetDataHandle, talvosys.targetDataLength,
                               bytes.data(), count))
    return false;
  synczdhandle();
  return true;
}

// cadindex as target record n, its data to follow behind the target data
// (one gap byte before them); the attribute fields are cleared, the text
// comes later through addnewattribut. NoRoom when the target's disk cannot
// hold the record with what the entry asked for before.
void writeRecord(long n) {
  constexpr long kRenumbering = 64;
  entryRoom.asked += 2 + static_cast<long>(cadindex.dataLength) +
                     std::max<long>(cadindex.attributeLength, 0) + kRenumbering;
  if (!reserveTargetRoom(entryRoom.dataStart + entryRoom.asked,
                         indexRecordPosition(n) + static_cast<long>(kIndexRecordSize)))
    throw NoRoom{};
  cadindex.flags = static_cast<std::uint8_t>(cadindex.flags & ~INDEX_SELECTED);
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
  const std::uint8_t gap = 0;
  record_io::writeBytesAt(talvosys.targetDataHandle, talvosys.targetDataLength, &gap, 1,
                          record_io::Stop{kExtractSource, "writeRecord", __LINE__});
  synczdhandle();
  cadindex.dataOffset = talvosys.targetDataLength;
  writezindex(n);
}

void giveText(long n, const std::string& text) {
  if (text.empty()) return;
  long record = n;
  if (addnewattribut(nullptr, &record, text.c_str()) == 0)
    qm_Error(QM_ERR_PROGRAM, "", kExtractSource, "entityextract", __LINE__);
}

// The line at `from` (header and two points, placed when nested).
void copyLine(long from) {
  const record_io::Stop stop{kExtractSource, "extractlinie", __LINE__};
  unsigned char header[kLineHeaderSize];
  record_io::readBytesAt(talvosys.dataHandle, from, header, kLineHeaderSize, stop);
  record_io::writeBytesAt(talvosys.targetDataHandle, talvosys.targetDataLength, header,
                          kLineHeaderSize, stop);
  synczdhandle();
  for (long p = 0; p < 2; ++p) {
    LinePoint point{};
    record_io::readAt<kLinePointSize>(talvosys.dataHandle,
                                      from + static_cast<long>(kLineHeaderSize + p * kLinePointSize),
                                      point, stop);
    if (talvosys.nestingLevel > 0) transform(&point.x, &point.y, &point.z);
    record_io::writeAt<kLinePointSize>(talvosys.targetDataHandle, talvosys.targetDataLength,
                                       point, stop);
    synczdhandle();
  }
}

// Source record `record` (stored number + 3 minus 3) as target record n
// with its data copied by `copy`; false when the source is unreadable.
template <typename Copy>
bool copyPart(long record, long n, bool withText, Copy copy) {
  long source = record;
  if (record < 1 || functionreadindex_short(&source) == 0) return false;
  const std::string text = withText ? sourceText() : std::string();
  const long from = cadindex.dataOffset;
  writeRecord(n);
  copy(from);
  giveText(n, text);
  return true;
}

bool copySurface(long from) {
  unsigned char header[kSurfaceHeaderSize];
  const long edges = getsurfacedatabytes(from);
  return record_io::readBytesAt(talvosys.dataHandle, from, header, kSurfaceHeaderSize) &&
         record_io::writeBytesAt(talvosys.targetDataHandle, talvosys.targetDataLength, header,
                                 kSurfaceHeaderSize) &&
         (synczdhandle(), copyBytes(from + static_cast<long>(kSurfaceHeaderSize), edges));
}

// A simple solid and its two surfaces as records n, n + 1, n + 2.
void copySimpleSolid(long from, long n) {
  const record_io::Stop stop{kExtractSource, "extractkoerper", __LINE__};
  SimpleSolid solid{};
  record_io::readAt<kSimpleSolidSize>(talvosys.dataHandle, from, solid, stop);
  const long surfaces[2] = {solid.surface1 - kEntityReferenceBias,
                            solid.surface2 - kEntityReferenceBias};
  solid.surface1 = static_cast<std::int32_t>(n + 1 + kEntityReferenceBias);
  solid.surface2 = static_cast<std::int32_t>(n + 2 + kEntityReferenceBias);
  record_io::writeAt<kSimpleSolidSize>(talvosys.targetDataHandle, talvosys.targetDataLength,
                                       solid, stop);
  synczdhandle();
  for (int k = 0; k < 2; ++k) copyPart(surfaces[k], n + 1 + k, true, copySurface);
}

// A complex solid as record n and its face chain from n + 1 on; the chain
// stops at an unreadable face, at its end or at a face already taken.
void copyComplexSolid(long from, long n) {
  const record_io::Stop stop{kExtractSource, "extractkomplexsolid", __LINE__};
  ComplexSolid solid{};
  record_io::readAt<kComplexSolidSize>(talvosys.dataHandle, from, solid, stop);
  long face = solid.firstFace - kEntityReferenceBias;
  solid.firstFace = static_cast<std::int32_t>(n + 1 + kEntityReferenceBias);
  record_io::writeAt<kComplexSolidSize>(talvosys.targetDataHandle, talvosys.targetDataLength,
                                        solid, stop);
  synczdhandle();
  std::set<long> taken;
  long count = 0;
  while (face > 0 && taken.insert(face).second) {
    long source = face;
    if (functionreadindex_short(&source) == 0) break;
    const std::string faceText = sourceText();  // the chain item, before the copy
    if (!copyPart(face, n + 1 + count, false, copySurface)) break;
    ++count;
    char previous[64] = "", next[64] = "", owner[64] = "";
    if (qmCAD_GetAtrib3V(faceText.c_str(), ">>s=", previous, next, owner) == 0) break;
    const long following = std::atol(next);
    if (following <= kEntityReferenceBias) break;
    face = following - kEntityReferenceBias;
  }
  for (long k = 0; k < count; ++k) {
    const long record = n + 1 + k;
    const std::string text = ">>s=" + (k == 0 ? std::string("0") : numberText(record - 1 + 3)) +
                             " " + (k + 1 == count ? std::string("0") : numberText(record + 1 + 3)) +
                             " " + numberText(n + 3) + ";";
    long r = record;
    if (addnewattribut(nullptr, &r, text.c_str()) == 0)
      qm_Error(QM_ERR_PROGRAM, "", kExtractSource, "extractkomplexsolid", __LINE__);
  }
}

// Element or arc: its record and the placement matrix behind it.
void copyWithMatrix(long from, long size, const char* function) {
  const record_io::Stop stop{kExtractSource, function, __LINE__};
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size + 64));
  record_io::readBytesAt(talvosys.dataHandle, from, bytes.data(), size + 64, stop);
  record_io::writeBytesAt(talvosys.targetDataHandle, talvosys.targetDataLength, bytes.data(),
                          size + 64, stop);
  synczdhandle();
}

void copyHatch(long from) {
  SymbolHatchHeader header{};
  if (!record_io::readAt<kSymbolHatchHeaderSize>(talvosys.dataHandle, from, header) ||
      !copyBytes(from, static_cast<long>(kSymbolHatchHeaderSize)))
    return;
  copyBytes(from + static_cast<long>(kSymbolHatchHeaderSize),
            static_cast<long>(header.lineCount) * 68);
}

// A wall axis as record n with its side lines (n + 1, n + 2) and its body
// (n + 3 on); the axis text renumbered to the new records.
void copyWall(long from, long n, const std::string& kept) {
  char v1[64] = "", v2[64] = "", body[64] = "";
  const bool hasSides = qmCAD_GetAtrib2V(kept.c_str(), ">we=", v1, v2) != 0;
  const long side1 = hasSides ? std::atol(v1) - kEntityReferenceBias : 0;
  const long side2 = hasSides ? std::atol(v2) - kEntityReferenceBias : 0;
  char s1[64] = "", s2[64] = "";
  const bool simpleBody = qmCAD_GetAtrib2V(kept.c_str(), ">ws=", s1, s2) != 0;
  const bool hasBody = qmCAD_GetAtrib1V(kept.c_str(), ">wso=", body) != 0;
  writeRecord(n);
  copyLine(from);
  copyPart(side1, n + 1, true, copyLine);
  copyPart(side2, n + 2, true, copyLine);
  if (hasBody) {
    const long solid = std::atol(body) - kEntityReferenceBias;
    if (simpleBody)
      copyPart(solid, n + 3, true, [&](long at) { copySimpleSolid(at, n + 3); });
    else
      copyPart(solid, n + 3, false, [&](long at) { copyComplexSolid(at, n + 3); });
  }
  std::snprintf(attribut, sizeof attribut, "%s", kept.c_str());
  cadindex.attributeLength = static_cast<std::int32_t>(kept.size());
  const char* failure = nullptr;
  if (functionaktualisierungattribut2_short(">we=", numberText(n + 1 + 3).c_str(),
                                            numberText(n + 2 + 3).c_str()) == 0)
    failure = kNoWallSides;
  else if (hasBody && functionaktualisierungattribut1_short(">wso=", numberText(n + 6).c_str()) == 0)
    failure = kNoWallBody;
  else if (hasBody && simpleBody &&
           functionaktualisierungattribut2_short(">ws=", numberText(n + 4 + 3).c_str(),
                                                 numberText(n + 5 + 3).c_str()) == 0)
    failure = kNoWallSurfaces;
  if (failure != nullptr) qm_Error(QM_ERR_PROGRAM, failure, kExtractSource, "extractwall", __LINE__);
  const std::string renumbered = attribut;
  long r = n;
  if (addnewattribut(nullptr, &r, renumbered.c_str()) == 0)
    qm_Error(QM_ERR_PROGRAM, "", kExtractSource, "extractwall", __LINE__);
}

// The entry in cadindex into the target; true when it was copied.
bool copyRecordsOfEntry() {
  const IndexRecord source = cadindex;
  std::string text;
  if (source.attributeOffset >= 1 && source.attributeLength >= 1) {
    text = sourceText();
    if (text.empty())
      qm_Error(QM_ERR_PROGRAM, kDefectiveAttribute, kExtractSource, "entityextract", __LINE__);
  }
  cadindex = source;
  const long n = functiongetnextfreezindexrecord_lng();
  const long from = source.dataOffset;
  const std::uint8_t type = source.applicationType;
  switch (source.geometryKind) {
    case GEOMETRY_LINE:
      if (type == APPLICATION_WALL) {
        copyWall(from, n, text);
        return true;
      }
      if (type != APPLICATION_NORMAL && type != APPLICATION_HELP_LINE &&
          type != APPLICATION_DIMENSION && type != APPLICATION_TEXT)
        return false;
      writeRecord(n);
      copyLine(from);
      break;
    case GEOMETRY_SURFACE:
      if (type == APPLICATION_NORMAL || type == APPLICATION_WALL_LINE ||
          type == APPLICATION_DIMENSION_REFERENCE)
        return false;
      writeRecord(n);
      copySurface(from);
      break;
    case GEOMETRY_SOLID:
      if (type == APPLICATION_WALL_LINE) return false;
      writeRecord(n);
      copySimpleSolid(from, n);
      break;
    case GEOMETRY_ELEMENT:
      writeRecord(n);
      copyWithMatrix(from, static_cast<long>(kElementRecordSize), "extractelement");
      break;
    case GEOMETRY_ARC:
      writeRecord(n);
      copyWithMatrix(from, static_cast<long>(kArcRecordSize), "extractbogen");
      break;
    case GEOMETRY_SYMBOL_HATCH:
      writeRecord(n);
      copyHatch(from);
      break;
    case GEOMETRY_COMPLEX_SOLID:
      if (type == APPLICATION_WALL_LINE) return false;
      writeRecord(n);
      copyComplexSolid(from, n);
      break;
    default:
      return false;
  }
  giveText(n, text);
  return true;
}

// The entry in cadindex into the target, whole or not at all; true when it
// was copied. One the target's disk has no room for is noted as refused.
bool copyEntry() {
  const std::uint8_t kind = cadindex.geometryKind;
  const std::int32_t dataLength = talvosys.targetDataLength;
  const std::int32_t indexLength = talvosys.targetIndexLength;
  entryRoom = {dataLength, 0};
  try {
    return copyRecordsOfEntry();
  } catch (const NoRoom&) {
    talvosys.targetDataLength = dataLength;
    talvosys.targetIndexLength = indexLength;
    noteRefusedEntity(kind);
    return false;
  }
}

bool layerOn() {
  const short layer = functiongetelementdetaillayer_short(talvosys.matrixLevel, cadindex.layer,
                                                          cadindexstapel.layer);
  return zeichnung.layerVisible[static_cast<std::uint8_t>(layer)] != 0;
}

void walk(Widget widget, bool texts, bool groupedOnly, bool& found);

// Texts and dimensions of the element drawing the element in cadindex
// places, one nesting level deeper at their placed position.
void descend(Widget widget, long record, bool& found) {
  const IndexRecord entry = cadindex;
  if (readelement() == 0) return;
  const std::uint8_t elementFlags = element.flags;
  readattribut();
  char path[1280] = "", file[1280] = "";
  if (qmCAD_GetAtrib1V(attribut, "pfad=", path) == 0 ||
      qmCAD_GetAtrib1V(attribut, "file=", file) == 0) {
    qm_Info(0, "", kUndefinedName);
    return;
  }
  const std::string folder = qm_field::trimmedBlanksAndTabs(path);
  const std::string name = qm_field::trimmedBlanksAndTabs(file);
  if (talvosys.matrixLevel >= kNestingLimit) {
    ctrace(1, _gtprintf("extracttextdims: Die maximale Rekursionsgrenze ist erreicht. (%s/%s)",
                        folder.c_str(), name.c_str()));
    return;
  }
  const LocatedElement located = locateElementDrawing(folder, name, "extracttextdims");
  if (!located.found) {
    if (located.alreadyOpen)
      ctrace(1, _gtprintf("extracttextdims: %s/%s ist bereits geöffnet.", folder.c_str(),
                          name.c_str()));
    return;
  }
  const IndexHeader header = ih;
  std::FILE* targetIndex = talvosys.targetIndexHandle;
  std::FILE* targetData = talvosys.targetDataHandle;
  std::int32_t targetIndexLength = talvosys.targetIndexLength;
  std::int32_t targetDataLength = talvosys.targetDataLength;
  talvosys.matrixLevel = static_cast<std::int16_t>(talvosys.matrixLevel + 1);
  matrixincrement();
  const bool outermost = talvosys.matrixLevel == 1;
  if (outermost) {
    cadindexstapel = ElementOwnerRecord{static_cast<std::uint32_t>(record), entry.applicationType,
                                        entry.geometryKind, entry.flags, entry.layer};
    // Bit 1 of the element record: its dimension chains are hidden.
    if ((elementFlags & 0x02) != 0) blockDimensions = -1;
  }
  visitElementDrawing(widget, located, static_cast<std::int32_t>(record), "extracttextdims", [&] {
    talvosys.targetIndexHandle = targetIndex;
    talvosys.targetDataHandle = targetData;
    talvosys.targetIndexLength = targetIndexLength;
    talvosys.targetDataLength = targetDataLength;
    walk(widget, true, false, found);
    targetIndexLength = talvosys.targetIndexLength;
    targetDataLength = talvosys.targetDataLength;
  });
  talvosys.targetIndexHandle = targetIndex;
  talvosys.targetDataHandle = targetData;
  talvosys.targetIndexLength = targetIndexLength;
  talvosys.targetDataLength = targetDataLength;
  if (outermost) blockDimensions = 0;
  talvosys.matrixLevel = static_cast<std::int16_t>(talvosys.matrixLevel - 1);
  ih = header;
}

void walk(Widget widget, bool texts, bool groupedOnly, bool& found) {
  const bool top = talvosys.matrixLevel == 0;
  const long records = functiongetmaxrecords_lng();
  if (top) qmVw_DisplayProcedure(widget, "Auszug aus Zeichnung", static_cast<std::uint32_t>(records), 0, 1);
  for (long n = 1; n <= records; ++n) {
    long r = n;
    if (functionreadindex_short(&r) == 0 || !layerOn()) continue;
    if (!texts) {
      if ((!groupedOnly || IsGrouped(cadindex.flags) != 0) && copyEntry()) found = true;
    } else if (cadindex.geometryKind == GEOMETRY_LINE) {
      const bool take = cadindex.applicationType == APPLICATION_TEXT ||
                        (cadindex.applicationType == APPLICATION_DIMENSION && blockDimensions == 0);
      if (take && copyEntry()) found = true;
    } else if (cadindex.geometryKind == GEOMETRY_ELEMENT) {
      descend(widget, n, found);
    }
    if (top)
      qmVw_DisplayProcedure(widget, "", static_cast<std::uint32_t>(records),
                            static_cast<std::uint32_t>(n), 3);
  }
  if (top) qmVw_DisplayProcedure(widget, "", 0, 0, 5);
}

}  // namespace
}  // namespace drawing_extracts

void extracttextdims(Widget widget, const char* directory, const char* name) {
  using namespace drawing_extracts;
  const RefusedEntitiesReport refused(widget);
  killzieldatei(directory, name);
  openzieldatei(widget, directory, name);
  qm_Info(0, "", _gtprintf(kBuildingFile, name, talvosys.drawingName));
  bool found = false;
  walk(widget, true, false, found);
  closezieldatei();
  cadfile2z();
  if (!found) killzieldatei(directory, name);
}

void extractgruppe(Widget widget, const char* directory, const char* name, long* count) {
  using namespace drawing_extracts;
  *count = 0;
  if (!targetUsable(widget, directory, name)) return;
  const RefusedEntitiesReport refused(widget);
  killzieldatei(directory, name);
  if (!openzieldatei(widget, directory, name)) {
    closezieldatei();
    cadfile2z();
    return;
  }
  qm_Info(0, "", _gtprintf("Bilde Auszug aus %s",
                           withoutBlanks(talvosys.drawingName).c_str()));
  bool found = false;
  walk(widget, false, true, found);
  qm_Info(0, "", "");
  closezieldatei();
  cadfile2z();
  *count = found ? -1 : 0;
  if (!found) {
    killzieldatei(directory, name);
    qm_InfoWait(4, "", kNoGroup);
  }
}
