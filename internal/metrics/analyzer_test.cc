/*
 * Tests the analyzer's own work rather than single checks: grading, statistics, class keys,
 * counting per class and the order of the checks. Types are built in memory with the shared test
 * helpers and run under configurations that switch on no rule, one rule or all of them, and the
 * resulting AnalysisResult is compared.
 */
#include "internal/metrics/analyzer.h"

#include <gtest/gtest.h>

#include "internal/metrics/test_helpers.h"

namespace corvantis::metrics {
namespace {

using testing::MethodNamed;
using testing::OnlyRule;
using testing::TypeNamed;

// Both limits are strict: 20 against 10 is exactly twice and stays a warning, and 15 against 10 is
// exactly one and a half times and stays info. A zero threshold makes the ratio infinite, and a
// negative one makes it negative.
TEST(Severity, Boundaries) {
  struct Case {
    double value, threshold;
    const char* want;
  };
  for (const Case& c :
       {Case{21, 10, "critical"}, Case{20, 10, "warning"}, Case{16, 10, "warning"}, Case{15, 10, "info"},
        Case{11, 10, "info"}, Case{1, 0, "critical"}, Case{5, -1, "info"}, Case{101, 50, "critical"},
        Case{100, 50, "warning"}, Case{76, 50, "warning"}, Case{51, 50, "info"}}) {
    EXPECT_EQ(ToString(severity(c.value, c.threshold)), c.want) << c.value << "/" << c.threshold;
  }
}

// Statistics are taken from the declaration itself, so they must be there even when no check runs.
// CBO and LCOM stay 0 in that case.
TEST(Analyzer, RulesOffStillRecordsStats) {
  auto t = TypeNamed("Order", "com.shop", 3, 12);
  t->Methods.push_back(MethodNamed("a"));
  t->Methods.push_back(MethodNamed("b"));
  t->Fields.push_back(testing::FieldNamed("x", "Foo"));
  AnalysisResult r = testing::RunOne(OnlyRule(std::nullopt), std::move(t));
  EXPECT_TRUE(r.Violations.empty());
  ASSERT_EQ(r.ClassStats.size(), 1u);
  const ClassStats& s = r.ClassStats.at("com.shop.Order");
  EXPECT_EQ(s.Name, "Order");
  EXPECT_EQ(s.File, "src/Order.java");
  EXPECT_EQ(s.Package, "com.shop");
  EXPECT_EQ(s.Methods, 2);
  EXPECT_EQ(s.Fields, 1);
  EXPECT_EQ(s.Lines, 10);
  EXPECT_EQ(s.CBO, 0);
  EXPECT_EQ(s.LCOM, 0);
  EXPECT_EQ(s.Violations, 0);
}

// Large class at threshold 0 methods reports every type with a method, which
// makes counting per class easy to follow.
config::Config oneMethodIsTooMany() {
  config::Config c = OnlyRule(model::Check::LargeClass);
  c.Thresholds.Set(model::Threshold::MaxMethodsPerClass, 0);
  return c;
}

// Nested types are keyed by their enclosing types' names: two Builders of one
// package stay two classes, and a type at any depth points at its file.
TEST(Analyzer, NestedTypesAreKeyedUnderTheirEnclosingTypes) {
  // Two outer types, each holding a Builder that holds a Step, so the simple names repeat and only
  // the full key tells them apart.
  std::vector<std::unique_ptr<ast::TypeDecl>> types;
  for (const char* name : {"Order", "Invoice"}) {
    auto outer = TypeNamed(name, "com.shop");
    outer->Methods.push_back(MethodNamed("a"));
    auto builder = TypeNamed("Builder");
    builder->Methods.push_back(MethodNamed("build"));
    auto deep = TypeNamed("Step");
    deep->Methods.push_back(MethodNamed("next"));
    // The tree is put together from the inside out, because a moved-from pointer is empty and its
    // type can no longer be filled in.
    builder->InnerTypes.push_back(std::move(deep));
    outer->InnerTypes.push_back(std::move(builder));
    types.push_back(std::move(outer));
  }

  AnalysisResult r = testing::Run(oneMethodIsTooMany(), std::move(types));
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& v : r.Violations) found.emplace_back(v.Class, v.File);
  // The order matters too: each type comes before its nested types, and all of Order before
  // Invoice.
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"com.shop.Order", "src/Order.java"},
                       {"com.shop.Order.Builder", "src/Order.java"},
                       {"com.shop.Order.Builder.Step", "src/Order.java"},
                       {"com.shop.Invoice", "src/Invoice.java"},
                       {"com.shop.Invoice.Builder", "src/Invoice.java"},
                       {"com.shop.Invoice.Builder.Step", "src/Invoice.java"},
                   }));
  // Two outer types with three levels each give six separate entries.
  ASSERT_EQ(r.ClassStats.size(), 6u);
  for (const auto& [key, stats] : r.ClassStats) {
    // One finding each shows that those of nested types are not added to the enclosing type's
    // count.
    EXPECT_EQ(stats.Violations, 1) << key;
    EXPECT_EQ(stats.Package, "com.shop") << key;
    EXPECT_TRUE(key.ends_with("." + stats.Name)) << key;
  }
  EXPECT_EQ(r.ClassStats.at("com.shop.Invoice.Builder.Step").File, "src/Invoice.java");
}

