// The block structure of a statement, read by recursive descent over the
// SQL lexer's tokens in one pass. Only as much of the grammar is read as
// the client rule needs: where query blocks begin and end, which tables
// each reads or writes, where its conditions stand, and which values go to
// the client column. Everything else is skipped token by token, except
// that a "select" anywhere opens a block of its own. What cannot be
// assigned to blocks makes the statement unparsed, and the rule refuses it.
#include "query_blocks.h"

#include "sql_lexer.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

enum Keyword : int {
  kwNone, kwSelect, kwFrom, kwWhere, kwGroup, kwHaving, kwWindow, kwOrder, kwLimit, kwProcedure,
  kwFor, kwLock, kwInto, kwUnion, kwExcept, kwIntersect, kwOn, kwUsing, kwJoin, kwInner, kwCross,
  kwLeft, kwRight, kwNatural, kwOuter, kwStraightJoin, kwSet, kwValues, kwValue, kwWith,
  kwRecursive, kwAs, kwPartition, kwUse, kwForce, kwIgnore, kwReturning, kwAnd, kwOr, kwXor,
  kwBetween, kwCase, kwInsert, kwUpdate, kwDelete, kwLowPriority, kwDelayed, kwHighPriority,
  kwQuick, kwDuplicate, kwKey, kwIndex, kwDual, kwAll, kwDistinct, kwCount
};
static_assert(kwCount <= 64);

// In the order of Keyword.
constexpr std::array<std::pair<std::string_view, Keyword>, kwCount - 1> kKeywords{{
    {"select", kwSelect}, {"from", kwFrom}, {"where", kwWhere}, {"group", kwGroup},
    {"having", kwHaving}, {"window", kwWindow}, {"order", kwOrder}, {"limit", kwLimit},
    {"procedure", kwProcedure}, {"for", kwFor}, {"lock", kwLock}, {"into", kwInto},
    {"union", kwUnion}, {"except", kwExcept}, {"intersect", kwIntersect}, {"on", kwOn},
    {"using", kwUsing}, {"join", kwJoin}, {"inner", kwInner}, {"cross", kwCross},
    {"left", kwLeft}, {"right", kwRight}, {"natural", kwNatural}, {"outer", kwOuter},
    {"straight_join", kwStraightJoin}, {"set", kwSet}, {"values", kwValues}, {"value", kwValue},
    {"with", kwWith}, {"recursive", kwRecursive}, {"as", kwAs}, {"partition", kwPartition},
    {"use", kwUse}, {"force", kwForce}, {"ignore", kwIgnore}, {"returning", kwReturning},
    {"and", kwAnd}, {"or", kwOr}, {"xor", kwXor}, {"between", kwBetween}, {"case", kwCase},
    {"insert", kwInsert}, {"update", kwUpdate}, {"delete", kwDelete},
    {"low_priority", kwLowPriority}, {"delayed", kwDelayed}, {"high_priority", kwHighPriority},
    {"quick", kwQuick}, {"duplicate", kwDuplicate}, {"key", kwKey}, {"index", kwIndex},
    {"dual", kwDual}, {"all", kwAll}, {"distinct", kwDistinct},
}};

// The keywords by length and first letter.
constexpr std::size_t kLongestKeyword = 13;
constexpr std::size_t kKeywordsPerBucket = 4;
struct KeywordEntry {
  Keyword keyword = kwNone;
  std::string_view text;
};
using KeywordBuckets =
    std::array<std::array<std::array<KeywordEntry, kKeywordsPerBucket>, 26>, kLongestKeyword + 1>;

constexpr KeywordBuckets bucketKeywords() {
  KeywordBuckets buckets{};
  for (const auto& [text, keyword] : kKeywords) {
    auto& bucket = buckets[text.size()][static_cast<std::size_t>(text[0] - 'a')];
    std::size_t free = 0;
    while (bucket[free].keyword != kwNone) ++free;
    bucket[free] = {keyword, text};
  }
  return buckets;
}

constexpr KeywordBuckets kKeywordBuckets = bucketKeywords();

// The keywords of the word's length and first letter; null when none.
inline const std::array<KeywordEntry, kKeywordsPerBucket>* keywordBucket(std::string_view word) {
  if (word.size() < 2 || word.size() > kLongestKeyword) return nullptr;
  const char first = static_cast<char>(word[0] | 0x20);
  if (first < 'a' || first > 'z') return nullptr;
  const auto& bucket = kKeywordBuckets[word.size()][static_cast<std::size_t>(first - 'a')];
  return bucket[0].keyword == kwNone ? nullptr : &bucket;
}

// Folding with "| 0x20" turns the letters of a word to lower case and
// keeps every keyword's other bytes ("_") apart from the word's.
Keyword keywordIn(const std::array<KeywordEntry, kKeywordsPerBucket>& bucket,
                  std::string_view word) {
  for (const KeywordEntry& entry : bucket) {
    if (entry.keyword == kwNone) break;
    std::size_t i = 1;
    while (i < word.size() && static_cast<char>(word[i] | 0x20) == (entry.text[i] | 0x20)) ++i;
    if (i == word.size()) return entry.keyword;
  }
  return kwNone;
}

