// The named-colour table of libqum: fixed red, green and blue values of the
// colour names that option lists, colour look-ups and drawing exchange use.
// A colour's number is its index; the table is never changed at run time.
#pragma once

#include <cstdint>

struct NamedColor {
  std::int16_t red;       // 0 to 255
  std::int16_t green;
  std::int16_t blue;
  std::int16_t reserved;  // always 0
  const char* name;       // null in the closing entry
};

// Named entries in TalvoColor; the entry at this index closes the table.
inline constexpr int kNamedColorCount = 472;

// 0 "opaque", 1 "background", 2..471 names of the X11 colour database,
// then the closing entry without a name.
extern const NamedColor TalvoColor[kNamedColorCount + 1];
