// Benchmarks of the 3D exports. The mesh optimiser on 10^5 and 10^6
// triangles of one material: the time per triangle of the large group over
// that of ten small ones (the counter "ratio") must stay within 3 (sorts and
// split search n log n). A repeated look-up in a full texture table of 4096
// records beside one plain compare of the same names. The STL writer on a
// grid of boxes beside fprintf of the same facets into a buffered file.
// The exports of a drawing of 10^5 entities (33,334 boxes: two outlines and
// the solid each): the STL file of the triangulated set, with and without
// making that set, and the renderer and VRML scenes (pass 1, triangulation,
// mesh optimiser and writer), each beside a baseline that writes the same
// bytes through stdio from the numbers they hold (every line of numbers
// formatted again with fprintf, the rest put as text): the bytes of the
// baseline are checked to be the export's own before the runs.
#include "derived_views.h"
#include "render_scene.h"
#include "render_textures.h"
#include "scene_writers.h"
#include "solid_writers.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include "bench_drawings.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "work_shapes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the benchmarks are built in unity batches.
namespace scene_export_bench {

// `count` triangles of a folded sheet, in the renderer's order.
void addSheet(long count, std::FILE* out) {
  opt_init(128, 30);
  const long side = static_cast<long>(std::sqrt(static_cast<double>(count / 2))) + 1;
  long added = 0;
  for (long i = 0; i < side && added < count; ++i)
    for (long j = 0; j < side && added < count; ++j, added += 2) {
      const float x = static_cast<float>(i), y = static_cast<float>(j);
      const float h = static_cast<float>((i * 7 + j * 13) % 5) * 0.1F;
      opt_add_tri2(x, h, y, x + 1, h, y, x, h, y + 1, "", "Putz");
      opt_add_tri2(x + 1, h, y, x + 1, h, y + 1, x, h, y + 1, "", "Putz");
    }
  opt_write_dkb();
  write_dkb(out, SCENE_MGF);
  opt_free_memory();
}

void BM_OptimiserPerTriangle(benchmark::State& state) {
  const std::string folder = talvo_bench::scratchFolder("optimiser");
  std::FILE* out = std::fopen((folder + "/group.mgf").c_str(), "w");
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state, [&] { addSheet(1000000, out); },
        [&] {
          for (int k = 0; k < 10; ++k) addSheet(100000, out);
        });
    std::rewind(out);
  }
  std::fclose(out);
  timer.report(state);
}
BENCHMARK(BM_OptimiserPerTriangle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TextureLookUp(benchmark::State& state) {
  _qmCad_CloseTextureParameter();
  texture_data = static_cast<TextureRecord**>(std::calloc(kMaxTextureRecords + 1, sizeof(TextureRecord*)));
  for (int i = 0; i < kMaxTextureRecords; ++i)
    _qmCad_AddPigmentToBaseTextures(("Farbe" + std::to_string(i)).c_str(), "");
  const std::string last = "Farbe" + std::to_string(kMaxTextureRecords - 1);
  const TextureRecord* record = _qmCad_GetTexture(last.c_str());
  constexpr int kLookUps = 1000000;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state,
        [&] {
          for (int i = 0; i < kLookUps; ++i)
            benchmark::DoNotOptimize(_qmCad_GetTexture(last.c_str()));
        },
        [&] {
          for (int i = 0; i < kLookUps; ++i)
            benchmark::DoNotOptimize(std::strcmp(record->name, last.c_str()));
        });
  }
  timer.report(state);
  _qmCad_CloseTextureParameter();
}
BENCHMARK(BM_TextureLookUp)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StlWriter(benchmark::State& state) {
  const std::string& folder =
      talvo_bench::planViewKernel("stl", "Talvo STL benchmark", "scene_export_bench");
  if (!talvo_bench::openWorkDrawing(folder, "stl")) {
    state.SkipWithError("the drawing could not be opened");
    return;
  }
  zeichnung.currentWindow = 1;
  modul_init_mode = 3;  // reports go to the trace
  for (auto& shown : zeichnung.layerVisible) shown = 1;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      const float x = static_cast<float>(i) * 2, y = static_cast<float>(j) * 2;
      const auto rectangle = [&](float z) {
        return talvo_test::writeOutline({{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}},
                                        APPLICATION_NORMAL_SURFACE);
      };
      long bottom = rectangle(0), top = rectangle(1), solid = 0;
      addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &solid);
    }
  if (!qmCAD_CreateTriangulateSolidFile(nullptr, folder.c_str(), "stl_tria")) {
    state.SkipWithError("the triangulated set could not be made");
    return;
  }
  if (!solid2stl(nullptr, folder.c_str(), "stl_tria", folder.c_str(), "once")) {
    state.SkipWithError("the STL file could not be written");
    return;
  }
  // The facets as written, for the baseline.
  std::vector<std::array<float, 12>> facets;
  {
    std::ifstream in(folder + "/once.stl");
    std::string word;
    std::array<float, 12> f{};
    int k = 0;
    while (in >> word) {
      if (word == "normal" || word == "vertex") {
        for (int c = 0; c < 3; ++c) in >> f[static_cast<std::size_t>(k++)];
        if (k == 12) {
          facets.push_back(f);
          k = 0;
        }
      }
    }
  }
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state, [&] { solid2stl(nullptr, folder.c_str(), "stl_tria", folder.c_str(), "haus"); },
        [&] {
          std::FILE* out = std::fopen((folder + "/plain.stl").c_str(), "w");
          std::fprintf(out, "solid %s\n", "plain");
          for (const auto& f : facets) {
            std::fprintf(out, " facet normal %f %f %f\n  outer loop\n", f[0], f[1], f[2]);
            for (int c = 1; c <= 3; ++c)
              std::fprintf(out, "  vertex %f %f %f\n", f[3 * c], f[3 * c + 1], f[3 * c + 2]);
            std::fputs("  endloop\n endfacet\n", out);
          }
          std::fprintf(out, "endsolid %s\n", "plain");
          std::fclose(out);
        });
  }
  state.counters["facets"] = static_cast<double>(facets.size());
  timer.report(state);
}
BENCHMARK(BM_StlWriter)->UseManualTime()->Unit(benchmark::kMillisecond);


