// The surface writers. A surface is built in the current records
// (polygheader, polygdata, polygarc, matrix, cadindex) and appended to the
// target drawing like every entity: gap byte and geometry, attribute text,
// then the index record.
#include "surface_writers.h"

#include "entity_append.h"

#include "command_numbers.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"
#include "record_io.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// Turns outlines and arcs into the byte image of a surface. functionaddnewsurf_lng takes the lines
// of the current talvosys range, and the rectangle and projection writers fill the work arrays and
// that range before calling it. Circles and arcs build their image directly, and
// functionaddnewpolygarc_short instead writes two records at a given file position. The shared
// records polygheader, polygdata, polygarc and matrix must be filled before the step that encodes
// them, as SurfaceImage copies their state at that moment.
constexpr char kSurfaceSource[] = "tlv4write_surface";
constexpr char kTooManyEdges[] = "%s %s %d 'Zu viele Flächenkanten'";

// Used in two ways: as the largest difference per axis between points that count as equal, and as
// the smallest divisor the projection accepts.
constexpr double kSamePoint = 0.00001;
constexpr std::uint8_t kNormalSurface = APPLICATION_NORMAL_SURFACE;

// The geometry of one surface, record by record.
class SurfaceImage {
 public:
  // Room for the header and 16 vertices saves early reallocations; it is no limit, as the buffer
  // grows beyond it.
  SurfaceImage() { bytes_.reserve(kSurfaceHeaderSize + 16 * kSurfaceVertexSize); }

  // Holds the header's place with zero bytes, because the vertex count may be known only at the
  // end. Call it first: on a filled image the resize would cut off the vertices.
  void header() { bytes_.resize(kSurfaceHeaderSize); }
  // Needs header() before it, since it overwrites the first kSurfaceHeaderSize bytes and does not
  // create them.
  void rewriteHeader() { encodeRecord(polygheader, std::span(bytes_).first(kSurfaceHeaderSize)); }
  // Encodes polygdata as it is now, so setVertex has to run before each call; a second call
  // without it would repeat the same vertex.
  void vertex() { append(kSurfaceVertexSize, [](std::span<std::uint8_t> out) { encodeRecord(polygdata, out); }); }
  void surfaceArc() { append(kSurfaceArcSize, [](std::span<std::uint8_t> out) { encodeRecord(polygarc, out); }); }
  void placement() { append(kPlacementMatrixSize, [](std::span<std::uint8_t> out) { encodeRecord(matrix, out); }); }
  // A view into the buffer: adding a further record may move the bytes and leave the view
  // dangling.
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  template <typename Encode>
  void append(std::size_t size, Encode encode) {
    // The old size is where the new record begins. The span is formed after the resize, which may
    // have moved the buffer.
    const std::size_t at = bytes_.size();
    bytes_.resize(at + size);
    encode(std::span(bytes_).subspan(at, size));
  }
  std::vector<std::uint8_t> bytes_;
};

// Appends a surface to the target drawing: the gap byte (zero) at the
// logical data length, the geometry, the attribute text, then cadindex as
// the next record. The caller has set application type and flags. Returns n.
std::int32_t appendSurface(std::span<const std::uint8_t> geometry, const char* attribute,
                           std::size_t attributeLength, const char* function) {
  return appendEntity(geometry, attribute, attributeLength, zeichnung.Layer, cadindex.flags,
                      GEOMETRY_SURFACE, kSurfaceSource, function);
}

// polygarc from the drawing's outline settings.
void fillSurfaceArc(float radius, float sweep) {
  qm_field::fillFixed(polygarc.color, zeichnung.OutlineColor);
  polygarc.lineType = zeichnung.LineType;
  polygarc.pen = zeichnung.Line_Pen;
  polygarc.width = zeichnung.Line_Width;
  polygarc.byte23 = 0;
  polygarc.radius = radius;
  polygarc.sweep = sweep;
  polygarc.segments = static_cast<float>(zeichnung.Circle_Steps);
}

// Fills polygdata but adds nothing to an image. Line type and pen also carry markers: kVertexJump
// goes in as line type, kVertexArcMarker as pen.
void setVertex(const char* color, std::uint8_t lineType, std::uint8_t pen, std::uint8_t width,
               const ModelPoint& point) {
  qm_field::fillFixed(polygdata.color, color);
  polygdata.lineType = lineType;
  polygdata.pen = pen;
  polygdata.width = width;
  polygdata.tag = kVertexTag;
  polygdata.x = point.x;
  polygdata.y = point.y;
  polygdata.z = point.z;
}

