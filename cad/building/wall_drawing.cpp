// Drawing walls: runs of walls, facings and walls with facings point by
// point (commands 402, 403, 409), breaking a wall (405), and turning a
// selected line chain into walls (200, 201).
#include "walls.h"

#include "wall_model.h"

#include "building_commands.h"
#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drag_lines.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <cmath>
#include <string>
#include <vector>

namespace wall_drawing {
namespace {

constexpr float kShortestChainLine = 0.05F;
// Upper bounds for a collected line chain: at most 1024 work points and, by the next constant, 255
// lines. lines2wall refuses the whole chain above either bound instead of converting part of it.
constexpr int kChainLimit = 1024;
constexpr int kChainLineLimit = 255;

using wall_model::distance3;

bool withWall(short command) { return command == cmd::Wall1Create || command == cmd::WallsCreate; }

// The axis offset of the alignment code for a wall (402, 403, 200) or a
// wall with facing (409, 201); other codes leave it.
void setAxisOffset(bool withFacing) {
  // The offset moves the wall axis off the drawn line along the normal used in _dodrawnewwall.
  // With width 0.24, gap 0.04 and facing 0.115, IN gives 0.12, AU gives -0.12 and outer is -0.12 -
  // 0.04 - 0.115 = -0.275, which puts the far face of the facing exactly on the drawn line.
  const std::string code = wall_model::alignmentCode();
  const float d = zeichnung.Wall_Width;
  const float outer = -d / 2 - zeichnung.Wall_Between - zeichnung.Wall_2Width;
  float& off = zeichnung.wallAxisOffset;
  if (code == "MI")
    off = 0;
  else if (code == "IN")
    off = d / 2;
  else if (code == "AU")
    off = -d / 2;
  else if (code == "IA")
    off = withFacing ? d / 2 : 0;
  else if (code == "AA")
    off = withFacing ? -d / 2 : 0;
  else if (code == "DY")
    off = withFacing ? outer : -d / 2;
  else if (code == "VA" && withFacing)
    off = outer;
}

// Progress of the running command, kept between the calls of new_drawwall. p0 and p1 are the ends
// of the wall being drawn; previousWall and previousFacing are the axis records the next piece is
// connected to, 0 at the start of a run. The picked values belong to breaking: the axis and its
// ends as they were before the cut.
struct DrawState {
  ModelPoint p0{}, p1{};
  long previousWall = 0;
  long previousFacing = 0;
  long picked = 0;
  ModelPoint pickedStart{}, pickedEnd{};
  float pickedW1 = 0, pickedW2 = 0;
};
DrawState drawState;

// Lays the wall's edges as drag lines that follow the cursor. The band's y runs against the normal
// used in _dodrawnewwall, so each edge is the negated distance: width 0.24 with offset 0.12 covers
// 0 to 0.24 along the normal and gives the band lines -0.24 and 0. If the offset formulas change
// there, they must change here too.
void setBand(Widget widget, short command) {
  const float d = zeichnung.Wall_Width, a = zeichnung.Wall_Between, f = zeichnung.Wall_2Width;
  const float off = zeichnung.wallAxisOffset;
  std::vector<float> ys;
  if (command == cmd::Wall1Create || command == cmd::WallsCreate) ys = {-d / 2 - off, d / 2 - off};
  if (command == cmd::Wall2Create || command == cmd::WallsCreate) {
    ys.push_back(-d / 2 - a - off);
    ys.push_back(-d / 2 - a - f - off);
  }
  talvosys.xorForm = kXorFormPlacedShape;
  linkcdm(widget, cdmline);
  // Drag lines are numbered from 1. The count set afterwards is 2 for a wall or a facing alone and
  // 4 for both together.
  for (std::size_t i = 0; i < ys.size(); ++i) setcdm4wallline(static_cast<short>(i + 1), ys[i]);
  talvosys.dragLineCount = static_cast<std::int16_t>(ys.size());
}

// Erases a remnant wall whole, out of the display list first.
void eraseRemnant(Widget widget, long axis) {
  wall_model::hideAxis(widget, axis);
  deletewallindices(&axis);
}

// Splits the picked wall at p, then drops pieces that are too short. After the split the old axis
// record holds the part at the picked start and second the part at the picked end; second stays 0
// when there was no split, and nothing is erased. Lengths run from the ends saved at picking, and
// a piece exactly as long as Wall_RestLimit stays.
void breakPicked(Widget widget, ModelPoint p) {
  long second = 0;
  long axis = drawState.picked;
  functiondowallbreak_short(widget, &axis, &p.x, &p.y, &p.z, &second);
  if (second == 0) return;
  if (distance3(drawState.pickedStart, p) < zeichnung.Wall_RestLimit) eraseRemnant(widget, axis);
  if (distance3(drawState.pickedEnd, p) < zeichnung.Wall_RestLimit) eraseRemnant(widget, second);
}

// Advances the command by one given point, with global_times as the state. Breaking alternates
// between 1, pick a wall, and 2, cut it. Drawing goes from 1, first point, to 2, which repeats for
// each further point; with alignment DY each wall takes a detour through 3, where an extra point
// chooses the side.
void drawStep(Widget widget, short command, float x, float y, float z) {
  const ModelPoint p{x, y, z};
  if (command == cmd::WallBreak) {
    if (global_times == 1) {
      drawState.p0 = p;
      takeCurrentPoint(x, y, z);
      std::int32_t axis = 0;
      ModelPoint a{}, b{};
      float w1 = 0, w2 = 0;
      // A miss leaves global_times at 1, so the next point is another attempt at picking.
      if (remoteindicateaxialline(widget, &axis, x, y, z, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z, &w1,
                                  &w2, 1) != 0) {
        drawState.picked = axis;
        drawState.pickedStart = a, drawState.pickedEnd = b;
        drawState.pickedW1 = w1, drawState.pickedW2 = w2;
        global_times = 2;
        talvosys.rubberBandOn = 0;
      }
    } else if (global_times == 2) {
      drawState.p1 = p;
      takeCurrentPoint(x, y, z);
      breakPicked(widget, p);
      global_times = 1;
      talvosys.rubberBandOn = 0;
    }
    return;
  }
  if (global_times == 1) {
    drawState.p0 = p;
    takeCurrentPoint(x, y, z);
    talvosys.rubberBandOn = -1;
    global_orthogonalmoeglich = -1;
    drawState.previousWall = drawState.previousFacing = 0;
    global_times = 2;
  } else if (global_times == 2) {
    // A point straight above or on the last one gives no direction in plan and so no normal; it is
    // ignored and the command goes on waiting for the end point.
    if (x == drawState.p0.x && y == drawState.p0.y) return;
    drawState.p1 = p;
    takeCurrentPoint(x, y, z);
    // With DY the wall is not drawn yet. Its end is kept in p1 and the next point only tells the
    // side, so cursor catching and the rubber band are off until then.
    if (wall_model::alignmentCode() == "DY") {
      global_times = 3;
      global_disableCursorCatch = 1;
      talvosys.rubberBandOn = 0;
      return;
    }
    const ModelPoint& a = drawState.p0;
    _dodrawnewwall(widget, command, &drawState.previousWall, a.x, a.y, a.z, x, y, z,
                   &drawState.previousFacing);
    // The end becomes the start of the next wall, which makes the run continuous.
    drawState.p0 = drawState.p1;
  } else if (global_times == 3) {
    const ModelPoint &a = drawState.p0, &b = drawState.p1;
    // The third point must differ from the wall's end in plan, otherwise the three points span no
    // plane.
    if (x == b.x && y == b.y) return;
    double pa = 0, pb = 0, pc = 0, pd = 0;
    functionplaneparameter_short(&pa, &pb, &pc, &pd, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z, &x, &y, &z);
    const float d = zeichnung.Wall_Width;
    // pc is the z part of the normal of the plane through a, b and the third point, so its sign
    // tells on which side of the wall the point lies. With width 0.24, gap 0.04 and facing 0.115,
    // a negative pc gives -0.12 for a wall alone and -0.275 for commands with a facing; otherwise
    // it is 0.12, also when pc is 0.
    if (pc < 0)
      zeichnung.wallAxisOffset =
          command == cmd::Wall1Create ? -d / 2
                                      : -d / 2 - zeichnung.Wall_Between - zeichnung.Wall_2Width;
    else
      zeichnung.wallAxisOffset = d / 2;
    _dodrawnewwall(widget, command, &drawState.previousWall, a.x, a.y, a.z, b.x, b.y, b.z,
                   &drawState.previousFacing);
    // The third point was no wall end, so the current point and the cursor go back to b, from
    // where the run continues.
    takeCurrentPoint(b.x, b.y, b.z);
    anchorCursorPixel(b.x, b.y, b.z);
    talvosys.rubberBandOn = -1;
    global_disableCursorCatch = 0;
    global_times = 2;
    drawState.p0 = b;
  }
}

}  // namespace
}  // namespace wall_drawing

