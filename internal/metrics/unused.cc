// Unused local variables. A variable whose name never occurs again in its
// method after its declaration holds knowledge the method acquires and then
// ignores. Which variables are used was marked by the front end
// (parser/marking) before the checks run.

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "internal/base/utf8.h"
#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kUnusedMessage[] =
    "variable '{}' ({}) unused in method '{}' — violates Information Expert (GRASP): class acquires "
    "knowledge it does not use";
}  // namespace

bool isIgnoredVarName(std::string_view name) {
  return base::CountRunes(name) < 2 || name == "ignored" || name == "unused";
}

void checkUnusedVars(Checking& checking, const ast::TypeDecl& type) {
  for (const auto& m : type.Methods) {
    if (!m.Body) continue;
    for (const auto& var : m.Body->LocalVars) {
      if (var.Used || isIgnoredVarName(var.Name)) continue;

      Violation v = newFinding(model::Check::UnusedVariable, type, var.Line);
      v.Message = fmt::format(kUnusedMessage, var.Name, var.Type, m.Name);
      v.Details["variable_name"] = var.Name;
      v.Details["variable_type"] = var.Type;
      v.Details["method"] = m.Name;
      v.Method = m.Name;
      v.Severity = Severity::Info;
      v.Metric = 0;
      checking.Report(std::move(v));
    }
  }
}

}  // namespace corvantis::metrics
