// The page is one fixed template; what varies with the project's size (the
// findings, the classes, the diagram and, offline, the diagram library) is
// written straight into the output in place of marks in the template. The
// findings and classes go in as one JSON block that the page's script draws
// its tables from: tens of thousands of table rows in the markup made large
// reports take minutes to open. The block is deflated and in base64 (see
// packed.h), and sits in an inert template element rather than a script one,
// so the page holds no script but its own: the page script, and with a
// diagram the library and the script that runs it.
#include "internal/report/html.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <kainjow/mustache.hpp>

#include "internal/base/fs.h"
#include "internal/base/json.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/model/rules.h"
#include "internal/report/diagram_script.h"
#include "internal/report/mermaid.h"
#include "internal/report/packed.h"
#include "internal/report/report_script.h"
#include "internal/report/report_template.h"
#include "internal/uml/mermaid.h"
#include "internal/uml/packages.h"

namespace corvantis::report {
namespace {

using kainjow::mustache::data;
using kainjow::mustache::mustache;

data list() { return data(data::type::list); }

// What the template library's escaping replaces; text written here must read
// exactly as if the library had filled it in.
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

// The template marks where these parts go with comments; no value can forge a
// mark, since the library escapes every "<" in the values it inserts.
constexpr std::string_view kReportData = "<!-- report data -->";
constexpr std::string_view kClassDiagram = "<!-- class diagram -->";
constexpr std::string_view kDiagramLibrary = "<!-- diagram library -->";
constexpr std::string_view kPackageDiagrams = "<!-- package diagrams -->";

// ---- The data block -------------------------------------------------------
//
// The block is base64, which no text can leave. The JSON inside is escaped
// as if it stood in the page as it is: base::AppendJSONString writes no "<",
// "&" or control character (they become \u003c and so on) and turns invalid
// UTF-8 into U+FFFD, and everything past ASCII is escaped as well, which
// keeps it valid JavaScript (U+2028 and U+2029 end lines in older parsers)
// and lets the browser hold it in one-byte strings, which it reads faster.

void appendString(std::string& out, std::string_view text) {
  const size_t from = out.size();
  base::AppendJSONString(out, text);
  size_t first = from;
  while (first < out.size() && static_cast<unsigned char>(out[first]) < 0x80) ++first;
  if (first == out.size()) return;
  const std::string tail = out.substr(first);
  out.resize(first);
  auto escape = [&](char32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  };
  for (size_t i = 0; i < tail.size();) {
    if (static_cast<unsigned char>(tail[i]) < 0x80) {
      out += tail[i++];
      continue;
    }
    base::Rune r = base::DecodeRune(tail.data() + i, tail.data() + tail.size());
    if (r.Len == 0) r = {0xFFFD, 1};  // cannot happen: invalid bytes became U+FFFD above
    if (r.CodePoint >= 0x10000) {
      escape(0xD800 + ((r.CodePoint - 0x10000) >> 10));
      escape(0xDC00 + ((r.CodePoint - 0x10000) & 0x3FF));
    } else {
      escape(r.CodePoint);
    }
    i += static_cast<size_t>(r.Len);
  }
}

void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value) || !base::AppendJSONNumber(out, value)) out += "null";
}

