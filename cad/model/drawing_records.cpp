// Byte images of the index and data file records, written field by field at
// their file offsets, and the current records shared by the entity readers
// and writers.
#include "drawing_records.h"

#include "qm_bytes.h"

using qm_bytes::Bytes;
using qm_bytes::ConstBytes;

// The records from here to symboldata hold one entry of their kind each, so filling one for the
// next entity overwrites the last; a caller that needs both copies the first. The encodeRecord and
// decodeRecord overloads below work only on the record passed by reference and never touch these
// globals, so a local record serves as well.
IndexHeader ih;
IndexRecord cadindex;
// Raw text without a field table, so no overload below converts it; kAttributeTextSize is its
// whole room, a terminator included.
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

// Fields of IndexHeader at their offsets.
constexpr auto indexHeaderFields = [](const auto& io, auto& r) {
  // Each call pairs a byte offset in the file image with a field. Encoding passes a const record
  // and decoding a mutable one; since r is auto&, one list serves both, and a changed offset moves
  // reading and writing together.
  io(0, r.version);
  io(8, r.minimum);
  io(20, r.maximum);
  io(32, r.reserved);
  // 34 is no multiple of four, and the next field starts four bytes on: the image is packed, so a
  // struct with ordinary alignment cannot simply be laid over it.
  io(34, r.indexLength);
  io(38, r.dataLength);
  io(42, r.reservedBytes);
  io(50, r.unusedBytes);
};

// The size given to encodeFields is that of the file image, not sizeof(IndexHeader), which may
// include padding. The result is passed on unchanged; nothing is reported here.
bool encodeRecord(const IndexHeader& r, Bytes b) {
  return qm_bytes::encodeFields<kIndexHeaderSize>(r, b, indexHeaderFields);
}

// The arguments run the other way round from encodeRecord: bytes first, then the record, which is
// filled directly and not through a temporary.
bool decodeRecord(ConstBytes in, IndexHeader& r) {
  return qm_bytes::decodeFields<kIndexHeaderSize>(in, r, indexHeaderFields);
}

// Fields of IndexRecord at their offsets.
constexpr auto indexRecordFields = [](const auto& io, auto& r) {
  io(0, r.dataOffset);
  io(4, r.dataLength);
  io(8, r.detailView);
  io(9, r.openingMarker);
  io(10, r.depth);
  io(11, r.layer);
  io(12, r.applicationType);
  io(13, r.flags);
  io(14, r.geometryKind);
  // Starts at the odd offset 15, right behind the single byte of geometryKind, and has the four
  // bytes 15 to 18 before attributeLength.
  io(15, r.attributeOffset);
  io(19, r.attributeLength);
};

bool encodeRecord(const IndexRecord& r, Bytes b) {
  return qm_bytes::encodeFields<kIndexRecordSize>(r, b, indexRecordFields);
}

bool decodeRecord(ConstBytes in, IndexRecord& r) {
  return qm_bytes::decodeFields<kIndexRecordSize>(in, r, indexRecordFields);
}

// Fields of LineHeader at their offsets.
constexpr auto lineHeaderFields = [](const auto& io, auto& r) {
  io(0, r.color);
  io(20, r.secondColor);
  io(40, r.opacity);
  // Named only by its place, yet listed, so that a record read and written back keeps this byte.
  io(41, r.byte41);
  io(42, r.byte42);
  // lineType, pen and width lie at 43 to 45 here, but at 40 to 42 in ArcRecord, ElementRecord and
  // SymbolHatchLine, because opacity and two more bytes come first. The tables are therefore not
  // interchangeable.
  io(43, r.lineType);
  io(44, r.pen);
  io(45, r.width);
  io(46, r.byte46);
};

bool encodeRecord(const LineHeader& r, Bytes b) {
  return qm_bytes::encodeFields<kLineHeaderSize>(r, b, lineHeaderFields);
}

