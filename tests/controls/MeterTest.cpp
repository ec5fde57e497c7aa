// Level meters: LEDs lit by level, orange by the output scale, scale captions by unit.
#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "controls/MeterLogic.h"
#include "controls/UCMeterChn.h"
#include "controls/UCMeterLabel.h"
#include "core/ModCommon.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace {

// LED colours packed as ledColour returns them and as ControlStyle::toBgr packs a grabbed pixel,
// so one constant checks both the stored state and what is drawn. Only Dark counts as unlit.
constexpr quint32 Dark = 0x404040, Green = 0x00FF00, Orange = 0x0080FF;

// Every device reports the scale of one amplifier gain byte.
class MeterTest : public ::testing::Test
{
  protected:
    // Replaces the shared output-scale hook so every device index gets the scale computed from
    // this one byte. The byte is captured by value, so the hook outlives the call, and only the
    // reset in TearDown puts the old hook back.
    void useGainByte(std::uint8_t byte155)
    {
        ControlHooks::hooks().outputMeterScale = [byte155](int) {
            return ModCommon::OutputMeterScaleFromAmpGain(byte155);
        };
    }
    // Reset on both sides, so a hook replaced here or by hand, or the DecimalComma flag set in the
    // captions test, never reaches the next test, whatever order the tests run in.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

// Level LEDs of a bar meter, top first.
std::array<quint32, 13> bar(const UCMeterLabel& m)
{
    // Index 0 of the result is ledColour(1), the top level LED; ledColour(0) is the clip LED,
    // checked on its own, hence the offset of one.
    std::array<quint32, 13> c{};
    for (int k = 0; k < 13; ++k)
        c[size_t(k)] = m.ledColour(1 + k);
    return c;
}

int litCount(const std::array<quint32, 13>& c)
{
    int n = 0;
    for (quint32 v : c)
        n += v != Dark;
    return n;
}

// Counts paint events that reach the watched widget; returning false passes each event on, so the
// meter still paints and a later grab sees it.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST_F(MeterTest, LevelLightsTheLedsAtOrBelowIt)
{
    struct Case
    {
        int level;
        int lit;
    };
    // Each level sits on or just below an LED threshold, so an off-by-one comparison fails: 12
    // lights all 13 but 11 only 12, 0 lights 9 but -1 only 8, -12 lights 5 but -13 only 4, -36
    // lights the bottom LED and -37 none.
    const Case cases[] = {{12, 13}, {13, 13}, {15, 13}, {11, 12}, {0, 9},  {-1, 8},
                          {-12, 5}, {-13, 4}, {-36, 1}, {-37, 0}, {-48, 0}};
    UCMeterLabel m;
    for (const Case& c : cases) {
        m.GestVuMeterLev(1, 3, c.level, 0, 0);
        const auto leds = bar(m);
        // With c.lit LEDs lit, index k (counted from the top) is lit exactly when k >= 13 - c.lit;
        // for level 0 that is k = 4..12.
        EXPECT_EQ(litCount(leds), c.lit) << c.level;
        // The lit ones are always the lowest.
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(leds[size_t(k)] != Dark, k >= 13 - c.lit) << c.level << " led " << k;
    }
}

TEST_F(MeterTest, InputsShowOnlyTheTopLedOrange)
{
    useGainByte(3); // a high output scale must not colour an input
    UCMeterLabel m;
    // The second argument is 7 here and 8 in the outputs test; the expected colours show that 7 is
    // read as an input, so the gain byte set above is ignored.
    m.GestVuMeterLev(1, 7, 15, 0, 0);
    const auto leds = bar(m);
    EXPECT_EQ(leds[0], Orange);
    for (int k = 1; k < 13; ++k)
        EXPECT_EQ(leds[size_t(k)], Green) << k;
}

TEST_F(MeterTest, OutputsAreOrangeWhereTheScaleReachesFortyDbu)
{
    struct Case
    {
        std::uint8_t byte;
        int top;
        int orange;
    };
    // Captions step 3 dB down from the top, so the LEDs at or above 40 dBu are: top 40 gives only
    // 40 (one); top 46 gives 46, 43 and 40 (three); top 52 gives 52, 49, 46, 43 and 40 (five).
    const Case cases[] = {{0, 40, 1}, {1, 46, 3}, {3, 52, 5}};
    for (const Case& c : cases) {
        useGainByte(c.byte);
        ASSERT_EQ(ControlHooks::outputMeterScale(1)[0], c.top);
        UCMeterLabel m;
        // Level 12 lights all 13 LEDs (first test), so every LED's colour can be checked.
        m.GestVuMeterLev(1, 8, 12, 0, 0);
        const auto leds = bar(m);
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(leds[size_t(k)], k < c.orange ? Orange : Green) << c.top << " led " << k;
    }
}

TEST_F(MeterTest, ClipAndLimitFollowAnyNonZeroFlag)
{
    UCMeterLabel m;
    // The clip flag 64 and the limit flag -1 are neither 0 nor 1, which shows that any non-zero
    // value lights them.
    m.GestVuMeterLev(1, 0, -20, 64, -1);
    EXPECT_EQ(m.ledColour(0), 0x0000FFu);
    EXPECT_EQ(m.limitColour(), 0x00FFFFu);
    m.GestVuMeterLev(1, 0, -20, 0, 0);
    EXPECT_EQ(m.ledColour(0), Dark);
    EXPECT_EQ(m.limitColour(), Dark);
}

TEST_F(MeterTest, SteadyMeterCausesNoRepaint)
{
    UCMeterLabel m;
    // Show and paint once, then flush events before installing the filter, so the first paint is
    // not counted as a repaint.
    m.show();
    m.GestVuMeterLev(1, 9, -6, 0, 1);
    QApplication::processEvents();
    PaintCounter counter;
    m.installEventFilter(&counter);
    // changedWrites counts LED writes that changed a colour; five identical calls must add none
    // and schedule no paint.
    const int writes = m.changedWrites();
    for (int i = 0; i < 5; ++i)
        m.GestVuMeterLev(1, 9, -6, 0, 1);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(m.changedWrites(), writes);

    // Level 0 lights 9 LEDs (first test's table), against 7 at -6 (as column 1 of the channel
    // meter shows), so exactly two LED writes change.
    m.GestVuMeterLev(1, 9, 0, 0, 1);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(m.changedWrites(), writes + 2); // two more LEDs lit
    // What is drawn is what the meter holds.
    const QImage img = m.grab().toImage();
    // ledRect(5) is the LED at k = 4 from the top, the highest of the nine lit at level 0 (13 - 9
    // = 4); ledRect(4) is the one above it and stays dark.
    EXPECT_EQ(ControlStyle::toBgr(img.pixelColor(m.ledRect(5).center())), Green);
    EXPECT_EQ(ControlStyle::toBgr(img.pixelColor(m.ledRect(4).center())), Dark);
}

TEST_F(MeterTest, ChannelMeterLightsOneColumnAndSharesTheFlags)
{
    UCMeterChn m;
    // UCMeterChn takes a column (0 to 2) before the level; each call sets only that column's 13
    // LEDs, which lit() reads from ledColour index 1 + 13 × column onward.
    m.GestVuMeterLev(1, 2, 0, 12, 0, 0);
    m.GestVuMeterLev(1, 2, 2, -36, 0, 0);
    m.GestVuMeterLev(1, 2, 1, -6, 1, 0);
    const auto lit = [&m](int column) {
        int n = 0;
        for (int k = 0; k < 13; ++k)
            n += m.ledColour(1 + 13 * column + k) != Dark;
        return n;
    };
    EXPECT_EQ(lit(0), 13);
    EXPECT_EQ(lit(1), 7);
    EXPECT_EQ(lit(2), 1);
    // One clip LED at index 0 and one limit indicator serve all the columns, and the latest call
    // sets them.
    EXPECT_EQ(m.ledColour(0), 0x0000FFu);
    m.GestVuMeterLev(1, 2, 1, -6, 0, 1);
    EXPECT_EQ(m.ledColour(0), Dark);
    EXPECT_EQ(m.limitColour(), 0x00FFFFu);
    // Clip 1 would relight index 0 if the call took effect, so a dark clip LED shows that the
    // whole call, flags included, was dropped.
    m.GestVuMeterLev(1, 2, 3, 12, 1, 1); // no such column: nothing moves
    EXPECT_EQ(m.ledColour(0), Dark);
}

// Captions 2 to 14 belong to the 13 LEDs top down, 15 is the unit and 0 the flag caption. The
// expected values agree with volts = 0.7746 × 10^(dBu/20) and watts = volts² / load: 40 dBu gives
// 77.5 V, 77.46² / 4 = 1500 W and / 8 = 750 W.
TEST_F(MeterTest, OutputCaptionsInEveryUnit)
{
    // Top 40: 40, 37, ..., 16, then 10, 4, -2, -8.
    struct Case
    {
        int unit;
        std::array<const char*, 3> first;
        const char* unitCaption;
    };
    const Case cases[] = {
        {2, {"77.5", "54.8", "38.8"}, "Vrms"},
        {3, {"1500", "752", "377"}, "W @4Ohm"},
        {4, {"750", "376", "188"}, "W @8Ohm"},
        {5, {"+40", "+37", "+34"}, "dBu"},
    };
    UCMeterLabel m;
    for (const Case& c : cases) {
        m.SetLabelScale(c.unit);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m.caption(2 + k), QString::fromLatin1(c.first[size_t(k)])) << c.unit << " " << k;
        EXPECT_EQ(m.caption(15), QString::fromLatin1(c.unitCaption)) << c.unit;
        EXPECT_EQ(m.caption(0), QStringLiteral("Limit"));
        EXPECT_EQ(m.captionAlignment(15), Qt::AlignHCenter);
    }
    m.SetLabelScale(5);
    // Index 12 is the last of the 6 dB steps (-8); index 4 is the fourth 3 dB step down from 40,
    // so 40 - 12 = 28.
    EXPECT_EQ(m.caption(2 + 12), QStringLiteral("-8"));
    EXPECT_EQ(m.caption(2 + 4), QStringLiteral("+28"));
    // 28 dBu: the golden values for volts and watts.
    m.SetLabelScale(2);
    EXPECT_EQ(m.caption(2 + 4), QStringLiteral("19.5"));
    m.SetLabelScale(3);
    EXPECT_EQ(m.caption(2 + 4), QStringLiteral("94.6"));
    EXPECT_EQ(m.captionWidth(2 + 4), 360);
    m.SetLabelScale(4);
    EXPECT_EQ(m.caption(2 + 4), QStringLiteral("47.3"));

