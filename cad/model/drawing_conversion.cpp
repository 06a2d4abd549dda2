// The conversion of older drawings: the old layout chosen by the version
// text, the walk over the old index in its order, each usable entry handed
// to its record converter as the target's next record, and its attribute
// text carried over (from the legacy character set for "80000004"). The old
// files are only read.
#include "drawing_conversion.h"

#include "conversion_io.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_fields.h"
#include "solid_writers.h"
#include "qm_bytes.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "record_io.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>

namespace old_drawings {

Settings settings;

namespace {

constexpr long kOldIndexRecordSize = 18;
constexpr char kFaultyKind[] = "Die Zeichnung hat einen fehlerhaften geometrischen Eintrag.";
constexpr char kAttributeTooLong[] =
    "Das Attribut des Eintrags %ld ist in UTF-8 zu lang und bleibt "
    "unverändert.";
constexpr char kConvertingFile[] = "File wird konvertiert; %s %s %s";
constexpr char kOtherLayout[] = "Die Dateien haben nicht den Aufbau der Version %s.";

constexpr long oldIndexPosition(long n) { return n * kOldIndexRecordSize + 37; }

// Reads old index record n of `bytes.size()` bytes at `position`; false
// when the position does not fit or the bytes cannot be read.
bool readIndexBytes(long n, long position, std::span<std::uint8_t> bytes) {
  if (n <= 0 || position > INT32_MAX - static_cast<long>(bytes.size())) return false;
  return record_io::readBytesAt(talvosys.indexHandle, position, bytes.data(),
                                static_cast<long>(bytes.size()));
}

// The common part of both index readers: usable when the entry points to
// data; a detail view that does not exist becomes 0.
bool usableEntry() {
  if (cadindex.dataOffset <= 0) return false;
  if (cadindex.detailView > 2) cadindex.detailView = 0;
  return true;
}

bool readCurrentLayoutIndex(long n) {
  std::array<std::uint8_t, kIndexRecordSize> bytes;
  if (!readIndexBytes(n, indexRecordPosition(n), bytes)) return false;
  decodeRecord(bytes, cadindex);
  return usableEntry();
}

std::string attributeBuffer;  // reused: no allocation per entry

}  // namespace

bool readOldIndex(long n) {
  if (settings.layout == Layout::oldest) return functionreadindexv4_short(&n) != 0;
  return readCurrentLayoutIndex(n);
}

const std::string& oldAttribute(std::int32_t offset, std::int32_t length) {
  attributeBuffer.clear();
  if (offset <= 0 || length < 1 || length > kMaxAttributeLength) return attributeBuffer;
  attributeBuffer.resize(static_cast<std::size_t>(length));
  if (!record_io::readBytesAt(talvosys.dataHandle, offset, attributeBuffer.data(), length)) {
    attributeBuffer.clear();
    return attributeBuffer;
  }
  attributeBuffer.resize(std::strlen(attributeBuffer.c_str()));
  return attributeBuffer;
}

void seekOld(long position, const char* function) {
  if (!record_io::seek(talvosys.dataHandle, position,
                       record_io::Report{kSource, function, __LINE__}))
    throw EntryUnreadable{};
}

void readOld(std::span<std::uint8_t> bytes, const char* function) {
  if (!record_io::readBytes(talvosys.dataHandle, bytes.data(), static_cast<long>(bytes.size()),
                            record_io::Report{kSource, function, __LINE__}))
    throw EntryUnreadable{};
}

bool tryReadOld(std::span<std::uint8_t> bytes) {
  return record_io::readBytes(talvosys.dataHandle, bytes.data(), static_cast<long>(bytes.size()));
}

void seekTarget(long position, const char* function) {
  record_io::seek(talvosys.targetDataHandle, position,
                  record_io::Stop{kSource, function, __LINE__});
}

void writeTarget(std::span<const std::uint8_t> bytes, const char* function) {
  record_io::writeBytes(talvosys.targetDataHandle, bytes.data(), static_cast<long>(bytes.size()),
                        record_io::Stop{kSource, function, __LINE__});
  synczdhandle();
}

void placeRecord(long record) {
  cadindex.flags &= static_cast<std::uint8_t>(~INDEX_SELECTED);
  cadindex.dataOffset = talvosys.targetDataLength + 1;
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
  writezindex(record);
}

void reserveRecords(long record) {
  for (long n = functiongetnextfreezindexrecord_lng(); n <= record; ++n) {
    cadindex = IndexRecord{};
    writezindex(n);
  }
}

short replaceAttribute(void* passed, long record, const char* text) {
  // The attribute writer takes visible records only.
  functionreadzindex_short(record);
  const bool hidden = cadindex.dataOffset > 0 && (cadindex.flags & INDEX_HIDDEN) != 0;
  if (hidden) {
    cadindex.flags &= static_cast<std::uint8_t>(~INDEX_HIDDEN);
    writezindex(record);
  }
  const short result = addnewattribut(passed, &record, text);
  if (hidden) {
    functionreadzindex_short(record);
    cadindex.flags |= INDEX_HIDDEN;
    writezindex(record);
  }
  return result;
}

namespace {

enum class Action { skip, line, wall, surface, solid, complexSolid, element, arc, hatch, faulty };

bool isOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

Action lineAction(Layout layout, int application) {
  if (application == APPLICATION_WALL) return Action::wall;
  if (isOneOf(application, {1, 5, 6, 7})) return Action::line;
  return layout == Layout::v80000004 && isOneOf(application, {17, 19}) ? Action::line
                                                                        : Action::skip;
}

Action surfaceAction(Layout layout, int application) {
  switch (layout) {
    case Layout::v80000004:
      return isOneOf(application, {6, 8, 9, 10, 14, 16, 18}) ? Action::surface : Action::skip;
    case Layout::v80000002:
      return isOneOf(application, {1, 3, 15}) ? Action::skip : Action::surface;
    case Layout::oldest: break;
  }
  return isOneOf(application, {6, 8, 9, 10, 15, 16}) ? Action::surface : Action::skip;
}

// What becomes of an entry by its kind and application type. The layouts
// differ in lines and surfaces; an unknown kind is defective in "80000004"
// and "80000002" and only skipped in the oldest layout.
Action entryAction(Layout layout, int kind, int application) {
  const bool ownedByWall = application == APPLICATION_WALL_LINE;
  switch (kind) {
    case GEOMETRY_LINE: return lineAction(layout, application);
    case GEOMETRY_SURFACE: return surfaceAction(layout, application);
    case GEOMETRY_SOLID: return ownedByWall ? Action::skip : Action::solid;
    case GEOMETRY_ELEMENT: return Action::element;
    case GEOMETRY_ARC: return Action::arc;
    case GEOMETRY_SYMBOL_HATCH: return Action::hatch;
    case GEOMETRY_COMPLEX_SOLID: return ownedByWall ? Action::skip : Action::complexSolid;
    default: break;
  }
  if (layout != Layout::oldest) return Action::faulty;
  ctrace(1, _gtprintf("Unbekanntes Geom %d", kind));
  return Action::skip;
}

void runAction(Action action, void* passed, std::int32_t oldOffset, long record,
               const std::string& attribute) {
  const Layout layout = settings.layout;
  switch (action) {
    case Action::line: convertLine(layout, oldOffset); break;
    case Action::wall: convertWall(layout, passed, oldOffset, record, attribute); break;
    case Action::surface: convertSurface(layout, oldOffset); break;
    case Action::solid: convertSimpleSolid(layout, passed, oldOffset, record); break;
    case Action::complexSolid: convertComplexSolid(layout, passed, oldOffset, record); break;
    case Action::element: convertElement(layout, oldOffset); break;
    case Action::arc: convertArc(layout, oldOffset); break;
    case Action::hatch: convertHatch(layout, oldOffset); break;
    case Action::skip:
    case Action::faulty: break;
  }
}

// The attribute text to carry over from the entry in cadindex: trimmed of
// blanks, for "80000004" in UTF-8 (unconverted when that would not fit).
const std::string& carriedAttribute(long oldRecord) {
  static std::string text;
  text = oldAttribute(cadindex.attributeOffset, cadindex.attributeLength);
  if (settings.layout == Layout::v80000004 && !text.empty()) {
    static std::string converted;
    converted = text;
    qm_ConvertForeignBytes2Utf8(converted);
    if (converted.size() <= static_cast<std::size_t>(kMaxAttributeLength))
      text.swap(converted);
    else
      ctrace(1, _gtprintf(kAttributeTooLong, oldRecord));
  }
  text = qm_field::trimmedBlanks(text);
  return text;
}

enum class Outcome { done, leftOut, faultyKind };

// Converts the usable entry in cadindex (old record `oldRecord`) as the
// target's next record, or skips it by its kind; throws OtherLayout when
// its recorded length does not fit the layout.
Outcome convertEntry(void* passed, long oldRecord) {
  expectRecordedLength(settings.layout, cadindex.geometryKind, cadindex.dataLength);
  const Action action =
      entryAction(settings.layout, cadindex.geometryKind, cadindex.applicationType);
  if (action == Action::faulty) {
    ctrace(1, kFaultyKind);
    return Outcome::faultyKind;
  }
  if (action == Action::skip) return Outcome::done;
  const std::string& attribute = carriedAttribute(oldRecord);

  const long record = functiongetnextfreezindexrecord_lng();
  const std::int32_t oldOffset = cadindex.dataOffset;
  const std::int32_t dataLength = talvosys.targetDataLength;
  placeRecord(record);
  const IndexRecord placed = cadindex;
  try {
    runAction(action, passed, oldOffset, record, attribute);
  } catch (const EntryUnreadable&) {
    // Left out: what it wrote is dropped and its record stays erased.
    talvosys.targetDataLength = dataLength;
    talvosys.targetIndexLength =
        static_cast<std::int32_t>(indexRecordPosition(record) + kIndexRecordSize);
    cadindex = placed;
    cadindex.dataOffset = -cadindex.dataOffset;
    writezindex(record);
    return Outcome::leftOut;
  }
  if (action != Action::wall && !attribute.empty() &&
      replaceAttribute(passed, record, attribute.c_str()) == 0)
    ctrace(1, "[addnewattribut]: entityconvert");
  return Outcome::done;
}

// Number of whole records of `recordSize` bytes behind the header in an
// index of `length` bytes (first record at `firstPosition`).
long wholeRecords(long length, long firstPosition, long recordSize) {
  if (length < firstPosition + recordSize) return 0;
  return (length - firstPosition) / recordSize;
}

void advanceProgress(Widget widget, const char* name, long position) {
  if (talvosys.nestingLevel == 0) qmVw_DisplayProcedure(widget, name, 0, position, 3);
}

// The walk; true when a usable entry was met and no defective kind ended it.
bool walkOldIndex(Widget widget, const char* name) {
  bool metUsable = false;
  for (long n = 1; n <= settings.oldRecords; ++n) {
    if (!readOldIndex(n)) continue;
    metUsable = true;
    if (convertEntry(widget, n) == Outcome::faultyKind) return false;
    if (settings.layout == Layout::oldest)
      advanceProgress(widget, name, oldIndexPosition(n) + kOldIndexRecordSize);
    else if (settings.layout == Layout::v80000002)
      advanceProgress(widget, name, indexRecordPosition(n) + kIndexRecordSize);
  }
  return metUsable;
}

// Sets the layout named by `version`; false when the index file holds no
// whole number of that layout's records behind its header.
bool chooseLayout(const std::string& version) {
  const long fileLength = vdisk_lof(talvosys.indexHandle);
  long recordSize = kOldIndexRecordSize;
  if (version == "80000004" || version == "80000002") {
    settings.layout = version == "80000004" ? Layout::v80000004 : Layout::v80000002;
    settings.penCount = 5;
    recordSize = kIndexRecordSize;
    const long length = std::min<long>(talvosys.indexLength, fileLength);
    settings.oldRecords = wholeRecords(length, indexRecordPosition(1), kIndexRecordSize);
  } else {
    settings.layout = Layout::oldest;
    settings.penCount = version == "800F/R08" ? 5 : 4;
    settings.oldRecords = wholeRecords(fileLength, oldIndexPosition(1), kOldIndexRecordSize);
  }
  return fileLength >= static_cast<long>(kIndexHeaderSize) &&
         (fileLength - static_cast<long>(kIndexHeaderSize)) % recordSize == 0;
}

}  // namespace

}  // namespace old_drawings

