// Trees built the way an attacker would commit them: nothing in them may hang
// the run or be read, each is named in one warning, and every real finding is kept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Hostile, SpecialFilesLinksOutAndHugeFilesArePassedOverAndNamed) {
  TempDir outside;
  const std::string away = outside.Write(
      "Away.java", "class Away { void f(int a, int b, int c, int d, int e, int f, int g, int h) {} }\n");
  TempDir dir;
  dir.Write("src/Ok.java",
            "class Ok { void f(int a, int b, int c, int d, int e, int f, int g, int h) {} }\n");
  const fs::path src = fs::path(dir.path()) / "src";
  ASSERT_EQ(::mkfifo((src / "Fifo.java").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", src / "Zero.java");
  fs::create_symlink(away, src / "Away.java");
  // A link that stays inside is analysed, once: under the name the walk meets first.
  fs::create_symlink("Ok.java", src / "Again.java");
  dir.Write("src/Big.java", "class Big {}\n" + std::string(11u << 20, '/'));
  dir.Write("c.yaml", "filters:\n  max_file_bytes: 1000000\n");

  RunResult r = RunCorvantis({"analyze", "src", "--format", "json", "--color", "never", "--config", "c.yaml"},
                             {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Skipped 5 path(s):\n"), std::string::npos) << r.err;
  for (const char* line :
       {"  \"src/Big.java\": 11534349 bytes, over the 1000000-byte limit (filters.max_file_bytes)\n",
        "  \"src/Fifo.java\": not a regular file\n",
        "  \"src/Away.java\": a link out of the analysed directory\n",
        "  \"src/Zero.java\": a link out of the analysed directory\n",
        "  \"src/Ok.java\": the same file as \"src/Again.java\"\n"}) {
    EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
  }
  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  std::vector<std::string> files;
  for (const auto& v : report["violations"]) files.push_back(v["file"]);
  EXPECT_EQ(files, (std::vector<std::string>{"src/Again.java"}));

  // Named on the command line, a FIFO is refused without blocking.
  r = RunCorvantis({"analyze", "src/Fifo.java", "src/Ok.java", "--format", "json", "--color", "never"},
                   {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 0) << r.err;
  // Named as skipped, not as a parse problem: nothing was parsed.
  EXPECT_EQ(r.err, "⚠ Skipped 1 path(s):\n  \"src/Fifo.java\": read src/Fifo.java: not a regular file\n");
  r = RunCorvantis({"validate", "src/Fifo.java", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  EXPECT_NE((r.out + r.err).find("not a regular file"), std::string::npos) << r.out << r.err;
}

// What would drive a terminal or mislead its reader: C0 controls but tab and
// line feed, DEL, C1 controls, bidirectional controls, and bytes that are not
// UTF-8.
bool drivesTerminal(const std::string& text) {
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = byte(i);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return true;
    if (c < 0x80) continue;
    const int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4) return true;
    for (int k = 1; k < n; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return true;
    }
    const char32_t cp = n == 2   ? (c & 0x1F) << 6 | (byte(i + 1) & 0x3F)
                        : n == 3 ? (c & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F)
                                 : 0x10000;
    if (cp < 0xA0 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E ||
        cp == 0x200F || cp == 0x061C)
      return true;
    i += static_cast<size_t>(n - 1);
  }
  return false;
}

TEST(Hostile, TextFromTheCodeNeverDrivesTheTerminal) {
  TempDir dir;
  // Raw escape bytes in a file name, in string literals repeated often enough
  // to be quoted by a finding, and a stray one that the parser complains of.
  const std::string title = "\x1b]0;pwned\x07";
  const std::string clear =
      "\x1b[2J\xC2\x9B"
      "31m";
  std::string body = "package p;\nclass Evil {\n";
  for (int i = 0; i < 4; ++i) body += "  String f" + std::to_string(i) + "() { return \"" + clear + "\"; }\n";
  body += "  void g(int a, int b, int c, int d, int e, int f, int g, int h) {}\n  \x1b\n}\n";
  dir.Write("src/Evil" + title + ".java", body);

  RunResult analyze = RunCorvantis({"analyze", "src", "--format", "console,txt,json", "--color", "never"},
                                   {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(analyze.status, 0) << analyze.err;
  RunResult validate = RunCorvantis({"validate", "src", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(validate.status, 1);
  std::string txt = Slurp(dir.path() + "/out/report.txt");
  for (const std::string* text : {&analyze.out, &analyze.err, &validate.out, &validate.err, &txt}) {
    EXPECT_FALSE(drivesTerminal(*text)) << *text;
  }
  // Shown, not dropped: the reader sees what the code holds.
  EXPECT_NE(analyze.out.find("\\x1b[2J\\u009b31m"), std::string::npos) << analyze.out;
  EXPECT_NE(txt.find("src/Evil\\x1b]0;pwned\\x07.java:"), std::string::npos) << txt;
  EXPECT_NE(validate.out.find("Evil\\x1b]0;pwned\\x07.java"), std::string::npos) << validate.out;
  // The JSON report keeps the text exactly, escaped the JSON way.
  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  bool exact = false;
  for (const auto& v : report["violations"]) {
    exact = exact || v["message"].get<std::string>().find(clear) != std::string::npos;
  }
  EXPECT_TRUE(exact);
}

// An ordinary annotation that used to break dot, one that tried to add a
// linked node, and a Mermaid directive that hid every class of the diagram.
TEST(Hostile, AnnotationStringsStayTextInDiagrams) {
  TempDir dir;
  dir.Write("src/Form.java",
            "package p;\nimport java.util.List;\nclass Form {\n"
            "  List<@Pattern(regexp = \"\\\"[a-z]+\\\"\") String> tags;\n"
            "  List<@A(\"\\\"];evil [URL=\\\"https://x.test\\\"] x [label=\\\"\") String> link;\n"
            "  List<@A(\"%%{init: {'theme':'dark', 'themeCSS': 'g{display:none}'}}%%\") String> hide;\n"
            "}\n");
  RunResult r = RunCorvantis({"diagram", "src", "--diagram-format", "dot", "--color", "never"},
                             {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  RunResult m = RunCorvantis({"diagram", "src", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(m.status, 0) << m.err;
  const std::string mermaid = Slurp(dir.path() + "/out/classes.mmd");
  EXPECT_EQ(mermaid.find("%%"), std::string::npos) << mermaid;
  EXPECT_NE(mermaid.find("class Form {"), std::string::npos) << mermaid;

  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  const std::string dot = dir.path() + "/out/classes.dot";
  const std::string svg = dir.path() + "/out/classes.svg";
  const std::string cmd = "dot -Tsvg '" + dot + "' -o '" + svg + "' 2>'" + svg + ".err'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(svg + ".err");
  const std::string drawing = Slurp(svg);
  EXPECT_EQ(drawing.find("<a "), std::string::npos) << drawing;
  EXPECT_EQ(drawing.find("<title>evil</title>"), std::string::npos) << drawing;
}

// A repository's file names reach every output. On a terminal and in
// report.txt none may start a line of its own or reorder one; report.json and
// report.sarif keep each name's bytes, even when they are not UTF-8.
TEST(Hostile, FileNamesCannotForgeLinesAndReportsKeepTheirBytes) {
  const struct {
    std::string file;   // as stored
    std::string shown;  // in the console, report.txt and validate
    std::string json;   // report.json's "file"
  } cases[] = {
      {"src/a\nError: forged.java", "src/a\\x0aError: forged.java", "src/a\nError: forged.java"},
      {"src/b\r\nError: forged.java", "src/b\\x0d\\x0aError: forged.java", "src/b\r\nError: forged.java"},
      {"src/c\u202Eavaj.java", "src/c\\u202eavaj.java", "src/c\u202Eavaj.java"},
      {"src/d\xE9\xFF.java", "src/d\\xe9\\xff.java", "src/d\\xe9\\xff.java"},
  };
  TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    // A finding, a suppression that draws a warning, and a stray "#" for validate to list.
    const std::string cls = "K" + std::to_string(n++);
    dir.Write(c.file, "class " + cls +
                          " {\n  void f(int a, int b, int c, int d, int e, int f, int g, int h) {}\n"
                          "  // corvantis:ignore NoSuchRule\n  int x;\n  #\n}\n");
  }
  dir.Write("src/Trojan.java",
            "class Trojan {\n  boolean admin;\n  void run() {\n"
            "    /*\u202E } \u2066if (admin)\u2069 \u2066 begin admins only */\n"
            "      System.out.println(\"admin\");\n    /* end admins only \u202E { \u2066*/\n  }\n}\n");

  RunResult analyze =
      RunCorvantis({"analyze", "src", "--format", "console,txt,json,sarif", "--color", "never"},
                   {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(analyze.status, 0) << analyze.err;
  RunResult validate = RunCorvantis({"validate", "src", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(validate.status, 1);
  std::string txt = Slurp(dir.path() + "/out/report.txt");
  for (const std::string* text : {&analyze.out, &analyze.err, &validate.out, &validate.err, &txt}) {
    EXPECT_FALSE(drivesTerminal(*text)) << *text;
    EXPECT_EQ(text->find("\nError: forged"), std::string::npos) << *text;
  }
  for (const auto& c : cases) {
    EXPECT_NE(analyze.out.find("(" + c.shown + ")"), std::string::npos) << c.shown << analyze.out;
    EXPECT_NE(analyze.err.find("  " + c.shown + ":3: unknown rule"), std::string::npos)
        << c.shown << analyze.err;
    EXPECT_NE(txt.find("] " + c.shown + ":2 ("), std::string::npos) << c.shown << txt;
    EXPECT_NE(validate.out.find("  " + c.shown + "\n"), std::string::npos) << c.shown << validate.out;
  }

  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  std::map<std::string, nlohmann::json> byFile;
  for (const auto& v : report["violations"]) byFile[v["file"]] = v;
  for (const auto& c : cases) {
    ASSERT_EQ(byFile.count(c.json), 1u) << c.json << report.dump();
    const bool utf8 = c.json == c.file;
    // Only a name that is not UTF-8 has its bytes beside it, in base64.
    EXPECT_EQ(byFile[c.json].contains("file_base64"), !utf8) << c.json;
  }
  EXPECT_EQ(byFile["src/d\\xe9\\xff.java"]["file_base64"], "c3JjL2Tp/y5qYXZh");
  EXPECT_EQ(report["class_stats"]["K3"]["file_base64"], "c3JjL2Tp/y5qYXZh");

  // SARIF's URIs, relative to the analysed directory, percent-encode every byte that is not
  // plain ASCII, which keeps each name whole.
  auto sarif = nlohmann::json::parse(Slurp(dir.path() + "/out/report.sarif"));
  std::set<std::string> uris;
  std::string trojanRule;
  int64_t trojanLine = 0;
  for (const auto& r : sarif["runs"][0]["results"]) {
    const auto& where = r["locations"][0]["physicalLocation"];
    const std::string uri = where["artifactLocation"]["uri"];
    uris.insert(uri);
    if (uri == "Trojan.java") {
      trojanRule = r["ruleId"];
      trojanLine = where["region"]["startLine"];
    }
  }
  for (const char* uri :
       {"a%0AError:%20forged.java", "b%0D%0AError:%20forged.java", "c%E2%80%AEavaj.java", "d%E9%FF.java"}) {
    EXPECT_TRUE(uris.contains(uri)) << uri;
  }
  // The comment that shows as closed before an if is one comment to the compiler.
  EXPECT_EQ(trojanRule, "CV011");
  EXPECT_EQ(trojanLine, 4);
}

}  // namespace
}  // namespace corvantis::e2e
