// The framework's current display-list, pick and drag records, and the byte
// codecs of the display-list and mouse-file records: every field is written
// little-endian at its file offset, the bytes between fields stay zero.
#include "qm_display_records.h"

#include "drawing_records.h"
#include "qm_bytes.h"
#include "qm_parameters.h"

// Converts display-list and pick records between their structs and fixed byte images. Each record
// has one field table, a generic lambda pairing offsets with fields, and both encodeFields and
// decodeFields run it, so writing and reading share the same offsets. A surface slot joins two
// images, the surface record and the block of its hatch parameters, which is why the sizes
// compared here must agree. The global records at the top are the shared current ones; the codecs
// work only on the record they are handed.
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
// Factors start at 1 and offsets at 0, so applying them leaves a coordinate unchanged until they
// are set.
float cdm_faktor_x = 1.0f, cdm_faktor_y = 1.0f, cdm_faktor_z = 1.0f;

using qm_bytes::writtenOnly;

// Fields of DisplayListHeader at their offsets.
constexpr auto displayListHeaderFields = [](const auto& io, auto& r) {
  // The offsets are written out and do not depend on how the compiler lays out the struct, so
  // reordering its members leaves the image the same, while changing a number here changes the
  // format.
  io(0, r.minX);
  io(4, r.minY);
  io(8, r.minZ);
  io(12, r.maxX);
  io(16, r.maxY);
  io(20, r.maxZ);
  io(24, r.viewMinX);
  io(28, r.viewMinY);
  io(32, r.viewMaxX);
  io(36, r.viewMaxY);
};

