// Rewriting drawing entries through a manipulation matrix: every stored
// coordinate of an entry is mapped by a level of the current window's
// matrix stack and the entry is written back in place (move) or appended
// to the target drawing (copy), keeping the references between the parts
// of walls, simple solids and complex solids intact. An entity's bytes are
// read whole into one reused buffer, changed there and written in one go.
#include "manipulation.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "element_paths.h"
#include "object_parts.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "view_geometry.h"
#include "walls.h"

#include "command_dispatch.h"
#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_widgets.h"
#include "qm_window_records.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace entity_rewriting {
namespace {

// Dispatches each selected index record on its geometry kind to a routine that loads the entity's
// bytes, claims a new record if copying, changes the bytes and writes them at cadindex.dataOffset.
// cadindex and attribut are the shared working state; an index read replaces cadindex, so routines
// that look at other parts save their own entry first. Walls and solids are rewritten from their
// owner, and the order in which parts are appended fixes the record numbers their copies refer to.
// New data goes to the end of the target file, so one append must be finished before the next
// offset is taken.
constexpr char kRewriteSource[] = "tlv4man1";
constexpr char kDefectEntry[] = "Dieser Eintrag ist defekt.";
constexpr char kDefectiveWall[] = "manipulateentity: Wand %ld unvollständig, nicht kopiert";
constexpr char kNoFacePointer[] = "Der Komplexkörper hat keinen Flächenzeiger.";
constexpr char kRightTitle[] = "Richtig?";
constexpr char kKeepMoveQuestion[] = "Wollen Sie das Ergebnis behalten?";

// Set when a defective wall was reported in the current command step.
bool defectReported = false;

// The bytes of the entity being rewritten; its capacity is kept between
// entities, so a walk over the drawing allocates only while it grows.
std::vector<std::uint8_t>& entityBytes() {
  // One buffer serves all the loaders, so a reference returned by loadSurface or loadFixed holds
  // its entity only until the next load.
  static std::vector<std::uint8_t> bytes;
  return bytes;
}

// Writes into the target data file at `position` (nothing for a size of 0)
// and raises its length.
void writeTargetData(long position, const void* bytes, std::size_t size, const char* function) {
  // Callers take the next free position as targetDataLength + 1, so synczdhandle has to run after
  // each write, or the next append would land on this one. A size of 0 still positions the file.
  std::FILE* data = talvosys.targetDataHandle;
  const record_io::Stop stop{kRewriteSource, function, __LINE__};
  record_io::seek(data, position, stop);
  if (size > 0) record_io::writeBytes(data, bytes, static_cast<long>(size), stop);
  synczdhandle();
}

// Reads `size` more bytes of the current data file onto the buffer's end.
std::uint8_t* readMore(std::vector<std::uint8_t>& bytes, std::size_t size, const char* function) {
  // The read goes on from the current file position, so a loader seeks once and nothing may move
  // that file in between. The returned pointer is good until the next growth, since resize may
  // move the bytes.
  const std::size_t at = bytes.size();
  bytes.resize(at + size);
  if (size > 0)
    record_io::readBytes(talvosys.dataHandle, bytes.data() + at, static_cast<long>(size),
                         record_io::Stop{kRewriteSource, function, __LINE__});
  return bytes.data() + at;
}

bool isArcGroupMarker(const std::uint8_t* vertex) {
  SurfaceVertex v{};
  decodeRecord(std::span(vertex, kSurfaceVertexSize), v);
  return v.lineType == 0 && v.pen == kVertexArcMarker;
}

// The surface at `position`: header, vertices and arc groups.
std::vector<std::uint8_t>& loadSurface(long position, const char* function) {
  auto& bytes = entityBytes();
  bytes.clear();
  record_io::seek(talvosys.dataHandle, position,
                  record_io::Stop{kRewriteSource, function, __LINE__});
  SurfaceHeader header{};
  decodeRecord(std::span(readMore(bytes, kSurfaceHeaderSize, function), kSurfaceHeaderSize),
               header);
  // The header's count is not a record count: a plain vertex takes one unit, an arc group
  // kArcGroupEdgeUnits. The marker vertex is already in the buffer, so only the rest of its group
  // is read.
  for (int unit = 0; unit < header.edgeUnits;) {
    const std::uint8_t* vertex = readMore(bytes, kSurfaceVertexSize, function);
    if (isArcGroupMarker(vertex)) {
      readMore(bytes, kArcGroupSize - kSurfaceVertexSize, function);
      unit += kArcGroupEdgeUnits;
    } else {
      ++unit;
    }
  }
  return bytes;
}

// `size` bytes of the entity at `position`.
std::vector<std::uint8_t>& loadFixed(long position, std::size_t size, const char* function) {
  auto& bytes = entityBytes();
  bytes.clear();
  record_io::seek(talvosys.dataHandle, position,
                  record_io::Stop{kRewriteSource, function, __LINE__});
  readMore(bytes, size, function);
  return bytes;
}

std::vector<std::uint8_t>& loadSymbolHatch(long position, const char* function) {
  auto& bytes = loadFixed(position, kSymbolHatchHeaderSize, function);
  SymbolHatchHeader header{};
  decodeRecord(std::span(bytes.data(), kSymbolHatchHeaderSize), header);
  if (header.lineCount > 0)
    readMore(bytes, static_cast<std::size_t>(header.lineCount) * kSymbolHatchLineSize, function);
  return bytes;
}

LinePoint storedPointAt(const std::uint8_t* at) {
  LinePoint p{};
  decodeRecord(std::span(at, kLinePointSize), p);
  return p;
}

void storePointAt(std::uint8_t* at, const LinePoint& p) {
  encodeRecord(p, std::span(at, kLinePointSize));
}

// The point stored at `at`, through the current level.
void transformStored(std::uint8_t* at) {
  LinePoint p = storedPointAt(at);
  transform(&p.x, &p.y, &p.z);
  storePointAt(at, p);
}

// The stored PlacementMatrix at `at` composed with `level` (stored first).
void composeStored(std::uint8_t* at, short level) {
  PlacementMatrix stored{};
  decodeRecord(std::span(at, kPlacementMatrixSize), stored);
  // The 16 stored values run row by row, so row 2, column 3 is values[6]. transformmatrix leaves
  // its product in the global `matrix`, which must be taken before another composition replaces
  // it.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) mx[dim2(&mx_ad, i, j)] = stored.values[(i - 1) * 4 + (j - 1)];
  transformmatrix(&level);
  encodeRecord(matrix, std::span(at, kPlacementMatrixSize));
}

// Every vertex point transformed and every arc plane composed, record by
// record from the header on.
void transformContour(std::vector<std::uint8_t>& bytes, short level) {
  for (std::size_t at = kSurfaceHeaderSize; at + kSurfaceVertexSize <= bytes.size();) {
    std::uint8_t* vertex = bytes.data() + at;
    if (isArcGroupMarker(vertex)) {
      // An arc group is marker vertex, arc and plane matrix in a row. Only the matrix changes, and
      // the step skips the whole group; treating its inner bytes as vertices would damage the arc.
      composeStored(vertex + kSurfaceVertexSize + kSurfaceArcSize, level);
      at += kArcGroupSize;
    } else {
      transformStored(vertex + 24);
      at += kSurfaceVertexSize;
    }
  }
}

bool hasArcGroups(const std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = kSurfaceHeaderSize; at + kSurfaceVertexSize <= bytes.size();) {
    if (isArcGroupMarker(bytes.data() + at)) return true;
    // Stepping by one vertex is enough, because the search ends at the first marker and only plain
    // vertices come before it.
    at += kSurfaceVertexSize;
  }
  return false;
}

