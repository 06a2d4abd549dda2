// Allocation of the kernel's work arrays at start-up and their release at
// the end. Every block is zero-filled; a block that cannot be had ends the
// program through the error chain with code 4.
#include "qm_kernel_arrays.h"

#include "layer_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_graphics_records.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_hooks.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <string>

// Owns the kernel's global work arrays and creates and frees them as one set. program_malloc
// remembers the start mode, allocates the blocks that every mode needs and, in mode 0, sets the
// large limits and adds the drawing blocks; program_malloc_reset frees by the same remembered
// mode. The DIM arrays are described once as rows, and the step object handed to the rows decides
// whether they are allocated or released. The point limits must be set before the drawing rows
// run, because those rows take their upper bounds from them.
std::int32_t MaximalPoints4Surface = 0;
std::int32_t MaximalTextPoints = 0;
std::int32_t b_lib_bits[32] = {};

WindowRecord* fenster = nullptr;
ArrayDescriptor fenster_ad = {};
WindowClipEdges* fenstergrenze = nullptr;
ArrayDescriptor fenstergrenze_ad = {};
LineType* xltype = nullptr;
ArrayDescriptor xltype_ad = {};
FontEntry* FTool[kFontTableEntries] = {};

SineCosine* SINCOS[kSineCosineEntries] = {};
TextOutline dtext = {};
ModelPoint* koor = nullptr;
ArrayDescriptor koor_ad = {};
WorkLine* linep = nullptr;
ArrayDescriptor linep_ad = {};
DragLine* cdmline = nullptr;
ArrayDescriptor cdmline_ad = {};
double* ViewMatrix = nullptr;
ArrayDescriptor ViewMatrix_ad = {};
DrawingStackEntry* stapelbuffer = nullptr;
ArrayDescriptor stapelbuffer_ad = {};
double* globalhelpmx = nullptr;
ArrayDescriptor globalhelpmx_ad = {};
double* mx = nullptr;
ArrayDescriptor mx_ad = {};
WindowRecord* zoombuffer = nullptr;
ArrayDescriptor zoombuffer_ad = {};
ModelPoint* newboxcut = nullptr;
ArrayDescriptor newboxcut_ad = {};
std::int32_t* piclineindex = nullptr;
ArrayDescriptor piclineindex_ad = {};
ScreenSegment* toclip = nullptr;

