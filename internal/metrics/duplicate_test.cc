/*
 * These tests feed small made-up sources to the duplicate detector and compare its findings,
 * messages, details and snippets with expected text. Sources are lists of lines, built from one
 * nine-statement block and numbered filler and joined into text. That text goes into an in-memory
 * wrapper, which hands it to the detector for hashing and later serves it again when the search
 * reads snippets back. A search therefore has to come after the files are added, and removing a
 * text in between imitates a file that has vanished. The line hashing, token counting and path
 * shortening helpers are also checked directly, without a search.
 */
#include "internal/metrics/duplicate.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvantis::metrics {
namespace {

// The nine statements of the block copied around in these tests.
const std::vector<std::string> kBlock = {"int a = load();", "int b = a * 2;", "int c = a + b;",
                                         "log(c);",         "save(a);",       "save(b);",
                                         "save(c);",        "flush();",       "return c;"};

// Each line gets a break after it, the last one included. Snippets carry no final break, so tests
// that compare one with joined text drop the last byte first.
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

// Gives n distinct lines, so Filler("x", 3) is x(0); x(1); x(2);. Placed between two copies of a
// block, they keep windows that straddle the block's edge from matching elsewhere. That needs a
// tag used nowhere else in the test, as two files with the same tag share a block of their own.
std::vector<std::string> Filler(const std::string& tag, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(tag + "(" + std::to_string(i) + ");");
  return out;
}

// A detector whose snippets come from the texts added to it, as if read back
// from disk; asked lists the paths read, in order.
class Memory {
 public:
  // The callback captures this, so the detector must not outlive or leave this object. It uses
  // members that are declared after d and so are constructed later; that works because the
  // detector's constructor only stores the callback and the first call comes during a search.
  explicit Memory(int64_t window, size_t maxCopies = kMaxWindowCopies)
      : d(window, maxCopies, [this](const std::string& path) -> std::optional<std::string> {
          // One lock covers both the list of paths and the lookup. add and forget do not take it,
          // so they must not run while a search is under way.
          std::lock_guard lock(mu_);
          asked.push_back(path);
          auto it = texts_.find(path);
          if (it == texts_.end()) return std::nullopt;
          return it->second;
        }) {}

  // emplace keeps the first text given for a path, which matches the detector ignoring a path that
  // is added again. The text read back is thus the one that was hashed.
  void add(const std::string& path, const std::string& cls, const std::string& text) {
    texts_.emplace(path, text);
    d.AddFile(path, cls, text);
  }
  // The detector keeps its hashes and line numbers, so the block is still found; only reading its
  // text back gives nullopt.
  void forget(const std::string& path) { texts_.erase(path); }

  DuplicateDetector d;
  std::vector<std::string> asked;

