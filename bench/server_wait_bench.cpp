// The wait shown while a statement waits (server_wait.cpp) is armed around
// every blocking call of the client library, so every statement of the
// program pays for the arming. 1,000 short statements through the program's
// road (qmSql_Find: the client rule, the send and the stored result, each
// blocking call armed) beside the same texts sent with mysql_real_query and
// stored with mysql_store_result on the same connection; and the arming
// alone: those bare calls each inside a ServerWait, as the road arms them,
// beside the bare calls. The frame's top level is realised with a few
// pop-up shells, as the program's is. Each pair is timed also as the first
// run of a process: in a child forked before anything was armed there, which
// opens the watcher's connection to the display at its first statement.
#include "server_wait.h"

#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_system.h"

#include "bench_database.h"
#include "bench_frame.h"
#include "bench_ratio.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Form.h>
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr int kStatements = 1000;
constexpr int kPopUpShells = 6;

// The statements: "select 1" in raw mode, and a one-row select of the
// client table, which the client rule amends.
struct Statement {
  const char* text;
  bool raw;
};
constexpr Statement kStatementKinds[] = {
    {"select 1;", true},
    {"select `MANDANTEN_NR` from `mandant` where `MANDANTEN_NR` = 1;", false},
};

std::string lastSent;
void noteSent(const char* statement, unsigned long length) { lastSent.assign(statement, length); }

// The frame with its top level and pop-up shells realised, and a scratch
// database with one client on the program's connection `mysql`.
struct WaitSetup {
  std::string error;
  ScratchDatabase* database = nullptr;

  WaitSetup() {
    static std::string name = "server_wait_bench" + std::to_string(static_cast<long>(getpid()));
    if (!talvo_bench::startFrame(name.data(), 1) || qmWidget_TopLevel == nullptr) {
      error = "no frame";
      return;
    }
    const int frameMode = modul_init_mode;
    XtRealizeWidget(qmWidget_TopLevel);
    for (int i = 0; i < kPopUpShells; ++i) {
      Widget shell =
          XtVaCreatePopupShell("popup", transientShellWidgetClass, qmWidget_TopLevel, nullptr);
      XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, XmNwidth, 200, XmNheight, 100,
                              nullptr);
      XtRealizeWidget(shell);
    }
    talvo_bench::drainFrameEvents();
    database = new ScratchDatabase("serverwait");
    if (!database->error.empty() || !database->readMetadata()) {
      error = database->error;
      return;
    }
    // The scratch database is made as without windows; the statements run
    // with them, as in the program.
    modul_init_mode = frameMode;
  }
};

WaitSetup* readySetup(benchmark::State& state) {
  static WaitSetup setup;
  if (setup.error.empty()) return &setup;
  state.SkipWithError(setup.error.c_str());
  return nullptr;
}

// The text the road sends for `statement` (amended by the client rule).
std::string sentText(const Statement& statement) {
  std::optional<RawMode> raw;
  if (statement.raw) raw.emplace();
  lastSent.clear();
  qmSql_SetStatementObserver(noteSent);
  qmSql_Find(statement.text);
  qmSql_SetStatementObserver(nullptr);
  return lastSent;
}

// The rows found by kStatements runs through the road.
long throughTheRoad(const Statement& statement) {
  std::optional<RawMode> raw;
  if (statement.raw) raw.emplace();
  long found = 0;
  for (int i = 0; i < kStatements; ++i) found += qmSql_Find(statement.text) ? 1 : 0;
  return found;
}

// One statement sent and its result stored and freed, each call inside a
// ServerWait when `armed`; whether it found a row.
bool sentPlainly(const std::string& text, bool armed) {
  std::optional<ServerWait> sending;
  if (armed) sending.emplace();
  const bool sent = mysql_real_query(mysql, text.data(), text.size()) == 0;
  sending.reset();
  if (!sent) return false;
  std::optional<ServerWait> storing;
  if (armed) storing.emplace();
  MYSQL_RES* result = mysql_store_result(mysql);
  storing.reset();
  if (result == nullptr) return false;
  const bool found = mysql_num_rows(result) > 0;
  mysql_free_result(result);
  return found;
}

long plainly(const std::string& text, bool armed) {
  long found = 0;
  for (int i = 0; i < kStatements; ++i) found += sentPlainly(text, armed) ? 1 : 0;
  return found;
}

// The threads of this process: the watcher is one once a wait was armed.
long threadsOfProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<long>(std::distance(begin(tasks), end(tasks)));
}

// Runs the pair in this process or, with `inChild`, in a child forked for
// each iteration; the subject and the baseline must find a row each time.
template <typename Subject, typename Baseline>
void timePair(benchmark::State& state, bool inChild, Subject subject, Baseline baseline) {
  talvo_bench::PairedTimer timer;
  long found = 0, expected = 0;
  for (auto _ : state) {
    if (!inChild) {
      timer.run(state, [&] { found += subject(); }, [&] { found += baseline(); });
      expected += 2L * kStatements;
    } else if (!timer.runInChild(state, subject, baseline)) {
      state.SkipWithError("the child process failed");
      break;
    }
  }
  if (found != expected) state.SkipWithError("a statement found no row");
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * kStatements);
}

// Argument "statement": 0 "select 1" in raw mode, 1 a one-row select under
// the client rule.
void roadBeside(benchmark::State& state, bool inChild) {
  if (readySetup(state) == nullptr) return;
  const Statement& statement = kStatementKinds[state.range(0)];
  const std::string text = sentText(statement);
  if (text.empty()) {
    state.SkipWithError("the road sent nothing");
    return;
  }
  if (!inChild && threadsOfProcess() < 2) {
    state.SkipWithError("no wait was armed: the watcher thread is missing");
    return;
  }
  timePair(
      state, inChild, [&] { return throughTheRoad(statement); },
      [&] { return plainly(text, false); });
}

void BM_StatementsThroughTheArmedRoad(benchmark::State& state) { roadBeside(state, false); }
BENCHMARK(BM_StatementsThroughTheArmedRoad)
    ->Arg(0)->Arg(1)->ArgNames({"statement"})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StatementsThroughTheArmedRoadFirstInProcess(benchmark::State& state) {
  roadBeside(state, true);
}
BENCHMARK(BM_StatementsThroughTheArmedRoadFirstInProcess)
    ->Arg(0)->Arg(1)->ArgNames({"statement"})->UseManualTime()->Unit(benchmark::kMillisecond);

// The arming alone: each bare call inside a ServerWait beside the bare calls.
void armedBeside(benchmark::State& state, bool inChild) {
  if (readySetup(state) == nullptr) return;
  const std::string text = "select 1;";
  timePair(
      state, inChild, [&] { return plainly(text, true); }, [&] { return plainly(text, false); });
}

void BM_ServerWaitArming(benchmark::State& state) { armedBeside(state, false); }
BENCHMARK(BM_ServerWaitArming)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ServerWaitArmingFirstInProcess(benchmark::State& state) { armedBeside(state, true); }
BENCHMARK(BM_ServerWaitArmingFirstInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