// --- 10^5 entities --------------------------------------------------------

constexpr int kSceneBoxes = 33334;

const std::string& sceneFolder() {
  static const std::string& made =
      talvo_bench::planViewKernel("scene", "Talvo scene benchmark", "scene_export_bench");
  return made;
}

// Opens the drawing "boxes" of kSceneBoxes boxes 1 m wide at 2 m spacing on
// a square grid, written once per process with its extent; the texture
// table empty, every layer shown, the settings' page lengths, reports to
// the trace.
bool openBoxes() {
  static bool written = false;
  const std::string& folder = sceneFolder();
  if (!talvo_bench::openWorkDrawing(folder, "boxes")) return false;
  zeichnung.currentWindow = 1;
  modul_init_mode = 3;
  talvosys.VirtuellerSpeicher_Gross = 128000;  // the settings' page lengths
  talvosys.VirtuellerSpeicher_Klein = 32000;
  for (auto& shown : zeichnung.layerVisible) shown = 1;
  if (texture_data == nullptr)
    texture_data = static_cast<TextureRecord**>(
        std::calloc(kMaxTextureRecords + 1, sizeof(TextureRecord*)));
  if (written) return true;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(kSceneBoxes))));
  for (int n = 0; n < kSceneBoxes; ++n) {
    const float x = static_cast<float>(n % side) * 2, y = static_cast<float>(n / side) * 2;
    const auto rectangle = [&](float z) {
      return talvo_test::writeOutline({{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}},
                                      APPLICATION_NORMAL_SURFACE);
    };
    long bottom = rectangle(0), top = rectangle(1), solid = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &solid);
  }
  ih.minimum[0] = ih.minimum[1] = ih.minimum[2] = 0;
  ih.maximum[0] = ih.maximum[1] = static_cast<float>(2 * side);
  ih.maximum[2] = 1;
  putindexheader();
  written = true;
  return true;
}

// A written text as the baseline writes it again: each line that one of
// the export's formats of numbers gives back exactly is kept as its
// numbers, any other line as text.
class Reprint {
 public:
  // The formats: printf formats of one line (without the line feed) of
  // `count` numbers, all float (%f, %g) or all int (%d), and maybe one
  // %s word after them.
  struct Format {
    const char* scan;   // sscanf pattern
    const char* print;  // fprintf pattern
    int count;
    bool integers;
    bool word;
  };

