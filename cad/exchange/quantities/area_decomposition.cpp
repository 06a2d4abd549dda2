// The area decomposition: a closed room outline (counter-clockwise in the
// work lists) is cut into rectangles, trapezoids and triangles, each
// written as an area-calculation surface with its measures, with either the
// formula of every piece or one summary text of the room. The cutting works
// on a corner list of its own; the drawing only receives finished pieces.
#include "quantity_exchange.h"

#include "construction_commands.h"
#include "display_list.h"
#include "drawing_conversion.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "measuring.h"
#include "surface_writers.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_encodings.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numtext.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace area_decomposition {
namespace {

// Tolerance for coordinates and heights: two values closer than this count as equal. It is also
// the smallest height the piece writer accepts, so the triangle callers pass 0.001 to get past
// that test.
constexpr float kSame = 0.0001f;
constexpr double kVerticalSlope = 100000.0;
constexpr double kDegrees = 57.29577951;

// The angle sits one entry early: entry i holds the angle at corner i + 1. Base edge k to k + 1
// therefore has its angles in angleAt(k - 1) and angleAt(k).
struct AreaCorner {
  float x = 0, y = 0;
  float angle = 0;      // at the next corner, degrees; below 180 convex
  float direction = 0;  // of the edge to the next corner, 0-360
  float plaster = 0;
};

// Corners 1..count; entry 0 unused.
std::vector<AreaCorner> fl;
int count = 0;
// In an edge search the base runs from corner k to k + 1; in a triangle search corner k + 1 is the
// tip between k and k + 2.
int k = 0;            // found index, 0 none
// Zero means a fresh search from count - 2 downwards. After a rejected candidate it holds that
// candidate's number, and the next search goes on one below it.
int searchStart = 0;
double pieceSum = 0;
// State carried from one cut to the next. The two need flags limit the search to horizontal, then
// vertical candidates and are dropped step by step; writing a piece sets them again and leaves
// triangle mode.
bool triangleMode = false, needHorizontal = true, needVertical = true, finalPhase = false;

// Corner i with the numbering continued round the outline.
int wrap(int i) {
  if (count <= 0) return 1;
  i = (i - 1) % count;
  return (i < 0 ? i + count : i) + 1;
}
// The reference points into the list: after a removal or rotation it would name another corner, so
// code that still needs the old values takes a copy.
AreaCorner& corner(int i) { return fl[static_cast<std::size_t>(wrap(i))]; }
float angleAt(int i) { return corner(i).angle; }

double distance(const AreaCorner& a, const AreaCorner& b) {
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// Slope of the line a-b; a vertical line gets 100000 with the sign of dy.
double slope(const AreaCorner& a, const AreaCorner& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  // The sign follows the running direction, so two vertical edges compare as parallel only when
  // both are given in the same direction.
  if (std::fabs(dx) < kSame) return dy < 0 ? -kVerticalSlope : kVerticalSlope;
  return dy / dx;
}

bool vertical(const AreaCorner& a, const AreaCorner& b) { return std::fabs(b.x - a.x) < kSame; }

// Signed height of p above the line through a with slope m (for a vertical
// line the x difference).
double heightAbove(const AreaCorner& p, const AreaCorner& a, double m, bool verticalLine) {
  if (verticalLine) return static_cast<double>(p.x) - a.x;
  // The bracket is the offset in y; the cosine turns it into the distance square to the line. For
  // a line through the origin with slope 1, the point (0, 2) gives 2 * 0.7071 = 1.414.
  return ((static_cast<double>(p.y) - a.y) - m * (static_cast<double>(p.x) - a.x)) *
         std::cos(std::atan(m));
}

bool rightAngle(float angle) { return std::fabs(angle - 90.0f) < 0.05f; }

// Later corners move down by one and the stored angles no longer fit their neighbours, so
// _berechnewinkel has to run before angles are read again.
void removeCorner(int i) {
  fl.erase(fl.begin() + wrap(i));
  --count;
}

// Removes every corner on a straight run (its angle entry, the one before
// it, a multiple of 180), recomputing the angles after each.
void removeStraightCorners() {
  // Each removal changes numbers and angles, so the scan begins again from corner 1. It stops at
  // three corners, the least that still forms an outline.
  for (bool removed = true; removed && count > 3;) {
    removed = false;
    for (int i = 1; i <= count; ++i) {
      const double rest = std::fmod(std::fabs(static_cast<double>(angleAt(i))), 180.0);
      // Both ends of the remainder count as straight: 180.02 leaves 0.02 and 179.98 leaves 179.98.
      // Angles near 0 or 360, where the outline runs back on itself, are caught as well.
      if (rest < 0.05 || rest > 179.95) {
        removeCorner(i + 1);
        _berechnewinkel();
        removed = true;
        break;
      }
    }
  }
}

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%4.3f", value);
  return trunczero_str(text);
}

std::string setting(const char* field, std::size_t size) {
  return std::string(qm_field::within(field, size));
}

// The text defaults' alignment for the take-off texts.
void alignTexts() {
  if (zeichnung.textParameters != nullptr) zeichnung.textParameters->Text_Alignment = 133;
}

void writeText(Widget widget, const std::string& text, float x, float y) {
  alignTexts();
  // The text writer takes "=" and ";" only in their escaped form.
  std::string escaped;
  // The digits are the decimal character codes, 61 for "=" and 59 for ";". A formula 3*4=12qm is
  // thus passed on as 3*4\06112qm.
  for (const char c : text) escaped += c == '=' ? "\\061" : c == ';' ? "\\059" : std::string(1, c);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  std::int32_t record = 0;
  addnewtext(escaped.c_str(), x, y, 0, x + 0.5f, y, 0, &record);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
}

// The factor's label: amount and operation, nothing between them.
std::string factorLabel(const std::string& factor) {
  struct Label {
    const char* factor;
    const char* amount;
    const char* operation;
    bool half;
  };
  static constexpr Label kLabels[] = {
      {"1", "100 Prozent", "Addition", false},       {"0.5", "50 Prozent", "Addition", false},
      {"0.25", "25 Prozent", "Addition", false},     {"-1", "100 Prozent", "Subtraktion", false},
      {"-0.5", "50 Prozent", "Subtraktion", false},  {"-0.25", "25 Prozent", "Subtraktion", false},
      {"0.97", "3 Prozent", "Putzabzug", false},     {"PA100", "1.00 cm", "Putzabzug", false},
      {"PA125", "1.25 cm", "Putzabzug", false},      {"PA150", "1.50 cm", "Putzabzug", false},
      {"0.485", "3 Prozent", "Putzabzug", true},     {"PH100", "1.00 cm", "Putzabzug", true},
      {"PH125", "1.25 cm", "Putzabzug", true},       {"PH150", "1.50 cm", "Putzabzug", true},
  };
  // The comparison is by exact text: "0.5" finds its label, while "0.50" finds none and is
  // returned unchanged. "PH125" yields the translated "1.25 cm" and "Putzabzug", then " & " and
  // "50 Prozent".
  for (const Label& l : kLabels) {
    if (factor != l.factor) continue;
    std::string label = std::string(qm_LangTrans(l.amount)) + qm_LangTrans(l.operation);
    if (l.half) label += std::string(" & ") + qm_LangTrans("50 Prozent");
    return label;
  }
  return factor;
}

// Corner cuts of the final phase and of the main phase end here when the
// outline cannot be cut further.
void cannotResolve() { qm_InfoWait(4, "", qm_LangTrans("Die Fläche ist nicht weiter auflösbar.")); }

// One cut: the search, the cut and the removal of the corners that left
// the outline; false when the outline cannot be processed.
bool cutOnce(Widget widget, bool cornerOnly) {
  if (cornerOnly)
    _suchedreieck();
  else
    _suchekante();
  short removed = 0;
  const int found = k;
  if (_neuelinie(widget, &removed) == 0) return false;
  // A corner cut takes the apex, an edge cut the second base corner (the
  // first became the new corner).
  if (removed == 1) removeCorner(found + 1);
  if (removed == 2) {
    // B1 and B2: the higher number first keeps the other in place.
    const int b1 = wrap(found), b2 = wrap(found + 1);
    removeCorner(std::max(b1, b2));
    removeCorner(std::min(b1, b2));
  }
  // The shape test while writing a piece still needs the angles from before the cut, so they are
  // renewed here and not earlier.
  _berechnewinkel();
  if (removed > 0) removeStraightCorners();
  return true;
}

// Moves the last corner to the front until a horizontal edge between
// convex corners lies inside the list.
void rotate() {
  bool pairs = true;
  for (int rotations = 0; rotations < 2 * count; ++rotations) {
    int found = 0;
    bool started = false;
    for (int r = count; r >= 1 && found == 0; --r) {
      // Once a horizontal edge has been met going down the list, started stays set, and the edge
      // accepted afterwards may be a lower one that is not horizontal itself.
      if (!started && std::fabs(corner(r).y - corner(r + 1).y) < kSame) started = true;
      if (started && angleAt(r) < 180 && (!pairs || angleAt(r - 1) < 180)) found = r;
    }
    // The range 2 to count - 2 matches the numbers a fresh _suchekante looks at.
    if (found >= 2 && found <= count - 2) return;
    // The entry moves with its angle and direction, and the order round the outline is kept, so no
    // recalculation is needed.
    std::rotate(fl.begin() + 1, fl.end() - 1, fl.end());
    // After count - 1 turns without success the demand is relaxed: the angle at the edge's second
    // corner alone has to be convex.
    if (rotations + 1 == count - 1) pairs = false;
  }
}

void summary(Widget widget, float area, float perimeter, float centreX, float centreY) {
  // In detail mode the pieces have carried their own formulas, so the room gets no summary.
  if (zeichnung.Area_DetailMode != 0) return;
  const std::string factor = setting(zeichnung.areaFactor, sizeof zeichnung.areaFactor);
  const std::string room =
      qm_GermanUppercase(setting(zeichnung.areaRoom, sizeof zeichnung.areaRoom));
  std::string text;
  if (zeichnung.Area_NettoSum != 0) {
    double scale = 1;
    // "PH" halves the figures and "PA" leaves them, since the plaster was already taken off the
    // outline. A plain factor counts without its sign: "-0.5" turns 20 qm into 10.00, and the
    // perimeter is scaled likewise.
    if (factor.size() >= 2 && factor[0] == 'P' && factor[1] == 'H') scale = 0.5;
    else if (!factor.empty() && factor[0] != 'P') scale = std::fabs(std::atof(factor.c_str()));
    text = _gtprintf("%s\n\na= %.2f qm\nu= %.2f m\n%s", room.c_str(), area * scale,
                     perimeter * scale, factorLabel(factor).c_str());
  } else {
    text = _gtprintf("%s\n\na= %.2f qm\nu= %.2f m", room.c_str(), static_cast<double>(area),
                     static_cast<double>(perimeter));
  }
  writeText(widget, text, centreX, centreY);
}

// The final phase on at most four corners; false when it ended with a
// message.
bool finalPhaseRun(Widget widget, int cycles) {
  finalPhase = true;
  if (count == 4) {
    const float sum = angleAt(1) + angleAt(2) + angleAt(3) + angleAt(4);
    // A counter-clockwise square has four angles of 90, together 360. Run clockwise, each becomes
    // 270 and the sum 1080, which ends the calculation here.
    if (std::fabs(sum - 360.0f) > 1.0f) {
      qm_InfoWait(4, "",
                  (std::string(qm_LangTrans("Die Fläche hat den falschen Drehsinn.")) + "\n" +
                   qm_LangTrans("Eine Berechnung ist nicht möglich."))
                      .c_str());
      return false;
    }
    // The corners are passed so that both sides run the same way, 1 to 2 against 4 to 3; otherwise
    // two vertical sides would differ in sign and not match.
    const auto parallel = [](int a, int b, int c, int d) {
      return std::fabs(slope(corner(a), corner(b)) - slope(corner(c), corner(d))) < 0.001;
    };
    const auto piece = [&](int c1, int c2, int c3, int c4) {
      const AreaCorner p1 = corner(c1), p2 = corner(c2), p3 = corner(c3), p4 = corner(c4);
      const double h =
          std::fabs(heightAbove(p4, p1, slope(p1, p2), vertical(p1, p2)));
      // With k at 2 the writer's shape test reads the entries 1 to 3, that is the angles at
      // corners 2, 3 and 4. Three right angles in a four-cornered outline settle the fourth.
      k = 2;
      _schreibeteilflaeche(widget, static_cast<float>(h), &p1.x, &p1.y, &p2.x, &p2.y, &p3.x,
                           &p3.y, &p4.x, &p4.y);
      return true;
    };
    if (parallel(1, 2, 4, 3)) return piece(1, 2, 3, 4);
    if (parallel(1, 4, 2, 3)) return piece(4, 1, 2, 3);
    // Without parallel sides one triangle is cut off, which leaves three corners for the code
    // below. Several rounds may pass, because a rejected tip makes cutOnce return without a cut.
    for (int cycle = 0; count > 3; ++cycle) {
      if (cycle >= cycles || !cutOnce(widget, true)) {
        cannotResolve();
        return false;
      }
    }
  }
  if (count != 3) return false;
  const float sum = angleAt(1) + angleAt(2) + angleAt(3);
  if (std::fabs(sum - 180.0f) > 1.0f) {
    qm_Info(0, "", qm_LangTrans("Es ist keine berechenbare Fläche mehr vorhanden."));
    return false;
  }
  // The mode makes the writer take three corners. The height 0.001 merely passes its minimum test;
  // the real height is worked out from the points.
  triangleMode = true;
  const AreaCorner p1 = corner(1), p2 = corner(2), p3 = corner(3);
  _schreibeteilflaeche(widget, 0.001f, &p1.x, &p1.y, &p2.x, &p2.y, &p3.x, &p3.y, nullptr,
                       nullptr);
  return true;
}

}  // namespace
}  // namespace area_decomposition

