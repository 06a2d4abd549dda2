// The point-chain commands (lines cmd::LineCreate; surfaces
// cmd::PolygonCreate, cmd::PolygonBezierCreate, cmd::PolygonSplineCreate;
// reference polygons cmd::PolygonReferenceCreate; scale separations
// cmd::PolygonScaleLimiterCreate; tubes cmd::DoTube): `new_collectline`
// collects the points with a temporary display entry per segment and
// leaves the chain in the work range of koor and linep; the savers turn it
// into line entities or one surface, closing, orienting and simplifying
// the outline of a surface first.
#include "construction_commands.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "geometry.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <vector>

namespace {

constexpr std::uint8_t kReferenceLineType = 2;

constexpr const char* kChainEdgeLimit = "Die maximale Kantenanzahl ist erreicht.";
constexpr const char* kOpenSurfaceQuestion =
    "Die Fläche ist offen. Wollen Sie diese Fläche schließen?";
constexpr const char* kOpenSurfaceText =
    "Sie haben einen Flächenzug eingegeben, dessen Endpunkt nicht an den Anfangspunkt "
    "anschließt.\nSie können wählen, ob Sie diesen Flächenzug automatisch schließen möchten, "
    "oder ob Sie einen offenen Linienzug behalten möchten.";

// The chain being collected: from phase 1 to phase 5 of one command run.
struct Collector {
  // `collecting` is true between start and end and shuts out stray calls. `active` outlives the
  // end: it stays 1 when a chain with at least one segment was left behind and is what
  // new_collectline returns.
  bool collecting = false;
  unsigned char active = 0;
  // Number of the first temporary entry. Entries from here to the end of the display list belong
  // to the chain and are dropped when collecting ends.
  std::int32_t firstDisplayEntry = 0;
  std::vector<ModelPoint> points;  // numbered from 1
  std::vector<WorkLine> lines;     // numbered from 1
  // Once a first point is taken, pointCount is lineCount + 1.
  short pointCount = 0;
  short lineCount = 0;
};

Collector collector;

// An end below the start makes loops over the ranges run zero times, and the savers return at once
// because pointRangeEnd is below 2.
void emptyRanges() {
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
}

short startCollecting(Widget widget, short command) {
  collector.active = 1;
  collector.firstDisplayEntry = talvosys.displayEntryCount + 1;
  // One slot more than the upper bound, because the numbering starts at 1 and slot 0 stays unused.
  // assign also wipes what an earlier run left.
  collector.lines.assign(static_cast<std::size_t>(linep_ad.upper[1]) + 1, WorkLine{});
  collector.points.assign(static_cast<std::size_t>(koor_ad.upper[1]) + 1, ModelPoint{});
  collector.collecting = true;
  emptyRanges();
  collector.pointCount = collector.lineCount = 0;
  talvosys.rubberBandOn = 0;
  global_times = 1;
  // Saves the rubber-band form before it is cleared on the next line; endCollecting makes the
  // matching call with 1.
  pushpopxorform(0);
  talvosys.xorForm = 0;
  showStepPrompt(widget, command);
  return 1;
}

// The segment ending at the newest point, with the drawing's settings.
WorkLine newSegment(short command) {
  WorkLine line{};
  // takePoint has already counted the new point, so with three points the segment runs from 2 to
  // 3.
  line.startPoint = static_cast<std::int16_t>(collector.pointCount - 1);
  line.endPoint = collector.pointCount;
  qm_field::fillFixed(line.color, zeichnung.OutlineColor);
  qm_field::fillFixed(line.secondColor, zeichnung.Surface_FillColor);
  line.opacity = 100;
  line.layer = zeichnung.Layer;
  line.pen = zeichnung.Line_Pen;
  line.lineType = command == cmd::PolygonReferenceCreate ? kReferenceLineType : zeichnung.LineType;
  line.width = command == cmd::PolygonReferenceCreate ? 1 : zeichnung.Line_Width;
  line.chordMarker = 0;
  return line;
}

// Shows the newest segment as a temporary display-list line; nothing
// reaches the drawing's files.
void showSegment(Widget widget) {
  const short n = collector.lineCount;
  const WorkLine& line = collector.lines[static_cast<std::size_t>(n)];
  // Narrows the line range to this one segment, so that writepiclines adds one entry and not the
  // whole chain again. The full range is set up in endCollecting.
  talvosys.lineRangeStart = talvosys.lineRangeEnd = n;
  workPoint(line.startPoint) = collector.points[static_cast<std::size_t>(line.startPoint)];
  workPoint(line.endPoint) = collector.points[static_cast<std::size_t>(line.endPoint)];
  workLine(n) = line;
  cadindex.flags = 0;
  cadindex.applicationType = 1;
  cadindex.geometryKind = GEOMETRY_LINE;
  cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode & 0xff);
  cadindex.layer = zeichnung.Layer;
  writepiclines(widget, "new_collectline", 0);
  // Display entries are numbered from 1, while the sync call is given the number less one.
  qmCAD_SyncDisplayList(talvosys.displayEntryCount - 1, 2);
}

