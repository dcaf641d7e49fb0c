// The checks and the fixed order the analyzer runs them in. A check is a
// function over one type: it reads its thresholds from the rule registry's
// ids, and reports through the Checking it is handed. A new check is its own
// file, one line in kTypeChecks, and its row in the registry. The few checks
// about what the syntax model does not keep, the characters themselves, are
// functions over a file's text instead, listed in kFileChecks.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "internal/ast/model.h"
#include "internal/config/config.h"
#include "internal/metrics/analyzer.h"
#include "internal/model/finding.h"

namespace corvantis::metrics {

/// Where the type being checked is read: what bare names in it may mean
/// besides types.
struct Scope {
  /// The type parameters of the enclosing types: an inner class names its
  /// outer class's E without depending on a type E.
  std::span<const std::string_view> OuterTypeParams;
  /// The members the unit imports statically by name, and whether it imports
  /// any with "*".
  std::span<const std::string_view> StaticImports;
  bool StaticStarImport = false;
  /// The types this one is nested in, outermost first.
  std::span<const ast::TypeDecl* const> Enclosing;
  /// The unit's imports, which tell the JDK's types from the project's.
  std::span<const ast::Import> Imports;
};

/// What a check is given besides the type it judges.
class Checking {
 public:
  Checking(const config::Config& config, const metrics::Scope& scope, model::ClassStats& stats,
           Analyzer& analyzer)
      : Config(config), Scope(scope), Stats(stats), analyzer_(analyzer) {}

  const config::Config& Config;
  const metrics::Scope& Scope;
  /// The statistics of the type being checked, for the measures they show.
  model::ClassStats& Stats;

  int64_t Count(model::Threshold t) const { return Config.Thresholds.Count(t); }
  double Real(model::Threshold t) const { return Config.Thresholds.Real(t); }
  bool Option(model::Option o) const { return Config.Rules[o]; }

  void Report(Violation violation) { analyzer_.addViolation(std::move(violation)); }

 private:
  Analyzer& analyzer_;
};

using TypeCheck = void (*)(Checking& checking, const ast::TypeDecl& type);

void checkLongParams(Checking& checking, const ast::TypeDecl& type);
void checkCoupling(Checking& checking, const ast::TypeDecl& type);
void checkCohesion(Checking& checking, const ast::TypeDecl& type);
void checkHardcoded(Checking& checking, const ast::TypeDecl& type);
void checkLongMethods(Checking& checking, const ast::TypeDecl& type);
void checkComplexity(Checking& checking, const ast::TypeDecl& type);
void checkLargeClass(Checking& checking, const ast::TypeDecl& type);
void checkUnusedVars(Checking& checking, const ast::TypeDecl& type);

/// A check over one file's decoded text; it adds its findings to out.
using FileCheck = void (*)(const ast::CompilationUnit& unit, std::string_view text,
                           std::vector<Violation>& out);

void checkBidiControls(const ast::CompilationUnit& unit, std::string_view text, std::vector<Violation>& out);

/// The analyzer's fixed order of checks over a file's text, run before its
/// types are; each runs only when its rule is on.
inline constexpr struct {
  model::Check check;
  FileCheck run;
} kFileChecks[] = {
    {model::Check::BidiControl, checkBidiControls},
};

/// The analyzer's fixed order of checks over each type; each runs only when
/// its rule is on. The duplicate search and the unused-suppression report
/// look across files, so the engine runs them.
inline constexpr struct {
  model::Check check;
  TypeCheck run;
} kTypeChecks[] = {
    {model::Check::LongParams, checkLongParams},  {model::Check::Coupling, checkCoupling},
    {model::Check::Cohesion, checkCohesion},      {model::Check::HardcodedValues, checkHardcoded},
    {model::Check::LongMethod, checkLongMethods}, {model::Check::Complexity, checkComplexity},
    {model::Check::LargeClass, checkLargeClass},  {model::Check::UnusedVariable, checkUnusedVars},
};

}  // namespace corvantis::metrics
