// The client rule on the statement's structure: a one-pass lexer finds
// literals, back-quoted names, comments and parenthesis depth, so that a
// value holding " where " or "mandant_id=" never steers the amendment.
#include "client_rule.h"

#include <cstddef>

namespace {

enum class TokenKind { Word, QuotedName, Literal, Operator, Open, Close, Dot, Semicolon, Other, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t begin = 0;
  std::size_t end = 0;
  int depth = 0;  // parenthesis depth the token stands at
};

bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c >= 0x80;
}

bool isOperatorChar(unsigned char c) {
  return c == '=' || c == '<' || c == '>' || c == '!' || c == ':';
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `keyword` is lower case.
bool equalsIgnoreCase(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lowerAscii(text[i]) != keyword[i]) return false;
  return true;
}

// Significant tokens of one statement; blanks and comments are skipped.
// Literals follow the server's default mode: backslash escapes and doubled
// quotes in '...' and "...", doubled back quotes in `...`.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token next() {
    skipBlanksAndComments();
    Token token;
    token.begin = pos_;
    token.depth = depth_;
    if (pos_ >= text_.size()) {
      token.end = pos_;
      return token;
    }
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '\'' || c == '"') {
      token.kind = TokenKind::Literal;
      skipQuoted(static_cast<char>(c), true);
    } else if (c == '`') {
      token.kind = TokenKind::QuotedName;
      skipQuoted('`', false);
    } else if (isWordChar(c)) {
      token.kind = TokenKind::Word;
      while (pos_ < text_.size() && isWordChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    } else if (isOperatorChar(c)) {
      token.kind = TokenKind::Operator;
      while (pos_ < text_.size() && isOperatorChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    } else {
      ++pos_;
      switch (c) {
        case '(':
          token.kind = TokenKind::Open;
          ++depth_;
          break;
        case ')':
          token.kind = TokenKind::Close;
          if (depth_ == 0) {
            wellFormed_ = false;
          } else {
            token.depth = --depth_;
          }
          break;
        case ';':
          token.kind = TokenKind::Semicolon;
          break;
        case '.':
          token.kind = TokenKind::Dot;
          break;
        default:
          token.kind = TokenKind::Other;
          break;
      }
    }
    token.end = pos_;
    return token;
  }

  // Every literal, name and comment closed and every parenthesis matched
  // (meaningful once next() returned End).
  bool wellFormed() const { return wellFormed_ && depth_ == 0; }

  std::string_view text(const Token& token) const {
    return text_.substr(token.begin, token.end - token.begin);
  }

 private:
  void skipBlanksAndComments() {
    const std::size_t size = text_.size();
    while (pos_ < size) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (isBlank(c)) {
        ++pos_;
      } else if (c == '#' || startsDashComment()) {
        while (pos_ < size && text_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < size && text_[pos_ + 1] == '*') {
        const std::size_t close = text_.find("*/", pos_ + 2);
        if (close == std::string_view::npos) {
          wellFormed_ = false;
          pos_ = size;
        } else {
          pos_ = close + 2;
        }
      } else {
        return;
      }
    }
  }

  // "--" starts a comment only when a blank or control character follows.
  bool startsDashComment() const {
    if (pos_ + 2 >= text_.size() || text_[pos_] != '-' || text_[pos_ + 1] != '-') return false;
    const unsigned char after = static_cast<unsigned char>(text_[pos_ + 2]);
    return isBlank(after) || (after >= 1 && after < ' ');
  }

  void skipQuoted(char quote, bool backslashEscapes) {
    const std::size_t size = text_.size();
    ++pos_;
    while (pos_ < size) {
      const char c = text_[pos_];
      if (backslashEscapes && c == '\\') {
        pos_ += 2;
      } else if (c == quote) {
        if (pos_ + 1 < size && text_[pos_ + 1] == quote) {
          pos_ += 2;
        } else {
          ++pos_;
          return;
        }
      } else {
        ++pos_;
      }
    }
    pos_ = size;
    wellFormed_ = false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool wellFormed_ = true;
};

enum class Verb { None, Insert, Select, Update, Delete };

Verb verbOf(std::string_view word) {
  if (equalsIgnoreCase(word, "insert")) return Verb::Insert;
  if (equalsIgnoreCase(word, "select")) return Verb::Select;
  if (equalsIgnoreCase(word, "update")) return Verb::Update;
  if (equalsIgnoreCase(word, "delete")) return Verb::Delete;
  return Verb::None;
}

constexpr std::string_view kClientColumn = "mandant_id";
constexpr std::string_view kClientTable = "mandant";

// What the rule needs to know of one statement, gathered in one pass.
class StatementReader {
 public:
  explicit StatementReader(std::string_view statement) : lexer_(statement) {}

  void read() {
    for (Token token = lexer_.next();; token = lexer_.next()) {
      if (first_) {
        first_ = false;
        if (token.kind == TokenKind::Word) verb = verbOf(lexer_.text(token));
        if (verb != Verb::None) {
          target_ = verb == Verb::Insert || verb == Verb::Update ? Target::Modifiers
                                                                 : Target::AwaitFrom;
          lastEnd_ = token.end;
          continue;
        }
      }
      if (token.kind == TokenKind::End) break;
      noteClientNames(token);
      followTarget(token);
      if (verb == Verb::Select || verb == Verb::Update || verb == Verb::Delete)
        followCondition(token);
      lastEnd_ = token.end;
    }
    if (phase_ == Phase::BeforeCondition) insertAt = lastEnd_;
    if (phase_ == Phase::InCondition) closeCondition();
    wellFormed = wellFormed && lexer_.wellFormed();
  }

  Verb verb = Verb::None;
  bool wellFormed = true;
  bool namesClientColumn = false;   // a client column outside literals and comments
  bool fromClientTable = false;     // "from mandant" anywhere
  bool targetIsClientTable = false;
  bool insertHasColumnList = false;
  bool hasCondition = false;
  bool conditionNamesClient = false;  // top level "mandant_id =" in the condition
  std::size_t conditionBegin = 0;
  std::size_t conditionEnd = 0;
  std::size_t insertAt = 0;  // where a missing condition goes

 private:
  enum class Target { Done, Modifiers, AwaitFrom, Name, AfterName, QualifiedName, AfterOpen };
  enum class Phase { BeforeCondition, ConditionStart, InCondition, Done };

  bool isName(const Token& token) const {
    return token.kind == TokenKind::Word || token.kind == TokenKind::QuotedName;
  }

  // A word or back-quoted name equal to `name` (lower case), any case.
  bool isNamed(const Token& token, std::string_view name) const {
    std::string_view text = lexer_.text(token);
    if (token.kind == TokenKind::QuotedName) {
      if (text.size() < 2) return false;
      text = text.substr(1, text.size() - 2);
    } else if (token.kind != TokenKind::Word) {
      return false;
    }
    return equalsIgnoreCase(text, name);
  }

  bool isWord(const Token& token, std::string_view keyword) const {
    return token.kind == TokenKind::Word && equalsIgnoreCase(lexer_.text(token), keyword);
  }

  // The end of the condition, or of the statement's part where a missing
  // condition belongs: a top-level clause that follows it, or the ";".
  bool isClauseEnd(const Token& token) const {
    if (token.depth != 0) return false;
    if (token.kind == TokenKind::Semicolon || token.kind == TokenKind::End) return true;
    return isWord(token, "group") || isWord(token, "having") || isWord(token, "order") ||
           isWord(token, "limit");
  }

  void noteClientNames(const Token& token) {
    if (isNamed(token, kClientColumn)) namesClientColumn = true;
    if (previousWasFrom_ && isNamed(token, kClientTable)) fromClientTable = true;
    previousWasFrom_ = isWord(token, "from");
  }

  // The target table: behind the verb's modifiers (insert, update) or the
  // first top-level "from" (select, delete); "db.table" names the table.
  void followTarget(const Token& token) {
    switch (target_) {
      case Target::Done:
        return;
      case Target::Modifiers:
        if (isWord(token, "into") || isWord(token, "ignore") || isWord(token, "low_priority") ||
            isWord(token, "delayed") || isWord(token, "high_priority"))
          return;
        takeTableName(token);
        return;
      case Target::AwaitFrom:
        if (token.depth == 0 && isWord(token, "from")) target_ = Target::Name;
        return;
      case Target::Name:
      case Target::QualifiedName:
        takeTableName(token);
        return;
      case Target::AfterName:
        if (token.kind == TokenKind::Dot) {
          target_ = Target::QualifiedName;
        } else if (verb == Verb::Insert && token.kind == TokenKind::Open) {
          target_ = Target::AfterOpen;
        } else {
          target_ = Target::Done;
        }
        return;
      case Target::AfterOpen:
        // "insert into t (select ...)" is a query, not a column list.
        insertHasColumnList = !isWord(token, "select");
        target_ = Target::Done;
        return;
    }
  }

  void takeTableName(const Token& token) {
    if (!isName(token)) {
      target_ = Target::Done;
      return;
    }
    targetIsClientTable = isNamed(token, kClientTable);
    if (targetIsClientTable && (verb == Verb::Select || verb == Verb::Delete))
      fromClientTable = true;
    target_ = Target::AfterName;
  }

  void followCondition(const Token& token) {
    switch (phase_) {
      case Phase::Done:
        return;
      case Phase::BeforeCondition:
        if (token.depth == 0 && isWord(token, "where")) {
          phase_ = Phase::ConditionStart;
        } else if (isClauseEnd(token)) {
          insertAt = lastEnd_;
          phase_ = Phase::Done;
        }
        return;
      case Phase::ConditionStart:
        if (isClauseEnd(token)) {  // "where" without a condition
          wellFormed = false;
          phase_ = Phase::Done;
          return;
        }
        hasCondition = true;
        conditionBegin = token.begin;
        phase_ = Phase::InCondition;
        break;
      case Phase::InCondition:
        if (isClauseEnd(token)) {
          closeCondition();
          return;
        }
        break;
    }
    if (previousWasClientColumn_ && token.kind == TokenKind::Operator &&
        lexer_.text(token) == "=")
      conditionNamesClient = true;
    previousWasClientColumn_ = token.depth == 0 && isNamed(token, kClientColumn);
  }

  void closeCondition() {
    conditionEnd = lastEnd_;
    phase_ = Phase::Done;
  }

  Lexer lexer_;
  bool first_ = true;
  Target target_ = Target::Done;
  Phase phase_ = Phase::BeforeCondition;
  std::size_t lastEnd_ = 0;  // end of the last significant token
  bool previousWasFrom_ = false;
  bool previousWasClientColumn_ = false;
};

}  // namespace

