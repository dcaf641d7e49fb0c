// report.json: the complete analysis result in machine-readable form.
#pragma once

#include <string>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

/// The text of report.json; fails when a metric is not a finite number.
Result<std::string> RenderJSON(const model::AnalysisResult& result);

/// Writes report.json into dir as it is encoded, creating dir with its
/// parents; the file is replaced whole or left as it was.
Status WriteJSON(const std::string& dir, const model::AnalysisResult& result);

}  // namespace corvantis::report
