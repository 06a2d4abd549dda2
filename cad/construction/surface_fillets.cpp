// Rounding one corner of a surface (command 256, `new_filetplane`): the
// corner between two neighbouring edges becomes a fillet arc group of the
// radius `filletRadius`; `dofiletpolygon` writes the rounded copy and
// erases the old surface in one undo step.
#include "construction_commands.h"

#include "talvo_commands.h"

#include "arc_frames.h"
#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "picking.h"
#include "record_io.h"
#include "surface_writers.h"
#include "work_ranges.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_frame.h"
#include "qm_fields.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <array>
#include <cstring>
#include <span>
#include <vector>

using arc_frames::Vec3;

namespace {

// Compared with the edge units of the old contour before rounding: 248 is still accepted, 249
// gives code 5.
constexpr int kCornerEdgeUnitLimit = 248;
constexpr char kCornerFunction[] = "dofiletpolygon";
constexpr record_io::Stop kCornerStop{"tlv4poly-funcs", kCornerFunction, __LINE__};

// One contour record as read: a vertex, or an arc group (its marker and
// the 100 bytes of arc and matrix).
struct ContourRecord {
  // For an arc group this is the marker vertex; arcBytes is filled only then and is copied on
  // unchanged.
  SurfaceVertex vertex{};
  bool arcGroup = false;
  std::array<std::uint8_t, kArcGroupSize - kSurfaceVertexSize> arcBytes{};
};

// Exact comparison: two edges share a corner only if their ends carry identical floats.
bool sameCornerPoint(const float* a, const float* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
// Allows 0.00001 per axis. It tells whether a tangent point falls on the neighbouring vertex,
// where writing both would leave an edge of practically no length.
bool nearCornerPoint(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) < 0.00001 && std::fabs(a.y - b.y) < 0.00001 &&
         std::fabs(a.z - b.z) < 0.00001;
}
// Narrows p to float first, because the stored vertices are floats and are compared exactly.
bool atCornerPoint(const SurfaceVertex& v, Vec3 p) {
  return v.x == static_cast<float>(p.x) && v.y == static_cast<float>(p.y) &&
         v.z == static_cast<float>(p.z);
}

std::vector<ContourRecord> readContour(const SurfaceHeader& header, std::FILE* data,
                                       long position) {
  std::vector<ContourRecord> records;
  // Counts edge units, not records: an arc group uses up kArcGroupEdgeUnits of them, a plain
  // vertex one. A header with 0 units gives an empty list, which dofiletpolygon turns into -99.
  for (int unit = 0; unit < header.edgeUnits;) {
    ContourRecord r;
    record_io::readAt<kSurfaceVertexSize>(data, position, r.vertex, kCornerStop);
    position += static_cast<long>(kSurfaceVertexSize);
    // Line type 0 together with the marker pen identifies an arc group; either value alone is an
    // ordinary vertex.
    r.arcGroup = r.vertex.lineType == 0 && r.vertex.pen == kVertexArcMarker;
    if (r.arcGroup) {
      record_io::readBytes(data, r.arcBytes.data(), static_cast<long>(r.arcBytes.size()),
                           kCornerStop);
      position += static_cast<long>(r.arcBytes.size());
      unit += kArcGroupEdgeUnits;
    } else {
      ++unit;
    }
    records.push_back(r);
  }
  return records;
}

// The rounded contour being written at the end of the target data file.
class ContourWriter {
 public:
  explicit ContourWriter(std::int32_t position) : position_(position) {}
  void vertex(const SurfaceVertex& v) {
    std::array<std::uint8_t, kSurfaceVertexSize> bytes;
    encodeRecord(v, bytes);
    put(bytes);
    ++units_;
  }
  void arcGroup(const ContourRecord& r) {
    vertex(r.vertex);
    put(r.arcBytes);
    // vertex() has already counted one unit for the marker, so only the rest of the group is
    // added.
    units_ += kArcGroupEdgeUnits - 1;
  }
  void fillet(const SurfaceVertex& marker, Vec3 c, float radius, float sweep, Vec3 n, Vec3 u) {
    vertex(marker);
    float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y), cz = static_cast<float>(c.z);
    float ux = static_cast<float>(u.x), uy = static_cast<float>(u.y), uz = static_cast<float>(u.z);
    double nx = n.x, ny = n.y, nz = n.z;
    // The arc writer gets position_ by address and has to move it past the arc, because the next
    // put continues from there.
    functionaddnewpolygarc_short(&cx, &cy, &cz, &radius, &sweep, &nx, &ny, &nz, &ux, &uy, &uz,
                                 &position_, nullptr);
    units_ += kArcGroupEdgeUnits - 1;
  }
  std::int16_t units() const { return static_cast<std::int16_t>(units_); }
  std::int32_t position() const { return position_; }

