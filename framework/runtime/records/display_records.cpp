// The framework's current display-list, pick and drag records, and the byte
// codecs of the display-list and mouse-file records: every field is written
// little-endian at its file offset, the bytes between fields stay zero.
#include "qm_display_records.h"

#include "drawing_records.h"
#include "qm_bytes.h"
#include "qm_parameters.h"

static_assert(kDisplaySurfaceParameterSize == kHatchParametersSize,
              "the surface parameter block is the image of HatchParameters");

DisplayListHeader picindexheader{};
DisplayIndexRecord picindex{};
DisplayLineRecord picline{};
DisplaySurfaceRecord picsurf{};
TextRecord pictext{};
PickRecord tempscrn{};

IndexHeader dragelement{};
float cdm_offset_x = 0.0f, cdm_offset_y = 0.0f, cdm_offset_z = 0.0f;
float cdm_faktor_x = 1.0f, cdm_faktor_y = 1.0f, cdm_faktor_z = 1.0f;

namespace {

using qm_bytes::begin;
using qm_bytes::Bytes;
using qm_bytes::get;
using qm_bytes::load;
using qm_bytes::put;
using qm_bytes::store;

// 72-byte image: i16 dimensions, 2 zero bytes, i32 element size, eight
// lower and eight upper bounds.
void putDescriptor(Bytes out, std::size_t offset, const ArrayDescriptor& d) {
  put<std::int16_t>(out, offset, d.dimensions);
  put<std::int32_t>(out, offset + 4, d.elementSize);
  for (std::size_t i = 0; i < 8; ++i) {
    put<std::int32_t>(out, offset + 8 + 4 * i, d.lower[i]);
    put<std::int32_t>(out, offset + 40 + 4 * i, d.upper[i]);
  }
}

}  // namespace

bool encodeRecord(const DisplayListHeader& r, std::span<std::uint8_t> out) {
  if (!begin(out, kDisplayListHeaderSize)) return false;
  const float values[10] = {r.minX,     r.minY,     r.minZ,     r.maxX,     r.maxY,
                            r.maxZ,     r.viewMinX, r.viewMinY, r.viewMaxX, r.viewMaxY};
  store(out, 0, values);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplayListHeader& r) {
  if (in.size() < kDisplayListHeaderSize) return false;
  float v[10];
  load(in, 0, v);
  r = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
  return true;
}

bool encodeRecord(const DisplayIndexRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kDisplayIndexRecordSize)) return false;
  out[0] = r.geometryKind;
  out[1] = r.applicationType;
  out[2] = r.drawOrder;
  out[3] = r.sign;
  out[4] = r.displayKind;
  out[5] = r.flags;
  out[6] = r.layer;
  out[7] = r.cutMarker;
  put<std::int32_t>(out, 8, r.modelIndex);
  put<std::int32_t>(out, 12, r.record);
  put<std::int32_t>(out, 16, r.attributeOffset);
  put<std::int16_t>(out, 20, r.attributeLength);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplayIndexRecord& r) {
  if (in.size() < kDisplayIndexRecordSize) return false;
  r.geometryKind = in[0];
  r.applicationType = in[1];
  r.drawOrder = in[2];
  r.sign = in[3];
  r.displayKind = in[4];
  r.flags = in[5];
  r.layer = in[6];
  r.cutMarker = in[7];
  r.modelIndex = get<std::int32_t>(in, 8);
  r.record = get<std::int32_t>(in, 12);
  r.attributeOffset = get<std::int32_t>(in, 16);
  r.attributeLength = get<std::int16_t>(in, 20);
  return true;
}

