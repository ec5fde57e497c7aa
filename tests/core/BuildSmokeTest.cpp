// Checks that the test tool chain itself runs.
#include <gtest/gtest.h>
TEST(Build, ToolchainRuns) { EXPECT_EQ(1 + 1, 2); }
