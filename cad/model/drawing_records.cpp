// Byte images of the index and data file records, written field by field at
// their file offsets, and the current records shared by the entity readers
// and writers.
#include "drawing_records.h"

#include "qm_bytes.h"

using qm_bytes::Bytes;
using qm_bytes::ConstBytes;

IndexHeader ih;
IndexRecord cadindex;
char attribut[kAttributeTextSize];
LineHeader linieheader;
LinePoint liniedata;
ArcRecord arc;
SurfaceHeader polygheader;
SurfaceVertex polygdata;
SurfaceArc polygarc;
SimpleSolid solidkoerper;
ComplexSolid ksolid;
ElementRecord element;
SymbolHatchHeader symbolheader;
SymbolHatchLine symboldata;

namespace {

template <typename T>
void store(Bytes out, std::size_t offset, const T& value) {
  qm_bytes::put<T>(out, offset, value);
}

template <typename T>
void load(ConstBytes in, std::size_t offset, T& value) {
  value = qm_bytes::get<T>(in, offset);
}

template <std::size_t N>
void storeText(Bytes out, std::size_t offset, const char (&field)[N]) {
  qm_bytes::putField(out, offset, field, N);
}

template <std::size_t N>
void loadText(ConstBytes in, std::size_t offset, char (&field)[N]) {
  qm_bytes::getField(in, offset, field, N);
}

template <typename T, std::size_t N>
void storeArray(Bytes out, std::size_t offset, const T (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) store(out, offset + i * sizeof(T), values[i]);
}

template <typename T, std::size_t N>
void loadArray(ConstBytes in, std::size_t offset, T (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) load(in, offset + i * sizeof(T), values[i]);
}

// The record's own bytes, cleared; empty when the buffer is too short.
Bytes prepare(Bytes out, std::size_t size) {
  if (out.size() < size) return {};
  Bytes image = out.first(size);
  qm_bytes::clear(image);
  return image;
}

}  // namespace

bool encodeRecord(const IndexHeader& r, Bytes out) {
  const Bytes b = prepare(out, kIndexHeaderSize);
  if (b.empty()) return false;
  storeText(b, 0, r.version);
  storeArray(b, 8, r.minimum);
  storeArray(b, 20, r.maximum);
  store(b, 32, r.reserved);
  store(b, 34, r.indexLength);
  store(b, 38, r.dataLength);
  storeArray(b, 42, r.reservedBytes);
  storeArray(b, 50, r.unusedBytes);
  return true;
}

bool decodeRecord(ConstBytes in, IndexHeader& r) {
  if (in.size() < kIndexHeaderSize) return false;
  loadText(in, 0, r.version);
  loadArray(in, 8, r.minimum);
  loadArray(in, 20, r.maximum);
  load(in, 32, r.reserved);
  load(in, 34, r.indexLength);
  load(in, 38, r.dataLength);
  loadArray(in, 42, r.reservedBytes);
  loadArray(in, 50, r.unusedBytes);
  return true;
}

bool encodeRecord(const IndexRecord& r, Bytes out) {
  const Bytes b = prepare(out, kIndexRecordSize);
  if (b.empty()) return false;
  store(b, 0, r.dataOffset);
  store(b, 4, r.dataLength);
  store(b, 8, r.detailView);
  store(b, 9, r.openingMarker);
  store(b, 10, r.depth);
  store(b, 11, r.layer);
  store(b, 12, r.applicationType);
  store(b, 13, r.flags);
  store(b, 14, r.geometryKind);
  store(b, 15, r.attributeOffset);
  store(b, 19, r.attributeLength);
  return true;
}

bool decodeRecord(ConstBytes in, IndexRecord& r) {
  if (in.size() < kIndexRecordSize) return false;
  load(in, 0, r.dataOffset);
  load(in, 4, r.dataLength);
  load(in, 8, r.detailView);
  load(in, 9, r.openingMarker);
  load(in, 10, r.depth);
  load(in, 11, r.layer);
  load(in, 12, r.applicationType);
  load(in, 13, r.flags);
  load(in, 14, r.geometryKind);
  load(in, 15, r.attributeOffset);
  load(in, 19, r.attributeLength);
  return true;
}