using KeywordSet = std::uint64_t;

// The keywords of each bucket as a set.
constexpr std::array<std::array<KeywordSet, 26>, kLongestKeyword + 1> bucketSets() {
  std::array<std::array<KeywordSet, 26>, kLongestKeyword + 1> sets{};
  for (std::size_t length = 0; length <= kLongestKeyword; ++length)
    for (std::size_t letter = 0; letter < 26; ++letter)
      for (const KeywordEntry& entry : kKeywordBuckets[length][letter])
        if (entry.keyword != kwNone) sets[length][letter] |= KeywordSet{1} << entry.keyword;
  return sets;
}

constexpr auto kBucketSets = bucketSets();

// False when the word is none of `wanted`, found without comparing it.
inline bool mayBe(std::string_view word, KeywordSet wanted) {
  if (word.size() < 2 || word.size() > kLongestKeyword) return false;
  const char first = static_cast<char>(word[0] | 0x20);
  if (first < 'a' || first > 'z') return false;
  return (kBucketSets[word.size()][static_cast<std::size_t>(first - 'a')] & wanted) != 0;
}

inline Keyword keywordOf(std::string_view word) {
  const auto* bucket = keywordBucket(word);
  return bucket != nullptr ? keywordIn(*bucket, word) : kwNone;
}

constexpr bool keywordsInOrder() {
  for (std::size_t k = 0; k < kKeywords.size(); ++k)
    if (kKeywords[k].second != static_cast<Keyword>(k + 1)) return false;
  return true;
}
static_assert(keywordsInOrder());

constexpr KeywordSet bits(std::initializer_list<Keyword> keywords) {
  KeywordSet set = 0;
  for (const Keyword keyword : keywords) set |= KeywordSet{1} << keyword;
  return set;
}

bool contains(KeywordSet set, Keyword keyword) { return (set >> keyword) & 1; }

// Where a query block ends at its own depth (besides ")", ";" and the end).
constexpr KeywordSet kBlockEnd = bits({kwUnion, kwExcept, kwIntersect, kwOn, kwReturning});
constexpr KeywordSet kSelectListEnd =
    kBlockEnd | bits({kwFrom, kwInto, kwWhere, kwGroup, kwHaving, kwWindow, kwOrder, kwLimit,
                      kwProcedure, kwFor, kwLock});
constexpr KeywordSet kWhereEnd = kBlockEnd | bits({kwInto, kwGroup, kwHaving, kwWindow, kwOrder,
                                                   kwLimit, kwProcedure, kwFor, kwLock});
constexpr KeywordSet kJoinConditionEnd =
    kWhereEnd | bits({kwWhere, kwJoin, kwInner, kwCross, kwLeft, kwRight, kwNatural,
                      kwStraightJoin, kwSet, kwUsing});
constexpr KeywordSet kWriteWhereEnd = bits({kwOrder, kwLimit, kwReturning});
// Words that never name a table's alias.
constexpr KeywordSet kNoAlias = kJoinConditionEnd | bits({kwOn, kwPartition, kwUse, kwForce,
                                                          kwIgnore, kwValues, kwValue, kwSelect,
                                                          kwFrom, kwAs, kwOuter, kwWith});

constexpr std::string_view kClientColumn = "mandant_id";

std::string unquotedName(std::string_view text, TokenKind kind) {
  if (kind != TokenKind::QuotedName) return std::string(text);
  std::string name;
  if (text.size() < 2) return name;
  text = text.substr(1, text.size() - 2);
  name.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    name += text[i];
    if (text[i] == '`') ++i;  // a doubled back quote
  }
  return name;
}

// A word or back-quoted name that is the client column, any case. The
// client column's name holds no back quote, so a quoted name that does (a
// doubled one) never is it: the text between the quotes is compared as it is.
bool isClientName(std::string_view text, TokenKind kind) {
  if (kind == TokenKind::Word) return equalsIgnoreCase(text, kClientColumn);
  if (kind != TokenKind::QuotedName || text.size() != kClientColumn.size() + 2) return false;
  return equalsIgnoreCase(text.substr(1, kClientColumn.size()), kClientColumn);
}

// A name as a condition writes it: back-quoted.
void appendQuotedName(std::string& out, std::string_view text, TokenKind kind) {
  if (kind == TokenKind::QuotedName) {
    out += text;
    return;
  }
  out += '`';
  out += text;
  out += '`';
}