// Texts that repeat across the rows (paths, class and method names, detail
// names, the remediation each rule gives every finding) go into one table
// and the rows refer to them by index. Paths and qualified names are stored
// as their folder or package, itself an entry, and the rest: a large project
// has thousands of files in a few hundred folders. The time the browser
// takes to open the page grows with the size of this block.
class StringTable {
 public:
  /// The index of s, added whole.
  uint32_t Add(std::string_view s) { return add(s, kWhole, s); }
  /// The index of s, added as the entry of what comes up to its last sep, and the rest.
  uint32_t AddSplit(std::string_view s, char sep) {
    if (const uint32_t* at = Find(s)) return *at;
    size_t cut = s.rfind(sep);
    if (cut == std::string_view::npos || cut == 0 || cut + 1 == s.size()) return Add(s);
    uint32_t parent = Add(s.substr(0, cut + 1));
    return add(s, parent, s.substr(cut + 1));
  }
  /// The index of s, when it was added.
  const uint32_t* Find(std::string_view s) const {
    auto it = index_.find(s);
    return it == index_.end() ? nullptr : &it->second;
  }
  /// Each entry as the page reads it: "text", or [parent, "rest"].
  void Write(base::OutBuffer& buffer) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
      std::string& out = buffer.Text();
      if (i > 0) out += ',';
      if (entries_[i].parent == kWhole) {
        appendString(out, entries_[i].text);
      } else {
        out += '[';
        base::AppendInt(out, entries_[i].parent);
        out += ',';
        appendString(out, entries_[i].text);
        out += ']';
      }
      buffer.Spill();
    }
  }

 private:
  static constexpr uint32_t kWhole = UINT32_MAX;
  struct Entry {
    uint32_t parent;
    std::string_view text;
  };
  uint32_t add(std::string_view key, uint32_t parent, std::string_view text) {
    auto [it, fresh] = index_.try_emplace(key, static_cast<uint32_t>(entries_.size()));
    if (fresh) entries_.push_back({parent, text});
    return it->second;
  }
  std::unordered_map<std::string_view, uint32_t> index_;
  std::vector<Entry> entries_;
};

constexpr model::ViolationType kTypes[] = {
    model::ViolationType::InformationExpert, model::ViolationType::LowCoupling,
    model::ViolationType::HighCohesion,      model::ViolationType::Controller,
    model::ViolationType::Polymorphism,      model::ViolationType::ProtectedVariations,
    model::ViolationType::PureFabrication,
};

size_t typeIndex(model::ViolationType type) {
  return static_cast<size_t>(std::ranges::find(kTypes, type) - std::begin(kTypes));
}

size_t ruleIndex(model::Check check) {
  auto rules = model::Rules();
  return static_cast<size_t>(std::ranges::find(rules, check, &model::Rule::Check) - rules.begin());
}

// Every class, most findings first; equal counts stay in qualified-name order.
std::vector<std::pair<const std::string*, const model::ClassStats*>> sortedClasses(
    const std::map<std::string, model::ClassStats>& stats) {
  std::vector<std::pair<const std::string*, const model::ClassStats*>> classes;
  classes.reserve(stats.size());
  for (const auto& [name, s] : stats) classes.emplace_back(&name, &s);
  std::stable_sort(classes.begin(), classes.end(),
                   [](const auto& a, const auto& b) { return a.second->Violations > b.second->Violations; });
  return classes;
}

