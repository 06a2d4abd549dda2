// Records of a drawing's index file (.iii) and data file (.ddd), each with
// the codec of its little-endian byte image, and the current records that
// the entity readers fill and the writers take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// ---------------------------------------------------------------------------
// Index file

// Version text of the current index file (eight digits, no terminator).
inline constexpr char kIndexVersion[] = "80000005";
inline constexpr std::size_t kIndexVersionSize = 8;

// The first 55 bytes of the index file.
struct IndexHeader {
  char version[8];                // kIndexVersion in every header written
  float minimum[3];               // model extent: minimum x, y, z (metres)
  float maximum[3];               // model extent: maximum x, y, z
  std::int16_t reserved;          // written 0
  std::int32_t indexLength;       // logical index length, header included
  std::int32_t dataLength;        // logical data length
  std::uint8_t reservedBytes[8];  // kept as found
  std::uint8_t unusedBytes[5];    // kept as found
};
inline constexpr std::size_t kIndexHeaderSize = 55;

// One entry of the index file, pointing to one entity in the data file.
struct IndexRecord {
  std::int32_t dataOffset;        // > 0; negated when the entity is erased
  std::uint32_t dataLength;       // bytes of geometry, attribute text excluded
  std::uint8_t detailView;        // 0 = every view, else that detail view
  std::uint8_t openingMarker;     // 1 for entries of the wall-opening generator
  std::uint8_t depth;             // drawing order: 0 back, 255 front
  std::uint8_t layer;             // 1..255
  std::uint8_t applicationType;   // ApplicationType
  std::uint8_t flags;             // IndexFlags
  std::uint8_t geometryKind;      // GeometryKind; other values are defective
  std::int32_t attributeOffset;   // 0 = no attribute text
  std::int32_t attributeLength;   // 1..1278; 0 = none
};
inline constexpr std::size_t kIndexRecordSize = 23;

// Byte position of index record n (n >= 1) in the index file.
constexpr long indexRecordPosition(long n) {
  return static_cast<long>(kIndexRecordSize) * n + 32;
}

// Kind of an entity, byte 14 of the IndexRecord.
enum GeometryKind : std::uint8_t {
  GEOMETRY_LINE = 1,            // "Linie": lines, texts, dimension lines
  GEOMETRY_SURFACE = 2,         // "Fläche"
  GEOMETRY_SOLID = 3,           // "Körper": simple solid of two surfaces
  GEOMETRY_ELEMENT = 4,         // "Element": a drawing placed in a drawing
  GEOMETRY_ARC = 5,             // "Bogen, Kreis"
  GEOMETRY_SYMBOL_HATCH = 8,    // "Symbol Schraffur"
  GEOMETRY_COMPLEX_SOLID = 9,   // "Komplexer Körper": chain of face surfaces
};

// Meaning of an entity to the building model, byte 12 of the IndexRecord.
enum ApplicationType : std::uint8_t {
  APPLICATION_NORMAL = 1,              // "Normal"
  APPLICATION_WALL = 2,                // "Wand": wall axis
  APPLICATION_WALL_LINE = 3,           // "Wandlinie": wall side line, solid face
  APPLICATION_HELP_LINE = 5,           // "Hilfslinie"
  APPLICATION_DIMENSION = 6,           // "Bemaßung"
  APPLICATION_TEXT = 7,                // "Text"
  APPLICATION_OPEN_SURFACE = 8,        // "Offene Fläche"
  APPLICATION_LINE_HATCH = 9,          // "Linienschraffur"
  APPLICATION_NORMAL_SURFACE = 10,     // "Normale Fläche"
  APPLICATION_CUT_LINE = 11,           // "Schnittlinie"
  APPLICATION_WALL_CUT_LINE = 12,      // "Wand-Schnitt-Linie"
  APPLICATION_SURFACE_CUT_LINE = 13,   // "Flächen-Schnitt-Linie"
  APPLICATION_DIMENSION_REFERENCE = 15,  // "Bemaßung Referenzlinie"
  APPLICATION_AREA_SURFACE = 16,       // "Flächenberechnung Fläche"
  APPLICATION_CAMERA_POINT = 17,       // "Kamerastützpunkt"
  APPLICATION_SCALE_FIXED_POINT = 18,  // "Skalierung Fixpunkt"
  APPLICATION_LIGHT_SOURCE = 19,       // no name; shown as its number
};

