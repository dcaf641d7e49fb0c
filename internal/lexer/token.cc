#include "internal/lexer/token.h"

#include <array>
#include <cstring>

namespace corvantis::lexer {

namespace {

constexpr size_t kNameCount = 115;

constexpr std::array<std::string_view, kNameCount> buildNames() {
  std::array<std::string_view, kNameCount> names{};
  for (auto& n : names) n = "UNKNOWN";
  const std::string_view literals[] = {"EOF",       "ILLEGAL",    "IDENT",    "INT_LIT", "FLOAT_LIT",
                                       "CHAR_LIT",  "STRING_LIT", "BOOL_LIT", "NULL_LIT"};
  for (size_t i = 0; i < std::size(literals); ++i) names[i] = literals[i];
  // Separators and the operators that have a display name: 9 to 42.
  const std::string_view ops[] = {"(", ")", "{", "}", "[", "]", ";", ",",  ".",  "...", "@", "::",
                                  "=", "+", "-", "*", "/", "%", "&", "|",  "^",  "~",   "!", "<",
                                  ">", "?", ":", "->", "==", "!=", "<=", ">=", "&&", "||"};
  for (size_t i = 0; i < std::size(ops); ++i) names[9 + i] = ops[i];
  const std::string_view words1[] = {"package", "import", "class",  "interface", "enum",
                                     "extends", "implements", "public", "private", "protected",
                                     "static",  "final",  "abstract"};
  for (size_t i = 0; i < std::size(words1); ++i) names[59 + i] = words1[i];
  const std::string_view words2[] = {"new",   "this",   "super",    "return", "if",   "else",
                                     "for",   "while",  "do",       "switch", "case", "break",
                                     "continue", "throw", "throws", "try",    "catch", "finally",
                                     "void"};
  for (size_t i = 0; i < std::size(words2); ++i) names[78 + i] = words2[i];
  return names;
}

constexpr auto kNames = buildNames();

struct Keyword {
  std::string_view word;
  TokenType type;
};

constexpr Keyword kKeywords[] = {
    {"package", TokenType::PACKAGE},
    {"import", TokenType::IMPORT},
    {"class", TokenType::CLASS},
    {"interface", TokenType::INTERFACE},
    {"enum", TokenType::ENUM},
    {"extends", TokenType::EXTENDS},
    {"implements", TokenType::IMPLEMENTS},
    {"public", TokenType::PUBLIC},
    {"private", TokenType::PRIVATE},
    {"protected", TokenType::PROTECTED},
    {"static", TokenType::STATIC},
    {"final", TokenType::FINAL},
    {"abstract", TokenType::ABSTRACT},
    {"native", TokenType::NATIVE},
    {"synchronized", TokenType::SYNCHRONIZED},
    {"transient", TokenType::TRANSIENT},
    {"volatile", TokenType::VOLATILE},
    {"strictfp", TokenType::STRICTFP},
    {"default", TokenType::DEFAULT},
    {"new", TokenType::NEW},
    {"this", TokenType::THIS},
    {"super", TokenType::SUPER},
    {"return", TokenType::RETURN},
    {"if", TokenType::IF},
    {"else", TokenType::ELSE},
    {"for", TokenType::FOR},
    {"while", TokenType::WHILE},
    {"do", TokenType::DO},
    {"switch", TokenType::SWITCH},
    {"case", TokenType::CASE},
    {"break", TokenType::BREAK},
    {"continue", TokenType::CONTINUE},
    {"throw", TokenType::THROW},
    {"throws", TokenType::THROWS},
    {"try", TokenType::TRY},
    {"catch", TokenType::CATCH},
    {"finally", TokenType::FINALLY},
    {"void", TokenType::VOID},
    {"boolean", TokenType::BOOLEAN},
    {"byte", TokenType::BYTE},
    {"short", TokenType::SHORT},
    {"int", TokenType::INT},
    {"long", TokenType::LONG},
    {"float", TokenType::FLOAT},
    {"double", TokenType::DOUBLE},
    {"char", TokenType::CHAR},
    {"instanceof", TokenType::INSTANCEOF},
    {"assert", TokenType::ASSERT},
    {"record", TokenType::RECORD},
    {"sealed", TokenType::SEALED},
    {"permits", TokenType::PERMITS},
    {"yield", TokenType::YIELD},
    {"var", TokenType::VAR},
    {"true", TokenType::BOOL_LIT},
    {"false", TokenType::BOOL_LIT},
    {"null", TokenType::NULL_LIT},
};

// Open addressing over a hash of the length and three letters, so a lookup
// reads the word in place and never builds a string. Built at compile time,
// so no lookup can run before it exists.
class KeywordTable {
 public:
  constexpr KeywordTable() {
    for (const auto& k : kKeywords) {
      size_t i = hash(k.word);
      while (!slots_[i].word.empty()) i = (i + 1) & kMask;
      slots_[i] = k;
    }
  }

  std::optional<TokenType> Find(std::string_view w) const {
    if (w.size() < 2 || w.size() > 12 || w[0] < 'a' || w[0] > 'z') return std::nullopt;
    for (size_t i = hash(w);; i = (i + 1) & kMask) {
      const Keyword& s = slots_[i];
      if (s.word.empty()) return std::nullopt;
      if (s.word.size() == w.size() && std::memcmp(s.word.data(), w.data(), w.size()) == 0) return s.type;
    }
  }

 private:
  static constexpr size_t kSize = 256;
  static constexpr size_t kMask = kSize - 1;
  static constexpr size_t hash(std::string_view w) {
    auto c = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(w[i])); };
    return (w.size() * 7 + c(0) * 31 + c(1) * 3 + c(w.size() - 1) * 11) & kMask;
  }
  std::array<Keyword, kSize> slots_{};
};

constexpr KeywordTable kTable;

}  // namespace

std::string_view String(TokenType type) {
  auto i = static_cast<size_t>(type);
  return i < kNameCount ? kNames[i] : "UNKNOWN";
}

std::optional<TokenType> LookupKeyword(std::string_view word) { return kTable.Find(word); }

size_t KeywordCount() { return std::size(kKeywords); }

}  // namespace corvantis::lexer
