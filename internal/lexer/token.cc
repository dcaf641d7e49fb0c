/*
 * Gives token kinds their display names, looks up keywords and works out columns. The names are
 * laid into an array indexed by kind number while compiling, so String is a bounds check and an
 * array read. Keyword lookup and counting pass straight to the table in keywords.h. Column
 * recovers a position from the token's pointer into the text.
 */
#include "internal/lexer/token.h"

#include <algorithm>
#include <array>

#include "internal/base/utf8.h"
#include "internal/lexer/keywords.h"

namespace corvantis::lexer {

namespace {

// One more than the highest kind, BLOCK_COMMENT = 114, so that every kind has a slot.
constexpr size_t kNameCount = 115;

constexpr std::array<std::string_view, kNameCount> buildNames() {
  std::array<std::string_view, kNameCount> names{};
  // Kinds without a name of their own, such as 43 to 58, keep this default.
  for (auto& n : names) n = "UNKNOWN";
  const std::string_view literals[] = {"EOF",      "ILLEGAL",    "IDENT",    "INT_LIT", "FLOAT_LIT",
                                       "CHAR_LIT", "STRING_LIT", "BOOL_LIT", "NULL_LIT"};
  for (size_t i = 0; i < std::size(literals); ++i) names[i] = literals[i];
  // Separators and the operators that have a display name: 9 to 42.
  const std::string_view ops[] = {
      "(", ")", "{", "}", "[", "]", ";", ",", ".", "...", "@",  "::", "=",  "+",  "-",  "*",  "/",
      "%", "&", "|", "^", "~", "!", "<", ">", "?", ":",   "->", "==", "!=", "<=", ">=", "&&", "||"};
  // Each list is placed by its first kind number, so its order must follow the enumeration: "("
  // lands at 9 and "||" at 42.
  for (size_t i = 0; i < std::size(ops); ++i) names[9 + i] = ops[i];
  const std::string_view words1[] = {"package", "import",     "class",   "interface", "enum",
                                     "extends", "implements", "public",  "private",   "protected",
                                     "static",  "final",      "abstract"};
  for (size_t i = 0; i < std::size(words1); ++i) names[59 + i] = words1[i];
  const std::string_view words2[] = {"new",    "this", "super",  "return",  "if",    "else",     "for",
                                     "while",  "do",   "switch", "case",    "break", "continue", "throw",
                                     "throws", "try",  "catch",  "finally", "void"};
  for (size_t i = 0; i < std::size(words2); ++i) names[78 + i] = words2[i];
  return names;
}

constexpr auto kNames = buildNames();

}  // namespace

std::string_view String(TokenType type) {
  auto i = static_cast<size_t>(type);
  return i < kNameCount ? kNames[i] : "UNKNOWN";
}

std::optional<TokenType> LookupKeyword(std::string_view word) { return detail::kKeywordTable.Find(word); }

size_t KeywordCount() { return std::size(detail::kKeywords); }

int32_t Column(std::string_view text, const Token& token) {
  const char* at = token.Value().data();
  // A default-constructed token views no text, so there is no offset to compute.
  if (at == nullptr) return 1;
  auto offset = static_cast<size_t>(at - text.data());
  // A literal's or comment's value starts after its opening delimiter.
  size_t opening = 0;
  switch (token.Type) {
    case TokenType::STRING_LIT:
      // A text block opens with three quotes, other strings with one. In x """ the value starts at
      // offset 5, so the token starts at offset 2, column 3.
      opening = offset >= 3 && text.substr(offset - 3, 3) == R"(""")" ? 3 : 1;
      break;
    case TokenType::CHAR_LIT:
      opening = 1;
      break;
    case TokenType::LINE_COMMENT:
    case TokenType::BLOCK_COMMENT:
      opening = 2;
      break;
    default:
      break;
  }
  // Capped so that the unsigned offset cannot wrap below zero.
  offset -= std::min(opening, offset);
  // The search starts just before the token; at offset 0 there is nothing before it, and offset -
  // 1 would wrap.
  size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
  int32_t col = 1;
  // Continuation bytes add nothing, so a two-byte letter counts as one column.
  for (size_t i = lineStart; i < offset; ++i)
    col += !base::IsContinuationByte(static_cast<unsigned char>(text[i]));
  return col;
}

}  // namespace corvantis::lexer
