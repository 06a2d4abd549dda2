// Decomposition and shrinking of entries: one handler for the commands that
// act on a picked entry or on the whole selection. Solids fall back into
// normal surfaces (322), surfaces into lines (252), surfaces and simple
// solids get shrunk, stepped copies (260), texts become surfaces (330) and
// circle resolutions are brought up to date (336).
#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "text_surfaces.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace entry_decomposition {
namespace {

constexpr const char* kSource = "tlv4schr";
// Bounds functionschrumpfeflaeche, which refuses a contour with more lines than this. The open
// path version has no such limit.
constexpr int kMaximalVertices = 1024;
// Checked in doschrumpelsolid before anything is read or written. Surfaces shrunk by themselves
// are not held to it.
constexpr int kMaximalSolidCopies = 1024;

constexpr const char* kKeepQuestion = "Soll das Original behalten werden?";
constexpr const char* kKeepText =
    "Bei dieser Berechnung wird ein Eintrag oder eine Gruppe verändert.\n"
    "Sie können wählen, ob Sie das Original behalten wollen oder ob Sie nur das Ergebnis "
    "benötigen.";
constexpr const char* kOppositeEdges =
    "Es werden gegenläufige Flächenkanten festgestellt. Diese Fläche wird ignoriert.";
constexpr const char* kTooManyEdges = "Diese Fläche hat zu viele Kanten.";
constexpr const char* kNotSelectable = "Dieser Eintrag gehört nicht zur Auswahl.";
constexpr const char* kTooManySolids = "Es können maximal 1024 Körper erstellt werden.";
constexpr const char* kNotASolid = "Der Eintrag ist kein Körper.";
constexpr const char* kIncompleteSolid = "Die Flächen des Körpers sind nicht komplett.";

bool layerDisplayed(std::uint8_t layer) { return zeichnung.layerVisible[layer] != 0; }

// The moved corners of one shrink, kept from call to call so that a run
// allocates them once.
struct ShrinkArrays {
  // Entry k belongs to line k of the closed contour: x and y are its start vertex, distance and
  // angle describe the edge to vertex k + 1, and newX and newY are the same vertex after the move.
  // Old and new corners are kept apart because each new corner is computed from the old neighbours
  // on both sides.
  std::vector<float> x, y, distance, angle, newX, newY;
  void resize(std::size_t n) {
    for (auto* v : {&x, &y, &distance, &angle, &newX, &newY}) v->resize(n);
  }
};

// One set shared by every call. functionschrumpfeflaeche resizes it and fills it again each time,
// so nothing may rely on values left by an earlier contour.
ShrinkArrays& shrinkArrays() {
  static ShrinkArrays arrays;
  return arrays;
}

double turnOf(double from, double to) {
  // Brings the turn into the range from 0 up to but not including 2 pi. From 3 pi / 2 to 0 the raw
  // difference is -3 pi / 2 and the result pi / 2. A turn of -pi comes out as pi, so the test for
  // opposite edges needs to look at one value only.
  double turn = to - from;
  while (turn < 0) turn += 2 * std::numbers::pi;
  while (turn >= 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
  return turn;
}

// The corner of two moved edges; a collinear pair keeps the vertex moved by
// the distance to the left of the second edge.
void cornerOf(const ShrinkArrays& a, std::size_t before, std::size_t k, std::size_t after,
              float& x, float& y) {
  // The angles are radians in the convention of vektoren2winkelangabe, and the sine goes to x and
  // the cosine to y to suit it. Both ends of an edge get the same shift, so the moved edge stays
  // parallel to the old one.
  const float sb = static_cast<float>(std::sin(a.angle[before])) * a.distance[before];
  const float cb = static_cast<float>(std::cos(a.angle[before])) * a.distance[before];
  const float sk = static_cast<float>(std::sin(a.angle[k])) * a.distance[k];
  const float ck = static_cast<float>(std::cos(a.angle[k])) * a.distance[k];
  const float x1 = a.x[before] + sb, y1 = a.y[before] + cb;
  const float x2 = a.x[k] + sb, y2 = a.y[k] + cb;
  const float x3 = a.x[k] + sk, y3 = a.y[k] + ck;
  const float x4 = a.x[after] + sk, y4 = a.y[after] + ck;
  // On success the intersection has been stored in x and y. Otherwise vertex k moves with edge k
  // alone. With equal distances on both collinear edges this is the same point either way; with
  // different ones the distance of the edge before has no influence here.
  if (functionschnittpunkt_short(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, &x, &y) != 0) return;
  x = x3;
  y = y3;
}

// Adds `rise` to z of every point of the work range.
void lift(float rise) {
  // Runs over the points and not over the lines, so a point used by two lines is raised once.
  for (int n = talvosys.pointRangeStart; n <= talvosys.pointRangeEnd; ++n) workPoint(n).z += rise;
}

void setDistances(float distance) {
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
    workLine(i).offsetDistance = distance;
}

// Reads surface n into an emptied work range.
bool readSurface(Widget widget, long n) {
  // The work range is emptied first so that the line and point ranges describe this surface alone.
  // A successful read also leaves the index record of n in cadindex, which makeplane2lines uses
  // for the layer.
  resetlinep();
  if (functionreadindex_short(&n) == 0) return false;
  return functionreadsurf_short(widget, 1, nullptr, nullptr) != 0;
}

// Set during a group run: the whole display list is rebuilt from the
// drawing when the command ends, so single entries need not leave it.
bool displayRebuiltAfterwards = false;

void eraseEntry(Widget widget, long n) {
  // The display entry is taken out while the record still exists. n is a local copy, so whatever
  // eraseindex does to it does not reach the caller.
  if (!displayRebuiltAfterwards) qmCAD_RemoveFromDisplayList(widget, n);
  eraseindex(&n);
}

// The shrunk copies of surface n (copies 1..count, each shrunk once more and
// lifted once more), written with the application type; their numbers into
// `written`. False when the contour was refused.
bool shrunkCopies(Widget widget, long n, short count, float distance, float rise, bool path,
                  std::vector<long>* written) {
  // The surface is read once and its work range is then changed in place, so every copy starts
  // from the one before. With distance 2 and rise 3 the third copy is shrunk by 6 and lifted by 9.
  if (!readSurface(widget, n)) return false;
  setDistances(distance);
  const short type = path ? APPLICATION_OPEN_SURFACE : APPLICATION_NORMAL_SURFACE;
  for (int copy = 1; copy <= count; ++copy) {
    // The result of the path version is not tested because it returns -1 in every case. A contour
    // refused at a later copy leaves the earlier copies written, and the false result keeps the
    // callers from erasing the original.
    if (path)
      functionschrumpfepath(widget);
    else if (functionschrumpfeflaeche(widget) == 0)
      return false;
    lift(rise);
    const long record =
        functionaddnewsurf_lng(type, 0, 255, "", &linep_ad, linep, &koor_ad, koor);
    if (written != nullptr) written->push_back(record);
  }
  return true;
}

// Reads the simple solid of cadindex: false after reporting.
bool readSolidRecord(SimpleSolid& solid) {
  // cadindex must already hold the index record of the solid, because its dataOffset says where to
  // read. Callers therefore load the index just before and do nothing in between that could
  // replace it.
  const record_io::Report failure{kSource, "doschrumpelsolid", __LINE__};
  return record_io::readAt<kSimpleSolidSize>(talvosys.dataHandle, cadindex.dataOffset, solid,
                                             failure);
}

// --- The handler ------------------------------------------------------------------

struct HandlerState {
  // Set once when the command starts and used for the group and for each later pick. The shrinking
  // functions erase the original on exactly 0, so -1 and the Escape value 27 both keep it.
  short keep = -1;  // answer to the keep question
};

HandlerState state;

// A command added here also needs a row in kPickFilters, or its picks do nothing, and a case in
// pickedEntry, whose default branch updates circle resolutions.
bool handles(short command) {
  return command == cmd::Polygon2Lines || command == cmd::PolygonShrink ||
         command == cmd::Solid2Polygons || command == cmd::Text2Polygons ||
         command == cmd::UpdateCircleSteps;
}

float riseStep() {
  // Mode 1 takes manipRise as the step between two copies. Mode 2 takes it as the height of the
  // last copy: 12 with 4 copies gives steps of 3. Zero copies would divide by zero and give 0
  // instead. In other modes the copies stay at the height of the original.
  switch (zeichnung.manipRiseMode) {
    case 1:
      return zeichnung.manipRise;
    case 2:
      return zeichnung.manipCopies != 0 ? zeichnung.manipRise / static_cast<float>(zeichnung.manipCopies)
                                        : 0.0f;
    default:
      return 0.0f;
  }
}

void shrinkEntry(Widget widget, long n) {
  doschrumpel(widget, static_cast<std::int32_t>(n), static_cast<short>(zeichnung.manipCopies),
              zeichnung.manipDistance, riseStep(), state.keep);
}

void updateCircleSteps(Widget widget, long n) {
  // During a group run the display is left to the rebuild at its end. For a single pick the old
  // display entry goes first, then the changed record is converted and shown. n is passed by
  // address, so these calls use the number as it stands after the update.
  if (donewkreisaufloesung(widget, &n, 0) == 0 || displayRebuiltAfterwards) return;
  qmCAD_RemoveFromDisplayList(widget, n);
  const std::int32_t record = static_cast<std::int32_t>(n);
  PutEntity2Model(widget, &record);
  showentity(record, 2);
}

// A text or dimension entry (the current one) as surfaces.
void textEntry(Widget widget, const DisplayEntry& entry) {
  // The group run hands over grouped display entries without looking at their kind, so other kinds
  // have to be dropped here.
  const std::uint8_t kind = entry.index.displayKind;
  if (kind != DISPLAY_KIND_TEXT && kind != DISPLAY_KIND_DIMENSION) return;
  visitDisplayEntry(entry, [widget](const DisplayEntry& text, const DisplayLineRecord&) {
    dotext2surfaces(widget, text.index.modelIndex);
  });
}

// The records 1..last of the selection on a displayed layer, handed to the
// command's function for one entry.
void walkSelection(Widget widget, short command) {
  // Read once before the loop. Records appended during the run get higher numbers and are not
  // visited, so a shrunk copy is not shrunk again.
  const long last = functiongetmaxrecords_lng();
  for (long n = 1; n <= last; ++n) {
    // The functions below take the record number by address. The copy keeps them from changing the
    // loop counter.
    long m = n;
    if (functionreadindex_short(&m) == 0 || IsGrouped(cadindex.flags) == 0 ||
        !layerDisplayed(cadindex.layer))
      continue;
    const std::uint8_t kind = cadindex.geometryKind, type = cadindex.applicationType;
    switch (command) {
      case cmd::Solid2Polygons:
        // Solids that belong to a wall line are left alone here and in the shrinking case, while
        // the wall's surfaces may be shrunk.
        if ((kind == GEOMETRY_SOLID || kind == GEOMETRY_COMPLEX_SOLID) &&
            type != APPLICATION_WALL_LINE)
          makesolid2planes(widget, &m);
        break;
      case cmd::Polygon2Lines:
        if (kind == GEOMETRY_SURFACE) makeplane2lines(widget, &m);
        break;
      case cmd::PolygonShrink:
        if ((kind == GEOMETRY_SURFACE &&
             (type == APPLICATION_NORMAL_SURFACE || type == APPLICATION_WALL_LINE)) ||
            (kind == GEOMETRY_SOLID && type != APPLICATION_WALL_LINE))
          shrinkEntry(widget, n);
        break;
      case cmd::UpdateCircleSteps:
        if (kind == GEOMETRY_SURFACE || kind == GEOMETRY_SOLID || kind == GEOMETRY_ARC)
          updateCircleSteps(widget, n);
        break;
      default:
        break;
    }
  }
}

// The whole selection at once, then the drawing displayed again in one
// rebuild. The rebuild replaces the undo frame's own conversion of what was
// written (and drops its mark, as every rebuild does).
void groupRun(Widget widget, short command) {
  // While this is set, eraseEntry and updateCircleSteps leave the display list alone. It must be
  // cleared again at the end, or a later single pick would leave erased entries on display.
  displayRebuiltAfterwards = true;
  if (command == cmd::Text2Polygons) {
    // Texts are found through the display list and not through the records, because textEntry
    // works on a display entry.
    walkDisplayList({.entries = DisplayEntries::Present, .growing = true},
                    [widget](const DisplayEntry& entry) {
                      if (IsGrouped(entry.index.flags) != 0) textEntry(widget, entry);
                    });
  } else {
    // A single pick follows this mark with kSyncDraw after the change. Here the second call is
    // left out, since qmCAD_DisplayDrawing displays the whole drawing anyway.
    if (command == cmd::Polygon2Lines || command == cmd::PolygonShrink)
      qmCAD_SyncEntry2Model(widget, kSyncMark);
    walkSelection(widget, command);
  }
  displayRebuiltAfterwards = false;
  qmCAD_DisplayDrawing(widget, 0);
}

struct PickFilter {
  short command;
  const char* geometry;
  const char* application;
};

// The two texts are the lists of geometry and application types that remoteindicateentity_short
// accepts for the command.
constexpr PickFilter kPickFilters[] = {
    {cmd::Solid2Polygons, "3,9", "0"},      {cmd::Polygon2Lines, "2", "8,9,10"},
    {cmd::PolygonShrink, "2,3", "0"},       {cmd::Text2Polygons, "1", "7"},
    {cmd::UpdateCircleSteps, "2,3,5", "0"},
};

void pickedEntry(Widget widget, short command, float x, float y, float z) {
  const PickFilter* filter = nullptr;
  for (const PickFilter& f : kPickFilters)
    if (f.command == command) filter = &f;
  std::int32_t index = 0;
  if (filter == nullptr ||
      remoteindicateentity_short(widget, &index, x, y, z, filter->geometry, filter->application,
                                 1) == 0)
    return;
  long n = index;
  switch (command) {
    case cmd::Solid2Polygons:
      makesolid2planes(widget, &n);
      break;
    case cmd::Polygon2Lines:
      // An unreadable entry leaves before the mark is set, so no kSyncMark stays without its
      // kSyncDraw. The mark has to come before anything is written and the drawing after it.
      if (functionreadindex_short(&n) == 0) break;
      qmCAD_SyncEntry2Model(widget, kSyncMark);
      makeplane2lines(widget, &n);
      qmCAD_SyncEntry2Model(widget, kSyncDraw);
      break;
    case cmd::PolygonShrink:
      qmCAD_SyncEntry2Model(widget, kSyncMark);
      shrinkEntry(widget, n);
      qmCAD_SyncEntry2Model(widget, kSyncDraw);
      break;
    case cmd::Text2Polygons:
      // Works on the current display entry and not on n, so nothing may move the current entry
      // between the pick and this call.
      textEntry(widget, currentDisplayEntry());
      break;
    default:
      updateCircleSteps(widget, n);
      break;
  }
}

// Decomposes the group when that is the answer, then waits for entries to
// pick, unless either question was left with Escape.
short startDecomposition(Widget widget, short command) {
  state.keep = janein(widget, kKeepQuestion, kKeepText);
  const short answer = functioneintragodergruppe_short(widget);
  // Escape at this question ends the command before any entry is touched. An answer of 0 means the
  // group, other answers go straight to picking.
  if (answer == 27) return 0;
  if (answer == 0) {
    groupRun(widget, command);
    if (state.keep == 27) {
      global_KommandoModus = 0;
      return 0;
    }
  }
  return startSteps(widget, command);
}

short handler(Widget widget, short command, short phase, float x, float y, float z,
              short pointFlag) {
  if (!handles(command)) return 0;
  return pointSteps(
      phase, pointFlag, [&] { return startDecomposition(widget, command); },
      [&] {
        if (global_times != 1) return;
        takeCurrentPoint(x, y, z);
        pickedEntry(widget, command, x, y, z);
        // Shown again after a pick that found nothing too, so the next entry can be picked without
        // starting the command anew.
        showStepPrompt(widget, command);
      });
}

}  // namespace
}  // namespace entry_decomposition

