#include "internal/report/console.h"

#include <algorithm>
#include <unordered_map>

#include "internal/base/strings.h"
#include "internal/cli/style.h"

namespace corvantis::report {
namespace {

using namespace corvantis::cli;

// Splits at every occurrence of sep, keeping empty parts ("a; " gives "a" and "").
std::vector<std::string_view> split(std::string_view s, std::string_view sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + sep.size()) {
    parts.push_back(s.substr(start, at - start));
  }
  parts.push_back(s.substr(start));
  return parts;
}

std::string_view detail(const model::Violation& v, const std::string& key) {
  auto it = v.Details.find(key);
  return it == v.Details.end() ? std::string_view() : std::string_view(it->second);
}

template <typename... Parts>
void line(std::ostream& w, const Parts&... parts) {
  std::string text;
  (text.append(parts), ...);
  text += '\n';
  w << text;
}

constexpr std::string_view kDetailIndent = "           ";      // 11 spaces
constexpr std::string_view kSnippetIndent = "              ";  // 14 spaces
constexpr size_t kSnippetLines = 4;
constexpr size_t kTopClasses = 10;

void arrowLines(std::ostream& w, std::string_view joined) {
  for (auto part : split(joined, "; ")) {
    if (!part.empty()) line(w, kDetailIndent, Gray, "→ ", part, Reset);
  }
}

}  // namespace

std::string shortDisplay(std::string_view path) {
  auto parts = split(path, "/");
  if (parts.size() <= 2) return std::string(path);
  std::string out = ".../";
  out += parts[parts.size() - 2];
  out += '/';
  out += parts.back();
  return out;
}

std::vector<std::string> sortedTypeKeys(const std::map<std::string, int64_t>& counts) {
  std::vector<std::string> keys;
  keys.reserve(counts.size());
  for (const auto& [key, count] : counts) keys.push_back(key);  // std::map keeps byte order
  return keys;
}

void WriteConsole(std::ostream& w, const model::AnalysisResult& result) {
  line(w, Logo());
  line(w, SectionHeader("📊", "GRASP Analysis Report"));
  line(w);
  if (result.AI.Validated) {
    line(w, "  ", Success("AI Validation: ENABLED (" + result.AI.Model + ")"));
    line(w, "  ", Muted("Issues shown are AI-confirmed violations only"));
    line(w);
  }

  std::map<std::string, int64_t> perFile;
  std::map<std::string, int64_t> perType;
  for (const auto& v : result.Violations) {
    ++perFile[v.File];
    ++perType[std::string(ToString(v.Type))];
  }

  line(w, SubHeader("Summary"));
  line(w, "  ", KeyValue("Total violations", Number(static_cast<int64_t>(result.Violations.size()))));
  line(w, "  ", KeyValue("Classes analyzed", Number(static_cast<int64_t>(result.ClassStats.size()))));
  line(w, "  ", KeyValue("Files with issues", Number(static_cast<int64_t>(perFile.size()))));
  line(w);

  line(w, SubHeader("GRASP Pattern Violations"));
  for (const auto& type : sortedTypeKeys(perType)) {
    line(w, "  ", Bullet(type + ": " + Number(perType[type]), 0));
  }
  line(w);

  writeTopClasses(w, result);
  writeGroupedViolations(w, result);
  writePatternSuggestions(w, result);
  line(w, Footer());
}

void writeTopClasses(std::ostream& w, const model::AnalysisResult& result) {
  struct classEntry {
    const std::string* name;
    const model::ClassStats* stats;
  };
  std::vector<classEntry> entries;
  for (const auto& [name, stats] : result.ClassStats) {
    if (stats.Violations > 0) entries.push_back({&name, &stats});
  }
  if (entries.empty()) return;
  std::stable_sort(entries.begin(), entries.end(), [](const classEntry& a, const classEntry& b) {
    return a.stats->Violations > b.stats->Violations;
  });

  line(w, SubHeader("Top Problematic Classes"));
  for (size_t i = 0; i < entries.size() && i < kTopClasses; ++i) {
    const auto& s = *entries[i].stats;
    std::vector<std::string> parts;
    if (s.CBO > 0) parts.push_back(std::string(Gray) + "CBO=" + std::string(Reset) + Number(s.CBO));
    if (s.LCOM > 0) {
      parts.push_back(std::string(Gray) + "LCOM=" + std::string(Reset) + std::string(LightBlue) +
                      std::string(Bold) + base::Ftoa(s.LCOM) + std::string(Reset));
    }
    parts.push_back(std::string(Gray) + base::Itoa(s.Methods) + " methods" + std::string(Reset));
    parts.push_back(std::string(Gray) + base::Itoa(s.Fields) + " fields" + std::string(Reset));
    std::string joined;
    for (size_t k = 0; k < parts.size(); ++k) {
      if (k > 0) joined += ", ";
      joined += parts[k];
    }
    line(w, "  ", Cyan, *entries[i].name, Reset, " ", Badge(base::Itoa(s.Violations) + " violations", "red"),
         " ", joined);
  }
  line(w);
}

