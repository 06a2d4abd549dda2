// The line-type table xltype: clearing a range of entries and turning the
// dash patterns ("*" draws, a blank leaves a gap) into the bit masks that
// the Xlib path (32 steps) and the OpenGL stipple (16 steps) use.
#include "qm_kernel_arrays.h"
#include "qm_startup.h"

#include <cstring>

namespace {

// Entries 0 to 16 come from the settings; later ones from a DXF import.
constexpr int kLastSettingsLineType = 16;

// Step k (from 1) of a pattern "/" + steps + "/": only a blank is a gap; the
// closing "/" and the end of a shorter text count as dashes.
bool stepDraws(const char (&pattern)[64], int k) {
  const std::size_t length = strnlen(pattern, sizeof pattern);
  const std::size_t at = static_cast<std::size_t>(k);
  return at >= length || pattern[at] != ' ';
}

void computeMasks(LineType& type) {
  std::uint32_t mask32 = 0;
  for (int k = 1; k <= 32; ++k) {
    if (stepDraws(type.pattern32, k)) mask32 |= 1u << (32 - k);
  }
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  for (int k = 1; k <= 16; ++k) {
    if (!stepDraws(type.pattern16, k)) continue;
    high |= 1u << (16 - k);
    low |= 1u << (k - 1);
  }
  type.mask32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(type.mask32) | mask32);
  type.mask16High |= static_cast<std::int32_t>(high);
  type.mask16Low |= static_cast<std::int32_t>(low);
}

}  // namespace

void resetLType(short first) {
  if (xltype == nullptr) return;
  const int from = first < xltype_ad.lower[1] ? xltype_ad.lower[1] : first;
  for (int i = from; i <= xltype_ad.upper[1]; ++i) {
    LineType& type = xltype[dim1(&xltype_ad, i)];
    std::memset(&type, 0, sizeof type);
  }
}

void LTypesPattern2Bits() {
  if (xltype == nullptr) return;
  for (int i = 0; i <= kLastSettingsLineType; ++i) {
    LineType& type = xltype[dim1(&xltype_ad, i)];
    std::memcpy(type.displayName, type.name, sizeof type.displayName);
    computeMasks(type);
  }
}