// Writes one wall as three records, the axis and its two side lines, and returns the axis record.
// The caller must have put the untrimmed side lines into entry 1 of the array. For each end the
// walls meeting there are gathered, cut against each other and redrawn; the side points left in
// entry 1 are then written.
long _zeichnewand(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short kind, float x1,
                  float y1, float z1, float x2, float y2, float z2) {
  const HatchParameters saved = *zeichnung.hatchParameters;
  // Cut walls load their own hatch items; the new wall gets the current ones.
  AxialMarkerEntry& own = array[dim1(ad, 1)];
  ModelPoint ends[2] = {{x1, y1, z1}, {x2, y2, z2}};
  for (short endCode = 1; endCode <= 2; ++endCode) {
    // Entry 1 is prepared anew for each end, or the best lengths found at the first end would
    // still count at the second. The side points are not reset, so the second end works on lines
    // already cut at the first. The axis record is 0 because the wall has none yet.
    own.endCode = endCode;
    own.axisRecord = 0;
    own.bestLength1 = own.bestLength2 = kWallBestLengthStart;
    ModelPoint p = ends[endCode - 1];
    short count = 1, cut = 0;
    wallgetaxialmerker(widget, ad, array, kind, &p.x, &p.y, &p.z, &count, &cut);
    wallcomputecuts(widget, ad, array, count);
    wallrefresh3d(widget, ad, array, count);
  }
  // Taken only after both ends are done, so records written while neighbours were refreshed cannot
  // shift it. The axis text names its side lines before they exist: they must follow the axis
  // directly as n + 1 and n + 2 and are stored 3 higher. For n = 100 the text holds 104 and 105,
  // and _holewandseitenlinien subtracts 3 to get 101 and 102.
  const long n = functiongetnextfreezindexrecord_lng();
  *zeichnung.hatchParameters = saved;
  const float d = zeichnung.Wall_Width, h = zeichnung.Wall_Height;
  const std::string text = kind == 0 || kind == 1
                               ? wall_model::wallText(-d / 2, d / 2, h, h, n + 4, n + 5, kind)
                               : std::string();
  cadindex = IndexRecord{};
  cadindex.applicationType = APPLICATION_WALL;
  const long axis = functionaddnewline_lng(x1, y1, z1, x2, y2, z2, zeichnung.Layer,
                                           zeichnung.OutlineColor, zeichnung.Surface_FillColor,
                                           zeichnung.Line_Pen, 16, zeichnung.Line_Width, text.c_str());
  // Side lines carry their own application type, so searches for APPLICATION_WALL find axes only.
  cadindex = IndexRecord{};
  cadindex.applicationType = APPLICATION_WALL_LINE;
  const ModelPoint* sides[2][2] = {{&own.side1First, &own.side1Second},
                                   {&own.side2First, &own.side2Second}};
  for (const auto& side : sides)
    functionaddnewline_lng(side[0]->x, side[0]->y, side[0]->z, side[1]->x, side[1]->y, side[1]->z,
                           zeichnung.Layer, zeichnung.OutlineColor, zeichnung.Surface_FillColor,
                           zeichnung.Line_Pen, zeichnung.LineType, zeichnung.Line_Width, "");
  if (axis > 0) wall_model::showAxis(widget, axis);
  return axis;
}