void _berechnewinkel() {
  using namespace area_decomposition;
  // Directions come first in a pass of their own, as the second loop needs the direction of the
  // following edge as well.
  for (int i = 1; i <= count; ++i) {
    const AreaCorner& a = corner(i);
    const AreaCorner& b = corner(i + 1);
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    // The small addition avoids a division by zero for vertical edges. An edge from (0, 0) to (0,
    // -2) gives about -90 and, with 360 added below, 270.
    double direction = std::atan(dy / (dx + 0.00001)) * kDegrees;
    if (dx < -0.00001)
      direction += 180;
    else if (dy < -0.00001)
      direction += 360;
    corner(i).direction = static_cast<float>(direction);
  }
  for (int i = 1; i <= count; ++i) {
    double turn = static_cast<double>(corner(i + 1).direction) - corner(i).direction;
    if (turn < 0) turn += 360;
    // A left turn of 90 gives the convex angle 90, a right turn gives 270 and 540 - 270 = 270. A
    // turn of 359.98 gives -179.98, which removeStraightCorners treats as straight because it
    // drops the sign.
    corner(i).angle = static_cast<float>(turn < 181 || turn > 359 ? 180 - turn : 540 - turn);
  }
}

// Looks for a convex tip i + 1 whose neighbours i and i + 2 lie on a horizontal line, then on a
// vertical one. Outside the final phase, edges of any direction come next, before convex tips
// without a condition.
void _suchedreieck() {
  using namespace area_decomposition;
  k = 0;
  int first = searchStart <= 0 ? count - 2 : searchStart - 1;
  // After a rejection at corner 1 the search goes on at count. This brings in the triangles that
  // start at count and count - 1, which a fresh search leaves out.
  if (first == 0) first = count;
  for (int i = first; i >= 1; --i) {
    if (angleAt(i) >= 180) continue;
    if (needHorizontal && std::fabs(corner(i).y - corner(i + 2).y) >= kSame) continue;
    if (!needHorizontal && needVertical && std::fabs(corner(i).x - corner(i + 2).x) >= kSame)
      continue;
    k = i;
    triangleMode = true;
    return;
  }
  if (needHorizontal) {
    needHorizontal = false;
    // A dropped condition makes other candidates possible, so the search starts at the top again.
    searchStart = 0;
    _suchedreieck();
    if (k != 0 || needHorizontal) return;
  }
  if (!needVertical) return;
  needVertical = false;
  searchStart = 0;
  // The final phase stays with triangles: its four-cornered outline has no parallel sides when
  // this search is used.
  if (finalPhase) {
    _suchedreieck();
  } else {
    triangleMode = false;
    _suchekante();
  }
}

