#include "internal/metrics/duplicate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvantis::metrics {
namespace {

// The nine statements of the block copied around in these tests.
const std::vector<std::string> kBlock = {"int a = load();", "int b = a * 2;", "int c = a + b;",
                                         "log(c);",         "save(a);",       "save(b);",
                                         "save(c);",        "flush();",       "return c;"};

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<std::string> Filler(const std::string& tag, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(tag + "(" + std::to_string(i) + ");");
  return out;
}

// "file:line message" of each finding, in the order returned.
std::vector<std::string> Summary(const std::vector<Violation>& found) {
  std::vector<std::string> out;
  for (const auto& v : found) out.push_back(v.File + ":" + std::to_string(v.Line) + " " + v.Message);
  return out;
}

TEST(Duplicate, NineLineBlockWithWindowSixMergesIntoOneFinding) {
  DuplicateDetector d = NewDuplicateDetector(6);
  d.AddFile("src/main/java/com/acme/Order.java", "com.acme.Order",
            Join(Concat({{"package com.acme;", ""}, kBlock})));
  d.AddFile("model/Invoice.java", "Invoice", Join(Concat({{"class Invoice {"}, kBlock, {"}"}})));
  std::vector<Violation> found = d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  const Violation& v = found[0];
  EXPECT_EQ(v.File, "src/main/java/com/acme/Order.java");
  EXPECT_EQ(v.Line, 3);
  EXPECT_EQ(v.Class, "com.acme.Order");
  EXPECT_EQ(v.Method, "");
  EXPECT_EQ(ToString(v.Type), "Pure Fabrication");
  EXPECT_EQ(ToString(v.Severity), "warning");
  EXPECT_EQ(v.Metric, 9);
  EXPECT_EQ(v.Message,
            "violates Pure Fabrication (GRASP): duplicate block (9 lines 3-11) also in "
            "model/Invoice.java:2-10");
  std::map<std::string, std::string> want = {
      {"grasp_remediation",
       "Apply Pure Fabrication — extract shared behavior into a reusable fabricated class"},
      {"source_file", "src/main/java/com/acme/Order.java"},
      {"source_lines", "3-11"},
      {"duplicate_file", "model/Invoice.java"},
      {"duplicate_lines", "2-10"},
      {"duplicate_size", "9"},
      {"duplicate_snippet",
       "int a = load();\nint b = a * 2;\nint c = a + b;\nlog(c);\nsave(a);\nsave(b);\nsave(c);\n"
       "flush();\nreturn c;"},
  };
  EXPECT_EQ(v.Details, want);
}

TEST(Duplicate, Cases) {
  struct Case {
    const char* name;
    int64_t window;
    std::vector<std::pair<std::string, std::vector<std::string>>> files;  // path, lines
    std::vector<std::string> want;
  };
  const std::vector<std::string> six(kBlock.begin(), kBlock.begin() + 6);
  const std::vector<std::string> five(kBlock.begin(), kBlock.begin() + 5);
  // The same block with noise a duplicate must see through: blank, comment,
  // brace and "});" lines, other indentation and runs of blanks and tabs.
  const std::vector<std::string> noisy = {"  int a  =\tload();",
                                          "",
                                          "// note",
                                          "int b = a * 2;",
                                          "{",
                                          "  int  c = a + b;",
                                          "}",
                                          "/* more */",
                                          " * star",
                                          "});",
                                          "log(c);",
                                          "save(a);",
                                          "save(b);",
                                          "\tsave(c);",
                                          "flush();",
                                          "return c;   "};
  const std::vector<Case> cases = {
      {"exactly the window size in two files",
       6,
       {{"A.java", six}, {"B.java", six}},
       {"A.java:1 violates Pure Fabrication (GRASP): duplicate block (6 lines 1-6) also in B.java:1-6"}},
      {"one line short of the window", 6, {{"A.java", five}, {"B.java", five}}, {}},
      {"skipped lines and blanks do not matter; the size counts raw lines",
       6,
       {{"A.java", kBlock}, {"B.java", noisy}},
       {"A.java:1 violates Pure Fabrication (GRASP): duplicate block (9 lines 1-9) also in B.java:1-16"}},
      {"two copies in one file",
       6,
       {{"A.java", Concat({kBlock, Filler("x", 3), kBlock})}},
       {"A.java:1 violates Pure Fabrication (GRASP): duplicate block (9 lines 1-9) also in A.java:13-21"}},
      // Windows 0..7 of one run: only pairs at least six apart are recorded,
      // each diagonal merging into its own block.
      {"a run of identical lines pairs only with non-overlapping parts of itself",
       6,
       {{"A.java", std::vector<std::string>(13, "x++;")}},
       {"A.java:1 violates Pure Fabrication (GRASP): duplicate block (7 lines 1-7) also in A.java:7-13",
        "A.java:1 violates Pure Fabrication (GRASP): duplicate block (6 lines 1-6) also in A.java:8-13"}},
      {"three copies in one file give the three pairs",
       6,
       {{"A.java", Concat({kBlock, Filler("x", 3), kBlock, Filler("y", 3), kBlock})}},
       {"A.java:1 violates Pure Fabrication (GRASP): duplicate block (9 lines 1-9) also in A.java:13-21",
        "A.java:1 violates Pure Fabrication (GRASP): duplicate block (9 lines 1-9) also in A.java:25-33",
        "A.java:13 violates Pure Fabrication (GRASP): duplicate block (9 lines 13-21) also in A.java:25-33"}},
      {"three copies in three files, sorted by file then line",
       6,
       {{"b/C.java", Concat({Filler("c", 2), kBlock})}, {"a/B.java", kBlock}, {"b/A.java", kBlock}},
       {"a/B.java:1 violates Pure Fabrication (GRASP): duplicate block (9 lines 1-9) also in b/A.java:1-9",
        "b/C.java:3 violates Pure Fabrication (GRASP): duplicate block (9 lines 3-11) also in a/B.java:1-9",
        "b/C.java:3 violates Pure Fabrication (GRASP): duplicate block (9 lines 3-11) also in b/A.java:1-9"}},
      {"a window of one line does not merge across a skipped line",
       1,
       {{"A.java", {"go();", "", "go();", "stop();"}}},
       {"A.java:1 violates Pure Fabrication (GRASP): duplicate block (1 lines 1-1) also in A.java:3-3"}},
      {"window size 0 finds nothing", 0, {{"A.java", kBlock}, {"B.java", kBlock}}, {}},
      {"a window larger than every file finds nothing",
       int64_t{1} << 40,
       {{"A.java", kBlock}, {"B.java", kBlock}},
       {}},
      {"negative window size finds nothing", -3, {{"A.java", kBlock}, {"B.java", kBlock}}, {}},
      {"long paths are shortened in the message",
       6,
       {{"src/main/java/com/acme/Order.java", six}, {"src/main/java/com/acme/Copy.java", six}},
       {"src/main/java/com/acme/Order.java:1 violates Pure Fabrication (GRASP): duplicate block "
        "(6 lines 1-6) also in .../com/acme/Copy.java:1-6"}},
  };
  for (const Case& c : cases) {
    DuplicateDetector d = NewDuplicateDetector(c.window);
    for (const auto& [path, lines] : c.files) d.AddFile(path, "C", Join(lines));
    EXPECT_EQ(Summary(d.FindDuplicates()), c.want) << c.name;
  }
}

TEST(Duplicate, FileAddedOncePerTopLevelTypeIsNotItsOwnDuplicate) {
  DuplicateDetector d = NewDuplicateDetector(6);
  std::string text = Join(Concat({{"class First {}", "class Second {}"}, kBlock}));
  d.AddFile("Two.java", "First", text);
  d.AddFile("Two.java", "Second", text);
  d.AddFile("Other.java", "Other", Join(kBlock));
  std::vector<Violation> found = d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Class, "First");
  EXPECT_EQ(found[0].Message,
            "violates Pure Fabrication (GRASP): duplicate block (9 lines 3-11) also in Other.java:1-9");
}

