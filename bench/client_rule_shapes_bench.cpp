// The client rule on a stream of statements of one shape whose values
// change, as a form's loads and a panel's moves send them, against the bare
// lexer pass over the same texts in the same run: quoted values and
// unquoted numbers (the shape's outcome is kept), and, as the case where
// keeping cannot pay, 251 shapes in turn (each column named differently)
// that are never kept. Counters: rule_to_lexer, rule_ns (per statement).
#include "client_rule.h"
#include "sql_lexer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr const char* kClientOfShapes = "\"1\"";
constexpr int kStatementsOfShapes = 251;  // a prime: no cycle in step with any sampling

enum class ShapeValues { Quoted, Numbers, NewShapes };

std::vector<std::string> shapeSelects(ShapeValues values) {
  std::vector<std::string> statements;
  for (int k = 0; k < kStatementsOfShapes; ++k) {
    const std::string number = std::to_string(100000 + k);
    const std::string value = values == ShapeValues::Numbers ? number : "'P" + number + "'";
    const std::string column = values == ShapeValues::NewShapes ? "`TAGE" + number + "`" : "`TAGE`";
    statements.push_back(
        "select `artiklif`." + column + ",`artiklif`.`LISTREC`,`artiklif`.`OBERARTIKEL`,"
        "`artiklif`.`LIEFERANT`,`qm_lookup0`.`SUCHBEGRIFF`,`qm_lookup0`.`NAME` from `artiklif` "
        "left join `adressen` `qm_lookup0` on `qm_lookup0`.`SUCHBEGRIFF`=`artiklif`.`LIEFERANT` "
        "where `artiklif`.`OBERARTIKEL`=" + value + " order by lieferant;");
  }
  return statements;
}

std::size_t lexTokensOfShapes(const std::string& statement) {
  SqlLexer lexer(statement);
  std::size_t tokens = 0;
  Token token;
  for (lexer.next(token); token.kind != TokenKind::End; lexer.next(token)) ++tokens;
  return tokens;
}

void BM_ClientRuleShapes(benchmark::State& state, ShapeValues values) {
  const std::vector<std::string> statements = shapeSelects(values);
  using Clock = std::chrono::steady_clock;
  double lexerNs = 0;
  double ruleNs = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (const std::string& statement : statements)
      benchmark::DoNotOptimize(lexTokensOfShapes(statement));
    const Clock::time_point lexed = Clock::now();
    for (const std::string& statement : statements) {
      ClientRuleResult result = applyClientRule(statement, kClientOfShapes);
      benchmark::DoNotOptimize(result);
    }
    const Clock::time_point ruled = Clock::now();
    lexerNs += std::chrono::duration<double, std::nano>(lexed - start).count();
    ruleNs += std::chrono::duration<double, std::nano>(ruled - lexed).count();
  }
  const double runs = static_cast<double>(state.iterations()) * kStatementsOfShapes;
  state.counters["rule_ns"] = ruleNs / runs;
  state.counters["rule_to_lexer"] = ruleNs / lexerNs;
}

BENCHMARK_CAPTURE(BM_ClientRuleShapes, quoted_values, ShapeValues::Quoted);
BENCHMARK_CAPTURE(BM_ClientRuleShapes, unquoted_numbers, ShapeValues::Numbers);
BENCHMARK_CAPTURE(BM_ClientRuleShapes, new_shapes, ShapeValues::NewShapes);

}  // namespace
