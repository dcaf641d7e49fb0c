// The command line as a user meets it: help texts, the catalog, exit statuses,
// error reports and completion scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

using Args = std::vector<std::string>;

// Reads an expected text from the cli directory of the test data. Comparisons against it are
// exact, so a change in wording or spacing of the program's output needs the same change in that
// file.
std::string expected(const std::string& name) {
  return Slurp(std::string(CORVANTIS_TESTDATA) + "/cli/" + name);
}

// Counts occurrences that do not overlap, since each search resumes after the whole piece: "aa" in
// "aaaa" gives 2. The piece must not be empty, because the search moves on by its length and would
// stand still.
size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// Help goes to standard output as the Long text, then the usage listing; the
// output is a pipe here, so the escape sequences must be there regardless.
TEST(Cli, HelpTexts) {
  // Several spellings share one file, so the option, the help command and the aliases must all
  // lead to the same page, and a help request wins over a configuration file that does not exist.
  struct Case {
    Args args;
    std::string file;
  } cases[] = {
      {{}, "root_long.txt"},
      {{"--help"}, "root_long.txt"},
      {{"help"}, "root_long.txt"},
      {{"analyze", "--help"}, "analyze_long.txt"},
      {{"help", "analyze"}, "analyze_long.txt"},
      {{"--help", "analyze"}, "analyze_long.txt"},
      {{"diagram", "-h"}, "diagram_long.txt"},
      {{"validate", "--help", "--config", "/nonexistent.yaml"}, "validate_long.txt"},
      {{"catalog-patterns", "--help"}, "catalog_long.txt"},
      {{"catalog", "--help"}, "catalog_long.txt"},
      {{"help", "patterns"}, "catalog_long.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunResult r = RunCorvantis(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Only the start of the output is compared; what follows the "Usage:" heading belongs to
    // UsageListing.
    const std::string want = expected(c.file) + "\nUsage:\n";
    // The heading with its two newlines is 8 characters, so an expected file shorter than 12 fails
    // here instead of letting a bare heading pass as the whole help text.
    ASSERT_FALSE(want.size() < 20);
    // If the output is shorter than the expected text, substr returns what there is and the
    // comparison fails with both texts shown.
    EXPECT_EQ(r.out.substr(0, want.size()), want);
  }
}

TEST(Cli, UsageListing) {
  RunResult r = RunCorvantis({"--help"});
  // The newline and two spaces before a command's name tie it to the start of a listing line, and
  // the space after it keeps a longer name from matching.
  for (const char* line :
       {"  corvantis [command]\n", "\n  analyze ", "\n  catalog-patterns ", "\n  completion ", "\n  diagram ",
        "\n  help ", "\n  validate ",
        "      --output-dir string    output directory for reports (default \"out\")\n",
        "      --format strings       output formats: json, txt, html, mermaid, dot, sarif (default "
        "[console])\n",
        "      --ai-provider string   AI provider for validation (deepseek, claude, gemini, gpt, groq)\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  // Alphabetical order of the command list.
  EXPECT_LT(r.out.find("\n  analyze "), r.out.find("\n  catalog-patterns "));
  // A missing name would give npos, the largest size_t, and satisfy the right-hand side. The loop
  // above has already required each of these names to be present.
  EXPECT_LT(r.out.find("\n  completion "), r.out.find("\n  diagram "));
  EXPECT_LT(r.out.find("\n  help "), r.out.find("\n  validate "));

  r = RunCorvantis({"analyze", "--help"});
  for (const char* line :
       {"  corvantis analyze [path] [flags]\n", "      --metrics string ", "(default \"all\")",
        "      --html-offline            make report.html work without a network: the diagram library inside "
        "the page, system fonts\n",
        "API token (cvt_...) for authenticating with the API", "Global Flags:\n", "      --ai-key string "}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  r = RunCorvantis({"diagram", "--help"});
  EXPECT_NE(r.out.find("      --split-packages "), std::string::npos);
  EXPECT_NE(r.out.find("(default \"mermaid\")"), std::string::npos);
  // Asked through an alias, the page still lists the full name first and then the two short ones.
  r = RunCorvantis({"catalog", "--help"});
  EXPECT_NE(r.out.find("Aliases:\n  catalog-patterns, catalog, patterns\n"), std::string::npos);
}

TEST(Cli, Catalog) {
  // One text serves all the spellings below, and it must be the entire output. Extra words are
  // ignored, and global options are accepted on either side of the name.
  const std::string card = expected("catalog.txt");
  for (const Args& args : {Args{"catalog-patterns"}, Args{"catalog"}, Args{"patterns"},
                           Args{"catalog-patterns", "extra", "words"},
                           // The catalog reads no configuration.
                           Args{"--config", "/nonexistent.yaml", "catalog", "--profile", "nope"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult r = RunCorvantis(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, card);
  }
}

// A failure prints the parser's report, then the error once more, on standard
// error only, and exits with status 1.
TEST(Cli, Failures) {
  TempDir dir;
  // This path is only named and never created, so the open itself fails.
  const std::string missing = dir.path() + "/missing.yaml";
  const std::string badYAML = dir.Write("bad.yaml", "thresholds: [\n");
  const std::string wrongType = dir.Write("wrong.json", R"({"thresholds": {"max_cbo": "many"}})");
  // An empty JSON file is a parse error and does not stand for an empty configuration.
  const std::string emptyJSON = dir.Write("empty.json", "");
  // The hint depends on where parsing stopped: an unknown command points to the root help, an
  // unknown flag to the help of its command, even when the flag comes first, as in "--bogus=1
  // validate". Errors found after parsing bring the command's usage listing instead.
  struct Case {
    Args args;
    std::string message;  // the error text, repeated on the last line
    std::string hint;     // what the parser adds after its error line
  } cases[] = {
      {{"foo"}, "unknown command \"foo\" for \"corvantis\"", "Run 'corvantis --help' for usage."},
      {{"foo", "analyze"}, "unknown command \"foo\" for \"corvantis\"", "Run 'corvantis --help' for usage."},
      {{"analyze", "--bogus"}, "unknown flag: --bogus", "Run 'corvantis analyze --help' for usage."},
      {{"--bogus=1", "validate"}, "unknown flag: --bogus", "Run 'corvantis validate --help' for usage."},
      {{"analyze", "--config", missing},
       "loading config: open " + missing + ": no such file or directory",
       "Usage:\n  corvantis analyze [path] [flags]"},
      {{"--config", missing, "validate", "."},
       "loading config: open " + missing + ": no such file or directory",
       "Usage:\n  corvantis validate [path] [flags]"},
      {{"diagram", ".", "--config", badYAML},
       "loading config: yaml: line 2: end of sequence flow not found",
       "Usage:\n  corvantis diagram [path] [flags]"},
      {{"analyze", ".", "--config", wrongType},
       "loading config: json: thresholds.max_cbo: cannot use string \"many\" as an integer",
       "Usage:\n"},
      {{"validate", ".", "--config=" + emptyJSON}, "loading config: json: parse error", "Usage:\n"},
      {{"help", "nope"}, "unknown help topic \"nope\"", "Usage:\n  corvantis help [command] [flags]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Running inside the temporary directory makes the default output directory land there, which
    // the check after the loop relies on.
    RunResult r = RunCorvantis(c.args, RunOptions{dir.path(), {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Error: " + c.message)) << r.err;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
    // One occurrence follows "Error: " and the other is the closing line, so the hint must not
    // contain the message itself.
    EXPECT_EQ(count(r.err, c.message), 2u) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    // The text ends in a newline at size - 1, so the search starts one before it to find the
    // newline ahead of the last line. For "Error: x\nhint\nx\n", 16 characters long, it starts at
    // 14 and finds 13, and the last line begins at 14. With no earlier newline, npos + 1 wraps to
    // 0 and the whole text is taken.
    const size_t lastLine = r.err.rfind('\n', r.err.size() - 2);
    EXPECT_TRUE(r.err.substr(lastLine + 1).starts_with(c.message)) << r.err;
  }
  // Nothing was written for any of them.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out"));
}

TEST(Cli, MissingOptionValue) {
  // The option is the last word, so there is nothing left to take as its value.
  RunResult r = RunCorvantis({"analyze", "--format"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("Error: --format")) << r.err;
  // The text runs across the line break to prove the order: the hint comes first and the repeated
  // error directly after it.
  EXPECT_NE(r.err.find("\nRun 'corvantis analyze --help' for usage.\n--format"), std::string::npos) << r.err;
}

TEST(Cli, CompletionScripts) {
  TempDir dir;
  struct Case {
    std::string shell;
    Args check;  // a syntax check of the script, skipped when the shell is missing
  } cases[] = {
      {"bash", {"bash", "-n"}},
      {"zsh", {"zsh", "-n"}},
      {"fish", {"fish", "--no-execute"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shell);
    RunResult r = RunCorvantis({"completion", c.shell});
    // A failing status ends the whole test here, since the output would be no script worth
    // checking for the remaining shells.
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Every command and every option is offered.
    for (const char* word :
         {"analyze", "catalog-patterns", "diagram",   "validate",       "help",          "completion",
          "config",  "profile",          "dir",       "files",          "output-dir",    "format",
          "filter",  "include",          "exclude",   "ai-provider",    "ai-model",      "ai-key",
          "metrics", "api-url",          "api-token", "diagram-format", "split-packages"}) {
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
    // The shells check a file, so the script is written out first.
    const std::string script = dir.Write("corvantis." + c.shell, r.out);
    // command -v returns non-zero when the shell is not installed. Only the syntax check is
    // skipped then; the words above have been checked already.
    if (std::system(("command -v " + c.check[0] + " >/dev/null 2>&1").c_str()) != 0) continue;
    std::string cmd = c.check[0] + " " + c.check[1] + " " + script;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
}

// Drives the bash script the way bash's completion does and checks what it offers.
TEST(Cli, BashCompletionOffers) {
  TempDir dir;
  const std::string script = dir.Write("corvantis.bash", RunCorvantis({"completion", "bash"}).out);
  // The first argument is the script to load; after the shift the rest are the words of the
  // command line. COMP_CWORD is the index of the last one, the word being completed: four words
  // give 3. The function _corvantis fills COMPREPLY, and echo joins the entries with spaces.
  const std::string probe = dir.Write("probe.sh",
                                      "source \"$1\"; shift\n"
                                      "COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 )); COMPREPLY=()\n"
                                      "_corvantis; echo \"${COMPREPLY[*]}\"\n");
  // The last word is the one being completed, and an empty one asks for everything that fits
  // there. The offers are compared as one string, so their order counts too.
  struct Case {
    Args words;
    std::string offered;
  } cases[] = {
      {{"corvantis", ""}, "analyze catalog-patterns completion diagram help init validate version"},
      {{"corvantis", "--config", "x.yaml", "di"}, "diagram"},
      {{"corvantis", "diagram", "--diagram-format", ""}, "mermaid dot"},
      {{"corvantis", "analyze", "--me"}, "--metrics"},
      {{"corvantis", "--profile", "s"}, "strict"},
      {{"corvantis", "completion", ""}, "bash fish zsh"},
      {{"corvantis", "catalog", "--ai-"}, "--ai-provider --ai-model --ai-key --ai-base-url"},
      {{"corvantis", "analyze", "--ai-provider", ""}, "deepseek claude gemini gpt groq"},
      {{"corvantis", "--format", "h"}, "html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    std::string cmd = "bash " + probe + " " + script;
    // The quotes keep an empty last word as an argument of its own. Without them the shell would
    // drop it and COMP_CWORD would point at the word before. The words themselves must hold no
    // single quote.
    for (const auto& w : c.words) cmd += " '" + w + "'";
    cmd += " > " + dir.path() + "/offered.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The final newline comes from echo in the probe.
    EXPECT_EQ(Slurp(dir.path() + "/offered.txt"), c.offered + "\n");
  }
}

// The first --format replaces the default list and the second adds to it, on either
// side of the command's name: two reports are written and no console report.
TEST(Cli, RepeatedFormat) {
  TempDir dir;
  dir.Write("src/com/shop/Cart.java", "package com.shop;\n\npublic class Cart {\n  private int items;\n}\n");
  RunResult r =
      RunCorvantis({"--format", "json", "analyze", "src", "--format", "txt", "--output-dir", "reports"},
                   RunOptions{dir.path(), {}});
  // The program's own message that the analysis is not built turns this run into a skip, so this
  // must come before the status check.
  if (r.err.find("not built yet") != std::string::npos) GTEST_SKIP() << "analysis not built";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/reports/report.json"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/reports/report.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/reports/report.html"));
  // The class name serves as the mark of a console report, since it is the only class in the
  // sources.
  EXPECT_EQ(r.out.find("Cart"), std::string::npos) << "no console report expected:\n" << r.out;
}

TEST(Cli, CompletionWithoutShellShowsItsHelp) {
  // Leaving out the shell counts as a request for help and succeeds, unlike an unknown command,
  // which ends with status 1.
  RunResult r = RunCorvantis({"completion"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Usage:\n  corvantis completion [command]\n"), std::string::npos);
}

}  // namespace
}  // namespace corvantis::e2e
