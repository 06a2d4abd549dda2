// Test support for drawing files: index and data files written byte by byte
// from the file layout (independent of the kernel's record codecs), little-
// endian accessors for checking what the kernel wrote, and damaged files
// (an older version, a cut header).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo_test {

using Bytes = std::vector<std::uint8_t>;

// The kernel's line memory when the settings name none.
inline constexpr std::int32_t kDefaultLineMemory = 200000;
// Layer and view number the writer tests draw on.
inline constexpr std::uint8_t kLayer = 9;
inline constexpr std::uint8_t kDetailView = 2;

// Little-endian fields of a byte image; the image grows as needed on put.
void putU8(Bytes& image, std::size_t offset, std::uint8_t value);
void putI16(Bytes& image, std::size_t offset, std::int16_t value);
void putI32(Bytes& image, std::size_t offset, std::int32_t value);
void putU32(Bytes& image, std::size_t offset, std::uint32_t value);
void putF32(Bytes& image, std::size_t offset, float value);
// `value` in a field of `size` bytes, zero-padded (cut when longer).
void putText(Bytes& image, std::size_t offset, const std::string& value, std::size_t size);
// Reads throw std::out_of_range past the end of the image.
std::uint8_t getU8(const Bytes& image, std::size_t offset);
std::int16_t getI16(const Bytes& image, std::size_t offset);
std::int32_t getI32(const Bytes& image, std::size_t offset);
std::uint32_t getU32(const Bytes& image, std::size_t offset);
float getF32(const Bytes& image, std::size_t offset);
// The text of a field: up to its first NUL or `size` bytes.
std::string getText(const Bytes& image, std::size_t offset, std::size_t size);

// The 55-byte index header.
struct FixtureHeader {
  std::string version = "80000005";  // eight bytes, zero-padded when shorter
  float minimum[3] = {0, 0, 0};
  float maximum[3] = {0, 0, 0};
  std::int16_t reserved = 0;
  std::int32_t indexLength = 55;
  std::int32_t dataLength = 0;
  std::uint8_t reservedBytes[8] = {};
  std::uint8_t unusedBytes[5] = {};
};
Bytes headerImage(const FixtureHeader& header);
FixtureHeader parseHeader(const Bytes& image);  // the first 55 bytes

// One 23-byte index record; record n lies at byte 23 n + 32.
struct FixtureIndexRecord {
  std::int32_t dataOffset = 0;
  std::uint32_t dataLength = 0;
  std::uint8_t detailView = 0;
  std::uint8_t openingMarker = 0;
  std::uint8_t depth = 255;
  std::uint8_t layer = 1;
  std::uint8_t applicationType = 1;
  std::uint8_t flags = 0;
  std::uint8_t geometryKind = 1;
  std::int32_t attributeOffset = 0;
  std::int32_t attributeLength = 0;
};
Bytes indexRecordImage(const FixtureIndexRecord& record);
// Record n of an index file image.
FixtureIndexRecord parseIndexRecord(const Bytes& indexFile, long n);
constexpr std::size_t fixtureRecordPosition(long n) {
  return static_cast<std::size_t>(23 * n + 32);
}

// A line entity: 47-byte line header and two 12-byte points (71 bytes).
struct FixtureLine {
  std::string color = "black";
  std::string secondColor = "opaque";
  std::uint8_t opacity = 0;  // bytes 40-42
  std::uint8_t byte41 = 0;
  std::uint8_t byte42 = 0;
  std::uint8_t lineType = 1;
  std::uint8_t pen = 1;
  std::uint8_t width = 1;
  float start[3] = {0, 0, 0};
  float end[3] = {0, 0, 0};
};
Bytes lineImage(const FixtureLine& line);
// A line of the default look from `start` to `end`.
FixtureLine lineOf(const std::array<float, 3>& start, const std::array<float, 3>& end);
// A line of the default look from (x1, y1) to (x2, y2), both at height z.
FixtureLine lineFrom(float x1, float y1, float x2, float y2, float z = 0);
FixtureLine parseLine(const Bytes& image, std::size_t offset);

// An arc entity: 56-byte arc record and the 64-byte placement matrix, row by
// row (120 bytes).
struct FixtureArc {
  std::string color = "black";
  std::string secondColor = "opaque";
  std::uint8_t lineType = 1;
  std::uint8_t pen = 1;
  std::uint8_t width = 1;
  float radius = 1;
  float sweep = 360;
  float segments = 36;
  float matrix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
};
Bytes arcImage(const FixtureArc& arc);
FixtureArc parseArc(const Bytes& image, std::size_t offset);

// --- Older layouts and the remaining records, byte by byte -------------------

// The 18-byte index record of the oldest layout (record n at byte 18 n + 37);
// `openingMarker` has no place in it.
Bytes oldIndexRecordImage(const FixtureIndexRecord& record);

