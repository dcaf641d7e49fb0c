// A baseline accepts today's findings so that a gate fails on new ones only;
// findings are matched without line numbers, so moved code stays accepted.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include <fmt/format.h>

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
      "{\n  \"version\": 1,\n  \"findings\": [\n    {\"file\": \"src/A.java\", \"class\": \"p.A\", "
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

// The project's configuration names its baseline, relative to itself, so
// every run from any directory gates on new findings only.
TEST(Baseline, TheConfigurationNamesIt) {
  Project p;
  p.dir.Write("corvantis.yaml", "baseline: accepted.json\n");
  // Missing, it is an error, unless this run writes it.
  RunResult r = p.analyze({});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("reading baseline: open "), std::string::npos) << r.err;
  r = p.analyze({"--write-baseline", "accepted.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(p.report("report.json")["class_stats"]["p.A"]["violations"], 3) << "written runs list all";

  r = RunCorvantis({"analyze", ".", "--format", "json", "--output-dir", "../out", "--fail-on", "info"},
                   {.cwd = p.dir.path() + "/src", .env = {}});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto report = p.report("report.json");
  EXPECT_TRUE(report["violations"].is_null());
  // Accepted findings no longer make their class stand out.
  EXPECT_EQ(report["class_stats"]["p.A"]["violations"], 0);
}

TEST(Baseline, AFileThatCannotServeIsAnErrorNeverEverythingNew) {
  Project p;
  p.dir.Write("corrupt.json", "{\"version\": 1, \"findings\": [");
  p.dir.Write("newer.json", "{\"version\": 2, \"findings\": []}");
  p.dir.Write("shape.json", "{\"version\": 1, \"findings\": [{\"file\": \"src/A.java\"}]}");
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

// The adoption path on a whole project: init accepts today's findings, a new
// fault is the one finding that fails the gate, and moved code is not new.
TEST(Baseline, InitAcceptsTodaysFindingsOnTheExampleProject) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::copy(std::string(CORVANTIS_SOURCE_DIR) + "/examples/bookshop", dir.path(), fs::copy_options::recursive);
  const RunOptions here{.cwd = dir.path(), .env = {}};
  auto analyze = [&] {
    return RunCorvantis({"analyze", "src", "--format", "json", "--fail-on", "info", "--color", "never"},
                        here);
  };

  RunResult r = RunCorvantis({"init", "--color", "never"}, here);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("corvantis init . --baseline-now --force"), std::string::npos) << r.out;
  r = RunCorvantis({"init", "--baseline-now"}, here);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;

  r = RunCorvantis({"init", ".", "--baseline-now", "--force", "--color", "never"}, here);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto accepted = nlohmann::json::parse(Slurp(dir.path() + "/corvantis-baseline.json"))["findings"];
  ASSERT_GT(accepted.size(), 5u);
  EXPECT_NE(r.out.find(fmt::format("Baseline of {} finding(s) written to ./corvantis-baseline.json",
                                   accepted.size())),
            std::string::npos)
      << r.out;
  EXPECT_NE(Slurp(dir.path() + "/corvantis.yaml").find("\nbaseline: \"corvantis-baseline.json\"\n"),
            std::string::npos);
  r = analyze();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Using configuration corvantis.yaml"), std::string::npos) << r.err;

  // Every file's lines shifted: the same findings, none new.
  const fs::path sources = fs::path(dir.path()) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    if (entry.path().extension() != ".java") continue;
    const std::string text = Slurp(entry.path().string());
    const size_t afterPackage = text.find('\n') + 1;
    dir.Write(fs::relative(entry.path(), dir.path()).string(),
              text.substr(0, afterPackage) + "\n// reformatted\n\n" + text.substr(afterPackage));
  }
  r = analyze();
  EXPECT_EQ(r.status, 0) << r.err;

  const std::string manager = "src/main/java/com/bookshop/admin/StoreManager.java";
  std::string text = Slurp(dir.path() + "/" + manager);
  // It uses a field, so the class's cohesion finding stays as it was.
  text.insert(
      text.rfind('}'),
      "    void audit(int a, int b, int c, int d, int e, int f, int g, int h) { auditLog.clear(); }\n");
  dir.Write(manager, text);
  r = analyze();
  EXPECT_EQ(r.status, 4) << r.err;
  const auto fresh = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"))["violations"];
  ASSERT_EQ(fresh.size(), 1u) << fresh.dump(1);
  EXPECT_EQ(fresh[0]["method"], "audit");
}

}  // namespace
}  // namespace corvantis::e2e
