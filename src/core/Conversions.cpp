// Typed physical values to the nearest device step code, and the channel and group gain scales.
#include "core/Conversions.h"

#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/StepTables.h"
#include "core/WorkspaceTables.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace ModCommon {

namespace {

// Scans steps first..last (either direction) and returns the index nearest to x. `lower` is the
// last step below x, starting at the first scanned step, so a value below every step gives the
// first one and a tie gives the smaller value. Values are compared exactly, as computed.
template <typename ValueOf> int NearestStep(double x, int first, int last, ValueOf value)
{
    // dir lets the same loop scan descending code ranges, as NearestHardLimitIndex does from 24 to
    // 0.
    const int dir = last >= first ? 1 : -1;
    // Starting lower at first makes an x below the first value return first, because the distance
    // test at the first step is then false.
    int lower = first;
    for (int i = first;; i += dir) {
        const double s = value(i);
        // The scan stops at the first step not below x, so the result is only the nearest step
        // when the values rise along the scan direction.
        if (s < x) {
            lower = i;
        } else if (s == x) {
            return i;
        } else {
            // The comparison is strict, so a tie goes to lower. For ratio steps i + 2 and x = 3.5,
            // lower is 1 (value 3), step 2 has value 4, and 0.5 < 0.5 is false, which gives 1.
            return s - x < x - value(lower) ? i : lower;
        }
        // The break test comes after the update so that last itself is still compared.
        if (i == last)
            break;
    }
    // Reached only when every step is below x, so anything above the range gives the last step.
    return last;
}

int NearestInTable(double x, std::span<const double> table)
{
    return NearestStep(x, 0, static_cast<int>(table.size()) - 1,
                       [table](int i) { return table[static_cast<std::size_t>(i)]; });
}

// Converts one dBu step into the unit x was typed in, so the comparison is made in the unit the
// user sees; an unknown unit stays in dBu.
double LevelInUnit(double dbu, int unit)
{
    switch (unit) {
    case OutputUnitVrms:
        return DbuToVrms(dbu);
    case OutputUnitWattByDrive:
        return DbuToWatt4(dbu);
    case OutputUnitWatt8:
        return DbuToWatt8(dbu);
    default:
        return dbu;
    }
}

} // namespace

// Steps run from -24 dB (i = 0) to 0 dB (i = 240) in 0.1 dB steps, so -12.34 gives i = 117
// (-12.3).
int NearestStep24dB(double x)
{
    return NearestStep(x, 0, 240, [](int i) { return i / 10.0 - 24.0; });
}

// shift moves every table value by 5 dB per unit before the comparison; the returned index still
// refers to the unshifted table.
int NearestGateThreshold(double x, int shift)
{
    return NearestStep(x, 0, 6, [shift](int i) {
        return StepTables::GateThresholdSteps[static_cast<std::size_t>(i)] + 5.0 * shift;
    });
}

int NearestGateTime(double x)
{
    return NearestInTable(x, StepTables::GateTimeSteps);
}

// Returns the snapped dB value, not the index, in the range -12 to +12 dB.
double SnapGainDb12(double x)
{
    auto value = [](int i) { return i / 10.0 - 12.0; };
    return value(NearestStep(x, 0, 240, value));
}

// Covers -16 to +20 dB in 0.2 dB steps.
int NearestCompThreshold(double x)
{
    return NearestStep(x, 0, 180, [](int i) { return i / 5.0 - 16.0; });
}

int NearestThresholdInUnit(double x, int unit)
{
    // Covers 12 to 43 dBu in 0.2 dB steps, each converted by LevelInUnit before it is compared
    // with x.
    return NearestStep(x, 0, 155, [unit](int i) { return LevelInUnit(i / 5.0 + 12.0, unit); });
}

int NearestHardLimitIndex(double x)
{
    // The scan runs from index 24 down to 0, so the voltages rise along it; a tie therefore
    // returns the higher index, which has the smaller voltage.
    return NearestStep(x, 24, 0,
                       [](int i) { return StepTables::HardLimiterVoltSteps[static_cast<std::size_t>(i)]; });
}

int NearestRatioIndex(double x)
{
    // Ratios 2:1 to 33:1.
    return NearestStep(x, 0, 31, [](int i) { return i + 2.0; });
}

int NearestCompRelease(double x)
{
    return NearestInTable(x, StepTables::CompressorReleaseSteps);
}
int NearestCompAttack(double x)
{
    return NearestInTable(x, StepTables::CompressorAttackSteps);
}

int NearestCompKnee(double x)
{
    // Knee from 0 to 12 in steps of 0.1.
    return NearestStep(x, 0, 120, [](int i) { return i / 10.0; });
}

int NearestLimRelease(double x)
{
    return NearestInTable(x, StepTables::LimiterReleaseSteps);
}
int NearestLimAttack(double x)
{
    return NearestInTable(x, StepTables::LimiterAttackSteps);
}

