// The entity readers: index records, lines, arcs, surfaces, solids,
// elements and attribute texts of the current drawing into the current
// records and the work arrays koor and linep. Nothing here writes a file.
#include "entity_readers.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "surface_writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

namespace {

constexpr char kReadSource[] = "tlv4read";
constexpr char kEdgeLimit[] = "Die maximale Kantengrenze ist bei den Flächen erreicht.";
constexpr double kDegree = 0.017453292519943295;
constexpr double kFullTurn = 6.283185307179586;

// Shown in the status line (kind 1) and traced at level 1.
void report(const char* text) {
  qm_Info(1, "", text);
  ctrace(1, text);
}

// Reports that the work arrays are full at `entry`.
void reportEdgeLimit(const char* function, long entry) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %s: %ld", function, kEdgeLimit, entry);
  report(text);
}

// Reports a failed read of `function` at the file position.
void reportReadError(const char* function, long position) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: Lesefehler %ld", function, position);
  report(text);
}

// Reads `size` bytes at the current position of the file.
bool readBytes(std::FILE* file, std::span<std::uint8_t> bytes) {
  return file != nullptr &&
         vdisk_fread(bytes.data(), static_cast<long>(bytes.size()), 1, file) == 1;
}

bool seekTo(std::FILE* file, long position) {
  return file != nullptr && position >= 0 && vdisk_fseek(file, position, 0) == 0;
}

// Reads a record of type R at the current position of the data file.
template <typename R, std::size_t N>
bool readRecord(std::FILE* file, R& record) {
  std::array<std::uint8_t, N> bytes;
  if (!readBytes(file, bytes)) return false;
  decodeRecord(bytes, record);
  return true;
}

// Reads the placement matrix at the current position into mx.
bool readMatrixFrom(std::FILE* file) {
  std::array<std::uint8_t, kPlacementMatrixSize> bytes;
  if (!readBytes(file, bytes)) return false;
  PlacementMatrix placement;
  decodeRecord(bytes, placement);
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 4; ++column)
      mx[dim2(&mx_ad, row, column)] = placement.values[(row - 1) * 4 + (column - 1)];
  return true;
}

// Upper bound shared by koor and linep.
long workBound() {
  return std::min<long>(koor_ad.upper[1], linep_ad.upper[1]);
}

bool pointFull() { return talvosys.pointRangeEnd >= workBound(); }
bool lineFull() { return talvosys.lineRangeEnd >= workBound(); }

// Starts a new work range behind the last entries.
void startRange() {
  talvosys.pointRangeStart = static_cast<std::int16_t>(talvosys.pointRangeEnd + 1);
  talvosys.lineRangeStart = static_cast<std::int16_t>(talvosys.lineRangeEnd + 1);
}

ModelPoint& pointAt(long i) { return koor[dim1(&koor_ad, static_cast<int>(i))]; }
WorkLine& lineAt(long i) { return linep[dim1(&linep_ad, static_cast<int>(i))]; }

// Appends a line between the two points; false when linep is full.
WorkLine* newLine(long from, long to) {
  if (lineFull()) return nullptr;
  ++talvosys.lineRangeEnd;
  WorkLine& line = lineAt(talvosys.lineRangeEnd);
  line.startPoint = static_cast<std::int16_t>(from);
  line.endPoint = static_cast<std::int16_t>(to);
  return &line;
}

void setLook(WorkLine& line, const char* color, const char* secondColor, std::uint8_t opacity,
             std::uint8_t pen, std::uint8_t width, std::uint8_t lineType, std::int8_t chord) {
  std::memcpy(line.color, color, kColorNameSize);
  std::memcpy(line.secondColor, secondColor, kColorNameSize);
  line.opacity = opacity;
  line.pen = pen;
  line.width = width;
  line.lineType = lineType;
  line.chordMarker = chord;
}

// Point of an arc of radius r at angle theta, placed by mx.
ModelPoint arcPoint(float radius, float theta) {
  float x = radius * std::cos(theta);
  float y = radius * std::sin(theta);
  float z = 0.0f;
  arcmatrix(&x, &y, &z);
  return {x, y, z};
}

// Moves theta one step s towards the sweep end e; false (theta kept) when
// the step would pass e.
bool stepTowards(float& theta, float s, float e) {
  if (e >= 0 ? theta + s > e : theta - s < e) return false;
  if (e >= 0)
    theta += s;
  else
    theta -= s;
  return true;
}

// True while theta has not reached the sweep end e.
bool shortOfEnd(float theta, float e) { return e >= 0 ? theta < e : theta > e; }