// Draws one piece between two drawn points: the wall, the facing or both, depending on the
// command. The previous records are read to connect the piece and then replaced by the new ones,
// so the caller passes the same two variables through a whole run. Without a normal nothing is
// drawn and both stay as they are.
void _dodrawnewwall(Widget widget, short command, long* previousWall, float x1, float y1, float z1,
                    float x2, float y2, float z2, long* previousFacing) {
  using namespace wall_drawing;
  const ModelPoint p{x1, y1, z1}, q{x2, y2, z2};
  float nx = 0, ny = 0;
  if (!wall_model::rightNormal(p, q, nx, ny)) return;
  const float d = zeichnung.Wall_Width, off = zeichnung.wallAxisOffset;
  const auto moved = [&](const ModelPoint& m, float by) {
    return ModelPoint{m.x + by * nx, m.y + by * ny, m.z};
  };
  WallMarkerArray markers;
  if (withWall(command)) {
    const ModelPoint a = moved(p, off), b = moved(q, off);
    markers[1] = AxialMarkerEntry{};
    wall_model::sideLines(a, b, -d / 2, d / 2, markers[1]);
    long wall = _zeichnewand(widget, &markers.ad, markers.entries, 0, a.x, a.y, a.z, b.x, b.y, b.z);
    // With MI the offset is 0 and consecutive axes share the drawn point. Shifted axes end apart
    // at a corner, so they are connected explicitly.
    if (wall_model::alignmentCode() != "MI" && *previousWall != 0)
      _dowallconnect(widget, &wall, previousWall, 0);
    *previousWall = wall;
  }
  if (command == cmd::Wall2Create || command == cmd::WallsCreate) {
    const float f = zeichnung.Wall_2Width;
    // Distance from the drawn line to the facing's centre. With offset 0.12, width 0.24, gap 0.04
    // and facing 0.115 it is 0.12 + 0.04 + 0.1775 = 0.3375: the wall covers 0 to 0.24, the facing
    // 0.28 to 0.395.
    const float shift = off + zeichnung.Wall_Between + (d + f) / 2;
    const ModelPoint a = moved(p, shift), b = moved(q, shift);
    // _zeichnewand takes width and height from the drawing's parameters, so the facing's values
    // stand in for the wall's during the call and must be put back before the next wall.
    const float width = zeichnung.Wall_Width, height = zeichnung.Wall_Height;
    zeichnung.Wall_Width = f;
    zeichnung.Wall_Height = zeichnung.Wall_2Height;
    markers[1] = AxialMarkerEntry{};
    wall_model::sideLines(a, b, -f / 2, f / 2, markers[1]);
    long facing = _zeichnewand(widget, &markers.ad, markers.entries, 1, a.x, a.y, a.z, b.x, b.y, b.z);
    zeichnung.Wall_Width = width;
    zeichnung.Wall_Height = height;
    if (*previousFacing != 0) _dowallconnect(widget, &facing, previousFacing, 0);
    *previousFacing = facing;
  }
}

