// Where the PEQ points of a channel stand on the response plot, and which of them may be dragged.
#include "plots/PeqPoints.h"

#include "core/Conversions.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModAccess.h"

namespace PeqPoints {

namespace {

bool ValidDevice(int device)
{
    return device >= 0 && device < DeviceSlotCount;
}

} // namespace

BandPoint ReadBandPoint(int device, int channel, int point)
{
    BandPoint p;
    // A default BandPoint has Valid false, so every early return reports an invalid point.
    if (!ValidDevice(device) || channel < 0 || channel > 15)
        return p;
    const bool input = channel < 8;
    // Input channels 0..7 own only points 0..11, and output channels 8..15 own only points 12..19.
    // A point belonging to the other side is invalid.
    if (input ? (point < 0 || point >= FirstOutputPoint) : (point < FirstOutputPoint || point >= PointCount))
        return p;
    const DeviceImage& img = ModVar::ImageOf(device);
    const int side = input ? channel : channel - 8;
    const int band = input ? point : point - FirstOutputPoint;
    // The image tables interleave channels within each band, eight per band. Example: output
    // channel 11 (side 3), point 14 (band 2) reads offset 2 * 8 + 3 = 19 from each table base.
    const int x = band * 8 + side;
    const int freqHigh = input ? ImageOffset::InputPeqFreqHigh : ImageOffset::OutputPeqFreqHigh;
    const int freqLow = input ? ImageOffset::InputPeqFreqLow : ImageOffset::OutputPeqFreqLow;
    const int gain = input ? ImageOffset::InputPeqGain : ImageOffset::OutputPeqGain;
    const int bypass = input ? ImageOffset::InputEqBypass : ImageOffset::OutputEqBypass;
    const int code = img[gain + x];
    p.Valid = true;
    // Example: high byte 3 and low byte 232 give 3 * 256 + 232 = 1000 Hz.
    p.FreqHz = img[freqHigh + x] * 256.0 + img[freqLow + x];
    p.Bypassed = (code & 0x80) != 0;
    // The bypass byte holds one bit per side. When the channel's whole EQ is bypassed, the gain
    // reads 0 dB even if the band itself is active.
    const bool eqBypass = (img[bypass] >> side & 1) != 0;
    p.GainDb = eqBypass ? 0.0 : ModCommon::PeqGainCodeDb(code);
    return p;
}

bool PointLocked(int device, int channel, int point)
{
    if (!ValidDevice(device) || channel < 0 || channel > 15)
        return true;
    if (channel < 8) {
        if (point < 0 || point >= FirstOutputPoint)
            return true;
        // An input point is locked when bit `point` of the channel's group PEQ mask is set. Output
        // bands are all locked or all free together, whatever their band.
        return (ModVar::SettingsOf(device).groupPeqMask(channel) >> point & 1) != 0;
    }
    if (point < FirstOutputPoint || point >= PointCount)
        return true;
    return ModAccess::IsFunctionLocked(device, PeqLockBit) && !ModAccess::IsAdminUnlocked(device);
}

bool ApplyDroppedBand(int device, int channel, int point, int fr, int gn)
{
    // ReadBandPoint's range checks run first, so PointLocked sees only valid arguments. The
    // frequency must fit the two bytes it is split into.
    if (!ReadBandPoint(device, channel, point).Valid || PointLocked(device, channel, point) || fr < 0 ||
        fr > 0xFFFF)
        return false;
    const bool input = channel < 8;
    const int band = input ? point : point - FirstOutputPoint;
    const int x = band * 8 + (input ? channel : channel - 8);
    DeviceImage& img = ModVar::ImageOf(device);
    img[(input ? ImageOffset::InputPeqFreqHigh : ImageOffset::OutputPeqFreqHigh) + x] =
        static_cast<std::uint8_t>(fr >> 8);
    img[(input ? ImageOffset::InputPeqFreqLow : ImageOffset::OutputPeqFreqLow) + x] =
        static_cast<std::uint8_t>(fr & 0xFF);
    std::uint8_t& gain = img[(input ? ImageOffset::InputPeqGain : ImageOffset::OutputPeqGain) + x];
    // Bit 7 of the old gain byte (the band's bypass) is kept, and gn supplies only the low seven
    // bits. Example: old 0x85 with gn 0x12 gives 0x92.
    gain = static_cast<std::uint8_t>((gain & 0x80) | (gn & 0x7F));
    return true;
}

bool PlanAllPoints(int device, int channel, bool showPoints, std::array<PointPlan, PointCount>& plan)
{
    // The reset leaves the other side's points and the hidden case at the defaults: not visible,
    // not placed, and Enabled not to be written.
    plan = {};
    if (!ValidDevice(device) || channel < 0 || channel > 15)
        return false;
    const bool input = channel < 8;
    const int side = input ? channel : channel - 8;
    const DeviceImage& img = ModVar::ImageOf(device);
    const bool eqBypass =
        (img[input ? ImageOffset::InputEqBypass : ImageOffset::OutputEqBypass] >> side & 1) != 0;
    const int first = input ? 0 : FirstOutputPoint;
    const int last = input ? FirstOutputPoint - 1 : PointCount - 1;
    // The result is true here even though nothing is shown. Only a bad device or channel returns
    // false.
    if (!showPoints || eqBypass)
        return true; // every point hidden
    for (int p = first; p <= last; ++p) {
        PointPlan& pp = plan[static_cast<std::size_t>(p)];
        const BandPoint b = ReadBandPoint(device, channel, p);
        // A bypassed band is hidden and not placed, but its Enabled state is still written.
        pp.TouchEnabled = true;
        pp.Enabled = !PointLocked(device, channel, p);
        pp.Visible = !b.Bypassed;
        pp.Place = !b.Bypassed;
        pp.FreqHz = b.FreqHz;
        pp.GainDb = b.GainDb;
    }
    return true;
}

bool CursorFlag(int device, int channel)
{
    if (!ValidDevice(device) || channel < 0 || channel > 15)
        return false;
    // Only a stored 1 counts as on; any other value reads as off.
    return ModVar::RecordOf(device).PlotCursors[static_cast<std::size_t>(channel)] == 1;
}

void SetCursorFlag(int device, int channel, bool on)
{
    if (!ValidDevice(device) || channel < 0 || channel > 15)
        return;
    ModVar::RecordOf(device).PlotCursors[static_cast<std::size_t>(channel)] = on ? 1 : 0;
}

} // namespace PeqPoints
