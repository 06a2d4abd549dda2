// The e-mail check over 10,000 addresses on 500 domains with a "host"
// stand-in on PATH that knows every domain: one lookup per distinct
// domain, against 500 runs of the same stand-in through qm_LaunchProgram
// as the baseline in the same iteration.
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_process.h"
#include "qm_sqlmeta.h"

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kAddresses = 10000;
constexpr int kDomains = 500;

// The constructor stops at the first step that fails, and the benchmark then reads the reason from
// error. The table must exist before readMetadata runs.
struct EmailDatabase : ScratchDatabase {
  std::string host;

  EmailDatabase() : ScratchDatabase("email_check") {
    if (!error.empty() || !fill() || !readMetadata()) return;
    host = folder + "/bin/host";
    mkdir((folder + "/bin").c_str(), 0700);
    std::ofstream(host) << "#!/bin/sh\necho \"$1 has address 192.0.2.1\"\n";
    chmod(host.c_str(), 0700);
    // The folder goes in front so that its host is found before an installed one; the rest of PATH
    // stays usable. Child processes inherit the change.
    setenv("PATH", (folder + "/bin:" + std::getenv("PATH")).c_str(), 1);
  }

  bool fill() {
    if (!run("create table adressen (Mandant_Id varchar(10) not null, Touched char(1), "
             "User_Id varchar(20), ListRec int, SUCHBEGRIFF varchar(50) not null, "
             "TYP int not null default 1, KONTENNUMMER int not null, NAME varchar(50), "
             "EMAIL varchar(80), primary key (Mandant_Id, SUCHBEGRIFF))"))
      return false;
    // Five inserts of 2,000 rows each keep the single statements moderate in size.
    for (int first = 0; first < kAddresses; first += 2000) {
      std::string insert =
          "insert into adressen (Mandant_Id, SUCHBEGRIFF, KONTENNUMMER, NAME, EMAIL) values ";
      for (int k = first; k < first + 2000 && k < kAddresses; ++k) {
        if (k != first) insert += ',';
        insert += "('1','A" + std::to_string(k) + "'," + std::to_string(10000 + k) + ",'Name','p" +
                  std::to_string(k) + "@d" + std::to_string(k % kDomains) + ".example')";
      }
      if (!run(insert)) return false;
    }
    return true;
  }
};

void BM_EmailCheck(benchmark::State& state) {
  EmailDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state,
        [] {
          // The answer must be queued before the call, which runs without a user to reply.
          qm_QueueAnswer(-1);  // start the check
          View_Adressen_CheckEmail(nullptr, nullptr);
        },
        [] {
          // These are the same 500 names as in the table, d0.example to d499.example, each
          // launched once.
          for (int k = 0; k < kDomains; ++k)
            benchmark::DoNotOptimize(
                qm_LaunchProgram({"host", "d" + std::to_string(k) + ".example"}).lines.size());
        });
  }
  // Answers left over must not reach a later benchmark in this process.
  qm_ClearAnswers();
  timer.report(state);
}
// The count is fixed because each iteration starts at least 500 processes for the baseline alone.
BENCHMARK(BM_EmailCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
