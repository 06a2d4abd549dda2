// Chains from selected lines: the selected lines, arcs and surfaces are
// collected into the work range, each line given its own two points, and
// chained end to end (linienwurm) into closed or open outlines. Command 257
// writes one surface of them; the tubes and the walls from lines share the
// collection.
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "surface_writers.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_work_records.h"

#include <cstdio>
#include <vector>

namespace line_chains {
namespace {

// Selected records are read one after another into the shared point and line arrays, then every
// line gets a private pair of points, and the lines are ordered and turned so that each chain runs
// from end to start. The private points must come before the chaining, because turning a line
// would otherwise disturb its neighbours. The result travels as a short: 0 means stop, any other
// value is the application type for the surface. lines2polygon runs the whole path and erases the
// source entries only after the line count has been accepted.
constexpr int kMaximalSegments = 1024;
constexpr int kMaximalSurfaceLines = 255;

constexpr const char* kNoGroup = "Es sind keine Gruppen vorhanden. Sie müssen Linien gruppieren.";
constexpr const char* kTooManyLines =
    "Es sind zu viele Linien vorhanden. Die Fläche kann nicht erstellt werden.";
constexpr const char* kTooFewLines =
    "Sie müssen zumindest 2 Linien gruppieren. Die Fläche kann nicht erstellt werden.";
constexpr const char* kTooManyGrouped = "Es wurden zu viele Linien gruppiert.";
constexpr const char* kNotEnoughGrouped = "Es wurden nicht genug Linien gruppiert.";
constexpr const char* kOpenQuestion =
    "Es wird keine zusammenhängende Fläche entdeckt. Wollen Sie fortsetzen?";
constexpr const char* kOpenText =
    "Es wird festgestellt, dass eine oder die gewählte Fläche keinen gemeinsamen Anfangs- und "
    "Endpunkt hat.\n"
    "Diese Fläche ist offen.\n"
    "Manche Berechnungen benötigen aber zur korrekten Darstellung eine geschlossene Fläche.\n"
    "Es können in diesem Fall fehlerhafte Ergebnisse entstehen.";

// The axes are compared one by one, so the tolerance is a box around the point and not a sphere.
bool near(float ax, float ay, float az, float bx, float by, float bz) {
  return functionnahe5mm_short(ax, bx) != 0 && functionnahe5mm_short(ay, by) != 0 &&
         functionnahe5mm_short(az, bz) != 0;
}

// Height is left out: a chain that returns to its starting x and y at another z still counts as
// closed.
bool nearInPlan(float ax, float ay, float bx, float by) {
  return functionnahe5mm_short(ax, bx) != 0 && functionnahe5mm_short(ay, by) != 0;
}

// The bound is appended to the message, for example "max.1024".
void tooManyGrouped(long bound) {
  char second[40];
  std::snprintf(second, sizeof second, "max.%ld", bound);
  qm_InfoWait(4, "", _gtconcat(kTooManyGrouped, second, nullptr));
}

// A connecting segment that inherits everything but its ends and marks from a neighbour, so it
// carries valid line data. Marker 1 leads out to a further outline, marker 2 leads back.
ChainSegment bridge(const ChainSegment& from, float x1, float y1, float z1, float x2, float y2,
                    float z2, std::int16_t marker) {
  ChainSegment s = from;
  s.x1 = x1, s.y1 = y1, s.z1 = z1;
  s.x2 = x2, s.y2 = y2, s.z2 = z2;
  s.taken = -1;
  s.marker = marker;
  return s;
}

// The chains of the segments: each chain a list of segments in order and
// direction; closed is false when one chain does not close.
std::vector<std::vector<ChainSegment>> chainsOf(std::vector<ChainSegment>& segments, bool& closed) {
  // A chain starts at the first segment still free and grows only at its end, so the input order
  // decides where it starts and which way it runs.
  std::vector<std::vector<ChainSegment>> chains;
  closed = true;
  for (std::size_t first = 0; first < segments.size(); ++first) {
    if (segments[first].taken != 0) continue;
    // Marked before the copy below, so both the list and the chain carry the mark and the segment
    // is used once.
    segments[first].taken = -1;
    std::vector<ChainSegment> chain{segments[first]};
    // One pass is not enough: with A-B, C-D, B-C the first pass skips C-D and appends B-C, and the
    // second can then append C-D. The loop ends after a pass that adds nothing.
    for (bool appended = true; appended;) {
      appended = false;
      for (ChainSegment& s : segments) {
        if (s.taken != 0) continue;
        // The reference is good only until push_back, so next receives its coordinates before
        // that.
        const ChainSegment& end = chain.back();
        const bool forward = near(s.x1, s.y1, s.z1, end.x2, end.y2, end.z2);
        if (!forward && !near(s.x2, s.y2, s.z2, end.x2, end.y2, end.z2)) continue;
        ChainSegment next = s;
        // A segment that fits with its second point is turned round, its old start becoming the
        // far end. If both ends fit, the given direction is kept.
        if (!forward) next.x2 = s.x1, next.y2 = s.y1, next.z2 = s.z1;
        // The matching end takes the chain end's coordinates: no jump.
        next.x1 = end.x2, next.y1 = end.y2, next.z1 = end.z2;
        s.taken = -1;
        next.taken = -1;
        chain.push_back(next);
        appended = true;
      }
    }
    // A single chain that does not return to its start makes the result open for the whole set. A
    // chain of one segment is measured by its own two ends.
    if (!nearInPlan(chain.front().x1, chain.front().y1, chain.back().x2, chain.back().y2))
      closed = false;
    chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace
}  // namespace line_chains

// Reads *count segments from index first on and writes the ordered result from the same index.
// Mode 2 links several outlines into one path through bridges and raises *count; the output then
// needs 2 * (chains - 1) more places, so three outlines of four lines give 12 + 4 = 16. In other
// modes every segment comes out once and the count stays.
void linienwurm(const ArrayDescriptor* segments_ad, ChainSegment* segments,
                const ArrayDescriptor* output_ad, ChainSegment* output, short* closed, int first,
                int* count, short mode) {
  using line_chains::bridge;
  std::vector<ChainSegment> input;
  // Chaining works on a copy, so the caller's segments keep their marks.
  for (int i = first; i < first + *count; ++i) input.push_back(segments[dim1(segments_ad, i)]);
  bool allClosed = true;
  const auto chains = line_chains::chainsOf(input, allClosed);
  *closed = allClosed ? -1 : 0;
  std::vector<ChainSegment> result;
  if (mode == 2 && chains.size() > 1) {
    // The end of the first outline is the hub: each further outline is entered from it and left
    // towards it.
    const ChainSegment& firstEnd = chains.front().back();
    for (std::size_t c = 0; c < chains.size(); ++c) {
      const auto& chain = chains[c];
      if (c > 0) {
        // This refers into result and is stale after the next push_back, which is why the second
        // bridge is built from firstEnd.
        const ChainSegment& last = result.back();
        if (c > 1)
          result.push_back(bridge(last, last.x2, last.y2, last.z2, firstEnd.x2, firstEnd.y2,
                                  firstEnd.z2, 2));
        const ChainSegment& start = chain.front();
        result.push_back(bridge(firstEnd, firstEnd.x2, firstEnd.y2, firstEnd.z2, start.x1,
                                start.y1, start.z1, 1));
      }
      for (ChainSegment s : chain) {
        // Cleared so that in this path a nonzero marker appears on bridges alone.
        s.marker = 0;
        result.push_back(s);
      }
    }
    // The last outline gets its way back here, since the loop adds a return only when another
    // outline follows.
    const ChainSegment last = result.back();
    result.push_back(
        bridge(last, last.x2, last.y2, last.z2, firstEnd.x2, firstEnd.y2, firstEnd.z2, 2));
  } else {
    for (const auto& chain : chains) result.insert(result.end(), chain.begin(), chain.end());
  }
  for (std::size_t k = 0; k < result.size(); ++k)
    output[dim1(output_ad, first + static_cast<int>(k))] = result[k];
  if (mode == 2) *count = static_cast<int>(result.size());
}

// Renumbers the lines of the work range so that no two share a point: from start 1, line k of the
// range gets points 2k - 1 and 2k.
void converttalvo1totalvo2(short* ok) {
  const int start = talvosys.pointRangeStart;
  int next = start;
  std::vector<ModelPoint> copies;
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    // On this exit earlier lines may already have new point numbers while the points are still in
    // their old places, so the caller must give up the work range.
    if (koor_ad.upper[1] < next + 2) {
      *ok = 0;
      return;
    }
    WorkLine& line = workLine(i);
    copies.push_back(workPoint(line.startPoint));
    copies.push_back(workPoint(line.endPoint));
    line.startPoint = static_cast<std::int16_t>(next);
    line.endPoint = static_cast<std::int16_t>(next + 1);
    next += 2;
  }
  for (std::size_t k = 0; k < copies.size(); ++k)
    workPoint(start + static_cast<int>(k)) = copies[k];
  talvosys.pointRangeEnd = static_cast<std::int16_t>(next - 1);
  *ok = -1;
}

// Returns -1 to go on, also when the entry is skipped, and 0 to stop after a message. Hidden
// layers, unsuitable kinds and, on request, unselected entries are skipped.
short docollectentity4chain(Widget widget, std::int32_t index, short selectedOnly) {
  long n = index;
  if (functionreadindex_short(&n) == 0 || zeichnung.layerVisible[cadindex.layer] == 0) return -1;
  if (selectedOnly != 0 && (cadindex.flags & INDEX_SELECTED) == 0) return -1;
  // The range starts are put back after a successful read, so the range goes on covering
  // everything collected and not just the latest entry.
  const int startsBefore[2] = {talvosys.pointRangeStart, talvosys.lineRangeStart};
  bool added = false;
  if (cadindex.geometryKind == GEOMETRY_SURFACE &&
      (cadindex.applicationType == APPLICATION_OPEN_SURFACE ||
       cadindex.applicationType == APPLICATION_NORMAL_SURFACE)) {
    added = functionreadsurf_short(widget, 1, nullptr, nullptr) != 0;
  } else if (cadindex.geometryKind == GEOMETRY_ARC) {
    added = readarc() != 0 && buildarc() != 0;
  } else if (cadindex.geometryKind == GEOMETRY_LINE &&
             cadindex.applicationType == APPLICATION_NORMAL) {
    added = functionreadlinieappend_short() != 0;
  }
  if (added) {
    talvosys.pointRangeStart = static_cast<std::int16_t>(startsBefore[0]);
    talvosys.lineRangeStart = static_cast<std::int16_t>(startsBefore[1]);
  }
  // Tested after the entry was added: 1024 lines still pass, 1025 stop the collection.
  if (talvosys.lineRangeEnd > line_chains::kMaximalSegments) {
    line_chains::tooManyGrouped(line_chains::kMaximalSegments);
    return 0;
  }
  // Keeps at least eight point places free: with an upper bound of 1000 a range ending at 992
  // passes and one ending at 993 stops.
  if (koor_ad.upper[1] - talvosys.pointRangeEnd < 8) {
    line_chains::tooManyGrouped(koor_ad.upper[1]);
    return 0;
  }
  return -1;
}

short dochainfromcollection(Widget widget, short ask) {
  const int count = talvosys.lineRangeEnd;
  if (count < 3) {
    qm_InfoWait(4, "", line_chains::kNotEnoughGrouped);
    return 0;
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  short ok = 0;
  converttalvo1totalvo2(&ok);
  if (ok == 0) {
    line_chains::tooManyGrouped(koor_ad.upper[1]);
    return 0;
  }
  // Element 0 stays unused, so that k is both the line number and the array index, as the
  // descriptor bounds 0 to count allow.
  std::vector<ChainSegment> segments(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) {
    const WorkLine& line = workLine(k);
    const ModelPoint& s = workPoint(line.startPoint);
    const ModelPoint& e = workPoint(line.endPoint);
    segments[static_cast<std::size_t>(k)] = ChainSegment{s.x, s.y, s.z, e.x, e.y, e.z, 0, 0, line};
  }
  std::vector<ChainSegment> chained(segments.size());
  const ArrayDescriptor segmentsAd{1, sizeof(ChainSegment), {0, 0}, {0, count}, "segments"};
  short closed = 0;
  int used = count;
  // Mode 1 adds no bridges, so chained is large enough and the line ranges stay as they are.
  linienwurm(&segmentsAd, segments.data(), &segmentsAd, chained.data(), &closed, 1, &used, 1);
  for (int k = 1; k <= count; ++k) {
    const ChainSegment& c = chained[static_cast<std::size_t>(k)];
    WorkLine& line = workLine(k);
    line = c.line;
    line.startPoint = static_cast<std::int16_t>(2 * k - 1);
    line.endPoint = static_cast<std::int16_t>(2 * k);
    workPoint(2 * k - 1) = ModelPoint{c.x1, c.y1, c.z1};
    workPoint(2 * k) = ModelPoint{c.x2, c.y2, c.z2};
  }
  qm_WaitingCursor(widget, false);
  if (closed != 0) return APPLICATION_NORMAL_SURFACE;
  if (ask == 0) return APPLICATION_OPEN_SURFACE;
  // Any answer but -1 gives 0, which the caller takes as an order to stop.
  return janein(widget, line_chains::kOpenQuestion, line_chains::kOpenText) == -1
             ? APPLICATION_OPEN_SURFACE
             : 0;
}

short collectselektions2chain(Widget widget, short ask) {
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  // An end below the start marks the ranges as empty before the first entry is appended.
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
  {
    // The inner block ends this scope before the chaining starts, which may ask the user a
    // question.
    const WaitingCursorScope waiting(widget);
    const long last = functiongetmaxrecords_lng();
    for (long n = 1; n <= last; ++n) {
      if (docollectentity4chain(widget, static_cast<std::int32_t>(n), 1) == 0) return 0;
    }
  }
  return dochainfromcollection(widget, ask);
}

void eraseselectedlinesandareas() {
  // Several display entries can belong to one record. Each is hidden, but a run of entries with
  // the same model index erases the record once.
  std::int32_t lastErased = 0;
  const auto eraseLine = [&lastErased](const DisplayEntry& entry, const DisplayLineRecord&) {
    const std::uint8_t geometry = entry.index.geometryKind;
    const std::uint8_t application = entry.index.applicationType;
    const bool taken =
        ((geometry == GEOMETRY_LINE || geometry == GEOMETRY_ARC) &&
         application == APPLICATION_NORMAL) ||
        (geometry == GEOMETRY_SURFACE && (application == APPLICATION_OPEN_SURFACE ||
                                          application == APPLICATION_NORMAL_SURFACE));
    if (!taken) return;
    showpicindex(nullptr, -1);
    // The visited entry is read-only, so the hidden flag is set on a copy that is then stored.
    DisplayEntry hidden = entry;
    hidden.index.flags |= INDEX_HIDDEN;
    putDisplayEntry(hidden);
    if (entry.index.modelIndex != lastErased) {
      long model = entry.index.modelIndex;
      eraseindex(&model);
      lastErased = entry.index.modelIndex;
    }
  };
  walkDisplayList({.entries = DisplayEntries::Present, .growing = true},
                  [&](const DisplayEntry& entry) {
                    if ((entry.index.flags & INDEX_SELECTED) != 0) visitDisplayEntry(entry, eraseLine);
                  });
  qmGL_FlushAndShowDrawingPlane(false);
}

void lines2polygon(Widget widget) {
  if (functioncheck4group_short() == 0) {
    qm_InfoWait(4, "", line_chains::kNoGroup);
    return;
  }
  const short applicationType = collectselektions2chain(widget, 1);
  if (applicationType == 0) return;
  const int lines = talvosys.lineRangeEnd;
  // Both limits are checked before anything is erased, so a refused chain leaves the drawing as it
  // was. 255 lines pass, 256 do not.
  if (lines > line_chains::kMaximalSurfaceLines) {
    qm_InfoWait(4, "", line_chains::kTooManyLines);
    return;
  }
  if (lines < 2) {
    qm_InfoWait(4, "", line_chains::kTooFewLines);
    return;
  }
  eraseselectedlinesandareas();
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  // The surface is built from the work arrays, which still hold the ordered lines after the source
  // entries are erased.
  functionaddnewsurf_lng(applicationType, 0, 255, "", &linep_ad, linep, &koor_ad, koor);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}