// A face of point records only: the points go back in reverse order when
// mirrored (so the face stays outward), each transformed.
void transformPointFace(std::vector<std::uint8_t>& bytes, short mirror) {
  const std::size_t count = (bytes.size() - kSurfaceHeaderSize) / kSurfaceVertexSize;
  const auto pointOf = [&](std::size_t k) {
    return bytes.data() + kSurfaceHeaderSize + k * kSurfaceVertexSize + 24;
  };
  if (mirror != 0) {
    // Points trade places from both ends: with 5 points, 0 and 4, then 1 and 3 are exchanged, and
    // 2 stays. Only coordinates move; the other vertex fields stay at their index.
    for (std::size_t k = 0; k < count / 2; ++k) {
      const LinePoint a = storedPointAt(pointOf(k));
      storePointAt(pointOf(k), storedPointAt(pointOf(count - 1 - k)));
      storePointAt(pointOf(count - 1 - k), a);
    }
  }
  for (std::size_t k = 0; k < count; ++k) transformStored(pointOf(k));
}

// The current level for a scope.
class RewriteLevelScope {
 public:
  // transform takes no level and works with talvosys.matrixLevel, so point rewriting runs inside
  // such a scope; the destructor puts the caller's level back on every way out.
  explicit RewriteLevelScope(short level) : saved_(talvosys.matrixLevel) {
    talvosys.matrixLevel = level;
  }
  ~RewriteLevelScope() { talvosys.matrixLevel = saved_; }
  RewriteLevelScope(const RewriteLevelScope&) = delete;
  RewriteLevelScope& operator=(const RewriteLevelScope&) = delete;