// Starting fresh, the two searches call each other in this order: horizontal edges, vertical
// edges, triangles on a horizontal and then a vertical base, edges of any direction, convex tips
// of any kind. k stays 0 when none of them fits.
void _suchekante() {
  using namespace area_decomposition;
  // A rejected triangle leaves the mode on, so the next call continues among the triangles instead
  // of starting over with edges.
  if (triangleMode) {
    _suchedreieck();
    return;
  }
  k = 0;
  const int first = searchStart <= 0 ? count - 2 : searchStart - 1;
  for (int i = first; i >= 2; --i) {
    // Both ends of the base must be convex; the two entries are the angles at corners i + 1 and i.
    if (angleAt(i) >= 180 || angleAt(i - 1) >= 180) continue;
    if (needHorizontal && std::fabs(corner(i + 1).y - corner(i).y) >= kSame) continue;
    if (!needHorizontal && needVertical && std::fabs(corner(i + 1).x - corner(i).x) >= kSame)
      continue;
    k = i;
    return;
  }
  if (needHorizontal) {
    needHorizontal = false;
    searchStart = 0;
    _suchekante();
    if (k != 0) return;
  }
  if (needVertical) {
    needHorizontal = true;
    _suchedreieck();
    if (k != 0) return;
  }
  if (!needHorizontal && !needVertical) _suchedreieck();
}