ClientRuleResult applyClientRule(std::string_view statement, std::string_view client) {
  StatementReader reader(statement);
  reader.read();

  ClientRuleResult result{std::string(statement), false};
  if (!reader.wellFormed) return result;
  const bool namesClient = reader.namesClientColumn || reader.fromClientTable;
  if (reader.verb == Verb::None || reader.targetIsClientTable) {
    result.namesClient = namesClient;
    return result;
  }
  if (reader.verb == Verb::Insert) {
    // Without a column list the values follow the schema's column order,
    // whose first column is the client.
    result.namesClient = reader.namesClientColumn || !reader.insertHasColumnList;
    return result;
  }
  result.namesClient = true;
  if (reader.hasCondition && reader.conditionNamesClient) return result;

  std::string& text = result.statement;
  text.clear();
  text.reserve(statement.size() + client.size() + 32);
  if (reader.hasCondition) {
    text.append(statement.substr(0, reader.conditionBegin));
    text += "mandant_id=";
    text.append(client);
    text += " and (";
    text.append(statement.substr(reader.conditionBegin, reader.conditionEnd - reader.conditionBegin));
    text += ')';
    text.append(statement.substr(reader.conditionEnd));
  } else {
    text.append(statement.substr(0, reader.insertAt));
    text += " where mandant_id=";
    text.append(client);
    text.append(statement.substr(reader.insertAt));
  }
  return result;
}
