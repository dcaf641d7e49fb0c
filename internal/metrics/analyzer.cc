/*
 * Drives the checks over a project and gathers their findings and statistics. For each unit, the
 * checks over the raw text run first, then the import state is rebuilt, then each type is checked
 * before its nested types. The enclosing types and their type parameters are kept as stacks during
 * that descent. Findings go through addViolation, which keeps the per-class counts in step with
 * the list.
 */
#include "internal/metrics/analyzer.h"

#include "internal/metrics/checks.h"

#include <algorithm>

namespace corvantis::metrics {

Analyzer NewAnalyzer(const config::Config& config) { return Analyzer(config); }

void Analyzer::Analyze(const ast::Project& project) {
  for (const auto& unit : project.Units) AnalyzeUnit(*unit);
}

void Analyzer::AnalyzeUnit(const ast::CompilationUnit& unit, std::string_view text) {
  if (!text.empty()) {
    std::vector<Violation> found;
    for (const auto& step : kFileChecks) {
      if (config_->Rules[step.check]) step.run(unit, text, found);
    }
    for (Violation& v : found) addViolation(std::move(v));
  }
  // "import static java.time.temporal.ChronoField.YEAR" brings a member
  // into scope by its simple name; bodies then name it bare.
  staticImports_.clear();
  staticStarImport_ = false;
  // This and staticImports_ view the unit's own data, so the unit must stay alive while its types
  // are checked.
  imports_ = unit.Imports;
  for (const auto& imp : unit.Imports) {
    staticStarImport_ = staticStarImport_ || (imp.IsStatic && imp.IsStar);
    if (!imp.IsStatic || imp.IsStar) continue;
    std::string_view path = imp.Path;
    // Keeps what follows the last dot, here "YEAR". Without a dot, npos + 1 wraps to 0 and the
    // whole path is kept.
    staticImports_.push_back(path.substr(path.rfind('.') + 1));
  }
  for (const auto& type : unit.Types) analyzeType(*type);
}

void Analyzer::analyzeType(const ast::TypeDecl& type) {
  // Nested types of generated code are generated too, so they go with it.
  if (config_->Filters.SkipGenerated && isGenerated(type)) return;
  std::string key = type.QualifiedName();
  ClassStats stats;
  stats.Name = type.Name;
  stats.File = type.File;
  stats.Package = type.Package;
  stats.Methods = static_cast<int64_t>(type.Methods.size());
  stats.Fields = static_cast<int64_t>(type.Fields.size());
  stats.Lines = type.EndLine - type.Line + 1;
  // Stored before the checks run because they are handed this entry. A second type with the same
  // key replaces it.
  result_.ClassStats[key] = std::move(stats);

  runChecks(type, key);
  // Counted only once the checks have added their findings.
  result_.ClassStats[key].Violations = countViolationsForClass(key);

  // The type's own parameters are pushed after its checks, so outerTypeParams_ holds only those of
  // enclosing types.
  const size_t outer = outerTypeParams_.size();
  for (const auto& p : type.TypeParams) {
    // Cuts off bounds: "T extends Foo" gives "T".
    outerTypeParams_.push_back(std::string_view(p).substr(0, std::string_view(p).find_first_of(" <&")));
  }
  enclosing_.push_back(&type);
  for (const auto& inner : type.InnerTypes) analyzeType(*inner);
  enclosing_.pop_back();
  // Drops this type's parameters again so that sibling types do not see them.
  outerTypeParams_.resize(outer);
}

void Analyzer::runChecks(const ast::TypeDecl& type, const std::string& key) {
  const Scope scope{outerTypeParams_, staticImports_, staticStarImport_, enclosing_, imports_};
  Checking checking(*config_, scope, result_.ClassStats[key], *this);
  for (const auto& step : kTypeChecks) {
    if (config_->Rules[step.check]) step.run(checking, type);
  }
}

void Analyzer::addViolation(Violation violation) {
  // Must come before the move, which may empty violation.Class.
  ++perClass_[violation.Class];
  result_.Violations.push_back(std::move(violation));
}

int64_t Analyzer::countViolationsForClass(std::string_view name) const {
  auto it = perClass_.find(std::string(name));
  return it == perClass_.end() ? 0 : it->second;
}

bool isGenerated(const ast::TypeDecl& type) {
  return std::ranges::any_of(type.Annotations, [](const ast::AnnotationUsage& a) {
    std::string_view name = a.Name;
    // The leading dot keeps a name like "NotGenerated" from matching.
    return name == "Generated" || name.ends_with(".Generated");
  });
}

Severity severity(double value, double threshold) {
  // With a zero threshold a positive value gives infinity, hence Critical, while 0 / 0 compares
  // false twice and ends as Info.
  double ratio = value / threshold;
  if (ratio > 2.0) return Severity::Critical;
  if (ratio > 1.5) return Severity::Warning;
  return Severity::Info;
}

Violation newFinding(model::Check check, const ast::TypeDecl& type, int64_t line) {
  return model::NewViolation(check, type.File, line, type.QualifiedName());
}

}  // namespace corvantis::metrics
