// The DXF readers of texts, polylines, faces and inserts and the DXF export.
// Import: generated files of 10^4 to 10^6 entities (TEXT, MTEXT, POLYLINE,
// LWPOLYLINE, 3DFACE), and 10^4 INSERTs over 1,000 blocks of 50 entities,
// each whole import beside a plain getline read of the same file; the time
// per entity ("s_per_entity") should stay flat across the sizes. Export:
// display lists of 10^4 to 10^6 entries (lines, texts, dimension texts)
// beside an fprintf of the same entities, groups and coordinates into a
// file in the same iteration: per entry within 1.5 times across the sizes,
// within 3 times the baseline ("ratio"). The group writing alone: 10^6
// LINEs through the group buffer, a buffer an entity as the export has it,
// beside fprintf of the same groups.
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "dxf_import_run.h"
#include "dxf_writer.h"
#include "text_settings.h"

#include "display_list.h"
#include "drawing_records.h"
#include "dxf_export.h"
#include "layer_records.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "dxf_exchange.h"
#include "dxf_groups.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Both benchmark families, import and export, and the group writer put their files in this one
// scratch folder, so file names must differ between them.
const std::string& folder() { return talvo_bench::scratchFolder("dxfexport"); }

// The kernel, with the substitute font in the use folder: imported texts
// are laid out with it rather than each reported as missing its font.
bool ready() {
  // Runs once per process and keeps its result, so a failed font installation is not tried again.
  // QM_USE is set in here, and so before the kernel starts below; when the font is missing, &&
  // leaves the kernel unstarted.
  static const bool font = [] {
    const std::string use = folder() + "/use";
    if (!talvo_test::installSubstituteFont(use)) return false;
    setenv("QM_USE", use.c_str(), 1);
    return true;
  }();
  return font && talvo_test::startHeadlessKernel(folder());
}

