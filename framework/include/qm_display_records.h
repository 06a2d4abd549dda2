// Records of the display list (.sin .sli .ssu .ssh .stx), the pick records of
// the mouse files, the screen segment, the text layout and the drag lines,
// with the framework's current copies and the byte codecs of the file records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "qm_dim.h"

struct HatchParameters;  // qm_parameters.h: the surface parameter block
struct IndexHeader;      // drawing_records.h: layout of the drag extent

// --- Display-list files ------------------------------------------------------

// Header of the .sin file: extent of all entries on visible layers.
struct DisplayListHeader {
  float minX, minY, minZ;  // model space; 10000 after a reset
  float maxX, maxY, maxZ;  // -10000 after a reset
  // Projected extent in the current window's picture plane.
  float viewMinX, viewMinY, viewMaxX, viewMaxY;
};

// Display kinds of a DisplayIndexRecord.
enum DisplayKind : std::uint8_t {
  DISPLAY_KIND_LINE = 0,
  DISPLAY_KIND_SURFACE = 1,
  DISPLAY_KIND_TEXT = 2,
  DISPLAY_KIND_DIMENSION = 3,
  DISPLAY_KIND_ARC_CHORD = 6,
};

// One display-list entry; entry n lies at byte 40 + 24 n of .sin.
struct DisplayIndexRecord {
  std::uint8_t geometryKind;     // GeometryKind; inside an element the outermost element's
  std::uint8_t applicationType;  // ApplicationType, always the entry's own
  std::uint8_t drawOrder;
  std::uint8_t sign;             // 1, or 0 for a negative surface
  std::uint8_t displayKind;      // DisplayKind
  std::uint8_t flags;            // IndexFlags: 0x80 selected, 0x40 erased
  std::uint8_t layer;
  std::uint8_t cutMarker;
  std::int32_t modelIndex;       // index record number of the model entry
  std::int32_t record;           // .sli or .ssu record; negated when erased
  std::int32_t attributeOffset;  // in .sat, 0 when none
  std::int16_t attributeLength;
  std::uint8_t planSymbol;       // 1: part of a wall opening's plan symbol, shown in plan only
  std::uint8_t openingCut;       // 1: a negative surface of a wall opening, ordered as positive
};

// One display line; line n lies at byte 96 n of .sli.
struct DisplayLineRecord {
  char colorName[20];
  std::uint32_t colorPixel;
  char secondColorName[20];  // not set by the writers
  std::uint8_t opacity;      // percent
  std::uint8_t pen;          // 255 = default pen
  std::uint8_t width;
  std::uint8_t lineType;     // 0 = invisible
  std::int8_t chordMarker;   // -1 chord of an arc, 0 straight
  std::uint8_t endSymbol;    // 0 none, 1-4 arrows and marks, 6/10 arc dimension ends
  float symbolSize;
  std::int16_t workLine;     // line of the line list the record came from
  float x1, y1, z1;          // model space
  float x2, y2, z2;
  std::int32_t textPosition;  // 1776 k for text record k, 0 = none
};

// One edge point of a display surface (60 bytes each in .ssh).
struct DisplaySurfaceEdge {
  char colorName[20];  // colour of the edge starting here; "opaque" draws none
  std::uint32_t colorPixel;
  std::uint8_t pen;
  std::uint8_t width;
  std::uint8_t spare;  // byte 26, not set by the writers
  std::uint8_t lineType;
  float x, y, z;       // model space
  std::uint8_t notDrawn;  // 1: the edge to the next point is not drawn
};