namespace area_decomposition {
namespace {

// The triangle mode's step: the triangle at corner k + 1 is cut off unless
// another corner lies nearer to its tip than its sides' ends.
void cutTriangle(Widget widget, short* removed) {
  const AreaCorner p = corner(k), a = corner(k + 1), n = corner(k + 2);
  const double nearest = std::min(distance(a, p), distance(a, n));
  for (int i = 1; i <= count; ++i) {
    if (wrap(i) == wrap(k) || wrap(i) == wrap(k + 1) || wrap(i) == wrap(k + 2)) continue;
    // With sides of 3 and 5 a foreign corner 2.5 from the tip stops the cut, one at distance 4
    // does not.
    if (distance(a, corner(i)) < nearest) {
      searchStart = k;
      return;
    }
  }
  // The tip goes second, because the writer takes the line from the first to the third point as
  // the base.
  _schreibeteilflaeche(widget, 0.001f, &n.x, &n.y, &a.x, &a.y, &p.x, &p.y, nullptr, nullptr);
  searchStart = 0;
  *removed = 1;
}

// The base edge from corner k to k + 1 with its side corners before and
// after, their heights above it, and the height of the cut (the nearer).
struct BaseEdge {
  AreaCorner b1, b2, s1, s2;
  double base = 0;
  bool vertical = false;
  double h1 = 0, h2 = 0, cut = 0;
  float dirX = 0, dirY = 0;
};

BaseEdge baseEdgeAtK() {
  BaseEdge e{corner(k), corner(k + 1), corner(k - 1), corner(k + 2)};
  e.base = slope(e.b1, e.b2);
  e.vertical = vertical(e.b1, e.b2);
  e.h1 = heightAbove(e.s1, e.b1, e.base, e.vertical);
  e.h2 = heightAbove(e.s2, e.b1, e.base, e.vertical);
  // The smaller height by amount is taken, but with its sign, since cornerInStrip uses the sign to
  // tell the side of the base. Heights of 5 and 2 give a cut at 2.
  e.cut = std::fabs(e.h1) <= std::fabs(e.h2) ? e.h1 : e.h2;
  e.dirX = e.b2.x - e.b1.x, e.dirY = e.b2.y - e.b1.y;
  return e;
}

// True when corner c lies inside the strip that the cut would take off
// (its parallel to the base meets both side lines around it); a corner
// beside the sides only where the angles there would fold.
bool cornerInStrip(const BaseEdge& e, int c) {
  const AreaCorner& p = corner(c);
  const double h = heightAbove(p, e.b1, e.base, e.vertical);
  // Corners on the base line, on its other side or beyond the cut are out. A corner exactly at the
  // cut's height is still examined.
  if (!(h * e.cut > 0) || std::fabs(h) > std::fabs(e.cut) + kSame) return false;
  const auto sidePoint = [&](const AreaCorner& end, const AreaCorner& other, double hEnd,
                             float& x, float& y) {
    // A corner level with the side's end needs no intersection; the end itself is the point on the
    // side.
    if (std::fabs(std::fabs(h) - std::fabs(hEnd)) < kSame) {
      x = end.x, y = end.y;
      return true;
    }
    const float px2 = p.x + e.dirX, py2 = p.y + e.dirY;
    return functionschnittpunkt_short(&p.x, &p.y, &px2, &py2, &end.x, &end.y, &other.x,
                                      &other.y, &x, &y) != 0;
  };
  float lx = 0, ly = 0, rx = 0, ry = 0;
  if (!sidePoint(e.s1, e.b1, e.h1, lx, ly) || !sidePoint(e.s2, e.b2, e.h2, rx, ry)) return false;
  // Along a vertical base the x values say nothing about the position between the sides, so y is
  // compared instead.
  const float at = e.vertical ? p.y : p.x;
  const float low = e.vertical ? std::min(ly, ry) : std::min(lx, rx);
  const float high = e.vertical ? std::max(ly, ry) : std::max(lx, rx);
  if (!(at > low && at < high)) return false;
  // These are the neighbours beyond the two side corners. They can lie on the cut line itself, and
  // at that height they block the cut only if one of the angle sums is at most 179.99; lower down
  // they block like other corners.
  const bool beside = c == wrap(k - 2) || c == wrap(k + 3);
  if (!beside || std::fabs(h - e.cut) >= 0.01) return true;
  return angleAt(k - 2) + angleAt(k - 1) <= 179.99f || angleAt(c) + angleAt(c + 1) <= 179.99f;
}

// Cuts the strip off: the whole trapezoid when both sides end at the same
// height, else up to the nearer side's corner, whose parallel gives the
// base's new corner k.
void cutStrip(Widget widget, const BaseEdge& e, short* removed) {
  // With equal heights the side corners already form the piece's upper edge. No new corner is
  // needed and both base corners leave the outline.
  if (std::fabs(std::fabs(e.h1) - std::fabs(e.h2)) < kSame) {
    const float h = static_cast<float>(std::fabs(e.h2));
    _schreibeteilflaeche(widget, h, &e.s1.x, &e.s1.y, &e.s2.x, &e.s2.y, &e.b2.x, &e.b2.y, &e.b1.x,
                         &e.b1.y);
    *removed = 2;
    return;
  }
  // For the base (0, 0) to (4, 0) with side corners (0, 2) and (4, 5) the cut lies at 2. The new
  // corner is (4, 2), the piece measures 4 by 2, and the outline goes on over (0, 2), (4, 2), (4,
  // 5).
  const bool firstNearer = std::fabs(e.h1) < std::fabs(e.h2);
  const AreaCorner& nearEnd = firstNearer ? e.s1 : e.s2;
  const AreaCorner& farEnd = firstNearer ? e.s2 : e.s1;
  const AreaCorner& farBase = firstNearer ? e.b2 : e.b1;
  const AreaCorner& nearBase = firstNearer ? e.b1 : e.b2;
  AreaCorner added = nearEnd;
  const float px2 = nearEnd.x + e.dirX, py2 = nearEnd.y + e.dirY;
  functionschnittpunkt_short(&nearEnd.x, &nearEnd.y, &px2, &py2, &farBase.x, &farBase.y,
                             &farEnd.x, &farEnd.y, &added.x, &added.y);
  const float h = static_cast<float>(std::fabs(e.cut));
  _schreibeteilflaeche(widget, h, &added.x, &added.y, &nearEnd.x, &nearEnd.y, &nearBase.x,
                       &nearBase.y, &farBase.x, &farBase.y);
  // Position only: angle and direction of the entry are out of date until cutOnce recalculates
  // them after taking out corner k + 1.
  corner(k).x = added.x;
  corner(k).y = added.y;
  *removed = 1;
}

}  // namespace
}  // namespace area_decomposition

