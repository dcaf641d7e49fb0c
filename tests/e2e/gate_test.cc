// What a CI pipeline relies on: bad input fails before any work with a clear
// message, findings fail the run only through the opt-in gate and with
// status 4, and the version can be asked for.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

// Two classes: Order has a nine-parameter method (info) and a method with ten
// branches, Item has nothing to report.
struct Project {
  // Removed with everything in it when the Project dies, so a report left by one case cannot
  // satisfy has() in the next.
  TempDir dir;
  Project() {
    std::string branches;
    // The 22 if statements plus the one path through the method give price() a cyclomatic
    // complexity of 23, the figure the gate test counts on. Changing the loop bound moves that
    // finding.
    for (int i = 0; i < 22; ++i) branches += "    if (a == " + std::to_string(i) + ") total++;\n";
    dir.Write("src/shop/Order.java",
              "package shop;\n\npublic class Order {\n  private int total;\n\n"
              "  public int price(int a, int b, int c, int d, int e, int f, int g, int h, int i) {\n" +
                  branches + "    return total + b + c + d + e + f + g + h + i;\n  }\n}\n");
    dir.Write("src/shop/Item.java", "package shop;\n\npublic class Item {\n  private String name;\n}\n");
  }
  // The temporary directory is the working directory, so src, the config files and the default
  // output directory out resolve inside it.
  RunResult run(std::vector<std::string> args) const {
    return RunCorvantis(args, {.cwd = dir.path(), .env = {}});
  }
  bool has(const std::string& relative) const { return fs::exists(fs::path(dir.path()) / relative); }
};

// Status 1 marks input that cannot be used, apart from the 4 of a tripped gate. Empty output and
// no out directory show that the run stopped before analysing or writing.
TEST(Gate, BadInputFailsBeforeAnyWork) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"analyze", "src", "--format", "pdf"},
       "unknown format \"pdf\": valid values are console, json, txt, html, mermaid, dot, sarif"},
      {{"analyze", "src", "--format", "json", "--profile", "STRICT"},
       "unknown profile \"STRICT\": valid profiles are mvp, strict, legacy"},
      {{"validate", "src", "--profile", "fast"}, "unknown profile \"fast\""},
      {{"analyze", "src", "--metrics", "nonsense"},
       "unknown metrics \"nonsense\": valid values are all, basic, custom"},
      {{"analyze", "src", "--fail-on", "errors"}, "valid values are critical, warning, info"},
      {{"analyze", "src", "--max-findings", "-1"},
       "--max-findings: \"-1\" is not a whole number of 0 or more"},
      {{"analyze", "src", "--max-findings", "3x"}, "is not a whole number"},
      {{"diagram", "src", "--diagram-format", "png"},
       "unknown diagram format \"png\": valid values are mermaid, dot"},
      {{"analyze", "src", "--config", "nan.yaml"},
       "loading config: thresholds.max_lcom: must be a number from 0 to 1"},
      {{"analyze", "src", "--config", "over.json"},
       "thresholds.max_lcom: must be a number from 0 to 1, got 1.5"},
      {{"analyze", "src", "--config", "negative.yaml"},
       "thresholds.max_params: must not be negative, got -2"},
      {{"analyze", "src", "--config", "unreviewed.yaml"},
       "loading config: ai.max_findings: must be above 0, got 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Project p;
    // The config files are written for every case, though a case reads at most the one it names
    // after --config. A .nan needs its own check, since comparing it with 0 or with 1 is false
    // either way.
    p.dir.Write("nan.yaml", "thresholds:\n  max_lcom: .nan\n");
    p.dir.Write("over.json", R"({"thresholds": {"max_lcom": 1.5}})");
    p.dir.Write("negative.yaml", "thresholds:\n  max_params: -2\n");
    p.dir.Write("unreviewed.yaml", "ai:\n  enabled: true\n  max_findings: 0\n");
    RunResult r = p.run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(p.has("out"));
  }
}

