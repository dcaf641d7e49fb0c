// The records every check reports in: findings, per-class statistics and the
// outcome of a run.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvantis::metrics {

// Kinds are strings with fixed values.
using ViolationType = std::string;  // the violated GRASP principle, e.g. "Low Coupling"
using Severity = std::string;       // "critical", "warning", "info"

struct Violation {
  std::string File;
  int64_t Line = 0;
  std::string Class;
  std::string Method;
  metrics::ViolationType Type;
  std::string Message;
  metrics::Severity Severity;
  double Metric = 0;
  std::map<std::string, std::string> Details;  // ascending byte order of keys
};

struct ClassStats {
  std::string Name;
  std::string File;
  std::string Package;
  int64_t Methods = 0;
  int64_t Fields = 0;
  int64_t CBO = 0;
  double LCOM = 0;
  int64_t Lines = 0;
  int64_t Violations = 0;
};

struct PatternSuggestion {
  std::string Pattern;
  std::string Description;
  std::string Applies;
  std::string Rationale;
};

struct AnalysisResult {
  std::vector<Violation> Violations;  // the JSON report writes null when empty
  std::map<std::string, metrics::ClassStats> ClassStats;  // by qualified class name
  bool AIValidated = false;
  std::string AIModel;
  std::vector<PatternSuggestion> PatternSuggestions;
};

AnalysisResult NewResult();

}  // namespace corvantis::metrics