// Masking with 0x7F drops the bypass bit: 0x9E (158) and 30 both give 0 dB, code 0 gives -15 dB
// and code 60 gives +15 dB.
double PeqGainCodeDb(int code)
{
    return (code & 0x7F) / 2.0 - 15.0;
}

double SnapPeqGainDb(double x)
{
    // Passes PeqGainCodeDb itself as the step function, so the steps are -15 to +15 dB in 0.5 dB
    // steps.
    return PeqGainCodeDb(NearestStep(x, 0, 60, PeqGainCodeDb));
}

int PeqQClassOfType(int peqType)
{
    switch (peqType) {
    case 0:
        return QClassBell;
    case 13:
    case 14:
        return QClassBandNotch;
    case 15:
    case 16:
        return QClassAllPass;
    default:
        return QClassLinear;
    }
}

namespace {
// The band/notch class maps code c to Q = c + 4 (4 to 104), and the linear class maps it to 0.05 c
// + 0.1 (0.1 to 5.1).
double QOfClassCode(int qClass, int code)
{
    switch (qClass) {
    case QClassBell:
        return StepTables::PeqBellQ(code);
    case QClassAllPass:
        return StepTables::PeqAllPassQ(code);
    case QClassBandNotch:
        return code + 4.0;
    default:
        return 0.05 * code + 0.1;
    }
}
} // namespace

int NearestPeqQCode(double q, int qClass)
{
    // Scans codes 0 to 100 in order, so the result is the nearest step only if the class's Q rises
    // with the code.
    return NearestStep(q, 0, 100, [qClass](int i) { return QOfClassCode(qClass, i); });
}

double PeqQOfCode(int peqType, int qCode)
{
    // Clamping makes a stored byte above 100 read as the top of the scale rather than reaching
    // past the tables.
    return QOfClassCode(PeqQClassOfType(peqType), std::clamp(qCode, 0, 100));
}

double SnapMixLevelDb(double x)
{
    auto value = [](int i) { return i - 30.0; };
    // Steps from -30 dB to 0 dB in 1 dB steps; returns the value, not the index.
    return value(NearestStep(x, 0, 30, value));
}

int NearestNoiseLevel(double x)
{
    // Steps from -40 dB to 0 dB; index 40 is 0 dB.
    return NearestStep(x, 0, 40, [](int i) { return i - 40.0; });
}

double NearestGroupGainCode(double x, int maxCode)
{
    // Code 0 takes part in the search at GroupGainFloorDb, so any x below -90.5 dB gives code 0.
    return NearestStep(x, 0, std::clamp(maxCode, 0, 255), [](int i) { return GroupGainCodeDb(i); });
}

// The pieces join without a jump: code 9 is -62 dB, code 10 is -60 dB, code 39 is -31 dB, code 40
// is -30 dB and code 100 is 0 dB.
double GainCodeDb(int code)
{
    if (code <= 9)
        return 2.0 * code - 80.0;
    if (code <= 39)
        return code - 70.0;
    return (code - 40) / 2.0 - 30.0;
}

std::string GainCodeText(int code)
{
    return NumberText::FormatNumber(GainCodeDb(code));
}

// This inverts GainCodeDb piece by piece. -61 dB falls in the second branch, giving -30.5 + 40 =
// 9.5, which rounds to the even code 10.
int GainDbToCode(double x)
{
    double code = 0.0;
    // NaN fails every comparison, so it is tested explicitly here; without the test it would fall
    // through to code 100.
    if (x < -80.0 || std::isnan(x))
        code = 0.0;
    else if (x < -60.0)
        code = x / 2.0 + 40.0;
    else if (x < -30.0)
        code = x + 70.0;
    else if (x < 0.0)
        code = 2.0 * x + 100.0;
    else
        code = 100.0;
    // Each piece already lands within 0 to 100; the clamp guards the rounding at the boundaries.
    return std::clamp(RoundHalfEvenToInt(code), 0, 100);
}

// Code 1 is -90 dB, code 10 is -63 dB, code 11 is -60 dB, code 41 is -30 dB, code 81 is -10 dB,
// code 131 is 0 dB and code 255 is +24.8 dB; code 0 and below give the floor.
double GroupGainCodeDb(int code)
{
    if (code <= 0)
        return GroupGainFloorDb;
    if (code <= 10)
        return 3.0 * code - 93.0;
    if (code <= 40)
        return code - 71.0;
    if (code <= 80)
        return (code - 41) / 2.0 - 30.0;
    return (code - 81) / 5.0 - 10.0;
}

// Code 0 is shown as "-00" rather than as the -90.5 dB floor used in the searches.
std::string GroupGainCodeText(std::uint8_t code)
{
    if (code == 0)
        return "-00";
    return NumberText::FormatNumber(GroupGainCodeDb(code));
}

} // namespace ModCommon