// One display surface; surface n lies at byte 1552 n of .ssu, followed by
// its parameter block (the image of HatchParameters).
struct DisplaySurfaceRecord {
  char fillColorName[20];
  std::uint32_t fillColorPixel;
  std::uint8_t opacity;         // percent
  std::uint32_t textPosition;   // attached text record, 0 = none
  double a, b, c, d;            // plane a x + b y + c z + d = 0
  float boxMinX, boxMinY, boxMaxX, boxMaxY;  // 2D box
  std::uint32_t edgeOffset;     // byte offset of the first edge point in .ssh
  ArrayDescriptor edges_ad;     // descriptor of `edges`
  std::uint32_t edgeCount;
  // Memory links: written as zeros, never taken from a file.
  DisplaySurfaceEdge* edges;
  HatchParameters* parameters;
};

// A text or dimension text; text record k lies at byte 1776 k - 1 of .stx.
struct TextRecord {
  std::int16_t kind;  // attribute generation 1-4
  char outlineColorName[20];
  std::uint32_t outlineColorPixel;
  char textColorName[20];
  std::uint32_t textColorPixel;
  char areaColorName[20];
  std::uint32_t areaColorPixel;
  std::int16_t placementFlag;  // non-zero: text positions are offsets from the line start
  float reference1[3];         // first reference point
  float reference2[3];         // second reference point
  float text1Position[3];
  float text2Position[3];
  float height;                // on paper, metres
  std::int16_t areaMode;
  float areaOffset;
  std::int16_t alignment;
  std::int16_t scaleFactor;    // scale denominator; also the symbol size factor
  float dimensionValue;        // or a generation-3 value
  float generation3Value;
  char text1[1280];
  std::int16_t text1Length;
  char text2[32];
  std::int16_t text2Length;
  char fontName[255];
  float lineDistance;          // 2.0 for generations 1 to 3
  float generation4Values[6];  // kept unchanged
};

inline constexpr std::size_t kDisplayListHeaderSize = 40;
inline constexpr std::size_t kDisplayIndexRecordSize = 24;
inline constexpr std::size_t kDisplayLineRecordSize = 96;
inline constexpr std::size_t kDisplaySurfaceRecordSize = 172;
inline constexpr std::size_t kDisplaySurfaceParameterSize = 1380;
// A .ssu slot: the record followed by its parameter block.
inline constexpr std::size_t kDisplaySurfaceSlotSize =
    kDisplaySurfaceRecordSize + kDisplaySurfaceParameterSize;
inline constexpr std::size_t kDisplaySurfaceEdgeSize = 60;
inline constexpr std::size_t kTextRecordSize = 1776;

// --- Mouse files and the screen segment -------------------------------------

// One drawn segment; record k of a window's mouse file lies at 20 (k - 1).
struct PickRecord {
  std::int16_t x1, y1, x2, y2;  // window pixels after clipping
  std::uint8_t pickMark;        // set to 1 by picking to pass over a record
  std::uint8_t entryFlags;      // flags of the display entry
  std::uint8_t application;     // application type in bits 0-6; 0x80 end points catchable
  std::int32_t entry;           // display-list entry number
  std::int16_t segmentTag;
};

inline constexpr std::uint8_t PICK_CATCHABLE = 0x80;
inline constexpr std::size_t kPickRecordSize = 20;

// The one segment being drawn (memory only, reached through `toclip`).
struct ScreenSegment {
  std::uint8_t entryFlags;  // flags of the display entry
  std::int32_t x1, y1, z1;  // window pixels; z is model z times the window scale
  std::int32_t x2, y2, z2;
  std::uint32_t color;      // pixel
  std::uint8_t opacity;     // percent
  std::uint8_t pen;         // 255 = default pen, 0 = not drawn
  std::uint8_t width;       // 0 = not drawn
  std::int32_t lineType;    // index into xltype; 0 = not drawn
  std::int16_t segmentTag;  // 1 for a display line, the edge number for surfaces
};

// --- Text layout -------------------------------------------------------------

inline constexpr int kTextOutlineTextSize = 32768;  // buffer of the whole text
inline constexpr int kTextOutlineLines = 256;       // line records of a text
inline constexpr int kTextLineTextSize = 128;       // buffer of one line
inline constexpr int kTextLineGlyphs = 128;         // glyph records of a line
inline constexpr int kTextLineMaxChars = 126;       // a line is cut to this

