// Trees built the way an attacker would commit them: nothing in them may hang
// the run or be read, each is named in one warning, and every real finding is kept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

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
  fs::create_symlink("Ok.java", src / "Again.java");  // a link that stays inside is analysed
  dir.Write("src/Big.java", "class Big {}\n" + std::string(11u << 20, '/'));
  dir.Write("c.yaml", "filters:\n  max_file_bytes: 1000000\n");

  RunResult r = RunCorvantis({"analyze", "src", "--format", "json", "--color", "never", "--config", "c.yaml"},
                             {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Skipped 4 path(s):\n"), std::string::npos) << r.err;
  for (const char* line :
       {"  \"src/Big.java\": 11534349 bytes, over the 1000000-byte limit (filters.max_file_bytes)\n",
        "  \"src/Fifo.java\": not a regular file\n",
        "  \"src/Away.java\": a link out of the analysed directory\n",
        "  \"src/Zero.java\": a link out of the analysed directory\n"}) {
    EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
  }
  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  std::vector<std::string> files;
  for (const auto& v : report["violations"]) files.push_back(v["file"]);
  EXPECT_EQ(files, (std::vector<std::string>{"src/Again.java", "src/Ok.java"}));

  // Named on the command line, a FIFO is refused without blocking.
  r = RunCorvantis({"analyze", "src/Fifo.java", "src/Ok.java", "--format", "json", "--color", "never"},
                   {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 0) << r.err;
  // Named as skipped, not as a parse problem: nothing was parsed.
  EXPECT_EQ(r.err, "⚠ Skipped 1 path(s):\n  \"src/Fifo.java\": read src/Fifo.java: not a regular file\n");
  r = RunCorvantis({"validate", "src/Fifo.java", "--color", "never"}, {.cwd = dir.path(), .env = {}});
  EXPECT_NE((r.out + r.err).find("not a regular file"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace corvantis::e2e
