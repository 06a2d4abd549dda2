// The state of the help-line handler kept from step to step, and what its
// constructions share (help_lines.cpp, help_line_intersections.cpp).
#pragma once

#include <array>
#include <cstdint>

typedef struct _WidgetRec* Widget;

namespace help_lines {

using Vec = std::array<float, 3>;

struct PickedArc {
  Vec centre{};
  double n[3] = {};  // plane normal: n . X + d = 0
  double d = 0;
  float radius = 0;
};

struct HelpLineState {
  std::array<Vec, 7> s{};  // step points S1..S6 (entry 0 unused)
  Vec p1{}, p2{};          // picked line
  std::int32_t lineIndex = 0;
  Vec dir{};  // unit direction of the picked line
  float length = 0;
  Vec q1{}, q2{};  // second picked line
  PickedArc arc1, arc2;
  double plane[4] = {};  // plane of S1 S2 S3 (144, 148, 160)
  Vec u{};               // unit vector and length of S1 S2 (160)
  float uLength = 0;
  bool byPartLength = false, moreParts = false;
};
HelpLineState& state();

// What a step's work leaves for the handler.
enum class Outcome {
  kDone,  // construction written (or over): step 1, rubber band off
  kStay,  // the step stays (message or nothing to do)
  kEnd,   // the command ends
};

// One undo step: mark before, convert and draw what was written after.
class UndoStep {
 public:
  explicit UndoStep(Widget widget);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  Widget widget_;
};

inline Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec operator*(float k, const Vec& a) { return {k * a[0], k * a[1], k * a[2]}; }

// Unit vector and length from a to b; false below 0.00001 (unit untouched).
bool unitVector(const Vec& a, const Vec& b, Vec& unit, float& length);
float distance(const Vec& a, const Vec& b);
// Help line through p along a unit direction, or between two points.
void lineThrough(const Vec& p, const Vec& direction, float halfLength);
void lineBetween(const Vec& a, const Vec& b);

// Status-line message that waits for a key.
void message(const char* text);

// Picks a line near the point; levelled to the point's depth in the
// orthogonal views. False when nothing was picked (or levelling left no
// length).
bool pickLine(Widget widget, const Vec& at, bool level, Vec& p1, Vec& p2);
bool pickArc(Widget widget, const Vec& at, PickedArc& arc);

// The constructions of the intersections, tangents and planes.
Outcome twoPointDistances(Widget widget);       // 147, step 3
Outcome twoPlanes(Widget widget);               // 148, step 6
Outcome cutArcArc(Widget widget);               // 157, step 2
Outcome cutLineArc(Widget widget);              // 158, step 2
Outcome cutLineLine(Widget widget);             // 159, step 2
Outcome cutPlaneLine(Widget widget);            // 160, step 4
Outcome roof(Widget widget);                    // 172, step 3
Outcome tangentsFromPoint(Widget widget);       // 175, step 2
Outcome tangentsOfArcs(Widget widget);          // 176, step 2
Outcome bisectors(Widget widget);               // 433, step 2

}  // namespace help_lines
