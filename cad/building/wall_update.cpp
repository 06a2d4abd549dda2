// Updating and connecting walls: rebuilding one wall from its axis with the
// joints at both its ends (commands 351, 352, 355, 356) and bringing two
// walls to the crossing of their axes (command 407).
#include "walls.h"

#include "wall_model.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "picking.h"
#include "solid_writers.h"
#include "surface_display.h"
#include "talvo_commands.h"

#include "qm_attrib.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace wall_update {
namespace {

using wall_model::HatchKeeper;

using wall_model::distance3;

// Turns a wall with a complex solid into one with the simple form.
void simplifySolid(Widget widget, long axis, const wall_model::WallText& t) {
  // Hidden first, while the text still names the old solid. The key must be gone before wall3d
  // runs, as wall3d leaves a wall alone whose text still reads as 3D.
  wall_model::hideAxis(widget, axis);
  long n = axis;
  functionreadindex_short(&n);
  readattribut();
  functioneraseattribut_short(WallAttributeKeys::solid);
  writeattribut(attribut);
  // The index entry carries the length of the text, so it is set to the shortened text before the
  // entry is written back.
  cadindex.attributeLength = static_cast<std::int32_t>(std::strlen(attribut));
  writeindex(&n);
  long solid = t.solid;
  deletekomplexindices(&solid);
  wall_model::showAxis(widget, axis);
  wall3d(widget, &n);
}

// The offsets, shift and heights a rebuild gives the wall.
struct Section {
  float a = 0, b = 0, e = 0, h1 = 0, h2 = 0;
};

// Starts from the wall's own values, and a nonzero keep returns just those. Otherwise mode 1 takes
// the width from the drawing parameters, 2 the height and 3 both, for kinds 0 and 1; other kinds
// stay as they are.
Section newSection(const wall_model::WallText& t, short keep, short mode) {
  Section s{t.w1, t.w2, 0, t.h1, t.h2};
  if (keep != 0) return s;
  if ((mode == 1 || mode == 3) && (t.kind == 0 || t.kind == 1)) {
    const float d = t.kind == 0 ? zeichnung.Wall_Width : zeichnung.Wall_2Width;
    s.a = -d / 2;
    s.b = d / 2;
    const std::string code = wall_model::alignmentCode();
    if (code == "AU" || code == "AA" || code == "VA")
      s.e = t.w2 - s.b;  // the face of side line 2 stays
    else if (code == "IN" || code == "IA")
      s.e = t.w1 - s.a;  // the face of side line 1 stays
  }
  // Both ends get the same height, so a wall with a sloping top becomes level.
  if ((mode == 2 || mode == 3) && (t.kind == 0 || t.kind == 1))
    s.h1 = s.h2 = t.kind == 0 ? zeichnung.Wall_Height : zeichnung.Wall_2Height;
  return s;
}

// Erases a remnant wall whole, out of the display list first.
void eraseRemnant(Widget widget, long axis) {
  wall_model::hideAxis(widget, axis);
  deletewallindices(&axis);
}

// Breaks a wall at X and erases parts shorter than Wall_RestLimit. *first
// and *second get the surviving parts (0 when erased or not made).
void breakWithRemnants(Widget widget, long axis, const ModelPoint& a, const ModelPoint& b,
                       ModelPoint x, long* first, long* second) {
  *first = axis;
  *second = 0;
  functiondowallbreak_short(widget, &axis, &x.x, &x.y, &x.z, second);
  // Without a second part the wall was not broken and stays whole, however near X is to one of its
  // ends.
  if (*second == 0) return;
  // The first part runs from a to X, the second from X to b. With a limit of 50, a wall of 400
  // broken at 30 loses its first part and keeps the 370 long one. A part of exactly the limit
  // stays, and both parts go when both are shorter.
  if (distance3(a, x) < zeichnung.Wall_RestLimit) {
    eraseRemnant(widget, *first);
    *first = 0;
  }
  if (distance3(b, x) < zeichnung.Wall_RestLimit) {
    eraseRemnant(widget, *second);
    *second = 0;
  }
}

// Moves the axis end nearer to X onto X.
void moveNearerEnd(long axis, ModelPoint a, ModelPoint b, const ModelPoint& x) {
  // At equal distances the start is moved. Only the axis line is rewritten here, not the side
  // lines.
  if (distance3(a, x) <= distance3(b, x))
    a = x;
  else
    b = x;
  updatelinekoordinates(&axis, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z);
}

}  // namespace
}  // namespace wall_update

