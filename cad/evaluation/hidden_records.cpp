// The one-record globals of the hidden-line work files and the byte codecs of
// their records: every field little-endian at its file offset, padding and
// reserved bytes zero.
#include "hidden_records.h"

#include "qm_bytes.h"

PlaneFileHeader planeheader{};
PlaneRecord plane{};
EdgeRecord kante{};
SolidRecord solid{};
char textur[kTextureRecordSize]{};
HiddenLineFiles hidden{};
TileBox boxparameter{};
EdgeRecord* kantearray = nullptr;
ArrayDescriptor kantearray_ad{0, 0, {}, {}, "kantearray"};

using qm_bytes::begin;
using qm_bytes::get;
using qm_bytes::load;
using qm_bytes::put;
using qm_bytes::store;

bool encodeRecord(const PlaneFileHeader& r, std::span<std::uint8_t> out) {
  if (!begin(out, kPlaneFileHeaderSize)) return false;
  put<std::int32_t>(out, 8, r.planeCount);
  const float extent[6] = {r.minX, r.minY, r.minZ, r.maxX, r.maxY, r.maxZ};
  store(out, 12, extent);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, PlaneFileHeader& r) {
  if (in.size() < kPlaneFileHeaderSize) return false;
  r.planeCount = get<std::int32_t>(in, 8);
  float e[6];
  load(in, 12, e);
  r.minX = e[0], r.minY = e[1], r.minZ = e[2];
  r.maxX = e[3], r.maxY = e[4], r.maxZ = e[5];
  return true;
}

bool encodeRecord(const PlaneRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kPlaneRecordSize)) return false;
  store(out, 0, r.keys);
  const double coefficients[4] = {r.a, r.b, r.c, r.d};
  store(out, 16, coefficients);
  out[48] = r.reversed;
  const float box[10] = {r.minX,        r.minY,        r.minZ,        r.maxX,
                         r.maxY,        r.maxZ,        r.pictureMinX, r.pictureMinY,
                         r.pictureMaxX, r.pictureMaxY};
  store(out, 52, box);
  out[92] = r.flags;
  put<std::uint32_t>(out, 96, r.solidId);
  put<std::int32_t>(out, 100, r.textureReference);
  put<std::int32_t>(out, 104, r.nextPlane);
  put<std::int32_t>(out, 108, r.firstEdge);
  put<std::int16_t>(out, 112, r.origin);
  put<std::int32_t>(out, 116, r.planeCountAtWrite);
  put<std::int16_t>(out, 120, r.tile);
  put<std::int16_t>(out, 122, r.edgeCount);
  put<std::int16_t>(out, 124, r.holeEdgeCount);
  store(out, 126, r.lineColorName);
  store(out, 146, r.fillColorName);
  out[166] = r.pen;
  out[167] = r.layer;
  store(out, 168, r.points);
  store(out, 204, r.original);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, PlaneRecord& r) {
  if (in.size() < kPlaneRecordSize) return false;
  load(in, 0, r.keys);
  double c[4];
  load(in, 16, c);
  r.a = c[0], r.b = c[1], r.c = c[2], r.d = c[3];
  r.reversed = in[48];
  float box[10];
  load(in, 52, box);
  r.minX = box[0], r.minY = box[1], r.minZ = box[2];
  r.maxX = box[3], r.maxY = box[4], r.maxZ = box[5];
  r.pictureMinX = box[6], r.pictureMinY = box[7];
  r.pictureMaxX = box[8], r.pictureMaxY = box[9];
  r.flags = in[92];
  r.solidId = get<std::uint32_t>(in, 96);
  r.textureReference = get<std::int32_t>(in, 100);
  r.nextPlane = get<std::int32_t>(in, 104);
  r.firstEdge = get<std::int32_t>(in, 108);
  r.origin = get<std::int16_t>(in, 112);
  r.planeCountAtWrite = get<std::int32_t>(in, 116);
  r.tile = get<std::int16_t>(in, 120);
  r.edgeCount = get<std::int16_t>(in, 122);
  r.holeEdgeCount = get<std::int16_t>(in, 124);
  load(in, 126, r.lineColorName);
  load(in, 146, r.fillColorName);
  r.pen = in[166];
  r.layer = in[167];
  load(in, 168, r.points);
  load(in, 204, r.original);
  return true;
}

bool encodeRecord(const EdgeRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kEdgeRecordSize)) return false;
  out[0] = r.flags;
  store(out, 1, r.lineColorName);
  store(out, 21, r.fillColorName);
  out[41] = r.pen;
  out[42] = r.lineType;
  out[43] = r.width;
  const float points[6] = {r.x1, r.y1, r.z1, r.x2, r.y2, r.z2};
  store(out, 44, points);
  put<std::int32_t>(out, 68, r.nextEdge);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, EdgeRecord& r) {
  if (in.size() < kEdgeRecordSize) return false;
  r.flags = in[0];
  load(in, 1, r.lineColorName);
  load(in, 21, r.fillColorName);
  r.pen = in[41];
  r.lineType = in[42];
  r.width = in[43];
  float p[6];
  load(in, 44, p);
  r.x1 = p[0], r.y1 = p[1], r.z1 = p[2];
  r.x2 = p[3], r.y2 = p[4], r.z2 = p[5];
  r.nextEdge = get<std::int32_t>(in, 68);
  return true;
}

bool encodeRecord(const SolidRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kSolidRecordSize)) return false;
  out[0] = r.operand;
  put<std::int32_t>(out, 28, r.firstPlane);
  put<std::int32_t>(out, 32, r.nextSolid);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, SolidRecord& r) {
  if (in.size() < kSolidRecordSize) return false;
  r.operand = in[0];
  r.firstPlane = get<std::int32_t>(in, 28);
  r.nextSolid = get<std::int32_t>(in, 32);
  return true;
}

bool encodeRecord(const TileBox& r, std::span<std::uint8_t> out) {
  if (!begin(out, kTileBoxSize)) return false;
  const float box[4] = {r.minX, r.minY, r.maxX, r.maxY};
  store(out, 0, box);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, TileBox& r) {
  if (in.size() < kTileBoxSize) return false;
  float box[4];
  load(in, 0, box);
  r = {box[0], box[1], box[2], box[3]};
  return true;
}

bool encodeRecord(const char (&texture)[kTextureRecordSize], std::span<std::uint8_t> out) {
  if (!begin(out, kTextureRecordSize)) return false;
  store(out, 0, texture);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, char (&texture)[kTextureRecordSize]) {
  if (in.size() < kTextureRecordSize) return false;
  load(in, 0, texture);
  return true;
}
