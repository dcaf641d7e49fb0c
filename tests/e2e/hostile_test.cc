// Trees built the way an attacker would commit them: nothing in them may hang
// the run or be read, each is named in one warning, and every real finding is kept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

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

// The bytes a terminal acts on: C0 controls but tab and line feed, DEL, and C1 controls.
bool drivesTerminal(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return true;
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

}  // namespace
}  // namespace corvantis::e2e
