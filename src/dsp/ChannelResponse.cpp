// Sum of a channel's component curves into its total response, and the guarded plot redraw.
#include "dsp/ChannelResponse.h"

#include "core/DeviceImage.h"
#include "core/ModAccess.h"
#include "core/StepTables.h"
#include "dsp/ChannelCurves.h"
#include "dsp/Phase.h"
#include "dsp/Sections.h"

#include <algorithm>

ExtIrStateTable& extIrState()
{
    static ExtIrStateTable table;
    return table;
}

namespace ModGraph {

namespace {

bool IsHidden(int device, int bit)
{
    return ModCommon::IsFunctionLocked(device, bit) && !ModCommon::IsAdminUnlocked(device)
        && ModCommon::IsFunctionLocked(device, ModCommon::LockHideLocked);
}

// Wrap into one turn, to degrees, limited to +-179.
void FinishPhase(std::span<float> phase)
{
    ModImportFdt::WrapPhase(phase);
    for (float& v : phase) {
        const double deg = static_cast<double>(v) * RadToDeg;
        v = static_cast<float>(std::clamp(deg, -179.0, 179.0));
    }
}

std::array<double, FrequencyGridPoints> SumMagnitude;
std::array<double, FrequencyGridPoints> SumPhase;

void AddCurves(ConstCurve mag, ConstCurve phase)
{
    for (std::size_t i = 0; i < SumMagnitude.size(); ++i) {
        SumMagnitude[i] += mag[i];
        SumPhase[i] += phase[i];
    }
}

void AddFirStep(ConstCurve mag, ConstCurve phase)
{
    for (std::size_t i = 0; i < SumMagnitude.size(); ++i) {
        SumMagnitude[i] += mag[i];
        if (i == 0 || mag[i] >= FirPhaseFloorDb)
            SumPhase[i] += phase[i];
    }
}

} // namespace

void ComputeChannelResponse(int device, int channel)
{
    if (device < 0 || device >= CurveDeviceCount || channel < 0 || channel >= CurveChannelCount)
        return;
    const DeviceImage& image = ModVar::ImageOf(device);
    const bool output = channel > 7;
    const double gainDb = image.channelByte(ImageSide::Gain, channel) * 0.1 - 12.0;

    bool firHidden;
    bool xoverHidden = false;
    bool peqHidden = false;
    if (output) {
        firHidden = IsHidden(device, ModCommon::LockOutputFir);
        xoverHidden = IsHidden(device, ModCommon::LockHpLp);
        peqHidden = IsHidden(device, ModCommon::LockPeq);
    } else {
        firHidden = IsHidden(device, ModCommon::LockInputFir);
    }

    SumMagnitude.fill(gainDb);
    SumPhase.fill(image.channelBit(ImageSide::Polarity, channel) ? -FilterPi : 0.0);

    CurveBuffers& cb = curveBuffers();
    if (!image.channelBit(ImageSide::EqBypass, channel) && !peqHidden) {
        const int bands = output ? 8 : 12;
        const int base = StepTables::PeqBandBase[static_cast<std::size_t>(channel)];
        for (int k = 0; k < bands; ++k)
            AddCurves(cb.PeqBandCurves.viewMagnitude(device, base + k), cb.PeqBandCurves.viewPhase(device, base + k));
    }

    const bool firOn = !image.channelBit(ImageSide::FirEnable, channel);
    const ConstCurve firMag = cb.FirResponseCurves.viewMagnitude(device, channel);
    const ConstCurve firPhase = cb.FirResponseCurves.viewPhase(device, channel);
    if (output) {
        const int o = channel - 8;
        switch (image.xoverMode(o)) {
        case XoverModeIir:
            if (!xoverHidden) {
                AddCurves(cb.XoverCurves.viewMagnitude(device, 2 * o), cb.XoverCurves.viewPhase(device, 2 * o));
                AddCurves(cb.XoverCurves.viewMagnitude(device, 2 * o + 1), cb.XoverCurves.viewPhase(device, 2 * o + 1));
            }
            break;
        case XoverModeFir:
            if (firOn && !firHidden)
                AddFirStep(firMag, firPhase);
            break;
        case XoverModeMir:
            // The FIR holds the crossover built from the MIR settings: added whole.
            if (!xoverHidden)
                AddCurves(firMag, firPhase);
            break;
        default:
            break;
        }
    } else if (firOn && !firHidden) {
        AddFirStep(firMag, firPhase);
    }

    const bool extOn = extIrState().device[static_cast<std::size_t>(device)].on[static_cast<std::size_t>(channel)] == 1;
    if (extOn)
        AddCurves(cb.ExtIrCurves.viewMagnitude(device, channel), cb.ExtIrCurves.viewPhase(device, channel));

    const Curve mag = cb.ChannelResponseCurves.magnitude(device, channel);
    const Curve phase = cb.ChannelResponseCurves.phase(device, channel);
    for (std::size_t i = 0; i < mag.size(); ++i) {
        mag[i] = static_cast<float>(SumMagnitude[i]);
        phase[i] = static_cast<float>(SumPhase[i]);
    }
    FinishPhase(phase);

    if (extOn) {
        const ConstCurve ext = cb.ExtIrCurves.viewPhase(device, channel);
        std::copy(ext.begin(), ext.end(), cb.ClippedPhaseCurve.begin());
        FinishPhase(cb.ClippedPhaseCurve);
    }
}

ResponsePlotHooks& responsePlotHooks()
{
    static ResponsePlotHooks hooks;
    return hooks;
}

bool UpdateChannelPlot(int device, int channel)
{
    ComputeChannelResponse(device, channel);
    const ResponsePlotHooks& hooks = responsePlotHooks();
    if (!hooks.shownChannel || !hooks.redraw)
        return false;
    int shownDevice = -1;
    int shownChannel = -1;
    if (!hooks.shownChannel(shownDevice, shownChannel))
        return false;
    if (shownDevice != device || shownChannel != channel)
        return false;
    const CurveBuffers& cb = curveBuffers();
    hooks.redraw(device, channel, cb.ChannelResponseCurves.viewMagnitude(device, channel),
                 cb.ChannelResponseCurves.viewPhase(device, channel));
    return true;
}

} // namespace ModGraph
