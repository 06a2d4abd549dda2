// Benchmarks of the choosers. The directory chooser's walk of a tree of
// 20,021 folders (listings and link tests, no widgets) beside a plain nftw
// walk of the same tree, with the listings per folder (opendir counted);
// and a second opening of the file chooser on a folder of 500 PNGs with
// previews beside a plain read of those previews, with the converter runs
// and preview reads per opening (both counted by interposers).
#include "qm_choosers.h"
#include "qm_frame.h"
#include "qm_images.h"
#include "qm_view.h"

#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <X11/xpm.h>
#include <dlfcn.h>
#include <ftw.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Measures the choosers by time and by the work they cause. Two functions defined here stand in
// for the picture converter and the XPM reader and count their calls; folder openings come from a
// shared counter. Each benchmark reads its counters just before and just after the timed call, and
// only then runs the plain baseline, whose own calls would otherwise be included. The folder tree
// and the pictures are built once, on first use, and shared by all iterations.
std::atomic<long> conversions{0};
std::atomic<long> previewReads{0};

}  // namespace

// The converter of the file chooser, counted (no picture is made).
int qm_ScalePngFile2NewXpm(const char*, const char*, int, int) {
  // Relaxed order is enough: the counter guards no other data.
  conversions.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

// A definition in the executable takes precedence over the shared library's, so calls from the
// choosers and from the baseline both arrive here.
extern "C" int XpmReadFileToXpmImage(const char* file, XpmImage* image, XpmInfo* info) {
  using Read = int (*)(const char*, XpmImage*, XpmInfo*);
  // RTLD_NEXT finds the library's own function behind this one; a plain lookup by name could
  // return this function and recurse without end.
  static const auto next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "XpmReadFileToXpmImage"));
  previewReads.fetch_add(1, std::memory_order_relaxed);
  return next(file, image, info);
}

