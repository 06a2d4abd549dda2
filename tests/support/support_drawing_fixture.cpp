// Drawing files written by hand for the kernel tests: every field placed at
// its byte offset, little-endian, without the kernel's own codecs, so that a
// test compares the kernel's output against an independent image.
#include "drawing_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace talvo_test {

namespace {

// Grows only: an image that is already longer keeps its size, and new bytes are zero, so fields
// may be put in any order.
void ensureSize(Bytes& image, std::size_t size) {
  if (image.size() < size) image.resize(size, 0);
}

// Makes room before it copies, so a field may lie past the present end: four bytes put at offset
// 40 of a 20-byte image leave 44 bytes, with 20 to 39 zero.
void putRaw(Bytes& image, std::size_t offset, const void* value, std::size_t size) {
  ensureSize(image, offset + size);
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  for (std::size_t i = 0; i < size; ++i) image[offset + i] = bytes[i];  // host is little-endian
}

// Reading never grows the image. A field that is not wholly inside throws before a byte is copied:
// four bytes at offset 52 of a 55-byte image would end at 56.
void getRaw(const Bytes& image, std::size_t offset, void* value, std::size_t size) {
  if (offset + size > image.size()) throw std::out_of_range("drawing fixture: read past end");
  std::memcpy(value, image.data() + offset, size);
}

// One number at its offset, in the host's (little-endian) byte order.
template <typename T>
void putValue(Bytes& image, std::size_t offset, T value) {
  putRaw(image, offset, &value, sizeof value);
}
template <typename T>
T getValue(const Bytes& image, std::size_t offset) {
  T value{};
  getRaw(image, offset, &value, sizeof value);
  return value;
}

}  // namespace

// In these named forms the parameter type fixes the width, so a plain int literal is converted to
// one, two or four bytes instead of being written as an int.
void putU8(Bytes& image, std::size_t offset, std::uint8_t value) { putValue(image, offset, value); }
void putI16(Bytes& image, std::size_t offset, std::int16_t value) {
  putValue(image, offset, value);
}
void putI32(Bytes& image, std::size_t offset, std::int32_t value) {
  putValue(image, offset, value);
}
void putU32(Bytes& image, std::size_t offset, std::uint32_t value) {
  putValue(image, offset, value);
}
void putF32(Bytes& image, std::size_t offset, float value) { putValue(image, offset, value); }

// Fills exactly `size` bytes: "black" in a field of 20 is five letters and 15 zeros. A longer text
// is cut, and a text that fills its field has no zero behind it.
void putText(Bytes& image, std::size_t offset, const std::string& value, std::size_t size) {
  ensureSize(image, offset + size);
  for (std::size_t i = 0; i < size; ++i)
    image[offset + i] = i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0;
}

std::uint8_t getU8(const Bytes& image, std::size_t offset) {
  return getValue<std::uint8_t>(image, offset);
}
std::int16_t getI16(const Bytes& image, std::size_t offset) {
  return getValue<std::int16_t>(image, offset);
}
std::int32_t getI32(const Bytes& image, std::size_t offset) {
  return getValue<std::int32_t>(image, offset);
}
std::uint32_t getU32(const Bytes& image, std::size_t offset) {
  return getValue<std::uint32_t>(image, offset);
}
float getF32(const Bytes& image, std::size_t offset) { return getValue<float>(image, offset); }

// Ends at the first zero or at the field's end, so a full field needs no terminator. The whole
// field must lie in the image, even when its text is shorter.
std::string getText(const Bytes& image, std::size_t offset, std::size_t size) {
  if (offset + size > image.size()) throw std::out_of_range("drawing fixture: read past end");
  std::string text;
  for (std::size_t i = 0; i < size && image[offset + i] != 0; ++i)
    text += static_cast<char>(image[offset + i]);
  return text;
}

