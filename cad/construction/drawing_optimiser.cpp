// The drawing optimiser over a sort file in the private temporary folder:
// conversion of the drawing's plain lines to sort records, the sort by
// direction and carrier, the join of each carrier run, and the write-back
// of the changed and erased lines.
#include "drawing_optimiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "record_io.h"

namespace {

// Joins overlapping and touching plain lines of a drawing so that fewer remain. optimierezeichnung
// converts each line to a sort record, sorts the records by direction and carrier, lets
// _connectlines work on each run of equal keys, and writes the result back to the drawing. A
// record's number links it to its index entry, and a negative number marks the line for erasing.
// The steps hand their data on through the sort file, and the helpers that touch the drawing work
// on whatever entry cadindex holds. OptimizeCircles wraps this for the open drawing and then
// treats its surfaces, solids and arcs.
constexpr const char* kSource = "tlv4conn";
constexpr float kSamePosition = 0.00001F;
constexpr std::int32_t kOptimizePage = 65535;

// Stores the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0. Going
// through unsigned keeps the shifts well defined for negative values.
void putI32(std::span<std::uint8_t> out, std::size_t at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
std::int32_t getI32(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}
// Stores the bit pattern of the float, so reading it back gives exactly the same value.
void putF32(std::span<std::uint8_t> out, std::size_t at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  putI32(out, at, static_cast<std::int32_t>(bits));
}
float getF32(std::span<const std::uint8_t> in, std::size_t at) {
  const auto bits = static_cast<std::uint32_t>(getI32(in, at));
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}

bool samePosition(float a, float b) { return std::fabs(a - b) < kSamePosition; }

// The fields are padded to fixed widths so that comparing the texts ranks the lines: larger width
// first, then smaller lineType, then larger pen. Width 3 gives " 3" and beats " 2" whatever
// follows. This holds for widths of up to two digits.
std::string strengthKey(const OptimizeRecord& r) {
  return _gtprintf("%2.0d %4.0d %4.0d", r.width, 255 - r.lineType, r.pen);
}

// Position and point must change together, because the joins compare positions while the
// write-back uses the points.
void startAt(OptimizeRecord& to, float position, float x, float y, float z) {
  to.start = position;
  to.x1 = x;
  to.y1 = y;
  to.z1 = z;
}
void endAt(OptimizeRecord& to, float position, float x, float y, float z) {
  to.end = position;
  to.x2 = x;
  to.y2 = y;
  to.z2 = z;
}
void startAtStartOf(OptimizeRecord& to, const OptimizeRecord& of) { startAt(to, of.start, of.x1, of.y1, of.z1); }
void startAtEndOf(OptimizeRecord& to, const OptimizeRecord& of) { startAt(to, of.end, of.x2, of.y2, of.z2); }
void endAtStartOf(OptimizeRecord& to, const OptimizeRecord& of) { endAt(to, of.start, of.x1, of.y1, of.z1); }
void endAtEndOf(OptimizeRecord& to, const OptimizeRecord& of) { endAt(to, of.end, of.x2, of.y2, of.z2); }

// A takes over B's extent and look; its own record number stays.
void takeOver(OptimizeRecord& a, const OptimizeRecord& b) {
  startAtStartOf(a, b);
  endAtEndOf(a, b);
  std::memcpy(a.color, b.color, sizeof a.color);
  a.pen = b.pen;
  a.lineType = b.lineType;
  a.width = b.width;
}

// The number is kept in its negative form because writeBack needs it to erase the entry; dropping
// twice does no harm.
void drop(OptimizeRecord& b) { b.record = -std::abs(b.record); }

enum class Strength { Equal, BStronger, AStronger };

// Where A and B of a pair lie along their line, and which is stronger.
struct Overlap {
  float a1, a2, b1, b2;
  bool equal, bStronger;
};

// B over A's start: ending at it or inside A. True when A or B changed;
// nullopt when B does not lie so.
std::optional<bool> joinOverStart(OptimizeRecord& a, OptimizeRecord& b, const Overlap& o) {
  if (samePosition(o.b2, o.a1)) {
    // Lines that merely touch are joined if they look the same; otherwise both stay, and false
    // ends the search for a case.
    if (!o.equal) return false;
    startAtStartOf(a, b);
    drop(b);
    return true;
  }
  // With A from 4 to 10 and B from 0 to 6, equal lines give A 0 to 10, a stronger B leaves A 6 to
  // 10, and a stronger A leaves B 0 to 4.
  if (o.b1 < o.a1 && o.a1 < o.b2 && o.b2 < o.a2) {
    if (o.equal) {
      startAtStartOf(a, b);
      drop(b);
    } else if (o.bStronger) {
      startAtEndOf(a, b);
    } else {
      endAtStartOf(b, a);
    }
    return true;
  }
  return std::nullopt;
}

// B sharing an end with A. True when A or B changed; nullopt when B does
// not lie so.
std::optional<bool> joinAtSharedEnd(OptimizeRecord& a, OptimizeRecord& b, const Overlap& o) {
  const bool sameStart = samePosition(o.b1, o.a1), sameEnd = samePosition(o.b2, o.a2);
  // Two lines on the same stretch become one: A keeps its record number and takes B's look if B is
  // stronger.
  if (sameStart && sameEnd) {
    if (o.bStronger) takeOver(a, b);
    drop(b);
    return true;
  }
  // A stronger short B keeps its stretch and A gives way; otherwise A already covers B. With A 0
  // to 10 and a stronger B 0 to 4, A becomes 4 to 10.
  if (sameStart && o.b2 < o.a2) {
    if (o.bStronger) startAtEndOf(a, b);
    else drop(b);
    return true;
  }
  if (sameEnd && o.a1 < o.b1) {
    if (o.bStronger) endAtStartOf(a, b);
    else drop(b);
    return true;
  }
  if (sameStart && o.a2 < o.b2) {
    if (o.bStronger) {
      takeOver(a, b);
      drop(b);
    } else {
      // Equal lines come here too: A 0 to 4 and B 0 to 9 become 0 to 4 and 4 to 9, which now touch
      // and are joined to 0 to 9 on the next pass.
      startAtEndOf(b, a);
    }
    return true;
  }
  if (sameEnd && o.b1 < o.a1) {
    if ((o.bStronger || o.equal) && o.a2 < o.b2) {
      takeOver(a, b);
      return true;
    }
    return false;
  }
  return std::nullopt;
}

// B around A, within A, or over A's end; true when A or B changed.
bool joinAroundOrOverEnd(OptimizeRecord& a, OptimizeRecord& b, const Overlap& o) {
  if (o.b1 < o.a1 && o.a2 < o.b2) {
    // A weaker B reaching beyond both ends of A stays as it is.
    if (!o.equal && !o.bStronger) return false;
    takeOver(a, b);
    drop(b);
    return true;
  }
  if (o.a1 < o.b1 && o.b2 < o.a2) {
    // A stronger B in the middle would split A into two lines, and a pair has just two records, so
    // both stay.
    if (o.bStronger) return false;
    drop(b);
    return true;
  }
  // The mirror of the overlap at A's start: A 0 to 6 and B 4 to 10 give A 0 to 10 if equal, A 0 to
  // 4 if B is stronger, and B 6 to 10 if A is stronger.
  if (o.a1 < o.b1 && o.b1 < o.a2 && o.a2 < o.b2) {
    if (o.equal) {
      endAtEndOf(a, b);
      drop(b);
    } else if (o.bStronger) {
      endAtStartOf(a, b);
    } else {
      startAtEndOf(b, a);
    }
    return true;
  }
  if (samePosition(o.a2, o.b1)) {
    if (!o.equal) return false;
    endAtEndOf(a, b);
    drop(b);
    return true;
  }
  return false;
}

// One pair of a run; true when A or B changed.
bool joinPair(OptimizeRecord& a, OptimizeRecord& b) {
  const float a1 = a.start, a2 = a.end, b1 = b.start, b2 = b.end;
  // Lines with a gap between them are left alone; touching ones go on to the cases.
  if (a1 > b2 || b1 > a2) return false;
  const std::string keyA = strengthKey(a), keyB = strengthKey(b);
  const Strength s = keyA == keyB ? Strength::Equal
                     : keyB > keyA ? Strength::BStronger
                                   : Strength::AStronger;
  const Overlap o{a1, a2, b1, b2, s == Strength::Equal, s == Strength::BStronger};
  // The first case that applies decides, and nullopt passes the pair on. B can lie before A's
  // start although the run is sorted, because an earlier join in the same pass may have moved that
  // start.
  if (const std::optional<bool> changed = joinOverStart(a, b, o)) return *changed;
  if (const std::optional<bool> changed = joinAtSharedEnd(a, b, o)) return *changed;
  return joinAroundOrOverEnd(a, b, o);
}

// Sort records count from 1.
long sortRecordPosition(long k) { return static_cast<long>(kOptimizeRecordSize) * (k - 1); }

OptimizeRecord readSortRecord(std::FILE* file, long k, const char* step) {
  OptimizeRecord record{};
  record_io::readAt<kOptimizeRecordSize>(file, sortRecordPosition(k), record,
                                         record_io::Stop{kSource, step, __LINE__});
  return record;
}

void writeSortRecord(std::FILE* file, long k, const OptimizeRecord& record, const char* step) {
  record_io::writeAt<kOptimizeRecordSize>(file, sortRecordPosition(k), record,
                                          record_io::Stop{kSource, step, __LINE__});
}

// Reads the line of cadindex: its header and two points.
void readLine(LineHeader& header, LinePoint& start, LinePoint& end, const char* step) {
  std::array<std::uint8_t, kLineGeometrySize> bytes;
  record_io::readBytesAt(talvosys.dataHandle, cadindex.dataOffset, bytes.data(), kLineGeometrySize,
                         record_io::Stop{kSource, step, __LINE__});
  const std::span<const std::uint8_t> in(bytes);
  decodeRecord(in.first(kLineHeaderSize), header);
  decodeRecord(in.subspan(kLineHeaderSize, kLinePointSize), start);
  decodeRecord(in.subspan(kLineHeaderSize + kLinePointSize, kLinePointSize), end);
}

// Conversion: one sort record per plain line; the count written.
long convertToSortFile(Widget widget, std::FILE* file) {
  const auto total = static_cast<std::uint32_t>(std::max(talvosys.indexLength, 0));
  qmVw_DisplayProcedure(widget, "Konvertieren", total, 0, 1);
  long written = 0;
  long k = 0;
  for (long position = static_cast<long>(kIndexHeaderSize); position < talvosys.indexLength;
       position += static_cast<long>(kIndexRecordSize)) {
    // Counts every index record, skipped ones too, so that k is the entry's number in the index,
    // which writeBack later uses to find it.
    ++k;
    record_io::seek(talvosys.indexHandle, position,
                    record_io::Stop{kSource, "_convert2sortfile", __LINE__});
    IndexRecord index{};
    if (!record_io::read<kIndexRecordSize>(talvosys.indexHandle, index)) break;
    if (index.dataOffset <= 0 || index.geometryKind != GEOMETRY_LINE ||
        index.applicationType != APPLICATION_NORMAL)
      continue;
    // readLine takes the data offset from here.
    cadindex = index;
    LineHeader header{};
    LinePoint p1{}, p2{};
    readLine(header, p1, p2, "_add2optfile");
    const float start[3] = {p1.x, p1.y, p1.z};
    const float end[3] = {p2.x, p2.y, p2.z};
    OptimizeRecord record{};
    if (!optimizeRecordOfLine(start, end, static_cast<std::int32_t>(k), record)) continue;
    std::memcpy(record.color, header.color, sizeof record.color);
    record.pen = header.pen;
    record.lineType = header.lineType;
    record.width = header.width;
    record.layer = index.layer;
    record.applicationType = index.applicationType;
    writeSortRecord(file, ++written, record, "_add2optfile");
    if (k % 1000 == 0)
      qmVw_DisplayProcedure(widget, "Konvertieren", total, static_cast<std::uint32_t>(position), 3);
  }
  qmVw_DisplayProcedure(widget, "Konvertieren", total, total, 5);
  return written;
}

// Rewrites the line of cadindex from the sort record.
void _aktualisierungline(long n, const OptimizeRecord& record) {
  LineHeader header{};
  LinePoint p1{}, p2{};
  // The old line is read first so that header fields without a counterpart in the sort record keep
  // their values.
  readLine(header, p1, p2, "_aktualisierungline");
  std::memcpy(header.color, record.color, sizeof header.color);
  header.lineType = record.lineType;
  header.pen = record.pen;
  header.width = record.width;
  p1 = {record.x1, record.y1, record.z1};
  p2 = {record.x2, record.y2, record.z2};
  std::array<std::uint8_t, kLineGeometrySize> bytes{};
  const std::span<std::uint8_t> out(bytes);
  encodeRecord(header, out.first(kLineHeaderSize));
  encodeRecord(p1, out.subspan(kLineHeaderSize, kLinePointSize));
  encodeRecord(p2, out.subspan(kLineHeaderSize + kLinePointSize, kLinePointSize));
  record_io::writeBytesAt(talvosys.dataHandle, cadindex.dataOffset, bytes.data(),
                          kLineGeometrySize,
                          record_io::Stop{kSource, "_aktualisierungline", __LINE__});
  syncdhandle();
  cadindex.layer = record.layer;
  cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode);
  writeindex(&n);
}

// Lines with a positive number are rewritten whether or not they were joined, so their ends may be
// stored in swapped order afterwards.
void writeBack(Widget widget, std::FILE* file, long count) {
  qmVw_DisplayProcedure(widget, "Abschluss", static_cast<std::uint32_t>(count), 0, 1);
  for (long k = 1; k <= count; ++k) {
    const OptimizeRecord record = readSortRecord(file, k, "_uebertrage");
    long n = std::abs(static_cast<long>(record.record));
    // Negative numbers come from joins and from lines too short to keep.
    if (record.record < 1) {
      eraseindex(&n);
      continue;
    }
    if (functionreadindex_short(&n) != 0) _aktualisierungline(n, record);
    if (k % 1000 == 0)
      qmVw_DisplayProcedure(widget, "Abschluss", static_cast<std::uint32_t>(count),
                            static_cast<std::uint32_t>(k), 3);
  }
  qmVw_DisplayProcedure(widget, "Abschluss", static_cast<std::uint32_t>(count),
                        static_cast<std::uint32_t>(count), 5);
}

// Compares the same three keys as _compare4optimize, so after the sort the lines of one carrier
// stand next to each other.
bool sameCarrier(const OptimizeRecord& a, const OptimizeRecord& b) {
  return a.directionX == b.directionX && a.directionY == b.directionY && a.carrier == b.carrier;
}

}  // namespace