void writeData(base::OutBuffer& buffer, const model::AnalysisResult& result) {
  const auto classes = sortedClasses(result.ClassStats);
  StringTable table;
  std::unordered_map<std::string_view, uint32_t> valueCounts;
  for (const auto& v : result.Violations) {
    table.AddSplit(v.File, '/');
    table.AddSplit(v.Class, '.');
    table.Add(v.Method);
    for (const auto& [name, value] : v.Details) {
      table.Add(name);
      ++valueCounts[value];
    }
  }
  for (const auto& [qualified, s] : classes) {
    table.AddSplit(*qualified, '.');
    table.AddSplit(s->File, '/');
  }
  for (const auto& v : result.Violations) {
    for (const auto& detail : v.Details) {
      if (valueCounts[detail.second] > 1) table.Add(detail.second);
    }
  }
  auto ref = [&](std::string& out, std::string_view s) { base::AppendInt(out, *table.Find(s)); };

  buffer.Text() += R"({"strings":[)";
  table.Write(buffer);
  std::string& mid = buffer.Text();
  mid += R"(],"types":[)";
  for (size_t i = 0; i < std::size(kTypes); ++i) {
    if (i > 0) mid += ',';
    appendString(mid, ToString(kTypes[i]));
  }
  mid += R"(],"rules":[)";
  for (size_t i = 0; i < model::Rules().size(); ++i) {
    const model::Rule& rule = model::Rules()[i];
    if (i > 0) mid += ',';
    mid += '[';
    appendString(mid, rule.Id);
    mid += ',';
    appendString(mid, rule.Name);
    mid += ',';
    base::AppendInt(mid, static_cast<int64_t>(typeIndex(rule.Principle)));
    mid += ']';
  }
  mid += R"(],"findings":[)";
  for (size_t i = 0; i < result.Violations.size(); ++i) {
    const model::Violation& v = result.Violations[i];
    std::string& out = buffer.Text();
    out += i > 0 ? ",[" : "[";
    base::AppendInt(out, static_cast<int64_t>(v.Severity));
    out += ',';
    ref(out, v.File);
    out += ',';
    base::AppendInt(out, v.Line);
    out += ',';
    base::AppendInt(out, static_cast<int64_t>(typeIndex(v.Type)));
    out += ',';
    base::AppendInt(out, static_cast<int64_t>(ruleIndex(v.Check)));
    out += ',';
    appendString(out, v.Message);
    out += ',';
    ref(out, v.Class);
    out += ',';
    ref(out, v.Method);
    out += ',';
    appendNumber(out, v.Metric);
    out += ",[";
    bool first = true;
    const bool breakdown = v.Details.count("coupling_breakdown") > 0;
    for (const auto& [name, value] : v.Details) {
      // The breakdown names every coupled type again, with the reason.
      if (breakdown && name == "coupled_types") continue;
      if (!first) out += ',';
      first = false;
      ref(out, name);
      out += ',';
      if (const uint32_t* at = valueCounts[value] > 1 ? table.Find(value) : nullptr) {
        base::AppendInt(out, *at);
      } else {
        appendString(out, value);
      }
    }
    out += "]]";
    buffer.Spill();
  }
  buffer.Text() += R"(],"classes":[)";
  for (size_t i = 0; i < classes.size(); ++i) {
    const auto& [qualified, s] = classes[i];
    std::string& out = buffer.Text();
    out += i > 0 ? ",[" : "[";
    appendString(out, s->Name);
    out += ',';
    ref(out, *qualified);
    out += ',';
    ref(out, s->File);
    for (int64_t n : {s->Methods, s->Fields, s->CBO, s->Violations}) {
      out += ',';
      base::AppendInt(out, n);
    }
    out += ']';
    buffer.Spill();
  }
  buffer.Text() += "]}";
}

// ---- The diagram ----------------------------------------------------------
//
// Mermaid draws nothing but an error for a text longer than its limit, and a
// large project's class diagram is megabytes long. Such a page shows the
// package diagram instead, and the class diagram of the package the reader
// chooses. Those per-package texts go in as a JSON array in a second inert
// block, packed as the report data is, in the order of the chooser's entries;
// together they are about as long as the class diagram they replace.

// The text's length as the browser counts it, in UTF-16 code units.
size_t scriptLength(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) {
    if (!base::IsContinuationByte(c)) ++n;
    if (c >= 0xF0) ++n;  // a surrogate pair
  }
  return n;
}

// 2375158 as "2,375,158", as the page's script writes numbers.
std::string grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

struct PackageView {
  uml::PackageGraph graph;
  std::string diagram;                // the package diagram
  std::vector<std::string> diagrams;  // each package's class diagram, in graph order
};

PackageView packageView(const ast::Project& project, const std::vector<ast::Relation>& relations,
                        const std::map<std::string, model::ClassStats>& stats) {
  PackageView view;
  view.graph = uml::BuildPackageGraph(project, relations);
  view.diagram = uml::PackageMermaid(view.graph);
  auto byPackage = uml::MermaidGenerator(project, relations, stats, true).Generate();
  for (const auto& node : view.graph.Packages) {
    auto it = byPackage.find(node.Name.empty() ? "default" : node.Name);
    view.diagrams.push_back(it == byPackage.end() ? std::string() : std::move(it->second));
  }
  return view;
}

void writePackageDiagrams(base::OutBuffer& buffer, const PackageView& view) {
  buffer.Text() += '[';
  for (size_t i = 0; i < view.diagrams.size(); ++i) {
    if (i > 0) buffer.Text() += ',';
    appendString(buffer.Text(), view.diagrams[i]);
    buffer.Spill();
  }
  buffer.Text() += ']';
}