// Statistics are overwritten by the later type, but the findings of both remain. The first type's
// count of 1 is lost with its entry; the second reads the running count for the shared key, which
// is 2 by then.
TEST(Analyzer, SameQualifiedNameReplacesStatsAndCountsBoth) {
  auto first = TypeNamed("Dup", "p");
  first->Methods.push_back(MethodNamed("a"));
  auto second = TypeNamed("Dup", "p");
  second->File = "other/Dup.java";
  second->Methods.push_back(MethodNamed("b"));
  second->Methods.push_back(MethodNamed("c"));
  std::vector<std::unique_ptr<ast::TypeDecl>> types;
  types.push_back(std::move(first));
  types.push_back(std::move(second));
  AnalysisResult r = testing::Run(oneMethodIsTooMany(), std::move(types));
  ASSERT_EQ(r.ClassStats.size(), 1u);
  EXPECT_EQ(r.ClassStats.at("p.Dup").File, "other/Dup.java");
  EXPECT_EQ(r.ClassStats.at("p.Dup").Methods, 2);
  EXPECT_EQ(r.ClassStats.at("p.Dup").Violations, 2);
}

// Builds one type that trips eight checks at once, so that the order of the findings shows the
// order in which the checks ran.
TEST(Analyzer, ChecksRunInFixedOrder) {
  auto t = TypeNamed("Big");
  ast::Method m = MethodNamed("run");
  // Two parameters, five lines, two ifs, a local nobody reads and the literal 42 used twice: each
  // feeds one of the checks expected below.
  m.Params = {{"a", "A"}, {"b", "B"}};
  m.Body->Lines = 5;
  m.Body->Statements = testing::Stmts({"if", "if"});
  m.Body->LocalVars = {{"name", "String", 2}};
  m.Body->Literals = {{"42", 2}, {"42", 3}};
  t->Methods.push_back(m);
  t->Fields.push_back(testing::FieldNamed("x"));
  t->Fields.push_back(testing::FieldNamed("y"));
  t->Methods.push_back(MethodNamed("other", "int"));

  config::Config c;  // every rule on
  // The limits sit just low enough for this type: 2 parameters against 1, 5 lines against 4, 2
  // methods against 1, and a literal that reaches its threshold of 2.
  c.Thresholds.Set(model::Threshold::MaxParams, 1);
  c.Thresholds.Set(model::Threshold::MaxCBO, 1);
  c.Thresholds.Set(model::Threshold::MaxLCOM, 0);
  c.Thresholds.Set(model::Threshold::MagicNumberThreshold, 2);
  c.Thresholds.Set(model::Threshold::MaxMethodLines, 4);
  c.Thresholds.Set(model::Threshold::MaxCyclomaticComplexity, 2);
  c.Thresholds.Set(model::Threshold::MaxMethodsPerClass, 1);
  AnalysisResult r = testing::RunOne(c, std::move(t));
  std::vector<std::string_view> checks;
  for (const auto& v : r.Violations) checks.push_back(ToString(v.Check));
  // Reordering the check table changes this list, and with it the order in which findings are
  // reported.
  EXPECT_EQ(checks, (std::vector<std::string_view>{
                        "long_params", "high_coupling", "low_cohesion", "hardcoded_values", "long_methods",
                        "cyclomatic_complexity", "large_class", "unused_variables"}));
  EXPECT_EQ(r.ClassStats.at("Big").CBO, 2);
  EXPECT_EQ(r.ClassStats.at("Big").LCOM, 1);
  // One for each of the eight checks above.
  EXPECT_EQ(r.ClassStats.at("Big").Violations, 8);
}

}  // namespace
}  // namespace corvantis::metrics
