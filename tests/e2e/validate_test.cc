/*
 * Runs the validate command as a child process on small Java trees and checks its exit status and
 * printed summary. Whole summaries are compared with stored texts, while the file selection cases
 * reduce the output to two numbers, parsed files and discovered types. The sources are shared by
 * the tests and their type counts are known, so a wrongly chosen or skipped file shows up as a
 * changed pair.
 */
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

// Counts as two types, A and the nested Inner, while kB counts as one. A run over both therefore
// gives 2 files and 3 types.
const std::string kA = "package p;\n\npublic class A {\n  static class Inner {}\n}\n";
const std::string kB = "package p;\nclass B {}\n";
const std::string kBad = "package p\nclass Bad {}\n";  // missing ";"
const std::string kWorse = "class {\n}\n";             // missing name

std::string expected(const std::string& name) {
  return Slurp(std::string(CORVANTIS_TESTDATA) + "/validate/" + name);
}

RunOptions in(const TempDir& dir) { return RunOptions{dir.path(), {}}; }

// Removes terminal colour sequences, which could otherwise sit inside a phrase that a test
// searches for.
std::string plain(const std::string& s) { return std::regex_replace(s, std::regex("\033\\[[0-9;]*m"), ""); }

// The "Files parsed" and "Types discovered" figures of a summary.
std::pair<int, int> counts(const std::string& out) {
  std::smatch m;
  std::string p = plain(out);
  // [^]* matches any character including a newline, which a dot would not, so the two figures may
  // stand on different lines. They must come in this order. Without a match the result is {-1,
  // -1}, which equals no expected pair.
  if (!std::regex_search(p, m, std::regex("Files parsed: (\\d+)[^]*Types discovered: (\\d+)")))
    return {-1, -1};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

TEST(Validate, SummaryText) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> args;
    const char* want;
    int status;
  };
  const std::vector<Case> cases = {
      {"clean", {{"src/p/A.java", kA}, {"src/p/B.java", kB}}, {"validate", "src"}, "clean.txt", 0},
      {"empty", {{"src/README", "no java here"}}, {"validate", "src"}, "empty.txt", 0},
      {"issues",
       {{"src/p/A.java", kA}, {"src/p/B.java", kB}, {"src/p/Bad.java", kBad}, {"src/q/Worse.java", kWorse}},
       {"validate", "src"},
       "issues.txt",
       1},
  };
  // Each case gets its own directory, so files of one case cannot change the counts of the next.
  // Standard output must equal the stored text byte for byte, and standard error must stay empty
  // even when issues make the status 1.
  for (const auto& c : cases) {
    TempDir dir;
    for (const auto& [path, text] : c.files) dir.Write(path, text);
    RunResult r = RunCorvantis(c.args, in(dir));
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, expected(c.want)) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

// The tree is built so that few files qualify by default: validating "a" gives 1 file and 2 types,
// which is A.java alone, without build/X.java, test/T.java and ATest.java. Validating "." adds
// only b/B.java, giving 2 and 3, since Readme.JAVA fails the suffix test.
TEST(Validate, FileSelection) {
  TempDir dir;
  dir.Write("a/A.java", kA);
  dir.Write("b/B.java", kB);
  dir.Write("a/build/X.java", kB);
  dir.Write("a/test/T.java", kB);
  dir.Write("a/ATest.java", kB);
  dir.Write("Readme.JAVA", kB);
  struct Case {
    std::vector<std::string> args;
    int parsed, types;
  };
  const std::vector<Case> cases = {
      {{"validate", "a"}, 1, 2},
      {{"validate", "a", "b"}, 1, 2},           // later arguments after a directory are ignored
      {{"validate", "--dir", "a", "b"}, 1, 2},  // --dir wins over the path
      {{"validate", "--dir", "b", "--files", "a/A.java"}, 1, 1},
      {{"validate", "--files", "a/A.java,b/B.java"}, 2, 3},
      {{"validate", "a/A.java", "b/B.java"}, 2, 3},  // a file makes every argument a file
      {{"validate", "Readme.JAVA"}, 1, 1},           // named files skip the suffix test
      {{"validate", "a/ATest.java"}, 1, 1},          // and the filters
      {{"validate", "--dir", "missing"}, 0, 0},      // a missing --dir is an empty analysis
      {{"validate", "--filter", "pkg:q", "."}, 0, 0},
      {{"validate", "--filter", "q", "."}, 2, 3},  // no "pkg:" prefix: no effect
      {{"validate", "--filter", "pkg:", "."}, 2, 3},
      {{"validate", "--exclude", "A*.java", "."}, 1, 1},
      {{"validate", "--include", "B.java", "."}, 1, 1},
  };
  for (const auto& c : cases) {
    RunResult r = RunCorvantis(c.args, in(dir));
    std::string label = ::testing::PrintToString(c.args);
    // Selecting no file at all is still a success, so the 0, 0 cases expect status 0 too.
    EXPECT_EQ(r.status, 0) << label << r.err;
    EXPECT_EQ(counts(r.out), std::make_pair(c.parsed, c.types)) << label;
  }
}

TEST(Validate, Failures) {
  TempDir dir;
  dir.Write("A.java", kA);
  RunResult none = RunCorvantis({"validate"}, in(dir));
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("specify a path, --dir, or --files\n"), std::string::npos) << none.err;

  // The quote in the name shows both forms in one message: escaped inside the quoted path, and raw
  // in the stat text after it.
  RunResult missing = RunCorvantis({"validate", "no\"such"}, in(dir));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot access \"no\\\"such\": stat no\"such: no such file or directory\n"),
            std::string::npos)
      << missing.err;

  // An unreadable file counts as an issue, not as parsed.
  RunResult unreadable = RunCorvantis({"validate", "--files", "gone/X.java"}, in(dir));
  EXPECT_EQ(unreadable.status, 1);
  std::string p = plain(unreadable.out);
  EXPECT_NE(p.find("Files parsed: 0\n"), std::string::npos) << p;
  EXPECT_NE(p.find("Files with parse issues: 1\n\n  gone/X.java\n    • open gone/X.java: "),
            std::string::npos)
      << p;
  EXPECT_TRUE(p.ends_with("Parse success rate: 0.0%\n")) << p;

  // The same class in two files of one package is one type.
  dir.Write("dup/A.java", kA);
  // Both A.java files declare p.A and its Inner, so 2 files parse, but the 4 declarations count as
  // 2 types.
  RunResult dup = RunCorvantis({"validate", "."}, in(dir));
  EXPECT_EQ(counts(dup.out), std::make_pair(2, 2));
}

TEST(Validate, ExampleProject) {
  RunResult r = RunCorvantis({"validate", std::string(CORVANTIS_SOURCE_DIR) + "/examples/bookshop"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(plain(r.out).find("All files parsed successfully!"), std::string::npos);
}

}  // namespace
}  // namespace corvantis::e2e
