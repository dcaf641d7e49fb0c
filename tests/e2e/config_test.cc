// A project's configuration file is found without --config: in the current
// directory, then from the analysed directory up to the repository's root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEightParams =
    "class A { void f(int a, int b, int c, int d, int e, int f, int g, int h) {} }\n";

// The long-parameter findings a run reported, from its JSON report.
size_t findings(const std::string& outDir) {
  return nlohmann::json::parse(Slurp(outDir + "/report.json"))["violations"].size();
}

TEST(ConfigDiscovery, FindsTheProjectsFileAndStopsAtTheRepositoryRoot) {
  TempDir dir;
  // Above the repository: never read for a run inside it.
  dir.Write("corvantis.yaml", "rules:\n  long_params: false\n");
  dir.Write("repo/.git/HEAD", "ref: refs/heads/main\n");
  dir.Write("repo/src/deep/A.java", std::string(kEightParams));
  dir.Write("elsewhere/keep", "");
  const std::string repo = dir.path() + "/repo";
  const std::string src = repo + "/src/deep";
  const RunOptions inElsewhere{.cwd = dir.path() + "/elsewhere", .env = {}};
  const std::vector<std::string> json = {"--format", "json", "--color", "never", "--output-dir"};

  auto run = [&](std::vector<std::string> args, const std::string& out, const RunOptions& where) {
    args.insert(args.end(), json.begin(), json.end());
    args.push_back(dir.path() + "/" + out);
    return RunCorvantis(args, where);
  };

  // No file in the repository: the one above it is not taken.
  RunResult r = run({"analyze", src}, "o1", inElsewhere);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(findings(dir.path() + "/o1"), 1u);

  // The repository's own file, found from a directory two levels down.
  dir.Write("repo/.corvantis.yaml", "rules:\n  long_params: false\n");
  r = run({"analyze", src}, "o2", inElsewhere);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Using configuration " + repo + "/.corvantis.yaml\n");
  EXPECT_EQ(findings(dir.path() + "/o2"), 0u);

  // corvantis.yaml comes before .corvantis.yaml in the same directory.
  dir.Write("repo/corvantis.yaml", "thresholds:\n  max_params: 9\n");
  r = run({"analyze", src}, "o3", inElsewhere);
  EXPECT_EQ(r.err, "Using configuration " + repo + "/corvantis.yaml\n");

  // The current directory comes first of all.
  dir.Write("elsewhere/corvantis.json", R"({"thresholds": {"max_params": 3}})");
  r = run({"analyze", src}, "o4", inElsewhere);
  EXPECT_EQ(r.err, "Using configuration corvantis.json\n");
  EXPECT_EQ(findings(dir.path() + "/o4"), 1u);

  // --no-config takes the defaults; naming a file as well is a contradiction.
  r = run({"analyze", src, "--no-config"}, "o5", inElsewhere);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(findings(dir.path() + "/o5"), 1u);
  r = run({"analyze", src, "--no-config", "--config", repo + "/corvantis.yaml"}, "o6", inElsewhere);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--config and --no-config cannot be used together"), std::string::npos) << r.err;
}

// The configuration's output.formats stands in for --format; the option, when
// given, replaces it; a word no format has is refused before any work.
TEST(ConfigFormats, TheFilesFormatsAreTheDefaultOfFormat) {
  TempDir dir;
  dir.Write("src/A.java", std::string(kEightParams));
  const std::string config = dir.Write("c.yaml", "output:\n  formats: [json, sarif]\n");
  const std::string src = dir.path() + "/src";
  const std::string out = dir.path() + "/out";

  RunResult r = RunCorvantis({"analyze", src, "--config", config, "--color", "never", "--output-dir", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "✓ Written: " + out + "/report.sarif\n");
  EXPECT_EQ(findings(out), 1u);

  r = RunCorvantis(
      {"analyze", src, "--config", config, "--color", "never", "--output-dir", out + "2", "--format", "txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::exists(out + "2/report.txt"));
  EXPECT_FALSE(fs::exists(out + "2/report.json"));

  const std::string bad = dir.Write("bad.yaml", "output:\n  formats: [json, pdf]\n");
  r = RunCorvantis({"analyze", src, "--config", bad, "--color", "never", "--output-dir", out + "3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("unknown output.formats entry \"pdf\": valid values are console, json, txt, html, "
                       "mermaid, dot, sarif"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out + "3"));
}

// Generated code is the generator's: by default none of its types is judged,
// and its copies of one another are no duplicates.
TEST(GeneratedCode, SkippedUnlessTheConfigurationAsksForIt) {
  TempDir dir;
  std::string block;
  for (int i = 0; i < 8; ++i)
    block += "    total += values[" + std::to_string(i) + "] * " + std::to_string(i + 3) + ";\n";
  const std::string method =
      "  int sum(int[] values) {\n    int total = 0;\n" + block + "    return total;\n  }\n";
  const std::string params = "  void f(int a, int b, int c, int d, int e, int f, int g, int h) {}\n";
  dir.Write("src/GenA.java", "package p;\n@javax.annotation.processing.Generated(\"tool\")\nclass GenA {\n" +
                                 method + params + "  static class Inner {\n" + params + "  }\n}\n");
  dir.Write(
      "src/GenB.java",
      "package p;\nimport jakarta.annotation.Generated;\n@Generated(value = \"tool\", date = \"2026\")\n"
      "public final class GenB {\n" +
          method + "}\n");
  dir.Write("src/Own.java", "package p;\nclass Own {\n" + params + "}\n");
  dir.Write("all.yaml", "filters:\n  skip_generated: false\n");
  const RunOptions here{.cwd = dir.path(), .env = {}};

  auto rules = [&](const std::string& out) {
    std::vector<std::string> found;
    const auto report = nlohmann::json::parse(Slurp(dir.path() + "/" + out + "/report.json"));
    for (const auto& v : report["violations"]) {
      found.push_back(v["class"].get<std::string>() + " " + v["type"].get<std::string>());
    }
    std::sort(found.begin(), found.end());
    return found;
  };

  RunResult r = RunCorvantis({"analyze", "src", "--format", "json", "--output-dir", "skip"}, here);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(rules("skip"), (std::vector<std::string>{"p.Own Information Expert"}));
  const auto stats = nlohmann::json::parse(Slurp(dir.path() + "/skip/report.json"))["class_stats"];
  EXPECT_FALSE(stats.contains("p.GenA")) << stats.dump();

  r = RunCorvantis({"analyze", "src", "--format", "json", "--output-dir", "all", "--config", "all.yaml"},
                   here);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(rules("all"),
            (std::vector<std::string>{"p.GenA Information Expert", "p.GenA Pure Fabrication",
                                      "p.GenA.Inner Information Expert", "p.Own Information Expert"}));
}

}  // namespace
}  // namespace corvantis::e2e