// Flag byte 13 of the IndexRecord.
enum IndexFlags : std::uint8_t {
  INDEX_SELECTED = 0x80,      // belongs to the current group
  INDEX_HIDDEN = 0x40,        // hidden by group highlighting; readers skip it
  INDEX_SURFACE_BITS = 0x3F,  // values of the surface writers
};

// ---------------------------------------------------------------------------
// Data file: geometry records

inline constexpr std::size_t kColorNameSize = 20;
// Attribute texts: at most 1278 bytes in the file, 1279 with the NUL.
inline constexpr std::size_t kAttributeTextSize = 1279;
inline constexpr std::int32_t kMaxAttributeLength = 1278;
// References between entries are stored as index record number plus 3.
inline constexpr std::int32_t kEntityReferenceBias = 3;

// First record of a line entity; followed by two LinePoints.
struct LineHeader {
  char color[20];
  char secondColor[20];     // fill colour; "opaque" means none
  std::uint8_t opacity;     // per cent
  std::uint8_t byte41;      // 0 as the conversion writes it
  std::uint8_t byte42;      // 0 as the conversion writes it
  std::uint8_t lineType;    // entry of the line-type table, 1..32
  std::uint8_t pen;         // 0..7
  std::uint8_t width;       // line width class 0..3
  std::uint8_t byte46;      // 0; carried over by the conversion
};
inline constexpr std::size_t kLineHeaderSize = 47;

struct LinePoint {
  float x, y, z;
};
inline constexpr std::size_t kLinePointSize = 12;
// A line entity: header and two points.
inline constexpr std::uint32_t kLineGeometrySize = 71;

// First record of an arc or circle; followed by its 64-byte PlacementMatrix.
struct ArcRecord {
  char color[20];
  char secondColor[20];
  std::uint8_t lineType;
  std::uint8_t pen;
  std::uint8_t width;
  std::uint8_t byte43;      // 0
  float radius;
  float sweep;              // swept angle in degrees; the sign gives the sense
  float segments;           // segments of a full circle
};
inline constexpr std::size_t kArcRecordSize = 56;
inline constexpr std::uint32_t kArcGeometrySize = 120;

// First record of a surface; followed by its vertices and arc groups.
struct SurfaceHeader {
  char edgeColor[20];
  char fillColor[20];
  std::uint8_t opacity;     // per cent, 100 opaque
  std::uint8_t shininess;
  std::uint8_t ambient;
  std::uint8_t byte43;      // 0
  std::int16_t edgeUnits;   // 1 per vertex, 6 per arc group
  std::uint8_t curveMode;   // 0 polygon, 1 Bezier form, 2 spline form
};
inline constexpr std::size_t kSurfaceHeaderSize = 47;

// One contour point of a surface. Line type 0 with pen 0 starts a contour,
// line type 255 is a jump to a further contour part, line type 0 with pen
// 255 marks an arc group (SurfaceArc and PlacementMatrix follow).
struct SurfaceVertex {
  char color[20];           // colour of the edge ending here; "opaque" = none
  std::uint8_t lineType;
  std::uint8_t pen;
  std::uint8_t width;
  char tag;                 // 'p'
  float x, y, z;
};
inline constexpr std::size_t kSurfaceVertexSize = 36;
inline constexpr std::uint8_t kVertexJump = 255;       // line type of a jump
inline constexpr std::uint8_t kVertexArcMarker = 255;  // pen of an arc marker
inline constexpr char kVertexTag = 'p';

// Arc of a surface contour; followed by its PlacementMatrix.
struct SurfaceArc {
  char color[20];
  std::uint8_t lineType;
  std::uint8_t pen;
  std::uint8_t width;
  std::uint8_t byte23;      // 0
  float radius;
  float sweep;              // degrees
  float segments;           // segments of a full circle
};
inline constexpr std::size_t kSurfaceArcSize = 36;
// Marker, SurfaceArc and matrix; counts 6 edge units.
inline constexpr std::size_t kArcGroupSize = 136;
inline constexpr std::int16_t kArcGroupEdgeUnits = 6;

// Solid of two surfaces (geometry kind 3).
struct SimpleSolid {
  char sign;                // 'p' solid material, 'n' void
  std::uint8_t kept[9];     // not set by the writer; carried along
  std::int32_t surface1;    // index record number + 3
  std::int32_t surface2;    // index record number + 3
};
inline constexpr std::size_t kSimpleSolidSize = 18;

