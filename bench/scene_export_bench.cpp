// Benchmarks of the 3D exports. The mesh optimiser on 10^5 and 10^6
// triangles of one material: the time per triangle of the large group over
// that of ten small ones (the counter "ratio") must stay within 3 (sorts and
// split search n log n). A repeated look-up in a full texture table of 4096
// records beside one plain compare of the same names. The STL writer on a
// grid of boxes beside fprintf of the same facets into a buffered file.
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
#include <string>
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

}  // namespace scene_export_bench
