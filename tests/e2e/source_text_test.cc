// Files as Java reads them, or as far as the parser goes: UTF-16, Unicode
// escapes, binary content, nesting past the parser's depth and a file named
// twice. No code may be lost without a word, and lines stay those of the file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

// Over the default limit of seven parameters: one finding where it stands.
const std::string kLong = "(int a, int b, int c, int d, int e, int f, int g, int h) {}";

std::string utf16(const std::string& ascii, bool big) {
  std::string out;
  for (char c : ascii) out += big ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

nlohmann::json report(const TempDir& dir) {
  return nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
}

// "file:line method" of each long parameter list found.
std::set<std::string> longLists(const nlohmann::json& doc) {
  std::set<std::string> out;
  for (const auto& v : doc["violations"]) {
    if (v["metric"] == 8) {
      out.insert(v["file"].get<std::string>() + ":" + std::to_string(v["line"].get<int>()) + " " +
                 v["method"].get<std::string>());
    }
  }
  return out;
}

TEST(SourceText, EncodingsAndEscapesAreReadAtTheLinesAsWritten) {
  TempDir dir;
  dir.Write("src/p/Wide.java",
            "\xFF\xFE" + utf16("package p;\nclass Wide {\n  void f" + kLong + "\n}\n", false));
  dir.Write("src/p/Narrow.java", utf16("package p;\nclass Narrow {}\n", true));
  // The comment ends early and the name is Visible, as javac reads them; the
  // escaped line feed moves no line of the file.
  dir.Write("src/p/Escaped.java",
            "package p;\n/* \\u002a\\u002f class HiddenA {} /* */\nclass \\u0056isible { // \\u000a\n"
            "  void g" +
                kLong + "\n}\n");
  dir.Write("src/p/Blob.java", std::string("\xCA\xFE\xBA\xBE\0\0\0\x3D\0\x1F", 10));

  RunResult r = RunCorvantis({"analyze", "src", "--format", "json", "--color", "never"},
                             {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.err,
      "⚠ Skipped 1 path(s):\n  \"src/p/Blob.java\": binary content, not Java source (NUL bytes that are "
      "not UTF-16)\n");
  auto doc = report(dir);
  std::set<std::string> classes;
  for (const auto& [name, stats] : doc["class_stats"].items()) classes.insert(name);
  EXPECT_EQ(classes, (std::set<std::string>{"p.HiddenA", "p.Narrow", "p.Visible", "p.Wide"}));
  EXPECT_EQ(longLists(doc), (std::set<std::string>{"src/p/Escaped.java:4 g", "src/p/Wide.java:3 f"}));
}

TEST(SourceText, NestingPastTheParsersDepthIsNamedAndTheRestAnalysed) {
  TempDir dir;
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "class C" + std::to_string(i) + " {\n";
  deep += "void lost" + kLong + "\n";
  for (int i = 0; i < 299; ++i) deep += "}\n";
  deep += "void kept" + kLong + "\n}\n";
  dir.Write("src/Deep.java", deep);
  dir.Write("src/Ok.java", "class Ok {\n  void ok" + kLong + "\n}\n");

  RunResult v = RunCorvantis({"validate", "src", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(v.status, 1);
  EXPECT_NE(
      v.out.find("Files with parse issues: 1\n\n  src/Deep.java\n    • types nested deeper than 256 at line "
                 "257: their members are skipped\n"),
      std::string::npos)
      << v.out;
  EXPECT_EQ(v.out.find("All files parsed successfully!"), std::string::npos) << v.out;

  RunResult a = RunCorvantis({"analyze", "src", "--format", "json", "--color", "never"},
                             {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.err, "⚠ Parse warnings in 1 file(s)\n");
  EXPECT_EQ(longLists(report(dir)), (std::set<std::string>{"src/Deep.java:601 kept", "src/Ok.java:2 ok"}));
}

TEST(SourceText, AFileNamedTwiceIsAnalysedOnce) {
  TempDir dir;
  dir.Write("src/A.java", "class A {\n  void f" + kLong + "\n}\n");
  RunResult r =
      RunCorvantis({"analyze", "src/A.java", "./src/A.java", "--format", "json", "--color", "never"},
                   {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "⚠ Skipped 1 path(s):\n  \"./src/A.java\": the same file as \"src/A.java\"\n");
  EXPECT_EQ(longLists(report(dir)), (std::set<std::string>{"src/A.java:2 f"}));
}

}  // namespace
}  // namespace corvantis::e2e