// Solid heading a chain of face surfaces (geometry kind 9).
struct ComplexSolid {
  char sign;                // 'p' or 'n'; anything but 'n' counts as 'p'
  char name[7];             // empty
  std::int16_t faceCount;
  std::int32_t firstFace;   // index record number + 3
  std::int32_t reserved;    // 0
};
inline constexpr std::size_t kComplexSolidSize = 18;

// A drawing placed in a drawing (geometry kind 4); followed by its
// PlacementMatrix. The drawing is named in the attribute text.
struct ElementRecord {
  char color[20];
  char secondColor[20];
  std::uint8_t lineType;
  std::uint8_t pen;
  std::uint8_t width;
  std::uint8_t flags;       // ELEMENT_PLACEHOLDER
  char oldFileName[8];      // old drawings only; empty in new entities
};
inline constexpr std::size_t kElementRecordSize = 52;
inline constexpr std::uint32_t kElementGeometrySize = 116;
inline constexpr std::uint8_t ELEMENT_PLACEHOLDER = 0x01;  // drawn as a box

// First record of a symbol hatch (geometry kind 8); its lines follow.
struct SymbolHatchHeader {
  char version[8];          // kIndexVersion; "800F/R08" in the oldest layout
  std::uint8_t kept[8];     // carried over unchanged
  std::int32_t lineCount;   // SymbolHatchLine records that follow
};
inline constexpr std::size_t kSymbolHatchHeaderSize = 20;

struct SymbolHatchLine {
  char color[20];
  char secondColor[20];
  std::uint8_t lineType;
  std::uint8_t pen;
  std::uint8_t width;
  std::uint8_t byte43;      // carried over from the old line
  float start[3];
  float end[3];
};
inline constexpr std::size_t kSymbolHatchLineSize = 68;

// ---------------------------------------------------------------------------
// Codecs. encodeRecord clears the record's bytes and writes its fields;
// decodeRecord reads them. Both return false, touching nothing, when the
// buffer is shorter than the record's size.

bool encodeRecord(const IndexHeader& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, IndexHeader& record);
bool encodeRecord(const IndexRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, IndexRecord& record);
// The layer of a shown entry (positive data offset, hidden bit clear) read
// straight from an index record image; -1 for any other record or a short
// image. For walks over every record that need nothing else; the offsets
// are those of the record's field list.
inline int shownIndexLayer(std::span<const std::uint8_t> in) {
  if (in.size() < kIndexRecordSize) return -1;
  const auto offset = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
      static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24);
  if (offset <= 0 || (in[13] & INDEX_HIDDEN) != 0) return -1;
  return in[11];
}
bool encodeRecord(const LineHeader& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, LineHeader& record);
bool encodeRecord(const LinePoint& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, LinePoint& record);
bool encodeRecord(const ArcRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, ArcRecord& record);
bool encodeRecord(const SurfaceHeader& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SurfaceHeader& record);
bool encodeRecord(const SurfaceVertex& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SurfaceVertex& record);
bool encodeRecord(const SurfaceArc& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SurfaceArc& record);
bool encodeRecord(const SimpleSolid& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SimpleSolid& record);
bool encodeRecord(const ComplexSolid& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, ComplexSolid& record);
bool encodeRecord(const ElementRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, ElementRecord& record);
bool encodeRecord(const SymbolHatchHeader& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SymbolHatchHeader& record);
bool encodeRecord(const SymbolHatchLine& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SymbolHatchLine& record);

// ---------------------------------------------------------------------------
// Current records: every reader fills them, every writer takes them; a field
// a writer does not set keeps the value of the last read or write.

extern IndexHeader ih;                    // header last read or written
extern IndexRecord cadindex;              // the current index record
extern char attribut[kAttributeTextSize];  // its attribute text, terminated
extern LineHeader linieheader;
extern LinePoint liniedata;
extern ArcRecord arc;
extern SurfaceHeader polygheader;
extern SurfaceVertex polygdata;
extern SurfaceArc polygarc;
extern SimpleSolid solidkoerper;
extern ComplexSolid ksolid;
extern ElementRecord element;
extern SymbolHatchHeader symbolheader;
extern SymbolHatchLine symboldata;