bool encodeRecord(const DisplayLineRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kDisplayLineRecordSize)) return false;
  store(out, 0, r.colorName);
  put<std::uint32_t>(out, 20, r.colorPixel);
  store(out, 24, r.secondColorName);
  out[48] = r.opacity;
  out[51] = r.pen;
  out[52] = r.width;
  out[53] = r.lineType;
  put<std::int8_t>(out, 54, r.chordMarker);
  out[57] = r.endSymbol;
  put<float>(out, 60, r.symbolSize);
  put<std::int16_t>(out, 64, r.workLine);
  const float points[6] = {r.x1, r.y1, r.z1, r.x2, r.y2, r.z2};
  store(out, 68, points);
  put<std::int32_t>(out, 92, r.textPosition);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplayLineRecord& r) {
  if (in.size() < kDisplayLineRecordSize) return false;
  load(in, 0, r.colorName);
  r.colorPixel = get<std::uint32_t>(in, 20);
  load(in, 24, r.secondColorName);
  r.opacity = in[48];
  r.pen = in[51];
  r.width = in[52];
  r.lineType = in[53];
  r.chordMarker = get<std::int8_t>(in, 54);
  r.endSymbol = in[57];
  r.symbolSize = get<float>(in, 60);
  r.workLine = get<std::int16_t>(in, 64);
  float p[6];
  load(in, 68, p);
  r.x1 = p[0], r.y1 = p[1], r.z1 = p[2];
  r.x2 = p[3], r.y2 = p[4], r.z2 = p[5];
  r.textPosition = get<std::int32_t>(in, 92);
  return true;
}

bool encodeRecord(const DisplaySurfaceRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kDisplaySurfaceRecordSize)) return false;
  store(out, 0, r.fillColorName);
  put<std::uint32_t>(out, 20, r.fillColorPixel);
  out[24] = r.opacity;
  put<std::uint32_t>(out, 32, r.textPosition);
  put<double>(out, 36, r.a);
  put<double>(out, 44, r.b);
  put<double>(out, 52, r.c);
  put<double>(out, 60, r.d);
  const float box[4] = {r.boxMinX, r.boxMinY, r.boxMaxX, r.boxMaxY};
  store(out, 68, box);
  put<std::uint32_t>(out, 84, r.edgeOffset);
  putDescriptor(out, 88, r.edges_ad);
  put<std::uint32_t>(out, 160, r.edgeCount);
  // 164 and 168: the memory links, left zero.
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplaySurfaceRecord& r) {
  if (in.size() < kDisplaySurfaceRecordSize) return false;
  load(in, 0, r.fillColorName);
  r.fillColorPixel = get<std::uint32_t>(in, 20);
  r.opacity = in[24];
  r.textPosition = get<std::uint32_t>(in, 32);
  r.a = get<double>(in, 36);
  r.b = get<double>(in, 44);
  r.c = get<double>(in, 52);
  r.d = get<double>(in, 60);
  float box[4];
  load(in, 68, box);
  r.boxMinX = box[0], r.boxMinY = box[1], r.boxMaxX = box[2], r.boxMaxY = box[3];
  r.edgeOffset = get<std::uint32_t>(in, 84);
  r.edgeCount = get<std::uint32_t>(in, 160);
  return true;
}

bool encodeRecord(const DisplaySurfaceEdge& r, std::span<std::uint8_t> out) {
  if (!begin(out, kDisplaySurfaceEdgeSize)) return false;
  store(out, 0, r.colorName);
  put<std::uint32_t>(out, 20, r.colorPixel);
  out[24] = r.pen;
  out[25] = r.width;
  out[26] = r.spare;
  out[27] = r.lineType;
  put<float>(out, 32, r.x);
  put<float>(out, 36, r.y);
  put<float>(out, 40, r.z);
  out[56] = r.notDrawn;
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplaySurfaceEdge& r) {
  if (in.size() < kDisplaySurfaceEdgeSize) return false;
  load(in, 0, r.colorName);
  r.colorPixel = get<std::uint32_t>(in, 20);
  r.pen = in[24];
  r.width = in[25];
  r.spare = in[26];
  r.lineType = in[27];
  r.x = get<float>(in, 32);
  r.y = get<float>(in, 36);
  r.z = get<float>(in, 40);
  r.notDrawn = in[56];
  return true;
}

