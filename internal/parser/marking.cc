// Used variables: every occurrence of a local's name that is not a member
// access (after ".") and not itself a declaration marks the variable of that
// name declared last before it whose block is still open. So two loops that
// each declare `Item item` are judged each on its own uses, and a namesake
// declared inside an anonymous class's method does not take over the uses
// that follow the class. A name seen before any declaration is no local.
//
// Literals are keyed by their source text: strings and characters keep their
// quotes (so "1" and 1 differ), and a number after a unary minus keeps the
// sign (-1, the same as written).
#include "internal/parser/marking.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "internal/lexer/lexer.h"
#include "internal/parser/reader.h"

namespace corvantis::parser {
namespace {

using lexer::Token;
using lexer::TokenType;

constexpr size_t kNone = std::string_view::npos;

// Index of the token before i, or kNone.
size_t previousCode(size_t i) { return i > 0 ? i - 1 : kNone; }

// The locals of one body that share a name, in declaration order.
struct NameUse {
  std::string_view name;
  std::vector<size_t> vars;  // indices into LocalVars
  size_t nextDecl = 0;       // first variable whose declaration is not yet seen
  std::vector<size_t> open;  // declared variables whose block is open, innermost last
};

// A declaration is the name right after its type identifier, on the
// variable's line.

bool isLiteral(TokenType t) { return t >= TokenType::INT_LIT && t <= TokenType::NULL_LIT; }

// When tokens[at] is the "@" of an annotation with arguments, the index of
// the ")" that closes them (or the last token of an unclosed list); else at.
// Literals there configure the annotation (@SuppressWarnings("unchecked"),
// @PathVariable("id")) and are no magic values of the method.
size_t annotationEnd(std::span<const Token> tokens, size_t at) {
  size_t i = at + 1;
  if (i >= tokens.size() || tokens[i].Type != TokenType::IDENT) return at;
  for (++i; i < tokens.size() && tokens[i].Type == TokenType::DOT;) {
    ++i;
    if (i >= tokens.size() || tokens[i].Type != TokenType::IDENT) return at;
    ++i;
  }
  if (i >= tokens.size() || tokens[i].Type != TokenType::LPAREN) return at;
  int64_t depth = 0;
  for (; i < tokens.size(); ++i) {
    if (tokens[i].Type == TokenType::LPAREN) ++depth;
    if (tokens[i].Type == TokenType::RPAREN && --depth == 0) return i;
  }
  return tokens.size() - 1;
}

// A "-" is a sign when nothing that ends an operand stands before it.
bool isUnaryMinus(std::span<const Token> tokens, size_t minus) {
  size_t p = previousCode(minus);
  if (p == kNone) return true;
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

}  // namespace

void MarkUsedVars(ast::MethodBody* body, std::span<const Token> tokens) {
  if (body == nullptr || body->LocalVars.empty()) return;
  auto& vars = body->LocalVars;

  // One entry per distinct name, sorted for lookup; each keeps its variables
  // in declaration order.
  std::vector<size_t> order(vars.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return vars[a].Name < vars[b].Name; });
  std::vector<NameUse> names;
  for (size_t i : order) {
    if (names.empty() || names.back().name != vars[i].Name) names.push_back({vars[i].Name, {}, 0, {}});
    names.back().vars.push_back(i);
  }

  // Declarations in the order seen, with the brace depth they were made at;
  // closing a block ends those made inside it.
  std::vector<std::pair<NameUse*, int64_t>> declared;
  int64_t depth = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.Type == TokenType::LBRACE) ++depth;
    if (t.Type == TokenType::RBRACE) {
      --depth;
      while (!declared.empty() && declared.back().second > depth) {
        declared.back().first->open.pop_back();
        declared.pop_back();
      }
    }
    if (!isName(t)) continue;  // `var`, `record` and kin name locals too
    if (i > 0 && tokens[i - 1].Type == TokenType::DOT) continue;
    auto it = std::lower_bound(names.begin(), names.end(), t.Value(),
                               [](const NameUse& u, std::string_view v) { return u.name < v; });
    if (it == names.end() || it->name != t.Value()) continue;

    // The body parser noted where each local is declared; every other
    // occurrence in its scope reads or writes it.
    if (it->nextDecl < it->vars.size() && vars[it->vars[it->nextDecl]].Token == body->FirstToken + i) {
      it->open.push_back(it->nextDecl++);
      declared.emplace_back(&*it, depth);
    } else if (!it->open.empty()) {
      vars[it->vars[it->open.back()]].Used = true;
    }
  }
}