// The byte positions here and in decodeRecord must agree. A buffer that is too small gives false
// and is left unchanged.
bool encodeRecord(const OptimizeRecord& r, std::span<std::uint8_t> out) {
  if (out.size() < kOptimizeRecordSize) return false;
  // Bytes that no field covers are written as 0.
  std::fill(out.begin(), out.begin() + kOptimizeRecordSize, std::uint8_t{0});
  putI32(out, 0, r.directionX);
  putI32(out, 4, r.directionY);
  std::memcpy(&out[8], r.unused8, 4);
  putI32(out, 12, r.carrier);
  putF32(out, 16, r.start);
  putF32(out, 20, r.end);
  const float points[6] = {r.x1, r.y1, r.z1, r.x2, r.y2, r.z2};
  for (int i = 0; i < 6; ++i) putF32(out, 24 + 4 * static_cast<std::size_t>(i), points[i]);
  putI32(out, 48, r.record);
  std::memcpy(&out[52], r.color, 20);
  out[72] = r.pen;
  out[73] = r.layer;
  out[74] = r.applicationType;
  out[75] = r.lineType;
  out[76] = r.width;
  return true;
}

// On a short input it returns false and leaves r as it was.
bool decodeRecord(std::span<const std::uint8_t> in, OptimizeRecord& r) {
  if (in.size() < kOptimizeRecordSize) return false;
  r.directionX = getI32(in, 0);
  r.directionY = getI32(in, 4);
  std::memcpy(r.unused8, &in[8], 4);
  r.carrier = getI32(in, 12);
  r.start = getF32(in, 16);
  r.end = getF32(in, 20);
  float* points[6] = {&r.x1, &r.y1, &r.z1, &r.x2, &r.y2, &r.z2};
  for (int i = 0; i < 6; ++i) *points[i] = getF32(in, 24 + 4 * static_cast<std::size_t>(i));
  r.record = getI32(in, 48);
  std::memcpy(r.color, &in[52], 20);
  r.pen = in[72];
  r.layer = in[73];
  r.applicationType = in[74];
  r.lineType = in[75];
  r.width = in[76];
  return true;
}