// Takes a clicked point. global_times is 1 before the first point and then pointCount + 1. The
// first point only starts the rubber band; each later one also adds and shows a segment.
void takePoint(Widget widget, short command, float x, float y, float z) {
  const bool first = global_times == 1;
  // A second click on exactly the same coordinates would give a segment of length zero, so only
  // the prompt is renewed. The first point is exempt, as the current point then still stems from
  // earlier input.
  if (!first && x == talvosys.currentPoint[0] && y == talvosys.currentPoint[1] &&
      z == talvosys.currentPoint[2]) {
    showStepPrompt(widget, command);
    return;
  }
  // Checked before anything is stored, so a refused point changes neither the counts nor the
  // current point. With an upper bound of 100 the 100th point is still accepted and the 101st
  // refused.
  if (collector.pointCount >= koor_ad.upper[1] || (!first && collector.lineCount >= linep_ad.upper[1])) {
    qm_Info(1, "", kChainEdgeLimit);
    return;
  }
  takeCurrentPoint(x, y, z);
  collector.points[static_cast<std::size_t>(++collector.pointCount)] = ModelPoint{x, y, z};
  if (first) {
    global_times = 2;
    talvosys.rubberBandOn = -1;
    showStepPrompt(widget, command);
    return;
  }
  collector.lines[static_cast<std::size_t>(++collector.lineCount)] = newSegment(command);
  showSegment(widget);
  ++global_times;
  showStepPrompt(widget, command);
}

// Drops the newest point and its segment while one is shown.
void dropPoint(Widget widget, short command) {
  // Needs at least one shown segment, so the first point cannot be dropped: two points go back to
  // one, and global_times from 3 to 2.
  if (collector.pointCount <= 0 || talvosys.displayEntryCount < collector.firstDisplayEntry)
    return;
  qmCAD_SyncDisplayList(talvosys.displayEntryCount - 1, -1);
  --talvosys.displayEntryCount;
  --collector.lineCount;
  --collector.pointCount;
  // The new last point becomes the current point, from which the next segment starts. Its screen
  // position is worked out as well, so that the cursor fields agree with it.
  const ModelPoint& back = collector.points[static_cast<std::size_t>(collector.pointCount)];
  takeCurrentPoint(back.x, back.y, back.z);
  float px = back.x, py = back.y, pz = back.z;
  transform2bildebene(&px, &py, &pz);
  std::int32_t pixelX = 0, pixelY = 0;
  functionmodel2screen_short(&px, &py, &pixelX, &pixelY);
  talvosys.cursorScreenX = static_cast<std::int16_t>(pixelX);
  talvosys.cursorScreenY = static_cast<std::int16_t>(pixelY);
  --global_times;
  showStepPrompt(widget, command);
}

// Leaves the collected chain in the work range.
void endCollecting() {
  // A lone point is no chain: `active` drops to 0, the work ranges are emptied at the end and the
  // savers find nothing.
  if (collector.lineCount == 0) collector.active = 0;
  if (collector.active != 0) {
    // Removes the temporary entries first; the savers create the lasting ones from the work range.
    qmCAD_SyncDisplayList(collector.firstDisplayEntry - 1, -1);
    talvosys.displayEntryCount = collector.firstDisplayEntry - 1;
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = collector.pointCount;
    talvosys.lineRangeEnd = collector.lineCount;
    // The whole chain is copied back from the collector, because showSegment filled the work
    // arrays segment by segment and left the range on the last one.
    for (int n = 1; n <= collector.pointCount; ++n)
      workPoint(n) = collector.points[static_cast<std::size_t>(n)];
    for (int n = 1; n <= collector.lineCount; ++n)
      workLine(n) = collector.lines[static_cast<std::size_t>(n)];
  }
  talvosys.rubberBandOn = 0;
  pushpopxorform(1);
  qm_Info(0, "", "");
  collector.points = {};
  collector.lines = {};
  collector.collecting = false;
  if (collector.active == 0) emptyRanges();
}

