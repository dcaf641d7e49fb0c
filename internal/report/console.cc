/*
 * Turns an analysis result into coloured terminal text, collected in one output buffer that is
 * handed to the stream in pieces. WriteConsole fixes the order of the sections and passes the
 * buffer to one writer per section; a writer with nothing to show returns before its heading. Text
 * goes in through line, which appends styling as it is and makes parts wrapped in Outside inert
 * first. The writers keep views and pointers into the result instead of copies, so the result must
 * stay unchanged while the report is written.
 */
#include "internal/report/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "internal/base/out_buffer.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"

namespace corvantis::report {
namespace {

using namespace corvantis::cli;

// Calls fn on each part between occurrences of sep, keeping empty parts ("a; "
// gives "a" and ""); fn returns false to stop.
template <typename Fn>
void forEachPart(std::string_view s, std::string_view sep, Fn fn) {
  size_t start = 0;
  // sep must not be empty, since start would then never move on. With "a; b" and "; " the
  // separator is found at 1, fn gets "a", start becomes 3, and "b" is left for the call after the
  // loop.
  for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + sep.size()) {
    if (!fn(s.substr(start, at - start))) return;
  }
  // The rest after the last separator, or all of s when there is none. An empty s therefore still
  // gives one empty part, which fn has to expect.
  fn(s.substr(start));
}

// A scan rather than find: a finding has a handful of details, and find would
// build a std::string key for every lookup.
std::string_view detail(const model::Violation& v, std::string_view key) {
  for (const auto& [name, value] : v.Details) {
    if (name == key) return value;
  }
  // A missing key and an empty value look the same to callers, which test for empty before
  // printing a label.
  return {};
}

// Text that comes from the analysed code or a server: its controls are shown,
// never sent to the terminal, so a source file cannot drive it, and a name
// stays on its line. Only a line of code keeps its tabs.
struct Outside {
  std::string_view text;
  base::Keep keep = base::Keep::Nothing;
};

// Takes literals, colour sequences and finished strings without changing a byte. Only wrapping a
// part in Outside selects the other overload, so the choice is made at each call of line.
void append(std::string& out, std::string_view part) { out.append(part); }
void append(std::string& out, Outside part) { base::AppendInert(out, part.text, part.keep); }

// The report is built in one buffer that goes to the stream in large pieces.
template <typename... Parts>
void line(base::OutBuffer& w, const Parts&... parts) {
  // The fold below runs left to right, so parts land in argument order; without parts the result
  // is a blank line.
  std::string& text = w.Text();
  (append(text, parts), ...);
  text += '\n';
}

constexpr std::string_view kDetailIndent = "           ";      // 11 spaces
constexpr std::string_view kSnippetIndent = "              ";  // 14 spaces
// A longer snippet gets one more line, "│ ...", in place of the rest.
constexpr size_t kSnippetLines = 4;
constexpr size_t kTopClasses = 10;

// Prints one arrow line for each non-empty part of a "; " list. "A; B; " gives two lines, and a
// detail that is missing gives none.
void arrowLines(base::OutBuffer& w, std::string_view joined) {
  forEachPart(joined, "; ", [&](std::string_view part) {
    if (!part.empty()) line(w, kDetailIndent, Gray, "→ ", Outside{part}, Reset);
    return true;
  });
}

void writeTopClasses(base::OutBuffer& w, const model::AnalysisResult& result) {
  struct classEntry {
    const std::string* name;
    const model::ClassStats* stats;
  };
  std::vector<classEntry> entries;
  for (const auto& [name, stats] : result.ClassStats) {
    // Classes without open findings are left out, including those whose count ApplyBaseline has
    // brought down to zero.
    if (stats.Violations > 0) entries.push_back({&name, &stats});
  }
  if (entries.empty()) return;
  // Classes with equal counts keep the order in which ClassStats yields them; the sort has to come
  // before the cut at kTopClasses.
  std::stable_sort(entries.begin(), entries.end(), [](const classEntry& a, const classEntry& b) {
    return a.stats->Violations > b.stats->Violations;
  });

  line(w, SubHeader("Top Problematic Classes"));
  for (size_t i = 0; i < entries.size() && i < kTopClasses; ++i) {
    const auto& s = *entries[i].stats;
    std::vector<std::string> parts;
    // CBO and LCOM appear only above zero, while methods and fields always do, so the joined text
    // is never empty.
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
    line(w, "  ", Cyan, Outside{*entries[i].name}, Reset, " ",
         Badge(base::Itoa(s.Violations) + " violations", "red"), " ", joined);
  }
  line(w);
}

void writeViolationDetails(base::OutBuffer& w, const model::Violation& v) {
  if (v.Details.empty()) return;
  // Each case reads the detail keys of its own check. A check without a case shows at most the
  // remediation line that follows the switch.
  switch (v.Check) {
    case model::Check::Coupling:
      arrowLines(w, detail(v, "coupling_breakdown"));
      break;
    case model::Check::Complexity:
      if (auto branches = detail(v, "branch_breakdown"); !branches.empty()) {
        line(w, kDetailIndent, Gray, "→ Branches: ", Outside{branches}, Reset);
      }
      break;
    case model::Check::Cohesion:
      arrowLines(w, detail(v, "cohesion_groups"));
      if (auto isolated = detail(v, "isolated_methods"); !isolated.empty()) {
        // Warning builds a styled string before line sees it, so Outside cannot be used here: the
        // text is made inert first and the styling added around it.
        line(w, kDetailIndent, Warning("Isolated (no field access): " + base::InertText(isolated)));
      }
      break;
    case model::Check::DuplicateCode: {
      auto source = detail(v, "source_lines");
      auto other = detail(v, "duplicate_file");
      // The sentence needs both its line range and the other file, so it is left out when either
      // is missing.
      if (!source.empty() && !other.empty()) {
        line(w, kDetailIndent, Gray, "→ Lines ", source, " also found in ", Outside{shortDisplay(other)}, ":",
             detail(v, "duplicate_lines"), Reset);
      }
      if (auto snippet = detail(v, "duplicate_snippet"); !snippet.empty()) {
        size_t shown = 0;
        forEachPart(snippet, "\n", [&](std::string_view part) {
          // Reached on the fifth part: the mark is printed and returning false ends the walk. A
          // snippet of exactly four parts never gets here.
          if (shown == kSnippetLines) {
            line(w, kSnippetIndent, Gray, "│ ...", Reset);
            return false;
          }
          // The split has already removed the line breaks, so keeping tabs and lines matters here
          // for tabs only.
          line(w, kSnippetIndent, Cyan, "│ ", Outside{base::TrimSpace(part), base::Keep::TabsAndLines},
               Reset);
          ++shown;
          return true;
        });
      }
      break;
    }
    case model::Check::UnusedVariable:
      if (auto type = detail(v, "variable_type"); !type.empty()) {
        line(w, kDetailIndent, Gray, "→ Type: ", Outside{type}, Reset);
      }
      break;
    default:
      break;
  }
  if (auto remediation = detail(v, "grasp_remediation"); !remediation.empty()) {
    line(w, kDetailIndent, Blue, "●", " ", remediation, Reset);
  }
}

// Serves both the open and the suppressed findings; the heading tells them apart.
void writeGroupedViolations(base::OutBuffer& w, const std::vector<model::Violation>& findings,
                            std::string_view heading) {
  if (findings.empty()) return;
  // Classes in the order of their first finding, findings in list order.
  std::vector<std::string_view> order;
  // Keys are views of the findings' own class names and values point at the findings, so the
  // vector must not change while this map is in use.
  std::unordered_map<std::string_view, std::vector<const model::Violation*>> byClass;
  for (const auto& v : findings) {
    auto& list = byClass[v.Class];
    // An empty list was created just now by the lookup, so each class enters order once. Findings
    // of B, A, B give the order B, A, with two findings under B.
    if (list.empty()) order.push_back(v.Class);
    list.push_back(&v);
  }

  // Three badges serve every finding.
  std::array<std::string, 3> badges;
  // Badges are indexed by the enumerator's value, which must stay within 0 to 2. A further
  // severity needs a larger array and a place in this list.
  for (auto s : {model::Severity::Info, model::Severity::Warning, model::Severity::Critical}) {
    badges[static_cast<size_t>(s)] = Severity(Label(s));
  }

  line(w, SubHeader(heading));
  for (auto cls : order) {
    const auto& list = byClass[cls];
    line(w);
    // The file of the class's first finding stands for the whole group.
    line(w, "  ", Blue, Bold, Outside{cls}, Reset, " ", Gray, "(", Outside{shortDisplay(list.front()->File)},
         ")", Reset);
    for (const auto* v : list) {
      // Even a 64-bit number with its sign takes at most 20 characters, so the conversion cannot
      // run out of room. to_chars writes no terminator, hence the explicit length below.
      char number[24];
      auto end = std::to_chars(number, number + sizeof number, v->Line).ptr;
      line(w, "    ", badges[static_cast<size_t>(v->Severity)], " ", Gray, "L",
           std::string_view(number, static_cast<size_t>(end - number)), ":", Reset, "\n      ",
           Outside{v->Message});
      writeViolationDetails(w, *v);
      // Called after each finding, so that a long list need not wait in the buffer as a whole.
      w.Spill();
    }
  }
}

void writePatternSuggestions(base::OutBuffer& w, const model::AnalysisResult& result) {
  if (result.AI.PatternSuggestions.empty()) return;
  line(w);
  line(w, SectionHeader("💡", "AI Design Pattern Suggestions"));
  line(w);
  int64_t number = 0;
  for (const auto& p : result.AI.PatternSuggestions) {
    line(w, "  ", Number(++number), ". ", Blue, Bold, Outside{p.Pattern}, Reset);
    // The three descriptive fields may run over several lines and keep their breaks; the pattern
    // name above is held to one line.
    line(w, "     ", KeyValue("Applies to", base::InertText(p.Applies, base::Keep::TabsAndLines)));
    line(w, "     ", KeyValue("Description", base::InertText(p.Description, base::Keep::TabsAndLines)));
    line(w, "     ", KeyValue("Rationale", base::InertText(p.Rationale, base::Keep::TabsAndLines)));
    line(w);
  }
}

}  // namespace