// Brings a line into a form in which lines on the same carrier get equal keys however they were
// drawn. False means that no plan direction could be found. For example (2,3)-(8,3) gets carrier
// 3000, start 2 and end 8.
bool optimizeRecordOfLine(const float start[3], const float end[3], std::int32_t record,
                          OptimizeRecord& out) {
  float x1 = start[0], y1 = start[1], z1 = start[2];
  float x2 = end[0], y2 = end[1], z2 = end[2];
  out.record = record;
  const double length3d = std::sqrt(double(x2 - x1) * (x2 - x1) + double(y2 - y1) * (y2 - y1) +
                                    double(z2 - z1) * (z2 - z1));
  // Such a line is marked for erasing and still reported as true, so that it reaches writeBack;
  // its keys and extent are not set.
  if (length3d <= 0.0005) {
    out.record = -record;
    return true;
  }
  // Both drawing directions of a line must give the same direction key, so the end with the larger
  // x comes first.
  if (x2 > x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(z1, z2);
  }
  // When the x values are nearly equal they cannot decide the order, so the end with the smaller y
  // comes first.
  if (std::fabs(x1 - x2) < 0.001F && y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(z1, z2);
  }
  float dx = 0, dy = 0, planLength = 0;
  if (functionvektorparameter2d_short(&x1, &y1, &x2, &y2, &dx, &dy, &planLength) == 0) return false;

  // Two points on the normal through the origin; where it meets the line is the foot from which
  // positions are measured.
  const float nx1 = dy, ny1 = -dx, nx2 = -dy, ny2 = dx;
  float fx = 0, fy = 0;
  if (functionschnittpunkt_short(&x1, &y1, &x2, &y2, &nx1, &ny1, &nx2, &ny2, &fx, &fy) == 0) {
    fx = 0;
    fy = 0;
  }
  if (std::fabs(fx) < 0.00001F) fx = 0;
  if (std::fabs(fy) < 0.00001F) fy = 0;
  const bool positive = fx > 0 || (fx == 0 && fy > 0);
  const double footDistance = std::hypot(double(fx), double(fy));
  // The sign separates parallel lines on opposite sides of the origin: a foot at (3,4) gives 5000
  // and one at (-3,-4) gives -5000. Truncation puts feet that differ only beyond the third decimal
  // on one carrier.
  out.carrier = static_cast<std::int32_t>(std::trunc(footDistance * 1000)) * (positive ? 1 : -1);

  // Signed distance from the foot, negative to the left of it or, at equal x, below it.
  auto position = [&](float x, float y) {
    const double distance = std::hypot(double(x - fx), double(y - fy));
    const float ddx = x - fx, ddy = y - fy;
    const bool negative = ddx < 0 || (ddx == 0 && ddy < 0);
    return static_cast<float>(negative ? -distance : distance);
  };
  float p1 = position(x1, y1), p2 = position(x2, y2);
  // The joins rely on start not lying behind end, so the points turn together with the positions.
  // dx and dy are left alone, as they are the direction key and not the order of the stored ends.
  if (p2 < p1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(z1, z2);
    std::swap(p1, p2);
  }
  out.directionX = static_cast<std::int32_t>(std::trunc(1000.0 * dx));
  out.directionY = static_cast<std::int32_t>(std::trunc(1000.0 * dy));
  out.start = p1;
  out.end = p2;
  out.x1 = x1;
  out.y1 = y1;
  out.z1 = z1;
  out.x2 = x2;
  out.y2 = y2;
  out.z2 = z2;
  return true;
}

