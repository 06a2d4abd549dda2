// The entity readers: index records, lines, arcs, surfaces, solids,
// elements and attribute texts of the current drawing into the current
// records and the work arrays koor and linep. Nothing here writes a file.
#include "entity_readers.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "qm_bytes.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "record_io.h"
#include "surface_writers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

namespace {

constexpr char kReadSource[] = "tlv4read";
constexpr char kEdgeLimit[] = "Die maximale Kantengrenze ist bei den Flächen erreicht.";
constexpr char kEdgeUnreadable[] = "Flächenlesefehler bei Kante %d.";
constexpr char kMatrixUnreadable[] = "readmatrix: Lesefehler der Matrix";
constexpr char kDefectiveFacePointer[] = "Der Körper hat einen defekten Flächenzeiger. (%s %d)";
constexpr char kNoFirstFace[] = "Der Körper hat keine Fläche 1. (%s %d)";
constexpr char kOldFaceFormat[] =
    "Der Körper %d hat eine Fläche in einem alten Format. (Applikation:%d)";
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

// Reads the placement matrix at the current position into mx.
bool readMatrixFrom(std::FILE* file) {
  PlacementMatrix placement;
  if (!record_io::read<kPlacementMatrixSize>(file, placement)) return false;
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 4; ++column)
      mx[dim2(&mx_ad, row, column)] = placement.values[(row - 1) * 4 + (column - 1)];
  return true;
}

// An entity's records read from the data file: its bytes (as far as the
// index record's length says, up to a window) are taken where the held
// page has them, else in one read, and decoded from memory; records beyond
// them are read from the file as before. At the end the file stands after
// the last record taken, as record-by-record reads leave it.
class EntityByteReader {
 public:
  explicit EntityByteReader(std::FILE* file) : file_(file) {}
  EntityByteReader(const EntityByteReader&) = delete;
  EntityByteReader& operator=(const EntityByteReader&) = delete;
  ~EntityByteReader() {
    if (held_ > 0) vdisk_fseek(file_, start_ + taken_, SEEK_SET);
  }

  // Goes to `offset` (a negative one fails) and takes up to `length` bytes.
  template <typename On = record_io::Quiet>
  bool start(long offset, std::uint32_t length, const On& on = {}) {
    const long wanted = static_cast<long>(std::min<std::uint32_t>(length, kWindow));
    if (offset >= 0 && wanted > 0) {
      if (const char* page = vdisk_take(file_, offset, wanted)) {
        start_ = offset;
        held_ = wanted;
        bytes_ = reinterpret_cast<const std::uint8_t*>(page);
        return true;
      }
    }
    if (!record_io::seekUnlessNegative(file_, offset, on)) return false;
    start_ = offset;
    if (wanted <= 0) return true;
    long available = 0;
    const char* page = vdisk_peek(file_, offset, wanted, &available);
    if (page != nullptr && available == wanted) {
      held_ = available;
      bytes_ = reinterpret_cast<const std::uint8_t*>(page);
    } else {
      held_ = vdisk_fread(buffer_.data(), 1, wanted, file_);
      bytes_ = buffer_.data();
    }
    return true;
  }

  // The next N bytes where they are held in memory, else null (nothing
  // taken).
  template <std::size_t N>
  const std::uint8_t* take() {
    if (taken_ + static_cast<long>(N) > held_) return nullptr;
    const std::uint8_t* image = bytes_ + taken_;
    taken_ += static_cast<long>(N);
    return image;
  }

  // The next N bytes as a record; false when they cannot be read.
  template <std::size_t N, typename R>
  bool read(R& record) {
    if (const std::uint8_t* image = take<N>())
      return decodeRecord(std::span<const std::uint8_t>(image, N), record);
    leaveMemory();
    return record_io::read<N>(file_, record);
  }

  // The placement matrix as the next 64 bytes, into mx.
  bool readMatrix() {
    PlacementMatrix placement;
    if (!read<kPlacementMatrixSize>(placement)) return false;
    for (int row = 1; row <= 4; ++row)
      for (int column = 1; column <= 4; ++column)
        mx[dim2(&mx_ad, row, column)] = placement.values[(row - 1) * 4 + (column - 1)];
    return true;
  }

 private:
  static constexpr long kWindow = 4096;

