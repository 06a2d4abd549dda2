// Reference lines and dimension chains: the gaps between the cut points
// along a reference line become a chain of dimension lines, small gaps
// summed when their texts do not fit; a chain through a reference polygon
// (application type 15) keeps its reference line record in the polygon's
// attribute text, so that it can be erased and drawn again (one or all
// chains, command 340). Also the dimensions of all edges of a surface.
#include "dimensions.h"

#include "command_handlers.h"
#include "command_phases.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "manipulation.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Turns the cut points along a reference line into dimension lines and keeps such chains
// repeatable. For a reference polygon, generateautodimlines loads the outline into the shared work
// ranges, lets writeChain write the dimensions, and stores their index range with position,
// direction and style in the polygon's attribute. changedimchain reads that attribute back, erases
// the old range and runs the same path again, for one picked polygon or for the whole index. Style
// settings, work ranges and the current index entry are globals, so the order of reads and writes
// matters throughout. Separately, autodimarea dimensions the edges of one surface at a given
// distance.
constexpr char kChainSource[] = "tlv4txt1-funcs";
// Used for two limits: a chain gap of this size or less is not tested for its text, and a surface
// edge of this length or less gets no dimension.
constexpr float kSmallestGap = 0.001f;
constexpr char kReferenceDeleted[] = "Die Referenzlinie wird gelöscht.";
constexpr char kIncompleteQuestion[] =
    "Diese Referenzlinie ist unvollständig. Wollen Sie diese Linie löschen?";
constexpr char kIncompleteText[] =
    "Es ist ein defekter Eintrag, der nicht weiter verwendet werden kann.";

// A one-dimensional list of positions 0..MaximalPoints4Surface with its descriptor.
template <typename T>
struct WorkList {
  std::vector<T> items;
  ArrayDescriptor descriptor{};

  // One element more than MaximalPoints4Surface is allocated so that the highest number is itself
  // a valid index. The bounds in the descriptor describe the same storage to the kernel functions,
  // so the vector size and the bounds must be changed together.
  WorkList() {
    items.assign(static_cast<std::size_t>(MaximalPoints4Surface) + 1, T{});
    descriptor.dimensions = 1;
    descriptor.elementSize = sizeof(T);
    descriptor.lower[1] = 0;
    descriptor.upper[1] = MaximalPoints4Surface;
  }
  T& operator[](int i) { return items[static_cast<std::size_t>(dim1(&descriptor, i))]; }
};

std::string fixedText(const char* field, std::size_t size) {
  return std::string(qm_field::within(field, size));
}

// Measures in plan, ignoring z. The coordinates are widened to double before subtracting, which
// keeps small gaps at large coordinates from being rounded further. Points (0, 0) and (3, 4) give
// 5.
float planGap(const ModelPoint& a, const ModelPoint& b) {
  return static_cast<float>(std::hypot(static_cast<double>(b.x) - a.x,
                                       static_cast<double>(b.y) - a.y));
}

struct ChainResult {
  bool written = false;
};

// The chain along the line through (x, y) with direction (vx, vy, vz) over
// the probe lines of the current work range.
ChainResult writeChain(Widget widget, float x, float y, float vx, float vy, float vz,
                       std::int32_t flag) {
  WorkList<ModelPoint> cuts;
  WorkList<short> flags;
  short count = 0;
  // The flag is reduced to -1 or 0 before it becomes a short. A plain cast would turn a value such
  // as 65536 into 0 and so lose it.
  const short cutFlag = static_cast<short>(flag != 0 ? -1 : 0);
  _findallcuts(&cuts.descriptor, cuts.items.data(), &x, &y, &vx, &vy, &count, &cutFlag);
  // Flattening the cuts puts the whole chain at height 0, whatever height the cut lines have.
  for (int i = 1; i <= count; ++i) cuts[i].z = 0;

  // First pass: which gaps are too narrow for their text.
  for (int i = 1; i < count; ++i) {
    const ModelPoint &a = cuts[i], &b = cuts[i + 1];
    const float gap = planGap(a, b);
    // The mark for the gap between cuts i and i + 1 is kept at i + 1, the cut that ends the gap.
    // The second pass relies on this when it looks back to c - 1.
    flags[i + 1] = 0;
    if (gap <= kSmallestGap) continue;
    short fits = 0;
    dimlengthattribut(widget, "", &fits, gap, vx, vy, vz, a.x, a.y, 0, b.x, b.y, 0);
    // Despite the variable's name, a nonzero value here marks the gap as one to be summed. With
    // Dimension_AutoAdd at 0 all marks are 0, and each gap gets its own dimension.
    flags[i + 1] = zeichnung.Dimension_AutoAdd != 0 ? fits : 0;
  }

  ChainResult result;
  // Points and direction are handed over as copies because schreibemass takes them by pointer; the
  // cuts and the direction stay intact for the next element. One written dimension is enough to
  // set the result.
  const auto element = [&](ModelPoint from, ModelPoint to) {
    char attribute[kDimensionAttributeSize] = "";
    short fits = 0, written = 0;
    float dx = vx, dy = vy, dz = vz;
    schreibemass(widget, &from.x, &from.y, &from.z, &to.x, &to.y, &to.z, &dx, &dy, &dz,
                 attribute, &fits, &written);
    if (written != 0) result.written = true;
  };
  // Second pass: a run of narrow gaps gives one summed dimension, written
  // after the dimension of the gap that ends it.
  bool runOpen = false;
  ModelPoint runStart{};
  // With five cuts and marks at 3 and 4, the pass writes 1-2, opens a run at cut 2, carries it
  // through cut 4, then writes 4-5 followed by the sum 2-4. With fewer than two cuts the loop does
  // not run and nothing is written.
  for (int c = 2; c <= count; ++c) {
    if (flags[c] != 0) {
      if (!runOpen) runOpen = true, runStart = cuts[c - 1];
      // A run that reaches the last cut has no wide gap behind it to close it, so its sum must be
      // written here or it would be lost.
      if (c == count) element(runStart, cuts[count]);
    } else {
      element(cuts[c - 1], cuts[c]);
      if (runOpen) element(runStart, cuts[c - 1]), runOpen = false;
    }
  }
  return result;
}

