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

void ensureSize(Bytes& image, std::size_t size) {
  if (image.size() < size) image.resize(size, 0);
}

void putRaw(Bytes& image, std::size_t offset, const void* value, std::size_t size) {
  ensureSize(image, offset + size);
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  for (std::size_t i = 0; i < size; ++i) image[offset + i] = bytes[i];  // host is little-endian
}

void getRaw(const Bytes& image, std::size_t offset, void* value, std::size_t size) {
  if (offset + size > image.size()) throw std::out_of_range("drawing fixture: read past end");
  std::memcpy(value, image.data() + offset, size);
}

}  // namespace

void putU8(Bytes& image, std::size_t offset, std::uint8_t value) {
  putRaw(image, offset, &value, 1);
}
void putI16(Bytes& image, std::size_t offset, std::int16_t value) {
  putRaw(image, offset, &value, 2);
}
void putI32(Bytes& image, std::size_t offset, std::int32_t value) {
  putRaw(image, offset, &value, 4);
}
void putU32(Bytes& image, std::size_t offset, std::uint32_t value) {
  putRaw(image, offset, &value, 4);
}
void putF32(Bytes& image, std::size_t offset, float value) {
  putRaw(image, offset, &value, 4);
}

void putText(Bytes& image, std::size_t offset, const std::string& value, std::size_t size) {
  ensureSize(image, offset + size);
  for (std::size_t i = 0; i < size; ++i)
    image[offset + i] = i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0;
}

std::uint8_t getU8(const Bytes& image, std::size_t offset) {
  std::uint8_t value = 0;
  getRaw(image, offset, &value, 1);
  return value;
}
std::int16_t getI16(const Bytes& image, std::size_t offset) {
  std::int16_t value = 0;
  getRaw(image, offset, &value, 2);
  return value;
}
std::int32_t getI32(const Bytes& image, std::size_t offset) {
  std::int32_t value = 0;
  getRaw(image, offset, &value, 4);
  return value;
}
std::uint32_t getU32(const Bytes& image, std::size_t offset) {
  std::uint32_t value = 0;
  getRaw(image, offset, &value, 4);
  return value;
}
float getF32(const Bytes& image, std::size_t offset) {
  float value = 0;
  getRaw(image, offset, &value, 4);
  return value;
}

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
  Bytes& image;
  std::size_t base;
  void operator()(std::size_t offset, const std::string& value, std::size_t size) const {
    putText(image, base + offset, value, size);
  }
  template <typename T>
  void operator()(std::size_t offset, const T& value) const {
    static_assert(std::is_arithmetic_v<T>);
    putRaw(image, base + offset, &value, sizeof value);
  }
};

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
  for (int i = 0; i < 3; ++i) {
    io(8 + 4 * i, header.minimum[i]);
    io(20 + 4 * i, header.maximum[i]);
  }
  io(32, header.reserved);
  io(34, header.indexLength);
  io(38, header.dataLength);
  for (int i = 0; i < 8; ++i) io(42 + i, header.reservedBytes[i]);
  for (int i = 0; i < 5; ++i) io(50 + i, header.unusedBytes[i]);
};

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
  Bytes image(size, 0);
  fields(Put{image, 0}, record);
  return image;
}

// The record at `offset` of an image.
template <typename Record, typename Fields>
Record parsed(const Bytes& image, std::size_t offset, Fields fields) {
  Record record;
  fields(Get{image, offset}, record);
  return record;
}

}  // namespace

Bytes headerImage(const FixtureHeader& header) {
  Bytes image = imageOf(header, 55, headerFields);
  putText(image, 0, header.version, 8);
  return image;
}

FixtureHeader parseHeader(const Bytes& image) {
  FixtureHeader header = parsed<FixtureHeader>(image, 0, headerFields);
  header.version.assign(reinterpret_cast<const char*>(image.data()),
                        std::min<std::size_t>(8, image.size()));
  return header;
}

Bytes indexRecordImage(const FixtureIndexRecord& record) {
  return imageOf(record, 23, indexRecordFields);
}

FixtureIndexRecord parseIndexRecord(const Bytes& indexFile, long n) {
  return parsed<FixtureIndexRecord>(indexFile, fixtureRecordPosition(n), indexRecordFields);
}

Bytes lineImage(const FixtureLine& line) { return imageOf(line, 71, lineFields); }

FixtureLine parseLine(const Bytes& image, std::size_t offset) {
  return parsed<FixtureLine>(image, offset, lineFields);
}

Bytes arcImage(const FixtureArc& arc) { return imageOf(arc, 120, arcFields); }

FixtureArc parseArc(const Bytes& image, std::size_t offset) {
  return parsed<FixtureArc>(image, offset, arcFields);
}

FixtureDrawing::FixtureDrawing() = default;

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
  const Bytes image = indexRecordImage(record);
  records_.insert(records_.end(), image.begin(), image.end());
  header.indexLength = static_cast<std::int32_t>(55 + records_.size());
  header.dataLength = static_cast<std::int32_t>(data_.size());
  return recordCount();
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

long FixtureDrawing::recordCount() const { return static_cast<long>(records_.size() / 23); }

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
  index.resize(length);
  const std::string base = directory + "/" + name;
  writeBytes(base + ".iii", index);
  writeBytes(base + ".ddd", Bytes{});
}

void writeOlderDrawing(const std::string& directory, const std::string& name,
                       const std::string& version) {
  FixtureDrawing drawing;
  FixtureLine line;
  line.end[0] = 1;
  drawing.addLine(line);
  drawing.header.version = version;
  drawing.write(directory, name);
}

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