  Reprint(const std::string& path, std::vector<Format> formats) : formats_(std::move(formats)) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      Line kept;
      for (std::size_t f = 0; f < formats_.size() && kept.format < 0; ++f)
        if (take(formats_[f], line, kept)) kept.format = static_cast<int>(f);
      if (kept.format < 0) kept.text = line + "\n";
      lines_.push_back(std::move(kept));
    }
  }

  void write(std::FILE* out) const {
    for (const Line& l : lines_) {
      if (l.format < 0) {
        std::fputs(l.text.c_str(), out);
        continue;
      }
      print(out, formats_[static_cast<std::size_t>(l.format)], l);
      std::fputc('\n', out);
    }
  }

  std::size_t numbered() const {
    std::size_t n = 0;
    for (const Line& l : lines_) n += l.format >= 0 ? 1 : 0;
    return n;
  }

 private:
  struct Line {
    int format = -1;
    std::array<double, 18> value{};
    std::array<int, 18> whole{};
    std::string text;  // the line itself, or the word
  };

  static bool take(const Format& f, const std::string& line, Line& l) {
    char word[256] = "";
    std::array<float, 18> v{};
    int got = 0;
    if (f.integers) {
      auto& w = l.whole;
      got = std::sscanf(line.c_str(), f.scan, &w[0], &w[1], &w[2], &w[3]);
    } else if (f.word) {
      got = std::sscanf(line.c_str(), f.scan, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                        &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14], &v[15],
                        &v[16], &v[17], word);
    } else {
      got = std::sscanf(line.c_str(), f.scan, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
    if (got != f.count + (f.word ? 1 : 0)) return false;
    for (std::size_t i = 0; i < v.size(); ++i) l.value[i] = v[i];
    l.text = word;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* probe = open_memstream(&text, &size);
    print(probe, f, l);
    std::fclose(probe);
    const bool same = line == std::string(text, size);
    std::free(text);
    return same;
  }

  static void print(std::FILE* out, const Format& f, const Line& l) {
    const auto& v = l.value;
    const auto& w = l.whole;
    if (f.integers)
      std::fprintf(out, f.print, w[0], w[1], w[2], w[3]);
    else if (f.word)
      std::fprintf(out, f.print, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                   v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], l.text.c_str());
    else
      std::fprintf(out, f.print, v[0], v[1], v[2], v[3], v[4], v[5]);
  }

  std::vector<Format> formats_;
  std::vector<Line> lines_;
};

// The baseline's file; aborts when its bytes are not the export's.
void checkSameBytes(const std::string& exported, const std::string& plain) {
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  if (read(exported) != read(plain)) {
    std::fprintf(stderr, "the baseline's bytes are not those of %s\n", exported.c_str());
    std::abort();
  }
}

void writePlain(const Reprint& plain, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  plain.write(out);
  std::fclose(out);
}

const std::vector<Reprint::Format> kStlFormats = {
    {" facet normal %f %f %f", " facet normal %f %f %f", 3, false, false},
    {"  vertex %f %f %f", "  vertex %f %f %f", 3, false, false},
};

// The STL file of the boxes' triangulated set; with range(0) 1 the set is
// made in the timed run (pass 1 and the triangulation), else once before.
void BM_StlExport(benchmark::State& state) {
  const bool triangulating = state.range(0) != 0;
  if (!openBoxes()) {
    state.SkipWithError("the drawing could not be opened");
    return;
  }
  const std::string& folder = sceneFolder();
  if (!qmCAD_CreateTriangulateSolidFile(nullptr, folder.c_str(), "boxes_tria") ||
      !solid2stl(nullptr, folder.c_str(), "boxes_tria", folder.c_str(), "boxes")) {
    state.SkipWithError("the STL file could not be written");
    return;
  }
  const Reprint plain(folder + "/boxes.stl", kStlFormats);
  writePlain(plain, folder + "/plain.stl");
  checkSameBytes(folder + "/boxes.stl", folder + "/plain.stl");
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state,
        [&] {
          if (triangulating)
            qmCAD_CreateTriangulateSolidFile(nullptr, folder.c_str(), "boxes_tria");
          solid2stl(nullptr, folder.c_str(), "boxes_tria", folder.c_str(), "boxes");
        },
        [&] { writePlain(plain, folder + "/plain.stl"); });
  }
  state.counters["lines"] = static_cast<double>(plain.numbered());
  timer.report(state);
  closecadfile();
}
BENCHMARK(BM_StlExport)
    ->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Coordinates, one to a line; group codes and names stay text.
const std::vector<Reprint::Format> kDxfFormats = {{"%f", "%f", 1, false, false}};