// A start above its end means an empty range, so loops from start to end do nothing until a read
// has filled the arrays.
void clearWorkRanges() {
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 0;
}

// The reference line record of a chain written now.
std::string referenceRecord(float x, float y, float vx, float vy, long e1, long e2) {
  const auto& z = zeichnung;
  char text[2048];
  // Coordinates are stored with six decimals, so a direction part of 0.70710678 comes back as
  // 0.707107 when the chain is drawn again. The keys must match those in readReferenceLine. Font
  // and colours are stored too, but a regeneration does not read them.
  std::snprintf(text, sizeof text,
                "pt=%f %f;vx=%f %f;ts=%f;tc=%d;lc=%d;e1=%ld;e2=%ld;fnt=%s;fc=%s;fo=%s;fa=%s;",
                static_cast<double>(x), static_cast<double>(y), static_cast<double>(vx),
                static_cast<double>(vy), static_cast<double>(z.Dimension_Size), 0,
                static_cast<int>(z.Dimension_Pen), e1, e2,
                fixedText(z.Dimension_Font, sizeof z.Dimension_Font).c_str(),
                fixedText(z.Dimension_FillColor, 20).c_str(),
                fixedText(z.Dimension_OutlineColor, 20).c_str(),
                fixedText(z.Dimension_AreaColor, 20).c_str());
  return text;
}

// The items of a reference line record that a regeneration reads.
struct ReferenceLine {
  long e1 = 0, e2 = 0;
  float x = 0, y = 0, vx = 0, vy = 0, size = 0;
  int pen = 0;
};

// Reads the items in their order; false at the first missing one.
bool readReferenceLine(const char* text, ReferenceLine& line) {
  // On false the line may be partly filled and must not be used. An item that is present but not a
  // number does not fail: strtol and strtof then give 0.
  AttributeText a, b;
  if (qmCAD_GetAtrib1V(text, "e1=", a) == 0) return false;
  line.e1 = std::strtol(a, nullptr, 10);
  if (qmCAD_GetAtrib1V(text, "e2=", a) == 0) return false;
  line.e2 = std::strtol(a, nullptr, 10);
  if (qmCAD_GetAtrib2V(text, "pt=", a, b) == 0) return false;
  line.x = std::strtof(a, nullptr), line.y = std::strtof(b, nullptr);
  if (qmCAD_GetAtrib2V(text, "vx=", a, b) == 0) return false;
  line.vx = std::strtof(a, nullptr), line.vy = std::strtof(b, nullptr);
  if (qmCAD_GetAtrib1V(text, "ts=", a) == 0) return false;
  line.size = std::strtof(a, nullptr);
  // Only the presence of this item is checked; its value is overwritten by the next read.
  if (qmCAD_GetAtrib1V(text, "tc=", a) == 0) return false;
  if (qmCAD_GetAtrib1V(text, "lc=", a) == 0) return false;
  line.pen = static_cast<int>(std::trunc(std::strtod(a, nullptr)));
  return true;
}

