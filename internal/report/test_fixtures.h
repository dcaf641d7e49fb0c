// Hand-built results shared by the report tests, whose expected renderings
// live in testdata/, and the tree encoding that report.json is held to.
#pragma once

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "internal/base/error.h"
#include "internal/base/json.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/model/finding.h"
#include "internal/report/json.h"

namespace corvantis::report::testing {

/// Three findings (one without a method, one of a class whose name is not
/// valid UTF-8), four classes, an AI review with one suggestion.
inline model::AnalysisResult FileReportFixture() {
  // The initialisers go by position: file, line, class, method, check, type, message, severity,
  // metric, details. A field added or moved in model::Violation shifts them, and the compiler
  // notices only where the types clash.
  model::AnalysisResult r;
  // The type's angle brackets, the quotes and the ampersand in the remediation are there for
  // writers that have to escape them.
  r.Violations.push_back({"src/main/java/com/shop/Order.java",
                          42,
                          "com.shop.Order",
                          "addItem",
                          model::Check::UnusedVariable,
                          model::ViolationType::InformationExpert,
                          "Unused variable 'lookup' (Map<String,Item>) in addItem",
                          model::Severity::Info,
                          0,
                          {{"variable_type", "Map<String,Item>"},
                           {"variable_name", "lookup"},
                           {"method", "addItem"},
                           {"grasp_remediation", "Remove unused variables & keep methods focused"}}});
  // An empty method marks a finding about the class as a whole; TreeViolation then leaves the key
  // out.
  r.Violations.push_back({"src/main/java/com/shop/Order.java",
                          7,
                          "com.shop.Order",
                          "",
                          model::Check::Coupling,
                          model::ViolationType::LowCoupling,
                          "Class Order is coupled to 12 types (max 8)",
                          model::Severity::Warning,
                          12,
                          {{"threshold", "8"},
                           {"cbo", "12"},
                           {"coupled_types", "A, B"},
                           {"coupling_breakdown", "A (via field); B (via param)"},
                           {"grasp_remediation", "Depend on interfaces"}}});
  // A lone 0xE9 byte is "é" in Latin-1 but not valid UTF-8, which sends the path down TreePath's
  // second branch. In C++ a hex escape takes in every hex digit after it, so a letter from a to f
  // right behind \xE9 would change the byte. The metric has no short decimal form, unlike the 0.66
  // fixed in the message.
  r.Violations.push_back({"Caf\xE9.java",
                          3,
                          "Caf\xE9",
                          "",
                          model::Check::Cohesion,
                          model::ViolationType::HighCohesion,
                          "Class 'Caf\xE9' has low cohesion (LCOM=0.66)",
                          model::Severity::Warning,
                          2.0 / 3.0,
                          {}});
  // By position again: name, file, package, methods, fields, CBO, LCOM, lines, violations. The
  // last number is set by hand and here agrees with the findings above: two for Order, one for the
  // Latin-1 class and none for the other two.
  r.ClassStats["com.shop.Order"] = {
      "Order", "src/main/java/com/shop/Order.java", "com.shop", 12, 5, 12, 1.0, 130, 2};
  // A lower-case class name sorts after "com.shop.Order" by bytes but before it when case is
  // ignored, so the two orders can be told apart. All its counts but the lines are zero.
  r.ClassStats["com.shop.audit"] = {"audit", "src/main/java/com/shop/audit.java", "com.shop", 0, 0, 0, 0.0, 1,
                                    0};
  r.ClassStats["Caf\xE9"] = {"Caf\xE9", "Caf\xE9.java", "", 3, 2, 0, 2.0 / 3.0, 20, 1};
  // Added last although its name sorts before "com.shop.Order", so output in order of insertion
  // differs from sorted output.
  r.ClassStats["com.shop.Basket"] = {
      "Basket", "src/main/java/com/shop/Basket.java", "com.shop", 4, 1, 1, 0.5, 33, 0};
  r.AI.Validated = true;
  r.AI.Model = "OpenAI GPT (gpt-4o)";
  r.AI.PatternSuggestions.push_back(
      {"Strategy", "Replace the <switch> on type", "com.shop.Order", "Branches & types vary"});
  return r;
}

/// Eight findings of every principle over four classes, twelve classes with
/// distinct counts for the top list, an AI review with two suggestions.
inline model::AnalysisResult ConsoleFixture() {
  model::AnalysisResult r;
  const std::string order = "src/main/java/com/shop/Order.java";
  // The findings are sorted neither by file nor by severity: Order.java comes first and third,
  // with Main.java between. There are one critical, four warnings and three infos. The first
  // breakdown has a comma inside an entry and a separator at its end. The long snippet mixes
  // spaces, a tab and trailing blanks over five lines. The second duplicate names no other file,
  // the long method has no details at all, and the last message contains quotes.
  r.Violations = {
      {order,
       10,
       "com.shop.Order",
       "",
       model::Check::Coupling,
       model::ViolationType::LowCoupling,
       "Class 'Order' depends on 9 types (max 5)",
       model::Severity::Critical,
       9,
       {{"coupling_breakdown", "Customer (via field); List<Item> (via param, return); "},
        {"grasp_remediation", "Depend on abstractions"}}},
      {"Main.java",
       3,
       "Main",
       "main",
       model::Check::Complexity,
       model::ViolationType::Polymorphism,
       "Method 'main' has complexity 12 (max 10)",
       model::Severity::Warning,
       12,
       {{"branch_breakdown", "3 if, 2 for"},
        {"grasp_remediation", "Replace conditionals with polymorphism"}}},
      {order,
       40,
       "com.shop.Order",
       "total",
       model::Check::UnusedVariable,
       model::ViolationType::InformationExpert,
       "Unused variable 'cache' in total",
       model::Severity::Info,
       0,
       {{"variable_type", "Map<String,Integer>"},
        {"variable_name", "cache"},
        {"method", "total"},
        {"grasp_remediation", "Remove unused variables"}}},
      {"src/Cart.java",
       1,
       "com.shop.Cart",
       "",
       model::Check::Cohesion,
       model::ViolationType::HighCohesion,
       "Class 'Cart' has low cohesion (LCOM=0.75)",
       model::Severity::Warning,
       0.75,
       {{"cohesion_groups", "Group 1: add(), remove() share items; Group 2: total() shares sum"},
        {"isolated_methods", "log(), debug()"},
        {"grasp_remediation", "Split the class by responsibility"}}},
      {"Util.java",
       5,
       "com.shop.Util",
       "",
       model::Check::DuplicateCode,
       model::ViolationType::PureFabrication,
       "Duplicate block of 8 lines",
       model::Severity::Warning,
       8,
       {{"source_file", "Util.java"},
        {"source_lines", "5-12"},
        {"duplicate_file", "src/main/java/com/shop/Other.java"},
        {"duplicate_lines", "20-27"},
        {"duplicate_size", "8"},
        {"duplicate_snippet", "  int a = 1;\n  int b = 2;\n\tint c = 3;\nint d = 4;   \nint e = 5;"},
        {"grasp_remediation", "Extract the shared code"}}},
      {"Util.java",
       30,
       "com.shop.Util",
       "",
       model::Check::DuplicateCode,
       model::ViolationType::PureFabrication,
       "Duplicate block of 4 lines",
       model::Severity::Warning,
       4,
       {{"source_lines", "30-33"}, {"duplicate_snippet", "a();\nb();\nc();\nd();"}}},
      {"Main.java",
       8,
       "Main",
       "run",
       model::Check::LongMethod,
       model::ViolationType::Controller,
       "Method 'run' is 80 lines long (max 50)",
       model::Severity::Info,
       80,
       {}},
      {"Main.java",
       1,
       "Main",
       "",
       model::Check::HardcodedValues,
       model::ViolationType::ProtectedVariations,
       "Literal \"x\" repeated 4 times",
       model::Severity::Info,
       4,
       {{"grasp_remediation", "Name the constant"}}},
  };
  // The violation counts are made up for ranking and do not add up to the eight findings: these
  // four classes take 11 down to 8.
  r.ClassStats["com.shop.Order"] = {"Order", order, "com.shop", 12, 5, 9, 0.75, 120, 11};
  r.ClassStats["com.shop.Cart"] = {"Cart", "src/Cart.java", "com.shop", 3, 2, 0, 0, 40, 10};
  r.ClassStats["com.shop.Util"] = {"Util", "Util.java", "com.shop", 4, 0, 2, 1.0, 30, 9};
  // A class in the default package, so its key is the bare name.
  r.ClassStats["Main"] = {"Main", "Main.java", "", 1, 0, 0, 0.29, 12, 8};
  // Continues the ranking: C5 gets 12 - 5 = 7 violations and C11 gets 1. By name "p.C10" and
  // "p.C11" come before "p.C5", so ranking by count and sorting by name give different lists.
  for (int i = 5; i <= 11; ++i) {
    std::string name = "C" + std::to_string(i);
    r.ClassStats["p." + name] = {name, name + ".java", "p", 1, 1, 1, 0, 5, 12 - i};
  }
  // The twelfth class has no violations, the lower end of the ranking.
  r.ClassStats["p.Clean"] = {"Clean", "Clean.java", "p", 2, 2, 0, 0, 9, 0};
  r.AI.Validated = true;
  r.AI.Model = "Claude (claude-sonnet)";
  // The second suggestion names two classes in one string, separated by a comma.
  r.AI.PatternSuggestions = {
      {"Strategy", "Choose the branch behaviour at run time", "Main", "main() switches on a type code"},
      {"Facade", "One entry point for checkout", "com.shop.Order, com.shop.Cart", "Order depends on 9 types"},
  };
  return r;
}

/// A path as report.json writes it: as it is when it is UTF-8, otherwise
/// each stray byte as "\xff" and its bytes in base64 under key + "_base64".
inline void TreePath(nlohmann::ordered_json& o, const std::string& key, const std::string& path) {
  // The common case: a valid path gets a single key and no base64 twin.
  if (base::IsValidUTF8(path)) {
    o[key] = path;
    return;
  }
  std::string shown, bytes;
  for (size_t i = 0; i < path.size();) {
    // A length of 0 marks a byte that starts no valid sequence. For "Caf\xE9.java" the loop copies
    // three letters, writes the stray byte as the four characters \xe9 and copies the rest.
    const size_t n = base::RuneLength(path, i);
    shown += n > 0 ? path.substr(i, n) : fmt::format("\\x{:02x}", static_cast<unsigned char>(path[i]));
    // Steps over a stray byte, whose length of 0 would otherwise hold the loop in place for ever.
    i += std::max<size_t>(n, 1);
  }
  // Encodes the whole path and not just its stray bytes, because the shown form is ambiguous: a
  // file name may really contain a backslash and "xe9". "Caf\xE9.java" gives "Q2Fm6S5qYXZh".
  base::AppendBase64(bytes, path);
  o[key] = shown;
  o[key + "_base64"] = bytes;
}

/// A finding as a document tree, the way report.json was built before it
/// was streamed.
inline nlohmann::ordered_json TreeViolation(const model::Violation& v) {
  // An ordered_json keeps keys in the order they are added, so the order of these statements is
  // the order in the text, and moving one changes the bytes compared.
  nlohmann::ordered_json o;
  TreePath(o, "file", v.File);
  o["line"] = v.Line;
  o["class"] = v.Class;
  if (!v.Method.empty()) o["method"] = v.Method;
  o["type"] = ToString(v.Type);
  o["message"] = v.Message;
  o["severity"] = ToString(v.Severity);
  o["metric"] = v.Metric;
  // Left out when there are none, rather than written as an empty object.
  if (!v.Details.empty()) {
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
    for (const auto& [key, value] : v.Details) {
      // These two details hold paths and get the same treatment as the finding's own file; the
      // others go in as they are.
      if (key == "source_file" || key == "duplicate_file") {
        TreePath(details, key, value);
      } else {
        details[key] = value;
      }
    }
    o["details"] = std::move(details);
  }
  return o;
}

/// A class's statistics as a document tree.
inline nlohmann::ordered_json TreeClassStats(const model::ClassStats& s) {
  // The double braces make an object: nlohmann reads a list of pairs that each start with a string
  // as keys and values.
  nlohmann::ordered_json o{{"name", s.Name}};
  TreePath(o, "file", s.File);
  o["package"] = s.Package;
  o["methods"] = s.Methods;
  o["fields"] = s.Fields;
  o["cbo"] = s.CBO;
  o["lcom"] = s.LCOM;
  o["lines"] = s.Lines;
  o["violations"] = s.Violations;
  return o;
}

/// report.json as it was encoded before it was streamed: a document tree,
/// then its text. The streamed report must match it.
inline Result<std::string> TreeJSON(const model::AnalysisResult& result) {
  using nlohmann::ordered_json;
  ordered_json doc;
  // Without findings the value is null, but an empty array once an AI review has run.
  if (result.Violations.empty() && !result.AI.Validated) {
    doc["violations"] = nullptr;
  } else {
    ordered_json list = ordered_json::array();
    for (const auto& v : result.Violations) list.push_back(TreeViolation(v));
    doc["violations"] = std::move(list);
  }
  // Starts as an explicit object so that a result without classes gives {}; a default-made value
  // would be null.
  ordered_json stats = ordered_json::object();
  for (const auto& [name, s] : result.ClassStats) stats[name] = TreeClassStats(s);
  doc["class_stats"] = std::move(stats);
  // The three AI keys are independent of one another; each appears only when it has something to
  // say.
  if (result.AI.Validated) doc["ai_validated"] = true;
  if (!result.AI.Model.empty()) doc["ai_model"] = result.AI.Model;
  if (!result.AI.PatternSuggestions.empty()) {
    ordered_json list = ordered_json::array();
    for (const auto& p : result.AI.PatternSuggestions) {
      list.push_back(ordered_json{{"pattern", p.Pattern},
                                  {"description", p.Description},
                                  {"applies_to", p.Applies},
                                  {"rationale", p.Rationale}});
    }
    doc["pattern_suggestions"] = std::move(list);
  }
  return base::EncodeJSON(doc, 2);
}

/// Empty when got and want are equal; otherwise both around their first
/// difference, which reads better than two whole reports.
inline std::string FirstDifference(const std::string& got, const std::string& want) {
  // The form with both ends stops at the shorter text, so lengths may differ. If one text is a
  // prefix of the other, only one iterator reaches its end and the texts count as different.
  auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  if (g == got.end() && w == want.end()) return "";
  size_t at = static_cast<size_t>(g - got.begin());
  // Starts up to 80 bytes before the difference without letting the unsigned subtraction wrap: a
  // difference at 30 shows from 0, one at 200 from 120. The start never passes the end of either
  // text, so substr does not throw.
  size_t from = at < 80 ? 0 : at - 80;
  return "first difference at byte " + std::to_string(at) + "\n got: " + got.substr(from, 160) +
         "\nwant: " + want.substr(from, 160);
}

}  // namespace corvantis::report::testing