// Moves each edge of the closed contour in the work range by its own offsetDistance and joins
// neighbouring edges at their new intersections. The lines must follow one another, since vertices
// are taken from the start points alone. It returns -1 when done or when the range is empty, and 0
// when the contour is refused; the work range is then unchanged, because points are written only
// after every test has passed.
short functionschrumpfeflaeche(Widget) {
  using entry_decomposition::ShrinkArrays;
  const int first = talvosys.lineRangeStart, last = talvosys.lineRangeEnd;
  const int count = last - first + 1;
  if (count < 1) return -1;
  if (count > entry_decomposition::kMaximalVertices) {
    qm_InfoWait(4, "", entry_decomposition::kTooManyEdges);
    return 0;
  }
  ShrinkArrays& a = entry_decomposition::shrinkArrays();
  const auto n = static_cast<std::size_t>(count);
  a.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const WorkLine& l = workLine(first + static_cast<int>(k));
    const ModelPoint& p = workPoint(l.startPoint);
    a.x[k] = p.x;
    a.y[k] = p.y;
    a.distance[k] = l.offsetDistance;
  }
  for (std::size_t k = 0; k < n; ++k) {
    // The remainder closes the contour: the last edge runs back to vertex 0.
    const std::size_t next = (k + 1) % n;
    const double dx = static_cast<double>(a.x[next]) - a.x[k];
    const double dy = static_cast<double>(a.y[next]) - a.y[k];
    double length = 0, angle = 0;
    vektoren2winkelangabe(&dx, &dy, &length, &angle);
    a.angle[k] = static_cast<float>(angle);
  }
  for (std::size_t k = 0; k < n; ++k) {
    const double turn = entry_decomposition::turnOf(a.angle[k], a.angle[(k + 1) % n]);
    // A turn of pi means that the next edge runs straight back along this one, so their moved
    // lines are parallel and have no corner. A turn of 0 is allowed, as cornerOf has a fallback
    // for it.
    if (std::fabs(turn - std::numbers::pi) < 0.0001) {
      qm_InfoWait(4, "", entry_decomposition::kOppositeEdges);
      return 0;
    }
  }
  // n is added before subtracting 1 because the index is unsigned: for n = 4 and k = 0 the edge
  // before is 3.
  for (std::size_t k = 0; k < n; ++k)
    entry_decomposition::cornerOf(a, (k + n - 1) % n, k, (k + 1) % n, a.newX[k], a.newY[k]);
  for (std::size_t k = 0; k < n; ++k) {
    const WorkLine& l = workLine(first + static_cast<int>(k));
    ModelPoint& start = workPoint(l.startPoint);
    ModelPoint& end = workPoint(l.endPoint);
    // Both ends are written, so the contour stays closed whether neighbouring lines share a work
    // point or have one each. z is left to lift.
    start.x = a.newX[k], start.y = a.newY[k];
    end.x = a.newX[(k + 1) % n], end.y = a.newY[(k + 1) % n];
  }
  return -1;
}