namespace conv = old_drawings;

short functionreadindexv4_short(long* n) {
  if (n == nullptr) return 0;
  std::array<std::uint8_t, conv::kOldIndexRecordSize> bytes;
  if (!conv::readIndexBytes(*n, conv::oldIndexPosition(*n), bytes)) return 0;
  using qm_bytes::get;
  cadindex = IndexRecord{};
  cadindex.dataOffset = get<std::int32_t>(bytes, 0);
  cadindex.dataLength = static_cast<std::uint32_t>(std::int32_t{get<std::int16_t>(bytes, 4)});
  cadindex.detailView = bytes[6];
  cadindex.openingMarker = 0;
  cadindex.depth = bytes[7];
  cadindex.layer = bytes[8];
  cadindex.applicationType = bytes[9];
  cadindex.flags = bytes[10];
  cadindex.geometryKind = bytes[11];
  cadindex.attributeOffset = get<std::int32_t>(bytes, 12);
  cadindex.attributeLength = get<std::int16_t>(bytes, 16);
  return conv::usableEntry() ? -1 : 0;
}

short entityconvert_v604f(void* passed) {
  try {
    return conv::convertEntry(passed, 0) == conv::Outcome::leftOut ? 0 : -1;
  } catch (const conv::OtherLayout&) {
    return 0;
  }
}

