/*
 * Parses a short Java source, runs the analyzer with just the unused-variable rule on, and checks
 * which locals are reported and what one finding holds. It goes through the real parser because
 * the check reads usage marks set on each variable before it runs.
 */
#include <gtest/gtest.h>

#include "internal/metrics/analyzer.h"
#include "internal/parser/source.h"

namespace corvantis::metrics {
namespace {

TEST(Unused, FindingAndIgnoredNames) {
  config::Config c;
  c.Rules = config::Rules::None();
  c.Rules[model::Check::UnusedVariable] = true;
  const std::string text =
      "class C {\n  void m() {\n"
      "Item i = a; Item _ = b; Item ignored = c; Item unused = d; Item spare = e;\n"
      "  }\n  void other() { Item spare = null; }\n}\n";
  parser::ParsedSource parsed = parser::ParseSource(text, "C.java");
  ast::Project project;
  // The source has no package line; setting one here gives the qualified name app.C.
  for (auto& t : parsed.Unit->Types) t->Package = "app";
  project.Units.push_back(std::move(parsed.Unit));
  Analyzer analyzer = NewAnalyzer(c);
  analyzer.Analyze(project);
  const auto& found = analyzer.Result().Violations;
  ASSERT_EQ(found.size(), 2u);  // both spares, each in its own method
  const Violation& v = found[0];
  EXPECT_EQ(v.Message,
            "variable 'spare' (Item) unused in method 'm' — violates Information Expert (GRASP): "
            "class acquires knowledge it does not use");
  EXPECT_EQ(v.Line, 3);
  EXPECT_EQ(v.Class, "app.C");
  EXPECT_EQ(v.Method, "m");
  EXPECT_EQ(ToString(v.Type), "Information Expert");
  EXPECT_EQ(ToString(v.Severity), "info");
  EXPECT_EQ(v.Metric, 0);
  EXPECT_EQ(v.Details,
            (model::Details{{"grasp_remediation",
                             "Reassess responsibility assignment — remove or use acquired information"},
                            {"variable_name", "spare"},
                            {"variable_type", "Item"},
                            {"method", "m"}}));
  EXPECT_EQ(found[1].Method, "other");
}

}  // namespace
}  // namespace corvantis::metrics
