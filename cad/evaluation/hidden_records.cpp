// The one-record globals of the hidden-line work files and the byte codecs of
// their records: every field little-endian at its file offset, padding and
// reserved bytes zero.
#include "hidden_records.h"

#include "qm_bytes.h"

// Holds the current header, plane, edge, solid and texture records of the hidden-line work and
// turns such records into fixed-size byte blocks and back. The layout of a record is one generic
// lambda pairing offsets with fields; encodeRecord and decodeRecord hand the same lambda to
// qm_bytes, so writing and reading cannot drift apart. The codecs work on the record and span they
// are given and do not touch the globals, so filling a global means passing it as the record.
// Their bool is the result qm_bytes returns, passed on unchanged.
PlaneFileHeader planeheader{};
PlaneRecord plane{};
EdgeRecord kante{};
SolidRecord solid{};
char textur[kTextureRecordSize]{};
HiddenLineFiles hidden{};
// No edge array exists at start; its descriptor begins with zeros beside the array's name.
EdgeRecord* kantearray = nullptr;
ArrayDescriptor kantearray_ad{0, 0, {}, {}, "kantearray"};

// Fields of PlaneFileHeader at their offsets; bytes 0 to 7 stay zero.
constexpr auto planeFileHeaderFields = [](const auto& io, auto& r) {
  // The offsets are those of the file, independent of member order and padding in the struct.
  // auto& lets r bind to a const record when encoding and to a writable one when decoding.
  io(8, r.planeCount);
  io(12, r.minX);
  io(16, r.minY);
  io(20, r.minZ);
  io(24, r.maxX);
  io(28, r.maxY);
  io(32, r.maxZ);
};

bool encodeRecord(const PlaneFileHeader& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kPlaneFileHeaderSize>(r, out, planeFileHeaderFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, PlaneFileHeader& r) {
  return qm_bytes::decodeFields<kPlaneFileHeaderSize>(in, r, planeFileHeaderFields);
}

// Fields of PlaneRecord at their offsets.
constexpr auto planeRecordFields = [](const auto& io, auto& r) {
  io(0, r.keys);
  io(16, r.a);
  io(24, r.b);
  io(32, r.c);
  io(40, r.d);
  io(48, r.reversed);
  io(52, r.minX);
  io(56, r.minY);
  io(60, r.minZ);
  io(64, r.maxX);
  io(68, r.maxY);
  io(72, r.maxZ);
  io(76, r.pictureMinX);
  io(80, r.pictureMinY);
  io(84, r.pictureMaxX);
  io(88, r.pictureMaxY);
  io(92, r.flags);
  io(96, r.solidId);
  io(100, r.textureReference);
  io(104, r.nextPlane);
  io(108, r.firstEdge);
  io(112, r.origin);
  io(116, r.planeCountAtWrite);
  io(120, r.tile);
  io(122, r.edgeCount);
  io(124, r.holeEdgeCount);
  // The two names have 20 bytes each: 126 + 20 = 146 and 146 + 20 = 166, where pen and layer
  // follow with one byte apiece before points at 168.
  io(126, r.lineColorName);
  io(146, r.fillColorName);
  io(166, r.pen);
  io(167, r.layer);
  io(168, r.points);
  io(204, r.original);
};

bool encodeRecord(const PlaneRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kPlaneRecordSize>(r, out, planeRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, PlaneRecord& r) {
  return qm_bytes::decodeFields<kPlaneRecordSize>(in, r, planeRecordFields);
}

// Fields of EdgeRecord at their offsets.
constexpr auto edgeRecordFields = [](const auto& io, auto& r) {
  // One byte of flags puts the names at odd offsets, 1 and 21; the three single bytes from 41 on
  // bring the coordinates to 44.
  io(0, r.flags);
  io(1, r.lineColorName);
  io(21, r.fillColorName);
  io(41, r.pen);
  io(42, r.lineType);
  io(43, r.width);
  io(44, r.x1);
  io(48, r.y1);
  io(52, r.z1);
  io(56, r.x2);
  io(60, r.y2);
  io(64, r.z2);
  io(68, r.nextEdge);
};

bool encodeRecord(const EdgeRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kEdgeRecordSize>(r, out, edgeRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, EdgeRecord& r) {
  return qm_bytes::decodeFields<kEdgeRecordSize>(in, r, edgeRecordFields);
}

// Fields of SolidRecord at their offsets.
constexpr auto solidRecordFields = [](const auto& io, auto& r) {
  io(0, r.operand);
  io(28, r.firstPlane);
  io(32, r.nextSolid);
};

bool encodeRecord(const SolidRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kSolidRecordSize>(r, out, solidRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, SolidRecord& r) {
  return qm_bytes::decodeFields<kSolidRecordSize>(in, r, solidRecordFields);
}

// Fields of TileBox at their offsets.
constexpr auto tileBoxFields = [](const auto& io, auto& r) {
  io(0, r.minX);
  io(4, r.minY);
  io(8, r.maxX);
  io(12, r.maxY);
};

bool encodeRecord(const TileBox& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kTileBoxSize>(r, out, tileBoxFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, TileBox& r) {
  return qm_bytes::decodeFields<kTileBoxSize>(in, r, tileBoxFields);
}

// The texture record: one text field filling the record.
constexpr auto textureRecordFields = [](const auto& io, auto& texture) { io(0, texture); };

// Taking the array by reference keeps its length in the type, so a char pointer or an array of
// another size does not compile.
bool encodeRecord(const char (&r)[kTextureRecordSize], std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kTextureRecordSize>(r, out, textureRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, char (&r)[kTextureRecordSize]) {
  return qm_bytes::decodeFields<kTextureRecordSize>(in, r, textureRecordFields);
}
