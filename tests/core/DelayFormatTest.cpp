// Delay texts from 96 kHz sample counts: exact 1/96 ms steps, cut to thousandths.
#include "core/DelayFormat.h"
#include "core/ModCommon.h"

#include <gtest/gtest.h>

namespace {

// One sample is 1/96 ms and results are truncated, not rounded. So 1 sample gives 0.0104… →
// "0.01", and 28895/96 = 300.98958… → "300.989". Trailing zeros are dropped and negatives give
// "0". The metre cases fit 0.34 m per ms: 24 samples = 0.25 ms × 0.34 = "0.085".
TEST(DelayFormatTest, ExactStepsCutToThousandths)
{
    const struct
    {
        long long samples;
        bool metres;
        const char* text;
    } cases[] = {{0, false, "0"},         {48, false, "0.5"},       {12, false, "0.125"},
                 {96, false, "1"},        {1, false, "0.01"},       {28895, false, "300.989"},
                 {1078, false, "11.229"}, {-5, false, "0"},         {24, true, "0.085"},
                 {12, true, "0.042"},     {28895, true, "102.336"}, {960, true, "3.4"}};
    for (const auto& c : cases)
        EXPECT_EQ(DelayFormat::Text(c.samples, c.metres), c.text) << c.samples << (c.metres ? " m" : " ms");
}

TEST(DelayFormatTest, UsesTheProgramsDecimalSeparator)
{
    // DecimalComma is a program-wide flag. It is saved and restored so later tests format with the
    // original separator, and EXPECT does not abort, so the restore still runs on failure.
    const bool saved = ModCommon::DecimalComma;
    ModCommon::DecimalComma = true;
    EXPECT_EQ(DelayFormat::Text(48), "0,5");
    ModCommon::DecimalComma = saved;
}

} // namespace