// Rebuilds the wall in place. Its text and axis are read, the wall is hidden, the new section is
// written, the joints at both ends are worked out in marker entry 1, and only then are the lines
// stored, the wall shown and its solid rewritten. The 3D faces of neighbours found at the ends are
// rewritten too.
void _dowallupdate(Widget widget, long* record, short keep, short mode) {
  using namespace wall_update;
  const HatchKeeper hatch;
  long axis = *record;
  if (functionreadindex_short(&axis) == 0) {
    qm_InfoWait(4, "Fehler", "Dieser Eintrag ist gelöscht.");
    return;
  }
  readattribut();
  wall_model::WallText t = wall_model::parseWallText(attribut);
  // wallmake3d can only rewrite outline surfaces, so a 3D wall without them is first given the
  // simple form.
  if (t.threeD && !t.surfaces) simplifySolid(widget, axis, t);

  ModelPoint a{}, b{};
  if (!wall_model::readWallLine(axis, a, b)) return;
  // Entry and text are read again because simplifySolid may have given the wall new surfaces and a
  // new solid; t must hold their numbers for the text built below.
  functionreadindex_short(&axis);
  readattribut();
  const std::string text = attribut;
  qmCAD_GetHatchParameterFromAttribut(widget, text.c_str(), &zeichnung.hatchParameters);
  t = wall_model::parseWallText(text.c_str());
  wall_model::hideAxis(widget, axis);

  const Section s = newSection(t, keep, mode);
  if (keep == 0) {
    std::string rebuilt = wall_model::wallText(s.a, s.b, s.h1, s.h2, t.side1 + kEntityReferenceBias,
                                               t.side2 + kEntityReferenceBias, t.kind);
    // The rebuilt text replaces the old one, so the references to the 3D records are added again.
    // Without them wallmake3d would find no surfaces to rewrite.
    if (t.threeD) {
      char items[96];
      std::snprintf(items, sizeof items, ">ws=%ld %ld;>wso=%ld;", t.bottom + kEntityReferenceBias,
                    t.top + kEntityReferenceBias, t.solid + kEntityReferenceBias);
      rebuilt += items;
    }
    addnewattribut(nullptr, &axis, rebuilt.c_str());
  }

  WallMarkerArray markers;
  float nx = 0, ny = 0;
  wall_model::rightNormal(a, b, nx, ny);
  const ModelPoint shiftedA{a.x + s.e * nx, a.y + s.e * ny, a.z};
  const ModelPoint shiftedB{b.x + s.e * nx, b.y + s.e * ny, b.z};
  // Entry 1 is the wall itself; wallrefresh3d treats the entries from 2 on as the neighbours.
  AxialMarkerEntry& own = markers[1];
  wall_model::sideLines(shiftedA, shiftedB, s.a, s.b, own);
  own.axisRecord = static_cast<std::int32_t>(axis);
  short count = 1;
  for (short endCode = 1; endCode <= 2; ++endCode) {
    own.endCode = endCode;
    // Set back for each end, so that lengths found at the start do not count at the other end.
    own.bestLength1 = own.bestLength2 = kWallBestLengthStart;
    // The search uses the old end, not the shifted one, because the neighbours still meet the wall
    // there.
    const ModelPoint& at = endCode == 1 ? a : b;
    wallgetaxmerkaktualisierung(widget, &markers.ad, markers.entries, at.x, at.y, at.z, &count, axis);
    wallcomputecuts(widget, &markers.ad, markers.entries, count);
    wallrefresh3d(widget, &markers.ad, markers.entries, count);
    if (endCode == 1)
      _verbindemitgleicherrichtung1(widget, axis, &markers.ad, markers.entries, count);
    else
      _verbindemitgleicherrichtung2(widget, axis, &markers.ad, markers.entries, count);
  }

  // Stored after both passes, since each end may still change the entry. A side line number of 0
  // or less means there is no line to update.
  long n = axis;
  updatelinekoordinates(&n, &own.axisStart.x, &own.axisStart.y, &own.axisStart.z, &own.axisEnd.x,
                        &own.axisEnd.y, &own.axisEnd.z);
  long side1 = t.side1, side2 = t.side2;
  if (side1 > 0)
    updatelinekoordinates(&side1, &own.side1First.x, &own.side1First.y, &own.side1First.z,
                          &own.side1Second.x, &own.side1Second.y, &own.side1Second.z);
  if (side2 > 0)
    updatelinekoordinates(&side2, &own.side2First.x, &own.side2First.y, &own.side2First.z,
                          &own.side2Second.x, &own.side2Second.y, &own.side2Second.z);
  wall_model::showAxis(widget, axis);
  // Must come last: it reads the outline back from the axis and side lines just stored. For a wall
  // without surfaces it returns at once.
  wallmake3d(widget, axis);
}

