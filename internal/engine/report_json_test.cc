// report.json is streamed from the result; on real findings, those of every
// Java file in the repository, it must keep the bytes of the tree encoding.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "internal/config/config.h"
#include "internal/engine/engine.h"
#include "internal/report/json.h"
#include "internal/report/test_fixtures.h"

namespace corvantis::engine {
namespace {

TEST(ReportJSON, SameBytesAsTheTreeOnTheRepositorysJava) {
  // The check fixtures, the example project and the fuzz corpus, in path order.
  std::vector<std::string> files;
  for (const char* dir : {"internal", "examples", "fuzz"}) {
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(CORVANTIS_SOURCE_DIR) / dir)) {
      if (e.is_regular_file() && e.path().extension() == ".java") files.push_back(e.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  // Thresholds at their floor, so that every check speaks often, details and all.
  config::Config cfg = config::Default();
  using model::Threshold;
  for (const auto& [t, v] : {std::pair{Threshold::MaxParams, 1.0},
                             {Threshold::MaxCBO, 1.0},
                             {Threshold::MaxLCOM, 0.0},
                             {Threshold::MaxMethodLines, 3.0},
                             {Threshold::MaxCyclomaticComplexity, 1.0},
                             {Threshold::MaxMethodsPerClass, 1.0},
                             {Threshold::MaxFieldsPerClass, 1.0},
                             {Threshold::MinDuplicateLines, 3.0},
                             {Threshold::MagicNumberThreshold, 1.0}}) {
    cfg.Thresholds.Set(t, v);
  }
  cfg.Filters.ExcludeTests = false;  // the fixtures live in testdata folders
  engine::Result r = engine::New(cfg).AnalyzeFiles(files);
  ASSERT_GT(r.Analysis.Violations.size(), 200u);
  ASSERT_GT(r.Analysis.ClassStats.size(), 50u);
  auto want = report::testing::TreeJSON(r.Analysis);
  ASSERT_TRUE(want.has_value()) << want.error().message;
  EXPECT_EQ(report::testing::FirstDifference(report::RenderJSON(r.Analysis).value(), *want), "");
}

}  // namespace
}  // namespace corvantis::engine
