// The SQL lexer under the client rule: one pass over a statement that finds
// literals, back-quoted names, comments and parenthesis depth the way the
// server reads them (default mode: backslash escapes, no ANSI quotes), so
// that no text inside a literal or comment ever steers the rule. Internal
// to the database layer.
#pragma once

#include <cstddef>
#include <string_view>

enum class TokenKind {
  Word, QuotedName, Literal, Operator, Open, Close, Comma, Dot, Semicolon, Other, End
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t begin = 0;
  std::size_t end = 0;
  int depth = 0;  // parenthesis depth the token stands at (a ")" at the outer one)
};

inline char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `keyword` is lower case.
inline bool equalsIgnoreCase(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lowerAscii(text[i]) != keyword[i]) return false;
  return true;
}

// Significant tokens of one statement; blanks and comments are skipped.
// Literals: backslash escapes and doubled quotes in '...' and "...",
// doubled back quotes in `...`. Copying a lexer is the look-ahead.
class SqlLexer {
 public:
  explicit SqlLexer(std::string_view text) : text_(text) {}

  Token next() {
    Token token;
    next(token);
    return token;
  }

  // The same into `token`, which stays in place (the hot loop's form).
  void next(Token& token) {
    skipBlanksAndComments();
    token.kind = TokenKind::End;
    token.begin = pos_;
    token.depth = depth_;
    if (pos_ >= text_.size()) {
      token.end = pos_;
      return;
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
        case ',':
          token.kind = TokenKind::Comma;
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
  }

  // Every literal, name and comment closed and every parenthesis matched
  // (meaningful once next() returned End).
  bool wellFormed() const { return wellFormed_ && depth_ == 0; }
  // A comment the server would run or read as a hint ("/*!", "/*M!", "/*+").
  bool sawExecutableComment() const { return executableComment_; }

  std::string_view text(const Token& token) const {
    return text_.substr(token.begin, token.end - token.begin);
  }

 private:
  static bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  static bool isWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || c >= 0x80;
  }

  static bool isOperatorChar(unsigned char c) {
    return c == '=' || c == '<' || c == '>' || c == '!' || c == ':';
  }

  void skipBlanksAndComments() {
    const std::size_t size = text_.size();
    while (pos_ < size) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (isBlank(c)) {
        ++pos_;
      } else if (c == '#' || startsDashComment()) {
        while (pos_ < size && text_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < size && text_[pos_ + 1] == '*') {
        const std::string_view opening = text_.substr(pos_ + 2, 2);
        if (opening.substr(0, 1) == "!" || opening.substr(0, 1) == "+" || opening == "M!")
          executableComment_ = true;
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
  bool executableComment_ = false;
};
