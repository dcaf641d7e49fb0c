// The analyzer runs every switched-on check over each type of a project and
// collects the findings and per-class statistics into one AnalysisResult.
// Each check lives in its own file; this header also declares the measures
// the checks compute, so that they can be tested apart from their judgement.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "internal/ast/model.h"
#include "internal/base/strings.h"
#include "internal/config/config.h"
#include "internal/model/finding.h"

namespace corvantis::metrics {

// The checks speak the findings model's language throughout.
using model::AnalysisResult;
using model::ClassStats;
using model::Severity;
using model::Violation;

class Analyzer {
 public:
  explicit Analyzer(const config::Config& config) : config_(&config) {}
  // The configuration is borrowed, so a temporary one would dangle.
  explicit Analyzer(const config::Config&& config) = delete;

  /// Analyses every top-level type of every unit, nested types after their
  /// enclosing type.
  void Analyze(const ast::Project& project);
  /// The same for one unit: the checks need nothing beyond the file, so
  /// files may be analysed apart and their results joined in file order.
  /// Given the file's decoded text, the checks over the text run first.
  void AnalyzeUnit(const ast::CompilationUnit& unit, std::string_view text = {});

  const AnalysisResult& Result() const { return result_; }
  AnalysisResult& Result() { return result_; }

 private:
  void analyzeType(const ast::TypeDecl& type);
  void runChecks(const ast::TypeDecl& type, const std::string& key);
  void addViolation(Violation violation);
  friend class Checking;
  int64_t countViolationsForClass(std::string_view name) const;

  const config::Config* config_;  // read-only; must outlive the analyzer
  // The type parameters of the types enclosing the one being analysed: an
  // inner class names its outer class's E without depending on a type E.
  std::vector<std::string_view> outerTypeParams_;
  std::vector<const ast::TypeDecl*> enclosing_;  // of the type being checked, outermost first
  // The members the current unit imports statically by name, and whether it
  // imports any with "*".
  std::vector<std::string_view> staticImports_;
  bool staticStarImport_ = false;
  std::span<const ast::Import> imports_;  // of the current unit
  AnalysisResult result_;
  // Findings added so far per class, so that counting stays linear in the
  // number of types; mirrors result_.Violations.
  std::unordered_map<std::string, int64_t> perClass_;
};

Analyzer NewAnalyzer(const config::Config& config);
Analyzer NewAnalyzer(const config::Config&& config) = delete;

// Shared formatting and grading.

/// "critical" above twice the threshold, "warning" above one and a half times
/// it, "info" otherwise; both comparisons strict.
model::Severity severity(double value, double threshold);

/// A finding of check about type at line: the type's file and class key filled in.
Violation newFinding(model::Check check, const ast::TypeDecl& type, int64_t line);

/// The shared number formats under the names the checks use: decimal, and
/// two decimals truncated toward zero (0.666 gives "0.66").
inline std::string itoa(int64_t n) { return base::Itoa(n); }
inline std::string ftoa(double x) { return base::Ftoa(x); }

// Measures, computed apart from the checks that judge them.

/// Complexity of a body and the count per counted label, in label order.
struct Complexity {
  int64_t Value = 1;
  std::vector<std::pair<std::string_view, int64_t>> Branches;
};
Complexity calcComplexityDetailed(const ast::MethodBody& body);

/// The type names a type text contributes to the coupling of the type named own.
std::vector<std::string> extractTypeRefs(std::string_view text, std::string_view own);

bool isIgnoredVarName(std::string_view name);

/// The bidirectional controls of a text: how many, and the byte offset and
/// code point of the first.
struct BidiControls {
  size_t Count = 0;
  size_t First = 0;
  char32_t CodePoint = 0;
};
BidiControls findBidiControls(std::string_view text);

/// Whether the type carries a @Generated annotation, by simple or qualified
/// name from any package.
bool isGenerated(const ast::TypeDecl& type);
bool isCommonLiteral(std::string_view text);

}  // namespace corvantis::metrics