// The shape of one value or select-list item, fed its tokens.
class ItemShape {
 public:
  void feed(const Token& token, std::string_view text, bool atOwnDepth) {
    ++count_;
    if (!atOwnDepth) {
      path_ = false;
      return;
    }
    if (count_ == 1) firstKind_ = token.kind;
    if (expectName_) {
      const bool name = token.kind == TokenKind::Word || token.kind == TokenKind::QuotedName;
      const bool star = token.kind == TokenKind::Other && text == "*";
      if (!name && !star) path_ = false;
      lastIsClient_ = name && isClientName(text, token.kind);
      lastIsStar_ = star;
      expectName_ = false;
    } else if (token.kind == TokenKind::Dot && !lastIsStar_) {
      expectName_ = true;
    } else {
      path_ = false;
    }
  }

  ClientValue value(std::string_view text) const {
    ClientValue value;
    value.text = text;
    value.literal = count_ == 1 && firstKind_ == TokenKind::Literal;
    value.copiesColumn = count_ > 0 && path_ && !expectName_ && (lastIsClient_ || lastIsStar_);
    return value;
  }

 private:
  int count_ = 0;
  TokenKind firstKind_ = TokenKind::End;
  bool path_ = true;
  bool expectName_ = true;
  bool lastIsClient_ = false;
  bool lastIsStar_ = false;
};

// The top-level conjuncts of a where-condition that compare the client
// column with a literal; none when the condition has an or, xor, between,
// case, "|" or "&" at its own level.
class ConjunctReader {
 public:
  explicit ConjunctReader(const SqlLexer& lexer) : lexer_(lexer) {}

  void feed(const Token& token, Keyword keyword, bool atOwnDepth) {
    if (!atOwnDepth) {
      overflow_ = true;
      return;
    }
    if (token.kind == TokenKind::Word) {
      switch (keyword) {
        case kwAnd:
          close();
          return;
        case kwOr:
        case kwXor:
        case kwBetween:
        case kwCase:
          poisoned_ = true;
          break;
        default:
          break;
      }
    } else if (token.kind == TokenKind::Other) {
      const std::string_view text = lexer_.text(token);
      if (text == "|" || text == "&") poisoned_ = true;
    }
    if (count_ < parts_.size()) {
      parts_[count_++] = token;
    } else {
      overflow_ = true;
    }
  }

  std::vector<ClientComparison> finish() {
    close();
    if (poisoned_) found_.clear();
    return std::move(found_);
  }

 private:
  // "[q.]mandant_id = literal" exactly.
  void close() {
    const std::size_t n = count_;
    const bool shape = !overflow_ && (n == 3 || n == 5) &&
                       parts_[n - 1].kind == TokenKind::Literal &&
                       parts_[n - 2].kind == TokenKind::Operator &&
                       lexer_.text(parts_[n - 2]) == "=" &&
                       isClientName(lexer_.text(parts_[n - 3]), parts_[n - 3].kind) &&
                       (n == 3 || (parts_[1].kind == TokenKind::Dot &&
                                   (parts_[0].kind == TokenKind::Word ||
                                    parts_[0].kind == TokenKind::QuotedName)));
    if (shape) {
      ClientComparison comparison;
      if (n == 5) comparison.qualifier = unquotedName(lexer_.text(parts_[0]), parts_[0].kind);
      comparison.literal = lexer_.text(parts_[n - 1]);
      found_.push_back(std::move(comparison));
    }
    count_ = 0;
    overflow_ = false;
  }

  const SqlLexer& lexer_;
  std::array<Token, 5> parts_{};
  std::size_t count_ = 0;
  bool overflow_ = false;
  bool poisoned_ = false;
  std::vector<ClientComparison> found_;
};

enum class JoinKind { Inner, Left, Right };

class BlockReader {
 public:
  explicit BlockReader(std::string_view statement)
      : text_(statement), lexer_(statement), mayNameClient_(mentionsClientColumn(statement)) {
    s_.blocks.reserve(4);
    advance();
  }

  StatementStructure read() {
    switch (tok_.kind == TokenKind::Word ? keyword() : kwNone) {
      case kwSelect:
      case kwWith:
        s_.verb = StatementVerb::Select;
        readQueryExpression(0, -1);
        break;
      case kwInsert:
        s_.verb = StatementVerb::Insert;
        readInsert();
        break;
      case kwUpdate:
        s_.verb = StatementVerb::Update;
        readUpdate();
        break;
      case kwDelete:
        s_.verb = StatementVerb::Delete;
        readDelete();
        break;
      default:
        if (tok_.kind == TokenKind::Open) {
          s_.verb = StatementVerb::Select;
          readQueryExpression(0, -1);
        } else {
          fail();
        }
        break;
    }
    if (!failed_ && tok_.kind == TokenKind::Semicolon) advance();
    if (tok_.kind != TokenKind::End) fail();
    s_.parsed = !failed_ && lexer_.wellFormed() && !lexer_.sawExecutableComment();
    return std::move(s_);
  }

 private:
  // --- Tokens ----------------------------------------------------------------