namespace {

// One field list per record serves both directions: `fields(io, record)`
// calls io(offset, member) for each number and io(offset, text, size) for
// each text field, and these two walk it over an image from `base` on.
struct Put {
  // Only a reference: the image must outlive the Put, and it grows in place when a field lies past
  // its end.
  Bytes& image;
  std::size_t base;
  void operator()(std::size_t offset, const std::string& value, std::size_t size) const {
    putText(image, base + offset, value, size);
  }
  // Two arguments mean a number, three a text. The number's width is that of the record's member,
  // so another member type changes the bytes written.
  template <typename T>
  void operator()(std::size_t offset, const T& value) const {
    // Stops a text field listed without its size from being copied as the raw bytes of a
    // std::string.
    static_assert(std::is_arithmetic_v<T>);
    putRaw(image, base + offset, &value, sizeof value);
  }
};

// The mirror of Put, with the image const and the record's members written to. An image too short
// for a field ends the walk with the exception of getText or getRaw.
struct Get {
  const Bytes& image;
  std::size_t base;
  void operator()(std::size_t offset, std::string& value, std::size_t size) const {
    value = getText(image, base + offset, size);
  }
  template <typename T>
  void operator()(std::size_t offset, T& value) const {
    static_assert(std::is_arithmetic_v<T>);
    getRaw(image, base + offset, &value, sizeof value);
  }
};

// The header behind its version (bytes 0-7, written and read apart).
constexpr auto headerFields = [](const auto& io, auto& header) {
  // Corner by corner: the minimum stands at 8, 12 and 16, the maximum at 20, 24 and 28.
  for (int i = 0; i < 3; ++i) {
    io(8 + 4 * i, header.minimum[i]);
    io(20 + 4 * i, header.maximum[i]);
  }
  io(32, header.reserved);
  // The lengths lie at 34 and 38, off the 4-byte boundaries. That does no harm, because both
  // directions copy bytes and never read a number in place.
  io(34, header.indexLength);
  io(38, header.dataLength);
  for (int i = 0; i < 8; ++i) io(42 + i, header.reservedBytes[i]);
  for (int i = 0; i < 5; ++i) io(50 + i, header.unusedBytes[i]);
};

// The offsets are packed without padding. The last field starts at 19 and closes the 23 bytes that
// indexRecordImage asks for.
constexpr auto indexRecordFields = [](const auto& io, auto& record) {
  io(0, record.dataOffset);
  io(4, record.dataLength);
  io(8, record.detailView);
  io(9, record.openingMarker);
  io(10, record.depth);
  io(11, record.layer);
  io(12, record.applicationType);
  io(13, record.flags);
  io(14, record.geometryKind);
  io(15, record.attributeOffset);
  io(19, record.attributeLength);
};

// The width has the two bytes from 45 to 46. The start follows at 47, 51 and 55, the end at 59, 63
// and 67, which closes the record at 71.
constexpr auto lineFields = [](const auto& io, auto& line) {
  io(0, line.color, 20);
  io(20, line.secondColor, 20);
  io(40, line.opacity);
  io(41, line.byte41);
  io(42, line.byte42);
  io(43, line.lineType);
  io(44, line.pen);
  io(45, line.width);
  for (int i = 0; i < 3; ++i) {
    io(47 + 4 * i, line.start[i]);
    io(59 + 4 * i, line.end[i]);
  }
};

// Line type and pen follow the two names directly, at 40 and 41, not at 43 and 44 as in a line.
// The matrix fills the rest: 56 + 16 * 4 = 120.
constexpr auto arcFields = [](const auto& io, auto& arc) {
  io(0, arc.color, 20);
  io(20, arc.secondColor, 20);
  io(40, arc.lineType);
  io(41, arc.pen);
  io(42, arc.width);
  io(44, arc.radius);
  io(48, arc.sweep);
  io(52, arc.segments);
  for (int i = 0; i < 16; ++i) io(56 + 4 * i, arc.matrix[i]);
};

// The image of `size` bytes of a record.
template <typename Record, typename Fields>
Bytes imageOf(const Record& record, std::size_t size, Fields fields) {
  // Bytes that the field list does not name stay zero. `size` must cover the whole list, since Put
  // would otherwise lengthen the image.
  Bytes image(size, 0);
  fields(Put{image, 0}, record);
  return image;
}

// The record at `offset` of an image.
template <typename Record, typename Fields>
Record parsed(const Bytes& image, std::size_t offset, Fields fields) {
  // Members that the field list leaves out keep the defaults of the record type.
  Record record;
  fields(Get{image, offset}, record);
  return record;
}

}  // namespace

