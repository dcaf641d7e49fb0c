// A baseline accepts today's findings so that a gate fails on new ones only;
// findings are matched without line numbers, so moved code stays accepted.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

std::string overload(const std::string& type) {
  return "  void f(" + type + " a, int b, int c, int d, int e, int f, int g, int h) {}\n";
}

struct Project {
  TempDir dir;
  RunOptions here{.cwd = dir.path(), .env = {}};

  Project() {
    // Two findings with one key (overloads of one name) and one of another.
    dir.Write("src/A.java",
              "package p;\nclass A {\n" + overload("int") + overload("long") +
                  "  void h(int a, int b, int c, int d, int e, int f, int g, int h, int i) {}\n}\n");
  }
  RunResult analyze(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"analyze", "src", "--format", "json,sarif", "--color", "never"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCorvantis(args, here);
  }
  nlohmann::json report(const std::string& name) const {
    return nlohmann::json::parse(Slurp(dir.path() + "/out/" + name));
  }
};

TEST(Baseline, OnlyNewFindingsAreReportedAndGated) {
  Project p;
  RunResult r = p.analyze({"--write-baseline", "baseline.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string written = Slurp(p.dir.path() + "/baseline.json");
  // Sorted, one finding a line, with the format's version.
  EXPECT_TRUE(written.starts_with(
      "{\n  \"version\": 1,\n  \"findings\": [\n    {\"file\": \"A.java\", \"class\": \"p.A\", "
      "\"method\": \"f\", \"rule\": \"CV001\", "))
      << written;
  EXPECT_EQ(nlohmann::json::parse(written)["findings"].size(), 3u);

  // Unchanged code: nothing new, the gate passes, the summary counts what was accepted.
  r = p.analyze({"--baseline", "baseline.json", "--fail-on", "info", "--format", "console"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Baselined (not listed): 3"), std::string::npos) << r.out;
  EXPECT_TRUE(p.report("report.json")["violations"].is_null());

  // Moved code (lines shifted, methods reordered) is the same code.
  p.dir.Write("src/A.java",
              "package p;\n\n// moved\nclass A {\n  void h(int a, int b, int c, int d, int e,\n         int "
              "f, int g, int h, int i) {}\n\n" +
                  overload("long") + "\n" + overload("int") + "}\n");
  r = p.analyze({"--baseline", "baseline.json", "--fail-on", "info"});
  EXPECT_EQ(r.status, 0) << r.err;

  // One new fault, even of a key the baseline holds twice, is one new finding.
  p.dir.Write("src/A.java",
              "package p;\nclass A {\n" + overload("int") + overload("long") + overload("short") +
                  "  void h(int a, int b, int c, int d, int e, int f, int g, int h, int i) {}\n}\n");
  r = p.analyze({"--baseline", "baseline.json", "--fail-on", "info"});
  EXPECT_EQ(r.status, 4) << r.err;
  const auto violations = p.report("report.json")["violations"];
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0]["line"], 5);
  const auto results = p.report("report.sarif")["runs"][0]["results"];
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0]["baselineState"], "new");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(results[i]["baselineState"], "unchanged");

  // Rewritten, the baseline follows the code: a fixed finding drops out.
  p.dir.Write("src/A.java", "package p;\nclass A {\n" + overload("int") + "}\n");
  ASSERT_EQ(p.analyze({"--baseline", "baseline.json", "--write-baseline", "baseline.json"}).status, 0);
  EXPECT_EQ(nlohmann::json::parse(Slurp(p.dir.path() + "/baseline.json"))["findings"].size(), 1u);
}

TEST(Baseline, AFileThatCannotServeIsAnErrorNeverEverythingNew) {
  Project p;
  p.dir.Write("corrupt.json", "{\"version\": 1, \"findings\": [");
  p.dir.Write("newer.json", "{\"version\": 2, \"findings\": []}");
  p.dir.Write("shape.json", "{\"version\": 1, \"findings\": [{\"file\": \"A.java\"}]}");
  struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.json", "reading baseline: open missing.json: no such file or directory"},
      {"corrupt.json", "reading baseline corrupt.json: not a baseline file (invalid JSON)"},
      {"newer.json", "reading baseline newer.json: format 2 is newer than this program reads (1)"},
      {"shape.json",
       "reading baseline shape.json: a finding lacks one of file, class, method, rule, message"},
  };
  for (const auto& c : cases) {
    RunResult r = p.analyze({"--baseline", c.file});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace corvantis::e2e
