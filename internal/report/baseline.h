// A baseline: the findings a team has accepted for now, so that a run reports
// and gates on new ones only. Findings are matched without line numbers, so
// code that moves keeps its findings baselined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

/// The format this program writes and reads; a newer one is refused.
inline constexpr int64_t kBaselineVersion = 1;

/// How many findings of each key a baseline covers.
struct Baseline {
  std::unordered_map<std::string, int64_t> Counts;
};

/// The directory a baseline file names files from: its own. Runs on any part
/// of the project, from any working directory, then name a file alike.
std::string BaselineRoot(const std::string& baselinePath);

/// The matching key of a finding: its file relative to root, class, method,
/// rule id and message with each run of digits as one 0.
std::string BaselineKey(const model::Violation& v, const std::string& root);

/// A larger baseline is refused unread: a finding takes a line of about 200
/// bytes, so this holds some 300,000 of them.
inline constexpr size_t kMaxBaselineBytes = size_t{64} << 20;

/// Reads a baseline file into out; a missing, unreadable, corrupt or newer
/// file is an error, as is one that is not a regular file or is larger than
/// kMaxBaselineBytes.
Status ReadBaseline(const std::string& path, Baseline& out);

/// Writes the findings of result as a baseline: JSON, sorted, one finding a
/// line, replacing the file whole.
Status WriteBaseline(const std::string& path, const model::AnalysisResult& result, const std::string& root);

/// Moves the findings the baseline covers from result.Violations to
/// result.Baselined, each entry covering one finding; the others keep their
/// order. The classes' counts of findings no longer count the moved ones.
void ApplyBaseline(const Baseline& baseline, model::AnalysisResult& result, const std::string& root);

}  // namespace corvantis::report
