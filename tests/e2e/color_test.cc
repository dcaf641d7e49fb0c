// Colour reaches the output only where it is wanted: --color decides, then
// NO_COLOR, and auto colours terminals only (these runs write to pipes).
#include <gtest/gtest.h>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

bool hasEscape(const std::string& text) { return text.find('\033') != std::string::npos; }

TEST(Color, EveryPathFollowsTheChoice) {
  TempDir dir;
  dir.Write("src/A.java", "class A { void f(int a, int b, int c, int d, int e, int f, int g, int h) {} }\n");
  dir.Write("src/B.java", "class {\n");
  struct Case {
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> env;
    bool colour;
  } cases[] = {
      {{}, {}, true},  // the default is always
      {{}, {{"NO_COLOR", "1"}}, false},
      {{}, {{"NO_COLOR", ""}}, true},  // set but empty does not count
      {{"--color", "always"}, {{"NO_COLOR", "1"}}, true},
      {{"--color", "never"}, {}, false},
      {{"--color", "auto"}, {}, false},
      {{"--color", "NEVER"}, {}, false},
  };
  // A console report with a parse warning, help, a failing command and validate.
  const std::vector<std::vector<std::string>> commands = {
      {"analyze", "src"}, {"analyze", "--help"}, {"analyze", "missing"}, {"validate", "src"}};
  for (const auto& c : cases) {
    for (const auto& command : commands) {
      std::vector<std::string> args = command;
      args.insert(args.end(), c.options.begin(), c.options.end());
      SCOPED_TRACE(::testing::PrintToString(args) + ::testing::PrintToString(c.env));
      RunResult r = RunCorvantis(args, {.cwd = dir.path(), .env = c.env});
      // An error is plain text anyway; every other output here has colour to lose.
      if (command[1] != "missing" || !c.colour) {
        EXPECT_EQ(hasEscape(r.out + r.err), c.colour) << r.out << r.err;
      }
      EXPECT_FALSE(r.out.empty() && r.err.empty());
    }
  }
  RunResult bad = RunCorvantis({"analyze", "src", "--color", "sometimes"}, {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("unknown color \"sometimes\": valid values are always, auto, never"),
            std::string::npos)
      << bad.err;
}

TEST(Color, ReportFilesNeverCarryEscapes) {
  TempDir dir;
  dir.Write("src/A.java",
            "class A { void f(int a, int b, int c, int d, int e, int f, int g, int h) { String s = "
            "\"\\u001b[31m\"; } }\n");
  RunResult r =
      RunCorvantis({"analyze", "src", "--format", "txt,json,sarif"}, {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* file : {"out/report.txt", "out/report.json", "out/report.sarif"}) {
    EXPECT_FALSE(hasEscape(Slurp(dir.path() + "/" + file))) << file;
  }
}

}  // namespace
}  // namespace corvantis::e2e