bool segmentsInRange(float segments, float low) {
  return !std::isnan(segments) && segments >= low && segments <= 360.0f;
}

// Reads the line entity's header and points; the points go to the two
// entries behind the last point.
bool readLineEntity() {
  std::FILE* data = talvosys.dataHandle;
  if (workBound() - talvosys.pointRangeEnd < 2 || lineFull()) {
    reportEdgeLimit("readline", talvosys.pointRangeEnd + 1);
    return false;
  }
  LinePoint first;
  LinePoint second;
  if (!seekTo(data, cadindex.dataOffset) ||
      !readRecord<LineHeader, kLineHeaderSize>(data, linieheader) ||
      !readRecord<LinePoint, kLinePointSize>(data, first) ||
      !readRecord<LinePoint, kLinePointSize>(data, second)) {
    reportReadError("readline", cadindex.dataOffset);
    return false;
  }
  liniedata = second;
  pointAt(talvosys.pointRangeEnd + 1) = {first.x, first.y, first.z};
  pointAt(talvosys.pointRangeEnd + 2) = {second.x, second.y, second.z};
  return true;
}

// Adds the line of the entity read by readLineEntity behind the last entries.
void appendLineEntity(std::uint8_t pen, std::uint8_t width, std::uint8_t lineType) {
  talvosys.pointRangeEnd = static_cast<std::int16_t>(talvosys.pointRangeEnd + 2);
  WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
  setLook(*line, linieheader.color, linieheader.secondColor, 100, pen, width, lineType, 0);
}

// Reads index record n into cadindex; false when it cannot be read.
bool readIndexRecord(long n, const char* function) {
  if (n <= 0 || n > (std::numeric_limits<std::int32_t>::max() - 32) / 23) return false;
  std::FILE* index = talvosys.indexHandle;
  if (index == nullptr) return false;
  if (!seekTo(index, indexRecordPosition(n))) {
    qm_Error(QM_ERR_SEEK, "", kReadSource, function, __LINE__);
    return false;
  }
  std::array<std::uint8_t, kIndexRecordSize> bytes;
  if (!readBytes(index, bytes)) return false;
  decodeRecord(bytes, cadindex);
  return true;
}

}  // namespace

short functionreadindex_short(long* n) {
  if (n == nullptr || !readIndexRecord(*n, "functionreadindex_short")) return 0;
  if (cadindex.dataOffset <= 0) return 0;
  if ((cadindex.flags & INDEX_HIDDEN) != 0) {
    if (talvosys.nestingLevel == 0) global_gruppevorhanden_short = -1;
    return 0;
  }
  if (zeichnung.Detail_ViewMode == 0) return -1;
  // Repaired in memory only; the file keeps its byte.
  if (cadindex.detailView > 2) cadindex.detailView = 0;
  return cadindex.detailView == 0 || cadindex.detailView == zeichnung.Detail_ViewMode ||
                 cadindex.geometryKind == GEOMETRY_ELEMENT
             ? -1
             : 0;
}

short qmCad_ReadErasedIndex(long* n) {
  if (n == nullptr || !readIndexRecord(*n, "qmCad_ReadErasedIndex")) return 0;
  return cadindex.dataOffset < 0 ? 1 : 0;
}

short functionreadlinie_short() {
  if (!readLineEntity()) return 0;
  startRange();
  if (linieheader.pen >= 8) linieheader.pen = 1;
  if (linieheader.lineType > 32) linieheader.lineType = 1;
  if (linieheader.width >= 4) linieheader.width = 1;
  appendLineEntity(linieheader.pen, linieheader.width, linieheader.lineType);
  return -1;
}

short functionreadlinieappend_short() {
  if (!readLineEntity()) return 0;
  appendLineEntity(linieheader.pen, linieheader.width, linieheader.lineType);
  return -1;
}

short readmatrix() {
  if (readMatrixFrom(talvosys.dataHandle)) return -1;
  report("readmatrix: Lesefehler der Matrix");
  return 0;
}

short readarc() {
  std::FILE* data = talvosys.dataHandle;
  if (!seekTo(data, cadindex.dataOffset) || !readRecord<ArcRecord, kArcRecordSize>(data, arc)) {
    reportReadError("readarc", cadindex.dataOffset);
    return 0;
  }
  // Repaired in memory only.
  if (!segmentsInRange(arc.segments, 6.0f)) arc.segments = 90.0f;
  return readmatrix();
}