// Returns 0 only when the walls cross and one of them has no part left; every other outcome,
// failures included, gives -1. withMessage governs only the message about a missing crossing.
// *first and *second may be changed to the surviving parts.
short _dowallconnect(Widget widget, long* first, long* second, short withMessage) {
  using namespace wall_update;
  const HatchKeeper hatch;
  ModelPoint a1{}, a2{}, b1{}, b2{};
  if (!wall_model::readWallLine(*first, a1, a2)) {
    qm_InfoWait(4, "", "Die 1. Wandlinie ist defekt.");
    return -1;
  }
  if (!wall_model::readWallLine(*second, b1, b2)) {
    qm_InfoWait(4, "", "Die 2. Wandlinie ist defekt.");
    return -1;
  }
  ModelPoint x{};
  if (functionschnittpunkttest_short(&a1.x, &a1.y, &a1.z, &a2.x, &a2.y, &a2.z, &b1.x, &b1.y, &b1.z,
                                     &b2.x, &b2.y, &b2.z, &x.x, &x.y, &x.z) == 0) {
    if (withMessage != 0)
      qm_InfoWait(4, "", _gtconcat("Die gewählten Wände haben keinen gemeinsamen Schnittpunkt.",
                                   "Sind die Wände eventuell verschieden hoch oder laufen sie parallel?",
                                   nullptr));
    return -1;
  }
  // X is the crossing of the axes and may lie beyond their ends. The two tests decide whether a
  // wall is broken at X or has its nearer end moved there.
  const bool on1 = functionpointonline3d_short(&x.x, &x.y, &x.z, &a1.x, &a1.y, &a1.z, &a2.x, &a2.y,
                                               &a2.z) != 0;
  const bool on2 = functionpointonline3d_short(&x.x, &x.y, &x.z, &b1.x, &b1.y, &b1.z, &b2.x, &b2.y,
                                               &b2.z) != 0;
  long rebuild = 0;
  short result = -1;
  if (on1 && on2) {
    long p1 = 0, p2 = 0, q1 = 0, q2 = 0;
    breakWithRemnants(widget, *first, a1, a2, x, &p1, &p2);
    breakWithRemnants(widget, *second, b1, b2, x, &q1, &q2);
    // The first surviving part, in this order, is the one rebuilt.
    for (const long part : {p1, p2, q1, q2})
      if (rebuild == 0 && part != 0) rebuild = part;
    // The first part keeps the old record number, so the caller's number moves to the second part
    // only when the first was erased.
    if (p1 == 0) *first = p2;
    if (q1 == 0) *second = q2;
    if (*first == 0 || *second == 0) result = 0;
  } else if (on1) {
    // X lies on the first wall only: that wall is broken there and the second is brought up to it,
    // as in a T joint.
    long p1 = 0, p2 = 0;
    breakWithRemnants(widget, *first, a1, a2, x, &p1, &p2);
    moveNearerEnd(*second, b1, b2, x);
    rebuild = *second;
  } else if (on2) {
    long q1 = 0, q2 = 0;
    breakWithRemnants(widget, *second, b1, b2, x, &q1, &q2);
    moveNearerEnd(*first, a1, a2, x);
    rebuild = *first;
  } else {
    // X lies on neither wall, so both nearer ends are moved to it and the walls form a corner.
    moveNearerEnd(*first, a1, a2, x);
    moveNearerEnd(*second, b1, b2, x);
    rebuild = *first;
  }
  // With keep at -1 the wall retains its widths and heights, and the mode has no effect.
  if (rebuild != 0) _dowallupdate(widget, &rebuild, -1, 3);
  return result;
}