  void advance() {
    previousEnd_ = tok_.end;
    previousOpen_ = tok_.kind == TokenKind::Open;
    lexer_.next(tok_);
    keywordKnown_ = tok_.kind != TokenKind::Word;
    keyword_ = kwNone;
    if (tok_.kind == TokenKind::Word) {
      const std::string_view word = text();
      if (word.size() == kClientColumn.size() && equalsIgnoreCase(word, kClientColumn))
        s_.namesClientColumn = true;
    } else if (tok_.kind == TokenKind::QuotedName) {
      if (isClientName(text(), tok_.kind)) s_.namesClientColumn = true;
    } else if (tok_.kind == TokenKind::Operator) {
      // A user variable assigned from a query.
      if (text().find(":=") != std::string_view::npos) failed_ = true;
    } else if (tok_.kind == TokenKind::Other) {
      // A control character (NUL) outside a literal, which the server may
      // read otherwise than the lexer.
      if (static_cast<unsigned char>(text_[tok_.begin]) < 0x20) failed_ = true;
    }
  }

  Token peek() const {
    SqlLexer ahead = lexer_;
    return ahead.next();
  }

  std::string_view text() const { return lexer_.text(tok_); }
  std::string_view text(std::size_t begin, std::size_t end) const {
    return end > begin ? text_.substr(begin, end - begin) : std::string_view();
  }
  Keyword keyword() {
    if (!keywordKnown_) {
      keyword_ = keywordOf(text());
      keywordKnown_ = true;
    }
    return keyword_;
  }
  bool at(Keyword keyword) { return this->keyword() == keyword; }
  bool atIn(KeywordSet set) {
    const Keyword k = keyword();
    return k != kwNone && contains(set, k);
  }
  bool isNameToken() const {
    return tok_.kind == TokenKind::Word || tok_.kind == TokenKind::QuotedName;
  }
  std::string nameOf(const Token& token) const {
    return unquotedName(lexer_.text(token), token.kind);
  }
  bool isWordOf(const Token& token, Keyword keyword) const {
    return token.kind == TokenKind::Word && keywordOf(lexer_.text(token)) == keyword;
  }

  bool fail() {
    failed_ = true;
    return false;
  }

  bool expectClose() {
    if (failed_ || tok_.kind != TokenKind::Close) return fail();
    advance();
    return true;
  }

  // --- Generic scanning ------------------------------------------------------

  // Reads tokens up to a word of `stops` at `depth`, a ")" that closes
  // `depth`, a ";" or the end (and a "," at `depth` with stopAtComma). A
  // select met on the way is read as a block of its own; the tokens at
  // `depth` and below go to `conjuncts` and `item`.
  bool scan(int depth, KeywordSet stops, ConjunctReader* conjuncts = nullptr,
            bool stopAtComma = false, ItemShape* item = nullptr) {
    while (!failed_) {
      const bool own = tok_.depth == depth;
      if (endsScan(depth, stopAtComma, own)) return true;
      if (tok_.kind == TokenKind::Word) {
        const WordStep step = scanWord(stops, conjuncts, item, own);
        if (step == WordStep::kStop) return true;
        if (step == WordStep::kFailed) return false;
        if (step == WordStep::kSelectRead) continue;
      }
      if (conjuncts != nullptr) conjuncts->feed(tok_, own ? keyword() : kwNone, own);
      if (item != nullptr) item->feed(tok_, text(), own);
      advance();
    }
    return false;
  }

  // The end, a ";", a ")" that closes `depth`, or (with stopAtComma) a ","
  // at `depth`.
  bool endsScan(int depth, bool stopAtComma, bool own) const {
    switch (tok_.kind) {
      case TokenKind::End:
      case TokenKind::Semicolon:
        return true;
      case TokenKind::Close:
        return tok_.depth < depth;
      case TokenKind::Comma:
        return stopAtComma && own;
      default:
        return false;
    }
  }

  // What a word does to the scan: nothing (it is taken as any token), stop
  // it, or start a select that was read as a block of its own (or failed).
  enum class WordStep { kTake, kStop, kSelectRead, kFailed };

  WordStep scanWord(KeywordSet stops, ConjunctReader* conjuncts, ItemShape* item, bool own) {
    // Below its own depth only "select" and "(with" matter.
    if (!own && text().size() != 6 && !(previousOpen_ && text().size() == 4)) return WordStep::kTake;
    if (!mayBe(text(), (own ? stops : 0) | bits({kwSelect, kwWith}))) return WordStep::kTake;
    const Keyword k = keyword();
    if (k == kwNone) return WordStep::kTake;
    if (own && contains(stops, k) && !isFunctionName(k)) return WordStep::kStop;
    if (k != kwSelect && !(k == kwWith && previousOpen_)) return WordStep::kTake;
    if (conjuncts != nullptr) conjuncts->feed(tok_, k, false);
    if (item != nullptr) item->feed(tok_, text(), false);
    return readQueryExpression(tok_.depth, -1) ? WordStep::kSelectRead : WordStep::kFailed;
  }

