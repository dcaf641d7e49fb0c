// Runs each check through the whole front end on the Java fixtures in
// testdata/. A fixture's first line names the rule (by name or id) and the
// values of its first threshold to run it at ("-" for a rule without one); a
// value "T/init" runs at T with the recommended options and thresholds that
// `init` writes. A comment "expect@T: severity metric" on a line says that at
// threshold T the check reports one finding there. Lines without one expect
// none.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "internal/metrics/analyzer.h"
#include "internal/metrics/checks.h"
#include "internal/parser/source.h"

namespace corvantis::metrics {
namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string FormatMetric(double m) {
  return m == static_cast<double>(static_cast<int64_t>(m)) ? itoa(static_cast<int64_t>(m)) : ftoa(m);
}

TEST(Fixtures, ChecksReportWhereTheFixturesSay) {
  int fixtures = 0;
  std::set<model::Check> covered;
  for (const auto& entry : std::filesystem::directory_iterator(CORVANTIS_TESTDATA)) {
    if (entry.path().extension() != ".java") continue;
    ++fixtures;
    const std::string name = entry.path().filename().string();
    const std::string text = Slurp(entry.path());

    // Header: "// check: RULE thresholds: T1 T2 ..."
    std::istringstream header(text.substr(0, text.find('\n')));
    std::string word, ruleName;
    header >> word >> word >> ruleName >> word;
    const model::Rule* rule = model::FindRule(ruleName);
    ASSERT_NE(rule, nullptr) << name << ": no rule " << ruleName;
    covered.insert(rule->Check);
    std::vector<std::string> thresholds;
    while (header >> word) thresholds.push_back(word);

    std::map<std::string, std::vector<std::string>> want;  // threshold -> "line severity metric"
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      for (size_t at = line.find("expect@"); at != std::string::npos; at = line.find("expect@", at + 1)) {
        std::istringstream e(line.substr(at + 7));
        std::string threshold, severity, metric;
        std::getline(e, threshold, ':');
        e >> severity >> metric;
        want[threshold].push_back(std::to_string(n) + " " + severity + " " + metric);
      }
    }

    parser::ParsedSource out = parser::ParseSource(text, name);
    EXPECT_TRUE(out.Errors.empty()) << name << ": " << out.Errors.front();
    ast::Project project;
    project.AddUnit(std::move(out.Unit));

    for (const std::string& t : thresholds) {
      config::Config c;
      c.Rules = config::Rules::None();
      c.Rules[rule->Check] = true;
      if (t.ends_with("/init")) config::ApplyRecommended(c);
      const model::ThresholdSpec& limit = rule->Thresholds[0];
      ASSERT_EQ(t == "-", limit.Key.empty()) << name << ": threshold " << t;
      if (!limit.Key.empty()) c.Thresholds.Set(limit.Id, std::stod(t));
      Analyzer analyzer = NewAnalyzer(c);
      analyzer.AnalyzeUnit(*project.Units.front(), text);
      std::vector<std::string> got;
      for (const auto& v : analyzer.Result().Violations) {
        got.push_back(std::to_string(v.Line) + " " + std::string(ToString(v.Severity)) + " " +
                      FormatMetric(v.Metric));
      }
      std::vector<std::string> expected = want[t];
      std::sort(got.begin(), got.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(got, expected) << name << " at threshold " << t;
    }
  }
  EXPECT_GT(fixtures, 0);
  // A check comes with its fixture.
  for (const auto& step : kTypeChecks) {
    EXPECT_TRUE(covered.contains(step.check)) << "no fixture for " << model::RuleOf(step.check).Name;
  }
  for (const auto& step : kFileChecks) {
    EXPECT_TRUE(covered.contains(step.check)) << "no fixture for " << model::RuleOf(step.check).Name;
  }
}

}  // namespace
}  // namespace corvantis::metrics
