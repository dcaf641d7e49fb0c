// What a repository commits is data: its configuration file and its "out"
// cannot make the run read what lies outside it, read without bound, or
// write elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kEightParams[] =
    "class A { void f(int a, int b, int c, int d, int e, int f, int g, int h) {} }\n";

// A sparse file of the given size: no disk, no time to make.
void sparse(const std::string& path, std::uintmax_t size) {
  fs::create_directories(fs::path(path).parent_path());
  { std::ofstream touch(path); }
  fs::resize_file(path, size);
}

TEST(Trust, AConfigurationFileIsReadOnlyWhenSmallRegularAndInsideItsProject) {
  TempDir dir;
  dir.Write("repo/.git/HEAD", "ref: refs/heads/main\n");
  dir.Write("repo/src/A.java", kEightParams);
  const RunOptions inRepo{.cwd = dir.path() + "/repo", .env = {}};
  const std::vector<std::string> args = {"analyze", "src", "--color", "never"};

  // 3 GB, refused from its size alone.
  sparse(dir.path() + "/repo/corvantis.yaml", std::uintmax_t{3} << 30);
  RunResult r = RunCorvantis(args, inRepo);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error: loading config: read corvantis.yaml: larger than 1048576 bytes\n"),
            std::string::npos)
      << r.err;

  // A link that leaves the repository is not followed, and nothing of the
  // file it names reaches a message; one that stays inside is read.
  fs::remove(dir.path() + "/repo/corvantis.yaml");
  dir.Write("secrets.json", R"({"ai": {"api_key": 4242424242}})");
  fs::create_symlink("../secrets.json", dir.path() + "/repo/corvantis.yaml");
  r = RunCorvantis(args, inRepo);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error: loading config: \"corvantis.yaml\" leads outside the project, so it was not "
                       "read; name it with --config to use it\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("4242"), std::string::npos) << r.err;
  // Named by the user, it is read, and still the secret's value is not shown.
  r = RunCorvantis({"analyze", "src", "--config", "../secrets.json"}, inRepo);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("json: ai.api_key: cannot use number as a string"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("4242"), std::string::npos) << r.err;

  fs::remove(dir.path() + "/repo/corvantis.yaml");
  dir.Write("repo/shared/settings.yaml", "rules:\n  long_params: false\n");
  fs::create_symlink("../shared/settings.yaml", dir.path() + "/repo/src/corvantis.yaml");
  r = RunCorvantis({"analyze", "repo/src", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Using configuration"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("8 parameters"), std::string::npos) << r.out;

  // A FIFO is refused without blocking, not passed over.
  fs::remove(dir.path() + "/repo/src/corvantis.yaml");
  ASSERT_EQ(::mkfifo((dir.path() + "/repo/corvantis.yaml").c_str(), 0644), 0);
  r = RunCorvantis(args, inRepo);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("loading config: read corvantis.yaml: not a regular file"), std::string::npos)
      << r.err;
}

TEST(Trust, ABaselineIsReadWithinItsBound) {
  TempDir dir;
  dir.Write("src/A.java", kEightParams);
  sparse(dir.path() + "/huge.json", (std::uintmax_t{64} << 20) + 1);
  RunResult r = RunCorvantis({"analyze", "src", "--baseline", "huge.json", "--color", "never"},
                             {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("reading baseline: read huge.json: larger than 67108864 bytes"), std::string::npos)
      << r.err;
}

// A committed "out" link must not carry the reports out of the project.
TEST(Trust, APlantedOutputLinkIsRefused) {
  TempDir dir;
  dir.Write("repo/src/A.java", kEightParams);
  fs::create_directories(dir.path() + "/elsewhere");
  fs::create_directory_symlink("../elsewhere", dir.path() + "/repo/out");
  const RunOptions inRepo{.cwd = dir.path() + "/repo", .env = {}};

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"analyze", "src", "--format", "json,html", "--color", "never"},
        std::vector<std::string>{"diagram", "src", "--color", "never"}}) {
    SCOPED_TRACE(args.front());
    RunResult r = RunCorvantis(args, inRepo);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: the output directory \"out\" leads to \"" +
                         fs::canonical(dir.path() + "/elsewhere").string() + "\", outside"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path() + "/elsewhere"));
  }

  // Nothing to write: nothing refused.
  RunResult r = RunCorvantis({"analyze", "src", "--color", "never"}, inRepo);
  EXPECT_EQ(r.status, 0) << r.err;
  // Named on the command line, the directory is the user's choice.
  r = RunCorvantis({"analyze", "src", "--format", "json", "--output-dir", "out"}, inRepo);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() + "/elsewhere/report.json"));
}

}  // namespace
}  // namespace corvantis::e2e
