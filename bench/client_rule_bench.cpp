// Cost per byte of the client rule, which every statement passes: a short
// select against a 1 MB insert and a 1 MB condition. The lexer reads each
// statement once, so the bytes per second should not fall with the length.
#include "client_rule.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kClient = "\"1\"";
constexpr std::size_t kMegabyte = 1 << 20;

std::string shortSelect() {
  std::string statement =
      "select NR, NAME, STRASSE, ORT from adressen where NAME like 'M%' and ORT='Berlin' "
      "and NR in (select NR from auftrag where DATUM>='2024-01-01') order by NAME, ORT";
  while (statement.size() < 199) statement += ' ';
  statement += ';';
  return statement;
}

// Rows of values with quotes, escapes and words the rule looks for.
std::string largeInsert() {
  std::string statement = "insert into artikel (mandant_id, NR, NAME, TEXT) values ";
  for (int row = 0; statement.size() < kMegabyte; ++row) {
    if (row > 0) statement += ", ";
    statement += "(\"1\", ";
    statement += std::to_string(row);
    statement += ", 'Fenster \\'Typ A\\' where', \"Rahmen (Holz) -- order by \\\"x\\\"\")";
  }
  statement += ';';
  return statement;
}

std::string largeCondition() {
  std::string statement = "select NR from artikel where NR in (";
  for (int row = 0; statement.size() < kMegabyte; ++row) {
    if (row > 0) statement += ',';
    statement += std::to_string(row);
  }
  statement += ") or NAME='x where y' order by NR;";
  return statement;
}

void runRule(benchmark::State& state, const std::string& statement) {
  for (auto _ : state) {
    ClientRuleResult result = applyClientRule(statement, kClient);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(statement.size()));
}

void BM_ClientRuleShortSelect(benchmark::State& state) { runRule(state, shortSelect()); }
void BM_ClientRuleLargeInsert(benchmark::State& state) { runRule(state, largeInsert()); }
void BM_ClientRuleLargeCondition(benchmark::State& state) { runRule(state, largeCondition()); }

BENCHMARK(BM_ClientRuleShortSelect);
BENCHMARK(BM_ClientRuleLargeInsert);
BENCHMARK(BM_ClientRuleLargeCondition);

}  // namespace