 private:
  std::mutex mu_;  // the search reads from several threads
  std::map<std::string, std::string> texts_;
};

// "file:line message" of each finding, in the order returned.
std::vector<std::string> Summary(const std::vector<Violation>& found) {
  std::vector<std::string> out;
  for (const auto& v : found) out.push_back(v.File + ":" + std::to_string(v.Line) + " " + v.Message);
  return out;
}

TEST(Duplicate, NineLineBlockWithWindowSixMergesIntoOneFinding) {
  Memory m(6);
  m.add("src/main/java/com/acme/Order.java", "com.acme.Order",
        Join(Concat({{"package com.acme;", ""}, kBlock})));
  m.add("model/Invoice.java", "Invoice", Join(Concat({{"class Invoice {"}, kBlock, {"}"}})));
  std::vector<Violation> found = m.d.FindDuplicates();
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
  model::Details want = {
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
  // With a window of six, six lines make exactly one window and five make none, which puts the two
  // cases on either side of the limit.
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
  // Files are added in the order listed, and that order matters: of two copies, the one added
  // first is where the finding is placed. In the three-file case b/C.java comes first, so it is
  // the source against both others, although sorting then puts the finding of a/B.java ahead of
  // it.
  for (const Case& c : cases) {
    Memory m(c.window);
    for (const auto& [path, lines] : c.files) m.add(path, "C", Join(lines));
    EXPECT_EQ(Summary(m.d.FindDuplicates()), c.want) << c.name;
  }
}

// The nine lines of kBlock hold 48 tokens: a block of fewer than asked for is
// no block, however many lines it has.
TEST(Duplicate, BlocksOfTooFewTokensAreDropped) {
  // The limit is inclusive: 48 tokens satisfy a minimum of 48, while 49 drops the block. A minimum
  // of 0 switches the check off.
  for (const auto& [minTokens, want] : {std::pair{0, 1u}, {48, 1u}, {49, 0u}}) {
    Memory m(6);
    // This has to come before the files are added, because AddFile counts tokens only if a minimum
    // is already set.
    m.d.RequireTokens(minTokens);
    m.add("A.java", "A", Join(kBlock));
    m.add("B.java", "B", Join(Concat({{"class B {"}, kBlock, {"}"}})));
    EXPECT_EQ(m.d.FindDuplicates().size(), want) << minTokens;
  }
  const std::pair<std::string_view, uint32_t> lines[] = {
      {"int a = load();", 7},
      {"return \"a, b; \\\" c\" + 'x' + '\\'';", 7},
      {"x == y_1 && $z->w; // a comment of words", 11},
      {"café(1.5e3);", 7},
      {"\"unterminated", 1},
  };
  // Operators count by character, so == and && are two tokens each and -> is two as well, while $z
  // and y_1 are one word each. The third line thus gives 11 with its comment left out. A string
  // literal without its closing quote runs to the end of the line as one token.
  for (const auto& [line, want] : lines) EXPECT_EQ(CountLineTokens(line), want) << line;
}

// Without the check for a known path, the second add would pair the block in Two.java with itself
// and also report Other.java twice. The class of the first add is the one that stays on the
// finding.
TEST(Duplicate, FileAddedOncePerTopLevelTypeIsNotItsOwnDuplicate) {
  Memory m(6);
  std::string text = Join(Concat({{"class First {}", "class Second {}"}, kBlock}));
  m.add("Two.java", "First", text);
  m.add("Two.java", "Second", text);
  m.add("Other.java", "Other", Join(kBlock));
  std::vector<Violation> found = m.d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Class, "First");
  EXPECT_EQ(found[0].Message,
            "violates Pure Fabrication (GRASP): duplicate block (9 lines 3-11) also in Other.java:1-9");
}

TEST(Duplicate, SnippetIsCutAt500Bytes) {
  // Distinct lines of the given lengths, copied into two files: the snippet
  // is their text joined by line breaks, cut past 500 bytes.
  const std::vector<std::vector<size_t>> cases = {
      {99, 99, 99, 99, 99, 99},     // 599 bytes
      {98, 98, 98, 98, 98, 5},      // 500: kept whole
      {98, 98, 98, 98, 98, 6},      // 501
      {98, 98, 98, 98, 98, 5, 50},  // 500 up to a line end, then more
      std::vector<size_t>(40, 99),  // far longer than the snippet
  };
  for (const auto& lengths : cases) {
    std::vector<std::string> lines;
    // The index at the start makes each line distinct before it is padded to its length. Equal
    // lines could match at several offsets and give more than the single finding expected below.
    for (size_t i = 0; i < lengths.size(); ++i) {
      lines.push_back(std::to_string(i));
      lines.back().resize(lengths[i], 'x');
    }
    Memory m(6);
    m.add("A.java", "A", Join(lines));
    m.add("B.java", "B", Join(lines));
    std::vector<Violation> found = m.d.FindDuplicates();
    ASSERT_EQ(found.size(), 1u) << lengths.back();
    // Sizes include the breaks between lines: five lines of 98 and one of 5 are 495 bytes plus 5
    // breaks, exactly 500. The final break from Join is removed first, since it would push that
    // case over the limit.
    std::string full = Join(lines);
    full.pop_back();
    EXPECT_EQ(found[0].Details.at("duplicate_snippet"),
              full.size() > 500 ? full.substr(0, 500) + "..." : full)
        << full.size();
  }
}

// The first five lines take 99 bytes each with their breaks, so the sixth starts at byte 495 and
// its four y fill 495 to 498. A plain cut at 500 would keep only the first byte of the two-byte é,
// so the cut has to move back to 499.
TEST(Duplicate, SnippetCutNeverSplitsACharacter) {
  std::vector<std::string> lines(6, std::string(98, 'x'));
  lines[5] = std::string(4, 'y') + "é" + std::string(80, 'z');  // é: bytes 499 and 500 (from 0)
  Memory m(6);
  m.add("A.java", "A", Join(lines));
  m.add("B.java", "B", Join(lines));
  std::vector<Violation> found = m.d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  std::string full = Join(lines);
  EXPECT_EQ(found[0].Details.at("duplicate_snippet"), full.substr(0, 499) + "...");
}

TEST(Duplicate, OversizedGroupsPairOnlyWithTheirFirstCopy) {
  auto run = [](size_t maxCopies, const std::vector<std::vector<std::string>>& files) {
    Memory m(6, maxCopies);
    // The files are named in the order they are added, so the first copy of a block, where an
    // oversized group is reported, is in F0.java.
    for (size_t i = 0; i < files.size(); ++i) m.add("F" + std::to_string(i) + ".java", "C", Join(files[i]));
    return Summary(m.d.FindDuplicates());
  };
  const std::string head = " violates Pure Fabrication (GRASP): duplicate block ";
  // Within the bound every pair of copies is reported.
  EXPECT_EQ(run(3, {kBlock, kBlock, kBlock}).size(), 3u);
  // Sixteen copies are still within the bound, and pairing each with each other gives 16 * 15 / 2
  // = 120 findings. One more copy switches to the single finding checked below.
  EXPECT_EQ(run(kMaxWindowCopies, std::vector(kMaxWindowCopies, kBlock)).size(), 120u);
  // Past it, the block is reported once, at its first copy.
  EXPECT_EQ(run(3, {kBlock, kBlock, kBlock, kBlock}),
            std::vector<std::string>{"F0.java:1" + head + "(9 lines 1-9) repeated 3 times in 4 files"});
  // The two numbers count differently: the repeats leave out the first copy, 16 of 17, while the
  // files include the one it is in.
  EXPECT_EQ(run(kMaxWindowCopies, std::vector(kMaxWindowCopies + 1, kBlock)),
            std::vector<std::string>{"F0.java:1" + head + "(9 lines 1-9) repeated 16 times in 17 files"});
  // Long runs of one line (table data): one finding per other run, none within a run.
  const std::vector<std::string> nulls(40, "null,");
  // Forty equal lines give 35 equal windows, far over the bound of 3. Only the first window of the
  // run takes part, so within one file there is nothing left to pair it with.
  EXPECT_EQ(run(3, {nulls}), std::vector<std::string>{});
  // Each run contributes just its first window, so the finding covers 6 lines although 40 match.
  // The two windows left are within the bound, hence the "also in" wording rather than a repeat
  // count.
  EXPECT_EQ(run(3, {nulls, Concat({{"Object[] t = {"}, nulls})}),
            std::vector<std::string>{"F0.java:1" + head + "(6 lines 1-6) also in F1.java:2-7"});
}

TEST(Duplicate, BlockWithMoreCopiesThanTheBoundIsOneFinding) {
  // Twenty copies: two in each of eight files, one in each of four more.
  Memory m(6);
  for (int f = 0; f < 12; ++f) {
    std::vector<std::string> lines = kBlock;
    // The eight files with two copies give 16 and the other four give 4. The tag contains the file
    // number, so no window that reaches into the filler is shared between files.
    if (f < 8) lines = Concat({kBlock, Filler("own" + std::to_string(f), 3), kBlock});
    m.add(fmt::format("src/main/java/p/F{:02}.java", f), fmt::format("p.F{:02}", f), Join(lines));
  }
  std::vector<Violation> found = m.d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  const Violation& v = found[0];
  EXPECT_EQ(v.File, "src/main/java/p/F00.java");
  EXPECT_EQ(v.Line, 1);
  EXPECT_EQ(v.Class, "p.F00");
  EXPECT_EQ(ToString(v.Type), "Pure Fabrication");
  EXPECT_EQ(ToString(v.Check), ToString(model::Check::DuplicateCode));
  EXPECT_EQ(ToString(v.Severity), "warning");
  EXPECT_EQ(v.Metric, 9);
  EXPECT_EQ(v.Message,
            "violates Pure Fabrication (GRASP): duplicate block (9 lines 1-9) repeated 19 times in 12 files");
  // The duplicate_file and duplicate_lines entries name the first copy after the source, here the
  // second one in the same file, with its full path. The locations list stops after five of the 19
  // copies and shortens the paths, while the counts cover the whole group.
  model::Details want = {
      {"grasp_remediation",
       "Apply Pure Fabrication — extract shared behavior into a reusable fabricated class"},
      {"source_file", "src/main/java/p/F00.java"},
      {"source_lines", "1-9"},
      {"duplicate_file", "src/main/java/p/F00.java"},
      {"duplicate_lines", "13-21"},
      {"duplicate_size", "9"},
      {"duplicate_snippet", Join(kBlock).substr(0, Join(kBlock).size() - 1)},
      {"duplicate_copies", "19"},
      {"duplicate_files", "12"},
      {"duplicate_locations",
       ".../java/p/F00.java:13-21, .../java/p/F01.java:1-9, .../java/p/F01.java:13-21, "
       ".../java/p/F02.java:1-9, .../java/p/F02.java:13-21"},
  };
  EXPECT_EQ(v.Details, want);
}

TEST(Duplicate, SnippetsAreReadOnlyFromFilesHoldingAFinding) {
  Memory m(6);
  m.add("A.java", "A", Join(Concat({kBlock, Filler("x", 3), kBlock})));
  m.add("B.java", "B", Join(kBlock));
  m.add("C.java", "C", Join(Filler("y", 20)));
  // Three copies give three pairs: the two in A.java with each other, and each of them with the
  // one in B.java.
  EXPECT_EQ(m.d.FindDuplicates().size(), 3u);
  // Every finding sits in A, the first file with the block; it is read once.
  EXPECT_EQ(m.asked, std::vector<std::string>{"A.java"});
}

TEST(Duplicate, AFileThatCannotBeReadGivesAnEmptySnippet) {
  Memory m(6);
  m.add("A.java", "A", Join(kBlock));
  m.add("B.java", "B", Join(kBlock));
  // The text goes after hashing and before the search, so the finding must keep its line numbers,
  // which come from the stored records, and lose only its snippet.
  m.forget("A.java");
  std::vector<Violation> found = m.d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Details.at("duplicate_snippet"), "");
  EXPECT_EQ(found[0].Details.at("duplicate_lines"), "1-9");

