// Class size: the number of methods and of fields of a type, constructors,
// static and abstract members included. A type past either limit has taken
// on too many responsibilities to coordinate, so the finding is always
// critical and its metric is the two counts together.

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "internal/metrics/analyzer.h"

namespace corvantis::metrics {
namespace {

constexpr char kLargeClassMessage[] =
    "class '{}' violates Controller (GRASP): too many responsibilities — {}";
constexpr char kMethodsPart[] = "{} methods (max: {})";
constexpr char kFieldsPart[] = "{} fields (max: {})";
}  // namespace

void Analyzer::checkLargeClass(const ast::TypeDecl& type) {
  const auto& limits = config_->Thresholds;
  const int64_t methods = static_cast<int64_t>(type.Methods.size());
  const int64_t fields = static_cast<int64_t>(type.Fields.size());

  std::string parts;
  if (methods > limits.MaxMethodsPerClass) {
    parts += fmt::format(kMethodsPart, methods, limits.MaxMethodsPerClass);
  }
  if (fields > limits.MaxFieldsPerClass) {
    if (!parts.empty()) parts += ", ";
    parts += fmt::format(kFieldsPart, fields, limits.MaxFieldsPerClass);
  }
  if (parts.empty()) return;

  Violation v = newFinding(model::Check::LargeClass, type, type.Line);
  v.Message = fmt::format(kLargeClassMessage, type.Name, parts);
  v.Severity = Severity::Critical;
  v.Metric = static_cast<double>(methods + fields);
  addViolation(std::move(v));
}

}  // namespace corvantis::metrics