// The calls whose string arguments are text for people rather than values:
// an exception's message, a log call's, a format string, and the name
// requireNonNull reports. Only the second argument of requireNonNull is one.
enum class Takes : uint8_t { Values, Messages, NameSecond };

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() > tail.size() && s.ends_with(tail);
}

Takes callAt(std::span<const Token> tokens, size_t open) {
  const size_t name = previousCode(open);
  if (name == kNone || tokens[name].Type != TokenType::IDENT) return Takes::Values;
  const std::string_view called = tokens[name].Value();
  const size_t before = previousCode(name);
  const bool member = before != kNone && tokens[before].Type == TokenType::DOT;
  if (called == "requireNonNull") return Takes::NameSecond;
  if (endsWith(called, "Exception") || endsWith(called, "Error")) {
    // new IllegalStateException(...), new java.io.IOError(...)
    size_t k = name;
    while (k >= 2 && tokens[k - 1].Type == TokenType::DOT && tokens[k - 2].Type == TokenType::IDENT) k -= 2;
    return k >= 1 && tokens[k - 1].Type == TokenType::NEW ? Takes::Messages : Takes::Values;
  }
  static constexpr std::string_view kLogCalls[] = {"trace",   "debug", "info",  "warn",
                                                   "warning", "error", "fatal", "log"};
  if (member && std::ranges::find(kLogCalls, called) != std::end(kLogCalls)) return Takes::Messages;
  if (member && called == "formatted") return Takes::Messages;
  if (member && called == "format" && before >= 1 && tokens[before - 1].Value() == "String") {
    return Takes::Messages;
  }
  return Takes::Values;
}

void CollectLiterals(ast::MethodBody* body, std::span<const Token> tokens) {
  if (body == nullptr) return;
  // A body of one literal repeated a million times keeps one entry.
  std::unordered_map<std::string, size_t> seen;
  std::string text;
  // The open calls, innermost last, with the argument being read.
  struct openCall {
    Takes takes;
    uint32_t argument;
  };
  std::vector<openCall> calls;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.Type == TokenType::AT) {
      i = annotationEnd(tokens, i);
      continue;
    }
    if (t.Type == TokenType::LPAREN) {
      // A parenthesis that groups, inside a message, is still the message.
      const bool groups = i == 0 || tokens[i - 1].Type != TokenType::IDENT;
      const bool inMessage = !calls.empty() && calls.back().takes == Takes::Messages;
      calls.push_back({groups && inMessage ? Takes::Messages : callAt(tokens, i), 0});
      continue;
    }
    if (t.Type == TokenType::RPAREN) {
      if (!calls.empty()) calls.pop_back();
      continue;
    }
    if (t.Type == TokenType::COMMA) {
      if (!calls.empty()) ++calls.back().argument;
      continue;
    }
    if (!isLiteral(t.Type)) continue;
    text.clear();
    switch (t.Type) {
      case TokenType::STRING_LIT:
        // Text blocks and unterminated strings span lines; they are not
        // repeated magic values and would break the one-line message.
        if (t.Value().find('\n') != std::string_view::npos) continue;
        text.append("\"").append(t.Value()).append("\"");
        break;
      case TokenType::CHAR_LIT:
        text.append("'").append(t.Value()).append("'");
        break;
      case TokenType::INT_LIT:
      case TokenType::FLOAT_LIT: {
        size_t p = previousCode(i);
        if (p != kNone && tokens[p].Type == TokenType::MINUS && isUnaryMinus(tokens, p)) {
          text = "-";
        }
        text.append(t.Value());
        break;
      }
      default:
        text.assign(t.Value());
    }
    auto [it, fresh] = seen.try_emplace(text, body->Literals.size());
    if (fresh) {
      body->Literals.push_back({text, t.Line, 0});
    }
    ast::LiteralUse& use = body->Literals[it->second];
    ++use.Count;
    const bool message = t.Type == TokenType::STRING_LIT && !calls.empty() &&
                         (calls.back().takes == Takes::Messages ||
                          (calls.back().takes == Takes::NameSecond && calls.back().argument == 1));
    if (message) {
      ++use.Messages;
    } else if (use.PlainLine == 0) {
      use.PlainLine = t.Line;
    }
  }
}

}  // namespace corvantis::parser
