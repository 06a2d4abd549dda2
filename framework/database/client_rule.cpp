// The client rule over the block structure of a statement: the conditions
// on the client column are written into the places the structure found,
// all in one pass over the statement, and the values a write gives the
// client column are checked against the current client. What the rule did
// to a statement is kept for its shape (the text outside its literals), so
// that the same statement with other values is amended without reading its
// structure again.
#include "client_rule.h"

#include "query_blocks.h"
#include "sql_lexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <utility>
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
  Amendment(std::string_view client, TableWithoutClient withoutClient, bool noteAnswers)
      : client_(client), clientValue_(unquoted(client)), withoutClient_(withoutClient),
        noteAnswers_(noteAnswers) {
    insertions_.reserve(8);
  }

  bool isOfficeTable(const TableReference& table) {
    if (equalsIgnoreCase(table.table, kClientTable)) return false;
    if (withoutClient_ == nullptr) return true;
    const bool without = withoutClient_(table.table);
    if (noteAnswers_) answers_.emplace_back(table.table, without);
    return !without;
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

  // The statement with the conditions written in.
  std::string apply(std::string_view statement) {
    sortInsertions();
    std::string text;
    text.reserve(statement.size() + insertions_.size() * (client_.size() + 48));
    std::size_t done = 0;
    for (const Insertion& insertion : insertions_) {
      text.append(statement.substr(done, insertion.at - done));
      done = insertion.at;
      appendInsertion(text, insertion);
    }
    text.append(statement.substr(done));
    return text;
  }

  // The texts to insert, by place in the statement.
  std::vector<std::pair<std::size_t, std::string>> insertedTexts() {
    sortInsertions();
    std::vector<std::pair<std::size_t, std::string>> texts;
    texts.reserve(insertions_.size());
    for (const Insertion& insertion : insertions_) {
      std::string text;
      appendInsertion(text, insertion);
      texts.emplace_back(insertion.at, std::move(text));
    }
    return texts;
  }

  // The tables asked about and whether each holds no client column.
  const std::vector<std::pair<std::string, bool>>& answers() const { return answers_; }

 private:
  void sortInsertions() {
    // Two insertions of one kind never share a place.
    std::sort(insertions_.begin(), insertions_.end(), [](const Insertion& a, const Insertion& b) {
      return a.at != b.at ? a.at < b.at : a.kind < b.kind;
    });
  }

  void appendInsertion(std::string& text, const Insertion& insertion) const {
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
  bool noteAnswers_;
  std::vector<std::pair<std::string, bool>> answers_;
};

}  // namespace

namespace client_rule_shapes {

// A statement cut at its values (quoted literals and numbers written as a
// word of digits): the text outside them, each value standing as its first
// character and a NUL (a statement with a NUL of its own is never kept),
// and where each value begins and ends.
struct Shape {
  std::string text;
  std::vector<std::size_t> literalBegins, literalEnds;
  bool readable = false;  // every literal closed, no executable comment
};

// Longer statements (bulk inserts, long lists) are read without keeping.
constexpr std::size_t kLongestKeptStatement = 8192;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool onlyDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), isDigit);
}

// Flattened: the lexer's steps inlined into the one loop.
[[gnu::flatten]] void readShape(std::string_view statement, Shape& shape) {
  shape.text.clear();
  shape.literalBegins.clear();
  shape.literalEnds.clear();
  shape.readable = false;
  if (statement.size() > kLongestKeptStatement ||
      std::memchr(statement.data(), '\0', statement.size()) != nullptr)
    return;
  SqlLexer lexer(statement);
  Token token;
  std::size_t done = 0;
  for (lexer.next(token); token.kind != TokenKind::End; lexer.next(token)) {
    if (token.kind != TokenKind::Literal &&
        !(token.kind == TokenKind::Word && isDigit(statement[token.begin]) &&
          onlyDigits(lexer.text(token))))
      continue;
    shape.text.append(statement.substr(done, token.begin - done));
    shape.text += statement[token.begin] == '\'' || statement[token.begin] == '"'
                      ? statement[token.begin]
                      : '0';
    shape.text += '\0';
    shape.literalBegins.push_back(token.begin);
    shape.literalEnds.push_back(token.end);
    done = token.end;
  }
  shape.text.append(statement.substr(done));
  shape.readable = lexer.wellFormed() && !lexer.sawExecutableComment();
}