// Returns 0 when the search found no candidate, else -1, even if the candidate was rejected. How
// many corners have to go is told by removed; the removal itself is left to cutOnce.
short _neuelinie(Widget widget, short* removed) {
  using namespace area_decomposition;
  *removed = 0;
  if (triangleMode && k >= 1) {
    cutTriangle(widget, removed);
    return -1;
  }
  if (k < 1) {
    const std::string text =
        std::string(qm_LangTrans("Die Flächenzerlegung kann diese Fläche nicht berechnen.")) +
        "\n" + qm_LangTrans("Ist der Drehsinn korrekt?") + "\n" +
        qm_LangTrans("Sind eventuell gegenläufige Flächenkanten vorhanden?");
    qm_Error(QM_ERR_PROGRAM, text.c_str(), "tlv4mas1-kernel", "_neuelinie", __LINE__);
    return 0;
  }
  const BaseEdge e = baseEdgeAtK();
  for (int i = 1; i <= count; ++i) {
    const int c = wrap(i);
    if (c == wrap(k) || c == wrap(k + 1) || c == wrap(k - 1) || c == wrap(k + 2)) continue;
    if (cornerInStrip(e, c)) {
      searchStart = k;
      return -1;
    }
  }
  cutStrip(widget, e, removed);
  // The numbering is about to change, so the old search position has no meaning any more.
  searchStart = 0;
  return -1;
}

