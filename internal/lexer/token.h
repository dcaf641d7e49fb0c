// Token kinds and the token record the lexer produces. Kinds are a plain
// integer enumeration whose values are fixed; display names go into parser
// messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvantis::lexer {

enum class TokenType : uint8_t {
  // EOF is a C library macro, hence the trailing underscore.
  EOF_ = 0,
  ILLEGAL = 1,
  IDENT = 2,
  INT_LIT = 3,
  FLOAT_LIT = 4,
  CHAR_LIT = 5,
  STRING_LIT = 6,
  BOOL_LIT = 7,
  NULL_LIT = 8,

  LPAREN = 9,     // (
  RPAREN = 10,    // )
  LBRACE = 11,    // {
  RBRACE = 12,    // }
  LBRACKET = 13,  // [
  RBRACKET = 14,  // ]
  SEMICOLON = 15,
  COMMA = 16,
  DOT = 17,
  ELLIPSIS = 18,      // ...
  AT = 19,            // @
  DOUBLE_COLON = 20,  // ::
  ASSIGN = 21,        // =
  PLUS = 22,
  MINUS = 23,
  STAR = 24,
  SLASH = 25,
  PERCENT = 26,
  AMP = 27,       // &
  PIPE = 28,      // |
  CARET = 29,     // ^
  TILDE = 30,     // ~
  BANG = 31,      // !
  LT = 32,        // <
  GT = 33,        // >
  QUESTION = 34,  // ?
  COLON = 35,
  ARROW = 36,  // ->
  EQ = 37,     // ==
  NE = 38,     // !=
  LE = 39,     // <=
  GE = 40,     // >=
  AND = 41,    // &&
  OR = 42,     // ||
  SHL = 43,    // <<
  SHR = 44,    // >>
  USHR = 45,   // >>>
  PLUS_ASSIGN = 46,
  MINUS_ASSIGN = 47,
  STAR_ASSIGN = 48,
  SLASH_ASSIGN = 49,
  PERCENT_ASSIGN = 50,
  AMP_ASSIGN = 51,
  PIPE_ASSIGN = 52,
  CARET_ASSIGN = 53,
  SHL_ASSIGN = 54,   // <<=
  SHR_ASSIGN = 55,   // >>=
  USHR_ASSIGN = 56,  // >>>=
  INC = 57,          // ++
  DEC = 58,          // --

  PACKAGE = 59,
  IMPORT = 60,
  CLASS = 61,
  INTERFACE = 62,
  ENUM = 63,
  EXTENDS = 64,
  IMPLEMENTS = 65,
  PUBLIC = 66,
  PRIVATE = 67,
  PROTECTED = 68,
  STATIC = 69,
  FINAL = 70,
  ABSTRACT = 71,
  NATIVE = 72,
  SYNCHRONIZED = 73,
  TRANSIENT = 74,
  VOLATILE = 75,
  STRICTFP = 76,
  DEFAULT = 77,
  NEW = 78,
  THIS = 79,
  SUPER = 80,
  RETURN = 81,
  IF = 82,
  ELSE = 83,
  FOR = 84,
  WHILE = 85,
  DO = 86,
  SWITCH = 87,
  CASE = 88,
  BREAK = 89,
  CONTINUE = 90,
  THROW = 91,
  THROWS = 92,
  TRY = 93,
  CATCH = 94,
  FINALLY = 95,
  VOID = 96,
  BOOLEAN = 97,
  BYTE = 98,
  SHORT = 99,
  INT = 100,
  LONG = 101,
  FLOAT = 102,
  DOUBLE = 103,
  CHAR = 104,
  INSTANCEOF = 105,
  ASSERT = 106,
  RECORD = 107,
  SEALED = 108,
  PERMITS = 109,
  YIELD = 111,
  VAR = 112,

  LINE_COMMENT = 113,
  BLOCK_COMMENT = 114,
};

/// Display name used in parser messages: the operator text or keyword for
/// kinds that have one, "UNKNOWN" for the rest.
std::string_view String(TokenType type);

/// The kind of a keyword (including "true", "false" and "null"), or nothing for
/// any other word. The table is built once at start-up and only read afterwards.
std::optional<TokenType> LookupKeyword(std::string_view word);

/// Number of entries in the keyword table.
size_t KeywordCount();

/// One lexeme: a view of the text given to Tokenize, which must outlive it.
/// A file lexes into millions of these, so the record is two words; its
/// column is worked out from the text only when asked for (Column).
struct Token {
  /// The longest lexeme one token holds; a longer one (a file of one huge
  /// literal) comes as several tokens of its kind, one after the other.
  static constexpr size_t kMaxBytes = (size_t{1} << 24) - 1;

  Token() : size_(0), Type(TokenType::EOF_) {}
  Token(TokenType type, std::string_view value, int32_t line)
      : data_(value.data()), size_(static_cast<uint32_t>(value.size())), Type(type), Line(line) {}

  std::string_view Value() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  uint32_t size_ : 24;

 public:
  TokenType Type : 8;
  int32_t Line = 0;
};
static_assert(sizeof(Token) == 16);

/// The column of the token's first character, counted from 1 in code points;
/// text is the text the token was lexed from.
int32_t Column(std::string_view text, const Token& token);

}  // namespace corvantis::lexer