short buildarc() {
  startRange();
  const float e = static_cast<float>(arc.sweep * kDegree);
  const float s = static_cast<float>(kFullTurn / arc.segments);
  const long firstLine = talvosys.lineRangeEnd + 1;
  float theta = 0.0f;
  bool first = true;
  auto addPoint = [&](float angle) {
    if (pointFull() || (!first && lineFull())) {
      reportEdgeLimit("buildarc", talvosys.pointRangeEnd + 1);
      return false;
    }
    ++talvosys.pointRangeEnd;
    pointAt(talvosys.pointRangeEnd) = arcPoint(arc.radius, angle);
    if (!first) {
      WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
      setLook(*line, arc.color, arc.secondColor, 100, arc.pen, arc.width, arc.lineType, -1);
    }
    first = false;
    return true;
  };
  do {
    if (!addPoint(theta)) return 0;
  } while (stepTowards(theta, s, e));
  if (shortOfEnd(theta, e) && !addPoint(e)) return 0;
  return talvosys.lineRangeEnd >= firstLine ? -1 : 0;
}

short functionreadsurf_short(Widget, short convert, short* hasArcs, void*) {
  if (hasArcs != nullptr) *hasArcs = 0;
  startRange();
  const long firstLine = talvosys.lineRangeEnd + 1;
  std::FILE* data = talvosys.dataHandle;
  const long offset = cadindex.dataOffset;
  char text[200];
  if (!seekTo(data, offset)) {
    std::snprintf(text, sizeof text, "surface-pointererror %ld", offset);
    report(text);
    return 0;
  }
  if (!readRecord<SurfaceHeader, kSurfaceHeaderSize>(data, polygheader)) {
    std::snprintf(text, sizeof text, "surface-readerror %ld", offset);
    report(text);
    return 0;
  }
  if (polygheader.edgeUnits < 1) {
    std::snprintf(text, sizeof text, "%s surface-error, %d edges, %ld entity",
                  "functionreadsurf_short", polygheader.edgeUnits, offset);
    report(text);
  }
  // Repaired in memory only.
  if (polygheader.opacity <= 1) polygheader.opacity = 100;

  auto full = [&](const char* where, long number) {
    std::snprintf(text, sizeof text, where, kEdgeLimit, static_cast<int>(number));
    report(text);
    return static_cast<short>(0);
  };

  bool afterArc = false;
  bool hasPoint = false;
  for (int u = 1; u <= polygheader.edgeUnits;) {
    if (!readRecord<SurfaceVertex, kSurfaceVertexSize>(data, polygdata)) {
      std::snprintf(text, sizeof text, "Flächenlesefehler bei Kante %d.", u);
      report(text);
      return 0;
    }
    const bool arcMarker = polygdata.lineType == 0 && polygdata.pen == kVertexArcMarker;
    if (!arcMarker) {
      if (!afterArc) {
        if (pointFull()) return full("readsurf(5) %s: %d", talvosys.pointRangeEnd + 1);
        ++talvosys.pointRangeEnd;
      }
      pointAt(talvosys.pointRangeEnd) = {polygdata.x, polygdata.y, polygdata.z};
      if (hasPoint && polygdata.lineType != kVertexJump) {
        WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
        if (line == nullptr) return full("readsurf(6) %s: %d", talvosys.lineRangeEnd + 1);
        setLook(*line, polygdata.color, polygheader.fillColor, polygheader.opacity, polygdata.pen,
                polygdata.width, polygdata.lineType, 0);
      }
      ++u;
      afterArc = false;
      hasPoint = true;
      continue;
    }

    if (hasArcs != nullptr) *hasArcs = -1;
    if (!readRecord<SurfaceArc, kSurfaceArcSize>(data, polygarc) || !readMatrixFrom(data)) {
      std::snprintf(text, sizeof text, "Flächenlesefehler bei Kante %d.", u);
      report(text);
      return 0;
    }
    // Repaired in memory only.
    if (!segmentsInRange(polygarc.segments, 3.0f)) polygarc.segments = 36.0f;
    const float e = static_cast<float>(polygarc.sweep * kDegree);
    const float s = static_cast<float>(kFullTurn / polygarc.segments);
    float theta = 0.0f;
    ModelPoint last{};
    do {
      if (!hasPoint) {
        if (pointFull()) return full("readsurf(1) %s: %d", talvosys.pointRangeEnd + 1);
        ++talvosys.pointRangeEnd;
      }
      last = arcPoint(polygarc.radius, theta);
      pointAt(talvosys.pointRangeEnd) = last;
      if (afterArc) {
        WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
        if (line == nullptr) return full("readsurf(2) %s: %d", talvosys.lineRangeEnd + 1);
        setLook(*line, polygarc.color, polygheader.fillColor, polygheader.opacity, polygarc.pen,
                polygarc.width, polygarc.lineType, -1);
      }
      afterArc = true;
      hasPoint = false;
    } while (stepTowards(theta, s, e));
    if (shortOfEnd(theta, e)) {
      const ModelPoint end = arcPoint(polygarc.radius, e);
      const double dx = static_cast<double>(end.x) - last.x;
      const double dy = static_cast<double>(end.y) - last.y;
      const double dz = static_cast<double>(end.z) - last.z;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) > polygarc.radius / polygarc.segments) {
        if (pointFull()) return full("readsurf(3) %s: %d", talvosys.pointRangeEnd + 1);
        ++talvosys.pointRangeEnd;
        pointAt(talvosys.pointRangeEnd) = end;
        WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
        if (line == nullptr) return full("readsurf(4) %s: %d", talvosys.lineRangeEnd + 1);
        setLook(*line, polygarc.color, polygheader.fillColor, polygheader.opacity, polygarc.pen,
                polygarc.width, polygarc.lineType, -1);
      }
    }
    u += kArcGroupEdgeUnits;
  }

  if (convert != 0) {
    if (polygheader.curveMode == 1) return functionformarea2bezier_short();
    if (polygheader.curveMode == 2) return functionformarea2spline_short();
  }
  return talvosys.lineRangeEnd >= firstLine ? -1 : 0;
}

