// Tests of the kernel work arrays: sizes and bounds by start mode, zero
// filling, the sine table, the release that runs exactly once, fatal
// allocation failures through the seam, and bound errors on the real arrays.
#include "talvo_test.h"

#include "layer_records.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Both bounds are valid indices, so the extent is upper - lower + 1: 0 to 4 means five elements.
struct Bounds {
  int lower, upper;
};

// One allocated DIM array as it must come out of program_malloc.
struct ArrayCase {
  const char* name;
  const ArrayDescriptor* descriptor;
  // The address of the global pointer, not its value, so that one case can be checked after
  // allocation and again after release.
  void* const* data;
  int elementSize;
  std::vector<Bounds> bounds;
};

// Arrays that exist in every start mode. The casts let the table read pointers of different types
// as void*. Names must equal the descriptor names, since expectAllocated compares them.
std::vector<ArrayCase> everyModeArrays() {
  return {
      {"fenster", &fenster_ad, reinterpret_cast<void* const*>(&fenster), sizeof(WindowRecord), {{0, 4}}},
      {"fenstergrenze", &fenstergrenze_ad, reinterpret_cast<void* const*>(&fenstergrenze),
       sizeof(WindowClipEdges), {{1, 4}, {1, 4}}},
      {"xltype", &xltype_ad, reinterpret_cast<void* const*>(&xltype), sizeof(LineType), {{0, 127}}},
  };
}

// Arrays that belong to start mode 0; in modes 1 to 3 they must look released. The lower bounds
// differ between dimensions: ViewMatrix counts from 1 in three and from 0 in the last, which gives
// 4 * 4 * 4 * 9 = 576 doubles.
std::vector<ArrayCase> drawingArrays() {
  return {
      {"koor", &koor_ad, reinterpret_cast<void* const*>(&koor), sizeof(ModelPoint), {{0, 32000}}},
      {"linep", &linep_ad, reinterpret_cast<void* const*>(&linep), sizeof(WorkLine), {{0, 32000}}},
      {"picsurf.edges", &picsurf.edges_ad, reinterpret_cast<void* const*>(&picsurf.edges),
       sizeof(DisplaySurfaceEdge), {{0, 32000}}},
      {"cdmline", &cdmline_ad, reinterpret_cast<void* const*>(&cdmline), sizeof(DragLine), {{0, 65535}}},
      {"ViewMatrix", &ViewMatrix_ad, reinterpret_cast<void* const*>(&ViewMatrix), sizeof(double),
       {{1, 4}, {1, 4}, {1, 4}, {0, 8}}},
      {"stapelbuffer", &stapelbuffer_ad, reinterpret_cast<void* const*>(&stapelbuffer),
       sizeof(DrawingStackEntry), {{0, 8}}},
      {"globalhelpmx", &globalhelpmx_ad, reinterpret_cast<void* const*>(&globalhelpmx), sizeof(double),
       {{1, 4}, {1, 3}}},
      {"mx", &mx_ad, reinterpret_cast<void* const*>(&mx), sizeof(double), {{1, 4}, {1, 4}}},
      {"zoombuffer", &zoombuffer_ad, reinterpret_cast<void* const*>(&zoombuffer), sizeof(WindowRecord),
       {{1, 4}, {0, 3}}},
      {"newboxcut", &newboxcut_ad, reinterpret_cast<void* const*>(&newboxcut), sizeof(ModelPoint), {{0, 500}}},
      {"piclineindex", &piclineindex_ad, reinterpret_cast<void* const*>(&piclineindex),
       sizeof(std::int32_t), {{0, 0}}},
  };
}

