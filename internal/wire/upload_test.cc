/*
 * Tests both directions of the upload and the agreement between them. The Encode tests build
 * analyses in memory and compare the output byte for byte with expected text, or feed it to
 * ParseUpload and compare the counts. The Parse tests start from the JSON fixture, change it
 * through ordered_json and check the counts or the reason for refusal. FixtureBody reads the file
 * anew on each call, so one case's edits do not reach the next.
 */
#include "internal/wire/upload.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "internal/base/fs.h"
#include "internal/wire/test_fixtures.h"

namespace corvantis::wire {
namespace {

using nlohmann::ordered_json;
using testing::FixtureBody;

// Type and severity are given by their wire names and converted here; value() throws on a
// misspelled name, so a typo in a test fails instead of passing as some other finding.
model::Violation finding(std::string file, int64_t line, std::string cls, std::string method,
                         std::string_view type, std::string message, std::string_view severity, double metric,
                         model::Details details = {}) {
  model::Violation v;
  v.File = std::move(file);
  v.Line = line;
  v.Class = std::move(cls);
  v.Method = std::move(method);
  v.Type = model::ParseViolationType(type).value();
  v.Message = std::move(message);
  v.Severity = model::ParseSeverity(severity).value();
  v.Metric = metric;
  v.Details = std::move(details);
  return v;
}

// Two findings in one file and one without a file, two classes, a repeated
// pattern: what upload_body.json holds.
model::AnalysisResult bodyFixture() {
  model::AnalysisResult r;
  r.Violations.push_back(finding("src/Order.java", 7, "com.shop.Order", "", "Low Coupling",
                                 "Class Order is coupled to 12 types (max 8)", "critical", 12,
                                 {{"threshold", "8"}, {"cbo", "12"}}));
  // The message holds '<', '>' and '&' to exercise escaping, and 2.0 / 3.0 has no finite decimal
  // form, so the expected file also pins how such reals are printed.
  r.Violations.push_back(finding("src/Order.java", 42, "com.shop.Order", "add", "Information Expert",
                                 "Unused variable 'm' (Map<String,List<Item>>) in add & more", "info",
                                 2.0 / 3.0));
  // The empty file name must not count as a file, which leaves FilesWithIssues at 1 for this
  // analysis.
  r.Violations.push_back(finding("", 1, "Gen", "", "Low Coupling", "x", "warning", 9));
  r.ClassStats["com.shop.Order"] = {"Order", "src/Order.java", "com.shop", 12, 5, 12, 0.5, 130, 2};
  r.ClassStats["Gen"] = {"Gen", "", "", 0, 0, 9, 0, 1, 1};
  r.AI.Validated = true;
  r.AI.Model = "Groq (llama)";
  r.AI.PatternSuggestions.push_back(
      {"Strategy", "Pick the rule per customer", "com.shop.Order", "Rules vary"});
  // Shares its pattern with the suggestion above but differs in the rest, so dropping repeats from
  // patterns would show. The arrow adds '<' and '>' to a field other than a message.
  r.AI.PatternSuggestions.push_back({"Strategy", "Pick the tax per region", "Order <-> Tax", "Taxes vary"});
  return r;
}

// The expected text also fixes the order of the top-level keys, so moving a field in EncodeUpload
// breaks this test even though the JSON would mean the same.
TEST(Encode, EmptyAnalysisListsAreEmptyNotNull) {
  auto body = EncodeUpload(model::AnalysisResult{}, "untitled", "");
  ASSERT_TRUE(body) << body.error().message;
  EXPECT_EQ(*body,
            R"({"projectName":"untitled","smellCount":0,"patternsDetected":0,"smells":[],"patterns":[],)"
            R"("suggestions":[],"violations":[],"classStats":{},"patternSuggestions":[],"aiValidated":false,)"
            R"("aiModel":"","classDiagram":"","classesAnalyzed":0,"filesWithIssues":0})");
}

// Keys in order, camel case, compact; "<", ">" and "&" escaped; integral reals
// without a fraction; no "method" key for class-level findings; repeated
// patterns kept; files counted once and only when named.
TEST(Encode, Body) {
  // The diagram brings a line break and "<|--", so escaping is tested in that field too.
  auto body = EncodeUpload(bodyFixture(), "shop", "classDiagram\n  Base <|-- Order");
  ASSERT_TRUE(body) << body.error().message;
  auto want = base::ReadFile(CORVANTIS_TESTDATA "/upload_body.json");
  ASSERT_TRUE(want) << want.error().message;
  EXPECT_EQ(*body, *want);
}

TEST(Encode, AMetricThatIsNotANumberEncodesNothing) {
  // JSON has no form for these three values, so the encoder has to fail rather than write
  // something in their place.
  for (double metric : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    model::AnalysisResult r;
    r.Violations.push_back(finding("A.java", 1, "A", "", "Polymorphism", "m", "warning", metric));
    auto body = EncodeUpload(r, "a", "");
    ASSERT_FALSE(body);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is left open.
    EXPECT_EQ(body.error().message.rfind("marshal: ", 0), 0u) << body.error().message;
  }
}

// What the analyzer sends, the service accepts, and counts as the analyzer does.
TEST(Encode, TheServiceAcceptsTheBodyAndCountsItAlike) {
  model::AnalysisResult many = bodyFixture();
  many.Violations.push_back(finding("src/Cart.java", 3, "Cart", "", "High Cohesion", "y", "critical", 1));
  // Leaves an analysis with four findings and no classes, so the class total is tested at zero
  // while the other lists are filled.
  many.ClassStats.clear();
  for (const model::AnalysisResult& r : {model::AnalysisResult{}, bodyFixture(), many}) {
    auto body = EncodeUpload(r, "shop", "classDiagram");
    ASSERT_TRUE(body) << body.error().message;
    auto up = ParseUpload(*body);
    ASSERT_TRUE(up) << up.error().message;
    EXPECT_EQ(up->ProjectName, "shop");
    // Compares each field and both maps at once through the defaulted ==, so a field added to
    // AnalysisCounts is covered here without a new line.
    EXPECT_EQ(up->Counts, CountAnalysis(r));
  }
  // The comparison above would hold if both sides miscounted alike, so these numbers are worked
  // out by hand: Order.java and Cart.java make 2 files, and one critical finding in each makes 2.
  auto counts = CountAnalysis(many);
  EXPECT_EQ(counts.FilesWithIssues, 2);
  EXPECT_EQ(counts.BySeverity,
            (std::map<std::string, int64_t>{{"critical", 2}, {"info", 1}, {"warning", 1}}));
  EXPECT_EQ(counts.ByType, (std::map<std::string, int64_t>{
                               {"High Cohesion", 1}, {"Information Expert", 1}, {"Low Coupling", 2}}));
}

TEST(Parse, AcceptsTheAnalyzersBodyAndCountsIt) {
  std::string text = testing::FixtureText();
  auto up = ParseUpload(text);
  ASSERT_TRUE(up.has_value()) << up.error().message;
  EXPECT_EQ(up->ProjectName, "shop");
  // The parser's tree sorts its keys while the fixture keeps its own order, so a body rebuilt from
  // the tree would be likely to differ from the text.
  EXPECT_EQ(up->Body, text);  // stored whole, as sent
  EXPECT_EQ(up->Counts.SmellCount, 3);
  EXPECT_EQ(up->Counts.ClassesAnalyzed, 2);
  EXPECT_EQ(up->Counts.FilesWithIssues, 2);
  EXPECT_EQ(up->Counts.PatternsDetected, 1);
  EXPECT_TRUE(up->Counts.AIValidated);
  EXPECT_EQ(up->Counts.AIModel, "Groq (llama)");
  EXPECT_EQ(up->Counts.BySeverity,
            (std::map<std::string, int64_t>{{"critical", 1}, {"info", 1}, {"warning", 1}}));
  EXPECT_EQ(up->Counts.ByType,
            (std::map<std::string, int64_t>{{"Information Expert", 1}, {"Low Coupling", 2}}));
}

TEST(Parse, AcceptsAnEmptyAnalysisAndUnknownExtraKeys) {
  // Each list is emptied together with its total, since ParseUpload refuses a body in which the
  // two disagree.
  auto body = FixtureBody();
  body["violations"] = ordered_json::array();
  body["smellCount"] = 0;
  body["smells"] = ordered_json::array();
  body["classStats"] = ordered_json::object();
  body["classesAnalyzed"] = 0;
  body["patternSuggestions"] = ordered_json::array();
  body["patternsDetected"] = 0;
  // The braces make a JSON array of two numbers under a key the checks do not know; it must be
  // ignored, not refused.
  body["fromANewerClient"] = {1, 2};
  auto up = ParseUpload(body.dump());
  ASSERT_TRUE(up.has_value()) << up.error().message;
  // No findings means no entries, rather than entries with a count of zero.
  EXPECT_TRUE(up->Counts.BySeverity.empty());
}

// Each case edits the fixture into a body the service must refuse, with the
// reason it gives.
TEST(Parse, RefusesBodiesOfTheWrongShape) {
  // Each edit should break one thing only, because ParseUpload reports just the first failure it
  // meets. The name serves to identify the case in a failure message.
  struct Case {
    const char* name;
    std::function<void(ordered_json&)> edit;
    const char* reason;
  } cases[] = {
      {"not an object", [](ordered_json& b) { b = ordered_json::array(); }, "the body must be an object"},
      {"no projectName", [](ordered_json& b) { b.erase("projectName"); }, "missing projectName"},
      {"projectName a number", [](ordered_json& b) { b["projectName"] = 7; }, "projectName must be a string"},
      {"empty projectName", [](ordered_json& b) { b["projectName"] = ""; },
       "projectName must be 1 to 200 bytes"},
      {"10 KB projectName", [](ordered_json& b) { b["projectName"] = std::string(10240, 'p'); },
       "projectName must be 1 to 200 bytes"},
      {"newline in projectName", [](ordered_json& b) { b["projectName"] = "a\nb"; },
       "without control characters"},
      {"smellCount negative", [](ordered_json& b) { b["smellCount"] = -1; },
       "smellCount must be a non-negative"},
      {"smellCount real", [](ordered_json& b) { b["smellCount"] = 3.5; },
       "smellCount must be a non-negative"},
      {"smellCount too large", [](ordered_json& b) { b["smellCount"] = UINT64_MAX; },
       "smellCount is too large"},
      {"smellCount disagrees", [](ordered_json& b) { b["smellCount"] = 4; }, "smellCount does not match"},
      {"patternsDetected disagrees", [](ordered_json& b) { b["patternsDetected"] = 0; },
       "patternsDetected does not match"},
      {"classesAnalyzed disagrees", [](ordered_json& b) { b["classesAnalyzed"] = 5; },
       "classesAnalyzed does not match"},
      {"smells null", [](ordered_json& b) { b["smells"] = nullptr; }, "smells must be an array"},
      {"patterns hold a number", [](ordered_json& b) { b["patterns"].push_back(1); },
       "patterns must hold only strings"},
      {"violations an object", [](ordered_json& b) { b["violations"] = ordered_json::object(); },
       "violations must be an array"},
      {"violation a string", [](ordered_json& b) { b["violations"][1] = "x"; },
       "violations[1] must be an object"},
      {"violation without line", [](ordered_json& b) { b["violations"][0].erase("line"); },
       "missing violations[0].line"},
      {"violation line a string", [](ordered_json& b) { b["violations"][0]["line"] = "7"; },
       "violations[0].line must be a non-negative integer"},
      {"unknown severity", [](ordered_json& b) { b["violations"][2]["severity"] = "fatal"; },
       "violations[2].severity must be critical, warning or info"},
      {"unknown principle",
       [](ordered_json& b) { b["violations"][0]["type"] = "Creator'; DROP TABLE analyses;--"; },
       "violations[0].type is not a GRASP principle"},
      {"method a number", [](ordered_json& b) { b["violations"][1]["method"] = 1; },
       "violations[1].method must be a string"},
      {"details not strings", [](ordered_json& b) { b["violations"][0]["details"]["cbo"] = 12; },
       "violations[0].details must hold only strings"},
      {"metric a string", [](ordered_json& b) { b["violations"][0]["metric"] = "12"; },
       "violations[0].metric must be a number"},
      {"class stats without lcom", [](ordered_json& b) { b["classStats"]["com.shop.Cart"].erase("lcom"); },
       "missing classStats[0].lcom"},
      {"suggestion without rationale", [](ordered_json& b) { b["patternSuggestions"][0].erase("rationale"); },
       "missing patternSuggestions[0].rationale"},
      {"aiValidated a string", [](ordered_json& b) { b["aiValidated"] = "true"; },
       "aiValidated must be a boolean"},
  };
  for (const auto& c : cases) {
    // A fresh body for each case; an edit left over from an earlier one could be the failure
    // reported instead.
    auto body = FixtureBody();
    c.edit(body);
    auto up = ParseUpload(body.dump());
    ASSERT_FALSE(up.has_value()) << c.name;
    // Looks for the reason anywhere in the message, so a case may give just a part, such as
    // "smellCount must be a non-negative". A case should quote enough to tell its refusal from
    // others.
    EXPECT_NE(up.error().message.find(c.reason), std::string::npos) << c.name << ": " << up.error().message;
  }
}

TEST(Parse, RefusesBrokenText) {
  // The brackets balance, so this is valid JSON and the depth limit alone can refuse it. The scan
  // stops at the seventeenth bracket of the hundred thousand.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Holds more brackets than kMaxNesting allows. Getting as far as "missing aiModel", the field
  // checked right after projectName, proves that the depth scan and the parser both let it
  // through.
  std::string brackets =
      "{\"projectName\":\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"";  // inside a string: not nesting
  // Together the cases pin the order of the stages: text that is not UTF-8 is refused as such
  // before its syntax is looked at, while an escaped lone surrogate is plain ASCII and fails in
  // the parser.
  struct Case {
    std::string body, reason;
  } cases[] = {
      {"", "the body is not valid JSON"},
      {"{\"projectName\":", "the body is not valid JSON"},
      {"{} {}", "the body is not valid JSON"},
      {deep, "the body nests too deeply"},
      {"{\"projectName\":\"caf\xe9\"}", "the body is not valid UTF-8"},
      {"{\"projectName\":\"\xed\xa0\x80\"}", "the body is not valid UTF-8"},  // a surrogate
      {"{\"projectName\":\"\\ud800\"}", "the body is not valid JSON"},        // an escaped lone surrogate
      {brackets + "}", "missing aiModel"},
  };
  for (const auto& c : cases) {
    auto up = ParseUpload(c.body);
    ASSERT_FALSE(up.has_value()) << c.body.substr(0, 40);
    // Here the whole message must match, unlike in the test above. The body is cut to 40 bytes so
    // that a failure does not print the 200,000 of the deep case.
    EXPECT_EQ(up.error().message, c.reason) << c.body.substr(0, 40);
  }
}

}  // namespace
}  // namespace corvantis::wire
