/*
 * Starts the binary with no arguments and expects exit status 0.
 */
#include <gtest/gtest.h>

#include "tests/e2e/run.h"

namespace corvantis::e2e {

TEST(Smoke, BinaryRuns) {
  RunResult r = RunCorvantis({});
  EXPECT_EQ(r.status, 0);
}

}  // namespace corvantis::e2e
