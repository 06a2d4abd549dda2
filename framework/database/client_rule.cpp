// The client rule over the block structure of a statement: the conditions
// on the client column are written into the places the structure found,
// all in one pass over the statement, and the values a write gives the
// client column are checked against the current client.
#include "client_rule.h"

#include "query_blocks.h"
#include "sql_lexer.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view kClientTable = "mandant";

// A quoted literal's text between its quotes; other text as it is.
std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

// Text to be written at one place of the statement.
struct Insertion {
  enum Kind { Close, Open, Where };  // ")", "<conditions> and (", " where <conditions>"
  std::size_t at;
  Kind kind;  // at the same place a ")" goes first
  const QueryBlock* block;
  int slot;
};

class Amendment {
 public:
  Amendment(std::string_view client, TableWithoutClient withoutClient)
      : client_(client), clientValue_(unquoted(client)), withoutClient_(withoutClient) {
    insertions_.reserve(8);
  }

  bool isOfficeTable(const TableReference& table) const {
    if (equalsIgnoreCase(table.table, kClientTable)) return false;
    return withoutClient_ == nullptr || !withoutClient_(table.table);
  }

  // A literal of this client, or the client column copied from tables that
  // are all restricted (after restrict()).
  bool isCurrentClient(const ClientValue& value, const StatementStructure& structure) const {
    if (value.literal) return unquoted(value.text) == clientValue_;
    if (!value.copiesColumn || value.block < 0) return false;
    const QueryBlock& block = structure.blocks[static_cast<std::size_t>(value.block)];
    return block.onlyTables && !block.tables.empty() &&
           std::all_of(block.tables.begin(), block.tables.end(),
                       [](const TableReference& table) { return table.restricted; });
  }

  // Marks the block's office tables and notes where their conditions go;
  // false when it has none.
  bool restrict(QueryBlock& block) {
    int office = 0;
    for (TableReference& table : block.tables) {
      table.restricted = isOfficeTable(table);  // by a condition added or already there
      if (table.restricted) ++office;
    }
    if (office == 0) return false;
    if (office == 1 && alreadyRestricted(block)) return true;
    for (int slot = 0; slot < block.slotCount(); ++slot) {
      const bool used = std::any_of(block.tables.begin(), block.tables.end(),
                                    [&](const TableReference& table) {
                                      return table.restricted && table.slot == slot;
                                    });
      if (!used) continue;
      const ConditionSlot& place = block.slot(slot);
      if (place.written) {
        insertions_.push_back({place.begin, Insertion::Open, &block, slot});
        insertions_.push_back({place.end, Insertion::Close, &block, slot});
      } else {
        insertions_.push_back({place.begin, Insertion::Where, &block, slot});
      }
    }
    return true;
  }

  std::string apply(std::string_view statement) {
    // Two insertions of one kind never share a place.
    std::sort(insertions_.begin(), insertions_.end(), [](const Insertion& a, const Insertion& b) {
      return a.at != b.at ? a.at < b.at : a.kind < b.kind;
    });
    std::string text;
    text.reserve(statement.size() + insertions_.size() * (client_.size() + 48));
    std::size_t done = 0;
    for (const Insertion& insertion : insertions_) {
      text.append(statement.substr(done, insertion.at - done));
      done = insertion.at;
      switch (insertion.kind) {
        case Insertion::Close:
          text += ')';
          break;
        case Insertion::Open:
          appendConditions(text, *insertion.block, insertion.slot);
          text += " and (";
          break;
        case Insertion::Where:
          text += " where ";
          appendConditions(text, *insertion.block, insertion.slot);
          break;
      }
    }
    text.append(statement.substr(done));
    return text;
  }

 private:
  // One condition per restricted table of the slot, joined by "and"; one
  // table with nothing joined needs no name before the column.
  void appendConditions(std::string& text, const QueryBlock& block, int slot) const {
    bool first = true;
    for (const TableReference& table : block.tables) {
      if (!table.restricted || table.slot != slot) continue;
      if (!first) text += " and ";
      first = false;
      if (block.factors != 1) {
        text += table.qualifier;
        text += '.';
      }
      text += "mandant_id=";
      text += client_;
    }
  }

  // The block's one office table, restricted by its where-condition to
  // this client already.
  bool alreadyRestricted(const QueryBlock& block) const {
    const auto table = std::find_if(block.tables.begin(), block.tables.end(),
                                    [](const TableReference& t) { return t.restricted; });
    if (table->slot != 0 || !block.where.written) return false;
    const std::string& name = table->alias.empty() ? table->table : table->alias;
    return std::any_of(block.clientComparisons.begin(), block.clientComparisons.end(),
                       [&](const ClientComparison& comparison) {
                         std::string lower(comparison.qualifier);
                         for (char& c : lower) c = lowerAscii(c);
                         return unquoted(comparison.literal) == clientValue_ &&
                                (lower.empty() || equalsIgnoreCase(name, lower));
                       });
  }

  std::string_view client_;
  std::string_view clientValue_;
  TableWithoutClient withoutClient_;
  std::vector<Insertion> insertions_;
};

ClientRuleResult refused(std::string_view statement) { return {std::string(statement), false}; }

}  // namespace

ClientRuleResult applyClientRule(std::string_view statement, std::string_view client,
                                 TableWithoutClient withoutClient) {
  StatementStructure structure = readStatementStructure(statement);
  if (!structure.parsed || structure.verb == StatementVerb::Unknown) return refused(statement);

  Amendment amendment(client, withoutClient);
  bool restricted = false;
  bool readsClientTable = false;
  for (QueryBlock& block : structure.blocks) {
    if (amendment.restrict(block)) restricted = true;
    for (const TableReference& table : block.tables)
      if (table.read && equalsIgnoreCase(table.table, kClientTable)) readsClientTable = true;
  }
  for (const ClientValue& value : structure.clientValues)
    if (!amendment.isCurrentClient(value, structure)) return refused(statement);

  bool namesClient = false;
  if (structure.verb == StatementVerb::Insert) {
    // Without a column list the values follow the schema's column order,
    // whose first column is the client; the client table always names it.
    namesClient = structure.insertGivesClient ||
                  (!structure.insertHasColumnList &&
                   !equalsIgnoreCase(structure.insertTable, kClientTable));
  } else {
    namesClient = restricted || structure.namesClientColumn || readsClientTable;
  }
  if (!namesClient) return refused(statement);
  return {amendment.apply(statement), true};
}
