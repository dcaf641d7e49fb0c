#include "internal/report/html.h"

#include <algorithm>
#include <array>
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

// What the template library's escaping replaces; the rows rendered here must
// read exactly as if the library had filled them in.
constexpr std::array<std::string_view, 256> kEntities = [] {
  std::array<std::string_view, 256> e{};
  e['&'] = "&amp;";
  e['<'] = "&lt;";
  e['>'] = "&gt;";
  e['"'] = "&quot;";
  e['\''] = "&apos;";
  return e;
}();

void appendEscaped(std::string& out, std::string_view text) {
  size_t run = 0;  // the first byte not yet appended
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view entity = kEntities[static_cast<unsigned char>(text[i])];
    if (entity.empty()) continue;
    out.append(text, run, i - run);
    out += entity;
    run = i + 1;
  }
  out.append(text, run);
}

// A path split after its last "/", so the page can show the file name apart
// from its directory while the cell's title stays the whole path.
void appendPathCell(std::string& out, std::string_view path) {
  size_t slash = path.rfind('/');
  size_t cut = slash == std::string::npos ? 0 : slash + 1;
  out += R"(<td class="mono file" title=")";
  appendEscaped(out, path);
  out += R"("><div class="path"><span class="path-dir"><span dir="ltr">)";
  appendEscaped(out, path.substr(0, cut));
  out += R"(</span></span><span class="path-base">)";
  appendEscaped(out, path.substr(cut));
  out += "</span></div></td>";
}

// The finding and class tables hold a row per finding and per class, tens of
// thousands on a large project: they are rendered here, one line per row
// without the last newline, which the template's line gives.
std::string violationRows(const std::vector<model::Violation>& violations) {
  // Reserved with room for escapes to spare: growing a string this long
  // copies it, while reserved pages that are never written cost nothing.
  size_t size = 0;
  for (const auto& v : violations) size += 512 + 4 * v.File.size() + 2 * v.Message.size();
  std::string out;
  out.reserve(size);
  for (const auto& v : violations) {
    std::string_view severity = ToString(v.Severity);
    out += R"(          <tr><td><span class="badge )";
    out += sevClass(severity);
    out += R"(">)";
    out += Label(v.Severity);
    out += "</span></td>";
    appendPathCell(out, v.File);
    out += R"(<td class="num mono line">)";
    base::AppendInt(out, v.Line);
    out += R"(</td><td class="type">)";
    out += ToString(v.Type);
    out += R"(</td><td class="msg">)";
    appendEscaped(out, v.Message);
    out += "</td></tr>\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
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
std::string classRows(const std::map<std::string, model::ClassStats>& stats) {
  std::vector<std::pair<const std::string*, const model::ClassStats*>> classes;
  classes.reserve(stats.size());
  for (const auto& [name, s] : stats) classes.emplace_back(&name, &s);
  std::stable_sort(classes.begin(), classes.end(),
                   [](const auto& a, const auto& b) { return a.second->Violations > b.second->Violations; });
  size_t size = 0;
  for (const auto& [qualified, s] : classes)
    size += 512 + 2 * (qualified->size() + s->Name.size()) + 4 * s->File.size();
  std::string out;
  out.reserve(size);
  for (const auto& [qualified, s] : classes) {
    out += R"(          <tr><td class="name" title=")";
    appendEscaped(out, *qualified);
    out += R"(">)";
    appendEscaped(out, s->Name);
    out += "</td>";
    appendPathCell(out, s->File);
    out += R"(<td class="num">)";
    base::AppendInt(out, s->Methods);
    out += R"(</td><td class="num">)";
    base::AppendInt(out, s->Fields);
    out += R"(</td><td class="num">)";
    base::AppendInt(out, s->CBO);
    out += R"(</td><td class="num )";
    out += s->Violations > 0 ? "strong" : "zero";
    out += R"(">)";
    base::AppendInt(out, s->Violations);
    out += "</td></tr>\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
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

void renderHTML(base::OutBuffer& out, const model::AnalysisResult& result, std::string_view diagram) {
  std::set<std::string_view> files;
  for (const auto& v : result.Violations) files.insert(v.File);

  data page;
  page.set("TotalViolations", std::to_string(result.Violations.size()));
  page.set("TotalClasses", std::to_string(result.ClassStats.size()));
  page.set("FilesWithIssues", std::to_string(files.size()));
  page.set("HasViolByType", !result.Violations.empty());
  page.set("ViolByType", typeRows(result.Violations));
  page.set("HasViolations", !result.Violations.empty());
  page.set("HasClassStats", !result.ClassStats.empty());
  page.set("HasUML", !diagram.empty());
  page.set("UMLContent", std::string(diagram));
  page.set("AIValidated", result.AI.Validated);
  page.set("AIModel", result.AI.Model);
  page.set("HasSuggestions", !result.AI.PatternSuggestions.empty());
  page.set("PatternSuggestions", suggestionRows(result.AI.PatternSuggestions));
  // The library copies what it is given; the rows are let go of as soon as
  // the page holds them, so that no more than two copies live at a time.
  auto setRows = [&page](const std::string& name, std::string rows) {
    data value(rows);
    rows = std::string();
    page.set(name, value);
  };
  setRows("ViolationRows", violationRows(result.Violations));
  setRows("ClassRows", classRows(result.ClassStats));

  mustache tmpl{std::string(kReportTemplate)};
  if (!tmpl.is_valid()) return out.Fail(Error{"template: " + tmpl.error_message()});
  tmpl.render(page, [&out](const std::string& piece) { out.Write(piece); });
  if (!tmpl.is_valid()) return out.Fail(Error{"template: " + tmpl.error_message()});
}

}  // namespace

std::string_view sevClass(std::string_view severity) {
  if (severity == "critical") return "critical";
  if (severity == "warning") return "warning";
  return "info";
}

Result<std::string> RenderHTML(const model::AnalysisResult& result, std::string_view diagram) {
  base::OutBuffer out;
  renderHTML(out, result, diagram);
  if (auto s = out.Finish(); !s) return std::unexpected(s.error());
  return std::move(out.Text());
}

Status WriteHTML(const std::string& dir, const model::AnalysisResult& result, std::string_view diagram) {
  if (auto made = base::MkdirAll(dir, 0755); !made) return made;
  return base::WriteFileStreamed(base::JoinPath(dir, "report.html"), 0666,
                                 [&](base::OutBuffer& out) { renderHTML(out, result, diagram); });
}

}  // namespace corvantis::report