// Lines: the 24-byte header of "80000004" (colour, line type, pen, width,
// byte 46) or the 4-byte header of the oldest layout, then the two points.
Bytes lineV4Image(const FixtureLine& line, std::uint8_t byte46 = 0);
Bytes oldestLineImage(const FixtureLine& line, std::uint8_t byte46 = 0);
// Oldest-layout arc: 16-byte record (type, pen, width, byte 43, radius,
// sweep, segments) and the matrix.
Bytes oldestArcImage(const FixtureArc& arc, std::uint8_t byte43 = 0);
// Elements: the 52-byte record and the matrix; the oldest layout's 12-byte
// record (type, pen, width, flags, 8-character name) and the matrix.
Bytes elementImage(const FixtureArc& look, std::uint8_t flags, const std::string& name);
Bytes oldestElementImage(const FixtureArc& look, std::uint8_t flags, const std::string& name);

// A surface contour point; with `arc` set it is an arc group: a marker
// (line type 0, pen 255), the arc (pen, width and line type of this point,
// radius, sweep, segments) and an identity matrix.
struct FixtureVertex {
  std::uint8_t lineType = 1;
  std::uint8_t pen = 1;
  std::uint8_t width = 1;
  std::uint8_t byte23 = 'p';
  float x = 0, y = 0, z = 0;
  bool arc = false;
  float radius = 1, sweep = 90, segments = 36;
};
// Edge units of a contour: 1 per point, 6 per arc group.
std::int16_t edgeUnits(const std::vector<FixtureVertex>& points);
// Surfaces: the current 47-byte header (edge colour "black", fill "opaque",
// opacity 100) with 36-byte points and 136-byte arc groups; the "80000002"
// 46-byte header with the edge units as one byte (`unitsByte`) and the
// curve mode in byte 45; the oldest 6-byte header with 16-byte points and
// arcs. Points past the announced units may follow.
Bytes surfaceImage(const std::vector<FixtureVertex>& points, std::uint8_t curveMode = 0);
Bytes surfaceV2Image(const std::vector<FixtureVertex>& points, std::uint8_t unitsByte,
                     std::uint8_t curveMode = 0);
Bytes oldestSurfaceImage(const std::vector<FixtureVertex>& points, std::uint8_t curveMode = 0,
                         std::uint8_t byte43 = 0);

// Solids (current in every version): references are record numbers + 3.
Bytes simpleSolidImage(std::int32_t surface1, std::int32_t surface2, char sign = 'p');
Bytes complexSolidImage(std::int32_t firstFace, std::int16_t faceCount, char sign = 'p');

// A hatch line: type, pen, width, byte 43, start and end.
struct FixtureHatchLine {
  std::uint8_t lineType = 1;
  std::uint8_t pen = 1;
  std::uint8_t width = 1;
  std::uint8_t byte43 = 0;
  float start[3] = {0, 0, 0};
  float end[3] = {1, 0, 0};
};
// Symbol hatches: the 20-byte header (version, 8 kept bytes 1..8, the
// announced count), then 68-byte lines (colour "black", "opaque") or the
// oldest layout's 28-byte lines.
Bytes hatchImage(const std::string& version, std::int32_t announced,
                 const std::vector<FixtureHatchLine>& lines);
Bytes oldestHatchImage(const std::string& version, std::int32_t announced,
                       const std::vector<FixtureHatchLine>& lines);

// A drawing built in memory the way the writers append: each entity at the
// data length + 1 (the gap byte zero), its attribute text right behind its
// geometry, its record at 23 n + 32. The header's lengths follow the appends.
class FixtureDrawing {
 public:
  FixtureDrawing();
  // Appends an entity; offset, lengths and attribute fields of `record` are
  // filled here. Returns the new record number.
  long add(const Bytes& geometry, FixtureIndexRecord record,
           const std::string& attribute = "");
  long addLine(const FixtureLine& line, std::uint8_t applicationType = 1,
               const std::string& attribute = "");
  long addArc(const FixtureArc& arc, const std::string& attribute = "");
  // An element of application type 1 placed at `at` (no turn, no scale).
  long addElement(const std::string& attribute, const std::array<float, 3>& at = {0, 0, 0},
                  std::uint8_t layer = 1, std::uint8_t flags = 0,
                  const std::string& oldName = "");
  // An index record as given (offsets and lengths unchanged), no data.
  long addRecord(const FixtureIndexRecord& record);
  long recordCount() const { return count_; }

  // Index and data images; the header is written into the index image.
  Bytes indexImage() const;
  Bytes dataImage() const { return data_; }
  // Writes <directory>/<name>.iii and .ddd.
  void write(const std::string& directory, const std::string& name) const;

  FixtureHeader header;  // version and extent may be changed before write
  // Index records of the oldest layout (18 bytes); set before the first add.
  bool oldestLayout = false;

 private:
  void appendRecord(const FixtureIndexRecord& record);
  long count_ = 0;
  Bytes records_;  // the index file behind the header
  Bytes data_;
};

// An index file of `length` bytes (1..54) of a header cut short, beside an
// empty data file.
void writeCutHeader(const std::string& directory, const std::string& name,
                    std::size_t length);
// A drawing of an older version (one line) with the given version text, in
// the layout that version wrote ("80000004", "80000002", else the oldest).
void writeOlderDrawing(const std::string& directory, const std::string& name,
                       const std::string& version = "80000004");

Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& content);

}  // namespace talvo_test
