// The parser state shared by the declaration parser and the body parser: the
// token list, the position and the messages, with the reading primitives both
// build on. The position never moves past EOF, so every loop that waits for a
// token also ends there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "internal/lexer/token.h"

namespace corvantis::parser {

class Reader {
 public:
  explicit Reader(std::span<const lexer::Token> tokens) : tokens_(tokens), size_(tokens.size()) {}

  const lexer::Token& cur() const { return peek(0); }
  /// The token n places ahead; past the end an EOF token with line 0.
  const lexer::Token& peek(size_t n = 1) const { return pos_ + n < size_ ? at(pos_ + n) : kPastEnd; }
  /// The token just before the current one, or the EOF sentinel at the start.
  const lexer::Token& prev() const { return pos_ > 0 && pos_ <= size_ ? at(pos_ - 1) : kPastEnd; }
  /// The token n places back, or the EOF sentinel before the start.
  const lexer::Token& behind(size_t n) const {
    return pos_ >= n && pos_ - n < size_ ? at(pos_ - n) : kPastEnd;
  }
  /// The token at position i, which must be below the list's size.
  const lexer::Token& token(size_t i) const { return at(i); }
  bool at(lexer::TokenType t) const { return cur().Type == t; }
  bool atEOF() const { return at(lexer::TokenType::EOF_); }
  void advance() {
    if (!atEOF()) ++pos_;
  }
  size_t pos() const { return pos_; }
  void seek(size_t pos) { pos_ = pos; }

  /// Consumes the current token when it has kind t; otherwise records one
  /// message and consumes nothing. Either way returns the token that was current.
  const lexer::Token& expect(lexer::TokenType t);
  /// expect(IDENT) that also takes the contextual words record, var, yield,
  /// sealed and permits, which Java allows as names.
  const lexer::Token& expectName();
  void fail(lexer::TokenType expected);

  std::vector<std::string>& errors() { return errors_; }

 private:
  const lexer::Token& at(size_t i) const { return tokens_[i]; }

  static const lexer::Token kPastEnd;
  std::span<const lexer::Token> tokens_;
  size_t size_;
  size_t pos_ = 0;
  std::vector<std::string> errors_;
};

/// True for an identifier and for the contextual keywords that may name things.
bool isName(const lexer::Token& t);

}  // namespace corvantis::parser
