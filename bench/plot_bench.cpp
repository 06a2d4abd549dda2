// Benchmark of the plot's walk over the display list (command 251): a plan
// of 100,000 lines and 5,000 texts plotted into a page-buffered spool, the
// lines beside a plain baseline in the same iteration that sends the same
// projected, clipped paper segments straight to qmRp_DrawLine (goal: within
// 2 times, no heap allocation per plotted line). The texts (glyphs may
// allocate) are timed on their own. Reported: the ratio, spool bytes per
// line, allocations of the lines' walk and of the texts' walk.
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "bench_spool.h"
#include "drawing_fixture.h"
#include "text_settings.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "entity_writers.h"
#include "geometry.h"
#include "plot_output.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
// The texts stand in a grid of 50 columns and 100 rows, which just fits the region of side 100.
constexpr int kTexts = 5000;
constexpr float kRegionSide = 100.0f;
// paperSegments uses a thousandth of this figure, per millimetre, for its pen widths; the two have
// to stay in step.
constexpr double kInchesPerMetre = 39.29273084479371;

// The kernel, the substitute font and the plan with its display list.
const std::string& planReady() {
  // Runs once. An empty string means that some step failed, and that result is kept for later
  // calls too.
  static const std::string folder = [] {
    const std::string& made = talvo_bench::planViewKernel("plot", "Talvo plot benchmark", "plot_bench");
    const std::string use = made + "/use";
    if (!talvo_test::installSubstituteFont(use)) return std::string();
    // Has to be set before the font is loaded below, so that the substitute font's folder is
    // already known.
    setenv("QM_USE", use.c_str(), 1);
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    zeichnung.textParameters->Flag_UseText = 1;
    zeichnung.textParameters->Text_Size = 0.005f;
    zeichnung.textParameters->Display_ReferenceScale = 100;
    zeichnung.textParameters->Text_ReferenceScale = 100;
    if (qm_LoadActualTTFfont("arialn") == nullptr) return std::string();
    talvo_bench::scatteredLines(kLines).write(made, "plan");
    if (!talvo_bench::openWorkDrawing(made, "plan")) return std::string();
    zeichnung.Layer = 1;
    int written = 0;
    for (int i = 0; i < kTexts; ++i) {
      // Text 0 starts at (0, 0) and text 4999 at (98, 99) with its second point at x = 99, so the
      // anchor points all lie inside the region.
      const float x = static_cast<float>(i % 50) * 2.0f, y = static_cast<float>(i / 50) * 1.0f;
      std::int32_t record = 0;
      if (addnewtext("Wand", x, y, 0, x + 1, y, 0, &record) != 0) ++written;
    }
    // A partly written set is refused, because the counters per text divide by kTexts.
    if (written != kTexts) return std::string();
    // The display list is built last, from the finished drawing; lines or texts added afterwards
    // would be missing from the walk.
    openscreenfile("plan");
    Model2DisplayList(nullptr);
    fenster[dim1(&fenster_ad, zeichnung.currentWindow)].dimensionsShown = -1;
    return made;
  }();
  return folder;
}

// The region 0..100 m on a 10 x 10 inch page, as the plot's body sets it.
void useRegion(ViewRecord* view) {
  ReportState& r = view->report;
  r.printableWidth = r.printableHeight = 10.0f;
  // The plot state is global, so the call for the second view writes the same values again; just
  // the printable size belongs to the view.
  PlotState& s = qmPlt_state;
  s.xmin = s.ymin = 0;
  s.xmax = s.ymax = kRegionSide;
  // Region millimetres over page millimetres. 100 m on 10 inches leaves about 0.1 inch of paper
  // per metre, and the region's centre (50, 50) falls on the paper's centre (5, 5).
  s.scale = kRegionSide * 1000 / (10 * kReportMillimetresPerInch);
  s.plotScale = kInchesPerMetre / s.scale;
  s.offsetX = s.offsetY = kRegionSide / 2;
  s.paperCentreX = s.paperCentreY = 5;
  s.hiddenLayer = 0;
  WindowClipEdges* edges = &fenstergrenze[dim2(&fenstergrenze_ad, zeichnung.currentWindow, 1)];
  // Edges in the order bottom, left, top, right. Each holds one meaningful coordinate, y for the
  // horizontal edges and x for the vertical ones.
  edges[0] = {0, s.ymin};
  edges[1] = {s.xmin, 0};
  edges[2] = {0, s.ymax};
  edges[3] = {s.xmax, 0};
}

// Every display entry of `kind` through the plot's line plotter; their
// number.
int plotEntries(ViewRecord* view, std::uint8_t kind) {
  int plotted = 0;
  // These four variables carry the walk from call to call: state 1 starts it, and they must not be
  // reset inside the loop.
  short state = 1;
  std::int32_t position = 0, end = 0;
  std::uint8_t hidden = 0;
  while (functiongetnextvalidpicindex_ALLLAYER(&state, &position, &end, &hidden) != 0) {
    // Entries of the other kind are still fetched, so a pass over the lines also pays for stepping
    // over the texts.
    if (picindex.displayKind != kind) continue;
    getpicline(&picindex.record);
    domainlineplot(nullptr, view);
    ++plotted;
  }
  return plotted;
}

// A paper segment of the baseline.
struct PaperSegment {
  float x1, y1, x2, y2;
  // Room for 20 characters and the terminator.
  char colour[21];
  std::int32_t mask;
  float dashScale, width;
};

