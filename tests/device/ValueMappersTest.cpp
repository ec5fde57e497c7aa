// Tables of every value mapper: typed number -> position and limit text, position -> text.
#include "device/ValueMappers.h"

#include <gtest/gtest.h>

using namespace ValueMappers;

namespace {

// One row of the typed-number table; maxInput and unit go to For together with the kind and change
// a mapper's range.
struct TypedCase
{
    Kind kind;
    // For example, GateThreshold runs from -50 to -85 with 0 and from -45 to -80 with 1, as the
    // rows below show.
    int maxInput;
    // For OutputThreshold the unit changes the top: 43 with 5, 1496 with 4, 2993 with 3 and 3.08
    // with 2.
    int unit;
    const char* typed;
    // Position 1 is the top of the scale. For ChannelGain (+12 at 1, 0 at 121, -12 at 241, in
    // tenths of a dB), "3.76" rounds to 3.8, and 121 - 38 = 83.
    int position;
    const char* limitText; // "" when the number was in range
    const char* shown;     // the text of the resulting position
};

// A number beyond an end takes that end's position and names the end in limitText ("15" gives 1
// and "12"). GateTime, LimRelease and similar kinds clamp without a limit text, and MixLevel
// starts at position 0.
const TypedCase TypedCases[] = {
    {Kind::ChannelGain, 0, 5, "3.76", 83, "", "3.8"},
    {Kind::ChannelGain, 0, 5, "3.75", 84, "", "3.7"}, // a tie goes to the lower step
    {Kind::ChannelGain, 0, 5, "3,8", 83, "", "3.8"},  // the other decimal separator
    {Kind::ChannelGain, 0, 5, "15", 1, "12", "12"},
    {Kind::ChannelGain, 0, 5, "-20", 241, "-12", "-12"},
    {Kind::ChannelGain, 0, 5, "0", 121, "", "0"},
    {Kind::MasterVolume, 0, 5, "-100", 101, "-80", "-80"},
    {Kind::MasterVolume, 0, 5, "5", 1, "0", "0"},
    {Kind::GateThreshold, 0, 5, "-90", 7, "-85", "-85"},
    {Kind::GateThreshold, 0, 5, "-48", 1, "-50", "-50"},
    {Kind::GateThreshold, 0, 5, "-78", 6, "", "-75"},
    {Kind::GateThreshold, 1, 5, "-90", 7, "-80", "-80"},
    {Kind::GateThreshold, 1, 5, "-40", 1, "-45", "-45"},
    {Kind::GateTime, 0, 5, "12", 20, "", "10"},
    {Kind::GateTime, 0, 5, "5000", 1, "", "1000"},
    {Kind::CompThreshold, 0, 5, "18", 1, "14", "14"},
    {Kind::CompThreshold, 1, 5, "25", 1, "20", "20"},
    {Kind::CompThreshold, 0, 5, "-20", 151, "-16", "-16"},
    {Kind::CompThreshold, 0, 5, "0.35", 69, "", "0.4"},
    {Kind::CompRatio, 0, 5, "4:1", 29, "", "4:1"},
    {Kind::CompRatio, 0, 5, "4", 29, "", "4:1"},
    {Kind::CompKnee, 0, 5, "33.5", 67, "", "34"},
    {Kind::CompKnee, 0, 5, "32.5", 69, "", "32"},
    {Kind::CompKnee, 0, 5, "120", 1, "100", "100"},
    {Kind::CompAttack, 0, 5, "7", 42, "", "7"},
    {Kind::CompAttack, 0, 5, "21", 29, "", "20"},
    {Kind::CompRelease, 0, 5, "99999", 1, "", "15000"},
    {Kind::CompMakeup, 0, 5, "13", 1, "12", "12"},
    {Kind::CompMakeup, 0, 5, "2.46", 96, "", "2.5"},
    {Kind::OutputThreshold, 0, 5, "50", 1, "43", "43"},
    {Kind::OutputThreshold, 0, 5, "5", 156, "12", "12"},
    {Kind::OutputThreshold, 0, 5, "20", 116, "", "20"},
    {Kind::OutputThreshold, 0, 5, "20.15", 115, "", "20.2"},
    {Kind::OutputThreshold, 0, 4, "5000", 1, "1496", "1496"},
    {Kind::OutputThreshold, 0, 3, "5000", 1, "2993", "2993"},
    {Kind::OutputThreshold, 0, 2, "1", 156, "3.08", "3.08"},
    {Kind::LimRelease, 0, 5, "1100", 14, "", "1000"},
    {Kind::LimRelease, 0, 5, "7000", 1, "", "6000"},
    {Kind::LimRelease, 0, 5, "50", 23, "", "100"},
    {Kind::LimAttack, 0, 5, "11", 20, "", "10"},
    {Kind::LimAttack, 0, 5, "5000", 1, "", "1000"},
    {Kind::HardLimiter, 0, 0, "200", 1, "115", "115"},
    {Kind::HardLimiter, 0, 0, "10", 25, "29.8", "29.8"},
    {Kind::HardLimiter, 0, 0, "75", 8, "", "77.4"},
    {Kind::HardLimiter, 0, 1, "3000", 2, "", "2970"},
    {Kind::HardLimiter, 0, 1, "100", 25, "222", "222"},
    {Kind::HardLimiter, 0, 1, "5000", 1, "3306", "3306"},
    {Kind::HardLimiter, 0, 2, "2000", 1, "1653", "1653"},
    {Kind::HardLimiter, 0, 2, "50", 25, "111", "111"},
    {Kind::LfBoost, 0, 5, "150", 1, "100", "100"},
    {Kind::LfBoost, 0, 5, "-5", 101, "0", "0"},
    {Kind::NoiseLevel, 0, 5, "-12", 13, "", "-12"},
    {Kind::NoiseLevel, 0, 5, "5", 1, "0", "0"},
    {Kind::NoiseLevel, 0, 5, "-50", 41, "-40", "-40"},
    {Kind::MixLevel, 0, 5, "6", 0, "0", "0"},
    {Kind::MixLevel, 0, 5, "-45", 30, "-30", "-30"},
    {Kind::MixLevel, 0, 5, "-12", 12, "", "-12"},
};

TEST(ValueMappers, TypedNumbersTakeTheNearestStepAndTheLimit)
{
    for (const TypedCase& c : TypedCases) {
        SCOPED_TRACE(c.typed);
        const Mapper m = For(c.kind, c.maxInput, c.unit);
        const std::optional<Typed> t = m.FromText(c.typed);
        // ASSERT ends the whole test, not just this row, so a refused row hides every row after
        // it.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->position, c.position);
        // value_or("") turns "no limit" into the empty text the table uses.
        EXPECT_EQ(t->limitText.value_or(""), c.limitText);
        EXPECT_EQ(m.Text(t->position), c.shown);
        // Back again: the shown text of a position lands on the same position.
        const std::optional<Typed> again = m.FromText(m.Text(t->position));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->position, t->position);
    }
}