Bytes headerImage(const FixtureHeader& header) {
  Bytes image = imageOf(header, 55, headerFields);
  // The version is no part of headerFields, so it is put here, cut or padded with zeros to its
  // eight bytes.
  putText(image, 0, header.version, 8);
  return image;
}

FixtureHeader parseHeader(const Bytes& image) {
  FixtureHeader header = parsed<FixtureHeader>(image, 0, headerFields);
  // Takes the eight bytes as they are, zeros included, where getText would stop at the first zero.
  // A shorter version thus comes back with its padding.
  header.version.assign(reinterpret_cast<const char*>(image.data()),
                        std::min<std::size_t>(8, image.size()));
  return header;
}

Bytes indexRecordImage(const FixtureIndexRecord& record) {
  return imageOf(record, 23, indexRecordFields);
}

// Reads the 23-byte layout only. Records made by oldIndexRecordImage have other offsets and do not
// come back through here.
FixtureIndexRecord parseIndexRecord(const Bytes& indexFile, long n) {
  return parsed<FixtureIndexRecord>(indexFile, fixtureRecordPosition(n), indexRecordFields);
}

Bytes lineImage(const FixtureLine& line) { return imageOf(line, 71, lineFields); }

FixtureLine lineOf(const std::array<float, 3>& start, const std::array<float, 3>& end) {
  // Only the two points are set; look and colours stay at the defaults of FixtureLine.
  FixtureLine line;
  for (std::size_t i = 0; i < 3; ++i) line.start[i] = start[i], line.end[i] = end[i];
  return line;
}

// Both ends lie at the same height: (0, 0, 5, 0, 2) gives a line from (0, 0, 2) to (5, 0, 2).
FixtureLine lineFrom(float x1, float y1, float x2, float y2, float z) {
  return lineOf({x1, y1, z}, {x2, y2, z});
}

FixtureLine parseLine(const Bytes& image, std::size_t offset) {
  return parsed<FixtureLine>(image, offset, lineFields);
}

Bytes arcImage(const FixtureArc& arc) { return imageOf(arc, 120, arcFields); }

FixtureArc parseArc(const Bytes& image, std::size_t offset) {
  return parsed<FixtureArc>(image, offset, arcFields);
}

// The older record has 18 bytes and no place for openingMarker, so every field from depth on
// stands earlier than in indexRecordFields.
Bytes oldIndexRecordImage(const FixtureIndexRecord& record) {
  Bytes image(18, 0);
  putI32(image, 0, record.dataOffset);
  // Both lengths have two bytes here and keep only their low 16 bits: a length of 65540 would be
  // stored as 4.
  putI16(image, 4, static_cast<std::int16_t>(record.dataLength));
  putU8(image, 6, record.detailView);
  putU8(image, 7, record.depth);
  putU8(image, 8, record.layer);
  putU8(image, 9, record.applicationType);
  putU8(image, 10, record.flags);
  putU8(image, 11, record.geometryKind);
  putI32(image, 12, record.attributeOffset);
  putI16(image, 16, static_cast<std::int16_t>(record.attributeLength));
  return image;
}