// Position, layer and look play no part in the order; _connectlines deals with them inside a run.
int _compare4optimize(const OptimizeRecord& a, const OptimizeRecord& b) {
  const std::int32_t ka[3] = {a.directionX, a.directionY, a.carrier};
  const std::int32_t kb[3] = {b.directionX, b.directionY, b.carrier};
  for (int i = 0; i < 3; ++i)
    if (ka[i] != kb[i]) return ka[i] < kb[i] ? -1 : 1;
  return 0;
}

// Joins the lines of sort records first to last, which must share one carrier. Passes repeat until
// one changes nothing, since a shortened or lengthened line can form a new case with a neighbour.
void _connectlines(std::FILE* file, const long* first, const long* last) {
  if (*last <= *first) return;
  std::vector<OptimizeRecord> run;
  run.reserve(static_cast<std::size_t>(*last - *first + 1));
  for (long k = *first; k <= *last; ++k) run.push_back(readSortRecord(file, k, "_connectlines"));
  std::vector<char> changed(run.size(), 0);
  // Holds indexes into run, so run itself is never reordered and entry i still belongs to sort
  // record first + i.
  std::vector<std::size_t> order(run.size());
  for (bool again = true; again;) {
    again = false;
    // Each pass in order of start position: once B starts behind A's end,
    // so do all that follow.
    order.clear();
    for (std::size_t i = 0; i < run.size(); ++i)
      if (run[i].record > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return run[x].start < run[y].start;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
      OptimizeRecord& a = run[order[i]];
      // A line dropped earlier in this pass is still in the order list.
      if (a.record <= 0) continue;
      for (std::size_t j = i + 1; j < order.size(); ++j) {
        OptimizeRecord& b = run[order[j]];
        // a.end is read anew each time, so a growing A reaches further lines in the same pass: 0
        // to 2, 2 to 5 and 5 to 9 become 0 to 9 at once.
        if (b.start > a.end + kSamePosition) break;
        if (b.record <= 0 || b.layer != a.layer || b.applicationType != a.applicationType) continue;
        if (joinPair(a, b)) {
          changed[order[i]] = changed[order[j]] = 1;
          again = true;
        }
      }
    }
  }
  for (std::size_t i = 0; i < run.size(); ++i)
    if (changed[i] != 0) writeSortRecord(file, *first + static_cast<long>(i), run[i], "_connectlines");
}