  // "left(" and "right(" are the string functions.
  bool isFunctionName(Keyword k) const {
    return (k == kwLeft || k == kwRight) && peek().kind == TokenKind::Open;
  }

  // At "(": reads to its ")" and past it.
  bool skipGroup() {
    if (tok_.kind != TokenKind::Open) return fail();
    const int inner = tok_.depth + 1;
    advance();
    if (!scan(inner, 0)) return false;
    return expectClose();
  }

  // --- Query expressions -----------------------------------------------------

  int newBlock() {
    s_.blocks.emplace_back();
    return static_cast<int>(s_.blocks.size()) - 1;
  }

  // [with ...] term {set operation term} [order by ... limit ...]. With
  // clientItem >= 0 (insert ... select) the item at that position of every
  // select list is a client value.
  bool readQueryExpression(int depth, int clientItem) {
    const Nesting nesting(this);
    if (nesting_ > kDeepestNesting) return fail();
    const std::size_t cteMark = ctes_.size();
    if (at(kwWith) && !readWith(depth)) return false;
    while (true) {
      if (!readQueryTerm(depth, clientItem)) return false;
      if (tok_.depth == depth && atIn(bits({kwUnion, kwExcept, kwIntersect}))) {
        advance();
        if (at(kwAll) || at(kwDistinct)) advance();
        continue;
      }
      break;
    }
    if (!scan(depth, kBlockEnd | bits({kwInto}))) return false;
    if (tok_.depth == depth && at(kwInto)) return fail();
    ctes_.resize(cteMark);
    return true;
  }

  bool readQueryTerm(int depth, int clientItem) {
    if (at(kwSelect)) return readSelect(depth, clientItem);
    if (tok_.kind == TokenKind::Open) {
      advance();
      if (!readQueryExpression(depth + 1, clientItem)) return false;
      return expectClose();
    }
    if (at(kwValues) && clientItem < 0) {
      advance();
      return scan(depth, kBlockEnd | bits({kwInto, kwOrder, kwLimit}));
    }
    return fail();
  }

  // with [recursive] name [(columns)] as (query) {, ...}
  bool readWith(int depth) {
    advance();
    const bool recursive = at(kwRecursive);
    if (recursive) advance();
    while (true) {
      if (!isNameToken()) return fail();
      std::string name = nameOf(tok_);
      advance();
      if (tok_.kind == TokenKind::Open && !skipGroup()) return false;
      if (!at(kwAs)) return fail();
      advance();
      if (recursive) ctes_.push_back(name);
      if (tok_.kind != TokenKind::Open) return fail();
      advance();
      if (!readQueryExpression(depth + 1, -1) || !expectClose()) return false;
      if (!recursive) ctes_.push_back(std::move(name));
      if (tok_.kind != TokenKind::Comma) return true;
      advance();
    }
  }

  bool readSelect(int depth, int clientItem) {
    const int block = newBlock();
    advance();
    if (clientItem >= 0) {
      if (!readSelectItems(block, depth, clientItem)) return false;
    } else if (!scan(depth, kSelectListEnd)) {
      return false;
    }
    if (tok_.depth == depth && at(kwInto)) return fail();
    std::size_t wherePoint = previousEnd_;
    if (tok_.depth == depth && at(kwFrom)) {
      advance();
      if (!readTableReferences(block, depth, true)) return false;
      wherePoint = previousEnd_;
    }
    if (!readWhere(block, depth, kWhereEnd, wherePoint)) return false;
    if (!scan(depth, kBlockEnd | bits({kwInto}))) return false;
    if (tok_.depth == depth && at(kwInto)) return fail();
    return true;
  }

  bool readSelectItems(int block, int depth, int clientItem) {
    while (at(kwAll) || at(kwDistinct)) advance();
    int index = 0;
    for (;; ++index) {
      ItemShape shape;
      const std::size_t begin = tok_.begin;
      if (!scan(depth, kSelectListEnd, nullptr, true, &shape)) return false;
      if (index == clientItem) {
        ClientValue value = shape.value(text(begin, previousEnd_));
        value.block = block;
        addClientValue(value);
      }
      if (tok_.kind != TokenKind::Comma || tok_.depth != depth) break;
      advance();
    }
    if (index < clientItem) addClientValue({});
    return true;
  }

  // [where condition]: slot 0 of the block; without a condition the point
  // where one belongs.
  bool readWhere(int block, int depth, KeywordSet stops, std::size_t wherePoint) {
    ConditionSlot slot;
    slot.begin = wherePoint;
    if (tok_.depth == depth && at(kwWhere)) {
      advance();
      slot.written = true;
      slot.begin = tok_.begin;
      if (mayNameClient_) {
        ConjunctReader conjuncts(lexer_);
        if (!scan(depth, stops, &conjuncts)) return false;
        s_.blocks[block].clientComparisons = conjuncts.finish();
      } else if (!scan(depth, stops)) {
        return false;
      }
      slot.end = previousEnd_;
      if (slot.end <= slot.begin) return fail();  // "where" without a condition
    }
    s_.blocks[block].where = slot;
    return true;
  }

