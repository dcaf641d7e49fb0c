// Class size: the number of methods and of fields of a type, constructors,
// static and abstract members included. A type past either limit has taken
// on too many responsibilities to coordinate, so the finding is always
// critical and its metric is the two counts together.

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kLargeClassMessage[] =
    "class '{}' violates Controller (GRASP): too many responsibilities — {}";
constexpr char kMethodsPart[] = "{} methods (max: {})";
constexpr char kFieldsPart[] = "{} fields (max: {})";
}  // namespace

void checkLargeClass(Checking& checking, const ast::TypeDecl& type) {
  const int64_t maxMethods = checking.Count(model::Threshold::MaxMethodsPerClass);
  const int64_t maxFields = checking.Count(model::Threshold::MaxFieldsPerClass);
  const int64_t methods = static_cast<int64_t>(type.Methods.size());
  const int64_t fields = static_cast<int64_t>(type.Fields.size());

  std::string parts;
  if (methods > maxMethods) {
    parts += fmt::format(kMethodsPart, methods, maxMethods);
  }
  if (fields > maxFields) {
    if (!parts.empty()) parts += ", ";
    parts += fmt::format(kFieldsPart, fields, maxFields);
  }
  if (parts.empty()) return;

  Violation v = newFinding(model::Check::LargeClass, type, type.Line);
  v.Message = fmt::format(kLargeClassMessage, type.Name, parts);
  v.Severity = Severity::Critical;
  v.Metric = static_cast<double>(methods + fields);
  checking.Report(std::move(v));
}

}  // namespace corvantis::metrics