// Compares axis by axis, not by distance. Points that differ by 0.000005 in x are the same, while
// a difference of 0.00002 on one axis makes them different.
bool samePoint(const ModelPoint& a, const ModelPoint& b) {
  return std::fabs(static_cast<double>(a.x) - b.x) < kSamePoint &&
         std::fabs(static_cast<double>(a.y) - b.y) < kSamePoint &&
         std::fabs(static_cast<double>(a.z) - b.z) < kSamePoint;
}

}  // namespace

// Writes the lines of the talvosys range as a chain of vertices. The start of an outline gets a
// vertex of its own, then each line adds its end point, so a closed square of four lines gives
// five vertices. Where a line does not begin at the end of the one before, a jump vertex opens a
// new outline. Returns the new record number, or 0 if the attribute text is refused.
std::int32_t functionaddnewsurf_lng(short applicationType, short flags, short curveCommand,
                                    const char* attribute, const ArrayDescriptor* lines_ad,
                                    const WorkLine* lines, const ArrayDescriptor* points_ad,
                                    const ModelPoint* points) {
  static constexpr char kFunction[] = "functionaddnewsurf_lng";
  const std::size_t attributeLength = checkedAttributeLength(attribute, kFunction);
  if (attributeLength == SIZE_MAX) return 0;

  const int first = talvosys.lineRangeStart;
  const int last = talvosys.lineRangeEnd;
  // With an empty range the loop is skipped and the header is written without vertices; its
  // colours are then those polygheader already held.
  const bool empty = first < 1 || last < first;
  if (!empty) {
    // The first line alone decides the colours in the header; the later ones contribute only to
    // their own vertices.
    const WorkLine& line = lines[dim1(lines_ad, first)];
    qm_field::fillFixed(polygheader.edgeColor, line.color);
    qm_field::fillFixed(polygheader.fillColor, line.secondColor);
  }
  polygheader.opacity = zeichnung.OPENGL_Opaque;
  polygheader.shininess = zeichnung.OPENGL_Shininess;
  polygheader.ambient = zeichnung.OPENGL_Ambient;
  polygheader.byte43 = 0;

  // Points 1 to upper of the point array can take the surface when it is
  // read back into an empty range.
  const int vertexBound = points_ad->upper[1];
  SurfaceImage image;
  image.header();
  int i = 0;
  // Null until the first line is done, which is how the loop tells the start of the surface from a
  // jump.
  const ModelPoint* previousEnd = nullptr;
  for (int k = first; !empty && k <= last; ++k) {
    const WorkLine& line = lines[dim1(lines_ad, k)];
    const ModelPoint& start = points[dim1(points_ad, line.startPoint)];
    const ModelPoint& end = points[dim1(points_ad, line.endPoint)];
    const bool jump = previousEnd != nullptr && !samePoint(start, *previousEnd);
    // A line that continues the outline needs one vertex, a first line or one after a jump needs
    // two. Two separate closed triangles thus take 4 + 4 = 8 vertices.
    const int needed = (previousEnd == nullptr || jump) ? 2 : 1;
    // Checked for the whole line before anything is added, so a start vertex never ends up without
    // its end point. The lines that did fit are still written as a surface.
    if (i + needed > vertexBound) {
      char text[160];
      std::snprintf(text, sizeof text, kTooManyEdges, kSurfaceSource, kFunction, __LINE__);
      ctrace(1, text);
      break;
    }
    if (previousEnd == nullptr) {
      setVertex("opaque", 0, 0, 0, start);
      image.vertex();
      ++i;
    } else if (jump) {
      setVertex("opaque", kVertexJump, line.pen, line.width, start);
      image.vertex();
      ++i;
    }
    // The look of a line is stored with the vertex it leads to, which is why start and jump
    // vertices are "opaque" and carry no colour of an edge.
    setVertex(line.color, line.lineType, line.pen, line.width, end);
    image.vertex();
    ++i;
    previousEnd = &end;
  }

  // Counts vertices, including the start and jump ones, and not lines.
  polygheader.edgeUnits = static_cast<std::int16_t>(i);
  polygheader.curveMode = curveCommand == cmd::PolygonBezierCreate   ? 1
                          : curveCommand == cmd::PolygonSplineCreate ? 2
                                                                     : 0;
  // Only now are count and curve mode known, so the reserved place at the front is filled here.
  image.rewriteHeader();

  cadindex.applicationType = static_cast<std::uint8_t>(applicationType);
  // A reference surface gets the fixed flags 15, whatever the caller passed.
  cadindex.flags =
      static_cast<std::uint8_t>(curveCommand == cmd::PolygonReferenceCreate ? 15 : flags);
  const std::int32_t n = appendSurface(image.bytes(), attribute, attributeLength, kFunction);
  // polygheader is shared, so the curve mode is taken back after the append and does not stay set
  // for its next user.
  polygheader.curveMode = 0;
  return n;
}