// Moves an open chain of lines. Unlike the closed version it joins no last line to the first, so
// the two free ends are shifted square to their lines. The new ends are collected first and stored
// at the end, because neighbours are still read from the old points. It returns -1 in every case.
short functionschrumpfepath(Widget) {
  const int first = talvosys.lineRangeStart, last = talvosys.lineRangeEnd;
  if (last < first) return -1;
  struct Moved {
    float x1, y1, x2, y2;
    bool valid;
  };
  std::vector<Moved> moved;
  for (int i = first; i <= last; ++i) {
    const WorkLine& l = workLine(i);
    const ModelPoint& s = workPoint(l.startPoint);
    const ModelPoint& e = workPoint(l.endPoint);
    const double dx = static_cast<double>(e.x) - s.x, dy = static_cast<double>(e.y) - s.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Such a line has no usable direction, and dividing by its length would blow up the offset. It
    // is marked invalid and placed by the second loop.
    if (length < 0.00001) {
      moved.push_back({s.x, s.y, e.x, e.y, false});
      continue;
    }
    // With distance 2, a line from (0,0) to (10,0) moves to y = -2 and the next one from (10,0) to
    // (10,10) moves to x = 12. They meet at (12,-2), which becomes the end of the first and the
    // start of the second.
    const float ox = static_cast<float>(l.offsetDistance * dy / length);
    const float oy = static_cast<float>(-l.offsetDistance * dx / length);
    Moved m{s.x + ox, s.y + oy, e.x + ox, e.y + oy, true};
    // The previous valid line and this one meet at their intersection.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      // Skips lines too short to move, so the valid lines on both sides of them are joined
      // directly. The search stops at the nearest valid one; if the two are parallel, their ends
      // stay as shifted.
      if (!it->valid) continue;
      float x = 0, y = 0;
      if (functionschnittpunkt_short(&it->x1, &it->y1, &it->x2, &it->y2, &m.x1, &m.y1, &m.x2, &m.y2,
                                     &x, &y) != 0) {
        it->x2 = x, it->y2 = y;
        m.x1 = x, m.y1 = y;
      }
      break;
    }
    moved.push_back(m);
  }
  // A line too short to move takes the previous line's new end (the next
  // one's start when it comes first).
  for (std::size_t k = 0; k < moved.size(); ++k) {
    // This has to wait until the first loop is finished, because the end of a valid line changes
    // when its successor is intersected. The filled lines stay invalid and so do not serve as a
    // source for others. Without a single valid line the old coordinates remain.
    if (moved[k].valid) continue;
    const Moved* from = nullptr;
    for (std::size_t j = k; j-- > 0;)
      if (moved[j].valid) {
        from = &moved[j];
        break;
      }
    if (from != nullptr) {
      moved[k] = {from->x2, from->y2, from->x2, from->y2, false};
      continue;
    }
    for (std::size_t j = k + 1; j < moved.size(); ++j)
      if (moved[j].valid) {
        moved[k] = {moved[j].x1, moved[j].y1, moved[j].x1, moved[j].y1, false};
        break;
      }
  }
  for (int i = first; i <= last; ++i) {
    const Moved& m = moved[static_cast<std::size_t>(i - first)];
    const WorkLine& l = workLine(i);
    ModelPoint& s = workPoint(l.startPoint);
    ModelPoint& e = workPoint(l.endPoint);
    s.x = m.x1, s.y = m.y1;
    e.x = m.x2, e.y = m.y2;
  }
  return -1;
}