// True when all `n` bytes are zero; reading them all lets the address
// sanitizer check that the block is at least that large.
bool allZero(const void* block, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

void expectAllocated(const ArrayCase& c) {
  SCOPED_TRACE(c.name);
  const ArrayDescriptor& d = *c.descriptor;
  // Must be an ASSERT: it leaves the helper on a null pointer, before allZero would read through
  // it.
  ASSERT_NE(*c.data, nullptr);
  EXPECT_EQ(d.dimensions, static_cast<short>(c.bounds.size()));
  EXPECT_EQ(d.elementSize, c.elementSize);
  std::size_t elements = 1;
  for (std::size_t i = 0; i < c.bounds.size(); ++i) {
    // Bounds in the descriptor are stored from index 1, while the vector here counts from 0.
    EXPECT_EQ(d.lower[i + 1], c.bounds[i].lower) << "dimension " << i + 1;
    EXPECT_EQ(d.upper[i + 1], c.bounds[i].upper) << "dimension " << i + 1;
    // The product of the extents is the element count; fenstergrenze gives 4 * 4 = 16. Multiplied
    // by the element size, it is the number of bytes that must be zero.
    elements *= static_cast<std::size_t>(c.bounds[i].upper - c.bounds[i].lower + 1);
  }
  EXPECT_STREQ(d.name, c.name);
  EXPECT_TRUE(allZero(*c.data, elements * static_cast<std::size_t>(c.elementSize)));
}

// A release has to empty the descriptor along with the pointer. An array that was never allocated
// passes as well, which the test of the other start modes relies on.
void expectReleased(const ArrayCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(*c.data, nullptr);
  EXPECT_EQ(c.descriptor->dimensions, 0);
  EXPECT_EQ(c.descriptor->elementSize, 0);
  EXPECT_EQ(c.descriptor->name, nullptr);
}

using talvo_test::occurrences;
using talvo_test::traceMark;
using talvo_test::traceSince;

TEST(KernelArrays, StartModeZeroAllocatesEveryArrayAndReleasesIt) {
  modul_init_mode = 0;
  const std::size_t mark = traceMark();
  // The second round starts from what the release left behind. It also finds out whether memory is
  // cleared again, because the first round writes into several arrays before freeing them.
  for (int round = 1; round <= 2; ++round) {  // allocate, free, allocate again
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(program_malloc(nullptr), 0);
    EXPECT_EQ(MaximalPoints4Surface, 32000);
    EXPECT_EQ(MaximalTextPoints, 32000);
    for (const ArrayCase& c : everyModeArrays()) expectAllocated(c);
    for (const ArrayCase& c : drawingArrays()) expectAllocated(c);

    // Compared as unsigned, because bit 31 is the sign bit of a 32-bit int and would read as a
    // negative number.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<std::uint32_t>(b_lib_bits[i]), 1u << i) << i;
    // The table has one separately allocated pair per degree, so the pointer is checked before the
    // values. The tolerance allows for rounding to float.
    for (int degree = 0; degree < kSineCosineEntries; ++degree) {
      ASSERT_NE(SINCOS[degree], nullptr) << degree;
      const double radians = degree * std::numbers::pi / 180.0;
      EXPECT_NEAR(SINCOS[degree]->sine, std::sin(radians), 1e-7) << degree;
      EXPECT_NEAR(SINCOS[degree]->cosine, std::cos(radians), 1e-7) << degree;
    }
    EXPECT_EQ(SINCOS[90]->sine, 1.0f);
    EXPECT_LT(std::fabs(SINCOS[90]->cosine), 1e-7f);

    for (int i = 0; i < kFontTableEntries; ++i) {
      ASSERT_NE(FTool[i], nullptr) << i;
      EXPECT_TRUE(allZero(FTool[i], sizeof(FontEntry))) << i;
    }
    // The text block is nested: a text buffer, an array of lines, and a text and glyph buffer for
    // each line. These ASSERTs keep the loop below from walking a null array.
    ASSERT_NE(dtext.text, nullptr);
    ASSERT_NE(dtext.lines, nullptr);
    EXPECT_TRUE(allZero(dtext.text, kTextOutlineTextSize));
    for (int i = 0; i < kTextOutlineLines; ++i) {
      const TextOutline& line = dtext.lines[i];
      ASSERT_NE(line.text, nullptr) << i;
      ASSERT_NE(line.glyphs, nullptr) << i;
      EXPECT_TRUE(allZero(line.text, kTextLineTextSize)) << i;
      EXPECT_TRUE(allZero(line.glyphs, kTextLineGlyphs * sizeof(TextGlyph))) << i;
    }
    // These blocks are single structs without a descriptor, so expectAllocated cannot check them
    // and their sizes are given directly.
    struct Block {
      const char* name;
      const void* data;
      std::size_t size;
    };
    const Block blocks[] = {
        {"toclip", toclip, sizeof(ScreenSegment)},
        {"picsurf.parameters", picsurf.parameters, sizeof(HatchParameters)},
        {"zeichnung.hatchParameters", zeichnung.hatchParameters, sizeof(HatchParameters)},
        {"zeichnung.textParameters", zeichnung.textParameters, sizeof(TextParameters)},
    };
    for (const Block& b : blocks) {
      SCOPED_TRACE(b.name);
      ASSERT_NE(b.data, nullptr);
      EXPECT_TRUE(allZero(b.data, b.size));
    }
    for (const LayerRecord* layer : layertable) EXPECT_NE(layer, nullptr);

    // The outermost elements are reachable through the index functions.
    koor[dim1(&koor_ad, 32000)] = ModelPoint{1.0f, 2.0f, 3.0f};
    // The last and the first element of four dimensions: a wrong stride or lower bound in dim4
    // would stop the program or write outside the block.
    ViewMatrix[dim4(&ViewMatrix_ad, 4, 4, 4, 8)] = 1.0;
    ViewMatrix[dim4(&ViewMatrix_ad, 1, 1, 1, 0)] = 1.0;
    zoombuffer[dim2(&zoombuffer_ad, 4, 3)].scale = 2.0f;
    globalhelpmx[dim2(&globalhelpmx_ad, 4, 3)] = 5.0;
    // The upper bound 65535 does not fit a signed 16-bit index, so this access needs a wider type
    // all the way through.
    cdmline[dim1(&cdmline_ad, 65535)].viewMask = 7;

    // Releases the inner blocks as well as the arrays; the checks that follow expect null in the
    // pointers they look at, including the per-entry tables for sines, fonts and layers.
    program_malloc_reset(nullptr);
    for (const ArrayCase& c : everyModeArrays()) expectReleased(c);
    for (const ArrayCase& c : drawingArrays()) expectReleased(c);
    for (const SineCosine* pair : SINCOS) EXPECT_EQ(pair, nullptr);
    for (const FontEntry* entry : FTool) EXPECT_EQ(entry, nullptr);
    for (const LayerRecord* layer : layertable) EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(dtext.text, nullptr);
    EXPECT_EQ(dtext.lines, nullptr);
    EXPECT_EQ(toclip, nullptr);
    EXPECT_EQ(picsurf.parameters, nullptr);
    EXPECT_EQ(zeichnung.hatchParameters, nullptr);
    EXPECT_EQ(zeichnung.textParameters, nullptr);
  }
  // Nothing freed twice and nothing null handed to the free function.
  EXPECT_EQ(occurrences(traceSince(mark), "Speicherzuweisung: NULL"), 0u);
}

TEST(KernelArrays, OtherStartModesAllocateOnlyTheWindowsTablesAndDefaults) {
  const std::size_t mark = traceMark();
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    modul_init_mode = mode;
    ASSERT_EQ(program_malloc(nullptr), 0);
    // Outside start mode 0 the limits drop from 32000 to 32, in step with the missing point
    // arrays.
    EXPECT_EQ(MaximalPoints4Surface, 32);
    EXPECT_EQ(MaximalTextPoints, 32);
    EXPECT_EQ(b_lib_bits[5], 32);
    for (const ArrayCase& c : everyModeArrays()) expectAllocated(c);
    // expectReleased serves here for arrays that were not allocated: null pointer and empty
    // descriptor.
    for (const ArrayCase& c : drawingArrays()) expectReleased(c);
    EXPECT_NE(FTool[1024], nullptr);
    EXPECT_NE(picsurf.parameters, nullptr);
    EXPECT_NE(zeichnung.hatchParameters, nullptr);
    EXPECT_NE(zeichnung.textParameters, nullptr);
    EXPECT_EQ(SINCOS[90], nullptr);
    EXPECT_EQ(dtext.text, nullptr);
    EXPECT_EQ(toclip, nullptr);
    EXPECT_EQ(layertable[1], nullptr);

    program_malloc_reset(nullptr);
    for (const ArrayCase& c : everyModeArrays()) expectReleased(c);
    EXPECT_EQ(FTool[1024], nullptr);
    EXPECT_EQ(zeichnung.textParameters, nullptr);
  }
  // The release must not trace FinishCADSequence in these modes, whereas the next test expects it
  // once in start mode 0. No null pointer may reach the free function for the skipped arrays
  // either.
  const std::string log = traceSince(mark);
  EXPECT_EQ(occurrences(log, "FinishCADSequence:"), 0u) << log;
  EXPECT_EQ(occurrences(log, "Speicherzuweisung: NULL"), 0u) << log;
}