bool decodeRecord(ConstBytes in, LineHeader& r) {
  return qm_bytes::decodeFields<kLineHeaderSize>(in, r, lineHeaderFields);
}

// Fields of LinePoint at their offsets.
constexpr auto linePointFields = [](const auto& io, auto& r) {
  io(0, r.x);
  io(4, r.y);
  io(8, r.z);
};

bool encodeRecord(const LinePoint& r, Bytes b) {
  return qm_bytes::encodeFields<kLinePointSize>(r, b, linePointFields);
}

bool decodeRecord(ConstBytes in, LinePoint& r) {
  return qm_bytes::decodeFields<kLinePointSize>(in, r, linePointFields);
}

// Fields of ArcRecord at their offsets.
constexpr auto arcRecordFields = [](const auto& io, auto& r) {
  io(0, r.color);
  io(20, r.secondColor);
  io(40, r.lineType);
  io(41, r.pen);
  io(42, r.width);
  io(43, r.byte43);
  io(44, r.radius);
  io(48, r.sweep);
  io(52, r.segments);
};

bool encodeRecord(const ArcRecord& r, Bytes b) {
  return qm_bytes::encodeFields<kArcRecordSize>(r, b, arcRecordFields);
}

bool decodeRecord(ConstBytes in, ArcRecord& r) {
  return qm_bytes::decodeFields<kArcRecordSize>(in, r, arcRecordFields);
}

// Fields of SurfaceHeader at their offsets.
constexpr auto surfaceHeaderFields = [](const auto& io, auto& r) {
  io(0, r.edgeColor);
  io(20, r.fillColor);
  io(40, r.opacity);
  io(41, r.shininess);
  io(42, r.ambient);
  io(43, r.byte43);
  // Has two bytes, 44 and 45; a wider type would run into curveMode at 46.
  io(44, r.edgeUnits);
  io(46, r.curveMode);
};

bool encodeRecord(const SurfaceHeader& r, Bytes b) {
  return qm_bytes::encodeFields<kSurfaceHeaderSize>(r, b, surfaceHeaderFields);
}

bool decodeRecord(ConstBytes in, SurfaceHeader& r) {
  return qm_bytes::decodeFields<kSurfaceHeaderSize>(in, r, surfaceHeaderFields);
}

// Fields of SurfaceVertex at their offsets.
constexpr auto surfaceVertexFields = [](const auto& io, auto& r) {
  io(0, r.color);
  io(20, r.lineType);
  io(21, r.pen);
  io(22, r.width);
  // SurfaceVertex and SurfaceArc agree in their offsets up to width at 22. From here on the same
  // places mean different things: offset 28 is y in a vertex but sweep in an arc.
  io(23, r.tag);
  io(24, r.x);
  io(28, r.y);
  io(32, r.z);
};

bool encodeRecord(const SurfaceVertex& r, Bytes b) {
  return qm_bytes::encodeFields<kSurfaceVertexSize>(r, b, surfaceVertexFields);
}

bool decodeRecord(ConstBytes in, SurfaceVertex& r) {
  return qm_bytes::decodeFields<kSurfaceVertexSize>(in, r, surfaceVertexFields);
}

// Fields of SurfaceArc at their offsets.
constexpr auto surfaceArcFields = [](const auto& io, auto& r) {
  io(0, r.color);
  io(20, r.lineType);
  io(21, r.pen);
  io(22, r.width);
  io(23, r.byte23);
  io(24, r.radius);
  io(28, r.sweep);
  io(32, r.segments);
};

bool encodeRecord(const SurfaceArc& r, Bytes b) {
  return qm_bytes::encodeFields<kSurfaceArcSize>(r, b, surfaceArcFields);
}

// The type of r alone selects the table. The caller must know beforehand that the bytes hold an
// arc, as no field is compared here to tell it from a vertex.
bool decodeRecord(ConstBytes in, SurfaceArc& r) {
  return qm_bytes::decodeFields<kSurfaceArcSize>(in, r, surfaceArcFields);
}