// Writes an arc surface as a marker vertex, the arc record and the placement matrix, followed by
// two end points if the circle is not full. Points a and b are ignored for a full circle.
std::int32_t functionaddnewpolygcircle_short(void*, float cx, float cy, float cz, float radius,
                                             float sweep, double nx, double ny, double nz,
                                             float ux, float uy, float uz, float ax, float ay,
                                             float az, float bx, float by, float bz,
                                             const char* attribute) {
  static constexpr char kFunction[] = "functionaddnewpolygcircle_short";
  const std::size_t attributeLength = checkedAttributeLength(attribute, kFunction);
  if (attributeLength == SIZE_MAX) return 0;
  // An exact comparison: 359.9 is still an arc and gets its two end points.
  const bool full = sweep == 360.0f;

  qm_field::fillFixed(polygheader.edgeColor, zeichnung.OutlineColor);
  qm_field::fillFixed(polygheader.fillColor, zeichnung.Surface_FillColor);
  polygheader.opacity = zeichnung.OPENGL_Opaque;
  polygheader.shininess = zeichnung.OPENGL_Shininess;
  polygheader.ambient = zeichnung.OPENGL_Ambient;
  polygheader.byte43 = 0;
  // Has to match what follows: the two extra units are the two vertices added below for an arc
  // that is not full.
  polygheader.edgeUnits = full ? kArcGroupEdgeUnits : kArcGroupEdgeUnits + 2;
  polygheader.curveMode = 0;

  SurfaceImage image;
  image.header();
  // Can be encoded at once here, because the count depends only on the sweep and not on a loop.
  image.rewriteHeader();
  const std::string outline = qm_field::text(zeichnung.OutlineColor);
  // The pen value marks this vertex as the head of an arc group; its coordinates are just zeros,
  // as the position is in the placement matrix.
  setVertex(outline.c_str(), 0, kVertexArcMarker, 0, ModelPoint{0, 0, 0});
  image.vertex();
  fillSurfaceArc(radius, sweep);
  image.surfaceArc();
  fillPlacement(cx, cy, cz, nx, ny, nz, ux, uy, uz);
  image.placement();
  if (!full) {
    // Point b goes in before point a; the order is part of the stored outline.
    setVertex(outline.c_str(), zeichnung.LineType, zeichnung.Line_Pen, zeichnung.Line_Width,
              ModelPoint{bx, by, bz});
    image.vertex();
    setVertex(outline.c_str(), zeichnung.LineType, zeichnung.Line_Pen, zeichnung.Line_Width,
              ModelPoint{ax, ay, az});
    image.vertex();
  }

  cadindex.applicationType = kNormalSurface;
  cadindex.flags = 1;
  return appendSurface(image.bytes(), attribute, attributeLength, kFunction);
}

// Writes an arc record and its placement matrix into the data file at *position, without adding an
// index record. *position counts from 1 and is moved on, so the caller can write the next record
// right there. The other pointers are only read.
short functionaddnewpolygarc_short(float* cx, float* cy, float* cz, float* radius, float* sweep,
                                   double* nx, double* ny, double* nz, float* ux, float* uy,
                                   float* uz, std::int32_t* position, void*) {
  static constexpr char kFunction[] = "functionaddnewpolygarc_short";
  std::FILE* data = talvosys.targetDataHandle;
  assert(data != nullptr && *position >= 1);

  // Each record at *position, which then moves behind it.
  const auto writeAtPosition = [&](std::span<const std::uint8_t> bytes) {
    // Position 101 means byte offset 100, hence the subtraction. The caller's position is advanced
    // after the write by the size of the record, once for the arc and once for the matrix.
    record_io::writeBytesAt(data, *position - 1, bytes.data(), static_cast<long>(bytes.size()),
                            record_io::Stop{kSurfaceSource, kFunction, __LINE__});
    synczdhandle();
    *position += static_cast<std::int32_t>(bytes.size());
  };
  fillSurfaceArc(*radius, *sweep);
  std::array<std::uint8_t, kSurfaceArcSize> arcBytes;
  encodeRecord(polygarc, arcBytes);
  writeAtPosition(arcBytes);
  fillPlacement(*cx, *cy, *cz, *nx, *ny, *nz, *ux, *uy, *uz);
  std::array<std::uint8_t, kPlacementMatrixSize> matrixBytes;
  encodeRecord(matrix, matrixBytes);
  writeAtPosition(matrixBytes);
  return -1;
}