namespace {

constexpr char kArraysSource[] = "vrn4main-malloc";
constexpr char kFunction[] = "program_malloc";
constexpr char kTextFunction[] = "_callocDText";

bool allocated = false;
int allocatedMode = 0;     // the start mode the arrays were sized for
std::string failingBlock;  // test seam

struct Bounds {
  int lower, upper;
};

// `count` zero-filled elements, or the end of the program.
template <typename T>
T* allocateBlock(const char* name, std::size_t count = 1, const char* function = kFunction,
                 int line = __builtin_LINE()) {
  // failingBlock starts empty and the callers pass non-empty names, so calloc is skipped only for
  // a name set through qm_SetAllocationFailureAt. The comparison is by text, not by pointer.
  void* block = failingBlock == name ? nullptr : std::calloc(count, sizeof(T));
  if (block == nullptr) servus_err(QM_ERR_MEMORY, "", kArraysSource, function, line);
  // No constructor runs on the block, so T must be a type for which all-zero bytes are a usable
  // start value.
  return static_cast<T*>(block);
}

template <typename T>
void release(T*& block, int line = __builtin_LINE()) {
  sh_free(kArraysSource, line, block);
  // The pointer comes in by reference, so the global itself becomes null. The settings code tests
  // xltype and fenster for null before it uses them.
  block = nullptr;
}

// A DIM array step: describes the array first, then allocates the
// descriptor's total size.
struct AllocateArray {
  // The default of `line` is evaluated where the step is called, which is why it is a parameter
  // here and is passed on to allocateBlock.
  template <typename T>
  void operator()(T*& data, ArrayDescriptor& descriptor, const char* name,
                  std::initializer_list<Bounds> bounds,
                  int line = __builtin_LINE()) const {
    descriptor = ArrayDescriptor{};
    descriptor.dimensions = static_cast<short>(bounds.size());
    descriptor.elementSize = static_cast<int>(sizeof(T));
    // Bounds are stored from index 1 upwards; index 0 keeps the zero from the reset above.
    int dimension = 1;
    for (const Bounds& b : bounds) {
      descriptor.lower[dimension] = b.lower;
      descriptor.upper[dimension] = b.upper;
      ++dimension;
    }
    // The rows pass string literals, so the name stays valid after this call.
    descriptor.name = name;
    // sizeofdim_lng works from the descriptor, so element size, dimensions and bounds must all be
    // filled in before this line.
    const auto bytes = static_cast<std::size_t>(sizeofdim_lng(&descriptor));
    data = static_cast<T*>(static_cast<void*>(allocateBlock<char>(name, bytes, kFunction, line)));
  }
};

// A DIM array step: frees the data, clears pointer and descriptor.
struct ReleaseArray {
  template <typename T>
  void operator()(T*& data, ArrayDescriptor& descriptor, const char*,
                  std::initializer_list<Bounds>,
                  int line = __builtin_LINE()) const {
    release(data, line);
    descriptor = ArrayDescriptor{};
  }
};

// The DIM arrays, one row each (data, descriptor, name, bounds), handed to
// `step` in allocation order; the same rows serve allocation and release,
// and a failure reports the line of its row.
template <typename Step>
void everyModeArrays(const Step& step) {
  step(fenster, fenster_ad, "fenster", {{0, 4}});
  step(fenstergrenze, fenstergrenze_ad, "fenstergrenze", {{1, 4}, {1, 4}});
  // 128 line types, of which the settings table fills numbers 0 to 16.
  step(xltype, xltype_ad, "xltype", {{0, 127}});
}

template <typename Step>
void drawingArrays(const Step& step) {
  // Both bounds are valid indexes: a limit of 32000 gives elements 0 to 32000, that is 32001.
  // ReleaseArray ignores the bounds, so the limit's value does not matter when freeing.
  const int points = MaximalPoints4Surface;
  step(koor, koor_ad, "koor", {{0, points}});
  step(linep, linep_ad, "linep", {{0, points}});
  step(picsurf.edges, picsurf.edges_ad, "picsurf.edges", {{0, points}});
  step(cdmline, cdmline_ad, "cdmline", {{0, 65535}});
  // 4 x 4 x 4 x 9 = 576 doubles; only the last index counts from 0.
  step(ViewMatrix, ViewMatrix_ad, "ViewMatrix", {{1, 4}, {1, 4}, {1, 4}, {0, 8}});
  step(stapelbuffer, stapelbuffer_ad, "stapelbuffer", {{0, 8}});
  step(globalhelpmx, globalhelpmx_ad, "globalhelpmx", {{1, 4}, {1, 3}});
  step(mx, mx_ad, "mx", {{1, 4}, {1, 4}});
  step(zoombuffer, zoombuffer_ad, "zoombuffer", {{1, 4}, {0, 3}});
  step(newboxcut, newboxcut_ad, "newboxcut", {{0, 500}});
  step(piclineindex, piclineindex_ad, "piclineindex", {{0, 0}});
}

void fillSineCosine() {
  for (int degree = 0; degree < kSineCosineEntries; ++degree) {
    SineCosine* pair = allocateBlock<SineCosine>("SINCOS");
    // Computed in long double and rounded to float only when stored. Degree 30 becomes pi/6 and
    // gives 0.5 and about 0.866.
    const long double radians = degree * std::numbers::pi_v<long double> / 180.0L;
    pair->sine = static_cast<float>(std::sin(radians));
    pair->cosine = static_cast<float>(std::cos(radians));
    SINCOS[degree] = pair;
  }
}

// The lines' glyphs and texts lie in one block each, line 0 first: the
// glyphs' block is large enough to come as fresh zero pages, which only the
// lines a text fills ever touch.
void callocDText() {
  dtext = TextOutline{};
  dtext.lines = allocateBlock<TextOutline>("dtext", kTextOutlineLines, kTextFunction);
  dtext.text = allocateBlock<char>("dtext", kTextOutlineTextSize, kTextFunction);
  constexpr auto lines = static_cast<std::size_t>(kTextOutlineLines);
  TextGlyph* glyphs = allocateBlock<TextGlyph>("dtext", lines * kTextLineGlyphs, kTextFunction);
  char* texts = allocateBlock<char>("dtext", lines * kTextLineTextSize, kTextFunction);
  for (std::size_t i = 0; i < lines; ++i) {
    TextOutline& line = dtext.lines[i];
    line.glyphs = glyphs + i * kTextLineGlyphs;
    line.text = texts + i * kTextLineTextSize;
  }
}

void freeDText() {
  if (dtext.lines != nullptr) {
    release(dtext.lines[0].glyphs);
    release(dtext.lines[0].text);
  }
  release(dtext.text);
  release(dtext.lines);
  dtext = TextOutline{};
}

void allocateEveryMode() {
  everyModeArrays(AllocateArray{});
  for (FontEntry*& entry : FTool) entry = allocateBlock<FontEntry>("FTool");
  picsurf.parameters = allocateBlock<HatchParameters>("picsurf.parameters");
  zeichnung.hatchParameters = allocateBlock<HatchParameters>("zeichnung.hatchParameters");
  zeichnung.textParameters = allocateBlock<TextParameters>("zeichnung.textParameters");
}

void allocateDrawingWork() {
  fillSineCosine();
  callocDText();
  drawingArrays(AllocateArray{});
  mallocLayerStruct();
  toclip = allocateBlock<ScreenSegment>("toclip");
}

void freeDrawingWork(Widget widget) {
  // These two calls run first, while the drawing arrays still exist.
  _qm_FreeFontInfo();
  FinishCADSequence(widget);
  release(toclip);
  drawingArrays(ReleaseArray{});
  freeLayerStruct();
  freeDText();
  for (SineCosine*& pair : SINCOS) release(pair);
}

void freeEveryMode() {
  for (FontEntry*& entry : FTool) release(entry);
  release(zeichnung.textParameters);
  release(zeichnung.hatchParameters);
  release(picsurf.parameters);
  everyModeArrays(ReleaseArray{});
}

}  // namespace