namespace {

// Takes 24 bytes from `offset` on: the three start values, then the three end values 12 bytes
// further.
void putPoints(Bytes& image, std::size_t offset, const FixtureLine& line) {
  for (int i = 0; i < 3; ++i) {
    putF32(image, offset + 4 * i, line.start[i]);
    putF32(image, offset + 12 + 4 * i, line.end[i]);
  }
}

// The array reference lets only a matrix of exactly 16 floats compile. It takes 64 bytes, in the
// order of the array.
void putMatrix(Bytes& image, std::size_t offset, const float (&matrix)[16]) {
  for (int i = 0; i < 16; ++i) putF32(image, offset + 4 * i, matrix[i]);
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The short look of the oldest layout: type, pen, width, one more byte.
void putShortLook(Bytes& image, std::size_t offset, std::uint8_t lineType, std::uint8_t pen,
                  std::uint8_t width, std::uint8_t last) {
  // The width has a single byte in this look, so values up to 255 survive; the current line and
  // arc records give it two.
  putU8(image, offset, lineType);
  putU8(image, offset + 1, pen);
  putU8(image, offset + 2, width);
  putU8(image, offset + 3, last);
}

void append(Bytes& image, const Bytes& more) {
  image.insert(image.end(), more.begin(), more.end());
}

}  // namespace

// 20 bytes of colour, 4 of look and 24 of points make the 48. The second colour and the opacity
// have no place here, and `byte46` lands at offset 23.
Bytes lineV4Image(const FixtureLine& line, std::uint8_t byte46) {
  Bytes image(48, 0);
  putText(image, 0, line.color, 20);
  putShortLook(image, 20, line.lineType, line.pen, line.width, byte46);
  putPoints(image, 24, line);
  return image;
}

// The V4 line without its colour: 4 bytes of look and 24 of points.
Bytes oldestLineImage(const FixtureLine& line, std::uint8_t byte46) {
  Bytes image(28, 0);
  putShortLook(image, 0, line.lineType, line.pen, line.width, byte46);
  putPoints(image, 4, line);
  return image;
}

// 4 bytes of look, three floats and the matrix: 4 + 12 + 64 = 80. Neither colour is stored.
Bytes oldestArcImage(const FixtureArc& arc, std::uint8_t byte43) {
  Bytes image(80, 0);
  putShortLook(image, 0, arc.lineType, arc.pen, arc.width, byte43);
  putF32(image, 4, arc.radius);
  putF32(image, 8, arc.sweep);
  putF32(image, 12, arc.segments);
  putMatrix(image, 16, arc.matrix);
  return image;
}

// Only the look and the matrix of the arc are used, not its radius, sweep or segments. `flags`
// takes the last byte of the short look, and a name longer than eight characters is cut.
Bytes elementImage(const FixtureArc& look, std::uint8_t flags, const std::string& name) {
  Bytes image(116, 0);
  putText(image, 0, look.color, 20);
  putText(image, 20, look.secondColor, 20);
  putShortLook(image, 40, look.lineType, look.pen, look.width, flags);
  putText(image, 44, name, 8);
  putMatrix(image, 52, look.matrix);
  return image;
}

// The same without the two colours, so that each offset is 40 less: the name moves from 44 to 4,
// the matrix from 52 to 12.
Bytes oldestElementImage(const FixtureArc& look, std::uint8_t flags, const std::string& name) {
  Bytes image(76, 0);
  putShortLook(image, 0, look.lineType, look.pen, look.width, flags);
  putText(image, 4, name, 8);
  putMatrix(image, 12, look.matrix);
  return image;
}

// An arc point counts six units: three plain points and one arc point make 9. In the oldest layout
// a unit is 16 bytes of edges, as a vertex of 16 and an arc of 80 bytes make 96.
std::int16_t edgeUnits(const std::vector<FixtureVertex>& points) {
  int units = 0;
  for (const FixtureVertex& point : points) units += point.arc ? 6 : 1;
  return static_cast<std::int16_t>(units);
}

namespace {

// Current-layout points and arc groups.
Bytes currentEdges(const std::vector<FixtureVertex>& points) {
  // A plain point takes 36 bytes. An arc point takes 136, since its 100-byte arc record follows
  // its vertex directly.
  Bytes image;
  for (const FixtureVertex& point : points) {
    Bytes vertex(36, 0);
    // The vertex of an arc point gets neutral values: "opaque", line type 0 and pen 255. The
    // point's own line type and pen go into the arc record behind it; the width goes into both.
    putText(vertex, 0, point.arc ? "opaque" : "black", 20);
    putShortLook(vertex, 20, point.arc ? 0 : point.lineType, point.arc ? 255 : point.pen,
                 point.width, point.byte23);
    putF32(vertex, 24, point.x);
    putF32(vertex, 28, point.y);
    putF32(vertex, 32, point.z);
    append(image, vertex);
    if (!point.arc) continue;
    Bytes arc(100, 0);
    putText(arc, 0, "black", 20);
    putShortLook(arc, 20, point.lineType, point.pen, point.width, 0);
    putF32(arc, 24, point.radius);
    putF32(arc, 28, point.sweep);
    putF32(arc, 32, point.segments);
    // The arc is not placed by its matrix, which is the same for each point; the position stands
    // in the vertex before it.
    putMatrix(arc, 36, kIdentity);
    append(image, arc);
  }
  return image;
}

}  // namespace

Bytes surfaceImage(const std::vector<FixtureVertex>& points, std::uint8_t curveMode) {
  Bytes image(47, 0);
  putText(image, 0, "black", 20);
  putText(image, 20, "opaque", 20);
  putU8(image, 40, 100);
  // The count is in the units of edgeUnits, not in points: two plain points and an arc point are
  // announced as 8.
  putI16(image, 44, edgeUnits(points));
  putU8(image, 46, curveMode);
  append(image, currentEdges(points));
  return image;
}

// `unitsByte` is written as given and not derived from the points, so a test can announce another
// count than the edges have.
Bytes surfaceV2Image(const std::vector<FixtureVertex>& points, std::uint8_t unitsByte,
                     std::uint8_t curveMode) {
  Bytes image(46, 0);
  putText(image, 0, "black", 20);
  putText(image, 20, "opaque", 20);
  putU8(image, 40, 100);
  putU8(image, 41, 50);
  putU8(image, 42, 20);
  putU8(image, 43, 7);
  putU8(image, 44, unitsByte);
  putU8(image, 45, curveMode);
  append(image, currentEdges(points));
  return image;
}

Bytes oldestSurfaceImage(const std::vector<FixtureVertex>& points, std::uint8_t curveMode,
                         std::uint8_t byte43) {
  Bytes image(6, 0);
  putU8(image, 3, byte43);
  // One byte holds the count here, enough for 42 arc points (252 units) but not for 43.
  putU8(image, 4, static_cast<std::uint8_t>(edgeUnits(points)));
  putU8(image, 5, curveMode);
  for (const FixtureVertex& point : points) {
    Bytes vertex(16, 0);
    // The split of the look between vertex and arc is the one of currentEdges, only without
    // colours.
    putShortLook(vertex, 0, point.arc ? 0 : point.lineType, point.arc ? 255 : point.pen,
                 point.width, point.byte23);
    putF32(vertex, 4, point.x);
    putF32(vertex, 8, point.y);
    putF32(vertex, 12, point.z);
    append(image, vertex);
    if (!point.arc) continue;
    Bytes arc(80, 0);
    putShortLook(arc, 0, point.lineType, point.pen, point.width, 0);
    putF32(arc, 4, point.radius);
    putF32(arc, 8, point.sweep);
    putF32(arc, 12, point.segments);
    putMatrix(arc, 16, kIdentity);
    append(image, arc);
  }
  return image;
}

// Bytes 1 to 9 stay zero; the two surfaces stand at 10 and 14.
Bytes simpleSolidImage(std::int32_t surface1, std::int32_t surface2, char sign) {
  Bytes image(18, 0);
  putU8(image, 0, static_cast<std::uint8_t>(sign));
  putI32(image, 10, surface1);
  putI32(image, 14, surface2);
  return image;
}

// As long as a simple solid, but with the face count at 8 and the first face at 10, where the
// simple one has its first surface. Bytes 14 to 17 stay zero.
Bytes complexSolidImage(std::int32_t firstFace, std::int16_t faceCount, char sign) {
  Bytes image(18, 0);
  putU8(image, 0, static_cast<std::uint8_t>(sign));
  putI16(image, 8, faceCount);
  putI32(image, 10, firstFace);
  return image;
}

namespace {

Bytes hatchHeader(const std::string& version, std::int32_t announced) {
  Bytes image(20, 0);
  putText(image, 0, version, 8);
  // Bytes 8 to 15 get the values 1 to 8, all different and none zero, so a lost or shifted byte
  // shows in a comparison.
  for (int i = 0; i < 8; ++i) putU8(image, 8 + i, static_cast<std::uint8_t>(i + 1));
  putI32(image, 16, announced);
  return image;
}

void putCoordinates(Bytes& image, std::size_t offset, const FixtureHatchLine& line) {
  for (int i = 0; i < 3; ++i) {
    putF32(image, offset + 4 * i, line.start[i]);
    putF32(image, offset + 12 + 4 * i, line.end[i]);
  }
}

}  // namespace

// `announced` goes into the header unchecked against the number of lines, so the two may differ.
// Each line adds 68 bytes to the header's 20: two lines make 156.
Bytes hatchImage(const std::string& version, std::int32_t announced,
                 const std::vector<FixtureHatchLine>& lines) {
  Bytes image = hatchHeader(version, announced);
  for (const FixtureHatchLine& line : lines) {
    Bytes record(68, 0);
    putText(record, 0, "black", 20);
    putText(record, 20, "opaque", 20);
    putShortLook(record, 40, line.lineType, line.pen, line.width, line.byte43);
    putCoordinates(record, 44, line);
    append(image, record);
  }
  return image;
}

// The same header, but 28 bytes a line, without the colours: two lines make 76.
Bytes oldestHatchImage(const std::string& version, std::int32_t announced,
                       const std::vector<FixtureHatchLine>& lines) {
  Bytes image = hatchHeader(version, announced);
  for (const FixtureHatchLine& line : lines) {
    Bytes record(28, 0);
    putShortLook(record, 0, line.lineType, line.pen, line.width, line.byte43);
    putCoordinates(record, 4, line);
    append(image, record);
  }
  return image;
}

FixtureDrawing::FixtureDrawing() = default;

// Sets the offsets and lengths of its own copy of the record; what the caller put there is lost.
// In an empty drawing a geometry of 71 bytes with an attribute of 5 gets offset 1, the attribute
// 72, and the data length becomes 77.
long FixtureDrawing::add(const Bytes& geometry, FixtureIndexRecord record,
                         const std::string& attribute) {
  const std::size_t offset = data_.size() + 1;  // the gap byte stays zero
  record.dataOffset = static_cast<std::int32_t>(offset);
  record.dataLength = static_cast<std::uint32_t>(geometry.size());
  data_.resize(offset, 0);
  data_.insert(data_.end(), geometry.begin(), geometry.end());
  if (attribute.empty()) {
    record.attributeOffset = 0;
    record.attributeLength = 0;
  } else {
    record.attributeOffset = static_cast<std::int32_t>(data_.size());
    record.attributeLength = static_cast<std::int32_t>(attribute.size());
    data_.insert(data_.end(), attribute.begin(), attribute.end());
  }
  // Comes after the offsets are set, because the record is turned into bytes at once.
  appendRecord(record);
  header.dataLength = static_cast<std::int32_t>(data_.size());
  return recordCount();
}

// Takes the record as it stands and adds no data, so its offsets and lengths are the caller's to
// choose.
long FixtureDrawing::addRecord(const FixtureIndexRecord& record) {
  appendRecord(record);
  return recordCount();
}

void FixtureDrawing::appendRecord(const FixtureIndexRecord& record) {
  // The layout is asked for at each record. `oldestLayout` must be set before the first one, or
  // records of 23 and 18 bytes would stand in one index.
  const Bytes image = oldestLayout ? oldIndexRecordImage(record) : indexRecordImage(record);
  records_.insert(records_.end(), image.begin(), image.end());
  // The length counts the 55 header bytes too: two records of 23 bytes give 101.
  header.indexLength = static_cast<std::int32_t>(55 + records_.size());
  ++count_;
}

long FixtureDrawing::addLine(const FixtureLine& line, std::uint8_t applicationType,
                             const std::string& attribute) {
  FixtureIndexRecord record;
  record.applicationType = applicationType;
  record.geometryKind = 1;
  return add(lineImage(line), record, attribute);
}

long FixtureDrawing::addArc(const FixtureArc& arc, const std::string& attribute) {
  FixtureIndexRecord record;
  record.flags = 1;
  record.geometryKind = 5;
  return add(arcImage(arc), record, attribute);
}

long FixtureDrawing::addElement(const std::string& attribute, const std::array<float, 3>& at,
                                std::uint8_t layer, std::uint8_t flags,
                                const std::string& oldName) {
  FixtureArc look;
  // The identity with `at` in elements 12 to 14, which places the element without turning or
  // scaling it.
  const float placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at[0], at[1], at[2], 1};
  std::copy(std::begin(placed), std::end(placed), look.matrix);
  FixtureIndexRecord record;
  record.geometryKind = 4;
  record.applicationType = 1;
  record.layer = layer;
  return add(elementImage(look, flags, oldName), record, attribute);
}

