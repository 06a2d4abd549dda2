// Cost of the field event dispatch, which runs per row of every grid
// refresh: qm_ExecuteUserDefinedRoutines over the 256 fields of a view with
// routines in banks 0 and 7, beside a plain loop calling the same routines
// through arrays of pointers of the same shape, in the same run. Reports the
// ratio and the allocations per call (none expected).
#include "bench_counters.h"
#include "bench_ratio.h"

#include "qm_view.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFields = kMaxViewFields;
constexpr short kCode = EV_AFTER_GRID_ROW;
constexpr int kRounds = 200;

long touched = 0;

int bankZero(Widget, ViewRecord*, XtPointer) { return static_cast<int>(++touched); }
int bankSeven(Widget, ViewRecord*, XtPointer, short code) {
  touched += code;
  return static_cast<int>(touched);
}

struct PlainRoutines {
  ViewRoutine banks[kEventBanks - 1];
  ViewCodeRoutine last;
};

void BM_FieldEventDispatch(benchmark::State& state) {
  std::vector<std::unique_ptr<ViewField>> fields;
  std::vector<PlainRoutines> plain(kFields);
  for (int i = 0; i < kFields; ++i) {
    fields.push_back(std::make_unique<ViewField>());
    fields.back()->events.bank[0][kCode] = bankZero;
    fields.back()->events.bank7[kCode] = bankSeven;
    plain[static_cast<std::size_t>(i)].banks[0] = bankZero;
    plain[static_cast<std::size_t>(i)].last = bankSeven;
  }
  ViewRecord* view = nullptr;
  double dispatchNs = 0.0;
  double plainNs = 0.0;
  long allocations = 0;
  long calls = 0;
  talvo_bench::Meter dispatch, plainCalls;
  for (auto _ : state) {
    const long newBefore = talvo_bench::newCalls.load();
    dispatchNs += 1e9 * dispatch.time([&] {
      for (int round = 0; round < kRounds; ++round)
        for (const auto& field : fields)
          benchmark::DoNotOptimize(
              qm_ExecuteUserDefinedRoutines(nullptr, field.get(), view, kCode));
    });
    allocations += talvo_bench::newCalls.load() - newBefore;

    plainNs += 1e9 * plainCalls.time([&] {
      for (int round = 0; round < kRounds; ++round) {
        for (const PlainRoutines& routines : plain) {
          int result = 0;
          for (ViewRoutine routine : routines.banks)
            if (routine != nullptr) result = routine(nullptr, view, nullptr);
          if (routines.last != nullptr) result = routines.last(nullptr, view, nullptr, kCode);
          benchmark::DoNotOptimize(result);
        }
      }
    });
    calls += static_cast<long>(kRounds) * kFields;
  }
  const double count = calls > 0 ? static_cast<double>(calls) : 1.0;
  state.counters["ns_per_dispatch"] = dispatchNs / count;
  state.counters["ns_per_plain_call"] = plainNs / count;
  state.counters["ratio"] = plainNs > 0.0 ? dispatchNs / plainNs : 0.0;
  dispatch.report(state, "dispatch_", count);
  plainCalls.report(state, "baseline_call_", count);
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_dispatch"] = static_cast<double>(allocations) / count;
#endif
  state.SetItemsProcessed(calls);
}
BENCHMARK(BM_FieldEventDispatch)->Unit(benchmark::kMillisecond);

}  // namespace
