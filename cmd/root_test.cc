/*
 * Checks the command line at three depths. Parsing tests turn an argument list into Options
 * through parseOptions without running a command; tests of loadConfig and checkOutputDir fill in
 * Options by hand; the Run tests drive whole commands with string streams in place of the terminal
 * and compare status, output and errors. Inputs that need real files live in a TempDir.
 * XDG_CONFIG_HOME and the current directory belong to the whole process, so a test that changes
 * either puts it back before an assertion can end it early.
 */
#include "cmd/root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmd/commands.h"

namespace corvantis::cmd {
namespace {

using List = std::vector<std::string>;

// Runs here never read the developer's own configuration.
[[maybe_unused]] const bool kNoUserConfig =
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/corvantis-test", 1) == 0;

// A failed parse is recorded as a test failure and yields default Options, so a caller looping
// over cases goes on to the next one. ASSERT_TRUE could not be used here, because it returns
// without a value.
Options parse(List args) {
  auto opts = parseOptions(std::move(args));
  EXPECT_TRUE(opts) << opts.error().message;
  return opts ? *opts : Options{};
}

struct Ran {
  int status;
  std::string out, err;
};

// Takes args by value because argv points straight into these strings: the program name has to be
// inserted before the pointers are collected, and the vector must not change until Run returns.
Ran run(List args) {
  args.insert(args.begin(), "corvantis");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  int status = Run(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// A fresh directory of its own, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so path_ can only be taken from name after the
    // call. The leading :: picks GoogleTest's function over this class of the same name.
    std::string name = ::testing::TempDir() + "cmd_test_XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = name;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // The name may contain directories, which are created first. The stream is a temporary that
  // closes at the end of its statement, so the text is on disk before the path is returned.
  std::string write(const std::string& name, const std::string& text) const {
    auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return file.string();
  }
  // An empty name gives the directory itself with a trailing slash.
  std::string path(const std::string& name = "") const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Comma-separated values and repeated options add up in command-line order, on both sides of the
// command: "--format txt catalog --format=dot,json" gives txt, dot, json. The default "console" is
// replaced by the first given value, not kept in front of it.
TEST(ParseOptions, ListOptions) {
  struct Case {
    List args;
    List format, files;
  } cases[] = {
      {{"catalog"}, {"console"}, {}},
      {{"catalog", "--format", "json,html"}, {"json", "html"}, {}},
      {{"catalog", "--format", "json", "--format", "html"}, {"json", "html"}, {}},
      {{"--format", "txt", "catalog", "--format=dot,json"}, {"txt", "dot", "json"}, {}},
      {{"--files", "B.java", "help", "--files", "A.java,C.java"},
       {"console"},
       {"B.java", "A.java", "C.java"}},
      // One value per occurrence: the next word is not swallowed.
      {{"catalog", "--format", "json", "extra"}, {"json"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options o = parse(c.args);
    EXPECT_EQ(o.format, c.format);
    EXPECT_EQ(o.files, c.files);
  }
}

// An explicitly empty value counts as given: both "--output-dir" followed by an empty word and
// "--output-dir=" must leave outputDir empty, not at its default "out".
TEST(ParseOptions, PersistentOptionsOnEitherSide) {
  for (const List& args : {List{"--profile", "strict", "--output-dir", "", "catalog"},
                           List{"catalog", "--profile", "strict", "--output-dir", ""},
                           List{"--profile=strict", "patterns", "--output-dir="}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Options o = parse(args);
    EXPECT_EQ(o.profile, "strict");
    EXPECT_EQ(o.outputDir, "");
  }
}

TEST(ParseOptions, Defaults) {
  const Options o = parse({"catalog"});
  EXPECT_EQ(o.outputDir, "out");
  EXPECT_EQ(o.metrics, "all");
  EXPECT_EQ(o.apiURL, std::string(settings::kResultsServiceURL));
  EXPECT_EQ(o.diagramFormat, "mermaid");
  EXPECT_FALSE(o.splitPackages);
  EXPECT_TRUE(o.config.empty() && o.profile.empty() && o.dir.empty() && o.filter.empty() &&
              o.include.empty() && o.exclude.empty() && o.aiProvider.empty() && o.aiModel.empty() &&
              o.aiKey.empty() && o.apiToken.empty());
}

TEST(ParseOptions, ParseFailureIsAnError) {
  auto opts = parseOptions({"analyze", "--bogus"});
  // Stops the test here if parsing succeeded, since error() may only be read when there is no
  // value.
  ASSERT_FALSE(opts);
  EXPECT_EQ(opts.error().message, "unknown flag: --bogus");
}

TEST(LoadConfig, Precedence) {
  Options opts;
  auto cfg = loadConfig(opts);
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(*cfg, config::Default());

  opts.profile = "legacy";
  opts.outputDir = "reports";
  cfg = loadConfig(opts);
  ASSERT_TRUE(cfg.has_value());
  // The expected value is built in the order of precedence: defaults, then the profile, then the
  // output directory from the options, which must win over whatever the profile sets.
  config::Config want = config::Default();
  config::ApplyProfile(want, "legacy");
  want.Output.OutputDir = "reports";
  EXPECT_EQ(*cfg, want);

  // Starts from fresh options so that the profile above plays no part. A configuration file that
  // was named but does not exist is an error, not a fall back to the defaults.
  opts = Options{};
  opts.config = "/nonexistent/corvantis.yaml";
  cfg = loadConfig(opts);
  ASSERT_FALSE(cfg.has_value());
  EXPECT_EQ(cfg.error().message,
            "loading config: open /nonexistent/corvantis.yaml: no such file or directory");
}

// The user's own file lies under every other source, and is skipped with
// --no-config along with the project's.
TEST(LoadConfig, TheUsersFileComesFirst) {
  // The two files overlap in one key only. max_cbo is 5 in the user's file and 6 in the named one,
  // so 6 must win, while max_params 4 and the base URL survive from the user's file, showing that
  // the sources are merged key by key.
  TempDir dir;
  dir.write("xdg/corvantis/config.yaml",
            "thresholds:\n  max_params: 4\n  max_cbo: 5\nai:\n  base_url: http://p\n");
  const std::string named = dir.write("named.yaml", "thresholds:\n  max_cbo: 6\n");
  ::setenv("XDG_CONFIG_HOME", dir.path("xdg").c_str(), 1);
  EXPECT_EQ(userConfigPath(), dir.path("xdg") + "/corvantis/config.yaml");
  Options opts;
  opts.config = named;
  auto cfg = loadConfig(opts);
  opts.config.clear();
  // XDG_CONFIG_HOME still points at the user's file here, so getting the defaults back shows that
  // noConfig skipped it.
  opts.noConfig = true;
  auto none = loadConfig(opts);
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  // A relative XDG_CONFIG_HOME is disregarded, which leaves the path under HOME.
  const std::string fallback = userConfigPath();
  ::setenv("XDG_CONFIG_HOME", "/nonexistent/corvantis-test", 1);

  // Assertions wait until the variable is restored, because a failing ASSERT returns at once and
  // would leave later tests with the changed value.
  ASSERT_TRUE(cfg.has_value()) << cfg.error().message;
  EXPECT_EQ(cfg->Thresholds.Count(model::Threshold::MaxParams), 4);
  EXPECT_EQ(cfg->Thresholds.Count(model::Threshold::MaxCBO), 6);
  EXPECT_EQ(cfg->AI.BaseURL, "http://p");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, config::Default());
  EXPECT_EQ(fallback, std::string(::getenv("HOME")) + "/.config/corvantis/config.yaml");
}

// Where an output directory that came from a file or the default may lead:
// anywhere inside the directory it is resolved from, never out through a link.
TEST(CheckOutputDir, ALinkOutOfItsDirectoryIsRefused) {
  // Relative link targets are resolved from the link's own directory, work: "out" leads to the
  // sibling elsewhere, "in" stays inside, and "up/elsewhere" escapes through a link to the parent.
  // "../elsewhere" reaches the same place as "out" but is accepted, since the name itself says
  // where it goes.
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path("work/inside"));
  fs::create_directories(dir.path("elsewhere"));
  fs::create_directory_symlink("../elsewhere", dir.path("work/out"));
  fs::create_directory_symlink("inside", dir.path("work/in"));
  fs::create_directory_symlink(dir.path("nowhere/yet"), dir.path("work/dangling"));
  fs::create_directory_symlink("..", dir.path("work/up"));
  struct Case {
    std::string dir;
    // given stands for outputDirGiven, that is, the directory was named with --output-dir; ok is
    // whether the check must pass.
    bool given, ok;
  } cases[] = {
      {"out", false, false},
      {"out", true, true},  // --output-dir: the user's choice
      {"out/sub", false, false},
      {"up/elsewhere", false, false},
      {"dangling", false, false},  // a link to a directory not made yet
      {"in", false, true},
      {"in/deeper", false, true},
      {"fresh", false, true},
      {"../elsewhere", false, true},  // no link: where it is named
      {".", false, true},
      {dir.path("work/out"), false, false},
      {dir.path("work/in"), false, true},
      {dir.path("elsewhere/"), false, true},
  };
  // Relative names are resolved from the current directory, so the checks run inside work. The old
  // directory is restored before the ASSERT below and before the TempDir is removed.
  const fs::path was = fs::current_path();
  fs::current_path(dir.path("work"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    Options opts;
    opts.outputDirGiven = c.given;
    auto s = checkOutputDir(opts, c.dir);
    EXPECT_EQ(s.has_value(), c.ok) << (s ? "" : s.error().message);
  }
  auto refused = checkOutputDir(Options{}, "out");
  fs::current_path(was);
  ASSERT_FALSE(refused.has_value());
  // The message shows fully resolved paths, so the expected text uses canonical too: the temporary
  // directory may itself be reached through a link.
  EXPECT_EQ(refused.error().message,
            "the output directory \"out\" leads to \"" + fs::canonical(dir.path("elsewhere")).string() +
                "\", outside \"" + fs::canonical(dir.path("work")).string() +
                "\": not writing there; name it with --output-dir to write there all the same");
}

// Every command writes only to the streams it is given, and its exit status
// comes back from Run: nothing ends the process early.
TEST(Run, StreamsAndExitStatus) {
  TempDir dir;
  // Nine parameters: one finding, so that an AI review is attempted.
  const std::string good =
      dir.write("good/p/A.java",
                "package p;\npublic class A {\n"
                "  int f(int a, int b, int c, int d, int e, int f, int g, int h, int i) {\n"
                "    return a;\n  }\n}\n");
  // The missing semicolon after the package name is the parse error. The same file makes validate
  // exit with 1, while analyze only warns on the error stream and exits with 0.
  dir.write("bad/p/Bad.java", "package p\nclass Bad {}\n");
  const std::string out = dir.path("out");
  struct Case {
    List args;
    int status;
    std::string out, err;  // a piece each stream must hold; empty: the stream must stay empty
  } cases[] = {
      {{"validate", dir.path("good")}, 0, "All files parsed successfully!", ""},
      // Problems in the files set the status without an error report.
      {{"validate", dir.path("bad")}, 1, "Parse success rate", ""},
      {{"analyze", dir.path("good"), "--format", "mermaid,dot", "--output-dir", out},
       0,
       "Written: " + out + "/classes.dot",
       ""},
      {{"analyze", dir.path("good"), "--format", "json", "--output-dir", out, "--ai-provider", "nope",
        "--ai-key", "k"},
       0,
       "",
       "AI validation warning: unsupported AI provider: nope"},
      {{"analyze", dir.path("bad"), "--format", "json", "--output-dir", out},
       0,
       "",
       "Parse warnings in 1 file(s)"},
      {{"analyze"},
       1,
       "",
       "Error: specify a path, --dir, or --files\nUsage:\n  corvantis analyze [path] [flags]\n"},
      {{"bogus"}, 1, "", "Error: unknown command \"bogus\" for \"corvantis\"\n"},
      {{"catalog"}, 0, "23 GoF Design Patterns Catalog", ""},
      {{"help", "validate"}, 0, "corvantis validate ./src/Main.java", ""},
      {{"completion", "fish"}, 0, "# fish completion for corvantis\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Ran r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // An empty piece needs an exact comparison: find("") succeeds in any string, so it would not
    // notice unwanted output.
    if (c.out.empty())
      EXPECT_EQ(r.out, "");
    else
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    if (c.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The --format and --ai-provider words come from the format table and the
// provider list, in their order, in the help and in every shell's completion.
TEST(Run, FormatAndProviderWords) {
  // The same words appear in different dress: the help separates them with commas and shows
  // console only as the default, while the completion scripts list console first and separate with
  // spaces. A new format or provider therefore means updating all four cases.
  struct Case {
    List args;
    std::string format, provider;
  } cases[] = {
      {{"--help"},
       "      --format strings       output formats: json, txt, html, mermaid, dot, sarif (default "
       "[console])\n",
       "      --ai-provider string   AI provider for validation (deepseek, claude, gemini, gpt, groq)\n"},
      {{"completion", "bash"},
       "    --format) words=\"console json txt html mermaid dot sarif\" ;;\n",
       "    --ai-provider) words=\"deepseek claude gemini gpt groq\" ;;\n"},
      {{"completion", "zsh"},
       ":format:(console json txt html mermaid dot sarif)'",
       ":ai-provider:(deepseek claude gemini gpt groq)'"},
      {{"completion", "fish"},
       "-l format -x -a 'console json txt html mermaid dot sarif'",
       "-l ai-provider -x -a 'deepseek claude gemini gpt groq'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Ran r = run(c.args);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(c.format), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.provider), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace corvantis::cmd