short functionreadsimplesolid_short(Widget widget, char* sign, short capsOnly) {
  std::FILE* data = talvosys.dataHandle;
  if (!seekTo(data, cadindex.dataOffset)) {
    qm_Error(QM_ERR_SEEK, "", kReadSource, "functionreadsimplesolid_short", __LINE__);
    return 0;
  }
  if (!readRecord<SimpleSolid, kSimpleSolidSize>(data, solidkoerper)) {
    qm_Error(QM_ERR_READ, "", kReadSource, "functionreadsimplesolid_short", __LINE__);
    return 0;
  }
  if (sign != nullptr) std::snprintf(sign, 2, "%c", solidkoerper.sign == 'n' ? 'n' : 'p');
  char text[200];
  if (solidkoerper.surface1 < 4 || solidkoerper.surface2 < 4) {
    std::snprintf(text, sizeof text, "Der Körper hat einen defekten Flächenzeiger. (%s %d)",
                  kReadSource, __LINE__);
    qm_Error(QM_ERR_PROGRAM, text, kReadSource, "functionreadsimplesolid_short", __LINE__);
    return 0;
  }

  long firstPoint[2] = {};
  long firstLine[2] = {};
  long lastLine[2] = {};
  const std::int32_t references[2] = {solidkoerper.surface1, solidkoerper.surface2};
  for (int i = 0; i < 2; ++i) {
    long n = references[i] - kEntityReferenceBias;
    if (functionreadindex_short(&n) == 0) {
      qm_Error(QM_ERR_READ, "", kReadSource, "functionreadsimplesolid_short", __LINE__);
      return 0;
    }
    if (cadindex.geometryKind != GEOMETRY_SURFACE) {
      std::snprintf(text, sizeof text, "Der Körper hat keine Fläche 1. (%s %d)", kReadSource,
                    __LINE__);
      qm_Error(QM_ERR_PROGRAM, text, kReadSource, "functionreadsimplesolid_short", __LINE__);
      return 0;
    }
    const int application = cadindex.applicationType;
    if (application != 1 && application != 3 && application != 22) {
      std::snprintf(text, sizeof text,
                    "Der Körper %d hat eine Fläche in einem alten Format. (Applikation:%d)",
                    i == 0 ? 2 : 1, application);
      ctrace(1, text);
      return 0;
    }
    if (functionreadsurf_short(widget, 1, nullptr, nullptr) == 0) return 0;
    firstPoint[i] = talvosys.pointRangeStart;
    firstLine[i] = talvosys.lineRangeStart;
    lastLine[i] = talvosys.lineRangeEnd;
  }

  const auto spanBoth = [&] {
    talvosys.pointRangeStart = static_cast<std::int16_t>(firstPoint[0]);
    talvosys.lineRangeStart = static_cast<std::int16_t>(firstLine[0]);
  };
  if (capsOnly != 0) {
    spanBoth();
    return -1;
  }

  const bool wall = cadindex.applicationType == 3 || cadindex.applicationType == 22;
  const long lines1 = lastLine[0] - firstLine[0] + 1;
  const long firstSide = talvosys.lineRangeEnd + 1;
  for (long k = 0; k < lines1; ++k) {
    const long number = k + 1;  // line number within surface 1
    if (wall && number != 2 && number != 3 && number != 5 && number != 6) continue;
    const WorkLine& look = lineAt(wall ? firstLine[0] + 1 : firstLine[0] + k);
    const long from = firstPoint[0] + k;
    const long to = firstPoint[1] + k;
    if (to > talvosys.pointRangeEnd) break;
    WorkLine* line = newLine(from, to);
    if (line == nullptr) {
      std::snprintf(text, sizeof text, "readsolid %s: %d", kEdgeLimit, talvosys.lineRangeEnd + 1);
      report(text);
      return 0;
    }
    std::uint8_t pen = look.pen;
    if (wall && zeichnung.Use_Wandeckendarstellung == 0) pen = 255;
    setLook(*line, look.color, look.secondColor, look.opacity, pen, look.width, look.lineType, 0);
  }
  spanBoth();
  return talvosys.lineRangeEnd >= firstSide ? -1 : 0;
}

