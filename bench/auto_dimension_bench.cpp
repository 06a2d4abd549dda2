// Benchmark of the automatic wall dimensions (command 86) on generated
// plans of 50 and 500 rooms of four walls, each drawn with its outline in
// the display list. The wall classification reads the whole display list
// once per scan line; the baseline in the same iteration walks the same
// display list with its iterator once per scan line of the same sweep. The
// counter "ratio" is command 86 over the baseline (goal: at most 3),
// "allocations" the operator new calls per run (none per segment),
// "notices" the "Zu viele Kanten" notices of a run (answered from the queue).
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "text_settings.h"
#include "wall_fixture.h"

#include "building_commands.h"
#include "display_list.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kStem[] = "auto_dimension";
constexpr float kStep = 0.25f;
constexpr float kRoomWidth = 5, kRoomDepth = 4, kGap = 1;
constexpr int kRoomsPerRow = 25;

bool frameReady() {
  static const bool ready = [] {
    static char program[] = "auto_dimension_bench";
    return talvo_bench::startListFrame(program, kStem);
  }();
  return ready;
}

// The dimension texts need the substitute font.
bool textsReady() {
  static TextParameters text{};
  static const bool ready = [] {
    const std::string use = talvo_bench::scratchFolder(kStem) + "/use";
    if (!talvo_test::installSubstituteFont(use)) return false;
    setenv("QM_USE", use.c_str(), 1);
    std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                  use.c_str());
    talvo_test::fillTextSettings(text);
    return true;
  }();
  zeichnung.textParameters = &text;
  zeichnung.Dimension_Size = 0.0025f;
  std::snprintf(zeichnung.Dimension_Font, sizeof zeichnung.Dimension_Font, "%s", "arialn");
  return ready;
}

// A chain of more than 9,999 cuts shows the modal "Zu viele Kanten" notice
// (the inner chains of a large plan do): each run queues an answer for
// every chain it may write and counts the notices that took one.
constexpr int kChainsAtMost = 4 * 4;

void queueNoticeAnswers() {
  qm_ClearAnswers();
  for (int i = 0; i < kChainsAtMost; ++i) qm_QueueAnswer(-1);
}

int noticesShown() {
  int left = 0, answer = 0;
  while (qm_TakeQueuedAnswer(&answer)) ++left;
  return kChainsAtMost - left;
}

// Rooms in rows of 25, 0.24 thick walls, a metre apart.
talvo_test::FixtureDrawing plan(int rooms) {
  talvo_test::FixtureDrawing drawing;
  for (int i = 0; i < rooms; ++i) {
    const float x = static_cast<float>(i % kRoomsPerRow) * (kRoomWidth + kGap);
    const float y = static_cast<float>(i / kRoomsPerRow) * (kRoomDepth + kGap);
    talvo_test::addRoom(drawing, x, y, x + kRoomWidth, y + kRoomDepth, 0.12f);
  }
  return drawing;
}

// The scan lines of the classification's sweep over the plan's extent.
int scanLines(int rooms) {
  const int columns = rooms < kRoomsPerRow ? rooms : kRoomsPerRow;
  const int rows = (rooms + kRoomsPerRow - 1) / kRoomsPerRow;
  const float width = static_cast<float>(columns) * (kRoomWidth + kGap) - kGap + 0.24f;
  const float depth = static_cast<float>(rows) * (kRoomDepth + kGap) - kGap + 0.24f;
  return static_cast<int>(std::ceil((width + 2) / kStep) + std::ceil((depth + 2) / kStep));
}

// The display list walked with its iterator once per scan line, each
// entry's application type read as the classification reads it.
long plainWalks(int lines) {
  long seen = 0;
  for (int k = 0; k < lines; ++k) {
    short iterator = 1;
    std::int32_t position = 0, end = 0;
    while (functiongetnextvalidpicindex_short(&iterator, &position, &end) != 0)
      seen += picindex.applicationType == APPLICATION_WALL_LINE ? 1 : 0;
  }
  return seen;
}

void BM_AutoDimension(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  if (!textsReady()) {
    state.SkipWithError("Liberation Sans Narrow missing (fonts-liberation)");
    return;
  }
  const int rooms = static_cast<int>(state.range(0));
  const talvo_test::FixtureDrawing drawing = plan(rooms);
  const std::string folder = talvo_bench::scratchFolder(kStem);
  const int lines = scanLines(rooms);
  long allocations = 0;
  int notices = 0;
  talvo_bench::PairedTimer timer;
  talvo_bench::timeOnNewDrawings(
      state, timer, folder,
      [&](const std::string& name) {
        talvo_bench::openPlanDrawing(drawing, kStem, name, 1);
        return talvosys.displayEntryCount > 0;
      },
      [&] {
        queueNoticeAnswers();
        const long before = talvo_bench::newCalls.load();
        drawmasshelplines(nullptr, 1);
        allocations += talvo_bench::newCalls.load() - before;
      },
      [&] { notices = noticesShown(); }, [&] { benchmark::DoNotOptimize(plainWalks(lines)); });
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["scan_lines"] = lines;
  state.counters["entries"] = talvosys.displayEntryCount;
  state.counters["notices"] = notices;
}
BENCHMARK(BM_AutoDimension)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
