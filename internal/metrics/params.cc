// Parameter-list length: a method that needs many values handed in is
// usually working on data that another class holds and should own the
// behaviour. Counted for every method, bodiless and constructors included;
// a variable-arity parameter counts once.

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kLongParamsMessage[] =
    "method '{}' violates Information Expert (GRASP): {} parameters (threshold: {}) — assign "
    "responsibility to the class that holds this data";
}  // namespace

void checkLongParams(Checking& checking, const ast::TypeDecl& type) {
  const int64_t threshold = checking.Count(model::Threshold::MaxParams);
  for (const auto& m : type.Methods) {
    const int64_t n = static_cast<int64_t>(m.Params.size());
    if (n <= threshold) continue;

    Violation v = newFinding(model::Check::LongParams, type, m.Line);
    v.Message = fmt::format(kLongParamsMessage, m.Name, n, threshold);
    v.Method = m.Name;
    v.Severity = severity(static_cast<double>(n), static_cast<double>(threshold));
    v.Metric = static_cast<double>(n);
    checking.Report(std::move(v));
  }
}

}  // namespace corvantis::metrics
