#include "internal/report/html.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <kainjow/mustache.hpp>

#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/report/report_template.h"

namespace corvantis::report {
namespace {

using kainjow::mustache::data;
using kainjow::mustache::mustache;

data list() { return data(data::type::list); }

// A path split after its last "/", so the page can show the file name apart
// from its directory while the cell's text stays the whole path.
void setPath(data& row, const std::string& path) {
  size_t slash = path.rfind('/');
  size_t cut = slash == std::string::npos ? 0 : slash + 1;
  row.set("File", path);
  row.set("FileDir", path.substr(0, cut));
  row.set("FileBase", path.substr(cut));
}

data violationRows(const std::vector<model::Violation>& violations) {
  data rows = list();
  for (const auto& v : violations) {
    data row;
    row.set("SevClass", std::string(sevClass(ToString(v.Severity))));
    row.set("SeverityUpper", base::ToUpperASCII(ToString(v.Severity)));
    setPath(row, v.File);
    row.set("Line", std::to_string(v.Line));
    row.set("Type", std::string(ToString(v.Type)));
    row.set("Message", v.Message);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Findings per type, highest count first; equal counts keep first-seen order.
data typeRows(const std::vector<model::Violation>& violations) {
  std::vector<std::pair<std::string_view, int64_t>> counts;
  std::map<std::string_view, size_t> slot;
  for (const auto& v : violations) {
    auto [it, fresh] = slot.try_emplace(ToString(v.Type), counts.size());
    if (fresh) counts.emplace_back(ToString(v.Type), 0);
    ++counts[it->second].second;
  }
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  int64_t most = counts.empty() ? 1 : counts.front().second;
  data rows = list();
  for (const auto& [type, count] : counts) {
    data row;
    row.set("Type", std::string(type));
    row.set("Count", std::to_string(count));
    row.set("Percent", std::to_string(count * 100 / most));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every class, most findings first; equal counts stay in qualified-name order.
data classRows(const std::map<std::string, model::ClassStats>& stats) {
  std::vector<std::pair<const std::string*, const model::ClassStats*>> classes;
  classes.reserve(stats.size());
  for (const auto& [name, s] : stats) classes.emplace_back(&name, &s);
  std::stable_sort(classes.begin(), classes.end(),
                   [](const auto& a, const auto& b) { return a.second->Violations > b.second->Violations; });
  data rows = list();
  for (const auto& [qualified, s] : classes) {
    data row;
    row.set("QualifiedName", *qualified);
    row.set("Name", s->Name);
    setPath(row, s->File);
    row.set("Methods", std::to_string(s->Methods));
    row.set("Fields", std::to_string(s->Fields));
    row.set("CBO", std::to_string(s->CBO));
    row.set("Violations", std::to_string(s->Violations));
    row.set("ViolClass", s->Violations > 0 ? "strong" : "zero");
    rows.push_back(std::move(row));
  }
  return rows;
}

data suggestionRows(const std::vector<model::PatternSuggestion>& suggestions) {
  data rows = list();
  for (const auto& p : suggestions) {
    data row;
    row.set("Pattern", p.Pattern);
    row.set("Description", p.Description);
    row.set("Applies", p.Applies);
    row.set("Rationale", p.Rationale);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::string_view sevClass(std::string_view severity) {
  if (severity == "critical") return "critical";
  if (severity == "warning") return "warning";
  return "info";
}

Result<std::string> RenderHTML(const model::AnalysisResult& result, std::string_view diagram) {
  std::set<std::string_view> files;
  for (const auto& v : result.Violations) files.insert(v.File);

  data page;
  page.set("TotalViolations", std::to_string(result.Violations.size()));
  page.set("TotalClasses", std::to_string(result.ClassStats.size()));
  page.set("FilesWithIssues", std::to_string(files.size()));
  page.set("HasViolByType", !result.Violations.empty());
  page.set("ViolByType", typeRows(result.Violations));
  page.set("HasViolations", !result.Violations.empty());
  page.set("Violations", violationRows(result.Violations));
  page.set("HasClassStats", !result.ClassStats.empty());
  page.set("ClassStats", classRows(result.ClassStats));
  page.set("HasUML", !diagram.empty());
  page.set("UMLContent", std::string(diagram));
  page.set("AIValidated", result.AI.Validated);
  page.set("AIModel", result.AI.Model);
  page.set("HasSuggestions", !result.AI.PatternSuggestions.empty());
  page.set("PatternSuggestions", suggestionRows(result.AI.PatternSuggestions));

  mustache tmpl{std::string(kReportTemplate)};
  if (!tmpl.is_valid()) return Fail("template: " + tmpl.error_message());
  std::string text = tmpl.render(page);
  if (!tmpl.is_valid()) return Fail("template: " + tmpl.error_message());
  return text;
}

Status WriteHTML(const std::string& dir, const model::AnalysisResult& result, std::string_view diagram) {
  if (auto made = base::MkdirAll(dir, 0755); !made) return made;
  auto text = RenderHTML(result, diagram);
  if (!text) return std::unexpected(text.error());
  return base::WriteFile(base::JoinPath(dir, "report.html"), *text, 0666);
}

}  // namespace corvantis::report
