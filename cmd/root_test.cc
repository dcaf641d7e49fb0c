#include "cmd/root.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "cmd/commands.h"

namespace corvantis::cmd {
namespace {

// Parses args into a fresh option store; what the chosen command prints is discarded.
int parse(std::vector<std::string> args) {
  options() = Options{};
  args.insert(args.begin(), "corvantis");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream sink;
  auto* out = std::cout.rdbuf(sink.rdbuf());
  auto* err = std::cerr.rdbuf(sink.rdbuf());
  int status = Run(static_cast<int>(argv.size()), argv.data());
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  return status;
}

using List = std::vector<std::string>;

TEST(OptionStore, ListOptions) {
  struct Case {
    List args;
    List format, files;
  } cases[] = {
      {{"catalog"}, {"console"}, {}},
      {{"catalog", "--format", "json,html"}, {"json", "html"}, {}},
      {{"catalog", "--format", "json", "--format", "html"}, {"json", "html"}, {}},
      {{"--format", "txt", "catalog", "--format=dot,json"}, {"txt", "dot", "json"}, {}},
      {{"--files", "B.java", "help", "--files", "A.java,C.java"}, {"console"}, {"B.java", "A.java", "C.java"}},
      // One value per occurrence: the next word is not swallowed.
      {{"catalog", "--format", "json", "extra"}, {"json"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ASSERT_EQ(parse(c.args), 0);
    EXPECT_EQ(options().format, c.format);
    EXPECT_EQ(options().files, c.files);
  }
}

TEST(OptionStore, PersistentOptionsOnEitherSide) {
  for (const List& args : {List{"--profile", "strict", "--output-dir", "", "catalog"},
                           List{"catalog", "--profile", "strict", "--output-dir", ""},
                           List{"--profile=strict", "patterns", "--output-dir="}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ASSERT_EQ(parse(args), 0);
    EXPECT_EQ(options().profile, "strict");
    EXPECT_EQ(options().outputDir, "");
  }
}

TEST(OptionStore, Defaults) {
  ASSERT_EQ(parse({"catalog"}), 0);
  const Options& o = options();
  EXPECT_EQ(o.outputDir, "out");
  EXPECT_EQ(o.metrics, "all");
  EXPECT_EQ(o.apiURL, std::string(settings::kResultsServiceURL));
  EXPECT_EQ(o.diagramFormat, "mermaid");
  EXPECT_FALSE(o.splitPackages);
  EXPECT_TRUE(o.config.empty() && o.profile.empty() && o.dir.empty() && o.filter.empty() && o.include.empty() &&
              o.exclude.empty() && o.aiProvider.empty() && o.aiModel.empty() && o.aiKey.empty() &&
              o.apiToken.empty());
}

TEST(LoadConfig, Precedence) {
  options() = Options{};
  auto cfg = loadConfig();
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(*cfg, config::Default());

  options().profile = "legacy";
  options().outputDir = "reports";
  cfg = loadConfig();
  ASSERT_TRUE(cfg.has_value());
  config::Config want = config::Default();
  config::ApplyProfile(want, "legacy");
  want.Output.OutputDir = "reports";
  EXPECT_EQ(*cfg, want);

  options() = Options{};
  options().config = "/nonexistent/corvantis.yaml";
  cfg = loadConfig();
  ASSERT_FALSE(cfg.has_value());
  EXPECT_EQ(cfg.error().message,
            "loading config: open /nonexistent/corvantis.yaml: no such file or directory");
}

}  // namespace
}  // namespace corvantis::cmd