bool encodeRecord(const DisplayListHeader& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kDisplayListHeaderSize>(r, out, displayListHeaderFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplayListHeader& r) {
  return qm_bytes::decodeFields<kDisplayListHeaderSize>(in, r, displayListHeaderFields);
}

// Fields of DisplayIndexRecord at their offsets.
constexpr auto displayIndexRecordFields = [](const auto& io, auto& r) {
  io(0, r.geometryKind);
  io(1, r.applicationType);
  io(2, r.drawOrder);
  io(3, r.sign);
  io(4, r.displayKind);
  // Offsets 0 to 7 hold one byte each, so none of these fields can grow without running into the
  // next.
  io(5, r.flags);
  io(6, r.layer);
  io(7, r.cutMarker);
  io(8, r.modelIndex);
  // attributeLength has only bytes 20 and 21, since planSymbol follows at 22.
  io(12, r.record);
  io(16, r.attributeOffset);
  io(20, r.attributeLength);
  io(22, r.planSymbol);
  io(23, r.openingCut);
};

bool encodeRecord(const DisplayIndexRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kDisplayIndexRecordSize>(r, out, displayIndexRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplayIndexRecord& r) {
  return qm_bytes::decodeFields<kDisplayIndexRecordSize>(in, r, displayIndexRecordFields);
}

// Fields of DisplayLineRecord at their offsets.
constexpr auto displayLineRecordFields = [](const auto& io, auto& r) {
  // The name has 20 bytes, up to the pixel value at 20; the second name has 24, from 24 up to the
  // opacity at 48.
  io(0, r.colorName);
  io(20, r.colorPixel);
  io(24, r.secondColorName);
  io(48, r.opacity);
  io(51, r.pen);
  io(52, r.width);
  io(53, r.lineType);
  io(54, r.chordMarker);
  io(57, r.endSymbol);
  io(60, r.symbolSize);
  io(64, r.workLine);
  io(68, r.x1);
  io(72, r.y1);
  io(76, r.z1);
  io(80, r.x2);
  io(84, r.y2);
  io(88, r.z2);
  io(92, r.textPosition);
};

bool encodeRecord(const DisplayLineRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kDisplayLineRecordSize>(r, out, displayLineRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplayLineRecord& r) {
  return qm_bytes::decodeFields<kDisplayLineRecordSize>(in, r, displayLineRecordFields);
}

// Fields of DisplaySurfaceRecord at their offsets. The edge descriptor is
// written as the memory holds it (i16 dimensions, i32 element size, eight
// lower and eight upper bounds) and never read back; 164 and 168, the
// memory links, stay zero.
constexpr auto displaySurfaceRecordFields = [](const auto& io, auto& r) {
  io(0, r.fillColorName);
  io(20, r.fillColorPixel);
  io(24, r.opacity);
  io(32, r.textPosition);
  // The four values a to d lie eight bytes apart from 36 on, which is no multiple of eight; only
  // the explicit offsets keep them there.
  io(36, r.a);
  io(44, r.b);
  io(52, r.c);
  io(60, r.d);
  io(68, r.boxMinX);
  io(72, r.boxMinY);
  io(76, r.boxMaxX);
  io(80, r.boxMaxY);
  io(84, r.edgeOffset);
  // On decoding, the edge descriptor of the target record keeps what it held before, because the
  // image's copy is skipped.
  io(88, writtenOnly(r.edges_ad.dimensions));
  io(92, writtenOnly(r.edges_ad.elementSize));
  // Eight bounds of four bytes fill 96..127, and the upper ones 128..159, right up to edgeCount at
  // 160.
  io(96, writtenOnly(r.edges_ad.lower));
  io(128, writtenOnly(r.edges_ad.upper));
  io(160, r.edgeCount);
};

bool encodeRecord(const DisplaySurfaceRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kDisplaySurfaceRecordSize>(r, out, displaySurfaceRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplaySurfaceRecord& r) {
  return qm_bytes::decodeFields<kDisplaySurfaceRecordSize>(in, r, displaySurfaceRecordFields);
}

// Fields of DisplaySurfaceEdge at their offsets.
constexpr auto displaySurfaceEdgeFields = [](const auto& io, auto& r) {
  io(0, r.colorName);
  io(20, r.colorPixel);
  io(24, r.pen);
  io(25, r.width);
  io(26, r.spare);
  io(27, r.lineType);
  // Bytes 28..31 before x and those between z and notDrawn belong to no field and stay zero.
  io(32, r.x);
  io(36, r.y);
  io(40, r.z);
  io(56, r.notDrawn);
};

bool encodeRecord(const DisplaySurfaceEdge& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kDisplaySurfaceEdgeSize>(r, out, displaySurfaceEdgeFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, DisplaySurfaceEdge& r) {
  return qm_bytes::decodeFields<kDisplaySurfaceEdgeSize>(in, r, displaySurfaceEdgeFields);
}

// Fields of TextRecord at their offsets.
constexpr auto textRecordFields = [](const auto& io, auto& r) {
  io(0, r.kind);
  io(2, r.outlineColorName);
  io(24, r.outlineColorPixel);
  io(28, r.textColorName);
  io(48, r.textColorPixel);
  io(52, r.areaColorName);
  io(72, r.areaColorPixel);
  io(78, r.placementFlag);
  io(104, r.reference1);
  io(116, r.reference2);
  io(128, r.text1Position);
  io(140, r.text2Position);
  io(152, r.height);
  io(156, r.areaMode);
  io(160, r.areaOffset);
  io(164, r.alignment);
  io(166, r.scaleFactor);
  io(168, r.dimensionValue);
  io(172, r.generation3Value);
  // The room for the texts follows from the next offset: 1456 - 176 = 1280 bytes for text1, 1490 -
  // 1458 = 32 for text2 and 1748 - 1492 = 256 for the font name.
  io(176, r.text1);
  io(1456, r.text1Length);
  io(1458, r.text2);
  io(1490, r.text2Length);
  io(1492, r.fontName);
  io(1748, r.lineDistance);
  io(1752, r.generation4Values);
};

bool encodeRecord(const TextRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kTextRecordSize>(r, out, textRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, TextRecord& r) {
  return qm_bytes::decodeFields<kTextRecordSize>(in, r, textRecordFields);
}

// Fields of PickRecord at their offsets.
constexpr auto pickRecordFields = [](const auto& io, auto& r) {
  // The four coordinates have two bytes each, at 0, 2, 4 and 6.
  io(0, r.x1);
  io(2, r.y1);
  io(4, r.x2);
  io(6, r.y2);
  io(8, r.pickMark);
  io(9, r.entryFlags);
  io(10, r.application);
  io(12, r.entry);
  io(16, r.segmentTag);
};

bool encodeRecord(const PickRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kPickRecordSize>(r, out, pickRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, PickRecord& r) {
  return qm_bytes::decodeFields<kPickRecordSize>(in, r, pickRecordFields);
}

// Writes the surface record and directly behind it the parameter block; false means the buffer is
// smaller than a whole slot, and nothing has been written then.
bool encodeDisplaySurfaceSlot(const DisplaySurfaceRecord& r, std::span<std::uint8_t> out) {
  if (out.size() < kDisplaySurfaceSlotSize) return false;
  encodeRecord(r, out);
  const qm_bytes::Bytes block = out.subspan(kDisplaySurfaceRecordSize, kDisplaySurfaceParameterSize);
  if (r.parameters != nullptr) return encodeRecord(*r.parameters, block);
  // Zeros replace whatever the buffer held before. In the image, a surface without parameters
  // therefore looks the same as one whose parameters are all zero.
  qm_bytes::clear(block);
  return true;
}

// The caller decides through r.parameters whether the block is read: it must point to a
// HatchParameters object beforehand, as none is created here.
bool decodeDisplaySurfaceSlot(std::span<const std::uint8_t> in, DisplaySurfaceRecord& r) {
  if (in.size() < kDisplaySurfaceSlotSize) return false;
  decodeRecord(in, r);
  // The pointer is still the caller's, since the field table has no entry for it. If it is null,
  // the block is skipped and the call still succeeds.
  if (r.parameters == nullptr) return true;
  return decodeRecord(in.subspan(kDisplaySurfaceRecordSize, kDisplaySurfaceParameterSize),
                      *r.parameters);
}