OldDrawingConversion convertOldDrawing(Widget widget, const char* directory, const char* name,
                                       const char* oldVersion) {
  const std::string version = qm_field::orEmpty(oldVersion);
  ctrace(1, _gtprintf(conv::kConvertingFile, directory, name, version.c_str()));
  killzieldatei(directory, name);
  // A refused target gets a scratch pair: nothing goes into it.
  const bool opened = openzieldatei(widget, directory, name);
  OldDrawingConversion result =
      opened ? OldDrawingConversion::otherLayout : OldDrawingConversion::targetRefused;
  if (opened && conv::chooseLayout(version)) {
    qmVw_DisplayProcedure(widget, name, 0, talvosys.indexLength, 1);
    try {
      result = conv::walkOldIndex(widget, name) ? OldDrawingConversion::converted
                                                : OldDrawingConversion::notConvertible;
    } catch (const conv::OtherLayout&) {
      result = OldDrawingConversion::otherLayout;
    }
    qmVw_DisplayProcedure(widget, name, 0, 0, 5);
  }
  if (result == OldDrawingConversion::otherLayout)
    ctrace(1, _gtprintf(conv::kOtherLayout, version.c_str()));
  closezieldatei();
  cadfile2z();
  return result;
}

bool convertoldfile2newfile(Widget widget, const char* directory, const char* name,
                            const char* oldVersion) {
  return convertOldDrawing(widget, directory, name, oldVersion) ==
         OldDrawingConversion::converted;
}