data packageRows(const uml::PackageGraph& graph) {
  data rows = list();
  for (size_t i = 0; i < graph.Packages.size(); ++i) {
    const uml::PackageNode& node = graph.Packages[i];
    data row;
    row.set("Index", std::to_string(i));
    row.set("Name", node.Name.empty() ? std::string(uml::kUnnamedPackage) : node.Name);
    row.set("Classes", std::to_string(node.Classes));
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- The page -------------------------------------------------------------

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

std::string mermaidURL() {
  return "https://cdn.jsdelivr.net/npm/mermaid@" + std::string(kMermaidVersion) + "/dist/mermaid.min.js";
}

void renderHTML(base::OutBuffer& out, const model::AnalysisResult& result, std::string_view diagram,
                const HTMLOptions& options) {
  if (options.Offline && !diagram.empty() && PackedMermaidBundle().empty()) {
    return out.Fail(
        Error{"this corvantis was built without the Mermaid library (CORVANTIS_HTML_OFFLINE=OFF), which an "
              "offline page with a diagram needs"});
  }
  std::unordered_set<std::string_view> files;
  for (const auto& v : result.Violations) files.insert(v.File);
  const size_t diagramLength = scriptLength(diagram);
  std::optional<PackageView> packages;
  if (diagramLength > kMaxDiagramText && options.Project != nullptr && options.Relations != nullptr)
    packages = packageView(*options.Project, *options.Relations, result.ClassStats);

  data page;
  page.set("TotalViolations", std::to_string(result.Violations.size()));
  page.set("TotalClasses", std::to_string(result.ClassStats.size()));
  page.set("FilesWithIssues", std::to_string(files.size()));
  page.set("HasViolByType", !result.Violations.empty());
  page.set("ViolByType", typeRows(result.Violations));
  page.set("HasViolations", !result.Violations.empty());
  page.set("HasClassStats", !result.ClassStats.empty());
  page.set("HasUML", !diagram.empty());
  page.set("MaxDiagramText", std::to_string(kMaxDiagramText));
  page.set("MaxDiagramTextShown", grouped(kMaxDiagramText));
  page.set("PackageView", packages.has_value());
  if (packages) {
    page.set("ClassDiagramLength", grouped(diagramLength));
    page.set("PackageCount", std::to_string(packages->graph.Packages.size()));
    page.set("Packages", packageRows(packages->graph));
  }
  page.set("AIValidated", result.AI.Validated);
  page.set("AIModel", result.AI.Model);
  page.set("HasSuggestions", !result.AI.PatternSuggestions.empty());
  page.set("PatternSuggestions", suggestionRows(result.AI.PatternSuggestions));
  page.set("Offline", options.Offline);
  page.set("MermaidURL", mermaidURL());
  page.set("MermaidIntegrity", std::string(kMermaidIntegrity));
  page.set("ReportScript", std::string(kReportScript));
  page.set("ReportHash", std::string(kReportScriptHash));
  page.set("DiagramScript", std::string(kDiagramScript));
  page.set("DiagramHash", std::string(kDiagramScriptHash));

  mustache tmpl{std::string(kReportTemplate)};
  if (!tmpl.is_valid()) return out.Fail(Error{"template: " + tmpl.error_message()});
  const std::pair<std::string_view, std::function<void()>> parts[] = {
      {kReportData, [&] { WritePacked(out, [&](base::OutBuffer& json) { writeData(json, result); }); }},
      {kClassDiagram, [&] { writeEscaped(out, packages ? std::string_view(packages->diagram) : diagram); }},
      {kPackageDiagrams,
       [&] { WritePacked(out, [&](base::OutBuffer& json) { writePackageDiagrams(json, *packages); }); }},
      // Packed at build time. Unpacked, byte for byte the file the page's policy admits by its hash.
      {kDiagramLibrary, [&] { out.Write(PackedMermaidBundle()); }},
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

Result<std::string> RenderHTML(const model::AnalysisResult& result, std::string_view diagram,
                               const HTMLOptions& options) {
  base::OutBuffer out;
  renderHTML(out, result, diagram, options);
  if (auto s = out.Finish(); !s) return std::unexpected(s.error());
  return std::move(out.Text());
}

Status WriteHTML(const std::string& dir, const model::AnalysisResult& result, std::string_view diagram,
                 const HTMLOptions& options) {
  if (auto made = base::MkdirAll(dir, 0755); !made) return made;
  return base::WriteFileStreamed(base::JoinPath(dir, "report.html"), 0666,
                                 [&](base::OutBuffer& out) { renderHTML(out, result, diagram, options); });
}

}  // namespace corvantis::report