bool encodeRecord(const TextRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kTextRecordSize)) return false;
  put<std::int16_t>(out, 0, r.kind);
  store(out, 2, r.outlineColorName);
  put<std::uint32_t>(out, 24, r.outlineColorPixel);
  store(out, 28, r.textColorName);
  put<std::uint32_t>(out, 48, r.textColorPixel);
  store(out, 52, r.areaColorName);
  put<std::uint32_t>(out, 72, r.areaColorPixel);
  put<std::int16_t>(out, 78, r.placementFlag);
  store(out, 104, r.reference1);
  store(out, 116, r.reference2);
  store(out, 128, r.text1Position);
  store(out, 140, r.text2Position);
  put<float>(out, 152, r.height);
  put<std::int16_t>(out, 156, r.areaMode);
  put<float>(out, 160, r.areaOffset);
  put<std::int16_t>(out, 164, r.alignment);
  put<std::int16_t>(out, 166, r.scaleFactor);
  put<float>(out, 168, r.dimensionValue);
  put<float>(out, 172, r.generation3Value);
  store(out, 176, r.text1);
  put<std::int16_t>(out, 1456, r.text1Length);
  store(out, 1458, r.text2);
  put<std::int16_t>(out, 1490, r.text2Length);
  store(out, 1492, r.fontName);
  put<float>(out, 1748, r.lineDistance);
  store(out, 1752, r.generation4Values);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, TextRecord& r) {
  if (in.size() < kTextRecordSize) return false;
  r.kind = get<std::int16_t>(in, 0);
  load(in, 2, r.outlineColorName);
  r.outlineColorPixel = get<std::uint32_t>(in, 24);
  load(in, 28, r.textColorName);
  r.textColorPixel = get<std::uint32_t>(in, 48);
  load(in, 52, r.areaColorName);
  r.areaColorPixel = get<std::uint32_t>(in, 72);
  r.placementFlag = get<std::int16_t>(in, 78);
  load(in, 104, r.reference1);
  load(in, 116, r.reference2);
  load(in, 128, r.text1Position);
  load(in, 140, r.text2Position);
  r.height = get<float>(in, 152);
  r.areaMode = get<std::int16_t>(in, 156);
  r.areaOffset = get<float>(in, 160);
  r.alignment = get<std::int16_t>(in, 164);
  r.scaleFactor = get<std::int16_t>(in, 166);
  r.dimensionValue = get<float>(in, 168);
  r.generation3Value = get<float>(in, 172);
  load(in, 176, r.text1);
  r.text1Length = get<std::int16_t>(in, 1456);
  load(in, 1458, r.text2);
  r.text2Length = get<std::int16_t>(in, 1490);
  load(in, 1492, r.fontName);
  r.lineDistance = get<float>(in, 1748);
  load(in, 1752, r.generation4Values);
  return true;
}

bool encodeRecord(const PickRecord& r, std::span<std::uint8_t> out) {
  if (!begin(out, kPickRecordSize)) return false;
  put<std::int16_t>(out, 0, r.x1);
  put<std::int16_t>(out, 2, r.y1);
  put<std::int16_t>(out, 4, r.x2);
  put<std::int16_t>(out, 6, r.y2);
  out[8] = r.pickMark;
  out[9] = r.entryFlags;
  out[10] = r.application;
  put<std::int32_t>(out, 12, r.entry);
  put<std::int16_t>(out, 16, r.segmentTag);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, PickRecord& r) {
  if (in.size() < kPickRecordSize) return false;
  r.x1 = get<std::int16_t>(in, 0);
  r.y1 = get<std::int16_t>(in, 2);
  r.x2 = get<std::int16_t>(in, 4);
  r.y2 = get<std::int16_t>(in, 6);
  r.pickMark = in[8];
  r.entryFlags = in[9];
  r.application = in[10];
  r.entry = get<std::int32_t>(in, 12);
  r.segmentTag = get<std::int16_t>(in, 16);
  return true;
}

bool encodeDisplaySurfaceSlot(const DisplaySurfaceRecord& r, std::span<std::uint8_t> out) {
  if (out.size() < kDisplaySurfaceSlotSize) return false;
  encodeRecord(r, out);
  const Bytes block = out.subspan(kDisplaySurfaceRecordSize, kDisplaySurfaceParameterSize);
  if (r.parameters != nullptr) return encodeRecord(*r.parameters, block);
  qm_bytes::clear(block);
  return true;
}

bool decodeDisplaySurfaceSlot(std::span<const std::uint8_t> in, DisplaySurfaceRecord& r) {
  if (in.size() < kDisplaySurfaceSlotSize) return false;
  decodeRecord(in, r);
  if (r.parameters == nullptr) return true;
  return decodeRecord(in.subspan(kDisplaySurfaceRecordSize, kDisplaySurfaceParameterSize),
                      *r.parameters);
}