int program_malloc(Widget) {
  if (allocated) {
    ctrace(1, "program_malloc: die Arbeitsfelder sind bereits angelegt.");
    return 0;
  }
  ctrace(0, "talvo_init_routine...");
  // The shift is done unsigned because bit 31 does not fit a positive int32; that entry becomes
  // -2147483648.
  for (int i = 0; i < 32; ++i) b_lib_bits[i] = static_cast<std::int32_t>(1u << i);

  // Kept because program_malloc_reset must free what was really allocated, even if modul_init_mode
  // has changed by then.
  allocatedMode = modul_init_mode;
  allocateEveryMode();
  if (allocatedMode != 0) {
    // In this branch no drawing arrays exist; only the limits are set, to small values.
    MaximalPoints4Surface = 32;
    MaximalTextPoints = 32;
  } else {
    // Must come before allocateDrawingWork, which sizes koor, linep and picsurf.edges from this
    // limit.
    MaximalPoints4Surface = 32000;
    MaximalTextPoints = 32000;
    allocateDrawingWork();
  }
  allocated = true;
  return qm_SetErrorSignal();
}

void program_malloc_reset(Widget widget) {
  if (!allocated) return;
  // Cleared first, so a repeated call returns at once and program_malloc can build the arrays
  // again afterwards.
  allocated = false;
  ctrace(4, "program_malloc_reset");
  if (allocatedMode == 0) freeDrawingWork(widget);
  freeEveryMode();
}

void qm_SetAllocationFailureAt(const char* arrayName) {
  // The name must match a block name exactly. "dtext" stands for four blocks and hits the first of
  // them, the line table.
  failingBlock = qm_field::orEmpty(arrayName);
}
