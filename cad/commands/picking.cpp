// Picking: the search for the drawn segment nearest to the pick pixel over
// the pick records of the active window, with marks that let a repeated
// search offer the next nearest segment, and the kind and type filters.
#include "picking.h"

#include "display_list.h"
#include "qm_display_records.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint8_t kPickApplicationMask = 0x7F;
constexpr std::uint8_t kPickNeverOffered = 0x40;
constexpr std::uint8_t kPickHelpLineType = 5;

constexpr int kFilterItems = 16;
constexpr int kFilterItemSize = 32;

int pickSign(std::int32_t v) { return (v > 0) - (v < 0); }

// Clears the marks of a new search; help lines are marked passed over
// unless included.
void resetPickMarks(std::int32_t count, std::uint8_t helpLines) {
  for (std::int32_t k = 1; k <= count; ++k) {
    getscreenline(&k);
    const std::uint8_t mark =
        helpLines == 0 && (tempscrn.application & kPickApplicationMask) == kPickHelpLineType ? 1 : 0;
    if (tempscrn.pickMark == mark) continue;
    tempscrn.pickMark = mark;
    putscreenline(&k);
  }
}

// Truncated pixel distance from the pick pixel to the foot on the segment,
// or -1 when the foot does not lie past its first pixel and before its end.
std::int32_t distanceToSegment(const PickRecord& r, std::int32_t px, std::int32_t py) {
  const double dx = r.x2 - r.x1, dy = r.y2 - r.y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return -1;
  const double pa = (px - r.x1) * double(px - r.x1) + (py - r.y1) * double(py - r.y1);
  const double pb = (px - r.x2) * double(px - r.x2) + (py - r.y2) * double(py - r.y2);
  const double t = (pa - pb + length * length) / (2 * length);
  if (std::fabs(t) >= length) return -1;
  const auto fx = static_cast<std::int32_t>(r.x1 + t * dx / length);
  const auto fy = static_cast<std::int32_t>(r.y1 + t * dy / length);
  if (pickSign(fx - r.x1) != pickSign(r.x2 - r.x1)) return -1;
  if (pickSign(fy - r.y1) != pickSign(r.y2 - r.y1)) return -1;
  const double fpx = px - fx, fpy = py - fy;
  return static_cast<std::int32_t>(std::sqrt(fpx * fpx + fpy * fpy));
}

}  // namespace

short searchline(std::int32_t* record, std::int16_t x, std::int16_t y, std::int16_t* state,
                 std::uint8_t helpLines) {
  const std::int32_t count = fenster[zeichnung.currentWindow].pickRecordCount;
  if (*state == 1) {
    resetPickMarks(count, helpLines);
    *state = 3;
  }
  std::int32_t best = static_cast<std::int32_t>(talvosys.screenWidth * zeichnung.Cursor_Focus);
  std::int32_t found = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    getscreenline(&k);
    if ((tempscrn.application & kPickNeverOffered) != 0 || tempscrn.pickMark != 0) continue;
    const std::int32_t d = distanceToSegment(tempscrn, x, y);
    if (d < 0 || d >= best) continue;
    best = d;
    found = k;
  }
  if (found == 0) {
    *state = 1;
    return 0;
  }
  getscreenline(&found);
  tempscrn.pickMark = 1;
  putscreenline(&found);
  *record = found;
  return 1;
}

short isCorrectEntity(const char* filter, short value) {
  if (filter == nullptr || filter[0] == '\0' || std::strcmp(filter, "0") == 0) return 1;
  std::array<char, kFilterItemSize*(kFilterItems + 1)> items{};
  ArrayDescriptor descriptor{};
  descriptor.dimensions = 1;
  descriptor.elementSize = kFilterItemSize;
  descriptor.lower[1] = 0;
  descriptor.upper[1] = kFilterItems;
  descriptor.name = "filteritems";
  short count = 0;
  parseit(filter, &descriptor, items.data(), ",", &count);
  if (count <= 0) return 0;
  const auto item = [&](int i) { return items.data() + static_cast<std::size_t>(i) * kFilterItemSize; };
  for (int i = 1; i <= count; ++i)
    if (item(i)[0] != '!' && std::atoi(item(i)) == value) return 1;
  bool anyExcluded = false;
  for (int i = 1; i <= count; ++i) {
    if (item(i)[0] != '!') continue;
    if (std::atoi(item(i) + 1) == value) return 0;
    anyExcluded = true;
  }
  return anyExcluded ? 1 : 0;
}

short IsGrouped(std::uint8_t flags) { return (flags & 0x80) != 0 ? 1 : 0; }

short proof4Geom() { return 1; }

short proof4Appl() { return 1; }

short functionshortestdistance_short(const float* x, const float* y, const float* x1,
                                     const float* y1, const float* x2, const float* y2) {
  const double d1 = std::hypot(*x1 - *x, *y1 - *y);
  const double d2 = std::hypot(*x2 - *x, *y2 - *y);
  return d1 >= d2 ? 1 : 2;
}
