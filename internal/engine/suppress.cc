/*
 * Resolves one file's suppressions to checks, then uses them to part findings into kept and
 * silenced. The constructor looks up the rule names and warns of those it cannot resolve. Silences
 * does the matching and marks entries as used, for Apply on the findings of one file and for
 * ApplyToDuplicates on both sides of a duplicate. ReportUnused reads those marks, so it must run
 * after both.
 */
#include "internal/engine/suppress.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "internal/base/strings.h"
#include "internal/model/rules.h"

namespace corvantis::engine {
namespace {

// Ids and names go in alike, so the suggestion may be either. The views point into the rules' own
// strings and last only as long as those do.
std::vector<std::string_view> ruleNames() {
  std::vector<std::string_view> names;
  for (const model::Rule& r : model::Rules()) {
    names.push_back(r.Id);
    names.push_back(r.Name);
  }
  return names;
}

// The class whose lines hold line, by qualified name.
std::string classAt(const ast::CompilationUnit& unit, int64_t line) {
  const ast::TypeDecl* type = ast::TypeAt(unit, line);
  return type == nullptr ? std::string() : type->QualifiedName();
}

}  // namespace

Suppressions::Suppressions(std::string file, std::vector<ast::Suppression> list,
                           std::vector<std::string>& warnings)
    : file_(std::move(file)) {
  entries_.reserve(list.size());
  for (ast::Suppression& s : list) {
    // s is moved from here, so all that follows reads e.source.
    entry e{std::move(s), {}, true, false};
    const std::string where = fmt::format("{}:{}", file_, e.source.Line);
    if (!e.source.Problem.empty()) {
      warnings.push_back(
          fmt::format("{}: suppression \"{}\" not understood: {}", where, e.source.Text, e.source.Problem));
      e.readable = false;
    }
    for (const std::string& name : e.source.Rules) {
      if (name.empty()) {
        warnings.push_back(fmt::format("{}: suppression {} names no rule", where, e.source.Text));
        continue;
      }
      // One known name is enough: with one known and one unknown, checks holds the known one and
      // the entry still works for it.
      if (const model::Rule* rule = model::FindRule(name)) {
        e.checks.push_back(rule->Check);
        continue;
      }
      const auto names = ruleNames();
      warnings.push_back(fmt::format("{}: unknown rule \"{}\" in suppression (did you mean \"{}\"?)", where,
                                     name, base::Closest(name, names)));
    }
    // Rules named but none known: it silences nothing rather than everything.
    if (!e.source.Rules.empty() && e.checks.empty()) e.readable = false;
    entries_.push_back(std::move(e));
  }
}

bool Suppressions::Silences(model::Check check, int64_t first, int64_t last) {
  bool silenced = false;
  for (entry& e : entries_) {
    if (!e.readable || e.source.LastLine < first || e.source.FirstLine > last) continue;
    if (!e.checks.empty() && std::ranges::find(e.checks, check) == e.checks.end()) continue;
    // The loop goes on after a match, so that overlapping suppressions all count as used and none
    // of them is reported later.
    e.used = true;
    silenced = true;
  }
  return silenced;
}

void Suppressions::Apply(std::vector<model::Violation>& findings, std::vector<model::Violation>& silenced) {
  if (entries_.empty()) return;
  // Kept findings close up towards the front: of A, B, C with B silenced, C moves to index 1 and
  // the tail from index 2 is erased.
  auto kept = findings.begin();
  for (auto it = findings.begin(); it != findings.end(); ++it) {
    if (Silences(it->Check, it->Line, it->Line)) {
      silenced.push_back(std::move(*it));
      continue;
    }
    if (kept != it) *kept = std::move(*it);  // never onto itself: that would empty it
    ++kept;
  }
  findings.erase(kept, findings.end());
}

void Suppressions::ReportUnused(const ast::CompilationUnit& unit, const config::Rules& on,
                                std::vector<model::Violation>& out) const {
  if (!on[model::Check::UnusedSuppression]) return;
  for (const entry& e : entries_) {
    if (e.used || !e.readable) continue;
    // One rule that is on suffices. An entry whose rules are all off is passed over, as its
    // silence says nothing about whether it is needed.
    const bool anyOn =
        e.checks.empty() || std::ranges::any_of(e.checks, [&](model::Check c) { return on[c]; });
    if (!anyOn) continue;
    model::Violation v = model::NewViolation(model::Check::UnusedSuppression, file_, e.source.Line,
                                             classAt(unit, e.source.Line));
    v.Message = fmt::format("Unused suppression (it silences no finding): {}", e.source.Text);
    v.Severity = model::Severity::Info;
    v.Details["suppression"] = e.source.Text;
    if (!e.source.Reason.empty()) v.Details["suppression_reason"] = e.source.Reason;
    out.push_back(std::move(v));
  }
}

void ApplyToDuplicates(std::vector<model::Violation>& duplicates, std::vector<model::Violation>& silenced,
                       const std::function<Suppressions*(const std::string&)>& of) {
  auto kept = duplicates.begin();
  for (auto it = duplicates.begin(); it != duplicates.end(); ++it) {
    model::Violation& v = *it;
    bool quiet = false;
    // Both copies are looked at, so that each one's suppression counts as used.
    for (auto [file, lines] :
         {std::pair{"source_file", "source_lines"}, {"duplicate_file", "duplicate_lines"}}) {
      if (v.Details.count(file) == 0 || v.Details.count(lines) == 0) continue;
      Suppressions* s = of(v.Details.at(file));
      if (s == nullptr) continue;
      const auto [first, last] = model::LineRange(v.Details, lines);
      // Silences stands left of the || on purpose: the other way round, a match on the first copy
      // would skip the call for the second and leave its suppression unused.
      quiet = s->Silences(model::Check::DuplicateCode, first, last) || quiet;
    }
    if (quiet) {
      silenced.push_back(std::move(v));
      continue;
    }
    if (kept != it) *kept = std::move(v);
    ++kept;
  }
  duplicates.erase(kept, duplicates.end());
}

}  // namespace corvantis::engine