// The DXF file of the boxes' triangulated set, made once before: the
// writing alone.
void BM_SolidDxfExport(benchmark::State& state) {
  if (!openBoxes()) {
    state.SkipWithError("the drawing could not be opened");
    return;
  }
  const std::string& folder = sceneFolder();
  if (!qmCAD_CreateTriangulateSolidFile(nullptr, folder.c_str(), "boxes_tria") ||
      !solid2dxf(nullptr, folder.c_str(), "boxes_tria", folder.c_str(), "boxes")) {
    state.SkipWithError("the DXF file could not be written");
    return;
  }
  const Reprint plain(folder + "/boxes.dxf", kDxfFormats);
  writePlain(plain, folder + "/plain.dxf");
  checkSameBytes(folder + "/boxes.dxf", folder + "/plain.dxf");
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state, [&] { solid2dxf(nullptr, folder.c_str(), "boxes_tria", folder.c_str(), "boxes"); },
        [&] { writePlain(plain, folder + "/plain.dxf"); });
  }
  state.counters["lines"] = static_cast<double>(plain.numbered());
  timer.report(state);
  closecadfile();
}
BENCHMARK(BM_SolidDxfExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The scene of the boxes in the language range(0) (SCENE_RENDERER or
// SCENE_VRML), from pass 1 to the written file. Pass 1 and the
// triangulation alone run in the same iteration too, so that the writing
// apart from them can be told: writing_cpu_ratio is the subject's processor
// time less theirs, over the baseline's.
void BM_SceneExport(benchmark::State& state) {
  const short mode = static_cast<short>(state.range(0));
  const char* extension = mode == SCENE_VRML ? ".wrl" : ".lum";
  if (!openBoxes()) {
    state.SkipWithError("the drawing could not be opened");
    return;
  }
  const std::string& folder = sceneFolder();
  __qmCad_SetParms2Default();
  const auto generate = [&] {
    return _qmCad_GenerateRenderFile(nullptr, folder.c_str(), "szene", extension, mode);
  };
  if (generate() != 1) {
    state.SkipWithError("the scene could not be written");
    return;
  }
  const std::vector<Reprint::Format> formats =
      mode == SCENE_VRML
          ? std::vector<Reprint::Format>{{"\t\t\t%g %g %g,", "\t\t\t%g %g %g,", 3, false, false},
                                         {"\t\t\t\t%d, %d, %d, -1,", "\t\t\t\t%d, %d, %d, -1,", 3,
                                          true, false}}
          : std::vector<Reprint::Format>{
                {"\tsmooth_triangle{<%g,%g,%g><%g,%g,%g><%g,%g,%g><%g,%g,%g><%g,%g,%g><%g,%g,%g>"
                 " material{%255[^}]}}",
                 "\tsmooth_triangle{<%g,%g,%g><%g,%g,%g><%g,%g,%g><%g,%g,%g><%g,%g,%g><%g,%g,%g>"
                 " material{%s}}",
                 18, false, true},
                {"\ttriangle{<%g, %g, %g><%g, %g, %g><%g, %g, %g> material{%255[^}]}}",
                 "\ttriangle{<%g, %g, %g><%g, %g, %g><%g, %g, %g> material{%s}}", 9, false, true}};
  const std::string written = folder + "/szene" + extension;
  const std::string plainPath = folder + "/plain" + extension;
  const Reprint plain(written, formats);
  writePlain(plain, plainPath);
  checkSameBytes(written, plainPath);
  talvo_bench::PairedTimer timer;
  talvo_bench::Meter pass;
  for (auto _ : state) {
    timer.run(state, generate, [&] { writePlain(plain, plainPath); });
    pass.time([&] { qmCAD_CreateTriangulateSolidFile(nullptr, folder.c_str(), "pass_tria"); });
  }
  state.counters["lines"] = static_cast<double>(plain.numbered());
  timer.report(state);
  const double runs = talvo_bench::iterationsOf(state);
  pass.report(state, "pass_", runs);
  const double baselineCpu = timer.baseline().usage().cpu;
  state.counters["writing_cpu_ratio"] =
      baselineCpu > 0 ? (timer.subject().usage().cpu - pass.usage().cpu) / baselineCpu : 0.0;
  closecadfile();
}
BENCHMARK(BM_SceneExport)
    ->Arg(SCENE_RENDERER)->Arg(SCENE_VRML)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace scene_export_bench
