// Byte images of the index and data file records, written field by field at
// their file offsets, and the current records shared by the entity readers
// and writers.
#include "drawing_records.h"

#include "qm_bytes.h"

using qm_bytes::Bytes;
using qm_bytes::ConstBytes;
using qm_bytes::begin;
using qm_bytes::load;
using qm_bytes::store;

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

bool encodeRecord(const IndexHeader& r, Bytes b) {
  if (!begin(b, kIndexHeaderSize)) return false;
  store(b, 0, r.version);
  store(b, 8, r.minimum);
  store(b, 20, r.maximum);
  store(b, 32, r.reserved);
  store(b, 34, r.indexLength);
  store(b, 38, r.dataLength);
  store(b, 42, r.reservedBytes);
  store(b, 50, r.unusedBytes);
  return true;
}

bool decodeRecord(ConstBytes in, IndexHeader& r) {
  if (in.size() < kIndexHeaderSize) return false;
  load(in, 0, r.version);
  load(in, 8, r.minimum);
  load(in, 20, r.maximum);
  load(in, 32, r.reserved);
  load(in, 34, r.indexLength);
  load(in, 38, r.dataLength);
  load(in, 42, r.reservedBytes);
  load(in, 50, r.unusedBytes);
  return true;
}

bool encodeRecord(const IndexRecord& r, Bytes b) {
  if (!begin(b, kIndexRecordSize)) return false;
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

bool encodeRecord(const LineHeader& r, Bytes b) {
  if (!begin(b, kLineHeaderSize)) return false;
  store(b, 0, r.color);
  store(b, 20, r.secondColor);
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
  load(in, 0, r.color);
  load(in, 20, r.secondColor);
  load(in, 40, r.opacity);
  load(in, 41, r.byte41);
  load(in, 42, r.byte42);
  load(in, 43, r.lineType);
  load(in, 44, r.pen);
  load(in, 45, r.width);
  load(in, 46, r.byte46);
  return true;
}

bool encodeRecord(const LinePoint& r, Bytes b) {
  if (!begin(b, kLinePointSize)) return false;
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

bool encodeRecord(const ArcRecord& r, Bytes b) {
  if (!begin(b, kArcRecordSize)) return false;
  store(b, 0, r.color);
  store(b, 20, r.secondColor);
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
  load(in, 0, r.color);
  load(in, 20, r.secondColor);
  load(in, 40, r.lineType);
  load(in, 41, r.pen);
  load(in, 42, r.width);
  load(in, 43, r.byte43);
  load(in, 44, r.radius);
  load(in, 48, r.sweep);
  load(in, 52, r.segments);
  return true;
}

bool encodeRecord(const SurfaceHeader& r, Bytes b) {
  if (!begin(b, kSurfaceHeaderSize)) return false;
  store(b, 0, r.edgeColor);
  store(b, 20, r.fillColor);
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
  load(in, 0, r.edgeColor);
  load(in, 20, r.fillColor);
  load(in, 40, r.opacity);
  load(in, 41, r.shininess);
  load(in, 42, r.ambient);
  load(in, 43, r.byte43);
  load(in, 44, r.edgeUnits);
  load(in, 46, r.curveMode);
  return true;
}

bool encodeRecord(const SurfaceVertex& r, Bytes b) {
  if (!begin(b, kSurfaceVertexSize)) return false;
  store(b, 0, r.color);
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
  load(in, 0, r.color);
  load(in, 20, r.lineType);
  load(in, 21, r.pen);
  load(in, 22, r.width);
  load(in, 23, r.tag);
  load(in, 24, r.x);
  load(in, 28, r.y);
  load(in, 32, r.z);
  return true;
}

bool encodeRecord(const SurfaceArc& r, Bytes b) {
  if (!begin(b, kSurfaceArcSize)) return false;
  store(b, 0, r.color);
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
  load(in, 0, r.color);
  load(in, 20, r.lineType);
  load(in, 21, r.pen);
  load(in, 22, r.width);
  load(in, 23, r.byte23);
  load(in, 24, r.radius);
  load(in, 28, r.sweep);
  load(in, 32, r.segments);
  return true;
}

bool encodeRecord(const SimpleSolid& r, Bytes b) {
  if (!begin(b, kSimpleSolidSize)) return false;
  store(b, 0, r.sign);
  store(b, 1, r.kept);
  store(b, 10, r.surface1);
  store(b, 14, r.surface2);
  return true;
}

bool decodeRecord(ConstBytes in, SimpleSolid& r) {
  if (in.size() < kSimpleSolidSize) return false;
  load(in, 0, r.sign);
  load(in, 1, r.kept);
  load(in, 10, r.surface1);
  load(in, 14, r.surface2);
  return true;
}

bool encodeRecord(const ComplexSolid& r, Bytes b) {
  if (!begin(b, kComplexSolidSize)) return false;
  store(b, 0, r.sign);
  store(b, 1, r.name);
  store(b, 8, r.faceCount);
  store(b, 10, r.firstFace);
  store(b, 14, r.reserved);
  return true;
}

bool decodeRecord(ConstBytes in, ComplexSolid& r) {
  if (in.size() < kComplexSolidSize) return false;
  load(in, 0, r.sign);
  load(in, 1, r.name);
  load(in, 8, r.faceCount);
  load(in, 10, r.firstFace);
  load(in, 14, r.reserved);
  return true;
}

bool encodeRecord(const ElementRecord& r, Bytes b) {
  if (!begin(b, kElementRecordSize)) return false;
  store(b, 0, r.color);
  store(b, 20, r.secondColor);
  store(b, 40, r.lineType);
  store(b, 41, r.pen);
  store(b, 42, r.width);
  store(b, 43, r.flags);
  store(b, 44, r.oldFileName);
  return true;
}

bool decodeRecord(ConstBytes in, ElementRecord& r) {
  if (in.size() < kElementRecordSize) return false;
  load(in, 0, r.color);
  load(in, 20, r.secondColor);
  load(in, 40, r.lineType);
  load(in, 41, r.pen);
  load(in, 42, r.width);
  load(in, 43, r.flags);
  load(in, 44, r.oldFileName);
  return true;
}

bool encodeRecord(const SymbolHatchHeader& r, Bytes b) {
  if (!begin(b, kSymbolHatchHeaderSize)) return false;
  store(b, 0, r.version);
  store(b, 8, r.kept);
  store(b, 16, r.lineCount);
  return true;
}

bool decodeRecord(ConstBytes in, SymbolHatchHeader& r) {
  if (in.size() < kSymbolHatchHeaderSize) return false;
  load(in, 0, r.version);
  load(in, 8, r.kept);
  load(in, 16, r.lineCount);
  return true;
}

bool encodeRecord(const SymbolHatchLine& r, Bytes b) {
  if (!begin(b, kSymbolHatchLineSize)) return false;
  store(b, 0, r.color);
  store(b, 20, r.secondColor);
  store(b, 40, r.lineType);
  store(b, 41, r.pen);
  store(b, 42, r.width);
  store(b, 43, r.byte43);
  store(b, 44, r.start);
  store(b, 56, r.end);
  return true;
}

bool decodeRecord(ConstBytes in, SymbolHatchLine& r) {
  if (in.size() < kSymbolHatchLineSize) return false;
  load(in, 0, r.color);
  load(in, 20, r.secondColor);
  load(in, 40, r.lineType);
  load(in, 41, r.pen);
  load(in, 42, r.width);
  load(in, 43, r.byte43);
  load(in, 44, r.start);
  load(in, 56, r.end);
  return true;
}