void doschrumpelarea(Widget widget, std::int32_t index, short copies, float distance,
                     float rise, short keep) {
  if (!entry_decomposition::shrunkCopies(widget, index, copies, distance, rise, false, nullptr))
    return;
  // Reached only when every copy was written, so a refused contour keeps its original whatever the
  // answer was.
  if (keep == 0) entry_decomposition::eraseEntry(widget, index);
}

void doschrumpelpath(Widget widget, std::int32_t index, short copies, float distance, float rise,
                     short keep) {
  if (!entry_decomposition::shrunkCopies(widget, index, copies, distance, rise, true, nullptr))
    return;
  if (keep == 0) entry_decomposition::eraseEntry(widget, index);
}

void doschrumpelsolid(Widget widget, std::int32_t index, short copies, float distance,
                      float rise, short keep) {
  namespace ed = entry_decomposition;
  if (copies > ed::kMaximalSolidCopies) {
    qm_Error(QM_ERR_PROGRAM, ed::kTooManySolids, ed::kSource, "doschrumpelsolid", __LINE__);
    return;
  }
  long n = index;
  // Loads cadindex, which the test of the kind and readSolidRecord both depend on.
  if (functionreadindex_short(&n) == 0) {
    qm_Error(QM_ERR_READ, "", ed::kSource, "doschrumpelsolid", __LINE__);
    return;
  }
  if (cadindex.geometryKind != GEOMETRY_SOLID) {
    qm_InfoWait(4, "", ed::kNotASolid);
    return;
  }
  SimpleSolid solid{};
  if (!ed::readSolidRecord(solid)) return;
  const char* sign = solid.sign == 'n' ? "n" : "p";
  // A link holds the record number plus 3: link 10 leads to record 7. A link of 3 or less names no
  // surface, and a solid needs both.
  const long a = solid.surface1 - 3, b = solid.surface2 - 3;
  if (a <= 0 || b <= 0) {
    qm_Error(QM_ERR_PROGRAM, ed::kIncompleteSolid, ed::kSource, "doschrumpelsolid", __LINE__);
    return;
  }
  std::vector<long> copiesA, copiesB;
  // Both sides are shrunk and lifted by the same amounts, and entry k of one list matches entry k
  // of the other. Solids are written only after both sides have succeeded.
  if (!ed::shrunkCopies(widget, a, copies, distance, rise, false, &copiesA) ||
      !ed::shrunkCopies(widget, b, copies, distance, rise, false, &copiesB))
    return;
  for (std::size_t k = 0; k < copiesA.size() && k < copiesB.size(); ++k) {
    long first = copiesA[k], second = copiesB[k], written = 0;
    addnewsolid(&first, &second, sign, APPLICATION_NORMAL, "", &written);
  }
  if (keep != 0) return;
  // The two surfaces are entries of their own, so they have to be erased along with the solid.
  for (long erased : {static_cast<long>(index), a, b}) ed::eraseEntry(widget, erased);
}

