// Rule ids are what users filter, suppress and baseline by, so they must be
// unique and well-formed; docs/rules.md must describe exactly the rules that exist.
#include "internal/model/rules.h"

#include "internal/model/finding.h"

#include <cctype>

#include <fmt/format.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvantis::model {
namespace {

// Walks the rule table once, then the threshold table, using set inserts to catch duplicates:
// insert().second is false when the value is already there. Ids, names and switches have separate
// sets, so each must be unique only among its own kind.
TEST(Rules, IdsNamesAndSwitchesAreUniqueAndFollowTheChecks) {
  std::set<std::string_view> ids, names, switches;
  size_t i = 0;
  for (const Rule& r : Rules()) {
    // Ties table order to the enum: the first rule's Check must have value 0, the next 1, and so
    // on without gaps. EXPECT_EQ evaluates each argument once, so i advances by one per rule.
    EXPECT_EQ(static_cast<size_t>(r.Check), i++);
    // Compares addresses, so RuleOf must return a reference to the table's own entry; an equal
    // copy would fail.
    EXPECT_EQ(&RuleOf(r.Check), &r);
    EXPECT_TRUE(r.Id.size() == 5 && r.Id.starts_with("CV")) << r.Id;
    EXPECT_TRUE(ids.insert(r.Id).second) << r.Id;
    EXPECT_TRUE(names.insert(r.Name).second) << r.Name;
    EXPECT_TRUE(switches.insert(r.Switch).second) << r.Switch;
    EXPECT_FALSE(r.Summary.empty() || r.Description.empty() || r.Remediation.empty()) << r.Id;
    EXPECT_EQ(ToString(r.Check), r.Switch);
    EXPECT_EQ(PrincipleOf(r.Check), r.Principle);
  }
  std::set<std::string_view> keys;
  for (const ThresholdSpec* t : Thresholds()) {
    EXPECT_TRUE(keys.insert(t->Key).second) << t->Key;
    EXPECT_EQ(&ThresholdOf(t->Id), t);
    EXPECT_TRUE(t->Default >= t->Min && t->Default <= t->Max) << t->Key;
    EXPECT_FALSE(t->Comment.empty()) << t->Key;
  }
  // Lookup ignores case and needs the whole text: "CV0" is a prefix of CV009 yet yields null.
  EXPECT_EQ(FindRule("cv009"), &RuleOf(Check::DuplicateCode));
  EXPECT_EQ(FindRule("duplicatecode"), &RuleOf(Check::DuplicateCode));
  EXPECT_EQ(FindRule("CV0"), nullptr);
  // Every finding says how to fix it, in its rule's words.
  EXPECT_EQ(NewViolation(Check::Cohesion, "A.java", 3, "p.A").Details.at("grasp_remediation"),
            RuleOf(Check::Cohesion).Remediation);
}

TEST(Rules, TheRulesDocumentHasOneSectionPerRule) {
  std::ifstream in(std::string(CORVANTIS_SOURCE_DIR) + "/docs/rules.md");
  ASSERT_TRUE(in) << "docs/rules.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  size_t sections = 0;
  // Restarting at at + 1 steps past the matched newline. Deeper headings such as "### " don't
  // match, because a space must follow the second #.
  for (size_t at = doc.find("\n## "); at != std::string::npos; at = doc.find("\n## ", at + 1)) ++sections;
  EXPECT_EQ(sections, Rules().size());
  for (const Rule& r : Rules()) {
    const std::string heading = "\n## " + std::string(r.Id) + " " + std::string(r.Name) + "\n";
    const size_t at = doc.find(heading);
    // Stops the test here, since substr below throws when its start is npos.
    ASSERT_NE(at, std::string::npos) << heading;
    // Cuts from this heading to the next, so a text found under another rule doesn't count. With
    // headings at 100 and 340 it takes 240 characters; for the last rule, find returns npos and
    // substr clamps the huge length to the end.
    const std::string section = doc.substr(at, doc.find("\n## ", at + 1) - at);
    for (std::string_view part : {r.Summary, r.Description, r.Remediation, r.Switch, ToString(r.Principle)}) {
      EXPECT_NE(section.find(part), std::string::npos) << r.Id << ": " << part;
    }
    for (const ThresholdSpec& t : r.Thresholds) {
      if (t.Key.empty()) continue;
      const std::string shown = fmt::format("`thresholds.{}` (default {})", t.Key, t.Default);
      EXPECT_NE(section.find(shown), std::string::npos) << r.Id << ": " << shown;
    }
    for (const OptionSpec& o : r.Options) {
      if (o.Key.empty()) continue;
      EXPECT_NE(section.find(fmt::format("`rules.{}`", o.Key)), std::string::npos) << r.Id << ": " << o.Key;
    }
  }
}

TEST(Rules, TheReadmeListsEveryRule) {
  std::ifstream in(std::string(CORVANTIS_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  std::stringstream text;
  text << in.rdbuf();
  for (const Rule& r : Rules()) {
    std::string anchor = std::string(r.Id) + "-" + std::string(r.Name);
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& c : anchor) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> limits;
    for (const ThresholdSpec& t : r.Thresholds) {
      if (!t.Key.empty()) limits.push_back(fmt::format("`{}` ({})", t.Key, t.Default));
    }
    // The whole row must match, spacing included. Limits a = 10 and b = 5 give "`a` (10), `b`
    // (5)"; a rule without keyed thresholds shows a dash.
    const std::string row = fmt::format("| [{}](docs/rules.md#{}) | {} | {} | `{}` | {} |", r.Id, anchor,
                                        r.Name, ToString(r.Principle), r.Switch,
                                        limits.empty() ? "—" : fmt::format("{}", fmt::join(limits, ", ")));
    EXPECT_NE(text.str().find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace corvantis::model