// The counter gets the entities of one iteration. The flags multiply that by the iterations,
// divide by the measured time and invert the rate, which leaves seconds per entity: 10,000
// entities in 0.2 s per iteration give 0.00002.
void perEntity(benchmark::State& state, const talvo_bench::PairedTimer& timer, long entities) {
  timer.report(state);
  state.counters["s_per_entity"] = benchmark::Counter(
      static_cast<double>(entities),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// --- Import --------------------------------------------------------------------------------

// Texts, polylines, faces: `entities` of them in turn.
std::string shapesFile(long entities) {
  // Keyed by size, so a size asked for again returns the name of the file already written.
  static std::map<long, std::string> files;
  if (auto found = files.find(entities); found != files.end()) return found->second;
  using talvo_test::DxfWriter;
  DxfWriter w;
  w.beginSection("ENTITIES");
  for (long i = 0; i < entities; ++i) {
    // Places the entities on a grid of 1000 by 1000: i = 12345 gives x = 345, y = 12 and, as 12345
    // % 5 is 0, a TEXT. Positions start to repeat only after 10^6 entities.
    const std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000 % 1000);
    switch (i % 5) {
      case 0: w.item("TEXT", {{8, "0"}, {10, x}, {20, y}, {40, "250"}, {1, "Raum " + x}}); break;
      case 1:
        // DXF carries long MTEXT content as group 3 chunks with the rest in group 1, so the reader
        // has to join the two. The rest also holds a font change in braces and a paragraph break,
        // \P, to be parsed.
        w.item("MTEXT", {{8, "0"}, {10, x}, {20, y}, {71, "5"}, {3, std::string(200, 'a')},
                         {1, "{\\fArial|b0;Text}\\PZeile"}});
        break;
      case 2:
        // Group 66 announces the vertices that follow as records of their own, and bit 1 of group
        // 70 closes the outline. The POLYLINE, its four VERTEX records and the SEQEND count as one
        // entity in the time per entity.
        w.item("POLYLINE", {{8, "0"}, {66, "1"}, {70, "1"}});
        for (const char* dx : {"0", "1", "1", "0"})
          w.item("VERTEX", {{8, "0"}, {10, x + ".0" + dx}, {20, y + ".5"}});
        w.item("SEQEND", {{8, "0"}});
        break;
      case 3:
        // The vertices are repeated 10/20 pairs within one entity, so the order of the groups
        // matters: a new 10 starts the next vertex.
        w.item("LWPOLYLINE", {{8, "0"}, {70, "1"}, {10, x}, {20, y}, {10, x + ".5"}, {20, y},
                              {10, x + ".5"}, {20, y + ".5"}});
        break;
      default:
        // The fourth corner (13, 23) repeats the third (12, 22), which is how DXF writes a
        // triangular face.
        w.item("3DFACE", {{8, "0"}, {10, x}, {20, y}, {11, x + ".5"}, {21, y}, {12, x},
                          {22, y + ".5"}, {13, x}, {23, y + ".5"}});
        break;
    }
  }
  w.endSection();
  w.end();
  const std::string name = "shapes" + std::to_string(entities) + ".dxf";
  w.write(folder() + "/" + name);
  return files.emplace(entities, name).first->second;
}

// 10^4 INSERTs over 1,000 blocks of 50 lines each.
std::string insertsFile() {
  // Written on the first call only; later calls return the name alone.
  static const std::string name = [] {
    using talvo_test::DxfWriter;
    DxfWriter w;
    w.beginSection("BLOCKS");
    for (int b = 0; b < 1000; ++b) {
      w.item("BLOCK", {{8, "0"}, {2, "B" + std::to_string(b)}, {10, "0"}, {20, "0"}});
      for (int i = 0; i < 50; ++i)
        w.item("LINE", {{8, "0"}, {10, "0"}, {20, std::to_string(i)}, {11, "1"},
                        {21, std::to_string(i)}});
      w.item("ENDBLK", {{8, "0"}});
    }
    w.endSection();
    w.beginSection("ENTITIES");
    // i = 1234 inserts block B234 at x = 34 * 2 = 68 and y = 12 * 60 = 720, turned by 30 degrees.
    // Over the loop each block is inserted ten times.
    for (int i = 0; i < 10000; ++i)
      w.item("INSERT", {{8, "0"}, {2, "B" + std::to_string(i % 1000)},
                        {10, std::to_string(i % 100 * 2)}, {20, std::to_string(i / 100 * 60)},
                        {50, "30"}});
    w.endSection();
    w.end();
    w.write(folder() + "/inserts.dxf");
    return std::string("inserts.dxf");
  }();
  return name;
}

void importFile(benchmark::State& state, const std::string& name, long entities) {
  talvo_bench::PairedTimer timer;
  int run = 0;
  for (auto _ : state) {
    // Opened ahead of the timed pair and under a new name for every iteration, so that an import
    // does not add to the drawing an earlier iteration filled.
    if (!talvo_test::openImportTarget(folder(), "import" + std::to_string(run++)))
      return state.SkipWithError("no drawing");
    timer.run(
        state, [&] { talvo_test::runDxfImport(folder(), name, 0.001f); },
        [&] { talvo_bench::readLinesPlainly(folder() + "/" + name); });
  }
  perEntity(state, timer, entities);
}

void BM_DxfImportShapes(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays or no substitute font (fonts-liberation)");
  importFile(state, shapesFile(state.range(0)), state.range(0));
}

void BM_DxfImportInserts(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays or no substitute font (fonts-liberation)");
  // Counts the lines the inserts stand for, 10,000 * 50 = 500,000, rather than the INSERT records,
  // so the time per entity is that of one placed line.
  importFile(state, insertsFile(), 10000L * 50);
}

// --- Export --------------------------------------------------------------------------------

// A display list of `entries` entries in turn: lines, texts, dimension
// texts, on layer 1.
void writeDisplayList(long entries) {
  talvosys.displayEntryCount = 0;
  picindexheader = DisplayListHeader{0, 0, 0, 1000, 1000, 0, 0, 0, 0, 0};
  putpicindexheader();
  for (std::int32_t n = 1; n <= entries; ++n) {
    // The pic... records are globals that the put functions store under a number. Clearing them
    // first keeps values of the previous entry out of this one.
    picline = DisplayLineRecord{};
    std::strcpy(picline.colorName, "black");
    picline.pen = 1;
    picline.width = 1;
    picline.lineType = 1;
    picline.x1 = static_cast<float>(n % 1000) + 0.1234f;
    picline.y1 = static_cast<float>(n / 1000 % 1000);
    picline.x2 = picline.x1 + 0.75f;
    picline.y2 = picline.y1;
    const int kind = n % 3;
    // 0 marks a line without text. Texts get positions of their own at multiples of 1776: entry 1
    // at 1776, entry 2 at 3552. The product must fit 32 bits: entry 10^6 gives 1,776,000,000, and
    // beyond n = 1,209,168 it would overflow.
    picline.textPosition = kind == 0 ? 0 : 1776 * n;
    putpicline(n);
    if (kind != 0) {
      pictext = TextRecord{};
      pictext.height = 0.0025f;
      pictext.scaleFactor = 100;
      pictext.lineDistance = 1.5f;
      pictext.placementFlag = kind == 2 ? 43 : 0;
      std::strcpy(pictext.text1, kind == 2 ? "0.75" : "Wohnen\nKüche");
      // A copy, because the function takes the position by pointer, while the value belonging to
      // the line was stored by putpicline above.
      std::int32_t position = picline.textPosition;
      puttextrecord(&position);
    }
    picindex = DisplayIndexRecord{};
    picindex.displayKind = kind == 0 ? DISPLAY_KIND_LINE
                                     : kind == 1 ? DISPLAY_KIND_TEXT : DISPLAY_KIND_DIMENSION;
    picindex.applicationType = kind == 0 ? APPLICATION_NORMAL : kind == 1 ? APPLICATION_TEXT
                                                                          : APPLICATION_DIMENSION;
    picindex.layer = 1;
    picindex.geometryKind = GEOMETRY_LINE;
    picindex.record = n;
    putpicindex(n);
    talvosys.displayEntryCount = n;
  }
}

// The same entities, groups and coordinates the export writes for that
// display list, written with fprintf alone: a line; a two-line text as two
// TEXTs; a dimension text as its TEXT, the dimension line and six marks.
void plainLine(std::FILE* out, double x1, double y1, double x2, double y2) {
  std::fprintf(out, "0\nLINE\n8\nLEERLAYER\n6\nDurchgezogen\n62\n1\n10\n%f\n20\n%f\n30\n%f\n"
                    "11\n%f\n21\n%f\n31\n%f\n", x1, y1, 0.0, x2, y2, 0.0);
}

void plainText(std::FILE* out, double x, double y, const char* text) {
  std::fprintf(out, "0\nTEXT\n8\nLEERLAYER\n6\nDurchgezogen\n62\n1\n10\n%f\n20\n%f\n30\n%f\n"
                    "40\n%f\n41\n0.7\n1\n%s\n50\n%f\n51\n0\n", x, y, 0.0, 0.25, text, 0.0);
}

void plainExport(const std::string& path, long entries) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return;
  for (long n = 1; n <= entries; ++n) {
    const double x = static_cast<double>(n % 1000) + 0.1234;
    const double y = static_cast<double>(n / 1000 % 1000);
    const double end = x + 0.75;
    switch (n % 3) {
      case 0: plainLine(out, x, y, end, y); break;
      case 1:
        // The first line of the text sits one line distance above the second: height 0.0025 *
        // scale 100 = 0.25, times 1.5 = 0.375.
        plainText(out, x, y + 0.375, "Wohnen");
        // The literal is split because c is a hexadecimal digit, and an unsplit \xFCche would read
        // it as part of the escape. The byte FC is ü in Latin-1.
        plainText(out, x, y, "K\xFC" "che");
        break;
      default:
        plainText(out, x, y + 0.02, "0,75");
        plainLine(out, x, y, end, y);
        // Three marks at each end of the dimension line: an upright, a slanted stroke and a short
        // stub pointing outwards, to the left at x and to the right at the other end. The upright
        // is 0.5 long, 0.325 above the line and 0.175 below, which is the split of 0.65 to 0.35
        // set in BM_DxfExport.
        for (const double at : {x, end}) {
          const double along = at == x ? -0.25 : 0.25;
          plainLine(out, at, y + 0.325, at, y - 0.175);
          plainLine(out, at + 0.085, y + 0.09, at - 0.085, y - 0.09);
          plainLine(out, at, y, at + along, y);
        }
        break;
    }
  }
  std::fclose(out);
}