TEST(Duplicate, SnippetIsCutAt500Bytes) {
  // Six lines of 99 characters plus the line breaks: 599 bytes.
  std::vector<std::string> lines;
  for (char c = 'a'; c < 'g'; ++c) lines.push_back(std::string(99, c));
  DuplicateDetector d = NewDuplicateDetector(6);
  d.AddFile("A.java", "A", Join(lines));
  d.AddFile("B.java", "B", Join(lines));
  std::vector<Violation> found = d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  std::string full = Join(lines);
  EXPECT_EQ(found[0].Details.at("duplicate_snippet"), full.substr(0, 500) + "...");
}

TEST(Duplicate, SnippetCutNeverSplitsACharacter) {
  std::vector<std::string> lines(6, std::string(98, 'x'));
  lines[5] = std::string(4, 'y') + "é" + std::string(80, 'z');  // é: bytes 499 and 500 (from 0)
  DuplicateDetector d = NewDuplicateDetector(6);
  d.AddFile("A.java", "A", Join(lines));
  d.AddFile("B.java", "B", Join(lines));
  std::vector<Violation> found = d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  std::string full = Join(lines);
  EXPECT_EQ(found[0].Details.at("duplicate_snippet"), full.substr(0, 499) + "...");
}

TEST(Duplicate, OversizedGroupsPairOnlyWithTheirFirstCopy) {
  auto run = [](size_t maxCopies, const std::vector<std::vector<std::string>>& files) {
    DuplicateDetector d(6, maxCopies);
    for (size_t i = 0; i < files.size(); ++i)
      d.AddFile("F" + std::to_string(i) + ".java", "C", Join(files[i]));
    return Summary(d.FindDuplicates());
  };
  const std::string head = " violates Pure Fabrication (GRASP): duplicate block ";
  // Within the bound every pair of copies is reported.
  EXPECT_EQ(run(3, {kBlock, kBlock, kBlock}).size(), 3u);
  EXPECT_EQ(run(kMaxWindowCopies, {kBlock, kBlock, kBlock, kBlock}).size(), 6u);
  // Past it, each later copy is reported once, against the first.
  EXPECT_EQ(run(3, {kBlock, kBlock, kBlock, kBlock}),
            (std::vector<std::string>{"F0.java:1" + head + "(9 lines 1-9) also in F1.java:1-9",
                                      "F0.java:1" + head + "(9 lines 1-9) also in F2.java:1-9",
                                      "F0.java:1" + head + "(9 lines 1-9) also in F3.java:1-9"}));
  // Long runs of one line (table data): one finding per other file, none within a file.
  const std::vector<std::string> nulls(40, "null,");
  EXPECT_EQ(run(3, {nulls}), std::vector<std::string>{});
  EXPECT_EQ(run(3, {nulls, Concat({{"Object[] t = {"}, nulls})}),
            (std::vector<std::string>{"F0.java:1" + head + "(6 lines 1-6) also in F1.java:2-7"}));
}

TEST(Duplicate, Helpers) {
  EXPECT_EQ(normalizeLine("a \t  b\t\tc"), "a b c");
  EXPECT_EQ(normalizeLine("x\vy"), "x\vy");
  EXPECT_EQ(normalizeLine("a\xff"
                          "b\xc3"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(normalizeLine("é"), "é");
  EXPECT_EQ(hashStr(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(hashStr("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(hashStr("foobar"), 0x85944171f73967e8ULL);
  EXPECT_EQ(shortPath("src/main/java/com/acme/Order.java"), ".../com/acme/Order.java");
  EXPECT_EQ(shortPath("model/Order.java"), "model/Order.java");
  EXPECT_EQ(shortPath("a/b/c.java"), "a/b/c.java");
  EXPECT_EQ(shortPath("/a/b/c.java"), ".../a/b/c.java");
  EXPECT_EQ(canonicalKey("b.java", 1, 6, "a.java", 3, 8), "a.java:3-8|b.java:1-6");
  EXPECT_EQ(canonicalKey("a.java", 1, 6, "a.java", 10, 15), "a.java:1-6|a.java:10-15");
}

}  // namespace
}  // namespace corvantis::metrics
