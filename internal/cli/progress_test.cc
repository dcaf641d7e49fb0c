#include "internal/cli/progress.h"

#include <sstream>

#include <gtest/gtest.h>

namespace corvantis::cli {
namespace {

using namespace std::chrono_literals;

TEST(Progress, ShownAfterASecondAtMostTenTimesASecondAndWiped) {
  std::ostringstream err;
  Progress::Clock::time_point t{};
  {
    Progress progress(err, [&] { return t; });
    progress(1, 200);  // a quick run shows nothing
    t += 999ms;
    progress(2, 200);
    EXPECT_EQ(err.str(), "");
    t += 1ms;
    progress(9, 200);
    EXPECT_EQ(err.str(), "\r  Analyzing: 9/200 files");
    t += 99ms;
    progress(10, 200);  // too soon after the last
    EXPECT_EQ(err.str(), "\r  Analyzing: 9/200 files");
    progress(200, 200);  // the end is always shown
    EXPECT_EQ(err.str(), "\r  Analyzing: 9/200 files\r  Analyzing: 200/200 files");
    err.str("");
  }
  // Wiped as wide as the widest line drawn.
  EXPECT_EQ(err.str(), "\r" + std::string(26, ' ') + "\r");
}

TEST(Progress, AQuickRunLeavesNothing) {
  std::ostringstream err;
  Progress::Clock::time_point t{};
  {
    Progress progress(err, [&] { return t; });
    for (size_t i = 1; i <= 5; ++i) progress(i, 5);
  }
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace corvantis::cli
