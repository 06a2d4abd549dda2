// Records of the drawing windows and of the placement transforms: the
// window record with its 200-byte settings-file image, the clip edges, the
// clip-edge table, and the placement parameters and float placement matrix
// (64 bytes in the data file). The arrays `fenster`, `zoombuffer`,
// `fenstergrenze`, `ViewMatrix`, `mx` and `globalhelpmx` are allocated at
// start-up and declared in qm_kernel_arrays.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// --- Windows ----------------------------------------------------------------

// One drawing window (`fenster` 0..4, of which 1..4 are drawn; also the
// element of the zoom stack `zoombuffer`). Pixel rows count upward from the
// bottom of the drawing area.
struct WindowRecord {
  std::int16_t left, top, right, bottom;
  std::int16_t width;   // right - left
  std::int16_t height;  // top - bottom
  std::int16_t centerX, centerY;
  float viewCenterX, viewCenterY;  // the point `larger` zooms out about
  float fitCenterX, fitCenterY;    // centre of the extent at the last fit
  float fitExtentX, fitExtentY;    // size of that extent (1 where it was 0)
  float scale;                     // pixels per model unit
  float referenceScale;            // scale of the last fit or default scale
  float panX, panY, zoomAmount;    // accumulated by the dynamic view
  float offsetX, offsetY;          // pixel = offset + scale * coordinate
  std::int16_t viewNumber;         // standard view; 8 = view onto a plane
  float tilt, turn;                // radians
  std::int16_t dimensionsShown;    // -1 dimensions and texts drawn, 0 not
  std::int16_t zoomDepth;          // states on the zoom stack, 0..4
  std::int16_t perspective;        // non-zero: drawn in perspective
  float perspectiveFactor;         // 0 none, up to 50 (nearer eye)
  float eyeDistance;
  float perspectiveCenterX, perspectiveCenterY, perspectiveCenterZ;
  double nearA, nearB, nearC, nearD;  // near plane a x + b y + c z + d = 0
  std::FILE* mouseFile;            // memory only: never written, never read
  std::int32_t pickRecordCount;    // valid records in the mouse file
};

inline constexpr std::size_t kWindowRecordSize = 200;

// Offsets of the image; bytes between the fields are reserved zeros.
namespace window_record_image {
inline constexpr std::size_t kLeft = 4;
inline constexpr std::size_t kTop = 6;
inline constexpr std::size_t kRight = 8;
inline constexpr std::size_t kBottom = 10;
inline constexpr std::size_t kWidth = 12;
inline constexpr std::size_t kHeight = 14;
inline constexpr std::size_t kCenterX = 16;
inline constexpr std::size_t kCenterY = 18;
inline constexpr std::size_t kViewCenterX = 20;
inline constexpr std::size_t kViewCenterY = 24;
inline constexpr std::size_t kFitCenterX = 28;
inline constexpr std::size_t kFitCenterY = 32;
inline constexpr std::size_t kFitExtentX = 36;
inline constexpr std::size_t kFitExtentY = 40;
inline constexpr std::size_t kScale = 44;
inline constexpr std::size_t kReferenceScale = 48;
inline constexpr std::size_t kPanX = 56;
inline constexpr std::size_t kPanY = 60;
inline constexpr std::size_t kZoomAmount = 64;
inline constexpr std::size_t kOffsetX = 68;
inline constexpr std::size_t kOffsetY = 72;
inline constexpr std::size_t kViewNumber = 80;
inline constexpr std::size_t kTilt = 84;
inline constexpr std::size_t kTurn = 88;
inline constexpr std::size_t kDimensionsShown = 92;
inline constexpr std::size_t kZoomDepth = 94;
inline constexpr std::size_t kPerspective = 96;
inline constexpr std::size_t kPerspectiveFactor = 100;
inline constexpr std::size_t kEyeDistance = 104;
inline constexpr std::size_t kPerspectiveCenterX = 108;
inline constexpr std::size_t kPerspectiveCenterY = 112;
inline constexpr std::size_t kPerspectiveCenterZ = 116;
inline constexpr std::size_t kNearA = 120;
inline constexpr std::size_t kNearB = 128;
inline constexpr std::size_t kNearC = 136;
inline constexpr std::size_t kNearD = 144;
inline constexpr std::size_t kMouseFile = 156;  // always written as zeros
inline constexpr std::size_t kPickRecordCount = 196;
}  // namespace window_record_image

// false when out (in) is shorter than the image; encoding clears the image
// first, decoding reads nothing from a short buffer. The mouse-file handle
// is written as zeros and keeps its memory value on reading.
bool encodeRecord(const WindowRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, WindowRecord& record);

// One clip edge of a window (element of `fenstergrenze`, indexed window
// 1..4, edge 1..4). Edges 1 and 3 are given by y (lower and upper bound),
// edges 2 and 4 by x; the other coordinate is the clipper's scratch.
struct WindowClipEdges {
  float x, y;
};

// The two clip edges that the clipper intersects for a 4-bit crossing code
// (edge 1: 8, edge 2: 4, edge 3: 2, edge 4: 1); (0, 0) for none.
struct ClipEdgePair {
  std::int16_t first, second;
};

struct ClipEdgeTable {
  ClipEdgePair entry[16];
};

// Filled once when the drawing work starts (getclip2boxparameters).
extern ClipEdgeTable globalclip2box;

// --- Placement transforms ----------------------------------------------------
// Points are row vectors multiplied from the left; the fourth row holds the
// translation. `ViewMatrix` holds doubles [window 1..4][row 1..4][column
// 1..4][level 0..8], `mx` [row 1..4][column 1..4] and `globalhelpmx` (axis,
// axis x normal, normal, origin) [row 1..4][column 1..3].

// Placement of an arc or element as stored after its record: 16 f32 row by
// row; floats 3, 7 and 11 are 0, float 15 is 1.
struct PlacementMatrix {
  float values[16];
};

inline constexpr std::size_t kPlacementMatrixSize = 64;

bool encodeRecord(const PlacementMatrix& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, PlacementMatrix& record);

// Placement as its rotation and scale triples and translation (12 f32).
struct PlacementParameters {
  float t1[3];
  float t2[3];
  float t3[3];
  float translation[3];
};

extern PlacementMatrix matrix;
extern PlacementParameters parmatrix;
