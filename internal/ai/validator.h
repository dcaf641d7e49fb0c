// The AI review of the findings: requests of up to 30 findings each ask the
// model to confirm or reject them against the project's source, a last one
// asks which of the 23 GoF patterns would address the confirmed ones. Only
// the model's rejections remove a finding: those past the review's size are
// kept as they are, unjudged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ai/client.h"
#include "internal/ast/model.h"
#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::ai {

using model::PatternSuggestion;

/// The analysed text of each file, by the file name its unit carries. The
/// excerpt must show what was measured, not what the disk holds by then.
using SourceTexts = std::map<std::string, std::string>;

/// How many findings one validation request carries.
inline constexpr size_t kBatchSize = 30;

/// What the model said of the findings it judged. A reply that confirms
/// some findings drops those it does not mention; one that confirms none, or
/// cannot be read, keeps them.
struct Verdicts {
  size_t Confirmed = 0;        // confirmed and not also rejected: kept
  size_t Rejected = 0;         // listed as false positives: dropped
  size_t Unmentioned = 0;      // in neither list
  size_t UnmentionedKept = 0;  // of those, the ones kept

  Verdicts& operator+=(const Verdicts& other);
  bool operator==(const Verdicts&) const = default;
};

struct ValidationResult {
  /// Every finding left standing, in the order given: those judged and not
  /// rejected, then those past the review's size.
  std::vector<model::Violation> Violations;
  size_t Reviewed = 0;  // the findings, from the first, that were judged
  Verdicts Judged;      // what became of those
  std::vector<PatternSuggestion> PatternSuggestions;
  std::string AIModel;  // the client's Name()
};

class Validator {
 public:
  /// The client, the project and sources (each unit's file name to the text
  /// that was analysed) are borrowed and must outlive the validator. A unit
  /// whose text is missing from sources is left out of the prompt's excerpt.
  /// maxReviewed (at least 1) is how many findings, from the first, are judged.
  Validator(const Client& client, const ast::Project& project, const SourceTexts& sources,
            std::string classDiagram, const std::map<std::string, model::ClassStats>& classStats,
            size_t maxReviewed = kBatchSize);

  /// Judges the first maxReviewed violations, kBatchSize to a request, then
  /// asks for pattern suggestions when any judged one was kept. Fails, with
  /// nothing judged, when any validation request fails.
  Result<ValidationResult> Validate(const std::vector<model::Violation>& violations,
                                    const std::vector<ast::Relation>& relations) const;

  // The steps below are internal to the review; they are public for tests.
  /// The violations judged and kept, all of them sent kBatchSize to a request.
  Result<std::vector<model::Violation>> validateViolations(const std::vector<model::Violation>& violations,
                                                           Verdicts* verdicts = nullptr) const;
  std::string collectSourceCode(const std::vector<model::Violation>& violations, int64_t budget) const;
  std::string buildValidationPrompt(const std::vector<model::Violation>& violations) const;
  /// The violations of sent the reply keeps; verdicts, when given, adds up
  /// what it said of each.
  std::vector<model::Violation> parseValidationResponse(const std::string& reply,
                                                        const std::vector<model::Violation>& sent,
                                                        Verdicts* verdicts = nullptr) const;

  Result<std::vector<PatternSuggestion>> suggestPatterns(const std::vector<model::Violation>& confirmed,
                                                         const std::vector<ast::Relation>& relations) const;
  std::string buildPatternPrompt(const std::vector<model::Violation>& confirmed,
                                 const std::vector<ast::Relation>& relations) const;
  std::vector<PatternSuggestion> parsePatternResponse(const std::string& reply) const;

 private:
  const Client& client;
  const ast::Project& project;
  const SourceTexts& sources;
  std::string classDiagram;
  std::map<std::string, model::ClassStats> classStats;  // a copy: callers may pass a temporary
  size_t maxReviewed;
};

/// The JSON in a model's reply: the body of the first ```json fence, else the
/// text from the first "{" to the last "}".
std::optional<std::string> findJSONText(std::string_view reply);

/// Zero-based position of an ID such as "V3", "v3" or "3"; -1 when it names none.
int64_t parseViolationID(std::string_view id);

/// x in [0, 1] with two decimals, truncated: 0.756 gives "0.75".
std::string formatFloat(double x);

}  // namespace corvantis::ai
