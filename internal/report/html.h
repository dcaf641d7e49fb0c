// report.html: the analysis as one page to read in a browser, with searchable,
// sortable tables of every finding and class and the class diagram drawn by
// Mermaid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/ast/model.h"
#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

struct HTMLOptions {
  /// The page carries the diagram library inline and uses the system's
  /// fonts, so opening it makes no network request at all.
  bool Offline = false;
  /// With the project and its relations, a class diagram longer than the
  /// page's renderer takes (kMaxDiagramText) is replaced by the package
  /// diagram, with a chooser that draws the class diagram of one package at
  /// a time. Both must outlive the call.
  const ast::Project* Project = nullptr;
  const std::vector<ast::Relation>* Relations = nullptr;
};

/// The longest diagram text, in UTF-16 code units, the page hands to Mermaid:
/// the library's own default limit, past which it draws only an error. At
/// that size a class diagram already takes some 20 s to draw in Chromium on a
/// 2-core machine, so the limit is not raised.
inline constexpr size_t kMaxDiagramText = 50000;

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