// The header is imaged only now, so changes to it after the last add still reach the file; the
// records were fixed when they were added.
Bytes FixtureDrawing::indexImage() const {
  Bytes image = headerImage(header);
  image.insert(image.end(), records_.begin(), records_.end());
  return image;
}

void FixtureDrawing::write(const std::string& directory, const std::string& name) const {
  const std::string base = directory + "/" + name;
  writeBytes(base + ".iii", indexImage());
  writeBytes(base + ".ddd", data_);
}

void writeCutHeader(const std::string& directory, const std::string& name,
                    std::size_t length) {
  FixtureDrawing drawing;
  Bytes index = drawing.indexImage();
  // An empty drawing has an index of 55 bytes. A smaller `length` cuts into the header, a larger
  // one adds zeros.
  index.resize(length);
  const std::string base = directory + "/" + name;
  writeBytes(base + ".iii", index);
  writeBytes(base + ".ddd", Bytes{});
}

// The version picks the layout of the one line, which ends at x = 1. A version other than the two
// named gets the oldest layout, for index and geometry alike.
void writeOlderDrawing(const std::string& directory, const std::string& name,
                       const std::string& version) {
  FixtureDrawing drawing;
  FixtureLine line;
  line.end[0] = 1;
  FixtureIndexRecord record;
  if (version == "80000004") {
    drawing.add(lineV4Image(line), record);
  } else if (version == "80000002") {
    drawing.add(lineImage(line), record);
  } else {
    // Must stand before add, which writes the index record in the layout set at that moment.
    drawing.oldestLayout = true;
    drawing.add(oldestLineImage(line), record);
  }
  drawing.header.version = version;
  drawing.write(directory, name);
}

// A file that cannot be opened gives empty bytes, just as an empty file does.
Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()),
            static_cast<std::streamsize>(content.size()));
}

}  // namespace talvo_test