namespace wall_update {
namespace {

// Kept between the steps of a command: the start step sets keep and mode for the later picks, and
// wallconnect remembers its first wall here.
struct UpdateState {
  short keep = -1;
  short mode = 3;
  long firstWall = 0;
};
UpdateState updateState;

void updateSelectedWalls(Widget widget) {
  // The upper bound is taken before the loop, so records added at the end by a rebuild are not
  // visited.
  const long last = functiongetmaxrecords_lng();
  for (long r = 1; r <= last; ++r) {
    long n = r;
    if (functionreadindex_short(&n) == 0 || zeichnung.layerVisible[cadindex.layer] == 0 ||
        (cadindex.flags & INDEX_SELECTED) == 0 || cadindex.geometryKind != GEOMETRY_LINE ||
        cadindex.applicationType != APPLICATION_WALL)
      continue;
    _dowallupdate(widget, &n, updateState.keep, updateState.mode);
  }
}

// Picks a wall axis at the point; 0 when none was picked.
long pickWall(Widget widget, float x, float y, float z) {
  std::int32_t axis = 0;
  float x1, y1, z1, x2, y2, z2, w1, w2;
  if (remoteindicateaxialline(widget, &axis, x, y, z, &x1, &y1, &z1, &x2, &y2, &z2, &w1, &w2, 1) == 0)
    return 0;
  return axis;
}

}  // namespace
}  // namespace wall_update

short new_updatewall(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag) {
  using namespace wall_update;
  return pickingSteps(
      widget, command, phase, pointFlag,
      [&]() -> short {
        talvosys.rubberBandOn = 0;
        // UpdateWallParameter keeps the section and only renews lines and joints. The other
        // commands take the drawing's values: UpdateWallhight the height, UpdateWallwidth the
        // width, any other both.
        updateState.keep = command == cmd::UpdateWallParameter ? -1 : 0;
        updateState.mode = command == cmd::UpdateWallhight   ? 2
                           : command == cmd::UpdateWallwidth ? 1
                                                             : 3;
        // A nonzero result starts the picking of single walls; otherwise the selected walls are
        // updated at once and the command ends with 0.
        if (functioneintragodergruppe_short(widget) != 0) return startSteps(widget, command);
        updateSelectedWalls(widget);
        return 0;
      },
      [&] {
        if (global_times != 1) return;
        long axis = pickWall(widget, x, y, z);
        if (axis != 0) _dowallupdate(widget, &axis, updateState.keep, updateState.mode);
      });
}

short new_wallconnect(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag) {
  using namespace wall_update;
  return pickingSteps(widget, command, phase, pointFlag, [&] {
    takeCurrentPoint(x, y, z);
    if (global_times == 1) {
      updateState.firstWall = pickWall(widget, x, y, z);
      // The step advances only when a wall was hit, so a miss lets the user pick the first wall
      // again.
      if (updateState.firstWall != 0) global_times = 2;
      talvosys.rubberBandOn = 0;
    } else if (global_times == 2) {
      long second = pickWall(widget, x, y, z);
      // A miss keeps step 2 and the first wall, so only the second pick is repeated.
      if (second == 0) return;
      // A copy is passed because _dowallconnect may change the number. Back at step 1, the next
      // pick sets firstWall anew.
      long first = updateState.firstWall;
      _dowallconnect(widget, &first, &second, -1);
      talvosys.rubberBandOn = 0;
      global_times = 1;
    }
  });
}