 private:
  void put(std::span<const std::uint8_t> bytes) {
    // Data positions count from 1.
    record_io::writeBytesAt(talvosys.targetDataHandle, position_ - 1, bytes.data(),
                            static_cast<long>(bytes.size()), kCornerStop);
    // Run after each write to the target file, also after the gap byte and the header in
    // dofiletpolygon.
    synczdhandle();
    position_ += static_cast<std::int32_t>(bytes.size());
  }
  std::int32_t position_;
  int units_ = 0;
};

// A new vertex with colour, pen and width of an existing one, so the cut edges keep their look.
SurfaceVertex vertexAt(const SurfaceVertex& look, Vec3 p) {
  SurfaceVertex v = look;
  v.tag = kVertexTag;
  v.x = static_cast<float>(p.x);
  v.y = static_cast<float>(p.y);
  v.z = static_cast<float>(p.z);
  return v;
}

// Takes over only colour and width. Line type 0 and the marker pen are the pair by which
// readContour recognises the group when the surface is read again.
SurfaceVertex markerOf(const SurfaceVertex& corner) {
  SurfaceVertex m{};
  std::memcpy(m.color, corner.color, sizeof m.color);
  m.lineType = 0;
  m.pen = kVertexArcMarker;
  m.width = corner.width;
  m.tag = kVertexTag;
  return m;
}

// State of new_filetplane between its calls.
struct CornerCommand {
  // The first picked edge, kept until the second pick: its surface record, its edge number and its
  // end points.
  std::int32_t record = 0;
  short edge = 0;
  float start[3] = {}, end[3] = {};
};
CornerCommand corner;

// Codes 1 to 5 are the refusals of dofiletpolygon; its -99 for an unreadable or empty surface ends
// in the default text.
const char* cornerMessage(short code) {
  switch (code) {
    case 1: return "Dieser Eintrag gehört nicht zur selben Fläche.";
    case 2: return "Die Kanten sind nicht benachbart.";
    case 3: return "Diese Linien bilden keine Ebene.";
    case 4: return "Der Radius ist zu groß.";
    case 5: return "Diese Fläche hat zu viele Kanten.";
    default: return "Unbekannter Fehler";
  }
}

// True when edge `edge` of surface n is a chord of one of its arcs (the
// display records of surfaces do not carry the chord marker).
bool isChordEdge(Widget widget, long n, short edge) {
  // Reading the surface replaces cadindex, so the caller's record is kept and put back. The work
  // range of lines is overwritten and not restored.
  const IndexRecord kept = cadindex;
  bool chord = false;
  short hasArcs = 0;
  resetlinep();
  // A failed read or an edge number outside the range just read leaves the answer at false.
  if (functionreadindex_short(&n) != 0 && functionreadsurf_short(widget, 0, &hasArcs, nullptr) != 0 &&
      edge >= talvosys.lineRangeStart && edge <= talvosys.lineRangeEnd)
    chord = workLine(edge).chordMarker != 0;
  cadindex = kept;
  return chord;
}

