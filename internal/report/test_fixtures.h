// Hand-built results shared by the report tests; their expected renderings
// live in testdata/.
#pragma once

#include "internal/metrics/violation.h"

namespace corvantis::report::testing {

/// Three findings (one without a method, one of a class whose name is not
/// valid UTF-8), four classes, an AI review with one suggestion.
inline metrics::AnalysisResult FileReportFixture() {
  metrics::AnalysisResult r;
  r.Violations.push_back({"src/main/java/com/shop/Order.java", 42, "com.shop.Order", "addItem",
                          "Information Expert", "Unused variable 'lookup' (Map<String,Item>) in addItem", "info", 0,
                          {{"variable_type", "Map<String,Item>"},
                           {"variable_name", "lookup"},
                           {"method", "addItem"},
                           {"grasp_remediation", "Remove unused variables & keep methods focused"}}});
  r.Violations.push_back({"src/main/java/com/shop/Order.java", 7, "com.shop.Order", "", "Low Coupling",
                          "Class Order is coupled to 12 types (max 8)", "warning", 12,
                          {{"threshold", "8"},
                           {"cbo", "12"},
                           {"coupled_types", "A, B"},
                           {"coupling_breakdown", "A (via field); B (via param)"},
                           {"grasp_remediation", "Depend on interfaces"}}});
  r.Violations.push_back({"Caf\xE9.java", 3, "Caf\xE9", "", "High Cohesion",
                          "Class 'Caf\xE9' has low cohesion (LCOM=0.66)", "warning", 2.0 / 3.0, {}});
  r.ClassStats["com.shop.Order"] = {"Order", "src/main/java/com/shop/Order.java", "com.shop", 12, 5, 12, 1.0, 130, 2};
  r.ClassStats["com.shop.audit"] = {"audit", "src/main/java/com/shop/audit.java", "com.shop", 0, 0, 0, 0.0, 1, 0};
  r.ClassStats["Caf\xE9"] = {"Caf\xE9", "Caf\xE9.java", "", 3, 2, 0, 2.0 / 3.0, 20, 1};
  r.ClassStats["com.shop.Basket"] = {"Basket", "src/main/java/com/shop/Basket.java", "com.shop", 4, 1, 1, 0.5, 33, 0};
  r.AIValidated = true;
  r.AIModel = "OpenAI GPT (gpt-4o)";
  r.PatternSuggestions.push_back(
      {"Strategy", "Replace the <switch> on type", "com.shop.Order", "Branches & types vary"});
  return r;
}

}  // namespace corvantis::report::testing