    // The flag is read when SetLabelScale builds the captions, so the scale is set again after it;
    // TearDown clears it.
    ModCommon::DecimalComma = true;
    m.SetLabelScale(2);
    EXPECT_EQ(m.caption(2), QStringLiteral("77,5"));
}

TEST_F(MeterTest, HighScalesDashTheUnreachableLevels)
{
    // In both cases 46 dBu and above is dashed, while 43 is still shown.
    useGainByte(1); // top 46
    UCMeterLabel m;
    m.SetLabelScale(5);
    EXPECT_EQ(m.caption(2), QStringLiteral("---"));
    EXPECT_EQ(m.caption(3), QStringLiteral("+43"));
    EXPECT_EQ(m.caption(4), QStringLiteral("+40"));

    useGainByte(3); // top 52: 52, 49, 46 dashed
    m.SetLabelScale(2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m.caption(2 + k), QStringLiteral("---")) << k;
        EXPECT_EQ(m.captionWidth(2 + k), 240) << k; // a dash keeps the width it had
    }
    EXPECT_NE(m.caption(5), QStringLiteral("---"));
    // Caption 5 is the first value shown, 43 dBu, at its own width.
    EXPECT_EQ(m.captionWidth(5), 330);
}

TEST_F(MeterTest, ZeroDbuCaptionHasTwoLeadingBlanks)
{
    // A scale with 0 dBu on one LED.
    ControlHooks::hooks().outputMeterScale = [](int) {
        return std::array<int, 13>{24, 21, 18, 15, 12, 9, 6, 3, 0, -6, -12, -18, -24};
    };
    UCMeterChn m;
    m.SetLabelScale(5);
    // An output zero gets two leading blanks, while the input scale's zero in the next test gets
    // three.
    EXPECT_EQ(m.caption(2 + 8), QStringLiteral("  0"));
    EXPECT_EQ(m.caption(2 + 9), QStringLiteral("-6"));
}