// The points must come in a fixed order: for four corners, p1-p2 and p4-p3 are the parallel sides
// and height is their distance; for a triangle, p2 is the tip. The fourth pair may be null for
// triangles.
void _schreibeteilflaeche(Widget widget, float height, const float* x1, const float* y1,
                          const float* x2, const float* y2, const float* x3, const float* y3,
                          const float* x4, const float* y4) {
  using namespace area_decomposition;
  if (height <= kSame) return;
  const AreaCorner p1{*x1, *y1}, p2{*x2, *y2}, p3{*x3, *y3};
  const bool triangle = triangleMode || x4 == nullptr;
  const AreaCorner p4 = triangle ? p3 : AreaCorner{*x4, *y4};
  char shape = 'D';
  if (!triangle) {
    // A strip has parallel sides already, so two right angles at its base make it a rectangle. In
    // the final phase three are checked, with k set by the caller.
    const bool right = finalPhase
                           ? rightAngle(angleAt(k - 1)) && rightAngle(angleAt(k)) &&
                                 rightAngle(angleAt(k + 1))
                           : rightAngle(angleAt(k)) && rightAngle(angleAt(k - 1));
    shape = right ? 'R' : 'T';
  }
  double a = 0, b = 0, h = height, area = 0;
  if (shape == 'R') {
    // A rectangle needs no height, so *h is written as zero; a and b are its two side lengths.
    a = distance(p2, p3), b = distance(p1, p2), h = 0, area = a * b;
  } else if (shape == 'T') {
    // Parallel sides of 3 and 5 at height 2 give 2 * 8 / 2 = 8.
    a = distance(p1, p2), b = distance(p4, p3), area = h * (a + b) / 2;
  } else {
    a = distance(p1, p3);
    if (vertical(p1, p3))
      h = p3.y > p1.y ? static_cast<double>(p2.x) - p1.x : std::fabs(p2.x - p1.x);
    else
      h = std::fabs(heightAbove(p2, p1, slope(p1, p3), false));
    area = a * h / 2;
  }
  const std::string aText = number(a), bText = number(b), hText = number(h);
  const std::string areaText = number(area);
  // The rounded text decides: an area of 0.0004 prints as 0.000 and is neither added nor drawn.
  // The cut still counts, so the outline shrinks all the same.
  if (std::atof(areaText.c_str()) <= 0) return;
  pieceSum += area;

  const int corners = triangle ? 3 : 4;
  const AreaCorner points[4] = {p1, p2, p3, p4};
  // The piece is built in the same work lists that delivered the room. The outline, its area and
  // its perimeter must therefore be taken from them before the first piece is written.
  resetlinep();
  resetkoorzaehler();
  for (int i = 1; i <= corners; ++i) {
    workPoint(i) = ModelPoint{points[i - 1].x, points[i - 1].y, 0};
    WorkLine line{};
    line.startPoint = static_cast<std::int16_t>(i);
    // The last line runs back to point 1 and closes the piece.
    line.endPoint = static_cast<std::int16_t>(i < corners ? i + 1 : 1);
    qm_field::fillFixed(line.color, getcolornamefromstiftdicke(1));
    qm_field::fillFixed(line.secondColor, "opaque");
    line.opacity = 100;
    line.pen = 1;
    line.width = 1;
    line.lineType = 4;
    line.layer = static_cast<std::uint8_t>(zeichnung.Layer);
    workLine(i) = line;
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = static_cast<std::int16_t>(corners);
  // The values stand between "=" and ";", which is why _dozerlegeflaeche refuses settings that
  // contain either character.
  const std::string attribute =
      _gtprintf("wo=%s;et=%s;ra=%s;f%%=%s;te=%s;*a=%s;*b=%s;*h=%s;*p=%s;*t=%c;",
                setting(zeichnung.areaFlat, sizeof zeichnung.areaFlat).c_str(),
                setting(zeichnung.areaFloor, sizeof zeichnung.areaFloor).c_str(),
                setting(zeichnung.areaRoom, sizeof zeichnung.areaRoom).c_str(),
                setting(zeichnung.areaFactor, sizeof zeichnung.areaFactor).c_str(),
                setting(zeichnung.areaComment, sizeof zeichnung.areaComment).c_str(),
                aText.c_str(), bText.c_str(), hText.c_str(), areaText.c_str(), shape);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  functionaddnewsurf_lng(APPLICATION_AREA_SURFACE, 0, 255, attribute.c_str(), &linep_ad, linep,
                         &koor_ad, koor);
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  resetlinep();
  resetkoorzaehler();

  if (zeichnung.Area_DetailMode != 0) {
    std::string formula;
    float x = 0, y = 0;
    if (shape == 'D') {
      formula = _gtprintf("(%s*%s)/2=%sqm", aText.c_str(), hText.c_str(), areaText.c_str());
      // The weights add up to 1, so the text's point lies inside the triangle, slightly nearer to
      // the first corner than the centroid.
      x = 0.375f * p1.x + 0.3125f * p2.x + 0.3125f * p3.x;
      y = 0.375f * p1.y + 0.3125f * p2.y + 0.3125f * p3.y;
    } else {
      formula = shape == 'R' ? _gtprintf("%s*%s=%sqm", aText.c_str(), bText.c_str(),
                                         areaText.c_str())
                             : _gtprintf("(%s+%s)*%s/2=%sqm", aText.c_str(), bText.c_str(),
                                         hText.c_str(), areaText.c_str());
      x = (p1.x + p2.x + p3.x + p4.x) / 4;
      y = (p1.y + p2.y + p3.y + p4.y) / 4;
    }
    writeText(widget, formula, x, y);
  }
  // The next search begins again with horizontal edges, whatever this piece had to make do with.
  triangleMode = false;
  needHorizontal = needVertical = true;
}

// Expects the room's outline in the work lists with the line range set. It checks the settings,
// takes off the plaster, copies the corners, tests for crossings, cuts down to four corners or
// fewer and leaves the rest to finalPhaseRun.
void _dozerlegeflaeche(Widget widget) {
  using namespace area_decomposition;
  const std::pair<const char*, std::size_t> settings[] = {
      {zeichnung.areaFlat, sizeof zeichnung.areaFlat},
      {zeichnung.areaFloor, sizeof zeichnung.areaFloor},
      {zeichnung.areaRoom, sizeof zeichnung.areaRoom},
      {zeichnung.areaFactor, sizeof zeichnung.areaFactor},
      {zeichnung.areaComment, sizeof zeichnung.areaComment}};
  for (const auto& [text, size] : settings) {
    const std::string value = setting(text, size);
    if (value.find_first_of(";=") == std::string::npos) continue;
    qm_InfoWait(4, "",
                _gtprintf(qm_LangTrans("Der Wert %s darf weder ';' noch '=' enthalten."),
                          value.c_str()));
    return;
  }
  // Every room starts from the same state.
  needHorizontal = needVertical = true;
  searchStart = 0;
  triangleMode = finalPhase = false;
  pieceSum = 0;

  const std::string factor = setting(zeichnung.areaFactor, sizeof zeichnung.areaFactor);
  const bool plastered = factor.rfind("PA", 0) == 0 || factor.rfind("PH", 0) == 0;
  // The digits are hundredths of a centimetre, the result is in metres: "PA125" gives 125 * 0.0001
  // = 0.0125.
  const float plaster = plastered ? static_cast<float>(std::atof(factor.c_str() + 2) * 0.0001) : 0;
  optimizesurflines();
  for (int i = talvosys.lineRangeStart; i > 0 && i <= talvosys.lineRangeEnd; ++i)
    workLine(i).offsetDistance = plaster;
  // Without plaster the outline stays as drawn.
  if (plaster > 0 && functionschrumpfeflaeche(widget) == 0) return;
  float area = 0, perimeter = 0;
  // Measured after the plaster is off, so the summary shows the reduced room.
  berechneflaeche(&area, &perimeter);

  fl.assign(1, AreaCorner{});
  float minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
  for (int i = talvosys.lineRangeStart; i > 0 && i <= talvosys.lineRangeEnd; ++i) {
    const ModelPoint& p = workPoint(workLine(i).startPoint);
    fl.push_back(AreaCorner{p.x, p.y, 0, 0, plaster});
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  count = static_cast<int>(fl.size()) - 1;
  // Empties the list and resets count on each way out of the function, early returns included, so
  // the two stay in step.
  struct FreeCorners {
    ~FreeCorners() {
      fl.clear();
      count = 0;
    }
  } freeCorners;
  // An outline that repeats its first corner at the end would have an edge without length, whose
  // direction means nothing.
  if (count >= 2 && fl[1].x == fl.back().x && fl[1].y == fl.back().y) {
    fl.pop_back();
    --count;
    qm_Info(0, "", qm_LangTrans("Die Fläche wird korrigiert."));
  }
  if (count < 3) {
    qm_InfoWait(4, "", qm_LangTrans("Die Fläche hat nur zwei Eckpunkte."));
    return;
  }
  _berechnewinkel();
  // Edges that meet in a shared corner do not cross; a point on one of the four end corners is
  // therefore passed over.
  const auto endPoint = [](const float& x, const float& y, int a, int b) {
    for (int i : {a, a + 1, b, b + 1})
      if (std::fabs(x - corner(i).x) < 0.00001f && std::fabs(y - corner(i).y) < 0.00001f)
        return true;
    return false;
  };
  for (int p = 2; p <= count - 1; ++p) {
    for (int j = p; j <= count - 1; ++j) {
      const AreaCorner &a = corner(p - 1), &b = corner(p), &c = corner(j), &d = corner(j + 1);
      float x = 0, y = 0;
      if (functionschnittpunkt_short(&a.x, &a.y, &b.x, &b.y, &c.x, &c.y, &d.x, &d.y, &x, &y) ==
          0)
        continue;
      if (endPoint(x, y, p - 1, j)) continue;
      // A crossing counts if the point lies on both edges, not merely on their extensions.
      if (functionpointonline_short(&x, &y, &a.x, &a.y, &b.x, &b.y) == 0 ||
          functionpointonline_short(&x, &y, &c.x, &c.y, &d.x, &d.y) == 0)
        continue;
      qm_InfoWait(4, "",
                  qm_LangTrans("Die Kanten der Fläche überschneiden sich nach dem Putzabzug selber."));
      return;
    }
  }
  // A round may reject its candidate and leave the outline unchanged, so the loop needs a limit of
  // its own. Six corners allow 24 rounds, and the final phase gets the same number.
  const int cycles = 4 * count;
  for (int cycle = 0; count > 4; ++cycle) {
    if (cycle >= cycles) return cannotResolve();
    rotate();
    if (!cutOnce(widget, false)) return cannotResolve();
  }
  finalPhase = true;
  if (!finalPhaseRun(widget, cycles)) return;
  // The text goes to the middle of the bounding box, which for an L-shaped room can lie outside
  // the outline.
  summary(widget, area, perimeter, (minX + maxX) / 2, (minY + maxY) / 2);
}