// Opens the named drawing itself and closes it again; talvosys and ih are put back as they were on
// entry. The sort file is removed on each way out.
void optimierezeichnung(Widget widget, const char* directory, const char* name) {
  const SystemRecord saved = talvosys;
  const IndexHeader savedHeader = ih;
  const char* made = CreateFileWithRandomName();
  const std::string path = qm_field::orEmpty(made);
  std::FILE* file = path.empty() ? nullptr : openbinary(path.c_str(), kOptimizePage);
  if (file == nullptr) {
    if (!path.empty()) std::remove(path.c_str());
    qm_InfoWait(4, "", "Eine Optimierung ist nicht durchführbar.");
    return;
  }
  if (!opencadfile(widget, directory, name)) {
    vdisk_fclose(file);
    std::remove(path.c_str());
    talvosys = saved;
    ih = savedHeader;
    return;
  }

  const long count = convertToSortFile(widget, file);
  std::vector<OptimizeRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (long k = 1; k <= count; ++k) records.push_back(readSortRecord(file, k, "_quicksort4optimize"));
  // Records with equal keys keep their index order, as the sort is stable.
  std::stable_sort(records.begin(), records.end(),
                   [](const OptimizeRecord& a, const OptimizeRecord& b) {
                     return _compare4optimize(a, b) < 0;
                   });
  // The sorted order has to be in the file, because _connectlines and writeBack read their records
  // from there.
  for (long k = 1; k <= count; ++k)
    writeSortRecord(file, k, records[static_cast<std::size_t>(k - 1)], "_quicksort4optimize");

  qmVw_DisplayProcedure(widget, "Optimieren", static_cast<std::uint32_t>(count), 0, 1);
  // The records in memory serve only for their keys here, which the joins never change. Keys P, P,
  // Q give the run 1 to 2 and then 3 alone, which needs no join.
  for (long first = 1; first <= count;) {
    long last = first;
    while (last < count && sameCarrier(records[static_cast<std::size_t>(first - 1)],
                                       records[static_cast<std::size_t>(last)]))
      ++last;
    if (last > first) _connectlines(file, &first, &last);
    first = last + 1;
  }
  qmVw_DisplayProcedure(widget, "Optimieren", static_cast<std::uint32_t>(count),
                        static_cast<std::uint32_t>(count), 5);
  // Frees the list, whose extents are out of date after the joins.
  records = {};
  writeBack(widget, file, count);

  vdisk_fclose(file);
  std::remove(path.c_str());
  // Closing comes before the old state returns, while talvosys still describes the drawing opened
  // here.
  closecadfile();
  talvosys = saved;
  ih = savedHeader;
}

void OptimizeCircles(Widget widget) {
  // Copies, because the drawing is closed and opened again before the names are last used.
  const std::string directory = talvosys.drawingDir;
  const std::string name = talvosys.drawingName;
  closecadfile();
  optimierezeichnung(widget, directory.c_str(), name.c_str());
  opencadfile(widget, directory.c_str(), name.c_str());
  cadfile2z();
  // Taken once before the loop, so entries added while it runs are not visited.
  const long records = functiongetnextfreezindexrecord_lng();
  for (long n = 1; n <= records; ++n) {
    // Entries that cannot be read or lie on an invisible layer are passed over; the read also
    // fills cadindex for the tests below.
    if (functionreadindex_short(&n) == 0 || zeichnung.layerVisible[cadindex.layer] == 0) continue;
    if (cadindex.geometryKind == GEOMETRY_SURFACE || cadindex.geometryKind == GEOMETRY_SOLID ||
        cadindex.geometryKind == GEOMETRY_ARC)
      donewkreisaufloesung(widget, &n, -1);
  }
  qmCAD_DisplayDrawing(widget, 0);
}
