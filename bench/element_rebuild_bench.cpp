// Benchmarks of the element converter and the text layout, no X needed.
// Element rebuild: the conversion of a drawing holding 1,000 placements of
// a 1,000-line element (10^6 display entries, each placement opening the
// element drawing at the default line memory) beside the conversion of the
// same 10^6 lines written plainly into one drawing, in the same iteration
// (goal: within 1.5 times). The redraw that follows a rebuild is the same
// for both and left out. Texts: 1,000 texts of 20 characters laid out and
// turned into glyph polygons beside the same 20,000 glyphs in one text of
// long lines (goal: the same cost per glyph, no allocation per text).
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"
#include "text_settings.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPlacements = 1000;
constexpr int kElementLines = 1000;

talvo_test::FixtureLine lineAt(int i, float dx, float dy) {
  talvo_test::FixtureLine line;
  const float x = static_cast<float>(i % 40) * 0.25f;
  const float y = static_cast<float>(i / 40) * 0.4f;
  line.start[0] = dx + x, line.start[1] = dy + y;
  line.end[0] = dx + x + 0.2f, line.end[1] = dy + y + 0.3f;
  return line;
}

// Placement k of the element.
float placedX(int k) { return static_cast<float>(k % 40) * 12.0f - 240.0f; }
float placedY(int k) { return static_cast<float>(k / 40) * 12.0f - 150.0f; }

// The kernel's arrays of start mode 0 and one window in plan view.
const std::string& kernelReady() {
  static const std::string folder = [] {
    const std::string& made =
        talvo_bench::planViewKernel("elements", "Talvo element benchmark", "element_bench");
    talvosys.singleWindow = 0;
    zeichnung.hiddenLayersPassive = 0;
    return made;
  }();
  return folder;
}

// The three drawings: "teil" (the element), "elemente" (its placements)
// and "linien" (the placed lines written plainly).
const std::string& drawingsReady() {
  static const std::string folder = [] {
    const std::string& made = kernelReady();
    talvo_test::FixtureDrawing element;
    for (int i = 0; i < kElementLines; ++i) element.addLine(lineAt(i, 0, 0));
    element.write(made, "teil");
    talvo_test::FixtureDrawing placements;
    talvo_test::FixtureDrawing plain;
    talvo_test::FixtureArc look;
    const std::string attribute = "pfad=" + made + ";file=teil;";
    for (int k = 0; k < kPlacements; ++k) {
      const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, placedX(k), placedY(k), 0, 1};
      std::copy(matrix, matrix + 16, look.matrix);
      talvo_test::FixtureIndexRecord record;
      record.geometryKind = GEOMETRY_ELEMENT;
      placements.add(talvo_test::elementImage(look, 0, ""), record, attribute);
      for (int i = 0; i < kElementLines; ++i) plain.addLine(lineAt(i, placedX(k), placedY(k)));
    }
    placements.write(made, "elemente");
    plain.write(made, "linien");
    return made;
  }();
  return folder;
}

// Opens the drawing with its display-list files.
void openForRebuild(const std::string& folder, const char* name) {
  talvo_bench::openWorkDrawing(folder, name);
  openscreenfile(name);
}

void closeRebuilt() {
  closescreenfile();
  closecadfile();
}

// The conversion of qmCAD_DisplayDrawing: counters reset, every entry
// converted.
void convertDrawing() {
  picindexheader.minX = picindexheader.minY = picindexheader.minZ = 10000.0f;
  picindexheader.maxX = picindexheader.maxY = picindexheader.maxZ = -10000.0f;
  talvosys.displayEntryCount = 0;
  talvosys.surfaceEdgeLength = 0;
  displaylist = DisplayListCounters{};
  putpicindexheader();
  Model2DisplayList(nullptr);
}

void BM_ElementRebuild(benchmark::State& state) {
  const std::string& folder = drawingsReady();
  talvo_bench::PairedTimer timer;
  std::int32_t elementEntries = 0, plainEntries = 0;
  for (auto _ : state) {
    openForRebuild(folder, "elemente");
    timer.timeSubject(state, convertDrawing);
    elementEntries = talvosys.displayEntryCount;
    closeRebuilt();
    openForRebuild(folder, "linien");
    timer.timeBaseline(convertDrawing);
    plainEntries = talvosys.displayEntryCount;
    closeRebuilt();
  }
  timer.report(state);
  state.counters["entries"] = elementEntries;
  state.counters["plain_entries"] = plainEntries;
  if (elementEntries != plainEntries) state.SkipWithError("the two drawings differ on screen");
}
BENCHMARK(BM_ElementRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kTexts = 1000;
constexpr int kTextLength = 20;
constexpr int kLongLine = 125;

bool fontReady() {
  static const bool ready = [] {
    const std::string use = kernelReady() + "/use";
    if (!talvo_test::installSubstituteFont(use)) return false;
    setenv("QM_USE", use.c_str(), 1);
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    return qm_LoadActualTTFfont("arialn") != nullptr;
  }();
  return ready;
}

// Lays the text out and builds every glyph's polygon; returns the glyphs.
long layOutAndOutline(std::string& text, std::vector<GlyphEdge>& edges) {
  text2dtext(text.data(), 1, 2, 1, 0, 0.001f);
  long glyphs = 0;
  for (int l = 0; l < dtext.count; ++l) {
    const TextOutline& line = dtext.lines[l];
    for (int g = 0; g < line.count; ++g) {
      FontGlyph* outline = qm_GetGlyphOfCharacter(FFILE, line.glyphs[g].code);
      chara2xpoints(outline, edges.data(), line.glyphs[g].sine, line.glyphs[g].cosine);
      ++glyphs;
    }
  }
  return glyphs;
}

void BM_TextGlyphs(benchmark::State& state) {
  if (!fontReady()) {
    state.SkipWithError("Liberation Sans Narrow missing (fonts-liberation)");
    return;
  }
  pictext.alignment = 128;
  pictext.lineDistance = 1.5f;
  pictext.areaOffset = 0;
  std::vector<std::string> shortTexts;
  for (int t = 0; t < kTexts; ++t) {
    std::string text;
    for (int c = 0; c < kTextLength; ++c) text += static_cast<char>('A' + (t + c) % 26);
    shortTexts.push_back(text);
  }
  std::string longText;
  for (int c = 0; c < kTexts * kTextLength; ++c) {
    longText += static_cast<char>('A' + c % 26);
    if (c % kLongLine == kLongLine - 1) longText += '\n';
  }
  std::vector<GlyphEdge> edges(static_cast<std::size_t>(MaximalTextPoints));
  layOutAndOutline(longText, edges);  // every glyph decoded once
  talvo_bench::PairedTimer timer;
  long allocations = 0, shortGlyphs = 0, longGlyphs = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      shortGlyphs = 0;
      for (std::string& text : shortTexts) shortGlyphs += layOutAndOutline(text, edges);
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] { longGlyphs = layOutAndOutline(longText, edges); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["glyphs"] = static_cast<double>(shortGlyphs);
  if (shortGlyphs != longGlyphs) state.SkipWithError("the two texts differ in glyphs");
}
BENCHMARK(BM_TextGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