// Projects a surface onto the plane a, b, c, d along the direction dx, dy, dz and writes the
// result as a new surface. cadindex must already hold the surface's index record, as text, type
// and flags are taken from it; recordNumber serves only to remove the original. s is the divisor
// and has to equal a*dx + b*dy + c*dz for the points to land on the plane.
std::int32_t functionaddprojektionsurface_lng(Widget widget, long recordNumber, short keep,
                                              double a, double b, double c, double d, float s,
                                              float dx, float dy, float dz) {
  // A direction parallel to the plane has no projection.
  if (std::fabs(static_cast<double>(s)) < kSamePoint) return 0;

  readattribut();
  // Text, type and flags are copied out of the shared records here, before the calls below can
  // change them.
  const std::string attribute = qm_field::text(attribut);
  const short applicationType = cadindex.applicationType;
  const short flags = cadindex.flags;

  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  short hasArcs = 0;
  // A failed read returns before anything is erased, so the original surface stays.
  if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return 0;

  const double inverse = 1.0 / static_cast<double>(s);
  for (int p = talvosys.pointRangeStart; p >= 1 && p <= talvosys.pointRangeEnd; ++p) {
    ModelPoint& point = workPoint(p);
    // For the plane z = 2 (c = 1, d = -2), direction (0, 0, 1) and s = 1, a point at z = 5 gives t
    // = 3 and moves to z = 2. t must be worked out before the first coordinate changes, since it
    // uses all three.
    const float t = static_cast<float>((a * point.x + b * point.y + c * point.z + d) * inverse);
    point.x -= t * dx;
    point.y -= t * dy;
    point.z -= t * dz;
  }

  // The projected points are in the work arrays by now, so the original is no longer needed.
  // eraseindex gets the address of this function's own copy of the number, and the caller's
  // variable is not touched.
  if (keep == 0) {
    qmCAD_RemoveFromDisplayList(widget, recordNumber);
    eraseindex(&recordNumber);
  }
  return functionaddnewsurf_lng(applicationType, flags, 255, attribute.c_str(), &linep_ad, linep,
                                &koor_ad, koor);
}

std::int32_t functionaddnewsurfrectangle_lng(float x1, float y1, float z1, float x2, float y2,
                                             float, short applicationType, short flags,
                                             short curveCommand, const char* attribute) {
  const ModelPoint corners[4] = {{x1, y1, z1}, {x2, y1, z1}, {x2, y2, z1}, {x1, y2, z1}};
  for (int k = 1; k <= 4; ++k) {
    workPoint(k) = corners[k - 1];
    WorkLine& line = workLine(k);
    line.startPoint = static_cast<std::int16_t>(k);
    // Leads the last line back to the first point: the lines run 1-2, 2-3, 3-4 and 4-1.
    line.endPoint = static_cast<std::int16_t>(k % 4 + 1);
    line.lineType = zeichnung.LineType;
    line.pen = zeichnung.Line_Pen;
    line.width = zeichnung.Line_Width;
    qm_field::fillFixed(line.color, zeichnung.OutlineColor);
    qm_field::fillFixed(line.secondColor, zeichnung.Surface_FillColor);
    line.opacity = zeichnung.OPENGL_Opaque;
  }
  // functionaddnewsurf_lng gets the arrays as arguments but reads the range from talvosys, so it
  // has to be set before the call.
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = 4;
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = 4;
  return functionaddnewsurf_lng(applicationType, flags, curveCommand, attribute, &linep_ad, linep,
                                &koor_ad, koor);
}

// Prints the lines of the current range for diagnosis. A range starting at 0 counts as empty and
// gives just the closing blank line.
void _showSurfaceData() {
  for (int k = talvosys.lineRangeStart; k >= 1 && k <= talvosys.lineRangeEnd; ++k) {
    const WorkLine& line = workLine(k);
    const ModelPoint& p = workPoint(line.startPoint);
    const ModelPoint& q = workPoint(line.endPoint);
    const double length = std::hypot(static_cast<double>(q.x) - p.x,
                                      static_cast<double>(q.y) - p.y,
                                      static_cast<double>(q.z) - p.z);
    std::printf("\tLinie%02d: Type:%d\t%4.2f, %4.2f, %4.2f - %4.2f, %4.2f, %4.2f\tLänge:%4.2f\n", k,
                line.lineType, p.x, p.y, p.z, q.x, q.y, q.z, length);
  }
  std::printf("\n");
}