TEST_F(MeterTest, InputScalesAndUnknownIndexes)
{
    UCMeterLabel m;
    // Unit 1 is an input scale: +18 at the top and 0 at index 6, 3 dB a step, with Comp and Over
    // as the flag captions.
    m.SetLabelScale(1);
    EXPECT_EQ(m.caption(2), QStringLiteral("+18"));
    EXPECT_EQ(m.caption(2 + 6), QStringLiteral("   0"));
    EXPECT_EQ(m.caption(0), QStringLiteral("Comp"));
    EXPECT_EQ(m.caption(1), QStringLiteral("Over"));
    EXPECT_EQ(m.caption(15), QStringLiteral("dBu"));
    for (int bad : {6, -1}) {
        // Units 6 and -1 still give the input captions, with +18 at the top.
        m.SetLabelScale(bad);
        EXPECT_EQ(m.caption(2), QStringLiteral("+18")) << bad;
    }
    m.SetLabelScale(0);
    // Unit 0's bottom caption, -36, matches the lowest LED threshold of the level table.
    EXPECT_EQ(m.caption(2 + 12), QStringLiteral("-36"));
    EXPECT_EQ(m.captionWidth(2), 240);
}

TEST_F(MeterTest, ChannelMeterLegendsFollowTheSide)
{
    UCMeterChn m;
    // Types 9 and 16 give the same legend for column 2 and the Limit caption; type 3 changes all
    // three legends and turns the flag caption to Comp.
    m.ChangeLabelMeterType(9);
    EXPECT_EQ(m.columnLegend(2), QStringLiteral("AP"));
    EXPECT_EQ(m.caption(0), QStringLiteral("Limit"));
    m.ChangeLabelMeterType(16);
    EXPECT_EQ(m.columnLegend(2), QStringLiteral("AP"));
    m.ChangeLabelMeterType(3);
    EXPECT_EQ(m.columnLegend(0), QStringLiteral("BG"));
    EXPECT_EQ(m.columnLegend(1), QStringLiteral("BC"));
    EXPECT_EQ(m.columnLegend(2), QStringLiteral("AC"));
    EXPECT_EQ(m.caption(0), QStringLiteral("Comp"));
    m.SetLabelScale(3);
    // The channel meter words the 4 Ohm unit as "Watt @4Ohm", where the bar meter writes "W
    // @4Ohm".
    EXPECT_EQ(m.caption(15), QStringLiteral("Watt @4Ohm"));
}
