// Hard-coded literals: the same literal written again and again in one type's
// methods is a point of instability that belongs behind a named constant or
// configuration. Literals are gathered per method from the file's literal
// tokens and keyed by their source text: strings and characters keep their
// quotes (so "1" and 1 differ), and a number after a unary minus keeps the
// sign (-1, the same as written). Everyday literals such as 0, 1, "" or null
// never count.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "internal/metrics/analyzer.h"

namespace corvantis::metrics {
namespace {

constexpr char kHardcodedMessage[] =
    "violates Protected Variations (GRASP): literal '{}' appears {} times (threshold: {}) — extract "
    "to constant";
constexpr std::string_view kHardcodedRemediation =
    "Apply Protected Variations — isolate instability points behind constants or configuration";

// The empty text stands for the empty string literal, which is keyed with its quotes.
constexpr std::array<std::string_view, 13> kCommonLiterals{
    "", "\"\"", "0", "1", "2", "-1", "0L", "1L", "0.0", "1.0", "null", "true", "false"};

using lexer::Token;
using lexer::TokenType;

bool isLiteral(TokenType t) { return t >= TokenType::INT_LIT && t <= TokenType::NULL_LIT; }

bool isComment(TokenType t) { return t == TokenType::LINE_COMMENT || t == TokenType::BLOCK_COMMENT; }

// Index of the nearest token before i that is not a comment, or npos.
size_t previousCode(std::span<const Token> tokens, size_t i) {
  while (i > 0) {
    --i;
    if (!isComment(tokens[i].Type)) return i;
  }
  return std::string_view::npos;
}

// A "-" is a sign when nothing that ends an operand stands before it.
bool isUnaryMinus(std::span<const Token> tokens, size_t minus) {
  size_t p = previousCode(tokens, minus);
  if (p == std::string_view::npos) return true;
  switch (tokens[p].Type) {
    case TokenType::IDENT:
    case TokenType::RPAREN:
    case TokenType::RBRACKET:
    case TokenType::RBRACE:
    case TokenType::INC:
    case TokenType::DEC:
    case TokenType::THIS:
    case TokenType::SUPER:
      return false;
    default:
      return !isLiteral(tokens[p].Type);
  }
}

struct literalOccurrence {
  int64_t line = 0;
  std::string_view method;
};

}  // namespace

bool isCommonLiteral(std::string_view text) {
  return std::find(kCommonLiterals.begin(), kCommonLiterals.end(), text) != kCommonLiterals.end();
}

void CollectLiterals(ast::MethodBody* body, std::span<const Token> tokens, int64_t firstLine,
                     int64_t lastLine) {
  if (body == nullptr) return;
  auto first = std::partition_point(tokens.begin(), tokens.end(),
                                    [&](const Token& t) { return t.Line < firstLine; });
  for (size_t i = static_cast<size_t>(first - tokens.begin());
       i < tokens.size() && tokens[i].Line <= lastLine; ++i) {
    const Token& t = tokens[i];
    if (!isLiteral(t.Type)) continue;
    std::string text;
    switch (t.Type) {
      case TokenType::STRING_LIT:
        // Text blocks and unterminated strings span lines; they are not
        // repeated magic values and would break the one-line message.
        if (t.Value.find('\n') != std::string_view::npos) continue;
        text.append("\"").append(t.Value).append("\"");
        break;
      case TokenType::CHAR_LIT:
        text.append("'").append(t.Value).append("'");
        break;
      case TokenType::INT_LIT:
      case TokenType::FLOAT_LIT: {
        size_t p = previousCode(tokens, i);
        if (p != std::string_view::npos && tokens[p].Type == TokenType::MINUS &&
            tokens[p].Line >= firstLine && isUnaryMinus(tokens, p)) {
          text = "-";
        }
        text.append(t.Value);
        break;
      }
      default:
        text.assign(t.Value);
    }
    body->Literals.push_back({std::move(text), t.Line});
  }
}

void Analyzer::checkHardcoded(const ast::TypeDecl& type) {
  // Keyed by source text and kept in order of first occurrence, so that the
  // findings come in a stable order.
  std::vector<std::pair<std::string_view, std::vector<literalOccurrence>>> table;
  std::unordered_map<std::string_view, size_t> index;
  for (const auto& m : type.Methods) {
    if (!m.Body) continue;
    for (const auto& lit : m.Body->Literals) {
      auto [it, fresh] = index.try_emplace(lit.Text, table.size());
      if (fresh) table.push_back({lit.Text, {}});
      table[it->second].second.push_back({lit.Line, m.Name});
    }
  }

  const int64_t threshold = config_->Thresholds.MagicNumberThreshold;
  for (const auto& [text, uses] : table) {
    const int64_t count = static_cast<int64_t>(uses.size());
    if (count < threshold || isCommonLiteral(text)) continue;

    Violation v = newFinding(model::Check::HardcodedValues, type, uses.front().line);
    v.Message = fmt::format(kHardcodedMessage, text, count, threshold);
    v.Details["grasp_remediation"] = kHardcodedRemediation;
    v.Severity = Severity::Info;
    v.Metric = static_cast<double>(count);
    addViolation(std::move(v));
  }
}

}  // namespace corvantis::metrics
