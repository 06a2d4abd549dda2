// Reading and writing the parts of a wall inside the wall code: the items of
// the axis text, the lines of axis and side lines, the alignment code, the
// text of a rebuilt wall.
#pragma once

#include "walls.h"

#include "drawing_records.h"

#include "qm_parameters.h"
#include "qm_work_records.h"

#include <string>

namespace wall_model {

inline constexpr char kSource[] = "tlv4wal1";

// The items of an axis text; references already minus 3, 0 where missing.
struct WallText {
  float w1 = 0, w2 = 0;  // side line offsets
  float h1 = 0, h2 = 0;  // heights at axis start and end
  long side1 = 0, side2 = 0;
  int kind = 0;          // "!W=", missing = 0
  bool threeD = false;   // ">wso=" present
  bool surfaces = false; // ">ws=" present
  long bottom = 0, top = 0, solid = 0;
};
WallText parseWallText(const char* text);

// Reads line record n (index and geometry) into the emptied work lists:
// points 1, 2 and line 1. False when it is not a valid line.
bool readWallLine(long n, ModelPoint& start, ModelPoint& end);
// Reads line n's header and points directly at its data offset (the record
// is read first); false when it is not a valid line.
bool readLineAt(long n, LineHeader& header, ModelPoint& start, ModelPoint& end);

// The first four items followed by the current surface and hatch items.
std::string wallText(float w1, float w2, float h1, float h2, long side1Stored,
                     long side2Stored, int kind);

// `Wall_Alignment` blank-trimmed and upper-cased ("" when not two letters).
std::string alignmentCode();

// Side line points of a wall axis a->b at offsets w1 and w2 (Part layout).
void sideLines(const ModelPoint& a, const ModelPoint& b, float w1, float w2, AxialMarkerEntry& e);

// Unit right-hand normal of a->b in plan; false for no plan length.
bool rightNormal(const ModelPoint& a, const ModelPoint& b, float& nx, float& ny);

// Keeps the current hatch parameters for the scope's life.
class HatchKeeper {
 public:
  HatchKeeper() : saved_(*zeichnung.hatchParameters) {}
  ~HatchKeeper() { *zeichnung.hatchParameters = saved_; }
  HatchKeeper(const HatchKeeper&) = delete;
  HatchKeeper& operator=(const HatchKeeper&) = delete;

 private:
  HatchParameters saved_;
};

// 3D distance of two points.
double distance3(const ModelPoint& a, const ModelPoint& b);

// Takes the axis out of the display list / puts it back, drawn pickable.
void hideAxis(Widget widget, long axis);
void showAxis(Widget widget, long axis);

}  // namespace wall_model
