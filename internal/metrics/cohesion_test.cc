/*
 * Runs the cohesion check through the analyzer on small hand-built types and compares the LCOM
 * value, the message and the details with results worked out by hand. A table of method rows and a
 * field list become one class, which is analysed with only this rule on and a threshold chosen by
 * the test. Nothing is parsed: the field names a method uses are written straight into its body.
 */
#include <gtest/gtest.h>

#include "internal/metrics/test_helpers.h"

namespace corvantis::metrics {
namespace {

// Rows fill this by position, so the order of the members matters. An empty returnType makes the
// row a constructor to the check, which leaves it out.
struct M {
  const char* name;
  std::vector<std::string> refs;  // names written after "this."
  const char* returnType = "int";
  bool isStatic = false;
};

std::unique_ptr<ast::TypeDecl> Shop(const std::vector<M>& methods, const std::vector<ast::Field>& fields) {
  auto t = testing::TypeNamed("Shop", "com.acme", 4, 40);
  for (const M& m : methods) {
    ast::Method method = testing::MethodNamed(m.name, m.returnType);
    method.IsStatic = m.isStatic;
    method.Body->ReferencedFields = m.refs;
    t->Methods.push_back(std::move(method));
  }
  t->Fields = fields;
  return t;
}

AnalysisResult Cohesion(double maxLCOM, std::unique_ptr<ast::TypeDecl> type) {
  config::Config c = testing::OnlyRule(model::Check::Cohesion);
  c.Thresholds.Set(model::Threshold::MaxLCOM, maxLCOM);
  return testing::RunOne(c, std::move(type));
}

const ast::Field kA = testing::FieldNamed("a");
const ast::Field kB = testing::FieldNamed("b");

// Four methods make 6 pairs and only getA and setA share a field, so LCOM is (5 - 1) / 6. The text
// shows 0.66, cut and not rounded, while Metric and the statistics keep the full value.
TEST(Cohesion, WorkedExample) {
  AnalysisResult r = Cohesion(
      0.6, Shop({{"getA", {"a"}}, {"setA", {"a"}, "void"}, {"getB", {"b"}}, {"log", {}, "void"}}, {kA, kB}));
  ASSERT_EQ(r.Violations.size(), 1u);
  const Violation& v = r.Violations[0];
  EXPECT_EQ(v.Message,
            "class 'Shop' violates High Cohesion (GRASP): LCOM=0.66 (threshold: 0.60) — 1 method(s) "
            "access no fields: log() — 3 disconnected method groups detected");
  // The whole map is compared, so an extra key fails too. log() uses no field yet still forms a
  // group of its own, and the access map ends in "; " because each entry appends it.
  model::Details want = {
      {"grasp_remediation",
       "Apply Pure Fabrication — extract unrelated behaviors into cohesive, reusable classes"},
      {"lcom", "0.66"},
      {"threshold", "0.60"},
      {"cohesion_groups",
       "Group 1: methods [getA(), setA()] share fields [a]; Group 2: methods [getB()] share fields "
       "[b]; Group 3: methods [log()] share fields []"},
      {"isolated_methods", "log()"},
      {"field_access_map", "getA() -> {a}; setA() -> {a}; getB() -> {b}; "},
  };
  EXPECT_EQ(v.Details, want);
  EXPECT_EQ(v.File, "src/Shop.java");
  EXPECT_EQ(v.Line, 4);
  EXPECT_EQ(v.Class, "com.acme.Shop");
  EXPECT_EQ(v.Method, "");
  EXPECT_EQ(ToString(v.Type), "High Cohesion");
  EXPECT_EQ(ToString(v.Severity), "warning");
  EXPECT_DOUBLE_EQ(v.Metric, 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(r.ClassStats.at("com.acme.Shop").LCOM, 4.0 / 6.0);
}

TEST(Cohesion, EdgeCases) {
  struct Case {
    const char* name;
    double threshold;
    std::vector<M> methods;
    std::vector<ast::Field> fields;
    double lcom;
    std::string message;  // empty: no finding
  };
  const std::string head = "class 'Shop' violates High Cohesion (GRASP): ";
  // A type with fewer than two counted methods, or no instance field, leaves the check before LCOM
  // is stored, so 0 is expected. In the static case f and g both keep only a: their one pair gives
  // (0 - 1) / 1, which is raised to 0.
  const std::vector<Case> cases = {
      {"one instance method", 0.0, {{"get", {"a"}}, {"make", {}, "int", true}}, {kA}, 0, ""},
      {"static fields only", 0.0, {{"f", {"a"}}, {"g", {}}}, {testing::FieldNamed("a", "int", true)}, 0, ""},
      {"two methods on different fields",
       0.6,
       {{"f", {"a"}}, {"g", {"b"}}},
       {kA, kB},
       1,
       head + "LCOM=1.00 (threshold: 0.60) — 2 disconnected method groups detected"},
      {"two share x, one uses y", 0.6, {{"f", {"a"}}, {"g", {"a"}}, {"h", {"b"}}}, {kA, kB}, 1.0 / 3, ""},
      {"equal to the threshold passes", 1.0, {{"f", {"a"}}, {"g", {"b"}}}, {kA, kB}, 1, ""},
      {"a constructor is never a member",
       0.6,
       {{"Shop", {"a"}, ""}, {"f", {}}, {"g", {}}},
       {kA},
       1,
       head + "LCOM=1.00 (threshold: 0.60) — 2 method(s) access no fields: f(), g() — 2 disconnected "
              "method groups detected"},
      {"each overload keeps its own set",
       0.6,
       {{"f", {"a"}}, {"f", {}}, {"g", {"b"}}},
       {kA, kB},
       1,
       head + "LCOM=1.00 (threshold: 0.60) — 1 method(s) access no fields: f() — 3 disconnected "
              "method groups detected"},
      {"static methods and fields play no part",
       0.0,
       {{"f", {"a"}}, {"g", {"a", "s"}}, {"h", {"b"}, "int", true}},
       {kA, testing::FieldNamed("s", "int", true)},
       0,
       ""},
      {"names that are not instance fields do not count",
       0.6,
       {{"f", {"reset"}}, {"g", {"reset"}}},
       {kA},
       1,
       head + "LCOM=1.00 (threshold: 0.60) — 2 method(s) access no fields: f(), g() — 2 disconnected "
              "method groups detected"},
  };
  for (const Case& c : cases) {
    AnalysisResult r = Cohesion(c.threshold, Shop(c.methods, c.fields));
    EXPECT_DOUBLE_EQ(r.ClassStats.at("com.acme.Shop").LCOM, c.lcom) << c.name;
    if (c.message.empty()) {
      EXPECT_TRUE(r.Violations.empty()) << c.name;
    } else {
      // ASSERT leaves the test here, so the finding below is not read from an empty list.
      ASSERT_EQ(r.Violations.size(), 1u) << c.name;
      EXPECT_EQ(r.Violations[0].Message, c.message) << c.name;
    }
  }
}

TEST(Cohesion, OverloadsAppearInEveryList) {
  AnalysisResult r = Cohesion(0.6, Shop({{"f", {"a"}}, {"f", {"b"}}, {"g", {"a"}}}, {kA, kB}));
  // f(a) and g share a; the other two pairs share nothing: LCOM (2-1)/3.
  EXPECT_DOUBLE_EQ(r.ClassStats.at("com.acme.Shop").LCOM, 1.0 / 3);
  // The lower threshold lets 1/3 count as a finding, since the details are built only for one.
  r = Cohesion(0.3, Shop({{"f", {"a"}}, {"f", {"b"}}, {"g", {"a"}}}, {kA, kB}));
  ASSERT_EQ(r.Violations.size(), 1u);
  EXPECT_EQ(r.Violations[0].Details.at("cohesion_groups"),
            "Group 1: methods [f(), g()] share fields [a]; Group 2: methods [f()] share fields [b]");
  EXPECT_EQ(r.Violations[0].Details.at("field_access_map"), "f() -> {a}; f() -> {b}; g() -> {a}; ");
  EXPECT_EQ(r.Violations[0].Details.count("isolated_methods"), 0u);
}

}  // namespace
}  // namespace corvantis::metrics
