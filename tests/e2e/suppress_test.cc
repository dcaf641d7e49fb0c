// Suppressions in the code silence the findings they stand over, are counted
// and kept in SARIF, and report themselves when they silence nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

const std::string kParams = "(int a, int b, int c, int d, int e, int f, int g, int h) {}";

// Six lines that two classes share.
std::string sharedBody() {
  std::string body;
  // Seven statements, no two alike: i = 1 gives total * 32 + item1 and i = 7 gives total * 38 +
  // item7. The repeat is thus between B and C, not within one body.
  for (int i = 1; i <= 7; ++i) {
    body +=
        "    total = total * " + std::to_string(31 + i) + " + item" + std::to_string(i) + ".hashCode();\n";
  }
  return body;
}

struct Project {
  TempDir dir;
  // Members are built in the order declared, so dir must stay above here, which copies dir's path
  // as the working directory.
  RunOptions here{.cwd = dir.path(), .env = {}};

  Project() {
    dir.Write("src/A.java",
              "package p;\n"
              "class A {\n"
              "  @SuppressWarnings({\"unchecked\", \"corvantis:CV001\"})\n"
              "  void f" +
                  kParams +
                  "\n"
                  "  void g" +
                  kParams +
                  " // corvantis:ignore LongParameterList -- legacy API\n"
                  "  // corvantis:ignore CV001\n"
                  "  void h" +
                  kParams +
                  "\n"
                  "  void k" +
                  kParams +
                  "\n"
                  "  @SuppressWarnings(\"corvantis:CV006\") void m() {}\n"
                  "  void n() { @SuppressWarnings(\"corvantis\") String label = \"x\"; }\n"
                  "  // corvantis:ignore CV0011\n"
                  "  // corvantis:ignored\n"
                  "}\n");
    // B carries the suppression and C none, which shows that silencing one copy silences the pair.
    dir.Write("src/B.java",
              "package p;\nclass B {\n  @SuppressWarnings(\"corvantis:DuplicateCode\")\n  int b() {\n"
              "    int total = 0;\n" +
                  sharedBody() + "    return total;\n  }\n}\n");
    dir.Write("src/C.java", "package p;\nclass C {\n  int c() {\n    int total = 0;\n" + sharedBody() +
                                "    return total;\n  }\n}\n");
  }
  RunResult analyze(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"analyze", "src", "--format", "console,json,sarif", "--color", "never"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCorvantis(args, here);
  }
  // When the report is missing, Slurp gives no text and parse throws on that, which fails the test
  // here.
  nlohmann::json report(const std::string& name) const {
    return nlohmann::json::parse(Slurp(dir.path() + "/out/" + name));
  }
};

TEST(Suppress, SilencedFindingsAreCountedKeptInSarifAndListedOnRequest) {
  Project p;
  RunResult r = p.analyze({});
  ASSERT_EQ(r.status, 0) << r.err;

  // Left: the method nothing covers, and the suppression that covers nothing.
  std::vector<std::string> left;
  const nlohmann::json json = p.report("report.json");
  for (const auto& v : json["violations"]) {
    // src/A.java becomes A.java, and the message is cut to 20 characters, enough to tell the
    // method or the kind of finding without fixing the whole wording.
    left.push_back(v["file"].get<std::string>().substr(v["file"].get<std::string>().rfind('/') + 1) + ":" +
                   std::to_string(v["line"].get<int>()) + " " +
                   v["message"].get<std::string>().substr(0, 20));
  }
  EXPECT_EQ(left,
            (std::vector<std::string>{"A.java:8 method 'k' violates ", "A.java:9 Unused suppression ("}));

  // f, g and h, the unused local, and the duplicate pair (one copy is enough).
  EXPECT_NE(r.out.find("Suppressed in the code (not listed): 5"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Suppressed in the code\n"), std::string::npos);

  const nlohmann::json sarif = p.report("report.sarif");
  const auto& results = sarif["runs"][0]["results"];
  // Seven results are the five silenced ones and the two left over: SARIF keeps both.
  ASSERT_EQ(results.size(), 7u);
  const auto suppressed = std::count_if(results.begin(), results.end(), [](const auto& result) {
    // contains comes first because operator[] on a const object needs the key to exist.
    return result.contains("suppressions") && result["suppressions"][0]["kind"] == "inSource";
  });
  EXPECT_EQ(suppressed, 5);
  EXPECT_EQ(results[1]["ruleId"], "CV010");

  // An unknown rule and an unreadable directive are named, with their lines.
  EXPECT_NE(r.err.find("A.java:11: unknown rule \"CV0011\" in suppression (did you mean \"CV001\"?)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("A.java:12: suppression \"// corvantis:ignored\" not understood"), std::string::npos)
      << r.err;

  r = p.analyze({"--show-suppressed", "--format", "console"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Suppressed in the code: 5"), std::string::npos) << r.out;
  // The line feed tells the section heading from the count line, where a colon follows. Searching
  // for f from this point shows that it is listed after the heading, not just earlier in the
  // output.
  const size_t section = r.out.find("Suppressed in the code\n");
  ASSERT_NE(section, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("method 'f' violates", section), std::string::npos);
}

TEST(Suppress, UnusedSuppressionsOfRulesSwitchedOffAreNotReported) {
  Project p;
  p.dir.Write("corvantis.yaml", "rules:\n  cyclomatic_complexity: false\n");
  RunResult r = p.analyze({"--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json json = p.report("report.json");
  for (const auto& v : json["violations"]) {
    EXPECT_FALSE(v["message"].get<std::string>().starts_with("Unused suppression")) << v;
  }
}

}  // namespace
}  // namespace corvantis::e2e

namespace corvantis::e2e {
namespace {

// The configuration drops one rule's findings under some paths, and no other.
TEST(Suppress, PerRulePathExclusions) {
  TempDir dir;
  const std::string longParams = "  void f(int a, int b, int c, int d, int e, int f, int g, int h) {}\n";
  // A breaks two rules: the long parameter list, and another that the thrice repeated host call
  // trips. The exclusion covers the first alone.
  dir.Write("src/gen/p/A.java", "package p;\nclass A {\n" + longParams +
                                    "  void g() { h(\"host\"); h(\"host\"); h(\"host\"); }\n}\n");
  dir.Write("src/p/B.java", "package p;\nclass B {\n" + longParams + "}\n");
  // The pattern matches src/gen/p/A.java and not src/p/B.java. No --config is given: the file is
  // found by its name in the working directory.
  dir.Write("corvantis.yaml", "exclude:\n  long_params: [\"**/gen/**\"]\n");
  RunResult r = RunCorvantis({"analyze", "src", "--format", "json"}, {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  std::vector<std::string> left;
  for (const auto& v : json["violations"]) {
    left.push_back(v["class"].get<std::string>() + " " + v["message"].get<std::string>().substr(0, 10));
  }
  EXPECT_EQ(left, (std::vector<std::string>{"p.A violates P", "p.B method 'f'"}));
}

}  // namespace
}  // namespace corvantis::e2e