TEST(Gate, NamesOfChoicesIgnoreLetterCase) {
  Project p;
  // The format option takes a comma-separated list, so this run writes two reports, and neither
  // name is spelled as the error messages list it.
  RunResult r = p.run({"analyze", "src", "--format", "SARIF,Json", "--metrics", "BASIC"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(p.has("out/report.sarif"));
  EXPECT_TRUE(p.has("out/report.json"));
  r = p.run({"diagram", "src", "--diagram-format", "DOT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(p.has("out/classes.dot"));
}

TEST(Gate, UnknownConfigurationKeysWarnAndTheRunGoesOn) {
  Project p;
  // One key is a letter short inside a known section, the other is an unknown section. Both draw a
  // warning with a suggestion and status stays 0, unlike a known key with a bad value, which ends
  // the run with 1.
  p.dir.Write("c.yaml", "thresholds:\n  max_param: 3\nrulez:\n  x: 1\n");
  RunResult r = p.run({"analyze", "src", "--config", "c.yaml", "--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("c.yaml: unknown configuration key \"thresholds.max_param\" (did you mean "
                       "\"thresholds.max_params\"?)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("unknown configuration key \"rulez\" (did you mean \"rules\"?)"), std::string::npos)
      << r.err;
  EXPECT_TRUE(p.has("out/report.json"));
}

// The limits are tried around Order's two findings. --max-findings is the highest count that
// passes: 2 gives 0, 1 gives 4. --fail-on takes the named severity or worse, so warning trips on
// the critical finding. With both options one is enough: two findings are within 5, yet info gives
// 4.
TEST(Gate, FindingsFailTheRunOnlyThroughTheGate) {
  // Order gives one long parameter list (info) and one complexity finding
  // (23 against 10: critical).
  struct Case {
    std::vector<std::string> gate;
    int status;
  } cases[] = {
      {{}, 0},
      {{"--fail-on", "critical"}, 4},
      {{"--fail-on", "Warning"}, 4},
      {{"--fail-on", "info"}, 4},
      {{"--max-findings", "2"}, 0},
      {{"--max-findings", "1"}, 4},
      {{"--max-findings", "0"}, 4},
      {{"--max-findings", "5", "--fail-on", "info"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.gate));
    Project p;
    std::vector<std::string> args = {"analyze", "src", "--format", "json"};
    args.insert(args.end(), c.gate.begin(), c.gate.end());
    RunResult r = p.run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(p.has("out/report.json"));  // the reports are written either way
    // Compares two truths, so the message must appear with status 4 and be absent with status 0.
    EXPECT_EQ(r.err.find("Failing the run:") != std::string::npos, c.status == 4) << r.err;
  }
  // Only critical findings count for --fail-on critical.
  Project p;
  // Replaces Order with one method of eight parameters and no branches, leaving an info finding
  // and no critical one. The same tree then passes at critical and fails at info.
  p.dir.Write(
      "src/shop/Order.java",
      "package shop;\nclass Order { void f(int a, int b, int c, int d, int e, int f, int g, int h) {} }\n");
  EXPECT_EQ(p.run({"analyze", "src", "--format", "json", "--fail-on", "critical"}).status, 0);
  EXPECT_EQ(p.run({"analyze", "src", "--format", "json", "--fail-on", "info"}).status, 4);
}

TEST(Gate, ARepeatedSingleValueOptionTakesTheLastValue) {
  Project p;
  // Had the first --output-dir counted, first would exist. The last --fail-on is critical, which
  // Order's complexity of 23 trips, hence 4.
  RunResult r = p.run({"analyze", "src", "--format", "json", "--output-dir", "first", "--output-dir",
                       "second", "--fail-on", "info", "--fail-on", "critical"});
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_TRUE(p.has("second/report.json"));
  EXPECT_FALSE(p.has("first"));
}

TEST(Gate, QuietKeepsTheSummaryAndLeavesOutTheFindings) {
  Project p;
  // The full run is the control: it shows that the Violations heading is there to be left out.
  RunResult full = p.run({"analyze", "src", "--color", "never"});
  RunResult quiet = p.run({"analyze", "src", "--color", "never", "--quiet"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  for (const char* kept :
       {"▸ Summary", "Total violations: 2", "▸ Top Problematic Classes", "shop.Order [2 violations]"}) {
    EXPECT_NE(quiet.out.find(kept), std::string::npos) << kept << "\n" << quiet.out;
  }
  EXPECT_NE(full.out.find("▸ Violations"), std::string::npos);
  EXPECT_EQ(quiet.out.find("▸ Violations"), std::string::npos) << quiet.out;
  EXPECT_EQ(quiet.out.find("price"), std::string::npos) << quiet.out;
}

TEST(Gate, VersionFlagAndCommandAgree) {
  RunResult flag = RunCorvantis({"--version"});
  RunResult command = RunCorvantis({"version"});
  EXPECT_EQ(flag.status, 0);
  EXPECT_EQ(command.status, 0);
  // The version is matched up to its leading 0 and dot, so a later 0.x release still passes.
  EXPECT_TRUE(flag.out.starts_with("corvantis version 0.")) << flag.out;
  EXPECT_EQ(flag.out, command.out);
  EXPECT_EQ(flag.out.back(), '\n');
}

}  // namespace
}  // namespace corvantis::e2e
