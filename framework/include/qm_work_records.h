// The kernel's work records: the point and line lists through which entity
// readers, commands and writers exchange geometry, the stack of drawings
// opened while elements nest, and the scratch record handed between
// commands. Memory only; the arrays themselves are in qm_kernel_arrays.h.
#pragma once

#include <cstdint>
#include <cstdio>

// One point of the point list `koor` (metres). Entry 0 is not a point of
// the list; the kernel counts from 1.
struct ModelPoint {
  float x, y, z;
};

// One line of the line list `linep`: two point numbers into `koor` with the
// line's look. 60 bytes, as the commands that copy the lists expect.
struct WorkLine {
  std::int16_t startPoint;
  std::int16_t endPoint;
  char color[20];          // outline colour name
  char secondColor[20];    // fill colour name; "opaque" means none
  std::uint8_t opacity;    // percent, 100 opaque
  std::uint8_t reserved[2];
  std::uint8_t pen;
  std::uint8_t width;      // parallel strokes, 1..3
  std::uint8_t lineType;
  std::uint8_t layer;      // 1..255
  std::int8_t chordMarker;  // -1 chord of an arc, 0 straight edge
  // The commands' own eight bytes.
  float offsetDistance;       // shrink distance of the edge
  std::int32_t displayEntry;  // display entry number of the segment
};
static_assert(sizeof(WorkLine) == 60);

// One entry of the drawing stack `stapelbuffer` (levels 0..8): the drawing
// that was current before that nesting level was entered.
struct DrawingStackEntry {
  char directory[1024];
  char name[255];
  std::FILE* dataHandle;   // the drawing's page-buffered files
  std::FILE* indexHandle;
  std::int32_t recordNumber;  // element entry being processed
  std::int32_t indexLength;   // logical lengths in bytes
  std::int32_t dataLength;
};

// Scratch record that one command leaves for the next (`modulglobal`).
struct CommandScratch {
  std::int32_t newRecord;           // index record of the entity just created
  char textureDirectory[1280];      // set by the texture dialogs
  char textureName[1280];           // without extension
  std::int16_t manipWallFlag;       // -1: a wall line was rewritten
  std::int16_t manipReferenceFlag;  // -1: a reference surface was rewritten
};

extern CommandScratch modulglobal;