namespace {

using talvo_bench::foldersOpened;

// 20 folders, then 20 x 20 = 400, then 400 x 49 = 19,600 leaves: 20,020 below the start folder.
constexpr int kTop = 20, kMiddle = 20, kLeaves = 49;
// Below the start folder; with it, 20,021 folders.
constexpr long kBelow = kTop + kTop * kMiddle + kTop * kMiddle * kLeaves;
constexpr long kFolders = kBelow + 1;

const std::string& folderTree() {
  static const std::string root = [] {
    const std::string base = talvo_bench::scratchFolder("tree") + "/S";
    // Only the leaves are named; create_directories makes the two levels above them on the way.
    for (int a = 0; a < kTop; ++a)
      for (int b = 0; b < kMiddle; ++b)
        for (int c = 0; c < kLeaves; ++c)
          std::filesystem::create_directories(base + "/a" + std::to_string(a) + "/b" +
                                              std::to_string(b) + "/c" + std::to_string(c));
    return base;
  }();
  return root;
}

// Global because nftw passes no user data to its callback; reset before each walk, so it holds the
// last walk's count.
long nftwFolders = 0;
int countFolder(const char*, const struct stat*, int type, struct FTW*) {
  if (type == FTW_D) ++nftwFolders;
  // Zero tells nftw to go on; another value would end the walk.
  return 0;
}

void BM_DirectoryTreeWalk(benchmark::State& state) {
  const std::string& root = folderTree();
  talvo_bench::PairedTimer timer;
  long listings = 0;
  std::size_t nodes = 0;
  for (auto _ : state) {
    const long before = foldersOpened.load();
    timer.timeSubject(state, [&] { nodes = qm_ReadDirectoryTree(root).size(); });
    listings += foldersOpened.load() - before;
    timer.timeBaseline([&] {
      nftwFolders = 0;
      // FTW_PHYS keeps the walk from following links. The 64 descriptors exceed the tree's four
      // levels, so nftw need not close and reopen folders.
      nftw(root.c_str(), countFolder, 64, FTW_PHYS);
    });
  }
  timer.report(state);
  state.counters["folders"] = static_cast<double>(nodes + 1);
  // One opening per folder gives 1: three iterations with 60,063 openings, divided by 3 and by
  // 20,021.
  state.counters["listings_per_folder"] =
      static_cast<double>(listings) / static_cast<double>(state.iterations()) /
      static_cast<double>(kFolders);
  // The chooser's result leaves out the start folder while nftw counts it, hence 20,020 against
  // 20,021. Only the last iteration's numbers are checked.
  if (nodes != static_cast<std::size_t>(kBelow) || nftwFolders != kFolders)
    state.SkipWithError("the walks did not see every folder");
}
BENCHMARK(BM_DirectoryTreeWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- A folder of PNGs with previews -------------------------------------------------

constexpr int kPictures = 500;

const std::string& pictureFolder() {
  static const std::string folder = [] {
    const std::string path = talvo_bench::scratchFolder("pictures");
    // An 8 x 8 picture, left half red and right half transparent; the transparent colour makes the
    // library create a mask besides the pixmap.
    std::string preview = "/* XPM */\nstatic char* p[] = {\n\"8 8 2 1\",\n\". c #ff0000\",\n"
                          "\"+ c None\",\n";
    for (int row = 0; row < 8; ++row) preview += "\"....++++\",\n";
    preview += "};\n";
    for (int n = 0; n < kPictures; ++n) {
      char stem[32];
      std::snprintf(stem, sizeof stem, "/bild%03d", n);
      // Just the PNG signature without any image data, which suffices because the converter above
      // never opens the file.
      std::ofstream(path + stem + ".png") << "\x89PNG\r\n\x1a\n";
      std::ofstream(path + stem + ".xpm") << preview;
    }
    return path;
  }();
  return folder;
}

bool frameReady() {
  static const bool ready = [] {
    static std::string name = "chooser_bench" + std::to_string(static_cast<long>(getpid()));
    return talvo_bench::startFrame(name.data(), 1) && qmWidget_TopLevel != nullptr;
  }();
  return ready;
}

// Does for each preview what showing it needs at least: read the file, create the pixmaps on the
// server, release everything. An unreadable preview is passed over.
void readPreviewsPlainly(const std::string& folder) {
  Display* display = XtDisplay(qmWidget_TopLevel);
  const Window root = DefaultRootWindow(display);
  for (int n = 0; n < kPictures; ++n) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "/bild%03d.xpm", n);
    std::string path = folder + stem;
    XpmImage image{};
    XpmInfo info{};
    if (XpmReadFileToXpmImage(path.data(), &image, &info) != XpmSuccess) continue;
    // Both start as None, so only pixmaps that were really created are freed.
    Pixmap pixmap = None, mask = None;
    XpmCreatePixmapFromXpmImage(display, root, &image, &pixmap, &mask, nullptr);
    if (pixmap != None) XFreePixmap(display, pixmap);
    if (mask != None) XFreePixmap(display, mask);
    XpmFreeXpmImage(&image);
    XpmFreeXpmInfo(&info);
  }
}

void BM_FileChooserSecondOpening(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no frame on this display");
    return;
  }
  const std::string& folder = pictureFolder();
  // The view pointer and both buffers live outside the loop, so every opening works on the same
  // ones.
  ViewRecord* view = nullptr;
  char directory[kChooserBufferSize];
  char name[kChooserBufferSize] = "";
  std::snprintf(directory, sizeof directory, "%s", folder.c_str());
  auto open = [&] {
    qmVw_FileSelectionWidget(qmWidget_TopLevel, &view, "fileselection", "Bilder", directory, name,
                             "*.png", nullptr, nullptr, nullptr, 0, "Info", 0, 0);
  };
  open();  // the first opening builds the chooser
  talvo_bench::PairedTimer timer;
  long converted = 0, read = 0;
  for (auto _ : state) {
    const long convertedBefore = conversions.load();
    const long readBefore = previewReads.load();
    timer.timeSubject(state, open);
    // Taken before the baseline, whose 500 reads go through the same counting function.
    converted += conversions.load() - convertedBefore;
    read += previewReads.load() - readBefore;
    timer.timeBaseline([&] { readPreviewsPlainly(folder); });
  }
  timer.report(state);
  const double runs = static_cast<double>(state.iterations());
  state.counters["conversions"] = static_cast<double>(converted) / runs;
  // 1 means each preview was read once per opening, 0 that none was read again.
  state.counters["reads_per_preview"] = static_cast<double>(read) / runs / kPictures;
}
BENCHMARK(BM_FileChooserSecondOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
