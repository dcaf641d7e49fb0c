/*
 * Compares the JSON and text reports byte for byte with expected files, then checks what writing
 * them does on disk. An empty result and one shared fixture are the main inputs, and the tests
 * that write compare the file left behind with the same expected files. Each writing test works in
 * its own temporary directory, which is deleted when the test ends.
 */
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "internal/report/json.h"
#include "internal/report/test_fixtures.h"
#include "internal/report/txt.h"

namespace corvantis::report {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as "", so a missing report shows up as a mismatch.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string golden(const std::string& name) { return slurp(fs::path(CORVANTIS_TESTDATA) / name); }

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the X's in place, so it needs this writable string.
    std::string tmpl = (fs::temp_directory_path() / "report-test-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(FileReports, MatchExpectedFiles) {
  model::AnalysisResult empty = model::AnalysisResult{};
  model::AnalysisResult full = testing::FileReportFixture();
  EXPECT_EQ(RenderJSON(empty).value(), golden("empty.json"));
  EXPECT_EQ(RenderJSON(full).value(), golden("full.json"));
  EXPECT_EQ(RenderTXT(empty), golden("empty.txt"));
  EXPECT_EQ(RenderTXT(full), golden("full.txt"));
}

// The list must be written as [], not dropped.
TEST(FileReports, ReviewThatConfirmedNothingKeepsAnEmptyList) {
  model::AnalysisResult r = model::AnalysisResult{};
  r.AI.Validated = true;
  r.AI.Model = "Groq (llama)";
  EXPECT_EQ(RenderJSON(r).value(),
            "{\n  \"violations\": [],\n  \"class_stats\": {},\n  \"ai_validated\": true,\n"
            "  \"ai_model\": \"Groq (llama)\"\n}");
}

TEST(FileReports, NonFiniteNumberFailsAndLeavesTheEarlierFile) {
  TempDir tmp;
  model::AnalysisResult good = testing::FileReportFixture();
  ASSERT_TRUE(WriteJSON(tmp.path.string(), good).has_value());

  // Each copy carries a single non-finite number, so the two fields are tested apart.
  model::AnalysisResult badMetric = good;
  badMetric.Violations[0].Metric = std::nan("");
  model::AnalysisResult badLCOM = good;
  badLCOM.ClassStats["com.shop.Order"].LCOM = INFINITY;
  for (const auto* bad : {&badMetric, &badLCOM}) {
    auto s = WriteJSON(tmp.path.string(), *bad);
    ASSERT_FALSE(s.has_value());
    EXPECT_NE(s.error().message.find("unsupported value"), std::string::npos) << s.error().message;
  }
  EXPECT_EQ(slurp(tmp.path / "report.json"), golden("full.json"));
  // One entry means the failed writes left no partial or temporary file beside the report.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path), fs::directory_iterator()), 1);

  TempDir fresh;
  EXPECT_FALSE(WriteJSON((fresh.path / "out").string(), badMetric).has_value());
  EXPECT_FALSE(fs::exists(fresh.path / "out" / "report.json"));
}

TEST(FileReports, CreateNestedDirectoryAndOverwrite) {
  TempDir tmp;
  fs::path dir = tmp.path / "a" / "b" / "c";
  model::AnalysisResult empty = model::AnalysisResult{};
  model::AnalysisResult full = testing::FileReportFixture();
  // The longer report goes first, so bytes left over from it would show in the comparisons below.
  for (const auto* r : {&full, &empty}) {
    ASSERT_TRUE(WriteJSON(dir.string(), *r).has_value());
    ASSERT_TRUE(WriteTXT(dir.string(), *r).has_value());
  }
  EXPECT_EQ(slurp(dir / "report.json"), golden("empty.json"));
  EXPECT_EQ(slurp(dir / "report.txt"), golden("empty.txt"));
  // umask can only be read by setting it, so it is put back at once. With a mask of 027, the modes
  // below become 0750 and 0640.
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((tmp.path / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask);
  ASSERT_EQ(::stat((dir / "report.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask);
}

TEST(FileReports, DirectoryBlockedByAFileFails) {
  TempDir tmp;
  std::ofstream(tmp.path / "out") << "not a directory";
  model::AnalysisResult r = testing::FileReportFixture();
  for (auto write : {&WriteJSON, &WriteTXT}) {
    EXPECT_FALSE(write((tmp.path / "out").string(), r).has_value());
    // Here the blocking file is a parent of the directory, not the directory itself.
    EXPECT_FALSE(write((tmp.path / "out" / "sub").string(), r).has_value());
  }
  EXPECT_EQ(slurp(tmp.path / "out"), "not a directory");
}

}  // namespace
}  // namespace corvantis::report