void doschrumpel(Widget widget, std::int32_t index, short copies, float distance, float rise,
                 short keep) {
  // Chooses the function by the kind and application type in cadindex; each of them reads the
  // record again for itself. Surfaces of other types get a message, while complex solids and
  // solids of a wall line are passed over silently.
  long n = index;
  if (functionreadindex_short(&n) == 0) return;
  const std::uint8_t type = cadindex.applicationType;
  if (cadindex.geometryKind == GEOMETRY_SURFACE) {
    if (type == APPLICATION_NORMAL_SURFACE || type == APPLICATION_WALL_LINE)
      doschrumpelarea(widget, index, copies, distance, rise, keep);
    else if (type == APPLICATION_OPEN_SURFACE)
      doschrumpelpath(widget, index, copies, distance, rise, keep);
    else
      qm_InfoWait(4, "", entry_decomposition::kNotSelectable);
  } else if (cadindex.geometryKind == GEOMETRY_SOLID && type != APPLICATION_WALL_LINE) {
    doschrumpelsolid(widget, index, copies, distance, rise, keep);
  }
}

void makesolid2planes(Widget widget, long* solidRecord) {
  // Turns the surfaces of a solid into independent ones and then erases the solid. The links are
  // followed from local copies, because the calls for the surfaces may load other records into the
  // shared ones.
  long n = *solidRecord;
  if (functionreadindex_short(&n) == 0) return;
  qmCAD_RemoveFromDisplayList(widget, n);
  if (cadindex.geometryKind == GEOMETRY_SOLID) {
    SimpleSolid solid{};
    if (entry_decomposition::readSolidRecord(solid)) {
      for (std::int32_t link : {solid.surface1, solid.surface2}) {
        const std::int32_t surface = link - 3;
        if (surface > 0) makeaplane(widget, &surface);
      }
    }
  } else if (cadindex.geometryKind == GEOMETRY_COMPLEX_SOLID &&
             functionreadkomplexsolid_short() != 0) {
    const ComplexSolid solid = ksolid;
    walkFaceChain(solid.firstFace - 3, solid.faceCount, [&](std::int32_t face, std::int32_t& next) {
      long f = face;
      if (functionreadindex_short(&f) == 0) return false;
      // The link to the next face is in this face's attribute after ">>s=". It is read before
      // makeaplane changes the face. A face without a link is still converted and ends the chain.
      readattribut();
      char previous[QM_ATTRIBUTE_SIZE], rest[QM_ATTRIBUTE_SIZE];
      const bool chained = qmCAD_GetAtrib2V(attribut, ">>s=", previous, rest) != 0;
      makeaplane(widget, &face);
      if (!chained) return false;
      next = static_cast<std::int32_t>(std::strtol(rest, nullptr, 10)) - 3;
      return true;
    });
  }
  // Taken afresh from the caller, since n was passed by address above.
  n = *solidRecord;
  eraseindex(&n);
}

