// Unused local variables. A variable whose name never occurs again in its
// method after its declaration holds knowledge the method acquires and then
// ignores. The marking runs over the file's tokens before the checks: every
// occurrence of a local's name that is not a member access (after ".") and
// not itself a declaration marks the variable declared last before it, so two
// loops that each declare `Item item` are judged each on its own uses.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "internal/base/utf8.h"
#include "internal/metrics/analyzer.h"

namespace corvantis::metrics {
namespace {

constexpr char kUnusedMessage[] =
    "variable '{}' ({}) unused in method '{}' — violates Information Expert (GRASP): class acquires "
    "knowledge it does not use";
constexpr std::string_view kUnusedRemediation =
    "Reassess responsibility assignment — remove or use acquired information";

using lexer::Token;
using lexer::TokenType;

// The locals of one body that share a name, in declaration order.
struct NameUse {
  std::string_view name;
  std::vector<size_t> vars;  // indices into LocalVars
  size_t nextDecl = 0;       // first variable whose declaration is not yet seen
  size_t owner = 0;          // the variable the next occurrence belongs to
};

const Token* previousCode(std::span<const Token> tokens, size_t i) {
  while (i > 0) {
    --i;
    if (tokens[i].Type != TokenType::LINE_COMMENT && tokens[i].Type != TokenType::BLOCK_COMMENT) {
      return &tokens[i];
    }
  }
  return nullptr;
}

// A declaration is the name right after its type identifier, on the
// variable's line (comments between them do not matter).
bool declares(const Token* prev, const ast::LocalVar& var) {
  return prev != nullptr && prev->Type == TokenType::IDENT && prev->Value == var.Type &&
         prev->Line == var.Line;
}

}  // namespace

bool isIgnoredVarName(std::string_view name) {
  return base::CountRunes(name) < 2 || name == "ignored" || name == "unused";
}

void MarkUsedVars(ast::MethodBody* body, std::span<const Token> tokens, int64_t firstLine,
                  int64_t lastLine) {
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
    if (names.empty() || names.back().name != vars[i].Name) names.push_back({vars[i].Name, {}});
    names.back().vars.push_back(i);
  }

  // Tokens are in line order, so the method's lines are one contiguous range.
  auto first = std::partition_point(tokens.begin(), tokens.end(),
                                    [&](const Token& t) { return t.Line < firstLine; });
  for (size_t i = static_cast<size_t>(first - tokens.begin());
       i < tokens.size() && tokens[i].Line <= lastLine; ++i) {
    const Token& t = tokens[i];
    if (t.Type != TokenType::IDENT) continue;
    if (i > 0 && tokens[i - 1].Type == TokenType::DOT) continue;
    auto it = std::lower_bound(names.begin(), names.end(), t.Value,
                               [](const NameUse& u, std::string_view v) { return u.name < v; });
    if (it == names.end() || it->name != t.Value) continue;

    const Token* prev = previousCode(tokens, i);
    bool isDecl = false;
    for (size_t k = it->nextDecl; k < it->vars.size(); ++k) {
      if (declares(prev, vars[it->vars[k]])) {
        it->owner = k;
        it->nextDecl = k + 1;
        isDecl = true;
        break;
      }
    }
    if (!isDecl) vars[it->vars[it->owner]].Used = true;
  }
}

void Analyzer::checkUnusedVars(const ast::TypeDecl& type) {
  for (const auto& m : type.Methods) {
    if (!m.Body) continue;
    for (const auto& var : m.Body->LocalVars) {
      if (var.Used || isIgnoredVarName(var.Name)) continue;

      Violation v;
      v.Message = fmt::format(kUnusedMessage, var.Name, var.Type, m.Name);
      v.Details["grasp_remediation"] = kUnusedRemediation;
      v.Details["variable_name"] = var.Name;
      v.Details["variable_type"] = var.Type;
      v.Details["method"] = m.Name;
      v.File = type.File;
      v.Line = var.Line;
      v.Class = type.QualifiedName();
      v.Method = m.Name;
      v.Type = "Information Expert";
      v.Severity = "info";
      v.Metric = 0;
      addViolation(std::move(v));
    }
  }
}

}  // namespace corvantis::metrics
