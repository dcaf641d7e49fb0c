// Runs each check through the whole front end on the Java fixtures in
// testdata/. A fixture's first line names the check and the thresholds to run
// it at; a comment "expect@T: severity metric" on a line says that at
// threshold T the check reports one finding there. Lines without one expect
// none.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "internal/metrics/analyzer.h"
#include "internal/parser/source.h"

namespace corvantis::metrics {
namespace {

struct Check {
  bool config::Rules::*rule;
  std::function<void(config::Config&, double)> setThreshold;
};

const std::map<std::string, Check>& Checks() {
  using C = config::Config;
  static const std::map<std::string, Check> checks = {
      {"cohesion", {&config::Rules::LowCohesion, [](C& c, double t) { c.Thresholds.MaxLCOM = t; }}},
      {"complexity",
       {&config::Rules::CyclomaticComplexity,
        [](C& c, double t) { c.Thresholds.MaxCyclomaticComplexity = static_cast<int64_t>(t); }}},
      {"length",
       {&config::Rules::LongMethods,
        [](C& c, double t) { c.Thresholds.MaxMethodLines = static_cast<int64_t>(t); }}},
      {"coupling",
       {&config::Rules::HighCoupling, [](C& c, double t) { c.Thresholds.MaxCBO = static_cast<int64_t>(t); }}},
      {"params",
       {&config::Rules::LongParams,
        [](C& c, double t) { c.Thresholds.MaxParams = static_cast<int64_t>(t); }}},
      {"largeclass",
       {&config::Rules::LargeClass,
        [](C& c, double t) { c.Thresholds.MaxMethodsPerClass = static_cast<int64_t>(t); }}},
      {"hardcoded",
       {&config::Rules::HardcodedValues,
        [](C& c, double t) { c.Thresholds.MagicNumberThreshold = static_cast<int64_t>(t); }}},
      {"unused", {&config::Rules::UnusedVariables, [](C&, double) {}}},
  };
  return checks;
}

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
  for (const auto& entry : std::filesystem::directory_iterator(CORVANTIS_TESTDATA)) {
    if (entry.path().extension() != ".java") continue;
    ++fixtures;
    const std::string name = entry.path().filename().string();
    const std::string text = Slurp(entry.path());

    // Header: "// check: NAME thresholds: T1 T2 ..."
    std::istringstream header(text.substr(0, text.find('\n')));
    std::string word, checkName;
    header >> word >> word >> checkName >> word;
    ASSERT_TRUE(Checks().contains(checkName)) << name;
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

    const Check& check = Checks().at(checkName);
    for (const std::string& t : thresholds) {
      config::Config c;
      c.Rules = config::Rules::None();
      c.Rules.*check.rule = true;
      check.setThreshold(c, t == "-" ? 0 : std::stod(t));
      Analyzer analyzer = NewAnalyzer(c);
      analyzer.Analyze(project);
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
}

}  // namespace
}  // namespace corvantis::metrics
