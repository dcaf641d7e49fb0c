// report.html: the analysis as one page to read in a browser, with sortable,
// searchable tables and the class diagram drawn by Mermaid.
#pragma once

#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

/// The page for result; an empty diagram leaves out the diagram section.
/// Every inserted value is HTML-escaped, so analysed source text can never
/// become markup or script.
Result<std::string> RenderHTML(const model::AnalysisResult& result, std::string_view diagram);

/// Writes report.html into dir, creating dir with its parents; the file is
/// replaced whole or left as it was.
Status WriteHTML(const std::string& dir, const model::AnalysisResult& result, std::string_view diagram);

/// The badge style of a severity: "critical", "warning", and "info" for anything else.
std::string_view sevClass(std::string_view severity);

}  // namespace corvantis::report
