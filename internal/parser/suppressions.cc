#include "internal/parser/suppressions.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "internal/base/strings.h"

namespace corvantis::parser {
namespace {

using lexer::Token;
using T = lexer::TokenType;

constexpr std::string_view kTool = "corvantis";
constexpr std::string_view kIgnore = "corvantis:ignore";

bool isSuppressWarnings(std::string_view name) {
  return name == "SuppressWarnings" || name == "java.lang.SuppressWarnings";
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Index of the "}" that closes the "{" at open, or the last token.
size_t closingBrace(std::span<const Token> tokens, size_t open) {
  int64_t depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i].Type == T::LBRACE) ++depth;
    if (tokens[i].Type == T::RBRACE && --depth == 0) return i;
  }
  return tokens.size() - 1;
}

// Index of the last token of the declaration that starts at from: its body's
// closing brace, its ";", or the token before whatever closes the list it
// stands in (a parameter's ")"). Braces after "=" belong to an initialiser.
size_t declarationEnd(std::span<const Token> tokens, size_t from) {
  int64_t depth = 0;
  bool assigned = false;
  for (size_t i = from; i < tokens.size(); ++i) {
    switch (tokens[i].Type) {
      case T::EOF_:
        return i > from ? i - 1 : from;
      case T::LPAREN:
      case T::LBRACKET:
        ++depth;
        break;
      case T::LBRACE:
        if (depth == 0 && !assigned) return closingBrace(tokens, i);
        ++depth;
        break;
      case T::RPAREN:
      case T::RBRACKET:
      case T::RBRACE:
        if (--depth < 0) return i > from ? i - 1 : from;
        break;
      case T::ASSIGN:
        assigned = assigned || depth == 0;
        break;
      case T::SEMICOLON:
        if (depth == 0) return i;
        break;
      default:
        break;
    }
  }
  return tokens.size() - 1;
}

// The suppression of the @SuppressWarnings whose "@" is at tokens[at], if any
// of its strings is ours; next is set past its argument list.
bool readAnnotation(std::span<const Token> tokens, size_t at, size_t& next, ast::Suppression& out) {
  next = at + 1;
  if (at + 2 >= tokens.size() || !isSuppressWarnings(tokens[at + 1].Value()) ||
      tokens[at + 2].Type != T::LPAREN) {
    return false;
  }
  bool ours = false, everyRule = false;
  int64_t depth = 0;
  size_t i = at + 2;
  for (; i < tokens.size() && tokens[i].Type != T::EOF_; ++i) {
    const Token& t = tokens[i];
    if (t.Type == T::LPAREN) ++depth;
    if (t.Type == T::RPAREN && --depth == 0) break;
    if (t.Type != T::STRING_LIT) continue;
    std::string_view s = base::TrimSpace(t.Value());
    if (!s.starts_with(kTool)) continue;
    std::string_view rest = s.substr(kTool.size());
    if (!rest.empty() && rest.front() != ':') continue;  // another tool's name
    ours = true;
    if (!out.Text.empty()) out.Text += ", ";
    out.Text.append("\"").append(s).append("\"");
    if (rest.empty()) {
      everyRule = true;
    } else {
      out.Rules.emplace_back(base::TrimSpace(rest.substr(1)));
    }
  }
  next = i;
  if (!ours) return false;
  if (everyRule) out.Rules.clear();
  out.Line = tokens[at].Line;
  out.FirstLine = tokens[at].Line;
  out.LastLine = tokens[declarationEnd(tokens, std::min(i + 1, tokens.size() - 1))].Line;
  return true;
}

// The suppression a line comment holds, if it is one of ours.
bool readComment(std::span<const Token> tokens, const Token& comment, ast::Suppression& out) {
  if (comment.Type != T::LINE_COMMENT) return false;
  std::string_view text = base::TrimSpace(comment.Value());
  if (!text.starts_with(kTool) || !text.substr(kTool.size()).starts_with(":")) return false;
  out.Line = out.FirstLine = out.LastLine = comment.Line;
  out.Text = "// " + std::string(text);
  const bool ignore =
      text.starts_with(kIgnore) && (text.size() == kIgnore.size() || isSpace(text[kIgnore.size()]));
  if (!ignore) {
    out.Problem = "unknown directive; write \"corvantis:ignore\" with rule ids if any";
    return true;
  }
  std::string_view rest = text.substr(kIgnore.size());
  if (size_t dashes = rest.find("--"); dashes != std::string_view::npos) {
    out.Reason = std::string(base::TrimSpace(rest.substr(dashes + 2)));
    rest = rest.substr(0, dashes);
  }
  // Ids are separated by commas, spaces or both.
  for (size_t i = 0; i < rest.size();) {
    if (rest[i] == ',' || isSpace(rest[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < rest.size() && rest[end] != ',' && !isSpace(rest[end])) ++end;
    out.Rules.emplace_back(rest.substr(i, end - i));
    i = end;
  }
  // After code on its line it covers that line; alone, the line below.
  auto after = std::lower_bound(tokens.begin(), tokens.end(), comment.Value().data(),
                                [](const Token& t, const char* at) { return t.Value().data() < at; });
  const bool trailing = after != tokens.begin() && std::prev(after)->Line == comment.Line;
  out.FirstLine = out.LastLine = trailing ? comment.Line : comment.Line + 1;
  return true;
}

}  // namespace

std::vector<ast::Suppression> CollectSuppressions(std::span<const Token> tokens,
                                                  std::span<const Token> comments) {
  std::vector<ast::Suppression> out;
  for (size_t i = 0; i < tokens.size();) {
    if (tokens[i].Type != T::AT) {
      ++i;
      continue;
    }
    ast::Suppression s;
    if (readAnnotation(tokens, i, i, s)) out.push_back(std::move(s));
  }
  for (const Token& c : comments) {
    ast::Suppression s;
    if (readComment(tokens, c, s)) out.push_back(std::move(s));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Line < b.Line; });
  return out;
}

}  // namespace corvantis::parser
