// Step-code tables of the parameters whose steps follow no formula, and the PEQ band numbering.
#include "core/StepTables.h"

#include <algorithm>

namespace StepTables {

double StepAt(std::span<const double> table, int code)
{
    // An empty table has no nearest end: without this return, last would be -1 and
    // std::clamp(code, 0, -1) would have its low bound above its high one.
    if (table.empty())
        return 0.0;
    const int last = static_cast<int>(table.size()) - 1;
    // For example, CompressorAttackSteps has 51 entries, so code 60 clamps to 50 and gives 1000,
    // and code -3 clamps to 0 and gives 0.1.
    return table[static_cast<std::size_t>(std::clamp(code, 0, last))];
}

double GateThreshold(int code)
{
    return StepAt(GateThresholdSteps, code);
}
double GateTime(int code)
{
    return StepAt(GateTimeSteps, code);
}

std::string_view GateTimeText(int code)
{
    // The texts are not doubles, so this function clamps by itself. It has the same 29 entries as
    // GateTimeSteps, so a code's text matches its number.
    const int last = static_cast<int>(GateTimeTexts.size()) - 1;
    return GateTimeTexts[static_cast<std::size_t>(std::clamp(code, 0, last))];
}

double CompressorAttack(int code)
{
    return StepAt(CompressorAttackSteps, code);
}
double CompressorRelease(int code)
{
    return StepAt(CompressorReleaseSteps, code);
}
double LimiterAttack(int code)
{
    return StepAt(LimiterAttackSteps, code);
}
double LimiterRelease(int code)
{
    return StepAt(LimiterReleaseSteps, code);
}
double HardLimiterVolts(int code)
{
    return StepAt(HardLimiterVoltSteps, code);
}
double PeqBellQ(int code)
{
    return StepAt(PeqBellQSteps, code);
}
double PeqAllPassQ(int code)
{
    return StepAt(PeqAllPassQSteps, code);
}

double NxfQ(int slope)
{
    // Slope 15 gives n = 0 and Q 1.66, and slope 22 gives n = 7 and Q 1. Slope 23 or 14 falls
    // outside the table and gets the plain 1.0.
    const int n = slope - FirstNxfSlope;
    if (n < 0 || n >= static_cast<int>(NxfQTable.size()))
        return 1.0;
    return NxfQTable[static_cast<std::size_t>(n)];
}

int PeqBandSlot(int channel, int band)
{
    if (channel < 0 || channel >= static_cast<int>(PeqBandBase.size()))
        return -1;
    // Channels 0..7 have 12 bands and 8..15 have 8. Channel 9, band 3 gives 104 + 3 = 107, and
    // channel 15, band 7 gives 159, the last of the 160 slots.
    const int bands = channel < 8 ? 12 : 8;
    if (band < 0 || band >= bands)
        return -1;
    return PeqBandBase[static_cast<std::size_t>(channel)] + band;
}

double SmoothingOctave(int choice)
{
    // Choice 3 gives 0.33.
    if (choice < 0 || choice >= static_cast<int>(SmoothingOctaves.size()))
        return 0.0;
    return SmoothingOctaves[static_cast<std::size_t>(choice)];
}

} // namespace StepTables