TEST(ValueMappers, TextsThatAreNotNumbersOrHaveNoStepAreRefused)
{
    // Refused: an empty or lone "-", two decimal points, non-numbers, a ratio of 40 that no step
    // offers, and "1e999", which lies beyond the range of a double.
    const struct
    {
        Kind kind;
        const char* typed;
    } cases[] = {{Kind::ChannelGain, "-"}, {Kind::ChannelGain, ""},     {Kind::ChannelGain, "1.2.3"},
                 {Kind::CompRatio, "40"},  {Kind::CompRatio, "abc:1"},  {Kind::NoiseLevel, "x"},
                 {Kind::MixLevel, "-"},    {Kind::HardLimiter, "1e999"}};
    for (const auto& c : cases)
        EXPECT_FALSE(For(c.kind).FromText(c.typed).has_value()) << c.typed;
}

TEST(ValueMappers, StepsPositionsAndResetsAtTheEnds)
{
    const struct
    {
        Kind kind;
        // maximum is the last position; topStep and bottomStep are the steps of position 1 and of
        // maximum.
        int maximum, topStep, bottomStep, reset;
        const char *topText, *bottomText;
    } cases[] = {
        {Kind::ChannelGain, 241, 240, 0, 121, "12", "-12"}, {Kind::MasterVolume, 101, 100, 0, 1, "0", "-80"},
        {Kind::HardLimiter, 25, 0, 24, 0, "115", "29.8"},   {Kind::LfBoost, 101, 100, 0, 0, "100", "0"},
        {Kind::NoiseLevel, 41, 40, 0, 0, "0", "-40"},       {Kind::CompRatio, 31, 30, 0, 0, "32:1", "2:1"},
    };
    for (const auto& c : cases) {
        const Mapper m = For(c.kind);
        EXPECT_EQ(m.maximum, c.maximum);
        // Most kinds count steps up from the bottom (ChannelGain: step = 241 - position, so
        // position 1 is step 240). HardLimiter runs the other way, with position 1 as step 0.
        EXPECT_EQ(m.StepOf(1), c.topStep);
        EXPECT_EQ(m.StepOf(m.maximum), c.bottomStep);
        // PositionOfStep must undo StepOf, checked at position 7.
        EXPECT_EQ(m.PositionOfStep(m.StepOf(7)), 7);
        // Reset lands on 0 dB for ChannelGain (position 121) and MasterVolume (position 1).
        EXPECT_EQ(m.resetPosition, c.reset);
        EXPECT_EQ(m.Text(1), c.topText);
        EXPECT_EQ(m.Text(m.maximum), c.bottomText);
    }
    EXPECT_EQ(GainMapper(17).kind, Kind::MasterVolume);
    EXPECT_EQ(GainMapper(18).kind, Kind::ChannelGain);
    // decimals tells whether texts carry a fraction: "100" for LfBoost, "3.8" for ChannelGain.
    EXPECT_FALSE(For(Kind::LfBoost).decimals);
    EXPECT_TRUE(For(Kind::ChannelGain).decimals);
}