bool encodeRecord(const LineHeader& r, Bytes out) {
  const Bytes b = prepare(out, kLineHeaderSize);
  if (b.empty()) return false;
  storeText(b, 0, r.color);
  storeText(b, 20, r.secondColor);
  store(b, 40, r.opacity);
  store(b, 41, r.byte41);
  store(b, 42, r.byte42);
  store(b, 43, r.lineType);
  store(b, 44, r.pen);
  store(b, 45, r.width);
  store(b, 46, r.byte46);
  return true;
}

bool decodeRecord(ConstBytes in, LineHeader& r) {
  if (in.size() < kLineHeaderSize) return false;
  loadText(in, 0, r.color);
  loadText(in, 20, r.secondColor);
  load(in, 40, r.opacity);
  load(in, 41, r.byte41);
  load(in, 42, r.byte42);
  load(in, 43, r.lineType);
  load(in, 44, r.pen);
  load(in, 45, r.width);
  load(in, 46, r.byte46);
  return true;
}

bool encodeRecord(const LinePoint& r, Bytes out) {
  const Bytes b = prepare(out, kLinePointSize);
  if (b.empty()) return false;
  store(b, 0, r.x);
  store(b, 4, r.y);
  store(b, 8, r.z);
  return true;
}

bool decodeRecord(ConstBytes in, LinePoint& r) {
  if (in.size() < kLinePointSize) return false;
  load(in, 0, r.x);
  load(in, 4, r.y);
  load(in, 8, r.z);
  return true;
}

bool encodeRecord(const ArcRecord& r, Bytes out) {
  const Bytes b = prepare(out, kArcRecordSize);
  if (b.empty()) return false;
  storeText(b, 0, r.color);
  storeText(b, 20, r.secondColor);
  store(b, 40, r.lineType);
  store(b, 41, r.pen);
  store(b, 42, r.width);
  store(b, 43, r.byte43);
  store(b, 44, r.radius);
  store(b, 48, r.sweep);
  store(b, 52, r.segments);
  return true;
}

bool decodeRecord(ConstBytes in, ArcRecord& r) {
  if (in.size() < kArcRecordSize) return false;
  loadText(in, 0, r.color);
  loadText(in, 20, r.secondColor);
  load(in, 40, r.lineType);
  load(in, 41, r.pen);
  load(in, 42, r.width);
  load(in, 43, r.byte43);
  load(in, 44, r.radius);
  load(in, 48, r.sweep);
  load(in, 52, r.segments);
  return true;
}

bool encodeRecord(const SurfaceHeader& r, Bytes out) {
  const Bytes b = prepare(out, kSurfaceHeaderSize);
  if (b.empty()) return false;
  storeText(b, 0, r.edgeColor);
  storeText(b, 20, r.fillColor);
  store(b, 40, r.opacity);
  store(b, 41, r.shininess);
  store(b, 42, r.ambient);
  store(b, 43, r.byte43);
  store(b, 44, r.edgeUnits);
  store(b, 46, r.curveMode);
  return true;
}

bool decodeRecord(ConstBytes in, SurfaceHeader& r) {
  if (in.size() < kSurfaceHeaderSize) return false;
  loadText(in, 0, r.edgeColor);
  loadText(in, 20, r.fillColor);
  load(in, 40, r.opacity);
  load(in, 41, r.shininess);
  load(in, 42, r.ambient);
  load(in, 43, r.byte43);
  load(in, 44, r.edgeUnits);
  load(in, 46, r.curveMode);
  return true;
}

bool encodeRecord(const SurfaceVertex& r, Bytes out) {
  const Bytes b = prepare(out, kSurfaceVertexSize);
  if (b.empty()) return false;
  storeText(b, 0, r.color);
  store(b, 20, r.lineType);
  store(b, 21, r.pen);
  store(b, 22, r.width);
  store(b, 23, r.tag);
  store(b, 24, r.x);
  store(b, 28, r.y);
  store(b, 32, r.z);
  return true;
}

bool decodeRecord(ConstBytes in, SurfaceVertex& r) {
  if (in.size() < kSurfaceVertexSize) return false;
  loadText(in, 0, r.color);
  load(in, 20, r.lineType);
  load(in, 21, r.pen);
  load(in, 22, r.width);
  load(in, 23, r.tag);
  load(in, 24, r.x);
  load(in, 28, r.y);
  load(in, 32, r.z);
  return true;
}

bool encodeRecord(const SurfaceArc& r, Bytes out) {
  const Bytes b = prepare(out, kSurfaceArcSize);
  if (b.empty()) return false;
  storeText(b, 0, r.color);
  store(b, 20, r.lineType);
  store(b, 21, r.pen);
  store(b, 22, r.width);
  store(b, 23, r.byte23);
  store(b, 24, r.radius);
  store(b, 28, r.sweep);
  store(b, 32, r.segments);
  return true;
}