short functionreadkomplexsolid_short() {
  std::FILE* data = talvosys.dataHandle;
  if (!seekTo(data, cadindex.dataOffset) ||
      !readRecord<ComplexSolid, kComplexSolidSize>(data, ksolid)) {
    reportReadError("functionreadkomplexsolid_short", cadindex.dataOffset);
    return 0;
  }
  if (ksolid.sign != 'n') ksolid.sign = 'p';
  return -1;
}

short readelement() {
  std::FILE* data = talvosys.dataHandle;
  if (!seekTo(data, cadindex.dataOffset)) {
    qm_Error(QM_ERR_SEEK, "", kReadSource, "readelement", __LINE__);
    return 0;
  }
  if (!readRecord<ElementRecord, kElementRecordSize>(data, element) || !readMatrixFrom(data)) {
    qm_Error(QM_ERR_READ, "", kReadSource, "readelement", __LINE__);
    return 0;
  }
  return 1;
}

short readzattribut() {
  attribut[0] = '\0';
  if (cadindex.attributeOffset <= 0 || cadindex.attributeLength < 1 ||
      cadindex.attributeLength > kMaxAttributeLength) {
    cadindex.attributeOffset = 0;
    cadindex.attributeLength = 0;
    return 0;
  }
  std::FILE* data = talvosys.targetDataHandle;
  const std::size_t length = static_cast<std::size_t>(cadindex.attributeLength);
  if (!seekTo(data, cadindex.attributeOffset) ||
      !readBytes(data, std::span(reinterpret_cast<std::uint8_t*>(attribut), length))) {
    attribut[0] = '\0';
    reportReadError("readzattribut", cadindex.attributeOffset);
    return 0;
  }
  attribut[length] = '\0';
  return -1;
}

short readpolygonheader() {
  std::FILE* data = talvosys.dataHandle;
  if (!seekTo(data, cadindex.dataOffset) ||
      !readRecord<SurfaceHeader, kSurfaceHeaderSize>(data, polygheader)) {
    reportReadError("readpolygonheader", cadindex.dataOffset);
  }
  return 0;
}

long getsurfacedatabytes(long position) {
  std::FILE* data = talvosys.dataHandle;
  char text[200];
  const auto fail = [&](int where, const char* what) {
    std::snprintf(text, sizeof text, "[%s(%d)] %s", "getsurfacedatabytes", where, what);
    report(text);
  };
  if (!seekTo(data, position)) {
    fail(2, "Positionierungsfehler");
    return 0;
  }
  SurfaceHeader header;
  if (!readRecord<SurfaceHeader, kSurfaceHeaderSize>(data, header)) {
    fail(1, "Lesefehler");
    return 0;
  }
  long bytes = 0;
  for (int u = 1; u <= header.edgeUnits;) {
    SurfaceVertex vertex;
    if (!readRecord<SurfaceVertex, kSurfaceVertexSize>(data, vertex)) {
      fail(1, "Innerer Schleifenfehler");
      return bytes;
    }
    if (vertex.lineType == 0 && vertex.pen == kVertexArcMarker) {
      if (vdisk_fseek(data, static_cast<long>(kSurfaceArcSize + kPlacementMatrixSize), 1) != 0) {
        fail(1, "Innerer Schleifenfehler");
        return bytes;
      }
      bytes += static_cast<long>(kArcGroupSize);
      u += kArcGroupEdgeUnits;
    } else {
      bytes += static_cast<long>(kSurfaceVertexSize);
      ++u;
    }
  }
  return bytes;
}