// The line entries projected, clipped to the region and put on paper as
// the plot does.
std::vector<PaperSegment> paperSegments() {
  std::vector<PaperSegment> list;
  // Display entries are numbered from 1, so the last one is displayEntryCount itself.
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0 || picindex.displayKind != DISPLAY_KIND_LINE) continue;
    getpicline(&picindex.record);
    // Works on a copy, since projection and clipping change the coordinates in place. A result of
    // 0 from either drops the line; clipping takes x and y alone, hence the skipped p[2] and p[5].
    float p[6] = {picline.x1, picline.y1, picline.z1, picline.x2, picline.y2, picline.z2};
    if (functiontransformline2bildebene_short(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) == 0) continue;
    if (functiondocliplinefloat_short(&p[0], &p[1], &p[3], &p[4]) == 0) continue;
    const LineType& type = xltype[dim1(&xltype_ad, picline.lineType)];
    PaperSegment s{plotPaperX(p[0]), plotPaperY(p[1]), plotPaperX(p[3]), plotPaperY(p[4]), {},
                   type.mask32, static_cast<float>(type.width),
                   static_cast<float>(qmPlt_Getstiftdicke4mm(picline.pen, picline.width) * 30 * 0.03929273084479371)};
    // The precision bounds the read to the field's size, so a colour name that fills the field
    // without a terminator is not read past its end.
    std::snprintf(s.colour, sizeof s.colour, "%.*s", static_cast<int>(sizeof picline.colorName), picline.colorName);
    list.push_back(s);
  }
  return list;
}

void BM_PlotLinesAndTexts(benchmark::State& state) {
  const std::string& folder = planReady();
  if (folder.empty()) {
    state.SkipWithError("the plan or the substitute font (fonts-liberation) is missing");
    return;
  }
  // Supplies a size before the view records are allocated, but keeps one that is already set.
  if (talvosys.VirtuellerSpeicher_Klein <= 0) talvosys.VirtuellerSpeicher_Klein = 32000;
  ViewRecord* view = nullptr;
  ViewRecord* plainView = nullptr;
  // Two views, so that the plot and the baseline each write to a spool of their own.
  if (!qm_AllocCBMemory(&view, nullptr, "plot_bench") ||
      !qm_AllocCBMemory(&plainView, nullptr, "plot_bench_plain")) {
    state.SkipWithError("no view record");
    return;
  }
  for (ViewRecord* v : {view, plainView}) {
    v->report.hpglStepX = v->report.hpglStepY = 0.025f;
    v->report.colourDensity = 100;
    useRegion(v);
  }
  // Needs useRegion to have run, because clip edges and paper scale come from the shared state.
  // Done before the loop, so projection and clipping cost the baseline nothing.
  const std::vector<PaperSegment> segments = paperSegments();
  talvo_bench::PairedTimer timer;
  long lineAllocations = 0, textAllocations = 0;
  long lineBytes = 0, textBytes = 0;
  int textEntries = 0;
  double textSeconds = 0;
  for (auto _ : state) {
    // The helper also opens a plain file, which this benchmark does not need and closes at once.
    std::FILE* unused = talvo_bench::openSpoolAndPlain(state, view, folder + "/PrintSpooler_plot",
                                                       folder + "/unused");
    if (unused == nullptr) break;
    std::fclose(unused);
    unused = talvo_bench::openSpoolAndPlain(state, plainView, folder + "/PrintSpooler_plain",
                                            folder + "/unused");
    if (unused == nullptr) break;
    std::fclose(unused);
    // Forgetting the pen before each half keeps the second from gaining by pen settings the first
    // has left behind.
    qmRp_ForgetPen();
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      plotEntries(view, DISPLAY_KIND_LINE);
      // The flush is timed in both halves, so bytes still in the buffer are paid for on either
      // side.
      std::fflush(view->report.spool);
    });
    lineAllocations += talvo_bench::newCalls.load() - before;
    lineBytes = std::ftell(view->report.spool);
    qmRp_ForgetPen();
    timer.timeBaseline([&] {
      for (const PaperSegment& s : segments)
        qmRp_DrawLine(plainView, s.x1, s.y1, s.x2, s.y2, s.colour, s.mask, s.dashScale, s.width, 2);
      std::fflush(plainView->report.spool);
    });
    const long textsBefore = talvo_bench::newCalls.load();
    // The texts follow the lines in the same spool, so their size is the growth from this
    // position.
    const long bytesBefore = std::ftell(view->report.spool);
    const auto start = std::chrono::steady_clock::now();
    textEntries = plotEntries(view, DISPLAY_KIND_TEXT);
    // Summed apart from the paired timer, which keeps the texts out of the ratio.
    textSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    textAllocations += talvo_bench::newCalls.load() - textsBefore;
    std::fflush(view->report.spool);
    textBytes = std::ftell(view->report.spool) - bytesBefore;
    closefile(&view->report.spool);
    closefile(&plainView->report.spool);
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, lineAllocations);
  // Avoids a division by zero if no iteration was completed.
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["allocations_per_line"] = static_cast<double>(lineAllocations) / runs / kLines;
  state.counters["text_allocations"] = static_cast<double>(textAllocations) / runs;
  state.counters["texts_ms"] = textSeconds * 1e3 / runs;
  // The byte counts are those of the last run, not sums, and so are not divided by runs. The
  // divisor is all lines of the plan, including those the region cuts away; "plotted_segments"
  // tells how many remained.
  state.counters["spool_bytes_per_line"] = static_cast<double>(lineBytes) / kLines;
  state.counters["text_entries"] = textEntries;
  state.counters["spool_bytes_per_text"] = static_cast<double>(textBytes) / kTexts;
  state.counters["plotted_segments"] = static_cast<double>(segments.size());
  state.SetItemsProcessed(state.iterations() * kLines);
  qm_FreeCBMemory(&view);
  qm_FreeCBMemory(&plainView);
}
BENCHMARK(BM_PlotLinesAndTexts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