  // The same from disk: the files are gone by the time findings are made.
  EXPECT_EQ(ReadSourceText("/nonexistent/corvantis/A.java"), std::nullopt);
  DuplicateDetector d = NewDuplicateDetector(6);
  d.AddFile("/nonexistent/corvantis/A.java", "A", Join(kBlock));
  d.AddFile("/nonexistent/corvantis/B.java", "B", Join(kBlock));
  found = d.FindDuplicates();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Details.at("duplicate_snippet"), "");
}

TEST(Duplicate, HashLinesSeesTheNormalisedLine) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Each line and what normalisation makes of it; nullopt: the line does not count.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"a \t  b\t\tc", "a b c"},
      {" \t x = 1; \t ", "x = 1;"},
      {"\f\vx = 1;\r", "x = 1;"},
      {"x\vy", "x\vy"},  // only blanks and tabs collapse
      {"x \v y", "x \v y"},
      {"x\v\vy", "x\v\vy"},
      {"a\xff"
       "b\xc3",
       "a" + fffd + "b" + fffd},
      {"s = \"\xC0\xAF\";", "s = \"" + fffd + fffd + "\";"},             // overlong form
      {"s = \"\xED\xA0\x80\";", "s = \"" + fffd + fffd + fffd + "\";"},  // surrogate
      {"s = \"\xF0\x9F\x98", "s = \"" + fffd + fffd + fffd},             // cut short
      {"s = \"\xF0\x9F\x98\x80\";", "s = \"\xF0\x9F\x98\x80\";"},
      {"é \t ü", "é ü"},
      {"{ }", "{ }"},
      {"}}", "}}"},
      {"});x", "});x"},
      {"import", "import"},
      {"importer();", "importer();"},
      {"/ / x", "/ / x"},
      {"", std::nullopt},
      {" \t\r", std::nullopt},
      {"// note", std::nullopt},
      {"  /* note */", std::nullopt},
      {"* note", std::nullopt},
      {"*/", std::nullopt},
      {"*/ x();", "*/ x();"},
      {"\t{ ", std::nullopt},
      {"}", std::nullopt},
      {"});", std::nullopt},
      {"import a.B;", std::nullopt},
      {"package a;", std::nullopt},
  };
  // Catches two different normalised lines that share a hash. Cases that normalise to the same
  // text, such as the two giving "x = 1;", are meant to meet at one entry.
  std::map<uint64_t, std::string> seen;  // hash: normalised line
  for (const auto& [line, want] : cases) {
    // A window of one line makes the window hash stand for that single line, so a skipped line
    // leaves no hash at all.
    DuplicateLines got = HashLines(line, 1);
    if (!want) {
      EXPECT_TRUE(got.Hashes.empty()) << line;
      continue;
    }
    ASSERT_EQ(got.Hashes.size(), 1u) << line;
    // The expected text is hashed the same way, so it must itself pass through normalisation
    // unchanged. Invalid UTF-8 is replaced byte by byte: a four-byte sequence cut after three
    // bytes becomes three replacement characters, not one.
    EXPECT_EQ(got.Hashes, HashLines(*want, 1).Hashes) << line;
    auto [it, fresh] = seen.emplace(got.Hashes[0], *want);
    EXPECT_EQ(it->second, *want) << line << " hashes like " << it->second;
  }
}