bool decodeRecord(ConstBytes in, SurfaceArc& r) {
  if (in.size() < kSurfaceArcSize) return false;
  loadText(in, 0, r.color);
  load(in, 20, r.lineType);
  load(in, 21, r.pen);
  load(in, 22, r.width);
  load(in, 23, r.byte23);
  load(in, 24, r.radius);
  load(in, 28, r.sweep);
  load(in, 32, r.segments);
  return true;
}

bool encodeRecord(const SimpleSolid& r, Bytes out) {
  const Bytes b = prepare(out, kSimpleSolidSize);
  if (b.empty()) return false;
  store(b, 0, r.sign);
  storeArray(b, 1, r.kept);
  store(b, 10, r.surface1);
  store(b, 14, r.surface2);
  return true;
}

bool decodeRecord(ConstBytes in, SimpleSolid& r) {
  if (in.size() < kSimpleSolidSize) return false;
  load(in, 0, r.sign);
  loadArray(in, 1, r.kept);
  load(in, 10, r.surface1);
  load(in, 14, r.surface2);
  return true;
}

bool encodeRecord(const ComplexSolid& r, Bytes out) {
  const Bytes b = prepare(out, kComplexSolidSize);
  if (b.empty()) return false;
  store(b, 0, r.sign);
  storeText(b, 1, r.name);
  store(b, 8, r.faceCount);
  store(b, 10, r.firstFace);
  store(b, 14, r.reserved);
  return true;
}

bool decodeRecord(ConstBytes in, ComplexSolid& r) {
  if (in.size() < kComplexSolidSize) return false;
  load(in, 0, r.sign);
  loadText(in, 1, r.name);
  load(in, 8, r.faceCount);
  load(in, 10, r.firstFace);
  load(in, 14, r.reserved);
  return true;
}

bool encodeRecord(const ElementRecord& r, Bytes out) {
  const Bytes b = prepare(out, kElementRecordSize);
  if (b.empty()) return false;
  storeText(b, 0, r.color);
  storeText(b, 20, r.secondColor);
  store(b, 40, r.lineType);
  store(b, 41, r.pen);
  store(b, 42, r.width);
  store(b, 43, r.flags);
  storeText(b, 44, r.oldFileName);
  return true;
}

bool decodeRecord(ConstBytes in, ElementRecord& r) {
  if (in.size() < kElementRecordSize) return false;
  loadText(in, 0, r.color);
  loadText(in, 20, r.secondColor);
  load(in, 40, r.lineType);
  load(in, 41, r.pen);
  load(in, 42, r.width);
  load(in, 43, r.flags);
  loadText(in, 44, r.oldFileName);
  return true;
}

bool encodeRecord(const SymbolHatchHeader& r, Bytes out) {
  const Bytes b = prepare(out, kSymbolHatchHeaderSize);
  if (b.empty()) return false;
  storeText(b, 0, r.version);
  storeArray(b, 8, r.kept);
  store(b, 16, r.lineCount);
  return true;
}

bool decodeRecord(ConstBytes in, SymbolHatchHeader& r) {
  if (in.size() < kSymbolHatchHeaderSize) return false;
  loadText(in, 0, r.version);
  loadArray(in, 8, r.kept);
  load(in, 16, r.lineCount);
  return true;
}

bool encodeRecord(const SymbolHatchLine& r, Bytes out) {
  const Bytes b = prepare(out, kSymbolHatchLineSize);
  if (b.empty()) return false;
  storeText(b, 0, r.color);
  storeText(b, 20, r.secondColor);
  store(b, 40, r.lineType);
  store(b, 41, r.pen);
  store(b, 42, r.width);
  store(b, 43, r.byte43);
  storeArray(b, 44, r.start);
  storeArray(b, 56, r.end);
  return true;
}

bool decodeRecord(ConstBytes in, SymbolHatchLine& r) {
  if (in.size() < kSymbolHatchLineSize) return false;
  loadText(in, 0, r.color);
  loadText(in, 20, r.secondColor);
  load(in, 40, r.lineType);
  load(in, 41, r.pen);
  load(in, 42, r.width);
  load(in, 43, r.byte43);
  loadArray(in, 44, r.start);
  loadArray(in, 56, r.end);
  return true;
}
