// Private folders of the benchmark binary, removed at exit.
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace talvo_bench {

namespace {

// Makes one folder per stem on first request and hands the same path back afterwards. The paths
// live in a function-local static map, whose destructor removes the folders when the process exits
// normally and drops any error.
struct Folders {
  std::map<std::string, std::string> byStem;
  ~Folders() {
    for (const auto& [stem, path] : byStem) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
};

Folders& folders() {
  static Folders all;
  return all;
}

}  // namespace

const std::string& scratchFolder(const char* stem) {
  Folders& all = folders();
  const auto found = all.byStem.find(stem);
  if (found != all.byStem.end()) return found->second;
  const char* base = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
  pattern += "/talvo-";
  pattern += stem;
  pattern += "-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  // Map nodes do not move, so the returned reference survives later insertions.
  return all.byStem.emplace(stem, name.data()).first->second;
}

void readLinesPlainly(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  long lines = 0;
  while (std::getline(in, line)) ++lines;
  benchmark::DoNotOptimize(lines);
}

}  // namespace talvo_bench
