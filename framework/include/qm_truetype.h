// TrueType font reader: loads a ".ttf" file into a FontInfo, maps character
// codes to glyph indexes through "cmap" and decodes glyph outlines from
// "glyf" into cached FontGlyphs in em units. The records are in
// qm_graphics_records.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "qm_graphics_records.h"

// The outline of one glyph as decoded, before it becomes a FontGlyph.
// Coordinates in em units; the box in font units.
struct GlyphOutline {
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::uint16_t metricsIndex = 0;  // glyph whose horizontal metrics apply
  std::vector<std::uint16_t> contourEnds;  // index of each contour's last point
  std::vector<std::uint8_t> flags;
  std::vector<double> x, y;
};

// The font of the path, loaded on first use (codes 1 to 255 decoded in
// advance); null when the file cannot be opened.
FontInfo* _qm_TTFProcFontFile(const char* path);
// The font already loaded from the path, or null; never reads a file.
FontInfo* _qm_TTFLoadedFont(const char* path);

// The glyph of the code, decoded and cached on first use; null when the code
// maps to glyph 0 or the font cannot be decoded. *glyphIndex (when given)
// receives the glyph index, 0 for none.
FontGlyph* _qm_TTFProcCharacter(FontInfo* font, std::uint16_t code,
                                std::uint16_t* glyphIndex);

// The glyph index of the code through the font's platform-3 "cmap" (0 = none).
std::uint16_t _qm_TTFProcCharMap(FontInfo* font, std::uint16_t code);

// Reads units per em and the loca format from the "head" table at offset.
// Returns 0, or -1 when the table is unreadable or its data are invalid.
int _qm_TTFProcHead(FontInfo* font, std::uint32_t offset);

// Decodes glyph glyphIndex for the character code into outline. False when
// the font cannot be decoded or the glyph data are invalid (the outline is
// then empty); a glyph index beyond the glyph count gives an empty outline.
bool _qm_TTFProcGlyph(FontInfo* font, std::uint16_t glyphIndex,
                      std::uint16_t code, GlyphOutline& outline);

// A new FontGlyph (not yet cached) built from _qm_TTFProcGlyph; empty when
// the glyph data are invalid, null when the font cannot be decoded.
FontGlyph* _qm_TTFNewGlyph(FontInfo* font, std::uint16_t glyphIndex,
                           std::uint16_t code);

// The next 32-bit big-endian value of the file, unsigned or signed.
std::uint32_t ttf_getULong(std::FILE* file);
std::int32_t ttf_getLong(std::FILE* file);