 private:
  short saved_;
};

// Writes the entity's bytes at its data position (the copy's or its own).
void writeEntity(const std::vector<std::uint8_t>& bytes, const char* function) {
  // For a copy, cadindex must already hold the new offset, otherwise the write lands on the
  // source's offset. A move writes at the offset read from the current data file, so current and
  // target file must belong to the same drawing.
  writeTargetData(cadindex.dataOffset, bytes.data(), bytes.size(), function);
}

// Appends the current attribute text behind the target data and points
// cadindex at it.
void appendAttribute(const char* function) {
  const std::size_t length = std::strlen(attribut);
  // The text is stored without its terminating zero, its length being kept in cadindex. Only
  // cadindex in memory changes here; the caller still has to write the index record.
  cadindex.attributeOffset = talvosys.targetDataLength + 1;
  cadindex.attributeLength = static_cast<std::int32_t>(length);
  writeTargetData(cadindex.attributeOffset, attribut, length, function);
}

std::uint8_t deselected(std::uint8_t flags) {
  return static_cast<std::uint8_t>(flags & ~INDEX_SELECTED);
}

// Reads record n for a part of the entry being rewritten (selection cleared).
bool readPart(long n) {
  if (n < 1 || functionreadindex_short(&n) == 0) return false;
  cadindex.flags = deselected(cadindex.flags);
  readattribut();
  return true;
}

bool partIsValid(long n, std::uint8_t kind) {
  // This check replaces cadindex, so callers restore their own index record before they go on. A
  // kind of 0 accepts any geometry.
  if (n < 1 || functionreadindex_short(&n) == 0) return false;
  return kind == 0 || cadindex.geometryKind == kind;
}

std::string numberText(long value) { return std::to_string(value); }

// --- Dimension and text lines ---------------------------------------------------

struct LinePoints {
  LinePoint first, second;
};

// The text record of a dimension or text line rewritten with the line and
// appended as its new attribute text.
void rewriteLineText(Widget widget, std::uint8_t keepText, short mirror, const LinePoints& stored) {
  TextRecord& textRecord = currentTextRecord();
  holetext(widget);
  const bool dimension = cadindex.applicationType == APPLICATION_DIMENSION;
  if (dimension && keepText == 0) {
    // Text positions are stored relative to the line's first point. They are made absolute,
    // transformed, and then made relative again to the point that will be first afterwards.
    LinePoint a = stored.first, b = stored.second;
    float* texts[2] = {textRecord.text1Position, textRecord.text2Position};
    for (float* t : texts) {
      t[0] += a.x;
      t[1] += a.y;
      t[2] += a.z;
      transform(&t[0], &t[1], &t[2]);
    }
    transform(&a.x, &a.y, &a.z);
    transform(&b.x, &b.y, &b.z);
    transform(&textRecord.reference1[0], &textRecord.reference1[1], &textRecord.reference1[2]);
    transform(&textRecord.reference2[0], &textRecord.reference2[1], &textRecord.reference2[2]);
    const float dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    // addnewlinemanip exchanges the end points under this same test, so both must stay alike. With
    // x negated, mirror 1 and a line from (0,0) to (10,0), b becomes (-10,0) and the new start; a
    // text offset of (5,1) maps to (-5,1) and, less b, is (5,1) again.
    const bool second = (mirror == 1 && dy < dx) || (mirror == 2 && dy > dx);
    const LinePoint& reference = second ? b : a;
    for (float* t : texts) {
      t[0] -= reference.x;
      t[1] -= reference.y;
      t[2] -= reference.z;
    }
  }
  transformSize(&textRecord.height);
  textRecord.placementFlag = dimension ? 43 : 0;
  textRecord.areaOffset = zeichnung.textParameters->Text_Area_Offset;
  textRecord.lineDistance = zeichnung.textParameters->Text_LineDistance;
  std::snprintf(attribut, sizeof attribut, "%s", CreateDimTextAttributString(&textRecord));
  appendAttribute("addnewlinemanip");
}

