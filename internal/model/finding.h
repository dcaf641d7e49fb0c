// The findings model: what every check reports and what diagrams, the AI
// review, the reports and the upload read. It sits below the checks so that
// those readers need not link them, and it depends on nothing of ours.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/model/rules.h"

namespace corvantis::model {

enum class Severity : uint8_t { Info, Warning, Critical };

/// The words of a severity: the one reports, prompts, options and the upload
/// carry, and the label the reports print.
struct SeverityWords {
  model::Severity Severity;
  std::string_view Word;   // "critical"
  std::string_view Label;  // "CRITICAL"
};

/// Every severity, the highest first: the one table that options, help,
/// completion, the upload's checks and the dashboard read.
inline constexpr SeverityWords kSeverities[] = {
    {Severity::Critical, "critical", "CRITICAL"},
    {Severity::Warning, "warning", "WARNING"},
    {Severity::Info, "info", "INFO"},
};

/// The severity words, the highest first.
inline constexpr std::string_view kSeverityNames[] = {kSeverities[0].Word, kSeverities[1].Word,
                                                      kSeverities[2].Word};

/// "info", "warning" or "critical": the text reports and prompts carry.
std::string_view ToString(Severity severity);

/// "INFO", "WARNING" or "CRITICAL": the label the reports print.
std::string_view Label(Severity severity);

/// The principle's name as reports show it, e.g. "Low Coupling".
std::string_view ToString(ViolationType type);

/// The check's configuration key, e.g. "high_coupling".
std::string_view ToString(Check check);

/// The severity or principle whose text is s; nothing for any other text.
std::optional<Severity> ParseSeverity(std::string_view s);
std::optional<ViolationType> ParseViolationType(std::string_view s);

/// A finding's named details in ascending byte order of their names. A
/// finding holds a handful, so one sorted array serves better than a tree:
/// one allocation where a tree takes one per detail.
class Details {
 public:
  using value_type = std::pair<std::string, std::string>;
  using const_iterator = std::vector<value_type>::const_iterator;

  Details() = default;
  Details(std::initializer_list<value_type> items);

  /// The value named key, added empty when missing.
  std::string& operator[](std::string_view key);
  /// The value named key; throws std::out_of_range when missing.
  const std::string& at(std::string_view key) const;
  size_t count(std::string_view key) const;
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  friend bool operator==(const Details&, const Details&) = default;

 private:
  std::vector<value_type>::const_iterator find(std::string_view key) const;
  std::vector<value_type> items_;
};

struct Violation {
  std::string File;
  int64_t Line = 0;
  std::string Class;
  std::string Method;
  model::Check Check = model::Check::LongParams;
  model::ViolationType Type = model::ViolationType::InformationExpert;
  std::string Message;
  model::Severity Severity = model::Severity::Info;
  double Metric = 0;
  model::Details Details;
};

/// The two lines of a "12-17" detail such as "source_lines"; zeros when it
/// is missing or not such a range.
std::pair<int64_t, int64_t> LineRange(const Details& details, std::string_view key);

/// The principle each check reports against.
ViolationType PrincipleOf(Check check);

/// A finding of check at file:line in class cls, with its rule's principle
/// and remediation; the caller adds the message, severity, metric and the
/// other details.
Violation NewViolation(Check check, std::string file, int64_t line, std::string cls);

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

/// One GoF pattern the AI review proposes.
struct PatternSuggestion {
  std::string Pattern;
  std::string Description;
  std::string Applies;  // "applies_to" in the model's reply
  std::string Rationale;
};

/// What the AI review added to a run; Validated stays false when no review ran.
struct AIReview {
  bool Validated = false;
  std::string Model;  // the provider client's name
  std::vector<PatternSuggestion> PatternSuggestions;
  /// Findings kept without the model's verdict: those past ai.max_findings.
  int64_t Unreviewed = 0;
};

struct AnalysisResult {
  std::vector<Violation> Violations;                    // the JSON report writes null when empty
  std::map<std::string, model::ClassStats> ClassStats;  // by qualified class name
  AIReview AI;
  /// Findings a baseline accepted: counted, but in no report's list.
  std::vector<Violation> Baselined;
  bool BaselineApplied = false;  // whether the findings were compared with a baseline
  /// Findings an in-source suppression silenced: counted, and listed only on request.
  std::vector<Violation> Suppressed;
};

}  // namespace corvantis::model