TEST(KernelArrays, AllocationAndReleaseEachHappenOnce) {
  modul_init_mode = 0;
  const std::size_t mark = traceMark();
  program_malloc_reset(nullptr);  // nothing allocated yet: nothing happens
  ASSERT_EQ(program_malloc(nullptr), 0);
  // Remember the address: if the second program_malloc allocated again, koor would point elsewhere
  // and the first block would be lost.
  ModelPoint* const points = koor;
  EXPECT_EQ(program_malloc(nullptr), 0);  // already allocated: traced only
  EXPECT_EQ(koor, points);
  program_malloc_reset(nullptr);
  program_malloc_reset(nullptr);

  const std::string log = traceSince(mark);
  struct Line {
    const char* text;
    std::size_t count;
  };
  // Expected counts over two allocation calls and three release calls. Just the first allocation
  // and the release directly after the second one do any work, so their messages appear once; the
  // repeated allocation leaves its own message.
  const Line lines[] = {
      {"talvo_init_routine...", 1},
      {"Arbeitsfelder sind bereits angelegt", 1},
      {"mallocLayerStruct:", 1},
      {"program_malloc_reset", 1},
      {"FinishCADSequence:", 1},
      {"freeLayerStruct:", 1},
      {"Speicherzuweisung: NULL", 0},
  };
  for (const Line& line : lines) EXPECT_EQ(occurrences(log, line.text), line.count) << line.text << "\n" << log;
}