// The wall items of an axis rewritten: "wz=" exchanged when mirrored (and
// the 3D items dropped in mode 1), the part numbers of a copy entered.
void rewriteWallItems(short copy, short mirror, short wallMode) {
  static AttributeText first, second;
  if (mirror != 0) {
    if (qmCAD_GetAtrib2V(attribut, "wz=", first, second) != 0)
      functionaktualisierungattribut2_short("wz=", second, first);
    // The mirrored solid is built anew by wall3d, so the old solid and surface references are
    // taken out.
    if (wallMode == 1) {
      functioneraseattribut_short(">ws=");
      functioneraseattribut_short(">wso=");
    }
  }
  if (copy == 0) return;
  // The numbers are foretold from the order in which manipulateWall appends, each as record plus
  // 3. With m = 100 the axis takes 100, the sides 101 and 102 (written 104 and 105), the solid 103
  // (106) and its surfaces 104 and 105 (107 and 108). Changing that order breaks these references.
  const long m = functiongetnextfreezindexrecord_lng();
  functionsetattribut_short(">we=", (numberText(m + 4) + " " + numberText(m + 5)).c_str());
  if (mirror == 0 && wallMode == 1) {
    functionsetattribut_short(">ws=", (numberText(m + 7) + " " + numberText(m + 8)).c_str());
    functionsetattribut_short(">wso=", numberText(m + 6).c_str());
  }
}

void reportDefectiveWall(long record) {
  char trace[96];
  std::snprintf(trace, sizeof trace, kDefectiveWall, record);
  ctrace(1, trace);
  if (defectReported) return;
  defectReported = true;
  qm_InfoWait(4, "", kDefectEntry);
}

// The wall procedure of manipulateentity for the axis in cadindex.
void manipulateWall(Widget widget, long record, short level, short copy, short mirror) {
  modulglobal.manipWallFlag = -1;
  static AttributeText item;
  // A copy of the text, since reading the parts replaces attribut.
  const std::string text(attribut);
  const IndexRecord axis = cadindex;
  const object_parts::WallParts parts = object_parts::wallPartsOf(text.c_str());
  const long side1 = parts.sideLines[0];
  const long side2 = parts.sideLines[1];
  short wallMode = 0;
  // Mode 1 is a wall with a simple solid and two side surfaces, mode 2 one with a complex solid, 0
  // lines alone. ">ws=" is tested first because a mode 1 wall can carry ">wso=" as well.
  if (qmCAD_GetAtrib1V(text.c_str(), ">ws=", item) != 0)
    wallMode = 1;
  else if (qmCAD_GetAtrib1V(text.c_str(), ">wso=", item) != 0)
    wallMode = 2;
  const long solid = parts.solid;
  const long surface1 = parts.sideSurfaces[0];
  const long surface2 = parts.sideSurfaces[1];

  if (copy != 0) {
    // Every part the axis copy will name must be there.
    bool complete = partIsValid(side1, GEOMETRY_LINE) && partIsValid(side2, GEOMETRY_LINE);
    if (wallMode == 1 && mirror == 0)
      complete = complete && partIsValid(solid, GEOMETRY_SOLID) &&
                 partIsValid(surface1, GEOMETRY_SURFACE) && partIsValid(surface2, GEOMETRY_SURFACE);
    if (wallMode == 2) complete = complete && partIsValid(solid, GEOMETRY_COMPLEX_SOLID);
    // Nothing has been appended yet, so a wall with a missing part leaves no half copy behind.
    if (!complete) {
      reportDefectiveWall(record);
      return;
    }
    cadindex = axis;
    std::snprintf(attribut, sizeof attribut, "%s", text.c_str());
  }

  // The record an axis copy will take; it is needed below, after further parts have been appended.
  long n = functiongetnextfreezindexrecord_lng();
  long last = 0;
  addnewlinemanip(widget, 0, copy, 0, level, mirror, wallMode, record, &last);
  // A mirrored wall moved in place has changed items, and addnewlinemanip writes no index record
  // for that case.
  if (mirror != 0 && copy == 0) writezindex(record);
  for (long side : {side1, side2})
    if (readPart(side)) addnewlinemanip(widget, 0, copy, 0, level, mirror, wallMode, side, &last);

  if (wallMode == 1 && mirror != 0) {
    if (copy != 0) {
      wall3d(widget, &n);
    } else {
      // The old solid and surfaces go before wall3d builds new ones from the axis just mirrored;
      // part numbers of 0 or less are passed over.
      for (long part : {solid, surface1, surface2}) {
        long p = part;
        if (p > 0) eraseindex(&p);
      }
      long axisRecord = record;
      wall3d(widget, &axisRecord);
    }
  } else if (wallMode == 1) {
    if (readPart(solid)) addnewsolidmanip(copy, 0, level, &last);
  } else if (wallMode == 2) {
    if (!readPart(solid)) return;
    addnewkomplexmanip(widget, copy, 0, level, mirror, &last);
    if (copy == 0) return;
    // The number of faces decides where the complex solid lands, so its reference is entered
    // afterwards: the last record used is the solid, and the axis copy is read back, given a new
    // text and written again.
    const long complex = functiongetnextfreezindexrecord_lng() - 1;
    if (functionreadzindex_short(n) == 0) return;
    cadindex.flags = deselected(cadindex.flags);
    readzattribut();
    functionsetattribut_short(">wso=", numberText(complex + kEntityReferenceBias).c_str());
    appendAttribute("manipulateentity");
    writezindex(n);
  }
}

