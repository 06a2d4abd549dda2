// Records of the hidden-line work files (object, planes and edges files of
// the temporary, solid and cut sets), the one-record globals every reader
// and writer passes through, the open handles and counters, and the codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "box_clipping.h"  // TileBox
#include "qm_dim.h"

// Header of a planes file (36 bytes at byte 0).
struct PlaneFileHeader {
  std::int32_t planeCount;  // records of the temporary planes file, end mark included
  float minX, minY, minZ;   // of all points written; pass 1 starts them at 10000
  float maxX, maxY, maxZ;   // pass 1 starts them at -10000
};

// Flags of a PlaneRecord (byte 92).
enum PlaneFlags : std::uint8_t {
  PLANE_VOID = 0x01,          // face of a void (negative) solid
  PLANE_EQUALISED = 0x02,     // edge chain replaced by equalisation
  PLANE_FREE_LINES = 0x08,    // carrier of free lines, not a face
  PLANE_SINGLE_SIDED = 0x10,  // a single surface or arc: seen from both sides
  PLANE_REQUESTED = 0x20,     // set on request by the surface writer; not tested
  PLANE_DELETED = 0x40,       // merged into another plane
  PLANE_NOT_SHOWN = 0x80,     // back face or seen edge-on
  PLANE_END_MARK = 0xFF,      // the whole byte: last record of a planes file
};

// One plane polygon; plane n lies at byte 36 + 236 (n - 1).
struct PlaneRecord {
  std::int32_t keys[4];      // a, b, c, d times 100, rounded half away from zero
  double a, b, c, d;         // (a, b, c) unit normal, a x + b y + c z + d = 0
  std::uint8_t reversed;     // 1 when the orientation step reversed the plane
  float minX, minY, minZ;    // of the plane's edges
  float maxX, maxY, maxZ;
  float pictureMinX, pictureMinY, pictureMaxX, pictureMaxY;  // after transformation
  std::uint8_t flags;        // PlaneFlags
  std::uint32_t solidId;     // the same for all planes of one model entity
  std::int32_t textureReference;  // byte offset in the edges file + 1, 0 = none
  std::int32_t nextPlane;    // of the same solid, 0 = last
  std::int32_t firstEdge;
  std::int16_t origin;       // planes of one origin never hide each other
  std::int32_t planeCountAtWrite;  // temporary plane count when written
  std::int16_t tile;
  std::int16_t edgeCount;
  std::int16_t holeEdgeCount;
  char lineColorName[20];
  char fillColorName[20];
  std::uint8_t pen;
  std::uint8_t layer;
  float points[9];           // start and end of the first edge, end of the second
  double original[4];        // -a, -b, -c, -d before the orientation step
};

// Flags of an EdgeRecord (byte 0).
enum EdgeFlags : std::uint8_t {
  EDGE_HOLE = 0x02,
  EDGE_VOID_OUTLINE = 0x04,
  EDGE_FREE_LINE = 0x10,
  EDGE_DELETED = 0x40,
  EDGE_INVISIBLE = 0x80,
};

// One edge; edge n lies at byte 72 (n - 1) of an edges file.
struct EdgeRecord {
  std::uint8_t flags;  // EdgeFlags
  char lineColorName[20];
  char fillColorName[20];
  std::uint8_t pen;
  std::uint8_t lineType;
  std::uint8_t width;
  float x1, y1, z1;
  float x2, y2, z2;
  std::int32_t nextEdge;  // of the same plane, 0 = last
};

// One solid; solid n lies at byte 36 (n - 1) of an object file.
struct SolidRecord {
  std::uint8_t operand;     // 1 or 2 for the bodies of a boolean operation, else 0
  std::int32_t firstPlane;
  std::int32_t nextSolid;   // 0 = last
};

// Open handles and running counters of the three file sets.
struct HiddenLineFiles {
  std::FILE* solidObjects;
  std::FILE* solidPlanes;
  std::FILE* solidEdges;
  std::int32_t tempSolidCount;
  std::int32_t tempPlaneCount;     // pass 3 counts the planes it writes here
  std::int32_t tempEdgeSlots;      // a texture record takes 8 slots
  std::int32_t solidCount;
  std::int32_t solidPlaneCount;
  std::int32_t solidEdgeSlots;
  std::FILE* tempObjects;
  std::FILE* tempPlanes;
  std::FILE* tempEdges;
  std::FILE* cutPlanes;            // ".parse_p"
  std::FILE* cutEdges;             // ".parse_k"
  std::FILE* savedPlanes;
  std::FILE* savedEdges;
  std::int32_t cutEdgesBeforePlane;  // cut edges written before the current cut plane
  std::int32_t savedEdgeSlots;     // edge slots at the start of a plane (equalisation)
  std::int32_t cutPlaneCount;
  std::int32_t cutEdgeCount;
  float pictureMaxX, pictureMaxY, pictureMinX, pictureMinY;  // visible planes
  std::FILE* cutBoxes;             // ".parse_b"
};

inline constexpr std::size_t kPlaneFileHeaderSize = 36;
inline constexpr std::size_t kPlaneRecordSize = 236;
inline constexpr std::size_t kEdgeRecordSize = 72;
inline constexpr std::size_t kSolidRecordSize = 36;
inline constexpr std::size_t kTileBoxSize = 16;
// A texture text in an edges file; it takes kTextureEdgeSlots edge slots.
inline constexpr std::size_t kTextureRecordSize = 256;
inline constexpr int kTextureEdgeSlots = 8;

extern PlaneFileHeader planeheader;
extern PlaneRecord plane;
extern EdgeRecord kante;
extern SolidRecord solid;
extern char textur[kTextureRecordSize];  // texture text of the current plane
extern HiddenLineFiles hidden;
// Edge work array, rows 1..4 and columns 1..capacity; allocated by its users.
extern EdgeRecord* kantearray;
extern ArrayDescriptor kantearray_ad;

// Codecs: encodeRecord clears the record's bytes and writes its fields
// (false when `out` is too short); decodeRecord reads them (false when
// `in` is too short, reading nothing).
bool encodeRecord(const PlaneFileHeader& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, PlaneFileHeader& record);
bool encodeRecord(const PlaneRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, PlaneRecord& record);
bool encodeRecord(const EdgeRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, EdgeRecord& record);
bool encodeRecord(const SolidRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, SolidRecord& record);
bool encodeRecord(const TileBox& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, TileBox& record);
// The texture record: the 256 bytes of the text as they stand.
bool encodeRecord(const char (&texture)[kTextureRecordSize], std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, char (&texture)[kTextureRecordSize]);