  // --- Table references ------------------------------------------------------

  // factor {"," factor | join factor [on condition | using (columns)]}
  bool readTableReferences(int block, int depth, bool read) {
    std::size_t chainStart = s_.blocks[block].tables.size();
    if (!readFactor(block, depth, read)) return false;
    while (!failed_ && tok_.depth == depth) {
      if (tok_.kind == TokenKind::Comma) {
        if (isIndexHintAhead()) break;
        advance();
        chainStart = s_.blocks[block].tables.size();
        if (!readFactor(block, depth, read)) return false;
        continue;
      }
      JoinKind join = JoinKind::Inner;
      if (!readJoinOperator(&join)) break;
      const std::size_t rightStart = s_.blocks[block].tables.size();
      if (!readFactor(block, depth, read)) return false;
      if (at(kwOn)) {
        if (!readJoinCondition(block, depth, join, chainStart, rightStart)) return false;
      } else if (at(kwUsing)) {
        advance();
        if (!skipGroup()) return false;
      }
    }
    return !failed_;
  }

  // on condition: a "," ends it (the next table follows). The condition of
  // an outer join becomes a slot of its own that restricts the tables the
  // join may leave empty, so that the other side's rows stay.
  bool readJoinCondition(int block, int depth, JoinKind join, std::size_t chainStart,
                         std::size_t rightStart) {
    advance();
    ConditionSlot slot{true, tok_.begin, 0};
    if (!scan(depth, kJoinConditionEnd, nullptr, true)) return false;
    slot.end = previousEnd_;
    if (slot.end <= slot.begin) return fail();
    if (join == JoinKind::Inner) return true;
    QueryBlock& b = s_.blocks[block];
    const int index = b.slotCount();
    b.joins.push_back(slot);
    const std::size_t from = join == JoinKind::Left ? rightStart : chainStart;
    const std::size_t to = join == JoinKind::Left ? b.tables.size() : rightStart;
    for (std::size_t t = from; t < to; ++t)
      if (b.tables[t].slot == 0) b.tables[t].slot = index;
    return true;
  }

  // At ",": an index hint follows, not a table.
  bool isIndexHintAhead() const {
    const Token next = peek();
    const Keyword k = next.kind == TokenKind::Word ? keywordOf(lexer_.text(next)) : kwNone;
    return k == kwUse || k == kwForce || k == kwIgnore;
  }

  // [natural] [left | right] [outer] join | inner join | cross join |
  // straight_join. False when no join operator stands here.
  bool readJoinOperator(JoinKind* join) {
    bool consumed = false;
    if (at(kwNatural)) {
      advance();
      consumed = true;
    }
    if ((at(kwLeft) || at(kwRight)) && peek().kind != TokenKind::Open) {
      *join = at(kwLeft) ? JoinKind::Left : JoinKind::Right;
      advance();
      if (at(kwOuter)) advance();
      consumed = true;
    } else if (at(kwInner) || at(kwCross)) {
      advance();
      consumed = true;
    }
    if (at(kwJoin) || at(kwStraightJoin)) {
      advance();
      return true;
    }
    if (consumed) fail();
    return false;
  }

  bool readFactor(int block, int depth, bool read) {
    if (tok_.kind == TokenKind::Open) {
      const Token next = peek();
      if (isWordOf(next, kwSelect) || isWordOf(next, kwWith)) {
        advance();
        if (!readQueryExpression(depth + 1, -1) || !expectClose()) return false;
        s_.blocks[block].factors += 1;
        s_.blocks[block].onlyTables = false;
      } else {
        const Nesting nesting(this);
        if (nesting_ > kDeepestNesting) return fail();
        advance();
        if (!readTableReferences(block, depth + 1, read) || !expectClose()) return false;
        s_.blocks[block].factors += 2;
      }
      return skipAlias();
    }
    if (!isNameToken() || (tok_.kind == TokenKind::Word && atIn(kNoAlias))) return fail();

    TableReference reference;
    reference.slot = 0;
    const Token first = tok_;
    Token last = tok_;
    int parts = 1;
    appendQuotedName(reference.qualifier, text(), tok_.kind);
    advance();
    while (tok_.kind == TokenKind::Dot) {
      advance();
      if (tok_.kind == TokenKind::Other && text() == "*") {  // "t.*" of a delete
        advance();
        break;
      }
      if (!isNameToken()) return fail();
      reference.qualifier += '.';
      appendQuotedName(reference.qualifier, text(), tok_.kind);
      last = tok_;
      ++parts;
      advance();
    }
    if (tok_.kind == TokenKind::Open) return fail();  // a table function
    if (at(kwPartition)) {
      advance();
      if (!skipGroup()) return false;
    }
    if (at(kwAs)) {
      advance();
      if (!isNameToken()) return fail();
    }
    if (tok_.kind == TokenKind::QuotedName ||
        (tok_.kind == TokenKind::Word && !atIn(kNoAlias))) {
      reference.alias = nameOf(tok_);
      reference.qualifier.clear();
      appendQuotedName(reference.qualifier, text(), tok_.kind);
      advance();
    }
    if (!skipIndexHints()) return false;

    s_.blocks[block].factors += 1;
    reference.table = nameOf(last);
    const bool dual = first.kind == TokenKind::Word && equalsIgnoreCase(reference.table, "dual");
    if (parts == 1 && (dual || isWithName(reference.table))) {
      s_.blocks[block].onlyTables = false;
      return true;
    }
    reference.read = read;
    s_.blocks[block].tables.push_back(std::move(reference));
    return true;
  }

