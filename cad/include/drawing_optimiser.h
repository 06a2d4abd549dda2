// The drawing optimiser: lines of one carrier in plan, layer and type are
// joined where they touch or overlap with the same look, and a weaker line
// is cut back where a stronger one covers it; very short lines are erased.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

typedef struct _WidgetRec* Widget;

// One line of the sort file (80 bytes, little-endian).
struct OptimizeRecord {
  std::int32_t directionX;  // trunc(1000 dx) of the plan direction
  std::int32_t directionY;
  std::uint8_t unused8[4];  // the same in every record
  std::int32_t carrier;     // trunc(1000 x signed distance of the carrier from the origin)
  float start, end;         // positions on the carrier, start <= end
  float x1, y1, z1;
  float x2, y2, z2;
  std::int32_t record;      // line's record number; negative: erase it
  char color[20];
  std::uint8_t pen;
  std::uint8_t layer;
  std::uint8_t applicationType;
  std::uint8_t lineType;
  std::uint8_t width;
};
inline constexpr std::size_t kOptimizeRecordSize = 80;

bool encodeRecord(const OptimizeRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, OptimizeRecord& record);

// The sort record of line number `record` from its two points; the record
// number negated for a line of 3D length up to 0.0005. False for a line
// without a direction in plan (kept out of the sort file).
bool optimizeRecordOfLine(const float start[3], const float end[3], std::int32_t record,
                          OptimizeRecord& out);
// Sort order: direction x, direction y, carrier; -1, 0 or 1.
int _compare4optimize(const OptimizeRecord& a, const OptimizeRecord& b);
// Joins records *first..*last of the sort file (one carrier) until a pass
// changes nothing; changed records are written back in place.
void _connectlines(std::FILE* file, const long* first, const long* last);
// optimierezeichnung and the one-step command OptimizeCircles are declared
// with the command handlers.

// Joins collinear overlapping lines of the closed drawing <directory>/<name>.
void optimierezeichnung(Widget widget, const char* directory, const char* name);
