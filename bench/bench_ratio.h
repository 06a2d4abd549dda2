// A subject and its plain baseline timed in the same iteration, one after
// the other, so that both see the same machine; the benchmark's time is the
// subject's (manual time) and the counter "ratio" is subject / baseline.
// Beside the wall clock each side counts its processor time (user and
// system) and its minor page faults, which do not depend on how busy the
// machine is or what a fresh page costs on it.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>

namespace talvo_bench {

// Processor time and minor page faults of this process so far.
struct Usage {
  double cpu = 0.0;  // seconds, user + system
  double minflt = 0.0;

  static Usage now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), static_cast<double>(u.ru_minflt)};
  }
  Usage& operator+=(const Usage& o) {
    cpu += o.cpu;
    minflt += o.minflt;
    return *this;
  }
  friend Usage operator-(const Usage& a, const Usage& b) { return {a.cpu - b.cpu, a.minflt - b.minflt}; }
};

// Wall time, processor time and minor faults of the pieces of work it ran.
class Meter {
 public:
  // Runs `work`, adds its figures, returns its wall seconds.
  template <typename Work>
  double time(Work&& work) {
    const Usage before = Usage::now();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    usage_ += Usage::now() - before;
    wall_ += spent;
    return spent;
  }

  // Adds figures measured elsewhere (in a child process).
  void add(double wall, const Usage& usage) {
    wall_ += wall;
    usage_ += usage;
  }

  double wall() const { return wall_; }
  const Usage& usage() const { return usage_; }

  // The counters `<prefix>cpu_ms` and `<prefix>minflt` per unit.
  void report(benchmark::State& state, const std::string& prefix, double units) const {
    state.counters[prefix + "cpu_ms"] = usage_.cpu * 1e3 / units;
    state.counters[prefix + "minflt"] = usage_.minflt / units;
  }

 private:
  double wall_ = 0.0;
  Usage usage_;
};

// The iterations of a benchmark as units, at least one.
inline double iterationsOf(const benchmark::State& state) {
  return state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
}

// For a benchmark without a paired baseline: processor time and minor
// faults of its whole loop, per iteration, from construction to report.
class LoopUsage {
 public:
  LoopUsage() : start_(Usage::now()) {}
  void report(benchmark::State& state) const {
    const Usage spent = Usage::now() - start_;
    const double runs = iterationsOf(state);
    state.counters["cpu_ms"] = spent.cpu * 1e3 / runs;
    state.counters["minflt"] = spent.minflt / runs;
  }

 private:
  Usage start_;
};

class PairedTimer {
 public:
  template <typename Subject, typename Baseline>
  void run(benchmark::State& state, Subject&& subject, Baseline&& baseline) {
    timeSubject(state, subject);
    timeBaseline(baseline);
  }

  // Both halves once in a child forked from this process, timed there: the
  // figures of a first run in a process that has not done the work yet
  // (its page buffers and heap as fresh as this process's). False, with
  // nothing counted, when the child cannot run or does not report.
  template <typename Subject, typename Baseline>
  bool runInChild(benchmark::State& state, Subject&& subject, Baseline&& baseline) {
    struct Figures {
      double wall[2];
      Usage usage[2];
    };
    int ends[2];
    if (::pipe(ends) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      Meter first, second;
      first.time(subject);
      second.time(baseline);
      const Figures sent{{first.wall(), second.wall()}, {first.usage(), second.usage()}};
      // No exit handler of this process may run twice.
      ::_exit(::write(ends[1], &sent, sizeof sent) == sizeof sent ? 0 : 1);
    }
    ::close(ends[1]);
    Figures got{};
    std::size_t taken = 0;
    while (child > 0 && taken < sizeof got) {
      const ssize_t done = ::read(ends[0], reinterpret_cast<char*>(&got) + taken, sizeof got - taken);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) break;
      taken += static_cast<std::size_t>(done);
    }
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || taken != sizeof got)
      return false;
    state.SetIterationTime(got.wall[0]);
    subject_.add(got.wall[0], got.usage[0]);
    baseline_.add(got.wall[1], got.usage[1]);
    return true;
  }

  // A pair measured elsewhere, each half in a fresh process of its own.
  void addPair(benchmark::State& state, double subjectWall, const Usage& subjectUsage,
               double baselineWall, const Usage& baselineUsage) {
    state.SetIterationTime(subjectWall);
    subject_.add(subjectWall, subjectUsage);
    baseline_.add(baselineWall, baselineUsage);
  }

  // The two halves apart, for work between them that neither side counts.
  template <typename Work>
  void timeSubject(benchmark::State& state, Work&& work) {
    state.SetIterationTime(subject_.time(work));
  }
  template <typename Work>
  void timeBaseline(Work&& work) {
    baseline_.time(work);
  }

  const Meter& subject() const { return subject_; }
  const Meter& baseline() const { return baseline_; }

  // Per iteration: the baseline's wall time, both sides' processor time
  // and minor faults, and the ratios of wall and processor time.
  void report(benchmark::State& state) const {
    const double runs = iterationsOf(state);
    state.counters["baseline_ms"] = baseline_.wall() * 1e3 / runs;
    state.counters["ratio"] = baseline_.wall() > 0 ? subject_.wall() / baseline_.wall() : 0.0;
    subject_.report(state, "", runs);
    baseline_.report(state, "baseline_", runs);
    state.counters["cpu_ratio"] =
        baseline_.usage().cpu > 0 ? subject_.usage().cpu / baseline_.usage().cpu : 0.0;
  }

 private:
  Meter subject_;
  Meter baseline_;
};

}  // namespace talvo_bench