TEST(KernelArrays, FailedAllocationEndsTheProgram) {
  // The expected function is the one named in the trace, which for dtext is the helper
  // _callocDText and not program_malloc. Blocks that exist in every mode can be tried in mode 1,
  // while koor or SINCOS need mode 0.
  struct Case {
    const char* block;
    int mode;
    const char* function;
  };
  const Case cases[] = {
      {"koor", 0, "program_malloc"},
      {"ViewMatrix", 0, "program_malloc"},
      {"dtext", 0, "_callocDText"},
      {"SINCOS", 0, "program_malloc"},
      {"toclip", 0, "program_malloc"},
      {"FTool", 1, "program_malloc"},
      {"picsurf.parameters", 1, "program_malloc"},
      {"zeichnung.hatchParameters", 1, "program_malloc"},
      {"zeichnung.textParameters", 0, "program_malloc"},
  };
  ctrace(0, "kernel arrays test");  // the children append to this process's log
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const std::size_t mark = traceMark();
    // The failure ends the process, so it has to happen in a child. The start mode and the armed
    // failure are set there too and do not reach the tests that follow.
    const talvo_test::ChildResult child = talvo_test::runInChild([&c] {
      modul_init_mode = c.mode;
      // Has to be armed before program_malloc; the name selects the block whose allocation fails.
      qm_SetAllocationFailureAt(c.block);
      program_malloc(nullptr);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 9);
    const std::string log = traceSince(mark);
    // Status 9 is also the result of a bound error, so the log has to show that memory was the
    // cause and which function reported it.
    EXPECT_NE(log.find("Es ist kein Speicherplatz mehr verfügbar."), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("func:") + c.function + " line:"), std::string::npos) << log;
    EXPECT_NE(log.find("prog:vrn4main-malloc"), std::string::npos) << log;
  }
}

TEST(KernelArrays, IndexOutsideAnAllocatedArrayEndsTheProgram) {
  struct Case {
    const char* array;
    // Stored as a function so that the access runs in the child after its program_malloc, when the
    // global pointers and descriptors are filled.
    std::function<void()> access;
  };
  // Each index is one past an upper bound: 32001 for 32000, 9 for 8, 4 for 3 and 9 for 8. In the
  // two arrays with several dimensions it is the last one that is exceeded.
  const Case cases[] = {
      {"koor", [] { koor[dim1(&koor_ad, 32001)].x = 1.0f; }},
      {"ViewMatrix", [] { ViewMatrix[dim4(&ViewMatrix_ad, 1, 1, 1, 9)] = 1.0; }},
      {"zoombuffer", [] { zoombuffer[dim2(&zoombuffer_ad, 4, 4)].scale = 1.0f; }},
      {"stapelbuffer", [] { stapelbuffer[dim1(&stapelbuffer_ad, 9)].recordNumber = 1; }},
  };
  ctrace(0, "kernel arrays test");  // the children append to this process's log
  for (const Case& c : cases) {
    SCOPED_TRACE(c.array);
    const std::size_t mark = traceMark();
    const talvo_test::ChildResult child = talvo_test::runInChild([&c] {
      modul_init_mode = 0;
      program_malloc(nullptr);
      // The index function has to end the program while it computes the position, before the
      // assignment can write.
      c.access();
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 9);
    const std::string log = traceSince(mark);
    // The message takes its array name from what the index function was given, so a descriptor
    // with a wrong name would fail here even though the program stopped as expected.
    EXPECT_NE(log.find(std::string("außerhalb der Grenzen von ") + c.array), std::string::npos) << log;
    EXPECT_NE(log.find("Programmfehler oder Anwenderfehler"), std::string::npos) << log;
  }
}

}  // namespace
