/*
 * Runs the analyzer over one hand-built type with a single rule switched on, and checks the
 * resulting finding field by field. Each test walks a table of sizes around the limits; a row that
 * expects nothing checks for an empty list and moves on. Only the rule switches are set, so the
 * limits are the configuration's defaults, and changing a default breaks these expectations.
 */
#include <gtest/gtest.h>

#include "internal/metrics/test_helpers.h"

namespace corvantis::metrics {
namespace {

std::unique_ptr<ast::TypeDecl> WithMembers(int methods, int fields) {
  auto t = testing::TypeNamed("Hub", "app", 2, 90);
  for (int i = 0; i < methods; ++i) t->Methods.push_back(testing::MethodNamed("m" + std::to_string(i)));
  for (int i = 0; i < fields; ++i) t->Fields.push_back(testing::FieldNamed("f" + std::to_string(i)));
  return t;
}

TEST(LargeClass, Limits) {
  struct Case {
    int methods, fields;
    std::string message;  // empty: no finding
  };
  const std::string head = "class 'Hub' violates Controller (GRASP): too many responsibilities — ";
  // 20 methods and 10 fields sit exactly on both limits and give no finding; one more of either
  // does. Exceeding both still gives a single finding, with the methods named first.
  for (const Case& c : {Case{20, 10, ""}, Case{21, 10, head + "21 methods (max: 20)"},
                        Case{3, 11, head + "11 fields (max: 10)"},
                        Case{22, 12, head + "22 methods (max: 20), 12 fields (max: 10)"}}) {
    AnalysisResult r =
        testing::RunOne(testing::OnlyRule(model::Check::LargeClass), WithMembers(c.methods, c.fields));
    if (c.message.empty()) {
      EXPECT_TRUE(r.Violations.empty());
      continue;
    }
    // An assertion that ends the test here keeps the next line from reading the first element of
    // an empty list.
    ASSERT_EQ(r.Violations.size(), 1u);
    const Violation& v = r.Violations[0];
    EXPECT_EQ(v.Message, c.message);
    // The metric adds both counts even when one is within its limit: 21 methods and 10 fields give
    // 31.
    EXPECT_EQ(v.Metric, c.methods + c.fields);
    EXPECT_EQ(ToString(v.Severity), "critical");
    EXPECT_EQ(ToString(v.Type), "Controller");
    EXPECT_EQ(v.Line, 2);
    EXPECT_EQ(v.Details, (model::Details{{"grasp_remediation",
                                          "Apply Pure Fabrication — delegate groups of related "
                                          "responsibilities to specialized classes"}}));
  }
}

TEST(LongParams, Grades) {
  struct Case {
    int params;
    const char* severity;  // nullptr: no finding
    bool abstract = false;
  };
  // 7 equals the limit and passes. 14, exactly twice the limit, is still a warning, while 15 is
  // critical.
  for (const Case& c : {Case{7, nullptr}, Case{8, "info"}, Case{14, "warning"}, Case{15, "critical"},
                        Case{8, "info", true}}) {
    auto t = testing::TypeNamed("Hub", "app");
    ast::Method m = testing::MethodNamed("create", "void", 5);
    for (int i = 0; i < c.params; ++i) m.Params.push_back({"p" + std::to_string(i), "int"});
    // A method without a body still has its parameters counted, so 8 grade the same as before.
    if (c.abstract) m.Body.reset();
    t->Methods.push_back(m);
    AnalysisResult r = testing::RunOne(testing::OnlyRule(model::Check::LongParams), std::move(t));
    if (c.severity == nullptr) {
      EXPECT_TRUE(r.Violations.empty());
      continue;
    }
    ASSERT_EQ(r.Violations.size(), 1u);
    const Violation& v = r.Violations[0];
    EXPECT_EQ(ToString(v.Severity), c.severity) << c.params;
    EXPECT_EQ(v.Message, "method 'create' violates Information Expert (GRASP): " + std::to_string(c.params) +
                             " parameters (threshold: 7) — assign responsibility to the class that "
                             "holds this data");
    EXPECT_EQ(v.Metric, c.params);
    EXPECT_EQ(v.Method, "create");
    EXPECT_EQ(v.Line, 5);
    EXPECT_EQ(ToString(v.Type), "Information Expert");
    EXPECT_EQ(v.Details.at("grasp_remediation"),
              "Apply Information Expert — move responsibility to the class that already holds the "
              "required data");
  }
}

}  // namespace
}  // namespace corvantis::metrics