// Comments may span lines without a "*" on each (a license header,
// commented-out code); none of their lines counts, and code after "*/" does.
TEST(Duplicate, HashLinesSkipsEveryLineOfAComment) {
  const std::pair<std::string, std::vector<uint32_t>> cases[] = {
      {"/*\nCopyright 2024 Example\nLicensed under the terms\n*/\nint a = 1;\n", {5}},
      {"x = 1; /* starts\nstill(comment);\nends */ y();\nz();\n", {1, 3, 4}},
      {"/* a */ x = 1;\n/* a */\n", {1}},
      {"s = \"/*\";\nnext();\n// c /*\nlast();\n", {1, 2, 4}},
      {"c = '\\'';\n/** Doc\n * @param x\n */\nf();\n", {1, 5}},
      {"t = \"\"\"\n  /* kept\n  \\\"\"\" still\n  \"\"\";\n// gone\n", {1, 2, 3, 4}},
      {"* stray\n*/ g();\n", {2}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(HashLines(text, 1).RawLine, want) << text;
}

TEST(Duplicate, HashLinesCountsRawLines) {
  DuplicateLines got = HashLines("a();\n\n// c\nb();\r\n}\nc();", 2);
  // The blank line, the comment and the brace are skipped but keep their numbers. Three
  // significant lines with a window of two give 3 - 2 + 1 = 2 hashes, so Hashes is shorter than
  // RawLine here.
  EXPECT_EQ(got.RawLine, (std::vector<uint32_t>{1, 4, 6}));
  ASSERT_EQ(got.Hashes.size(), 2u);
  EXPECT_NE(got.Hashes[0], got.Hashes[1]);
  // A window's hash depends on its lines, not on where they are.
  got = HashLines("x();\ny();\nx();\ny();", 2);
  // The windows are x y, y x and x y: the first and third agree, while the middle one shows that
  // the order of the lines matters to the hash.
  EXPECT_EQ(got.Hashes[0], got.Hashes[2]);
  EXPECT_NE(got.Hashes[0], got.Hashes[1]);
  // When no window fits, the line numbers are left empty too, not just the hashes.
  for (int64_t window : {3, 0, -1}) EXPECT_TRUE(HashLines("a();\nb();", window).RawLine.empty()) << window;
}

TEST(Duplicate, FindingsDoNotDependOnTheNumberOfThreads) {
  // One block in every file (repeated), one in every sixth (pairs), a table
  // in every twentieth, with lines of each file's own between them.
  Memory m(4);
  // With the default bound of 16 copies, the block in 60 files is oversized and gets one repeat
  // finding, while the shared lines in 10 files stay within it and are reported pair by pair. The
  // tables of 30 equal lines add runs whose 27 windows each are cut down to the first.
  for (int f = 0; f < 60; ++f) {
    std::vector<std::string> lines = Concat({Filler("a" + std::to_string(f), 2), kBlock});
    if (f % 6 == 0) lines = Concat({lines, Filler("b" + std::to_string(f), 2), Filler("shared", 7)});
    if (f % 20 == 0)
      lines = Concat({lines, Filler("c" + std::to_string(f), 2), std::vector<std::string>(30, "0,")});
    m.add("F" + std::to_string(f) + ".java", "C" + std::to_string(f), Join(lines));
  }
  // Renders the details as well as the message, so a difference in snippets or in the order of
  // locations shows up too, not only one in the order of findings.
  auto render = [](const std::vector<Violation>& found) {
    std::string out;
    for (const auto& v : found) {
      out += v.File + ":" + std::to_string(v.Line) + " " + v.Class + " " + v.Message + "\n";
      for (const auto& [k, val] : v.Details) out += "  " + k + "=" + val + "\n";
    }
    return out;
  };
  const std::string want = render(m.d.FindDuplicates(1));
  // Makes sure both kinds of finding occur in the single-threaded result; otherwise the comparison
  // below could pass without covering one of them.
  EXPECT_NE(want.find("repeated"), std::string::npos);
  EXPECT_NE(want.find("also in"), std::string::npos);
  for (int threads : {2, 3, 8}) EXPECT_EQ(render(m.d.FindDuplicates(threads)), want) << threads;
}

TEST(Duplicate, Helpers) {
  EXPECT_EQ(shortPath("src/main/java/com/acme/Order.java"), ".../com/acme/Order.java");
  EXPECT_EQ(shortPath("model/Order.java"), "model/Order.java");
  EXPECT_EQ(shortPath("a/b/c.java"), "a/b/c.java");
  // The empty part before a leading slash counts, so this path has four parts and is shortened,
  // while a/b/c.java has exactly three and stays as it is.
  EXPECT_EQ(shortPath("/a/b/c.java"), ".../a/b/c.java");
}

}  // namespace
}  // namespace corvantis::metrics