// Calls `each` with the record number of every readable face along the
// chain of the complex solid, cadindex and attribut holding the face.
template <typename Each>
void forFaces(const ComplexSolid& solid, Each each) {
  walkFaceChain(solid.firstFace - kEntityReferenceBias, solid.faceCount,
                [&](std::int32_t face, std::int32_t& next) {
                  long n = face;
                  if (functionreadindex_short(&n) == 0) return false;
                  readattribut();
                  next = object_parts::nextFaceOf(attribut);
                  each(n);
                  return true;
                });
}

}  // namespace
}  // namespace entity_rewriting

// Belongs at the start of a command step; without it a defective wall in a later step would be
// traced but show no message.
void manipulationStepBegins() { entity_rewriting::defectReported = false; }

void getandwritenextfreeindex(short* stamp) {
  using namespace entity_rewriting;
  const long n = functiongetnextfreezindexrecord_lng();
  if (*stamp != 0) {
    cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode);
    cadindex.layer = zeichnung.Layer;
  }
  // Attribute text must be appended before this point: both offsets come from the target length,
  // and each is one past what has been written. The index record goes out first, then the caller
  // writes the data at this offset.
  cadindex.dataOffset = talvosys.targetDataLength + 1;
  writezindex(n);
  record_io::seek(talvosys.targetDataHandle, cadindex.dataOffset,
                  record_io::Stop{kRewriteSource, "getandwritenextfreeindex", __LINE__});
}

