/*
 * Builds a type with two methods by hand, gives each a ready list of literals, runs the analyzer
 * with the hard-coded-literal rule alone, and checks which literals are reported, at which line,
 * in which order and with what message and details.
 */
#include <gtest/gtest.h>

#include "internal/metrics/analyzer.h"

namespace corvantis::metrics {
namespace {

TEST(Hardcoded, FindingAndCommonLiterals) {
  config::Config c;
  c.Rules = config::Rules::None();
  c.Rules[model::Check::HardcodedValues] = true;
  // Equals the number of times each literal occurs below. The check skips only counts under the
  // threshold, so 2 uses at a limit of 2 already make a finding.
  c.Thresholds.Set(model::Threshold::MagicNumberThreshold, 2);
  ast::Project project;
  auto unit = std::make_unique<ast::CompilationUnit>();
  auto type = std::make_unique<ast::TypeDecl>();
  type->Name = "Client";
  type->Package = "net";
  type->File = "net/Client.java";
  ast::Method a;
  a.Name = "a";
  a.Body = std::make_unique<ast::MethodBody>();
  a.Body->Literals = {{"\"host\"", 7}, {"0", 7},    {"\"\"", 8}, {"-1", 8},
                      {"1.0", 8},      {"null", 8}, {"8080", 9}};
  ast::Method b = a;
  b.Name = "b";
  b.Body->Literals = {{"8080", 12}, {"\"host\"", 13}, {"0", 13},   {"\"\"", 13},
                      {"-1", 14},   {"1.0", 14},      {"null", 14}};
  type->Methods = {a, b};
  unit->Types.push_back(std::move(type));
  project.Units.push_back(std::move(unit));

  Analyzer analyzer = NewAnalyzer(c);
  analyzer.Analyze(project);
  const auto& found = analyzer.Result().Violations;
  // All seven literals reach a count of 2, but 0, the empty string, -1, 1.0 and null are on the
  // common list, which leaves "host" and 8080.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Message,
            "violates Protected Variations (GRASP): literal '\"host\"' appears 2 times (threshold: 2) — "
            "extract to constant");
  EXPECT_EQ(found[0].Line, 7);
  EXPECT_EQ(found[1].Message,
            "violates Protected Variations (GRASP): literal '8080' appears 2 times (threshold: 2) — "
            "extract to constant");
  EXPECT_EQ(found[1].Line, 9);
  for (const auto& v : found) {
    EXPECT_EQ(v.File, "net/Client.java");
    EXPECT_EQ(v.Class, "net.Client");
    EXPECT_EQ(v.Method, "");
    EXPECT_EQ(ToString(v.Type), "Protected Variations");
    EXPECT_EQ(ToString(v.Severity), "info");
    EXPECT_EQ(v.Metric, 2);
    EXPECT_EQ(v.Details, (model::Details{{"grasp_remediation",
                                          "Apply Protected Variations — isolate instability "
                                          "points behind constants or configuration"}}));
  }
}

}  // namespace
}  // namespace corvantis::metrics