void writeGroupedViolations(std::ostream& w, const model::AnalysisResult& result) {
  if (result.Violations.empty()) return;
  // Classes in the order of their first finding, findings in list order.
  std::vector<std::string_view> order;
  std::unordered_map<std::string_view, std::vector<const model::Violation*>> byClass;
  for (const auto& v : result.Violations) {
    auto& list = byClass[v.Class];
    if (list.empty()) order.push_back(v.Class);
    list.push_back(&v);
  }

  line(w, SubHeader("Violations"));
  for (auto cls : order) {
    const auto& list = byClass[cls];
    line(w);
    line(w, "  ", Blue, Bold, cls, Reset, " ", Gray, "(", shortDisplay(list.front()->File), ")", Reset);
    for (const auto* v : list) {
      line(w, "    ", Severity(base::ToUpperASCII(ToString(v->Severity))), " ", Gray, "L",
           base::Itoa(v->Line), ":", Reset, "\n      ", v->Message);
      writeViolationDetails(w, *v);
    }
  }
}

void writeViolationDetails(std::ostream& w, const model::Violation& v) {
  if (v.Details.empty()) return;
  switch (v.Check) {
    case model::Check::Coupling:
      arrowLines(w, detail(v, "coupling_breakdown"));
      break;
    case model::Check::Complexity:
      if (auto branches = detail(v, "branch_breakdown"); !branches.empty()) {
        line(w, kDetailIndent, Gray, "→ Branches: ", branches, Reset);
      }
      break;
    case model::Check::Cohesion:
      arrowLines(w, detail(v, "cohesion_groups"));
      if (auto isolated = detail(v, "isolated_methods"); !isolated.empty()) {
        line(w, kDetailIndent, Warning("Isolated (no field access): " + std::string(isolated)));
      }
      break;
    case model::Check::DuplicateCode: {
      auto source = detail(v, "source_lines");
      auto other = detail(v, "duplicate_file");
      if (!source.empty() && !other.empty()) {
        line(w, kDetailIndent, Gray, "→ Lines ", source, " also found in ", shortDisplay(other), ":",
             detail(v, "duplicate_lines"), Reset);
      }
      if (auto snippet = detail(v, "duplicate_snippet"); !snippet.empty()) {
        auto lines = split(snippet, "\n");
        for (size_t i = 0; i < lines.size() && i < kSnippetLines; ++i) {
          line(w, kSnippetIndent, Cyan, "│ ", base::TrimSpace(lines[i]), Reset);
        }
        if (lines.size() > kSnippetLines) line(w, kSnippetIndent, Gray, "│ ...", Reset);
      }
      break;
    }
    case model::Check::UnusedVariable:
      if (auto type = detail(v, "variable_type"); !type.empty()) {
        line(w, kDetailIndent, Gray, "→ Type: ", type, Reset);
      }
      break;
    default:
      break;
  }
  if (auto remediation = detail(v, "grasp_remediation"); !remediation.empty()) {
    line(w, kDetailIndent, Blue, "●", " ", remediation, Reset);
  }
}

void writePatternSuggestions(std::ostream& w, const model::AnalysisResult& result) {
  if (result.AI.PatternSuggestions.empty()) return;
  line(w);
  line(w, SectionHeader("💡", "AI Design Pattern Suggestions"));
  line(w);
  int64_t number = 0;
  for (const auto& p : result.AI.PatternSuggestions) {
    line(w, "  ", Number(++number), ". ", Blue, Bold, p.Pattern, Reset);
    line(w, "     ", KeyValue("Applies to", p.Applies));
    line(w, "     ", KeyValue("Description", p.Description));
    line(w, "     ", KeyValue("Rationale", p.Rationale));
    line(w);
  }
}

}  // namespace corvantis::report