void addnewlinemanip(Widget widget, std::uint8_t keepText, short copy, short stamp, short level,
                     short mirror, short wallMode, long record, long*) {
  using namespace entity_rewriting;
  const long source = cadindex.dataOffset;
  const RewriteLevelScope scope(level);
  auto& bytes = loadFixed(source, kLineGeometrySize, "addnewlinemanip");
  LinePoints points{storedPointAt(bytes.data() + kLineHeaderSize),
                    storedPointAt(bytes.data() + kLineHeaderSize + kLinePointSize)};
  const std::uint8_t application = cadindex.applicationType;
  float directionX = 1, directionY = 0;

  if (application == APPLICATION_WALL) {
    rewriteWallItems(copy, mirror, wallMode);
    // The text goes out before the new index record is claimed, so the line data gets an offset
    // behind it. A plain move leaves the text as it is.
    if (copy != 0) cadindex.attributeOffset = talvosys.targetDataLength + 1;
    if (copy != 0 || mirror != 0)
      writeTargetData(cadindex.attributeOffset, attribut,
                      static_cast<std::size_t>(cadindex.attributeLength), "addnewlinemanip");
    if (copy != 0) getandwritenextfreeindex(&stamp);
  } else if (application == APPLICATION_DIMENSION || application == APPLICATION_TEXT) {
    if (application == APPLICATION_TEXT) {
      float length = 0;
      functionvektorparameter2d_short(&points.first.x, &points.first.y, &points.second.x,
                                      &points.second.y, &directionX, &directionY, &length);
    }
    rewriteLineText(widget, keepText, mirror, points);
    if (copy != 0)
      getandwritenextfreeindex(&stamp);
    else
      writezindex(record);
  } else if (copy != 0) {
    getandwritenextfreeindex(&stamp);
  }

  LinePoint& a = points.first;
  LinePoint& b = points.second;
  transform(&a.x, &a.y, &a.z);
  transform(&b.x, &b.y, &b.z);
  if (application == APPLICATION_DIMENSION) {
    const float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    // The swap matches the reference point chosen in rewriteLineText, which has already stored the
    // text offsets from the new first point.
    if ((mirror == 1 && dy < dx) || (mirror == 2 && dy > dx)) {
      std::swap(a.x, b.x);
      std::swap(a.y, b.y);
    }
  } else if (application == APPLICATION_TEXT && mirror >= 1 && mirror <= 3) {
    // Mirrored text keeps its original direction: with direction (1,0) and a start mapped to
    // (-2,3), the end becomes (-1.9,3), so the text does not run backwards.
    b.x = a.x + 0.1f * directionX;
    b.y = a.y + 0.1f * directionY;
  }
  storePointAt(bytes.data() + kLineHeaderSize, a);
  storePointAt(bytes.data() + kLineHeaderSize + kLinePointSize, b);
  writeEntity(bytes, "addnewlinemanip");
}

void addnewsurfmanip(short copy, short stamp, short level, long* lastRecord) {
  using namespace entity_rewriting;
  // Loading comes first, because claiming a record replaces cadindex.dataOffset with the copy's.
  auto& bytes = loadSurface(cadindex.dataOffset, "addnewsurfmanip");
  if (copy != 0) getandwritenextfreeindex(&stamp);
  *lastRecord = functiongetnextfreezindexrecord_lng() - 1;
  {
    const RewriteLevelScope scope(level);
    transformContour(bytes, level);
  }
  writeEntity(bytes, "addnewsurfmanip");
}

void addnewsolidmanip(short copy, short stamp, short level, long* lastRecord) {
  using namespace entity_rewriting;
  const IndexRecord solid = cadindex;
  auto& bytes = loadFixed(solid.dataOffset, kSimpleSolidSize, "addnewsolidmanip");
  SimpleSolid record{};
  decodeRecord(std::span(bytes.data(), kSimpleSolidSize), record);
  const long surfaces[2] = {record.surface1 - kEntityReferenceBias,
                            record.surface2 - kEntityReferenceBias};
  // Both surfaces are checked before anything is written, so a solid with a missing one stays as
  // it is and is not copied.
  for (long s : surfaces)
    if (!partIsValid(s, GEOMETRY_SURFACE)) return;
  cadindex = solid;
  if (copy != 0) {
    const long m = functiongetnextfreezindexrecord_lng();
    getandwritenextfreeindex(&stamp);
    // The surface copies follow the solid directly: with m = 50 they become records 51 and 52,
    // provided the loop below appends them in this order. A move keeps its references and rewrites
    // just the surfaces.
    record.surface1 = static_cast<std::int32_t>(m + 1 + kEntityReferenceBias);
    record.surface2 = static_cast<std::int32_t>(m + 2 + kEntityReferenceBias);
    std::uint8_t out[kSimpleSolidSize];
    encodeRecord(record, out);
    writeTargetData(cadindex.dataOffset, out, sizeof out, "addnewsolidmanip");
  }
  for (long s : surfaces)
    if (readPart(s)) addnewsurfmanip(copy, 0, level, lastRecord);
}

