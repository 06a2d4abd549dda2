// Cost of the client rule, which every statement passes, against the bare
// lexer pass over the same text in the same run: a 200-byte one-table
// select, a 2 KB statement with three sub-selects and a union, a 1 MB insert
// and a 1 MB condition. Counters: rule_to_lexer (goal: at most 2) and
// rule_ns_per_byte (goal: the same for 200 bytes and 1 MB, the rule being
// linear in the statement's length).
#include "client_rule.h"
#include "sql_lexer.h"

#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kClient = "\"1\"";
constexpr std::size_t kMegabyte = 1 << 20;

std::string padded(std::string statement, std::size_t size) {
  while (statement.size() + 1 < size) statement += ' ';
  statement += ';';
  return statement;
}

std::string shortSelect() {
  return padded(
      "select NR, NAME, STRASSE, ORT from adressen where NAME like 'M%' and ORT='Berlin' "
      "and PLZ between '10000' and '14999' order by NAME, ORT limit 50",
      200);
}

std::string subSelectsAndUnion() {
  std::string statement =
      "select a.NR, a.NAME, a.ORT, (select count(*) from auftrag u where u.KUNDE=a.NR and "
      "u.DATUM>='2024-01-01') as AUFTRAEGE from adressen a where a.NR in (select KUNDE from "
      "rechnung where BETRAG > 1000 and STATUS in ('offen', 'gemahnt')) and exists (select 1 "
      "from projekt p where p.KUNDE=a.NR and p.NAME like '%Schule%') and a.NAME <> 'x where y'";
  statement += " union select NR, NAME, ORT, 0 from lieferant where ORT='Berlin' and (";
  for (int k = 0; statement.size() < 1980; ++k) {
    if (k > 0) statement += " or ";
    statement += "NAME='Lieferant " + std::to_string(k) + "'";
  }
  statement += ") order by 2";
  return padded(statement, 2048);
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

// The baseline: every token of the statement, nothing else.
std::size_t lexOnly(const std::string& statement) {
  SqlLexer lexer(statement);
  std::size_t tokens = 0;
  Token token;
  for (lexer.next(token); token.kind != TokenKind::End; lexer.next(token)) ++tokens;
  return tokens;
}

void BM_ClientRule(benchmark::State& state, std::string (*make)()) {
  const std::string statement = make();
  if (!applyClientRule(statement, kClient).namesClient) {
    state.SkipWithError("statement refused");
    return;
  }
  talvo_bench::Meter lexer, rule;
  for (auto _ : state) {
    lexer.time([&] { benchmark::DoNotOptimize(lexOnly(statement)); });
    rule.time([&] {
      ClientRuleResult result = applyClientRule(statement, kClient);
      benchmark::DoNotOptimize(result);
    });
  }
  const double runs = talvo_bench::iterationsOf(state);
  const double lexerNs = lexer.wall() * 1e9, ruleNs = rule.wall() * 1e9;
  state.counters["lexer_ns"] = lexerNs / runs;
  state.counters["rule_ns"] = ruleNs / runs;
  state.counters["rule_to_lexer"] = ruleNs / lexerNs;
  state.counters["rule_ns_per_byte"] = ruleNs / runs / static_cast<double>(statement.size());
  rule.report(state, "", runs);
  lexer.report(state, "baseline_", runs);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(statement.size()));
}

BENCHMARK_CAPTURE(BM_ClientRule, select_200_bytes, shortSelect);
BENCHMARK_CAPTURE(BM_ClientRule, sub_selects_union_2_kb, subSelectsAndUnion);
BENCHMARK_CAPTURE(BM_ClientRule, insert_1_mb, largeInsert)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClientRule, condition_1_mb, largeCondition)->Unit(benchmark::kMillisecond);

}  // namespace
