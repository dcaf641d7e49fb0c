// The upload: the body the analyzer posts to the results service, and the
// service's check of it, side by side so that what one writes the other
// accepts and counts alike. The service refuses a body rather than repairing
// it: a field of the wrong type or a count that disagrees with its list means
// a client it does not understand, and storing half of what that client meant
// would be worse than nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::wire {

/// Limits on one upload's shape, beyond the request's byte limit.
inline constexpr size_t kMaxProjectNameBytes = 200;
inline constexpr size_t kMaxNesting = 16;

/// What an analysis found, in numbers: what trends and lists are drawn from.
struct AnalysisCounts {
  int64_t SmellCount = 0;
  int64_t PatternsDetected = 0;
  int64_t ClassesAnalyzed = 0;
  int64_t FilesWithIssues = 0;
  bool AIValidated = false;
  std::string AIModel;
  /// Findings per severity ("critical", ...) and per GRASP principle ("Low Coupling", ...).
  std::map<std::string, int64_t> BySeverity;
  std::map<std::string, int64_t> ByType;

  bool operator==(const AnalysisCounts&) const = default;
};

/// The counts of analysis, as the service finds them in its upload.
AnalysisCounts CountAnalysis(const model::AnalysisResult& analysis);

/// The request body: compact JSON with camel-case keys, lists never null,
/// each finding and class as report.json writes it. Fails with "marshal: ..."
/// when a number is not finite.
Result<std::string> EncodeUpload(const model::AnalysisResult& analysis, std::string_view projectName,
                                 std::string_view diagram);

/// An accepted upload: its counts, and the body, kept as sent.
struct Upload {
  std::string ProjectName;
  std::string Body;
  AnalysisCounts Counts;
};

/// Checks body against the upload's wire format; the error is a short reason
/// fit to send back to the client.
Result<Upload> ParseUpload(std::string body);

/// Whether name may name a project: non-empty, at most kMaxProjectNameBytes,
/// valid UTF-8 without control characters.
bool ValidProjectName(std::string_view name);

}  // namespace corvantis::wire
