// A subject and its plain baseline timed in the same iteration, one after
// the other, so that both see the same machine; the benchmark's time is the
// subject's (manual time) and the counter "ratio" is subject / baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace talvo_bench {

class PairedTimer {
 public:
  template <typename Subject, typename Baseline>
  void run(benchmark::State& state, Subject&& subject, Baseline&& baseline) {
    timeSubject(state, subject);
    timeBaseline(baseline);
  }

  // The two halves apart, for work between them that neither side counts.
  template <typename Work>
  void timeSubject(benchmark::State& state, Work&& work) {
    const double spent = seconds(work);
    subject_ += spent;
    state.SetIterationTime(spent);
  }
  template <typename Work>
  void timeBaseline(Work&& work) {
    baseline_ += seconds(work);
  }

  void report(benchmark::State& state) const {
    const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["baseline_ms"] = baseline_ * 1e3 / runs;
    state.counters["ratio"] = baseline_ > 0 ? subject_ / baseline_ : 0.0;
  }

 private:
  template <typename Work>
  static double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double subject_ = 0.0;
  double baseline_ = 0.0;
};

}  // namespace talvo_bench