  // {use | force | ignore} {index | key} [for ...] (names) {, ...}
  bool skipIndexHints() {
    while (at(kwUse) || at(kwForce) || at(kwIgnore)) {
      advance();
      if (!at(kwIndex) && !at(kwKey)) return fail();
      advance();
      if (at(kwFor)) {
        advance();
        if (at(kwOrder) || at(kwGroup)) {
          advance();  // "by"
        } else if (!at(kwJoin)) {
          return fail();
        }
        advance();
      }
      if (!skipGroup()) return false;
      if (tok_.kind == TokenKind::Comma && isIndexHintAhead()) advance();
    }
    return true;
  }

  bool skipAlias() {
    if (at(kwAs)) {
      advance();
      if (!isNameToken()) return fail();
    }
    if (tok_.kind == TokenKind::QuotedName ||
        (tok_.kind == TokenKind::Word && !atIn(kNoAlias))) {
      advance();
      if (tok_.kind == TokenKind::Open) return skipGroup();  // column names
    }
    return true;
  }

  bool isWithName(const std::string& name) const {
    for (const std::string& with : ctes_)
      if (with == name) return true;
    return false;
  }

  // --- Writes ----------------------------------------------------------------

  // Kept once while the rows repeat it.
  void addClientValue(const ClientValue& value) {
    if (!s_.clientValues.empty()) {
      const ClientValue& last = s_.clientValues.back();
      if (last.text == value.text && last.literal == value.literal &&
          last.copiesColumn == value.copiesColumn && last.block == value.block)
        return;
    }
    s_.clientValues.push_back(value);
  }

  // name {. name}; *last is the last part.
  bool readNamePath(Token* last) {
    if (!isNameToken()) return fail();
    *last = tok_;
    advance();
    while (tok_.kind == TokenKind::Dot) {
      advance();
      if (!isNameToken()) return fail();
      *last = tok_;
      advance();
    }
    return true;
  }

  // name = value {, name = value}; a value given to the client column is
  // kept, and *givesClient set.
  bool readAssignments(int depth, KeywordSet stops, bool* givesClient = nullptr) {
    while (true) {
      Token last;
      if (!readNamePath(&last)) return false;
      if (tok_.kind != TokenKind::Operator || text() != "=") return fail();
      advance();
      ItemShape shape;
      const std::size_t begin = tok_.begin;
      if (!scan(depth, stops, nullptr, true, &shape)) return false;
      if (isClientName(lexer_.text(last), last.kind)) {
        addClientValue(shape.value(text(begin, previousEnd_)));
        if (givesClient != nullptr) *givesClient = true;
      }
      if (tok_.kind != TokenKind::Comma || tok_.depth != depth) return true;
      advance();
    }
  }

  bool readUpdate() {
    advance();
    while (at(kwLowPriority) || at(kwIgnore)) advance();
    const int block = newBlock();
    if (!readTableReferences(block, 0, false)) return false;
    if (!at(kwSet)) return fail();
    advance();
    if (!readAssignments(0, bits({kwWhere}) | kWriteWhereEnd)) return false;
    if (!readWhere(block, 0, kWriteWhereEnd, previousEnd_)) return false;
    return scan(0, 0);
  }

  bool readDelete() {
    advance();
    while (at(kwLowPriority) || at(kwQuick) || at(kwIgnore)) advance();
    const int block = newBlock();
    const bool fromFirst = at(kwFrom);
    if (fromFirst) advance();
    if (!readTableReferences(block, 0, true)) return false;
    // The tables named so far were only the targets of a multi-table delete.
    if ((fromFirst && at(kwUsing)) || (!fromFirst && at(kwFrom))) {
      QueryBlock& b = s_.blocks[block];
      b.tables.clear();
      b.joins.clear();
      b.factors = 0;
      advance();
      if (!readTableReferences(block, 0, true)) return false;
    } else if (!fromFirst) {
      return fail();
    }
    if (!readWhere(block, 0, kWriteWhereEnd, previousEnd_)) return false;
    return scan(0, 0);
  }