// A name holding a word of digits alone (a table or alias such a word could
// stand for): its statement is not kept, as such a word is a value of the
// shape.
bool holdsDigitWord(std::string_view name) {
  const auto isWordChar = [](char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
  };
  std::size_t at = 0;
  while (at < name.size()) {
    if (!isWordChar(name[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < name.size() && isWordChar(name[end])) ++end;
    if (onlyDigits(name.substr(at, end - at))) return true;
    at = end;
  }
  return false;
}

// A place in the statement as the count of literals before it and the
// distance from the end of the last of them.
struct Place {
  std::size_t literalsBefore = 0;
  std::size_t offset = 0;
};

// What the rule did to one shape for one client.
struct Kept {
  std::string shape;
  std::size_t hash = 0;
  std::string client;
  bool namesClient = false;
  std::vector<std::pair<Place, std::string>> insertions;
  // Literals whose text the outcome depends on (compared with the client),
  // by their number, with that text.
  std::vector<std::pair<std::size_t, std::string>> literals;
  std::vector<std::pair<std::string, bool>> answers;
  TableWithoutClient withoutClient = nullptr;
  unsigned long lastUse = 0;
};

constexpr std::size_t kKeptShapes = 32;

// Shapes seen once are noted by their hash only; a shape is kept when it
// comes again.
constexpr std::size_t kNotedShapes = 64;

// After this many statements in a row none of which found its shape kept,
// only every kSampledShape-th statement is cut into its shape (until one
// finds it): a stream of ever new statements is not slowed by the cutting.
constexpr unsigned kMissesBeforeSampling = 64;
constexpr unsigned kSampledShape = 8;

struct Store {
  std::array<Kept, kKeptShapes> kept;
  unsigned long uses = 0;
  unsigned missesInRow = 0;
  unsigned sampled = 0;
  std::array<std::size_t, kNotedShapes> noted{};
  std::size_t nextNote = 0;
  Shape shape;  // the statement at hand, reused
};


Store& store() {
  static Store instance;
  return instance;
}

// True when the shape was noted before; else notes it.
bool seenBefore(std::size_t hash) {
  Store& kept = store();
  if (std::find(kept.noted.begin(), kept.noted.end(), hash) != kept.noted.end()) return true;
  kept.noted[kept.nextNote] = hash;
  kept.nextNote = (kept.nextNote + 1) % kNotedShapes;
  return false;
}

std::string_view literalText(std::string_view statement, const Shape& shape, std::size_t n) {
  return statement.substr(shape.literalBegins[n], shape.literalEnds[n] - shape.literalBegins[n]);
}

// The kept outcome for the statement at hand, or null.
const Kept* find(std::string_view statement, const Shape& shape, std::size_t hash,
                 std::string_view client, TableWithoutClient withoutClient) {
  for (Kept& kept : store().kept) {
    if (kept.lastUse == 0 || kept.hash != hash || kept.withoutClient != withoutClient ||
        kept.client != client || kept.shape != shape.text)
      continue;
    const bool sameLiterals = std::all_of(
        kept.literals.begin(), kept.literals.end(), [&](const auto& literal) {
          return literalText(statement, shape, literal.first) == literal.second;
        });
    // The metadata may have changed since: the tables must answer as before.
    const bool sameAnswers =
        std::all_of(kept.answers.begin(), kept.answers.end(), [&](const auto& answer) {
          return withoutClient(answer.first) == answer.second;
        });
    if (!sameLiterals || !sameAnswers) continue;
    kept.lastUse = ++store().uses;
    return &kept;
  }
  return nullptr;
}

// The place of a position outside the literals; false inside one.
bool placeOf(const Shape& shape, std::size_t at, Place& place) {
  const auto after = std::upper_bound(shape.literalEnds.begin(), shape.literalEnds.end(), at);
  place.literalsBefore = static_cast<std::size_t>(after - shape.literalEnds.begin());
  if (place.literalsBefore < shape.literalBegins.size() &&
      shape.literalBegins[place.literalsBefore] < at)
    return false;
  place.offset = at - (place.literalsBefore == 0 ? 0 : shape.literalEnds[place.literalsBefore - 1]);
  return true;
}

// The literals overlapping [begin, end).
void markLiterals(const Shape& shape, std::size_t begin, std::size_t end,
                  std::vector<std::size_t>& marked) {
  auto n = static_cast<std::size_t>(
      std::upper_bound(shape.literalEnds.begin(), shape.literalEnds.end(), begin) -
      shape.literalEnds.begin());
  for (; n < shape.literalBegins.size() && shape.literalBegins[n] < end; ++n) marked.push_back(n);
}

std::string amended(std::string_view statement, const Shape& shape,
                    const std::vector<std::pair<Place, std::string>>& insertions,
                    std::size_t extra) {
  std::string text;
  text.reserve(statement.size() + extra);
  std::size_t done = 0;
  for (const auto& [place, inserted] : insertions) {
    const std::size_t at =
        (place.literalsBefore == 0 ? 0 : shape.literalEnds[place.literalsBefore - 1]) +
        place.offset;
    text.append(statement.substr(done, at - done));
    text += inserted;
    done = at;
  }
  text.append(statement.substr(done));
  return text;
}

}  // namespace client_rule_shapes

void forgetClientRuleShapes() {
  client_rule_shapes::Store& store = client_rule_shapes::store();
  for (client_rule_shapes::Kept& kept : store.kept) kept = {};
  store.noted.fill(0);
  store.missesInRow = 0;
}

namespace {

ClientRuleResult refused(std::string_view statement) { return {std::string(statement), false}; }

}  // namespace

namespace {

// The statement with the texts inserted at their places.
std::string withInsertions(std::string_view statement,
                           const std::vector<std::pair<std::size_t, std::string>>& texts) {
  std::size_t extra = 0;
  for (const auto& inserted : texts) extra += inserted.second.size();
  std::string text;
  text.reserve(statement.size() + extra);
  std::size_t done = 0;
  for (const auto& [at, inserted] : texts) {
    text.append(statement.substr(done, at - done));
    text += inserted;
    done = at;
  }
  text.append(statement.substr(done));
  return text;
}

// The rule read from the statement's structure; the outcome is kept for
// the shape when it came before.
ClientRuleResult readAndApply(std::string_view statement, std::string_view client,
                              TableWithoutClient withoutClient,
                              const client_rule_shapes::Shape& shape, std::size_t hash) {
  using namespace client_rule_shapes;
  bool keep = shape.readable && seenBefore(hash);
  StatementStructure structure = readStatementStructure(statement);
  Amendment amendment(client, withoutClient, keep);
  bool namesClient = false;
  std::vector<std::pair<std::size_t, std::string>> texts;
  std::vector<std::size_t> marked;
  if (structure.parsed && structure.verb != StatementVerb::Unknown) {
    bool restricted = false;
    bool readsClientTable = false;
    for (QueryBlock& block : structure.blocks) {
      if (amendment.restrict(block)) restricted = true;
      for (const TableReference& table : block.tables)
        if (table.read && equalsIgnoreCase(table.table, kClientTable)) readsClientTable = true;
    }
    bool ownValues = true;
    for (const ClientValue& value : structure.clientValues)
      if (!amendment.isCurrentClient(value, structure)) ownValues = false;
    if (ownValues) {
      if (structure.verb == StatementVerb::Insert) {
        // Without a column list the values follow the schema's column order,
        // whose first column is the client; the client table always names it.
        namesClient = structure.insertGivesClient ||
                      (!structure.insertHasColumnList &&
                       !equalsIgnoreCase(structure.insertTable, kClientTable));
      } else {
        namesClient = restricted || structure.namesClientColumn || readsClientTable;
      }
    }
    if (!keep)
      return {namesClient ? amendment.apply(statement) : std::string(statement), namesClient};
    if (namesClient) texts = amendment.insertedTexts();
    // The outcome depends on the literals compared with the client.
    const auto offsetOf = [&](std::string_view part) {
      return static_cast<std::size_t>(part.data() - statement.data());
    };
    for (const ClientValue& value : structure.clientValues)
      if (value.text.data() != nullptr)
        markLiterals(shape, offsetOf(value.text), offsetOf(value.text) + value.text.size(),
                     marked);
    for (const QueryBlock& block : structure.blocks)
      for (const ClientComparison& comparison : block.clientComparisons)
        if (comparison.literal.data() != nullptr)
          markLiterals(shape, offsetOf(comparison.literal),
                       offsetOf(comparison.literal) + comparison.literal.size(), marked);
  }

  std::string text = namesClient ? withInsertions(statement, texts) : std::string(statement);
  for (const QueryBlock& block : structure.blocks) {
    for (const TableReference& table : block.tables)
      if (holdsDigitWord(table.table) || holdsDigitWord(table.alias) ||
          holdsDigitWord(table.qualifier))
        keep = false;
    for (const ClientComparison& comparison : block.clientComparisons)
      if (holdsDigitWord(comparison.qualifier)) keep = false;
  }
  if (keep) {
    Kept next;
    next.shape = shape.text;
    next.hash = hash;
    next.client = client;
    next.namesClient = namesClient;
    next.withoutClient = withoutClient;
    next.answers = amendment.answers();
    bool placed = true;
    for (auto& [at, inserted] : texts) {
      Place place;
      if (!placeOf(shape, at, place)) placed = false;
      next.insertions.emplace_back(place, std::move(inserted));
    }
    for (const std::size_t n : marked)
      next.literals.emplace_back(n, std::string(literalText(statement, shape, n)));
    if (placed) {
      Store& kept = store();
      Kept* oldest = &kept.kept[0];
      for (Kept& entry : kept.kept)
        if (entry.lastUse < oldest->lastUse) oldest = &entry;
      next.lastUse = ++kept.uses;
      *oldest = std::move(next);
    }
  }
  return {std::move(text), namesClient};
}

}  // namespace

ClientRuleResult applyClientRule(std::string_view statement, std::string_view client,
                                 TableWithoutClient withoutClient) {
  using namespace client_rule_shapes;
  Store& kept = store();
  if (kept.missesInRow >= kMissesBeforeSampling && ++kept.sampled % kSampledShape != 0) {
    static const Shape kUncut;
    return readAndApply(statement, client, withoutClient, kUncut, 0);
  }
  Shape& shape = kept.shape;
  readShape(statement, shape);
  const std::size_t hash = shape.readable ? std::hash<std::string_view>{}(shape.text) : 0;
  if (shape.readable) {
    if (const Kept* found = find(statement, shape, hash, client, withoutClient)) {
      kept.missesInRow = 0;
      if (!found->namesClient) return refused(statement);
      std::size_t extra = 0;
      for (const auto& inserted : found->insertions) extra += inserted.second.size();
      return {amended(statement, shape, found->insertions, extra), true};
    }
  }
  if (kept.missesInRow < kMissesBeforeSampling) ++kept.missesInRow;
  return readAndApply(statement, client, withoutClient, shape, hash);
}