  // Further records come from the file, from the first one not taken.
  void leaveMemory() {
    if (held_ == 0) return;
    vdisk_fseek(file_, start_ + taken_, SEEK_SET);
    held_ = 0;
    taken_ = 0;
  }

  std::FILE* file_;
  long start_ = 0;
  long held_ = 0;
  long taken_ = 0;
  const std::uint8_t* bytes_ = nullptr;  // the held page's or buffer_
  std::array<std::uint8_t, kWindow> buffer_;
};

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

// Appends a line between the two points; false when linep is full.
WorkLine* newLine(long from, long to) {
  if (lineFull()) return nullptr;
  ++talvosys.lineRangeEnd;
  WorkLine& line = workLine(talvosys.lineRangeEnd);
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

// The work matrix mx as one arc's walk uses it: read (and checked) once per
// arc, each point then placed with the arithmetic of arcmatrix.
class ReaderArcPlacement {
 public:
  ReaderArcPlacement() {
    for (int row = 1; row <= 4; ++row)
      for (int column = 1; column <= 3; ++column)
        entries_[row - 1][column - 1] = mx[dim2(&mx_ad, row, column)];
  }

  // Point of an arc of radius r at the angle of the cosine and sine given.
  ModelPoint at(float radius, float cosine, float sine) const {
    const double p[3] = {radius * cosine, radius * sine, 0.0f};
    double q[3];
    for (int column = 0; column < 3; ++column)
      q[column] = p[0] * entries_[0][column] + p[1] * entries_[1][column] +
                  p[2] * entries_[2][column] + entries_[3][column];
    return {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
  }

 private:
  double entries_[4][3];
};

// The cosines and sines of an arc walk's angles 0, s, 2s, ... (each the
// float sum of the one before and s, as the walk steps them) for one step
// and direction, filled as walks reach them: the arcs of a drawing mostly
// share their segments, so each angle's functions are computed once.
class ArcAngleTable {
 public:
  bool holds(float step, bool forward) const {
    return filled_ > 0 && step_ == step && forward_ == forward;
  }
  void restart(float step, bool forward) {
    step_ = step;
    forward_ = forward;
    filled_ = 0;
    hasEnd_ = false;
  }

  // Cosine and sine of the k-th angle theta; a walk asks for k = 0, 1, ...
  // in turn, so k is at most the count filled.
  void get(int k, float theta, float& cosine, float& sine) {
    if (k < filled_) {
      cosine = cosines_[k];
      sine = sines_[k];
      return;
    }
    cosine = std::cos(theta);
    sine = std::sin(theta);
    if (k == filled_ && k < kAngles) {
      cosines_[k] = cosine;
      sines_[k] = sine;
      ++filled_;
    }
  }

  // Cosine and sine of an arc's end angle e; the last one is kept, as arcs
  // of one step mostly share their sweep too.
  void getEnd(float e, float& cosine, float& sine) {
    if (!hasEnd_ || std::bit_cast<std::uint32_t>(e) != std::bit_cast<std::uint32_t>(end_)) {
      end_ = e;
      endCosine_ = std::cos(e);
      endSine_ = std::sin(e);
      hasEnd_ = true;
    }
    cosine = endCosine_;
    sine = endSine_;
  }

 private:
  static constexpr int kAngles = 400;
  float step_ = 0.0f;
  bool forward_ = true;
  int filled_ = 0;
  float cosines_[kAngles];
  float sines_[kAngles];
  bool hasEnd_ = false;
  float end_ = 0.0f;
  float endCosine_ = 0.0f;
  float endSine_ = 0.0f;
};

// The tables of the last two steps used (arcs and surface arcs may differ).
ArcAngleTable& arcAngleTable(float step, bool forward) {
  static ArcAngleTable tables[2];
  static int older = 0;
  for (int i = 0; i < 2; ++i) {
    if (!tables[i].holds(step, forward)) continue;
    older = 1 - i;
    return tables[i];
  }
  ArcAngleTable& table = tables[older];
  older = 1 - older;
  table.restart(step, forward);
  return table;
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

// What becomes of an arc's end point when its steps stop short of the sweep
// end: the arc readers add it always, the surface reader only when it lies
// farther than radius / segments from the last step point.
enum class ArcEnd { always, whenApart };

// Walks the points of an arc of `radius`, placed by mx, from angle 0 towards
// the sweep (degrees) in steps of a full turn / segments, handing each to
// place(point, isEnd); the end point follows the rule `end`. Stops with
// false as soon as place does.
template <typename Place>
bool stepArc(float radius, float sweep, float segments, ArcEnd end, Place place) {
  const float e = static_cast<float>(sweep * kDegree);
  const float s = static_cast<float>(kFullTurn / segments);
  const ReaderArcPlacement placement;
  ArcAngleTable& angles = arcAngleTable(s, e >= 0);
  float theta = 0.0f;
  ModelPoint last{};
  int k = 0;
  do {
    float cosine = 0.0f;
    float sine = 0.0f;
    angles.get(k++, theta, cosine, sine);
    last = placement.at(radius, cosine, sine);
    if (!place(last, false)) return false;
  } while (stepTowards(theta, s, e));
  if (!shortOfEnd(theta, e)) return true;
  float endCosine = 0.0f;
  float endSine = 0.0f;
  angles.getEnd(e, endCosine, endSine);
  const ModelPoint endPoint = placement.at(radius, endCosine, endSine);
  if (end == ArcEnd::whenApart) {
    const double dx = static_cast<double>(endPoint.x) - last.x;
    const double dy = static_cast<double>(endPoint.y) - last.y;
    const double dz = static_cast<double>(endPoint.z) - last.z;
    const bool apart = std::sqrt(dx * dx + dy * dy + dz * dz) > radius / segments;
    if (!apart) return true;
  }
  return place(endPoint, true);
}

bool isArcMarker(const SurfaceVertex& vertex) {
  return vertex.lineType == 0 && vertex.pen == kVertexArcMarker;
}

// The same from a vertex's bytes (line type at 20, pen at 21). Fields used
// right after decoding are taken from the bytes rather than from the
// record just decoded: one load of fields the decoder stored one by one
// would wait for all their stores.
bool isArcMarkerImage(const std::uint8_t* image) {
  return image[20] == 0 && image[21] == kVertexArcMarker;
}

// What a surface reader takes of a vertex: its point and the look of the
// edge ending there.
struct VertexTaken {
  ModelPoint point;
  const char* color;  // kColorNameSize bytes
  std::uint8_t lineType;
  std::uint8_t pen;
  std::uint8_t width;
};

// The same from a vertex's bytes (colour at 0, line type, pen and width at
// 20 to 22, x, y, z at 24, 28, 32); `image` outlives the result.
VertexTaken vertexTakenOfImage(const std::uint8_t* image) {
  const qm_bytes::ConstBytes bytes(image, kSurfaceVertexSize);
  return {{qm_bytes::get<float>(bytes, 24), qm_bytes::get<float>(bytes, 28),
           qm_bytes::get<float>(bytes, 32)},
          reinterpret_cast<const char*>(image),
          image[20],
          image[21],
          image[22]};
}

VertexTaken vertexTakenOf(const SurfaceVertex& vertex) {
  return {{vertex.x, vertex.y, vertex.z}, vertex.color, vertex.lineType, vertex.pen,
          vertex.width};
}

// The next point record of a line as `place`, taken from the bytes where
// they are in memory (see isArcMarkerImage).
bool readLinePoint(EntityByteReader& bytes, ModelPoint& place) {
  if (const std::uint8_t* image = bytes.take<kLinePointSize>()) {
    const qm_bytes::ConstBytes view(image, kLinePointSize);
    place = {qm_bytes::get<float>(view, 0), qm_bytes::get<float>(view, 4),
             qm_bytes::get<float>(view, 8)};
    return true;
  }
  LinePoint point;
  if (!bytes.read<kLinePointSize>(point)) return false;
  place = {point.x, point.y, point.z};
  return true;
}

// Reads the line entity's header and points; the points go to the two
// entries behind the last point.
bool readLineEntity() {
  std::FILE* data = talvosys.dataHandle;
  if (workBound() - talvosys.pointRangeEnd < 2 || lineFull()) {
    reportEdgeLimit("readline", talvosys.pointRangeEnd + 1);
    return false;
  }
  ModelPoint from{};
  ModelPoint to{};
  EntityByteReader bytes{data};
  if (!bytes.start(cadindex.dataOffset, cadindex.dataLength) ||
      !bytes.read<kLineHeaderSize>(linieheader) || !readLinePoint(bytes, from) ||
      !readLinePoint(bytes, to)) {
    reportReadError("readline", cadindex.dataOffset);
    return false;
  }
  liniedata = {to.x, to.y, to.z};
  workPoint(talvosys.pointRangeEnd + 1) = from;
  workPoint(talvosys.pointRangeEnd + 2) = to;
  return true;
}

// Adds the line of the entity read by readLineEntity behind the last entries.
void appendLineEntity(std::uint8_t pen, std::uint8_t width, std::uint8_t lineType) {
  talvosys.pointRangeEnd = static_cast<std::int16_t>(talvosys.pointRangeEnd + 2);
  WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
  setLook(*line, linieheader.color, linieheader.secondColor, 100, pen, width, lineType, 0);
}

// Reads the surface header at `offset` into polygheader; false (reported)
// when it cannot be read.
bool readSurfaceHeader(EntityByteReader& data, long offset, std::uint32_t length) {
  char text[200];
  if (!data.start(offset, length)) {
    std::snprintf(text, sizeof text, "surface-pointererror %ld", offset);
    report(text);
    return false;
  }
  if (!data.read<kSurfaceHeaderSize>(polygheader)) {
    std::snprintf(text, sizeof text, "surface-readerror %ld", offset);
    report(text);
    return false;
  }
  if (polygheader.edgeUnits < 1) {
    std::snprintf(text, sizeof text, "%s surface-error, %d edges, %ld entity",
                  "functionreadsurf_short", polygheader.edgeUnits, offset);
    report(text);
  }
  // Repaired in memory only.
  if (polygheader.opacity <= 1) polygheader.opacity = 100;
  return true;
}

// Reports that the work arrays are full at `entry` in step `step` of the
// surface reader; false.
bool surfaceFull(int step, long entry) {
  char text[200];
  std::snprintf(text, sizeof text, "readsurf(%d) %s: %d", step, kEdgeLimit,
                static_cast<int>(entry));
  report(text);
  return false;
}

// Reports a failed read at edge unit `unit`; false.
bool surfaceEdgeUnreadable(int unit) {
  char text[200];
  std::snprintf(text, sizeof text, kEdgeUnreadable, unit);
  report(text);
  return false;
}

// Reads the edges behind polygheader into points and lines of the work
// arrays. A vertex right after an arc group takes the place of the arc's
// last point, and the first point of an arc group the place of the vertex
// right before it; neither gets a line to the point it replaces.
class SurfaceEdgeReader {
 public:
  explicit SurfaceEdgeReader(EntityByteReader& data) : data_(data) {}

  // All edge units; false (reported) when one cannot be read or placed.
  // polygdata then holds the last vertex read.
  bool readAll(short* hasArcs) {
    const bool read = readUnits(hasArcs);
    settleVertex();
    return read;
  }

 private:
  bool readUnits(short* hasArcs) {
    for (int unit = 1; unit <= polygheader.edgeUnits;) {
      bool marker = false;
      if (!readVertex(marker)) return surfaceEdgeUnreadable(unit);
      if (!marker) {
        if (!placeVertex()) return false;
        ++unit;
        continue;
      }
      if (hasArcs != nullptr) *hasArcs = -1;
      if (!placeArcGroup(unit)) return false;
      unit += kArcGroupEdgeUnits;
    }
    return true;
  }

  // The next vertex (into vertex_); `marker` tells whether it marks an arc
  // group. A vertex taken from memory is decoded into polygdata only when
  // no other one follows it: its point and look are taken from the bytes.
  bool readVertex(bool& marker) {
    if (const std::uint8_t* image = data_.take<kSurfaceVertexSize>()) {
      marker = isArcMarkerImage(image);
      vertex_ = vertexTakenOfImage(image);
      lastImage_ = image;
      return true;
    }
    settleVertex();
    if (!data_.read<kSurfaceVertexSize>(polygdata)) return false;
    marker = isArcMarker(polygdata);
    vertex_ = vertexTakenOf(polygdata);
    return true;
  }

  // Decodes the last vertex taken from memory into polygdata, before a read
  // from the file may change the bytes it lies in.
  void settleVertex() {
    if (lastImage_ != nullptr)
      decodeRecord(std::span<const std::uint8_t>(lastImage_, kSurfaceVertexSize), polygdata);
    lastImage_ = nullptr;
  }

  // The vertex read last, with the line from the point before unless it
  // jumps.
  bool placeVertex() {
    if (!afterArc_) {
      if (pointFull()) return surfaceFull(5, talvosys.pointRangeEnd + 1);
      ++talvosys.pointRangeEnd;
    }
    workPoint(talvosys.pointRangeEnd) = vertex_.point;
    if (hasPoint_ && vertex_.lineType != kVertexJump) {
      WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
      if (line == nullptr) return surfaceFull(6, talvosys.lineRangeEnd + 1);
      setLook(*line, vertex_.color, polygheader.fillColor, polygheader.opacity, vertex_.pen,
              vertex_.width, vertex_.lineType, 0);
    }
    afterArc_ = false;
    hasPoint_ = true;
    return true;
  }

  // The arc record and matrix behind an arc marker at `unit`, stepped into
  // chords; the end point only when it lies apart from the last step.
  bool placeArcGroup(int unit) {
    settleVertex();
    if (!data_.read<kSurfaceArcSize>(polygarc) || !data_.readMatrix())
      return surfaceEdgeUnreadable(unit);
    // Repaired in memory only.
    if (!segmentsInRange(polygarc.segments, 3.0f)) polygarc.segments = 36.0f;
    const auto place = [this](const ModelPoint& point, bool isEnd) {
      return placeArcPoint(point, isEnd);
    };
    return stepArc(polygarc.radius, polygarc.sweep, polygarc.segments, ArcEnd::whenApart, place);
  }

  // One point of an arc group, with the chord from the arc point before.
  bool placeArcPoint(const ModelPoint& point, bool isEnd) {
    if (!hasPoint_) {
      if (pointFull()) return surfaceFull(isEnd ? 3 : 1, talvosys.pointRangeEnd + 1);
      ++talvosys.pointRangeEnd;
    }
    workPoint(talvosys.pointRangeEnd) = point;
    if (afterArc_) {
      WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
      if (line == nullptr) return surfaceFull(isEnd ? 4 : 2, talvosys.lineRangeEnd + 1);
      setLook(*line, polygarc.color, polygheader.fillColor, polygheader.opacity, polygarc.pen,
              polygarc.width, polygarc.lineType, -1);
    }
    afterArc_ = true;
    hasPoint_ = false;
    return true;
  }

  EntityByteReader& data_;
  VertexTaken vertex_{};  // of the last vertex read
  const std::uint8_t* lastImage_ = nullptr;  // its bytes when not decoded yet
  bool afterArc_ = false;  // the last point placed belongs to an arc group
  bool hasPoint_ = false;  // the last point placed is a vertex
};

// Reads index record n into cadindex; false when it cannot be read.
bool readIndexRecord(long n, const char* function) {
  if (n <= 0 || n > (std::numeric_limits<std::int32_t>::max() - 32) / 23) return false;
  std::FILE* index = talvosys.indexHandle;
  if (index == nullptr) return false;
  // Decoded where the held page has the record, else seek and read.
  if (const char* image = vdisk_take(index, indexRecordPosition(n), kIndexRecordSize))
    return decodeRecord(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image), kIndexRecordSize),
        cadindex);
  return record_io::seek(index, indexRecordPosition(n),
                         record_io::Report{kReadSource, function, __LINE__}) &&
         record_io::read<kIndexRecordSize>(index, cadindex);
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
  report(kMatrixUnreadable);
  return 0;
}

short readarc() {
  EntityByteReader data{talvosys.dataHandle};
  if (!data.start(cadindex.dataOffset, cadindex.dataLength) ||
      !data.read<kArcRecordSize>(arc)) {
    reportReadError("readarc", cadindex.dataOffset);
    return 0;
  }
  // Repaired in memory only.
  if (!segmentsInRange(arc.segments, 6.0f)) arc.segments = 90.0f;
  if (data.readMatrix()) return -1;
  report(kMatrixUnreadable);
  return 0;
}

short buildarc() {
  startRange();
  const long firstLine = talvosys.lineRangeEnd + 1;
  bool first = true;
  const auto addPoint = [&](const ModelPoint& point, bool) {
    if (pointFull() || (!first && lineFull())) {
      reportEdgeLimit("buildarc", talvosys.pointRangeEnd + 1);
      return false;
    }
    ++talvosys.pointRangeEnd;
    workPoint(talvosys.pointRangeEnd) = point;
    if (!first) {
      WorkLine* line = newLine(talvosys.pointRangeEnd - 1, talvosys.pointRangeEnd);
      setLook(*line, arc.color, arc.secondColor, 100, arc.pen, arc.width, arc.lineType, -1);
    }
    first = false;
    return true;
  };
  if (!stepArc(arc.radius, arc.sweep, arc.segments, ArcEnd::always, addPoint)) return 0;
  return talvosys.lineRangeEnd >= firstLine ? -1 : 0;
}

short functionreadsurf_short(Widget, short convert, short* hasArcs, void*) {
  if (hasArcs != nullptr) *hasArcs = 0;
  startRange();
  const long firstLine = talvosys.lineRangeEnd + 1;
  {
    EntityByteReader data{talvosys.dataHandle};
    if (!readSurfaceHeader(data, cadindex.dataOffset, cadindex.dataLength)) return 0;
    SurfaceEdgeReader edges{data};
    if (!edges.readAll(hasArcs)) return 0;
  }
  if (convert != 0) {
    if (polygheader.curveMode == 1) return functionformarea2bezier_short();
    if (polygheader.curveMode == 2) return functionformarea2spline_short();
  }
  return talvosys.lineRangeEnd >= firstLine ? -1 : 0;
}

namespace {

// Reads the simple solid at cadindex into solidkoerper and its sign ("p"
// or "n") into `sign`; false (reported) when it cannot be read or a surface
// reference is broken.
bool readSimpleSolid(char* sign) {
  std::FILE* data = talvosys.dataHandle;
  const record_io::Report failure{kReadSource, "functionreadsimplesolid_short", __LINE__};
  if (!record_io::seekUnlessNegative(data, cadindex.dataOffset, failure) ||
      !record_io::read<kSimpleSolidSize>(data, solidkoerper, failure))
    return false;
  if (sign != nullptr) std::snprintf(sign, 2, "%c", solidkoerper.sign == 'n' ? 'n' : 'p');
  if (solidkoerper.surface1 < 4 || solidkoerper.surface2 < 4) {
    char text[200];
    std::snprintf(text, sizeof text, kDefectiveFacePointer, kReadSource, __LINE__);
    qm_Error(QM_ERR_PROGRAM, text, kReadSource, "functionreadsimplesolid_short", __LINE__);
    return false;
  }
  return true;
}

// The work ranges one surface of a solid was read into.
struct SolidSurface {
  long firstPoint = 0;
  long firstLine = 0;
  long lastLine = 0;
};

// Reads surface `index` (0 or 1) of the solid, referenced by `reference`,
// as a new work range into `range`; false (reported) when it is missing,
// not a surface, of an old format or unreadable.
bool readSolidSurface(Widget widget, std::int32_t reference, int index, SolidSurface& range) {
  long n = reference - kEntityReferenceBias;
  if (functionreadindex_short(&n) == 0) {
    qm_Error(QM_ERR_READ, "", kReadSource, "functionreadsimplesolid_short", __LINE__);
    return false;
  }
  char text[200];
  if (cadindex.geometryKind != GEOMETRY_SURFACE) {
    std::snprintf(text, sizeof text, kNoFirstFace, kReadSource, __LINE__);
    qm_Error(QM_ERR_PROGRAM, text, kReadSource, "functionreadsimplesolid_short", __LINE__);
    return false;
  }
  const int application = cadindex.applicationType;
  if (application != 1 && application != 3 && application != 22) {
    std::snprintf(text, sizeof text, kOldFaceFormat, index == 0 ? 2 : 1, application);
    ctrace(1, text);
    return false;
  }
  if (functionreadsurf_short(widget, 1, nullptr, nullptr) == 0) return false;
  range.firstPoint = talvosys.pointRangeStart;
  range.firstLine = talvosys.lineRangeStart;
  range.lastLine = talvosys.lineRangeEnd;
  return true;
}

// Adds the side lines from each point of the first surface to the point of
// the same number of the second, with the look of the first surface's line
// of that number; a wall gets side lines at its corners (lines 2, 3, 5 and
// 6) only, with the look of its second line. False (reported) when linep is
// full.
bool joinSurfaces(const SolidSurface& first, const SolidSurface& second) {
  const bool wall = cadindex.applicationType == 3 || cadindex.applicationType == 22;
  const long lines1 = first.lastLine - first.firstLine + 1;
  for (long k = 0; k < lines1; ++k) {
    const long number = k + 1;  // line number within surface 1
    if (wall && number != 2 && number != 3 && number != 5 && number != 6) continue;
    const WorkLine& look = workLine(wall ? first.firstLine + 1 : first.firstLine + k);
    const long from = first.firstPoint + k;
    const long to = second.firstPoint + k;
    if (to > talvosys.pointRangeEnd) break;
    WorkLine* line = newLine(from, to);
    if (line == nullptr) {
      char text[200];
      std::snprintf(text, sizeof text, "readsolid %s: %d", kEdgeLimit, talvosys.lineRangeEnd + 1);
      report(text);
      return false;
    }
    std::uint8_t pen = look.pen;
    if (wall && zeichnung.Use_Wandeckendarstellung == 0) pen = 255;
    setLook(*line, look.color, look.secondColor, look.opacity, pen, look.width, look.lineType, 0);
  }
  return true;
}

}  // namespace

short functionreadsimplesolid_short(Widget widget, char* sign, short capsOnly) {
  if (!readSimpleSolid(sign)) return 0;
  SolidSurface surfaces[2];
  const std::int32_t references[2] = {solidkoerper.surface1, solidkoerper.surface2};
  for (int i = 0; i < 2; ++i)
    if (!readSolidSurface(widget, references[i], i, surfaces[i])) return 0;
  const auto spanBoth = [&] {
    talvosys.pointRangeStart = static_cast<std::int16_t>(surfaces[0].firstPoint);
    talvosys.lineRangeStart = static_cast<std::int16_t>(surfaces[0].firstLine);
  };
  if (capsOnly != 0) {
    spanBoth();
    return -1;
  }
  const long firstSide = talvosys.lineRangeEnd + 1;
  if (!joinSurfaces(surfaces[0], surfaces[1])) return 0;
  spanBoth();
  return talvosys.lineRangeEnd >= firstSide ? -1 : 0;
}

short functionreadkomplexsolid_short() {
  std::FILE* data = talvosys.dataHandle;
  if (!record_io::seekUnlessNegative(data, cadindex.dataOffset) ||
      !record_io::read<kComplexSolidSize>(data, ksolid)) {
    reportReadError("functionreadkomplexsolid_short", cadindex.dataOffset);
    return 0;
  }
  if (ksolid.sign != 'n') ksolid.sign = 'p';
  return -1;
}

short readelement() {
  std::FILE* data = talvosys.dataHandle;
  if (!record_io::seekUnlessNegative(data, cadindex.dataOffset)) {
    qm_Error(QM_ERR_SEEK, "", kReadSource, "readelement", __LINE__);
    return 0;
  }
  if (!record_io::read<kElementRecordSize>(data, element) || !readMatrixFrom(data)) {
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
  if (!record_io::seekUnlessNegative(data, cadindex.attributeOffset) ||
      !record_io::readBytes(data, attribut, static_cast<long>(length))) {
    attribut[0] = '\0';
    reportReadError("readzattribut", cadindex.attributeOffset);
    return 0;
  }
  attribut[length] = '\0';
  return -1;
}

short readpolygonheader() {
  std::FILE* data = talvosys.dataHandle;
  if (!record_io::seekUnlessNegative(data, cadindex.dataOffset) ||
      !record_io::read<kSurfaceHeaderSize>(data, polygheader)) {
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
  if (!record_io::seekUnlessNegative(data, position)) {
    fail(2, "Positionierungsfehler");
    return 0;
  }
  SurfaceHeader header;
  if (!record_io::read<kSurfaceHeaderSize>(data, header)) {
    fail(1, "Lesefehler");
    return 0;
  }
  long bytes = 0;
  for (int u = 1; u <= header.edgeUnits;) {
    SurfaceVertex vertex;
    if (!record_io::read<kSurfaceVertexSize>(data, vertex)) {
      fail(1, "Innerer Schleifenfehler");
      return bytes;
    }
    if (isArcMarker(vertex)) {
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