  bool readInsert() {
    advance();
    while (at(kwLowPriority) || at(kwDelayed) || at(kwHighPriority) || at(kwIgnore)) advance();
    if (at(kwInto)) advance();
    Token last;
    if (!readNamePath(&last)) return false;
    s_.insertTable = nameOf(last);
    if (at(kwPartition)) {
      advance();
      if (!skipGroup()) return false;
    }

    int clientItem = 0;  // without a column list the client comes first
    if (tok_.kind == TokenKind::Open && !isWordOf(peek(), kwSelect) && !isWordOf(peek(), kwWith) &&
        !readInsertColumns(&clientItem))
      return false;
    if (!readInsertSource(clientItem)) return false;
    if (at(kwOn) && !readDuplicateKeyUpdate()) return false;
    return scan(0, 0);
  }

  // (column, ...) of an insert: *clientItem becomes the position of the
  // client column, -1 when it is not listed.
  bool readInsertColumns(int* clientItem) {
    s_.insertHasColumnList = true;
    *clientItem = -1;
    advance();
    for (int index = 0; tok_.kind != TokenKind::Close; advance()) {
      if (tok_.kind == TokenKind::End || tok_.kind == TokenKind::Semicolon) return fail();
      if (tok_.kind == TokenKind::Comma) {
        ++index;
      } else if (tok_.kind == TokenKind::Dot) {
      } else if (!isNameToken()) {
        return fail();
      } else if (isClientName(text(), tok_.kind)) {
        *clientItem = index;
      }
    }
    advance();
    s_.insertGivesClient = *clientItem >= 0;
    return true;
  }

  // values rows | set assignments | a query expression.
  bool readInsertSource(int clientItem) {
    if (at(kwValues) || at(kwValue)) {
      advance();
      return readValueRows(clientItem);
    }
    if (at(kwSet)) {
      s_.insertHasColumnList = true;
      advance();
      return readAssignments(0, bits({kwOn, kwReturning}), &s_.insertGivesClient);
    }
    if (at(kwSelect) || at(kwWith) || tok_.kind == TokenKind::Open)
      return readQueryExpression(0, clientItem);
    return fail();
  }

  // on duplicate key update assignments.
  bool readDuplicateKeyUpdate() {
    advance();
    if (!at(kwDuplicate)) return fail();
    advance();
    if (!at(kwKey)) return fail();
    advance();
    if (!at(kwUpdate)) return fail();
    advance();
    return readAssignments(0, bits({kwReturning}));
  }

  // (value, ...) {, (value, ...)}: the value at clientItem of each row is a
  // client value.
  bool readValueRows(int clientItem) {
    while (true) {
      if (tok_.kind != TokenKind::Open) return fail();
      const int depth = tok_.depth + 1;
      advance();
      int index = 0;
      for (;; ++index) {
        ItemShape shape;
        const std::size_t begin = tok_.begin;
        if (!scan(depth, 0, nullptr, true, index == clientItem ? &shape : nullptr)) return false;
        if (index == clientItem) addClientValue(shape.value(text(begin, previousEnd_)));
        if (tok_.kind != TokenKind::Comma) break;
        advance();
      }
      if (index < clientItem) addClientValue({});
      if (!expectClose()) return false;
      if (tok_.kind != TokenKind::Comma) return true;
      advance();
    }
  }

  // Query expressions and join groups within each other, bounded so that
  // the reader's own stack is; the server's parser allows far fewer.
  static constexpr int kDeepestNesting = 500;
  struct Nesting {
    explicit Nesting(BlockReader* reader) : reader_(reader) { ++reader_->nesting_; }
    ~Nesting() { --reader_->nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    BlockReader* reader_;
  };

  // The client column's name anywhere in the text, literals and comments
  // included (a quick look that spares the conjunct reader most statements).
  static bool mentionsClientColumn(std::string_view text) {
    constexpr std::string_view kBefore = "mandant";
    for (std::size_t at = text.find('_', kBefore.size()); at != std::string_view::npos;
         at = text.find('_', at + 1)) {
      if (equalsIgnoreCase(text.substr(at - kBefore.size(), kBefore.size()), kBefore) &&
          equalsIgnoreCase(text.substr(at + 1, 2), "id"))
        return true;
    }
    return false;
  }

  std::string_view text_;
  SqlLexer lexer_;
  bool mayNameClient_;
  int nesting_ = 0;
  Token tok_;
  Keyword keyword_ = kwNone;  // of tok_, once keywordKnown_
  bool keywordKnown_ = true;
  std::size_t previousEnd_ = 0;
  bool previousOpen_ = false;
  bool failed_ = false;
  std::vector<std::string> ctes_;  // WITH names in scope
  StatementStructure s_;
};

}  // namespace

StatementStructure readStatementStructure(std::string_view statement) {
  return BlockReader(statement).read();
}