TEST(ValueMappers, KnobTopsAndPositions)
{
    const struct
    {
        KnobTravel travel;
        double top;
        int maximum, position, drawnTop;
    } cases[] = {
        {LevelTravel, -500, 241, 1, 460},    {LevelTravel, 460, 241, 1, 460},
        {LevelTravel, 1930, 241, 121, 1930}, {LevelTravel, 3400, 241, 241, 3400},
        {LevelTravel, 9999, 241, 241, 3400}, {ChannelTravel, 390, 25, 1, 390},
        {ChannelTravel, 2360, 25, 25, 2360}, {ChannelTravel, 2359, 25, 24, 2277},
        {ChannelTravel, 1375, 41, 21, 1375},
    };
    for (const auto& c : cases) {
        // The rows fit a linear spread. LevelTravel covers 460 to 3400 over 240 gaps of 12.25, so
        // 1930 is 120 gaps down, position 121; tops beyond either end clamp to 1 or maximum.
        const int p = PositionAtTop(c.travel, c.top, c.maximum);
        EXPECT_EQ(p, c.position) << c.top;
        // ChannelTravel with 25 positions has gaps of about 82.08 from 390. So 2359 falls just
        // short of the last gap, gives 24, and is drawn back at 2277 rather than where it was
        // dropped.
        EXPECT_EQ(TopOfPosition(c.travel, p, c.maximum), c.drawnTop) << c.top;
    }
}

TEST(ValueMappers, ThresholdUnitByOutputUnitAndDrive)
{
    // Rows are {output unit, drive, code}: unit 2 always gives 2, drives 1 and 2 give 2 for every
    // unit, and unit 3 with drive 0 gives 4.
    const int cases[][3] = {{2, 0, 2}, {2, 3, 2}, {3, 0, 4}, {3, 3, 3}, {3, 1, 2},
                            {3, 2, 2}, {5, 0, 5}, {5, 3, 5}, {5, 1, 2}, {5, 2, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ThresholdUnitCode(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(ValueMappers, TypedDelays)
{
    const struct
    {
        double typed;
        int unit;
        bool output;
        // With unit 0 the rows fit a fine part of the fraction times 96, so 0.5 gives 48 and
        // 12.345 gives 12 and 33. Outputs clamp at 150 and 95, inputs at 300 and 95, and negatives
        // at 0 and 0; with unit 1, typed 1 gives 2 and 90.
        int coarse, fine;
    } cases[] = {
        {200, 0, true, 150, 95}, {400, 0, false, 300, 95}, {0.5, 0, true, 0, 48}, {12.345, 0, true, 12, 33},
        {-3, 0, false, 0, 0},    {60, 1, true, 150, 95},   {1, 1, true, 2, 90},   {150, 1, false, 300, 95},
    };
    for (const auto& c : cases) {
        const DelaySteps d = DelayFromNumber(c.typed, c.unit, c.output);
        EXPECT_EQ(d.coarse, c.coarse) << c.typed;
        EXPECT_EQ(d.fine, c.fine) << c.typed;
    }
}

TEST(ValueMappers, RoundingSendsHalvesToEven)
{
    // Exact halves go to the even neighbour in both directions (2.5 to 2, -1.5 to -2); 2.4999
    // shows that a value just below a half still rounds down.
    const double cases[][2] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c[0]), static_cast<long>(c[1])) << c[0];
}

} // namespace
