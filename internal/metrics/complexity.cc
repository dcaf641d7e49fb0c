// Complexity and length of methods. Cyclomatic complexity counts the decision
// points of a body (branches, loops, cases, catches, short-circuit operators,
// conditional expressions) plus one; past the threshold, the branching is
// better expressed as polymorphic dispatch. Method length counts the lines
// from the body's opening to its closing brace; a long method coordinates
// too much itself instead of delegating.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kComplexityMessage[] =
    "method '{}' violates Polymorphism (GRASP): cyclomatic complexity {} (threshold: {}) — replace "
    "conditionals with polymorphic dispatch";
constexpr char kLongMethodMessage[] =
    "method '{}' violates Controller (GRASP): {} lines (threshold: {}) — delegate subtasks to "
    "specialized objects";
struct CountedKind {
  ast::StatementKind kind;
  std::string_view label;
};

// Every other statement kind (else, switch, try, throw, ...) adds nothing.
constexpr std::array<CountedKind, 9> kCountedKinds{{
    {ast::StatementKind::If, "if"},
    {ast::StatementKind::For, "for"},
    {ast::StatementKind::While, "while"},
    {ast::StatementKind::Do, "do-while"},
    {ast::StatementKind::Case, "case"},
    {ast::StatementKind::Catch, "catch"},
    {ast::StatementKind::And, "&&"},
    {ast::StatementKind::Or, "||"},
    {ast::StatementKind::Ternary, "ternary"},
}};

}  // namespace

Complexity calcComplexityDetailed(const ast::MethodBody& body) {
  std::array<int64_t, kCountedKinds.size()> counts{};
  Complexity c;
  for (const auto& st : body.Statements) {
    for (size_t i = 0; i < kCountedKinds.size(); ++i) {
      if (st.Kind == kCountedKinds[i].kind) {
        ++counts[i];
        ++c.Value;
        break;
      }
    }
  }
  for (size_t i = 0; i < kCountedKinds.size(); ++i) {
    if (counts[i] > 0) c.Branches.emplace_back(kCountedKinds[i].label, counts[i]);
  }
  return c;
}

void checkComplexity(Checking& checking, const ast::TypeDecl& type) {
  const int64_t threshold = checking.Count(model::Threshold::MaxCyclomaticComplexity);
  for (const auto& m : type.Methods) {
    if (!m.Body) continue;
    Complexity c = calcComplexityDetailed(*m.Body);
    if (c.Value <= threshold) continue;

    Violation v = newFinding(model::Check::Complexity, type, m.Line);
    v.Details["cyclomatic_complexity"] = itoa(c.Value);
    v.Details["threshold"] = itoa(threshold);
    v.Details["method"] = m.Name;
    if (!c.Branches.empty()) {
      std::string breakdown;
      for (const auto& [label, count] : c.Branches) {
        if (!breakdown.empty()) breakdown += ", ";
        breakdown += itoa(count);
        breakdown += ' ';
        breakdown += label;
      }
      v.Details["branch_breakdown"] = std::move(breakdown);
    }
    v.Message = fmt::format(kComplexityMessage, m.Name, c.Value, threshold);
    v.Method = m.Name;
    v.Severity = severity(static_cast<double>(c.Value), static_cast<double>(threshold));
    v.Metric = static_cast<double>(c.Value);
    checking.Report(std::move(v));
  }
}

void checkLongMethods(Checking& checking, const ast::TypeDecl& type) {
  const int64_t threshold = checking.Count(model::Threshold::MaxMethodLines);
  for (const auto& m : type.Methods) {
    if (!m.Body) continue;
    const int64_t lines = m.Body->Lines;
    if (lines <= threshold) continue;

    Violation v = newFinding(model::Check::LongMethod, type, m.Line);
    v.Details["method"] = m.Name;
    v.Details["lines"] = itoa(lines);
    v.Details["threshold"] = itoa(threshold);
    v.Message = fmt::format(kLongMethodMessage, m.Name, lines, threshold);
    v.Method = m.Name;
    v.Severity = severity(static_cast<double>(lines), static_cast<double>(threshold));
    v.Metric = static_cast<double>(lines);
    checking.Report(std::move(v));
  }
}

}  // namespace corvantis::metrics