// Fields of SimpleSolid at their offsets.
constexpr auto simpleSolidFields = [](const auto& io, auto& r) {
  io(0, r.sign);
  // Covers the nine bytes 1 to 9, up to surface1 at 10.
  io(1, r.kept);
  io(10, r.surface1);
  io(14, r.surface2);
};

bool encodeRecord(const SimpleSolid& r, Bytes b) {
  return qm_bytes::encodeFields<kSimpleSolidSize>(r, b, simpleSolidFields);
}

bool decodeRecord(ConstBytes in, SimpleSolid& r) {
  return qm_bytes::decodeFields<kSimpleSolidSize>(in, r, simpleSolidFields);
}

// Fields of ComplexSolid at their offsets.
constexpr auto complexSolidFields = [](const auto& io, auto& r) {
  io(0, r.sign);
  // Has seven bytes, 1 to 7, before faceCount at 8, so a longer name does not fit without moving
  // every later field.
  io(1, r.name);
  io(8, r.faceCount);
  io(10, r.firstFace);
  io(14, r.reserved);
};

bool encodeRecord(const ComplexSolid& r, Bytes b) {
  return qm_bytes::encodeFields<kComplexSolidSize>(r, b, complexSolidFields);
}

bool decodeRecord(ConstBytes in, ComplexSolid& r) {
  return qm_bytes::decodeFields<kComplexSolidSize>(in, r, complexSolidFields);
}

// Fields of ElementRecord at their offsets.
constexpr auto elementRecordFields = [](const auto& io, auto& r) {
  io(0, r.color);
  io(20, r.secondColor);
  io(40, r.lineType);
  io(41, r.pen);
  io(42, r.width);
  io(43, r.flags);
  // The last field: its room runs from 44 to the end of the image, so a change of its length must
  // go together with kElementRecordSize.
  io(44, r.oldFileName);
};

bool encodeRecord(const ElementRecord& r, Bytes b) {
  return qm_bytes::encodeFields<kElementRecordSize>(r, b, elementRecordFields);
}

bool decodeRecord(ConstBytes in, ElementRecord& r) {
  return qm_bytes::decodeFields<kElementRecordSize>(in, r, elementRecordFields);
}

// Fields of SymbolHatchHeader at their offsets.
constexpr auto symbolHatchHeaderFields = [](const auto& io, auto& r) {
  io(0, r.version);
  io(8, r.kept);
  io(16, r.lineCount);
};

bool encodeRecord(const SymbolHatchHeader& r, Bytes b) {
  return qm_bytes::encodeFields<kSymbolHatchHeaderSize>(r, b, symbolHatchHeaderFields);
}

bool decodeRecord(ConstBytes in, SymbolHatchHeader& r) {
  return qm_bytes::decodeFields<kSymbolHatchHeaderSize>(in, r, symbolHatchHeaderFields);
}

// Fields of SymbolHatchLine at their offsets.
constexpr auto symbolHatchLineFields = [](const auto& io, auto& r) {
  io(0, r.color);
  io(20, r.secondColor);
  io(40, r.lineType);
  io(41, r.pen);
  io(42, r.width);
  io(43, r.byte43);
  // start has the 12 bytes 44 to 55 and end follows at 56, the same spacing as minimum and maximum
  // in IndexHeader (8 and 20).
  io(44, r.start);
  io(56, r.end);
};

bool encodeRecord(const SymbolHatchLine& r, Bytes b) {
  return qm_bytes::encodeFields<kSymbolHatchLineSize>(r, b, symbolHatchLineFields);
}

// Converts a single line; going through as many as the header's lineCount gives is left to the
// caller.
bool decodeRecord(ConstBytes in, SymbolHatchLine& r) {
  return qm_bytes::decodeFields<kSymbolHatchLineSize>(in, r, symbolHatchLineFields);
}