// One placed character of a laid-out line.
struct TextGlyph {
  char32_t code;         // the character (Unicode)
  float scale;           // glyph scale w, or w / 2 for a raised digit
  float x, y;            // glyph origin
  float cosine, sine;    // text direction
};

// A laid-out text (`dtext`) and, with the same shape, each of its lines.
struct TextOutline {
  char* text;              // 32768 bytes for the text, 128 for a line
  float originX, originY;  // insertion point; a line: x 0, y its base line offset
  float minX, minY, maxX, maxY;
  float corners[8];        // (x, y) of the placed box, counter-clockwise from lower left
  std::int32_t count;      // lines of the text, glyphs of a line
  TextOutline* lines;      // the text: its 256 line records (null in a line)
  TextGlyph* glyphs;       // a line: its 128 glyph records (null in the text)
};

// One edge of a glyph polygon (chara2xpoints), rotated, in units of 360 em;
// an edge that only joins two contours carries both bridge flags.
struct GlyphEdge {
  float x0, y0, x1, y1;
  std::uint8_t bridge;
  std::uint8_t secondBridge;
};

// One surface or glyph edge in window pixels, built per window for drawing.
// The end is the next edge's start (the last edge ends at the first point).
struct ProjectedEdge {
  std::int32_t x1, y1, z1;
  std::int32_t x2, y2, z2;
  std::uint8_t notDrawn;    // the edge is not drawn as an outline
  std::uint8_t contourEnd;  // a new contour starts after this point
};

// --- Drag lines -------------------------------------------------------------

// One line of a drag shape (the rubber band's `cdmline` entries).
struct DragLine {
  std::uint16_t viewMask;  // 1 plan, 4 front/back, 2 side views; 7 or 255 every view
  float x1, y1, z1;
  float x2, y2, z2;
};

// --- Current records --------------------------------------------------------

extern DisplayListHeader picindexheader;
extern DisplayIndexRecord picindex;
extern DisplayLineRecord picline;
extern DisplaySurfaceRecord picsurf;
extern TextRecord pictext;
extern PickRecord tempscrn;

// Drag extent of the current drag shape (index-header layout).
extern IndexHeader dragelement;
// Every drag-line coordinate v of an axis is drawn as offset + factor v.
extern float cdm_offset_x, cdm_offset_y, cdm_offset_z;  // start 0
extern float cdm_faktor_x, cdm_faktor_y, cdm_faktor_z;  // start 1

// --- Codecs -----------------------------------------------------------------
// encodeRecord clears the record's bytes and writes its fields (false when
// `out` is too short); decodeRecord reads them (false when `in` is too
// short, reading nothing). Memory links are written as zeros and keep their
// memory values on reading.

bool encodeRecord(const DisplayListHeader& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, DisplayListHeader& record);
bool encodeRecord(const DisplayIndexRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, DisplayIndexRecord& record);
bool encodeRecord(const DisplayLineRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, DisplayLineRecord& record);
// The edge descriptor is written as its 72-byte image; on reading it keeps
// its memory value, since it describes the array that `edges` points to.
bool encodeRecord(const DisplaySurfaceRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, DisplaySurfaceRecord& record);
bool encodeRecord(const DisplaySurfaceEdge& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, DisplaySurfaceEdge& record);
bool encodeRecord(const TextRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, TextRecord& record);
bool encodeRecord(const PickRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, PickRecord& record);

// A whole .ssu slot: the record, then the parameter block from
// `record.parameters` (zeros when it is null). Decoding fills the block
// behind `record.parameters` when there is one.
bool encodeDisplaySurfaceSlot(const DisplaySurfaceRecord& record,
                              std::span<std::uint8_t> out);
bool decodeDisplaySurfaceSlot(std::span<const std::uint8_t> in,
                              DisplaySurfaceRecord& record);