void addnewkomplexmanip(Widget, short copy, short stamp, short level, short mirror,
                        long* lastRecord) {
  using namespace entity_rewriting;
  const IndexRecord solid = cadindex;
  // The walk over the faces replaces attribut and cadindex, so the solid's own are kept here for
  // its copy.
  std::string solidText(attribut);
  auto& bytes = loadFixed(solid.dataOffset, kComplexSolidSize, "addnewkomplexmanip");
  ComplexSolid record{};
  decodeRecord(std::span(bytes.data(), kComplexSolidSize), record);
  const long firstFace = record.firstFace - kEntityReferenceBias;
  if (firstFace < 1) {
    ctrace(1, kNoFacePointer);
    return;
  }
  const long f = functiongetnextfreezindexrecord_lng();
  forFaces(record, [&](long) {
    cadindex.flags = deselected(cadindex.flags);
    auto& face = loadSurface(cadindex.dataOffset, "addnewkomplexmanip");
    if (copy != 0) getandwritenextfreeindex(&stamp);
    {
      const RewriteLevelScope scope(level);
      // Point faces reverse their order by swapping within records of equal size, which arc groups
      // would upset; a face with arcs therefore keeps its order and has its planes composed with
      // the matrix.
      if (hasArcGroups(face))
        transformContour(face, level);
      else
        transformPointFace(face, mirror);
    }
    writeEntity(face, "addnewkomplexmanip");
  });
  *lastRecord = functiongetnextfreezindexrecord_lng() - 1;
  // A move keeps the record numbers, so the chain and the solid's reference remain valid.
  if (copy == 0) return;

  const long s = functiongetnextfreezindexrecord_lng();
  // Links are entered once the faces exist, as each names the solid's record s, which the face
  // count decides. With f = 20 and three faces, s is 23: record 21 gets predecessor 23, successor
  // 25 and solid 26, and the end faces get 0 on their open side. The literals 2 and 4 are a
  // neighbour's number with a bias of 3.
  for (long r = f; r < s; ++r) {
    if (functionreadzindex_short(r) == 0) continue;
    cadindex.flags = deselected(cadindex.flags);
    std::snprintf(attribut, sizeof attribut, ">>s=%ld %ld %ld;", r == f ? 0L : r + 2,
                  r == s - 1 ? 0L : r + 4, s + kEntityReferenceBias);
    appendAttribute("addnewkomplexmanip");
    writezindex(r);
  }
  cadindex = solid;
  cadindex.geometryKind = GEOMETRY_COMPLEX_SOLID;
  cadindex.dataOffset = talvosys.targetDataLength + 1;
  record.firstFace = static_cast<std::int32_t>(f + kEntityReferenceBias);
  std::uint8_t out[kComplexSolidSize];
  encodeRecord(record, out);
  writeTargetData(cadindex.dataOffset, out, sizeof out, "addnewkomplexmanip");
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
  if (solid.attributeLength > 0) {
    std::snprintf(attribut, sizeof attribut, "%s", solidText.c_str());
    appendAttribute("addnewkomplexmanip");
  }
  writezindex(s);
  *lastRecord = s;
}

namespace entity_rewriting {
namespace {

// Record and PlacementMatrix: arcs and elements.
void rewritePlaced(std::size_t recordSize, short copy, short stamp, short level,
                   const char* function) {
  auto& bytes = loadFixed(cadindex.dataOffset, recordSize + kPlacementMatrixSize, function);
  if (copy != 0) getandwritenextfreeindex(&stamp);
  composeStored(bytes.data() + recordSize, level);
  writeEntity(bytes, function);
}

}  // namespace
}  // namespace entity_rewriting

void addnewarcmanip(short copy, short stamp, short level, long*) {
  using namespace entity_rewriting;
  rewritePlaced(kArcRecordSize, copy, stamp, level, "addnewarcmanip");
}

void addnewelementmanip(short copy, short stamp, short level, long*) {
  using namespace entity_rewriting;
  rewritePlaced(kElementRecordSize, copy, stamp, level, "addnewelementmanip");
}

void addnewsymbolmanip(short copy, short stamp, short level, long*) {
  using namespace entity_rewriting;
  auto& bytes = loadSymbolHatch(cadindex.dataOffset, "addnewsymbolmanip");
  if (copy != 0) getandwritenextfreeindex(&stamp);
  {
    const RewriteLevelScope scope(level);
    for (std::size_t at = kSymbolHatchHeaderSize; at + kSymbolHatchLineSize <= bytes.size();
         at += kSymbolHatchLineSize) {
      // Each line record holds two points, at bytes 44 and 56; the rest of the record and the
      // header are written back as read.
      transformStored(bytes.data() + at + 44);
      transformStored(bytes.data() + at + 56);
    }
  }
  writeEntity(bytes, "addnewsymbolmanip");
}

