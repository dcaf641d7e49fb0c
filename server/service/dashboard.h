// The dashboard's pages, rendered on the server from the stored analyses.
// Every value from an upload goes through mustache's HTML escaping; the one
// piece of markup built here, the trend chart, holds numbers and the fixed
// names of severities and principles only, escaped all the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/base/error.h"
#include "server/service/store.h"

namespace corvantis::server {

/// What the analysis page's findings are narrowed to; empty means any.
struct FindingFilter {
  std::string Severity;
  std::string Type;
  std::string Query;  // a substring of the class, file or message
};

/// A line chart of the findings of each analysis, oldest first, one line per
/// severity (bySeverity) or per GRASP principle, as an inline SVG element.
std::string TrendSVG(const std::vector<AnalysisSummary>& analyses, bool bySeverity);

/// The path segment that names project in a dashboard link.
std::string PathSegment(std::string_view project);

Result<std::string> RenderSignIn(std::string_view error);
Result<std::string> RenderProjects(const std::string& profile, const std::vector<ProjectSummary>& projects);
Result<std::string> RenderProject(const std::string& profile, const std::string& project,
                                  const std::vector<AnalysisSummary>& analyses);
Result<std::string> RenderAnalysis(const std::string& profile, const StoredAnalysis& analysis,
                                   const FindingFilter& filter);

/// The stylesheet, the diagram script and the pinned Mermaid build, served
/// under /static/ so that the pages need no other host.
std::string_view DashboardCSS();
std::string_view DashboardScript();
std::string_view MermaidScript();

/// The Content-Security-Policy every dashboard page is sent with.
std::string_view DashboardPolicy();

}  // namespace corvantis::server
