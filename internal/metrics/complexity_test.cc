/*
 * Checks the complexity and method-length rules at two levels. The counting is tested directly on
 * hand-made statement lists, while the reporting goes through RunRule, which wraps methods in one
 * type, runs the analysis with a chosen limit and returns the findings. The bodies are assembled
 * by hand rather than parsed, so a test sets just the field its rule reads: Statements for
 * complexity, Lines for length.
 */
#include <gtest/gtest.h>

#include "internal/metrics/test_helpers.h"

namespace corvantis::metrics {
namespace {

using testing::Stmts;

// An empty body gives 1, the base path, and each counted kind adds one to it. So "and, or, and,
// ternary" gives 1 + 4 = 5, while switch, try, throw, else, return and plain blocks leave the
// value alone.
TEST(Complexity, CountsDecisionPoints) {
  struct Case {
    std::vector<ast::Statement> statements;
    int64_t want;
  };
  for (const Case& c : {
           Case{{}, 1},
           Case{Stmts({"do", "block", "while"}), 3},                // do-while adds two
           Case{Stmts({"if", "block", "else", "if", "block"}), 3},  // else if adds its if
           Case{Stmts({"switch", "block", "case", "return", "case"}), 3},
           Case{Stmts({"try", "block", "catch", "catch", "throw"}), 3},
           Case{Stmts({"and", "or", "and", "ternary"}), 5},
           Case{Stmts({"for", "while", "else", "return", "block"}), 3},
       }) {
    ast::MethodBody body;
    body.Statements = c.statements;
    EXPECT_EQ(calcComplexityDetailed(body).Value, c.want);
  }
}

// Both limits get the same number, so one helper serves either rule. Expected class names depend
// on the fixed type, shop.Pricing.
AnalysisResult RunRule(model::Check rule, int64_t threshold, std::vector<ast::Method> methods) {
  config::Config c = testing::OnlyRule(rule);
  c.Thresholds.Set(model::Threshold::MaxCyclomaticComplexity, threshold);
  c.Thresholds.Set(model::Threshold::MaxMethodLines, threshold);
  auto t = testing::TypeNamed("Pricing", "shop");
  t->Methods = std::move(methods);
  return testing::RunOne(c, std::move(t));
}

ast::Method WithStatements(const char* name, std::vector<ast::Statement> st, int64_t line = 7) {
  ast::Method m = testing::MethodNamed(name, "int", line);
  m.Body->Statements = std::move(st);
  return m;
}

// Two ifs, one &&, one for and one ternary make 5, plus one is 6, just over the limit of 5; 6 / 5
// = 1.2 grades as info.
TEST(Complexity, WorkedExample) {
  AnalysisResult r = RunRule(model::Check::Complexity, 5,
                             {WithStatements("price", Stmts({"if", "and", "block", "if", "else", "for",
                                                             "block", "return", "ternary"}))});
  ASSERT_EQ(r.Violations.size(), 1u);
  const Violation& v = r.Violations[0];
  EXPECT_EQ(v.Message,
            "method 'price' violates Polymorphism (GRASP): cyclomatic complexity 6 (threshold: 5) — "
            "replace conditionals with polymorphic dispatch");
  // The whole map is compared, so an added or dropped key fails here. The breakdown follows the
  // order of kCountedKinds, not of the body: "1 for" precedes "1 &&" although the && comes first
  // in the statements.
  model::Details want = {
      {"grasp_remediation",
       "Apply Polymorphism — use subclass-based behavior instead of conditional branching"},
      {"cyclomatic_complexity", "6"},
      {"threshold", "5"},
      {"method", "price"},
      {"branch_breakdown", "2 if, 1 for, 1 &&, 1 ternary"},
  };
  EXPECT_EQ(v.Details, want);
  EXPECT_EQ(ToString(v.Severity), "info");
  EXPECT_EQ(v.Metric, 6);
  EXPECT_EQ(v.Line, 7);
  EXPECT_EQ(v.Method, "price");
  EXPECT_EQ(v.Class, "shop.Pricing");
  EXPECT_EQ(ToString(v.Type), "Polymorphism");
}

// With a limit of 1, atThreshold has exactly 1 and is not reported, since only values above the
// limit are. Pricing reaches 2, and twoOver reaches 3, whose ratio 3 / 1 is critical.
TEST(Complexity, WhichMethodsAreReported) {
  ast::Method abstractOne = WithStatements("abstractOne", {});
  abstractOne.Body.reset();
  AnalysisResult r = RunRule(model::Check::Complexity, 1,
                             {WithStatements("atThreshold", {}), WithStatements("Pricing", Stmts({"if"})),
                              abstractOne, WithStatements("twoOver", Stmts({"or", "or"}))});
  ASSERT_EQ(r.Violations.size(), 2u);
  EXPECT_EQ(r.Violations[0].Method, "Pricing");              // a constructor
  EXPECT_EQ(ToString(r.Violations[0].Severity), "warning");  // 2 / 1 is not above 2
  EXPECT_EQ(r.Violations[1].Details.at("branch_breakdown"), "2 ||");
  EXPECT_EQ(ToString(r.Violations[1].Severity), "critical");
}

// Pins both sides of each grade's edge for a limit of 50: 75 / 50 = 1.5 is still info and 100 / 50
// = 2 still a warning, so one more line is needed to move up a grade.
TEST(MethodLength, Grades) {
  struct Case {
    int64_t lines;
    const char* severity;  // nullptr: no finding
  };
  for (const Case& c : {Case{50, nullptr}, Case{51, "info"}, Case{75, "info"}, Case{76, "warning"},
                        Case{100, "warning"}, Case{101, "critical"}}) {
    ast::Method m = WithStatements("handle", {}, 12);
    // The length is taken from this field as given; the empty statement list has no influence on
    // it.
    m.Body->Lines = c.lines;
    AnalysisResult r = RunRule(model::Check::LongMethod, 50, {m});
    if (c.severity == nullptr) {
      EXPECT_TRUE(r.Violations.empty()) << c.lines;
      continue;
    }
    ASSERT_EQ(r.Violations.size(), 1u) << c.lines;
    EXPECT_EQ(ToString(r.Violations[0].Severity), c.severity) << c.lines;
    EXPECT_EQ(r.Violations[0].Metric, static_cast<double>(c.lines));
  }
}

TEST(MethodLength, Finding) {
  ast::Method m = WithStatements("handle", {}, 12);
  m.Body->Lines = 51;
  ast::Method bodiless = WithStatements("abstractOne", {});
  bodiless.Body.reset();
  // The method without a body comes first, so the finding for the second also shows that the check
  // skips such a method and goes on.
  AnalysisResult r = RunRule(model::Check::LongMethod, 50, {bodiless, m});
  ASSERT_EQ(r.Violations.size(), 1u);
  const Violation& v = r.Violations[0];
  EXPECT_EQ(v.Message,
            "method 'handle' violates Controller (GRASP): 51 lines (threshold: 50) — delegate "
            "subtasks to specialized objects");
  model::Details want = {
      {"grasp_remediation", "Apply Controller delegation — split processing among specialized classes"},
      {"method", "handle"},
      {"lines", "51"},
      {"threshold", "50"},
  };
  EXPECT_EQ(v.Details, want);
  EXPECT_EQ(ToString(v.Type), "Controller");
  EXPECT_EQ(v.Line, 12);
  EXPECT_EQ(v.Method, "handle");
}

}  // namespace
}  // namespace corvantis::metrics