void makeplane2lines(Widget widget, long* surface) {
  if (!entry_decomposition::readSurface(widget, *surface)) return;
  // Saved before the erasing and writing below can replace cadindex. The surface can be erased
  // first because its lines are already in the work range.
  const std::uint8_t layer = cadindex.layer;
  entry_decomposition::eraseEntry(widget, *surface);
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& l = workLine(i);
    const ModelPoint& s = workPoint(l.startPoint);
    const ModelPoint& e = workPoint(l.endPoint);
    // The colour fields are copied by their full size and need not end in a zero. The buffers are
    // one longer and zero-filled, so the writer gets terminated texts.
    char color[sizeof l.color + 1] = {}, secondColor[sizeof l.secondColor + 1] = {};
    std::memcpy(color, l.color, sizeof l.color);
    std::memcpy(secondColor, l.secondColor, sizeof l.secondColor);
    // The writer takes the application type from cadindex.
    cadindex.applicationType = APPLICATION_NORMAL;
    functionaddnewline_lng(s.x, s.y, s.z, e.x, e.y, e.z, layer, color, secondColor, l.pen,
                           l.lineType, l.width, "");
  }
}

short new_selectentityorgroup(Widget widget, short command, short phase, float x, float y,
                              float z, short pointFlag) {
  return entry_decomposition::handler(widget, command, phase, x, y, z, pointFlag);
}
