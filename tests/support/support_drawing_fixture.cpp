// Drawing files written by hand for the kernel tests: every field placed at
// its byte offset, little-endian, without the kernel's own codecs, so that a
// test compares the kernel's output against an independent image.
#include "drawing_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

Bytes headerImage(const FixtureHeader& header) {
  Bytes image(55, 0);
  putText(image, 0, header.version, 8);
  for (int i = 0; i < 3; ++i) {
    putF32(image, 8 + 4 * i, header.minimum[i]);
    putF32(image, 20 + 4 * i, header.maximum[i]);
  }
  putI16(image, 32, header.reserved);
  putI32(image, 34, header.indexLength);
  putI32(image, 38, header.dataLength);
  for (int i = 0; i < 8; ++i) putU8(image, 42 + i, header.reservedBytes[i]);
  for (int i = 0; i < 5; ++i) putU8(image, 50 + i, header.unusedBytes[i]);
  return image;
}

FixtureHeader parseHeader(const Bytes& image) {
  FixtureHeader header;
  header.version.assign(reinterpret_cast<const char*>(image.data()), std::min<std::size_t>(8, image.size()));
  for (int i = 0; i < 3; ++i) {
    header.minimum[i] = getF32(image, 8 + 4 * i);
    header.maximum[i] = getF32(image, 20 + 4 * i);
  }
  header.reserved = getI16(image, 32);
  header.indexLength = getI32(image, 34);
  header.dataLength = getI32(image, 38);
  for (int i = 0; i < 8; ++i) header.reservedBytes[i] = getU8(image, 42 + i);
  for (int i = 0; i < 5; ++i) header.unusedBytes[i] = getU8(image, 50 + i);
  return header;
}

Bytes indexRecordImage(const FixtureIndexRecord& record) {
  Bytes image(23, 0);
  putI32(image, 0, record.dataOffset);
  putU32(image, 4, record.dataLength);
  putU8(image, 8, record.detailView);
  putU8(image, 9, record.openingMarker);
  putU8(image, 10, record.depth);
  putU8(image, 11, record.layer);
  putU8(image, 12, record.applicationType);
  putU8(image, 13, record.flags);
  putU8(image, 14, record.geometryKind);
  putI32(image, 15, record.attributeOffset);
  putI32(image, 19, record.attributeLength);
  return image;
}

FixtureIndexRecord parseIndexRecord(const Bytes& indexFile, long n) {
  const std::size_t at = fixtureRecordPosition(n);
  FixtureIndexRecord record;
  record.dataOffset = getI32(indexFile, at);
  record.dataLength = getU32(indexFile, at + 4);
  record.detailView = getU8(indexFile, at + 8);
  record.openingMarker = getU8(indexFile, at + 9);
  record.depth = getU8(indexFile, at + 10);
  record.layer = getU8(indexFile, at + 11);
  record.applicationType = getU8(indexFile, at + 12);
  record.flags = getU8(indexFile, at + 13);
  record.geometryKind = getU8(indexFile, at + 14);
  record.attributeOffset = getI32(indexFile, at + 15);
  record.attributeLength = getI32(indexFile, at + 19);
  return record;
}

Bytes lineImage(const FixtureLine& line) {
  Bytes image(71, 0);
  putText(image, 0, line.color, 20);
  putText(image, 20, line.secondColor, 20);
  putU8(image, 40, line.opacity);
  putU8(image, 41, line.byte41);
  putU8(image, 42, line.byte42);
  putU8(image, 43, line.lineType);
  putU8(image, 44, line.pen);
  putU8(image, 45, line.width);
  for (int i = 0; i < 3; ++i) {
    putF32(image, 47 + 4 * i, line.start[i]);
    putF32(image, 59 + 4 * i, line.end[i]);
  }
  return image;
}

FixtureLine parseLine(const Bytes& image, std::size_t offset) {
  FixtureLine line;
  line.color = getText(image, offset, 20);
  line.secondColor = getText(image, offset + 20, 20);
  line.opacity = getU8(image, offset + 40);
  line.byte41 = getU8(image, offset + 41);
  line.byte42 = getU8(image, offset + 42);
  line.lineType = getU8(image, offset + 43);
  line.pen = getU8(image, offset + 44);
  line.width = getU8(image, offset + 45);
  for (int i = 0; i < 3; ++i) {
    line.start[i] = getF32(image, offset + 47 + 4 * i);
    line.end[i] = getF32(image, offset + 59 + 4 * i);
  }
  return line;
}

Bytes arcImage(const FixtureArc& arc) {
  Bytes image(120, 0);
  putText(image, 0, arc.color, 20);
  putText(image, 20, arc.secondColor, 20);
  putU8(image, 40, arc.lineType);
  putU8(image, 41, arc.pen);
  putU8(image, 42, arc.width);
  putF32(image, 44, arc.radius);
  putF32(image, 48, arc.sweep);
  putF32(image, 52, arc.segments);
  for (int i = 0; i < 16; ++i) putF32(image, 56 + 4 * i, arc.matrix[i]);
  return image;
}

FixtureArc parseArc(const Bytes& image, std::size_t offset) {
  FixtureArc arc;
  arc.color = getText(image, offset, 20);
  arc.secondColor = getText(image, offset + 20, 20);
  arc.lineType = getU8(image, offset + 40);
  arc.pen = getU8(image, offset + 41);
  arc.width = getU8(image, offset + 42);
  arc.radius = getF32(image, offset + 44);
  arc.sweep = getF32(image, offset + 48);
  arc.segments = getF32(image, offset + 52);
  for (int i = 0; i < 16; ++i) arc.matrix[i] = getF32(image, offset + 56 + 4 * i);
  return arc;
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