namespace entity_rewriting {
namespace {

// manipulateentity for record n, whose index record cadindex holds.
void manipulateIndexed(Widget widget, long n, short level, short copy, short mirror) {
  readattribut();
  if (copy != 0) cadindex.flags = deselected(cadindex.flags);
  const std::uint8_t application = cadindex.applicationType;
  // Lines, surfaces and solids owned by a wall are rewritten through its axis; handling them here
  // too would transform them twice when the whole wall is selected.
  const bool ownedPart = application == APPLICATION_WALL_LINE;
  long last = 0;
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      if (ownedPart) return;
      if (application == APPLICATION_WALL)
        manipulateWall(widget, n, level, copy, mirror);
      else
        addnewlinemanip(widget, 0, copy, 0, level, mirror, 0, n, &last);
      return;
    case GEOMETRY_SURFACE:
      if (application == APPLICATION_NORMAL || ownedPart) return;
      addnewsurfmanip(copy, 0, level, &last);
      if (application == APPLICATION_DIMENSION_REFERENCE) modulglobal.manipReferenceFlag = -1;
      return;
    case GEOMETRY_SOLID:
      if (!ownedPart) addnewsolidmanip(copy, 0, level, &last);
      return;
    case GEOMETRY_ELEMENT:
      addnewelementmanip(copy, 0, level, &last);
      return;
    case GEOMETRY_ARC:
      addnewarcmanip(copy, 0, level, &last);
      return;
    case GEOMETRY_SYMBOL_HATCH:
      addnewsymbolmanip(copy, 0, level, &last);
      return;
    case GEOMETRY_COMPLEX_SOLID:
      if (!ownedPart) addnewkomplexmanip(widget, copy, 0, level, mirror, &last);
      return;
    default:
      return;
  }
}

}  // namespace
}  // namespace entity_rewriting

void manipulateentity(Widget widget, long* record, short level, short copy, short mirror) {
  long n = *record;
  if (functionreadindex_short(&n) == 0) return;
  entity_rewriting::manipulateIndexed(widget, n, level, copy, mirror);
}

namespace entity_rewriting {
namespace {

// Valid, selected and on a visible layer; leaves record n in cadindex.
bool inGroup(long n) {
  return functionreadindex_short(&n) != 0 && IsGrouped(cadindex.flags) != 0 &&
         zeichnung.layerVisible[cadindex.layer] != 0;
}

}  // namespace
}  // namespace entity_rewriting

std::vector<long> selectedmanipulationrecords(long lastRecord) {
  using namespace entity_rewriting;
  // The list is complete before any copy is made, so a caller can copy the same sources again
  // without picking up earlier copies.
  std::vector<long> records;
  for (long n = 1; n <= lastRecord; ++n)
    if (inGroup(n)) records.push_back(n);
  return records;
}

void copymanipulationrecords(Widget widget, std::span<const long> records, short level,
                             short mirror) {
  const WaitingCursorScope waiting(widget);
  for (long n : records) {
    // manipulateentity reads the index again for each number, which is needed because copying the
    // previous entry may have replaced cadindex.
    long record = n;
    manipulateentity(widget, &record, level, -1, mirror);
  }
}

void docopymanipulation(Widget widget, short level, long lastRecord, short mirror) {
  copymanipulationrecords(widget, selectedmanipulationrecords(lastRecord), level, mirror);
}

short domovemanipulation(Widget widget, short level, short preview, short mirror) {
  using namespace entity_rewriting;
  moveinscreen(-1, level, preview);
  // Nothing has been written yet, so a refusal only has to take back the preview on the screen;
  // the shift key skips the question.
  if (zeichnung.Use_QueryManip != 0 && qm_IsShiftKey() == 0 &&
      janein(widget, kRightTitle, kKeepMoveQuestion) != -1) {
    moveinscreen(0, level, preview);
    return 0;
  }
  const WaitingCursorScope waiting(widget);
  // Fixed once: nothing the move appends is visited.
  const long last = functiongetnextfreezindexrecord_lng() - 1;
  // inGroup leaves the entry in cadindex, which manipulateIndexed expects, so nothing may read
  // another index record between the two.
  for (long n = 1; n <= last; ++n)
    if (inGroup(n)) manipulateIndexed(widget, n, level, 0, mirror);
  return 1;
}
