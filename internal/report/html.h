// report.html: the analysis as one page to read in a browser, with searchable,
// sortable tables of every finding and class and the class diagram drawn by
// Mermaid.
#pragma once

#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

struct HTMLOptions {
  /// The page carries the diagram library inline and uses the system's
  /// fonts, so opening it makes no network request at all.
  bool Offline = false;
};

/// The page for result; an empty diagram leaves out the diagram section.
/// Every inserted value is escaped for its place, so analysed source text can
/// never become markup or script.
Result<std::string> RenderHTML(const model::AnalysisResult& result, std::string_view diagram,
                               const HTMLOptions& options = {});

/// Writes report.html into dir, creating dir with its parents; the file is
/// replaced whole or left as it was.
Status WriteHTML(const std::string& dir, const model::AnalysisResult& result, std::string_view diagram,
                 const HTMLOptions& options = {});

}  // namespace corvantis::report
