// Records of the drawing-area graphics: the OpenGL or Xlib driver record,
// the cache of what is set in the drawing context, the pen sample of the
// dialogs, cached bitmap textures, loaded TrueType fonts with their glyphs,
// and PNG images. Memory only; kept free of the X and OpenGL headers.
#pragma once

#include <cstdint>
#include <cstdio>

// The drawing driver (`qmDriver`).
struct GraphicsDriver {
  void* glxContext;              // unset on the Xlib path
  std::uint8_t glxInUse;         // 1 OpenGL draws, 0 Xlib with the double buffer
  std::uint8_t directRendering;  // the GLX context renders directly
};

extern GraphicsDriver qmDriver;

// What is currently set in the OpenGL context or the drawing GC. A drawer
// changes the context only when the next primitive differs; whoever draws
// past the cache resets it to the values that force the next change
// (colour -1, line type 0, width -1, pen -1).
extern std::int32_t ActualColor;         // pixel
extern float ActualOpaque;               // opacity as the drawer last set it
extern std::int32_t ActualLineType;      // index of xltype
extern std::int16_t ActualWeite;         // line width
extern std::int16_t ActualStift;         // pen
extern unsigned long ActualDrawingPlane;  // X drawable: window or back buffer

// A pen and line-type sample drawn into a dialog widget (y downward).
struct LineSample {
  std::int16_t x1, y1, x2, y2;
  std::uint32_t color;  // pixel
  std::uint8_t pen;
  std::int32_t lineType;
  std::uint8_t width;
};

// One cached bitmap texture.
struct BitmapTexture {
  std::int16_t kind;      // 1 transparent, 2 not
  std::uint32_t texture;  // OpenGL texture name
  std::uint8_t found;     // 1 when the PNG file was found and loaded
  char name[1280];        // fixed string
  std::uint8_t transparent;
  std::int16_t option;    // the definition's second integer (default 1)
  float values[14];       // the definition's reals, in parser order
};

// --- TrueType fonts (em units unless noted) ---------------------------------

// One closed contour; the arrays hold pointCount + 1 entries, the last
// repeating the first point.
struct GlyphContour {
  std::uint8_t zero;  // always 0
  std::uint16_t pointCount;
  std::uint8_t* flags;  // as stored; bit 0 set = on the curve
  double* x;
  double* y;
};

// One decoded glyph; glyphs of a font form a list, the newest first.
struct FontGlyph {
  std::int16_t contourCount;
  std::int16_t xMin, yMin, xMax, yMax;  // font units
  std::uint16_t glyphIndex;
  GlyphContour* contours;
  std::int16_t unitsPerEm;
  FontGlyph* next;
  std::uint16_t characterCode;  // the code it was decoded for
  std::uint16_t metricsIndex;   // glyph whose horizontal metrics apply
};

struct KerningPair {
  std::uint16_t left, right;  // glyph indexes
  std::int16_t value;
};

// One "kern" subtable; other formats than 0 keep a pair count of 0.
struct KerningTable {
  std::int16_t coverage;
  std::int16_t pairCount;
  KerningPair* pairs;
};

struct HorizontalMetric {
  std::uint16_t advanceWidth;
  std::int16_t leftSideBearing;
};

// One loaded font; loaded fonts form a list, the newest first, and stay
// loaded until _qm_FreeFontInfo.
struct FontInfo {
  char* path;   // heap copy
  std::FILE* file;  // kept open for glyph reading
  std::int16_t platform;  // 3
  std::int16_t encoding;  // 1, not consulted
  std::uint32_t cmapOffset;
  std::uint32_t glyfOffset;
  std::uint16_t glyphCount;
  std::int16_t unitsPerEm;
  std::int16_t locaFormat;
  std::uint32_t* glyphOffsets;  // per glyph, relative to "glyf"
  FontGlyph* glyphs;            // cache
  std::uint16_t kerningTableCount;
  KerningTable* kerningTables;
  std::uint16_t metricCount;
  HorizontalMetric* metrics;  // per glyph
  // Format-4 character map, read on first use.
  long rangeOffsetPosition;  // file position of the idRangeOffset array
  std::uint16_t segmentCount;
  std::uint16_t searchRange;
  std::uint16_t entrySelector;
  std::uint16_t rangeShift;
  std::uint16_t* startCodes;
  std::uint16_t* endCodes;
  std::int16_t* deltas;
  std::uint16_t* rangeOffsets;
  FontInfo* next;
};

// Closes and frees every loaded font with all its tables and glyphs.
void _qm_FreeFontInfo();

// --- PNG images -------------------------------------------------------------

// Palette entry: red, green, blue, 0 and 255 minus the entry's alpha.
struct PngPaletteEntry {
  std::int16_t red, green, blue, zero, transparency;
};

// The byte planes of one image row; the fourth (255 minus alpha) is null
// when the image has no alpha channel.
struct PngRowPlanes {
  std::uint8_t* red;
  std::uint8_t* green;
  std::uint8_t* blue;
  std::uint8_t* inverseAlpha;
};

// A PNG image as read. Palette and low-depth grey images have one index
// row per image row (`indexRows`); all others four planes per row.
struct PngImage {
  float width, height;
  std::int32_t pixelWidth, pixelHeight;
  std::uint16_t paletteSize;
  PngPaletteEntry* palette;
  std::uint8_t** indexRows;
  PngRowPlanes* planeRows;
};