// The rounding of the corner k between p and q: the tangent points tA (on
// p-k) and tB (on k-q), and the arc's centre, radius, sweep, normal and
// start direction.
struct CornerRounding {
  Vec3 p, k, q, tA, tB, centre, normal, u;
  float radius, sweep;
};

// The contour with its first corner (where it closes) rounded.
void writeRoundedStart(ContourWriter& writer, const std::vector<ContourRecord>& contour,
                       const CornerRounding& r) {
  // The corner appears twice in the contour, as first and as last vertex, and both must go. For
  // the vertices 1 2 3 4 1 the result is tB, 2, 3, 4, tA and the fillet, which leads back to tB.
  const SurfaceVertex& closing = contour.back().vertex;
  writer.vertex(vertexAt(contour.front().vertex, r.tB));
  std::size_t i = 1;
  // If the arc ends on q, the vertex at q is left out, as tB already stands there.
  if (!nearCornerPoint(r.tB, r.q) && i < contour.size()) writer.vertex(contour[i].vertex);
  ++i;
  // Stops before the last record, the closing corner, which is replaced by tA and the fillet.
  for (; i + 1 < contour.size(); ++i) {
    if (contour[i].arcGroup)
      writer.arcGroup(contour[i]);
    else
      writer.vertex(contour[i].vertex);
  }
  if (!nearCornerPoint(r.tA, r.p)) writer.vertex(vertexAt(closing, r.tA));
  writer.fillet(markerOf(closing), r.centre, r.radius, r.sweep, r.normal, r.u);
}

// The contour with its corner at k rounded.
void writeRoundedCorner(ContourWriter& writer, const std::vector<ContourRecord>& contour,
                        const CornerRounding& r) {
  bool rounded = false;
  for (std::size_t i = 0; i < contour.size(); ++i) {
    const ContourRecord& record = contour[i];
    if (record.arcGroup) {
      writer.arcGroup(record);
      continue;
    }
    // Only one vertex is rounded; after that, vertices with the same coordinates are copied as
    // they are.
    if (rounded || i == 0 || !atCornerPoint(record.vertex, r.k)) {
      writer.vertex(record.vertex);
      continue;
    }
    rounded = true;
    // The corner vertex itself is not written: tA, the fillet and tB take its place. For 1 2 3 4 1
    // with the corner at 2 the result is 1, tA, fillet, tB, 3, 4, 1. tA or tB is dropped where it
    // falls on p or q.
    if (!nearCornerPoint(r.tA, r.p)) writer.vertex(vertexAt(record.vertex, r.tA));
    writer.fillet(markerOf(record.vertex), r.centre, r.radius, r.sweep, r.normal, r.u);
    if (!nearCornerPoint(r.tB, r.q)) writer.vertex(vertexAt(record.vertex, r.tB));
  }
}

// Handles one pick. Each refusal returns without touching global_times, so the user can pick again
// at the same step.
void cornerStep(Widget widget, short command, float x, float y, float z) {
  takeCurrentPoint(x, y, z);
  std::int32_t record = 0;
  float s[3], e[3];
  short kind = 0, application = 0;
  if (remoteindicateline(widget, &record, x, y, z, &s[0], &s[1], &s[2], &e[0], &e[1], &e[2], &kind,
                         &application, 0) == 0)
    return;
  if (kind != GEOMETRY_SURFACE ||
      (application != APPLICATION_OPEN_SURFACE && application != APPLICATION_NORMAL_SURFACE)) {
    qm_InfoWait(4, "", "Dieser Eintrag ist keine Fläche.");
    return;
  }
  // Edges that are chords of an existing arc only approximate it and have no corner of their own
  // to round.
  if (isChordEdge(widget, record, currentLineRecord().workLine)) {
    qm_InfoWait(4, "", "Dieser Eintrag ist bereits eine Rundung.");
    return;
  }
  // The first valid pick is only remembered; the second one starts the rounding.
  if (global_times == 1) {
    corner.record = record;
    corner.edge = currentLineRecord().workLine;
    std::memcpy(corner.start, s, sizeof s);
    std::memcpy(corner.end, e, sizeof e);
    global_times = 2;
    return;
  }
  const short result = dofiletpolygon(widget, corner.record, corner.edge, corner.start,
                                      corner.end, record, currentLineRecord().workLine, s, e,
                                      zeichnung.filletRadius);
  // After success the next pick starts a new corner. After an error the step stays at 2, so the
  // first edge remains chosen and another second edge can be tried.
  if (result == 0)
    global_times = 1;
  else
    qm_InfoWait(4, "", cornerMessage(result));
  (void)command;
}

}  // namespace