void BM_DxfExport(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays or no substitute font (fonts-liberation)");
  const long entries = state.range(0);
  const std::string name = "export" + std::to_string(entries);
  if (!talvo_test::openImportTarget(folder(), name)) return state.SkipWithError("no drawing");
  // Entry 1 is the line type the display list's lines refer to; its name must equal the one
  // plainLine and plainText write, or the two outputs would differ in length.
  LineType& solid = xltype[dim1(&xltype_ad, 1)];
  std::strcpy(solid.displayName, "Durchgezogen");
  solid.width = 1;
  // The display list puts its entries on layer 1, so that layer is switched on.
  zeichnung.layerVisible[1] = 1;
  zeichnung.currentWindow = 1;  // texts are aligned in a window's view
  zeichnung.Dimension_Fineness = 0.005f;
  zeichnung.Dimension_EdgeRatio = 0.65f;
  zeichnung.textParameters->Flag_UseText = 1;
  // Built once before the loop, so its cost stays out of the measured times and the iterations
  // export the same list.
  writeDisplayList(entries);
  const std::string target = folder() + "/" + name + ".dxf";
  const std::string plain = folder() + "/" + name + ".txt";
  talvo_bench::PairedTimer timer;
  for (auto _ : state)
    timer.run(
        state, [&] { dxfexport(nullptr, target.c_str()); },
        [&] { plainExport(plain, entries); });
  perEntity(state, timer, entries);
}

