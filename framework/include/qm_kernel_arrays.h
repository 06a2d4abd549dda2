// The kernel's work arrays: allocated zero-filled once at start-up by
// program_malloc, sized by the start mode, each DIM array beside its
// descriptor (`_ad`), and freed once by program_malloc_reset.
#pragma once

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Allocates the arrays for the start mode `modul_init_mode` (mode 0 all of
// them, modes 1-3 the windows, clip edges, line types, fonts and defaults),
// then installs the crash handlers and returns qm_SetErrorSignal's result.
// A failed allocation ends the program (code 4). While the arrays are
// allocated a second call does nothing and returns 0.
int program_malloc(Widget topLevel);
// Runs the kernel's end sequence with `widget` (mode 0) and frees every
// array exactly once; pointers and descriptors are cleared. Without a
// preceding program_malloc it does nothing.
void program_malloc_reset(Widget widget);

// 32000 in start mode 0, 32 in the others.
extern std::int32_t MaximalPoints4Surface;
extern std::int32_t MaximalTextPoints;

// Entry i = 1 << i.
extern std::int32_t b_lib_bits[32];

// --- Every start mode ---------------------------------------------------------

extern WindowRecord* fenster;  // 0..4
extern ArrayDescriptor fenster_ad;
extern WindowClipEdges* fenstergrenze;  // window 1..4, edge 1..4
extern ArrayDescriptor fenstergrenze_ad;
extern LineType* xltype;  // 0..127
extern ArrayDescriptor xltype_ad;

inline constexpr int kFontTableEntries = 1025;
extern FontEntry* FTool[kFontTableEntries];

// The surface-parameter block of `picsurf` (picsurf.parameters) and the
// hatch and text defaults of `zeichnung` are allocated here too.

// --- Start mode 0 only --------------------------------------------------------

struct SineCosine {
  float sine, cosine;
};
// Entry d: sine and cosine of d whole degrees.
inline constexpr int kSineCosineEntries = 360;
extern SineCosine* SINCOS[kSineCosineEntries];

// The text being laid out: a 32768-byte text buffer and 256 line records,
// each with a 128-byte buffer and 128 glyph records.
extern TextOutline dtext;

extern ModelPoint* koor;  // 0..MaximalPoints4Surface
extern ArrayDescriptor koor_ad;
extern WorkLine* linep;  // 0..MaximalPoints4Surface
extern ArrayDescriptor linep_ad;
// Work point n (koor) and work line n (linep), the subscript checked.
inline ModelPoint& workPoint(int n) { return koor[dim1(&koor_ad, n)]; }
inline WorkLine& workLine(int n) { return linep[dim1(&linep_ad, n)]; }
// The edges of picsurf (picsurf.edges, picsurf.edges_ad): 0..MaximalPoints4Surface.
extern DragLine* cdmline;  // 0..65535
extern ArrayDescriptor cdmline_ad;
extern double* ViewMatrix;  // window 1..4, row 1..4, column 1..4, level 0..8
extern ArrayDescriptor ViewMatrix_ad;
extern DrawingStackEntry* stapelbuffer;  // 0..8
extern ArrayDescriptor stapelbuffer_ad;
extern double* globalhelpmx;  // row 1..4, column 1..3
extern ArrayDescriptor globalhelpmx_ad;
extern double* mx;  // row 1..4, column 1..4
extern ArrayDescriptor mx_ad;
extern WindowRecord* zoombuffer;  // window 1..4, level 0..3
extern ArrayDescriptor zoombuffer_ad;
extern ModelPoint* newboxcut;  // 0..500, crossings of a box side (one per polygon edge)
extern ArrayDescriptor newboxcut_ad;
extern std::int32_t* piclineindex;  // 0..0
extern ArrayDescriptor piclineindex_ad;
// The layer table is allocated by the kernel (mallocLayerStruct).
extern ScreenSegment* toclip;  // the one segment being drawn

// --- Test seam ----------------------------------------------------------------

// Makes the allocation of the named block fail (its descriptor name, or
// "FTool", "SINCOS", "dtext", "toclip", "picsurf.parameters",
// "zeichnung.hatchParameters", "zeichnung.textParameters"); null or ""
// lets every allocation through again.
void qm_SetAllocationFailureAt(const char* arrayName);