// Returns 0 on success, 1 to 5 for the refusals in cornerMessage, or -99 if the surface cannot be
// read. All these checks come before the first write, so an error code means that the drawing is
// unchanged.
short dofiletpolygon(Widget widget, long record1, short edge1, const float* start1,
                     const float* end1, long record2, short edge2, const float* start2,
                     const float* end2, float radius) {
  if (record1 != record2) return 1;
  const float* firstStart = start1;
  const float* firstEnd = end1;
  const float* secondStart = start2;
  const float* secondEnd = end2;
  bool atContourStart = false;
  bool swap = false;
  // Edge 1 picked first and the contour's last edge second: the corner is the point where the
  // contour starts and closes, which needs the special writer.
  if (edge1 == 1 && sameCornerPoint(end2, start1)) {
    swap = atContourStart = true;
  } else {
    // Neighbouring edges have numbers one apart, such as 3 and 4, picked in either order.
    const int gap = edge1 > edge2 ? edge1 - edge2 : edge2 - edge1;
    if (gap != 1 && !(edge2 == 1 && sameCornerPoint(start2, end1))) return 2;
    swap = sameCornerPoint(end2, start1);
  }
  // After this the first edge ends where the second begins, whichever was picked first, so p, k
  // and q follow the contour's direction.
  if (swap) {
    std::swap(firstStart, secondStart);
    std::swap(firstEnd, secondEnd);
  }
  const Vec3 p = arc_frames::vec(firstStart[0], firstStart[1], firstStart[2]);
  const Vec3 k = arc_frames::vec(firstEnd[0], firstEnd[1], firstEnd[2]);
  const Vec3 q = arc_frames::vec(secondEnd[0], secondEnd[1], secondEnd[2]);

  double a = 0, b = 0, c = 0, d = 0;
  // Three points on one line span no plane, so there is no corner to round: code 3.
  if (functionplaneparameter_short(&a, &b, &c, &d, &firstStart[0], &firstStart[1], &firstStart[2],
                                   &firstEnd[0], &firstEnd[1], &firstEnd[2], &secondEnd[0],
                                   &secondEnd[1], &secondEnd[2]) == 0)
    return 3;
  const Vec3 n = arc_frames::unit(Vec3{a, b, c});
  // From here the corner is treated in two dimensions: p is the origin, the x axis runs to k and
  // the normal is n. k then lies at (kx, 0), and q's y tells the side to which the contour turns.
  const arc_frames::Frame frame = arc_frames::arcFrame(p, arc_frames::unit(k - p), n);
  const Vec3 lk = frame.toLocal(k), lq = frame.toLocal(q);
  const float kx = static_cast<float>(lk.x);
  const float qx = static_cast<float>(lq.x), qy = static_cast<float>(lq.y);
  const float zero = 0;
  float vx = 0, vy = 0, length = 0;
  functionvektorparameter2d_short(&kx, &zero, &qx, &qy, &vx, &vy, &length);
  const short side = lq.y > 0 ? 1 : -1;
  const short mode = -1;
  float sweep = 0, centre[3], ta[3], tb[3], u[3];
  computefilet(kx, vx, vy, &side, &side, &mode, &radius, &n.x, &n.y, &n.z, &sweep, centre, ta, tb,
               u);
  const float* pk[2] = {firstStart, firstEnd};
  const float* kq[2] = {secondStart, secondEnd};
  // The tangent points must lie on the two edges themselves, not on their extensions. At a right
  // angle they are one radius away from the corner: on edges of length 4 a radius of 3 fits, a
  // radius of 5 gives code 4.
  if (functionpointonline3d_short(&ta[0], &ta[1], &ta[2], &pk[0][0], &pk[0][1], &pk[0][2],
                                  &pk[1][0], &pk[1][1], &pk[1][2]) == 0 ||
      functionpointonline3d_short(&tb[0], &tb[1], &tb[2], &kq[0][0], &kq[0][1], &kq[0][2],
                                  &kq[1][0], &kq[1][1], &kq[1][2]) == 0)
    return 4;

  long n1 = record1;
  if (functionreadindex_short(&n1) == 0) return -99;
  // Kept because the later calls work on the global cadindex; it also supplies the old data offset
  // and the attributes of the new record.
  const IndexRecord old = cadindex;
  std::FILE* data = talvosys.dataHandle;
  SurfaceHeader header{};
  record_io::readAt<kSurfaceHeaderSize>(data, old.dataOffset, header, kCornerStop);
  if (header.edgeUnits > kCornerEdgeUnitLimit) return 5;
  const std::vector<ContourRecord> contour =
      readContour(header, data, old.dataOffset + static_cast<long>(kSurfaceHeaderSize));
  if (contour.empty()) return -99;

  const CornerRounding rounding{.p = p,
                                .k = k,
                                .q = q,
                                .tA = arc_frames::vec(ta[0], ta[1], ta[2]),
                                .tB = arc_frames::vec(tb[0], tb[1], tb[2]),
                                .centre = arc_frames::vec(centre[0], centre[1], centre[2]),
                                .normal = n,
                                .u = arc_frames::vec(u[0], u[1], u[2]),
                                .radius = radius,
                                .sweep = sweep};

  qmCAD_SyncEntry2Model(widget, kSyncMark);
  // With a length of 1000 the gap byte goes to offset 1000 and the header to 1001.
  const std::int32_t dataLength = talvosys.targetDataLength;
  // The gap byte, then the header (written last) and the contour; headerAt
  // is the file offset that becomes the data offset.
  const std::array<std::uint8_t, 1> gap = {0};
  record_io::writeBytesAt(talvosys.targetDataHandle, dataLength, gap.data(),
                          static_cast<long>(gap.size()), kCornerStop);
  synczdhandle();
  const std::int32_t headerAt = dataLength + 1;
  // The writer counts positions from 1, as the arc group writer does.
  ContourWriter writer(headerAt + 1 + static_cast<std::int32_t>(kSurfaceHeaderSize));
  if (atContourStart)
    writeRoundedStart(writer, contour, rounding);
  else
    writeRoundedCorner(writer, contour, rounding);
  // The fillet changes the unit count, so it is taken from the writer; the other header fields are
  // those of the old surface.
  header.edgeUnits = writer.units();
  record_io::writeAt<kSurfaceHeaderSize>(talvosys.targetDataHandle, headerAt, header,
                                         kCornerStop);
  synczdhandle();

  // The new index record is a copy of the old one, so the surface keeps its attributes; only the
  // place and length of its data differ.
  cadindex = old;
  cadindex.dataOffset = headerAt;
  // The writer's position counts from 1 and points past the last byte, so this gives the header
  // size plus the contour bytes.
  cadindex.dataLength = static_cast<std::uint32_t>(writer.position() - 1 - headerAt);
  // The rounded surface gets a record of its own. The old one is erased only after this, and both
  // changes lie between the same mark and draw.
  writezindex(functiongetnextfreezindexrecord_lng());
  qmCAD_RemoveFromDisplayList(widget, record1);
  eraseindex(&n1);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  return 0;
}

// pickingSteps handles the phases and runs cornerStep for a pick; the lambda refers to the
// arguments of this call, so it must not be kept beyond it.
short new_filetplane(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag) {
  return pickingSteps(widget, command, phase, pointFlag,
                      [&] { cornerStep(widget, command, x, y, z); });
}