// Erases the dimension lines among records first..last (clipped to the index).
void eraseChainLines(Widget widget, long first, long last) {
  // The range comes from stored text, so it is clipped before use: with 500 records, -3 to 900
  // becomes 1 to 500. A range whose end lies before its start erases nothing.
  first = std::max(first, 1L);
  last = std::min(last, functiongetmaxrecords_lng());
  for (long n = first; n <= last; ++n) {
    // The index functions take the number by pointer, so they get a copy and the loop counter
    // cannot be changed by them. The type test leaves other kinds of entries alone if the stored
    // range covers them.
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.applicationType != APPLICATION_DIMENSION)
      continue;
    qmCAD_RemoveFromDisplayList(widget, n);
    eraseindex(&m);
  }
}

// Redraws only when the lines were hidden, and leaves them switched on afterwards.
void showReferenceLines(Widget widget) {
  if (zeichnung.referenceLinesShown != 0) return;
  zeichnung.referenceLinesShown = 1;
  qmCAD_DisplayDrawing(widget, 0);
}

void deleteReferencePolygon(Widget widget, long record) {
  ctrace(1, kReferenceDeleted);
  qmCAD_RemoveFromDisplayList(widget, record);
  dodeleteentity(record);
}

}  // namespace

// Uses the work ranges as the caller left them and keeps no record of the chain, so changedimchain
// cannot redraw what is written here.
void generateautodimlinefrom1line(Widget widget, float x, float y, float, float vx, float vy,
                                  float vz, std::int32_t flag) {
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  writeChain(widget, x, y, vx, vy, vz, flag);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

void generateautodimlines(Widget widget, std::int32_t record, float x, float y, float,
                          float vx, float vy, float vz, std::int32_t flag) {
  clearWorkRanges();
  long n = record;
  // Both failure returns come before the mark call, so kSyncMark and kSyncDraw remain a pair.
  if (functionreadindex_short(&n) == 0) return;
  short hasArcs = 0;
  if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  // The next free number is taken before and after writing. If it is 120 before and 123 after, the
  // chain occupies 120 to 122, and these become e1 and e2. This relies on new entries being
  // appended in sequence.
  const long e1 = functiongetnextfreezindexrecord_lng();
  const ChainResult chain =
      writeChain(widget, x, y, vx, vy, vz, flag);
  if (chain.written) {
    const long e2 = functiongetnextfreezindexrecord_lng() - 1;
    const std::string text = referenceRecord(x, y, vx, vy, e1, e2);
    if (addnewattribut(nullptr, &n, text.c_str()) == 0)
      qm_Error(5, "", kChainSource, "generateautodimlines", __LINE__);
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

// Returns 0 just for a reference polygon whose record is incomplete, which callers take as the cue
// to delete it. Everything else gives -1, including other entries and polygons on hidden layers,
// so those are left untouched.
std::int32_t changedimchain(Widget widget, std::int32_t record, std::int32_t flag) {
  long n = record;
  if (functionreadindex_short(&n) == 0 || zeichnung.layerVisible[cadindex.layer] == 0 ||
      cadindex.geometryKind != GEOMETRY_SURFACE ||
      cadindex.applicationType != APPLICATION_DIMENSION_REFERENCE)
    return -1;
  readattribut();
  ReferenceLine line;
  if (!readReferenceLine(attribut, line)) return 0;

  // The chain is drawn with its own text size and pen; the current ones
  // are put back afterwards.
  const float size = zeichnung.Dimension_Size;
  const std::uint8_t pen = zeichnung.Dimension_Pen;
  zeichnung.Dimension_Size = line.size;
  zeichnung.Dimension_Pen = static_cast<std::uint8_t>(line.pen);
  // The old lines must go first, because the call below replaces the e1 and e2 that lead to them.
  // That call also writes the record anew from the size and pen set above, so the chain keeps its
  // own values.
  eraseChainLines(widget, line.e1, line.e2);
  generateautodimlines(widget, record, line.x, line.y, 0, line.vx, line.vy, 0, flag);
  zeichnung.Dimension_Size = size;
  zeichnung.Dimension_Pen = pen;
  return -1;
}

std::int32_t autodimlinesaktualisierung(Widget widget) {
  showReferenceLines(widget);
  std::int32_t i = 1;
  // The limit is read again on every pass because redrawn chains can add entries. The added
  // dimension lines are not reference polygons, so reaching them changes nothing. If the next free
  // number stays at 41, records 1 to 40 are visited and 40 is returned.
  for (; i <= functiongetnextfreezindexrecord_lng() - 1; ++i)
    if (changedimchain(widget, i, -1) == 0) deleteReferencePolygon(widget, i);
  return i - 1;
}

short new_autodimupdate(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag) {
  return pickingSteps(
      widget, command, phase, pointFlag,
      [&]() -> short {
        showReferenceLines(widget);
        // An answer of -1 starts the picking of single chains and 0 updates all of them at once;
        // any other answer ends the command without a change.
        const short answer = functioneintragodergruppe_short(widget);
        if (answer == -1) return startSteps(widget, command);
        if (answer == 0) autodimlinesaktualisierung(widget);
        return 0;
      },
      [&] {
        if (global_times != 1) return;
        takeCurrentPoint(x, y, z);
        std::int32_t record = 0;
        if (remoteindicateentity_short(widget, &record, x, y, z, "2", "15", 0) == 0) return;
        if (changedimchain(widget, record, -1) != 0) return;
        // For a single pick the user is asked before an incomplete polygon is deleted, whereas the
        // run over all chains deletes without asking.
        if (janein(widget, qm_LangTrans(kIncompleteQuestion), qm_LangTrans(kIncompleteText)) ==
            -1)
          deleteReferencePolygon(widget, record);
      });
}

// Flag 0 saves the work points and lines with their ranges, any other value puts them back. There
// is one static slot, not a stack: a second save overwrites the first, and a restore has to follow
// a save because it also empties the slot.
void _pushpop_koor_lineps(short flag) {
  struct Saved {
    std::vector<ModelPoint> points;
    std::vector<WorkLine> lines;
    std::int16_t pointStart = 0, pointEnd = 0, lineStart = 0, lineEnd = 0;
  };
  static Saved saved;
  if (flag == 0) {
    saved.points.assign(static_cast<std::size_t>(MaximalPoints4Surface) + 1, ModelPoint{});
    saved.lines.assign(static_cast<std::size_t>(MaximalPoints4Surface) + 1, WorkLine{});
    saved.pointStart = talvosys.pointRangeStart, saved.pointEnd = talvosys.pointRangeEnd;
    saved.lineStart = talvosys.lineRangeStart, saved.lineEnd = talvosys.lineRangeEnd;
    for (int i = saved.pointStart; i <= saved.pointEnd; ++i)
      saved.points[static_cast<std::size_t>(i)] = workPoint(i);
    for (int i = saved.lineStart; i <= saved.lineEnd; ++i)
      saved.lines[static_cast<std::size_t>(i)] = workLine(i);
    return;
  }
  talvosys.pointRangeStart = saved.pointStart, talvosys.pointRangeEnd = saved.pointEnd;
  talvosys.lineRangeStart = saved.lineStart, talvosys.lineRangeEnd = saved.lineEnd;
  for (int i = saved.pointStart; i <= saved.pointEnd; ++i)
    workPoint(i) = saved.points[static_cast<std::size_t>(i)];
  for (int i = saved.lineStart; i <= saved.lineEnd; ++i)
    workLine(i) = saved.lines[static_cast<std::size_t>(i)];
  saved = Saved{};
}

void autodimarea(Widget widget, std::int32_t, float distance) {
  std::vector<ModelPoint> before(static_cast<std::size_t>(MaximalPoints4Surface) + 1);
  clearWorkRanges();
  short hasArcs = 0;
  if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return;
  // The shrinking below moves the work points in place, so the original corners are copied first.
  // Afterwards the copy holds what is measured and the work points say where the dimension lines
  // go.
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i)
    before[static_cast<std::size_t>(i)] = workPoint(i);
  for (int l = talvosys.lineRangeStart; l <= talvosys.lineRangeEnd; ++l)
    workLine(l).offsetDistance = distance;
  functionschrumpfeflaeche(widget);
  for (int l = talvosys.lineRangeStart; l <= talvosys.lineRangeEnd; ++l) {
    const WorkLine& edge = workLine(l);
    const ModelPoint a = before[static_cast<std::size_t>(edge.startPoint)];
    const ModelPoint b = before[static_cast<std::size_t>(edge.endPoint)];
    const double length = std::sqrt(std::pow(static_cast<double>(b.x) - a.x, 2) +
                                    std::pow(static_cast<double>(b.y) - a.y, 2) +
                                    std::pow(static_cast<double>(b.z) - a.z, 2));
    // Written as a negated comparison so that a length that is not a number is skipped as well.
    if (!(length > kSmallestGap)) continue;
    const ModelPoint p = workPoint(edge.startPoint);
    // Writing a dimension may use the same work arrays this loop runs over. Saving before and
    // restoring after keeps the range, the edges and the shifted points valid for the next edge.
    // The edge's coordinates were therefore copied out beforehand.
    _pushpop_koor_lineps(0);
    qmCAD_SyncEntry2Model(widget, kSyncMark);
    do2ppdimline(widget, p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z, a.x, a.y, a.z, b.x, b.y,
                 b.z, "", "");
    qmCAD_SyncEntry2Model(widget, kSyncDraw);
    _pushpop_koor_lineps(1);
  }
}