// Stores the work range as one surface and keeps its record for the
// command that follows.
void storeSurface(Widget widget, short applicationType, short command, const char* attribute) {
  // The mark before and the draw after enclose the new record, so both calls must stay around the
  // writing. The surface is read from the current work ranges of linep and koor.
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  modulglobal.newRecord = functionaddnewsurf_lng(applicationType, 0, command, attribute,
                                                 &linep_ad, linep, &koor_ad, koor);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

}  // namespace

// Drives one run by its phase. Pointer motion adds nothing; only other point flags reach
// takePoint. The result is 1 while collecting, and at the end 1 if a chain was left or 0 if not.
short new_collectline(Widget widget, short phase, short command, float x, float y, float z,
                      short pointFlag) {
  if (phase == kPhaseStart) return startCollecting(widget, command);
  // Outside a run: a repeated phase 5 must not store the chain again.
  if (!collector.collecting) return 0;
  if (phase == kPhaseStep && pointFlag != kPointMotion) takePoint(widget, command, x, y, z);
  if (phase == kPhaseDropPoint) dropPoint(widget, command);
  if (phase == kPhaseEnd) endCollecting();
  return collector.active;
}

// Writes one line entity per segment. Mark and draw stand outside the loop, so the chain is
// treated as one change and not as one per line.
void SaveLineps2ModellLines(Widget widget) {
  if (talvosys.pointRangeEnd < 2) return;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  for (int n = talvosys.lineRangeStart; n <= talvosys.lineRangeEnd; ++n) {
    const WorkLine& line = workLine(n);
    const ModelPoint& s = workPoint(line.startPoint);
    const ModelPoint& e = workPoint(line.endPoint);
    cadindex.applicationType = 1;
    functionaddnewline_lng(s.x, s.y, s.z, e.x, e.y, e.z, line.layer, line.color,
                           line.secondColor, line.pen, line.lineType, line.width, "");
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

void SaveLineps2ModellPolygon(Widget widget, short command) {
  if (talvosys.pointRangeEnd < 2) return;
  // Reference polygons and scale separations are stored as entered: they return before the closing
  // question and are neither simplified nor oriented. A reference polygon also hands over to the
  // automatic dimensioning command.
  if (command == cmd::PolygonReferenceCreate) {
    storeSurface(widget, 15, command, "");
    global_KommandoModus = cmd::DimAutoCreate;
    return;
  }
  if (command == cmd::PolygonScaleLimiterCreate) {
    storeSurface(widget, 18, command, "");
    return;
  }
  // Escape at the closing question keeps the open chain as drawn.
  if (functionkoorgeschlossen_short(widget) == -1) {
    // Reached only with a closed outline, either entered so or closed just now by the question.
    // Both calls change the work range in place, so they must come before storeSurface reads it.
    optimizesurflines();
    correctsurface("p");
    storeSurface(widget, 10, command, GenAdditionalSurfAtribs(widget));
  } else {
    storeSurface(widget, 8, command, "");
  }
  if (zeichnung.Solid_AutoMode > 0) global_KommandoModus = cmd::SolidFromNewSurfUsingZCreate;
}

// Compares the first and last point of the range axis by axis; -1 means closed, 0 open.
short functioncheckkoorgeschlossen_short() {
  const ModelPoint& a = workPoint(talvosys.pointRangeStart);
  const ModelPoint& b = workPoint(talvosys.pointRangeEnd);
  return functionequal_short(&a.x, &b.x) != 0 && functionequal_short(&a.y, &b.y) != 0 &&
                 functionequal_short(&a.z, &b.z) != 0
             ? -1
             : 0;
}

// Returns -1 for a closed outline, closing it on request. Any other result means open and is the
// user's answer or 0.
short functionkoorgeschlossen_short(Widget widget) {
  if (functioncheckkoorgeschlossen_short() != 0) return -1;
  // Two points give a difference of 1 and are not asked about, since closing them would only lead
  // back along the same line. Three points give 2 and bring up the question.
  if (talvosys.pointRangeEnd - talvosys.pointRangeStart < 2) return 0;
  const short answer = janein(widget, kOpenSurfaceQuestion, kOpenSurfaceText);
  if (answer != -1) return answer;
  schliesseeineoffeneflaeche();
  return -1;
}

void schliesseeineoffeneflaeche() {
  const int point = ++talvosys.pointRangeEnd;
  const int line = ++talvosys.lineRangeEnd;
  workPoint(point) = workPoint(talvosys.pointRangeStart);
  WorkLine closing = workLine(line - 1);
  closing.startPoint = static_cast<std::int16_t>(point - 1);
  closing.endPoint = static_cast<std::int16_t>(point);
  workLine(line) = closing;
}