short new_drawwall(Widget widget, short phase, float x, float y, float z, short command,
                   short pointFlag) {
  using namespace wall_drawing;
  switch (phase) {
    case kPhaseStart:
      drawState.picked = 0;
      global_times = 1;
      talvosys.rubberBandOn = 0;
      global_orthogonalmoeglich = 0;
      pushpopxorform(0);
      showStepPrompt(widget, command);
      cdm_offset_x = cdm_offset_y = cdm_offset_z = 0;
      cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1;
      return -1;
    case kPhaseStep:
      if (command != cmd::WallBreak) {
        // Set again at every step, motion included, so a changed alignment or width shows in the
        // band at once. It also replaces the side chosen by the third DY point, which therefore
        // holds for one wall only.
        setAxisOffset(command == cmd::WallsCreate);
        setBand(widget, command);
      }
      // Motion only moves the band; it must not reach drawStep, which would take it for a given
      // point.
      if (pointFlag == kPointMotion) {
        if (command != cmd::WallBreak) calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "X");
        return 0;
      }
      drawStep(widget, command, x, y, z);
      showStepPrompt(widget, command);
      return 0;
    case kPhaseEnd:
      talvosys.rubberBandOn = 0;
      global_orthogonalmoeglich = 0;
      global_disableCursorCatch = 0;
      pushpopxorform(1);
      qm_Info(0, "", "");
      return 0;
    default:
      return 0;
  }
}

void lines2wall(Widget widget, short command) {
  using namespace wall_drawing;
  if (functioncheck4group_short() == 0) {
    qm_InfoWait(4, "", _gtconcat("Es sind keine Gruppen vorhanden.", "Sie müssen Linien gruppieren.",
                                 nullptr));
    return;
  }
  if (janein(widget, "Wollen Sie die Wände erzeugen?",
             "Der gefundene Linienzug kann jetzt zu einer durchlaufenden Wand umgewandelt werden.") !=
      -1)
    return;
  if (collectselektions2chain(widget, 0) == 0 || talvosys.lineRangeEnd < 1) return;
  if (talvosys.lineRangeEnd > kChainLineLimit || talvosys.pointRangeEnd > kChainLimit) {
    qm_InfoWait(4, "", _gtconcat("Es sind zu viele Linien.", "Die Fläche kann nicht erstellt werden.",
                                 nullptr));
    return;
  }
  // The limit is replaced only after the last early return, so the restore at the end is always
  // reached.
  const float restLimit = zeichnung.Wall_RestLimit;
  zeichnung.Wall_RestLimit = 0.25F;
  // The chain is copied out first because drawing walls reuses the work points it lies in.
  std::vector<std::pair<ModelPoint, ModelPoint>> chain;
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    chain.emplace_back(workPoint(line.startPoint), workPoint(line.endPoint));
  }
  setAxisOffset(command == cmd::Lines2Wall2);
  eraseselectedlinesandareas();
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  long previousWall = 0, previousFacing = 0;
  for (const auto& [p, q] : chain) {
    // The plan length decides: a line from (0, 0, 0) to (0, 0, 3) is 3 long in space but 0 in plan
    // and gives no wall. A skipped line leaves the previous records alone, so the next wall is
    // connected to the last one drawn.
    if (distance3(p, q) <= kShortestChainLine ||
        std::hypot(double(q.x - p.x), double(q.y - p.y)) <= kShortestChainLine)
      continue;
    _dodrawnewwall(widget, command == cmd::Lines2Wall ? cmd::Wall1Create : cmd::WallsCreate,
                   &previousWall, p.x, p.y, p.z, q.x, q.y, q.z, &previousFacing);
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  zeichnung.Wall_RestLimit = restLimit;
}