// In "src/main/java/Foo.java" the last slash is at 13 and the one before at 8, so the text from 9
// on gives ".../java/Foo.java". "src/Foo.java" has no second slash and comes back whole.
std::string shortDisplay(std::string_view path) {
  size_t last = path.rfind('/');
  // A last slash at 0 is handled apart: last - 1 would wrap to the largest value, and the search
  // would find the same slash again.
  size_t previous = last == std::string_view::npos || last == 0 ? last : path.rfind('/', last - 1);
  if (last == std::string_view::npos || last == 0 || previous == std::string_view::npos) {
    return std::string(path);
  }
  std::string out = ".../";
  out += path.substr(previous + 1);
  return out;
}

std::vector<std::string> sortedTypeKeys(const std::map<std::string, int64_t>& counts) {
  std::vector<std::string> keys;
  keys.reserve(counts.size());
  for (const auto& [key, count] : counts) keys.push_back(key);  // std::map keeps byte order
  return keys;
}

void WriteConsole(std::ostream& stream, const model::AnalysisResult& result, bool listFindings,
                  bool listSuppressed) {
  // Reports success whatever the stream did, so a failed write does not stop the report.
  base::OutBuffer w([&stream](std::string_view piece) {
    stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return Status{};
  });
  line(w, Logo());
  line(w, SectionHeader("📊", "GRASP Analysis Report"));
  line(w);
  if (result.AI.Validated) {
    line(w, "  ", Success("AI Validation: ENABLED (" + base::InertText(result.AI.Model) + ")"));
    if (result.AI.Unreviewed > 0) {
      // Findings past the review's size stay in the report, and the reader must know which kind is which.
      line(w, "  ",
           Muted(fmt::format("Issues shown are AI-confirmed violations, and {} the AI did not review",
                             result.AI.Unreviewed)));
    } else {
      line(w, "  ", Muted("Issues shown are AI-confirmed violations only"));
    }
    line(w);
  }

  // Both counts cover open findings only; baselined and suppressed ones have totals of their own
  // below.
  std::unordered_set<std::string_view> files;
  std::map<model::ViolationType, int64_t> perPrinciple;
  for (const auto& v : result.Violations) {
    files.insert(v.File);
    ++perPrinciple[v.Type];
  }
  std::map<std::string, int64_t> perType;
  // Counted by enumerator first and then keyed by label, so that each label is built once and the
  // list comes out by name. Assignment means that two types must not share a label.
  for (const auto& [type, count] : perPrinciple) perType[std::string(ToString(type))] = count;

  line(w, SubHeader("Summary"));
  line(w, "  ", KeyValue("Total violations", Number(static_cast<int64_t>(result.Violations.size()))));
  if (!result.Baselined.empty()) {
    line(w, "  ", KeyValue("Baselined (not listed)", Number(static_cast<int64_t>(result.Baselined.size()))));
  }
  if (!result.Suppressed.empty()) {
    line(w, "  ",
         KeyValue(listSuppressed ? "Suppressed in the code" : "Suppressed in the code (not listed)",
                  Number(static_cast<int64_t>(result.Suppressed.size()))));
  }
  // Counts every entry of ClassStats, including classes without findings.
  line(w, "  ", KeyValue("Classes analyzed", Number(static_cast<int64_t>(result.ClassStats.size()))));
  line(w, "  ", KeyValue("Files with issues", Number(static_cast<int64_t>(files.size()))));
  line(w);

  line(w, SubHeader("GRASP Pattern Violations"));
  for (const auto& type : sortedTypeKeys(perType)) {
    line(w, "  ", Bullet(type + ": " + Number(perType[type]), 0));
  }
  line(w);

  writeTopClasses(w, result);
  if (listFindings) writeGroupedViolations(w, result.Violations, "Violations");
  if (listSuppressed) {
    // The grouped listing starts directly with its heading, so the separating blank line is
    // written here, and only when there is something to list.
    if (!result.Suppressed.empty()) line(w);
    writeGroupedViolations(w, result.Suppressed, "Suppressed in the code");
  }
  writePatternSuggestions(w, result);
  line(w, Footer());
  (void)w.Finish();  // the stream keeps its own error state
}

}  // namespace corvantis::report