// --- Group writing -------------------------------------------------------------------------

double lineCoordinate(long n, int k) {
  // Scatters the values over 0 to 2,000,002 without a random generator, so both writers get the
  // same numbers. For n near 10^6 the product is about 7.9 * 10^9, which needs a 64-bit long.
  const long spread = (n * 7919 + k * 104729) % 2000003;
  // Maps the spread to about -1000 to 1000. Rounding to float gives digits down to the last
  // printed place: n = 1, k = 0 starts as -992.081 and prints as -992.080994.
  return static_cast<float>(static_cast<double>(spread) / 1000.0 - 1000.0);
}

void groupLines(const std::string& path, long lines) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return;
  for (long n = 0; n < lines; ++n) {
    // Declared inside the loop, so its life ends with the line it holds and before fclose closes
    // the stream it was given.
    dxf_groups::GroupBuffer groups(out);
    groups.text("0", "LINE");
    groups.text("8", "Grundriss");
    groups.whole("62", n % 256);
    // The order must match the format string in plainLines, as k selects both the group code and
    // the coordinate.
    static const char* const codes[] = {"10", "20", "30", "11", "21", "31"};
    for (int k = 0; k < 6; ++k) groups.real(codes[k], lineCoordinate(n, k));
  }
  std::fclose(out);
}

void plainLines(const std::string& path, long lines) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return;
  for (long n = 0; n < lines; ++n)
    std::fprintf(out,
                 "0\nLINE\n8\nGrundriss\n62\n%ld\n"
                 "10\n%f\n20\n%f\n30\n%f\n11\n%f\n21\n%f\n31\n%f\n",
                 n % 256, lineCoordinate(n, 0), lineCoordinate(n, 1), lineCoordinate(n, 2),
                 lineCoordinate(n, 3), lineCoordinate(n, 4), lineCoordinate(n, 5));
  std::fclose(out);
}

void BM_DxfGroupWriting(benchmark::State& state) {
  const long lines = state.range(0);
  const std::string target = folder() + "/groups.dxf", plain = folder() + "/groups.txt";
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A trial of 1000 lines compared byte for byte before timing, enough to run through all 256
  // values of group 62. The timed runs then write to the same two paths.
  groupLines(target, 1000);
  plainLines(plain, 1000);
  if (read(target) != read(plain))
    return state.SkipWithError("the groups are not fprintf's bytes");
  talvo_bench::PairedTimer timer;
  for (auto _ : state)
    timer.run(state, [&] { groupLines(target, lines); }, [&] { plainLines(plain, lines); });
  perEntity(state, timer, lines);
}

// Fixed to one iteration, so each size is imported once; the group writing and the export leave
// the number of iterations to the library.
BENCHMARK(BM_DxfImportShapes)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportInserts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfGroupWriting)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfExport)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
