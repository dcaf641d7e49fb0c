// report.txt: every finding as plain text, without colour.
#pragma once

#include <string>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

std::string RenderTXT(const model::AnalysisResult& result);

/// Writes report.txt into dir, creating dir with its parents; the file is
/// replaced whole or left as it was.
Status WriteTXT(const std::string& dir, const model::AnalysisResult& result);

}  // namespace corvantis::report
