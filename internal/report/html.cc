#include "internal/report/html.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>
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

// text escaped into out in slices, so that the buffer stays near its flush size.
void writeEscaped(base::OutBuffer& out, std::string_view text) {
  constexpr size_t kSlice = size_t{1} << 16;
  for (size_t at = 0; at < text.size(); at += kSlice) {
    appendEscaped(out.Text(), text.substr(at, kSlice));
    out.Spill();
  }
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
// thousands on a large project, and the class diagram runs to megabytes.
// Given to the template library as values, each would be copied four times
// over (into the value, into the page, by the render, into its line buffer).
// So the template marks their places with comments, and the text the library
// hands out is written with each mark replaced by the part itself. No value
// can forge a mark: the library escapes every "<" in the values it inserts.
constexpr std::string_view kViolationRows = "<!-- violation rows -->";
constexpr std::string_view kClassRows = "<!-- class rows -->";
constexpr std::string_view kClassDiagram = "<!-- class diagram -->";

// Rows go one line each, the last without its newline, which the template's
// line gives.
void writeViolationRows(base::OutBuffer& buffer, const std::vector<model::Violation>& violations) {
  for (size_t i = 0; i < violations.size(); ++i) {
    const model::Violation& v = violations[i];
    std::string& out = buffer.Text();
    if (i > 0) out += '\n';
    out += R"(          <tr><td><span class="badge )";
    out += sevClass(ToString(v.Severity));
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
    out += "</td></tr>";
    buffer.Spill();
  }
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
void writeClassRows(base::OutBuffer& buffer, const std::map<std::string, model::ClassStats>& stats) {
  std::vector<std::pair<const std::string*, const model::ClassStats*>> classes;
  classes.reserve(stats.size());
  for (const auto& [name, s] : stats) classes.emplace_back(&name, &s);
  std::stable_sort(classes.begin(), classes.end(),
                   [](const auto& a, const auto& b) { return a.second->Violations > b.second->Violations; });
  for (size_t i = 0; i < classes.size(); ++i) {
    const auto& [qualified, s] = classes[i];
    std::string& out = buffer.Text();
    if (i > 0) out += '\n';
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
    out += "</td></tr>";
    buffer.Spill();
  }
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
  std::unordered_set<std::string_view> files;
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
  page.set("AIValidated", result.AI.Validated);
  page.set("AIModel", result.AI.Model);
  page.set("HasSuggestions", !result.AI.PatternSuggestions.empty());
  page.set("PatternSuggestions", suggestionRows(result.AI.PatternSuggestions));

  mustache tmpl{std::string(kReportTemplate)};
  if (!tmpl.is_valid()) return out.Fail(Error{"template: " + tmpl.error_message()});
  const std::pair<std::string_view, std::function<void()>> parts[] = {
      {kViolationRows, [&] { writeViolationRows(out, result.Violations); }},
      {kClassRows, [&] { writeClassRows(out, result.ClassStats); }},
      {kClassDiagram, [&] { writeEscaped(out, diagram); }},
  };
  std::function<void(std::string_view)> write = [&](std::string_view text) {
    for (const auto& [mark, writePart] : parts) {
      size_t at = text.find(mark);
      if (at == std::string_view::npos) continue;
      write(text.substr(0, at));
      writePart();
      write(text.substr(at + mark.size()));
      return;
    }
    out.Write(text);
  };
  tmpl.render(page, [&](const std::string& piece) { write(piece); });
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
