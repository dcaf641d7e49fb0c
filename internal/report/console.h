// The coloured terminal report: banner, summary, counts per principle, the
// classes with most findings, every finding grouped by class with its detail
// lines, and the AI pattern suggestions.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "internal/model/finding.h"

namespace corvantis::report {

/// Writes the whole report, or without the findings grouped by class when
/// listFindings is false, and with the findings suppressed in the code when
/// listSuppressed is true; write errors are ignored.
void WriteConsole(std::ostream& w, const model::AnalysisResult& result, bool listFindings = true,
                  bool listSuppressed = false);

/// The keys of a counting map in ascending byte order.
std::vector<std::string> sortedTypeKeys(const std::map<std::string, int64_t>& counts);
/// The last two parts of a path behind ".../" when it has more than two.
std::string shortDisplay(std::string_view path);

}  // namespace corvantis::report
