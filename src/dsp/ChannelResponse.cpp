// Sum of a channel's component curves into its total response, and the guarded plot redraw.
#include "dsp/ChannelResponse.h"

#include "core/DeviceImage.h"
#include "core/ModAccess.h"
#include "core/StepTables.h"
#include "dsp/ChannelCurves.h"
#include "core/WorkspaceTables.h"
#include "dsp/Phase.h"
#include "dsp/Sections.h"

#include <algorithm>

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
        double deg = static_cast<double>(v) * RadToDeg;
        deg = deg > 179.0 ? 179.0 : deg;
        deg = deg < -179.0 ? -179.0 : deg;
        v = static_cast<float>(deg);
    }
}

std::array<double, FrequencyGridPoints> SumMagnitude;
std::array<double, FrequencyGridPoints> SumPhase;

// The sums run over a body whose length is a multiple of 8 (so the compiler can use vector
// instructions without a scalar epilogue of its own) and then over the last points.
constexpr std::size_t SumBody = FrequencyGridPoints / 8 * 8;

void AddCurves(ConstCurve mag, ConstCurve phase)
{
    double* __restrict m = SumMagnitude.data();
    double* __restrict p = SumPhase.data();
    const float* __restrict a = mag.data();
    const float* __restrict b = phase.data();
    for (std::size_t i = 0; i < SumBody; ++i) {
        m[i] += a[i];
        p[i] += b[i];
    }
    for (std::size_t i = SumBody; i < SumMagnitude.size(); ++i) {
        m[i] += a[i];
        p[i] += b[i];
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

    const bool extOn = workspaceTables().ExtIr[static_cast<std::size_t>(device)].On[static_cast<std::size_t>(channel)] == 1;
    if (extOn)
        AddCurves(cb.ExtIrCurves.viewMagnitude(device, channel), cb.ExtIrCurves.viewPhase(device, channel));

    const Curve mag = cb.ChannelResponseCurves.magnitude(device, channel);
    const Curve phase = cb.ChannelResponseCurves.phase(device, channel);
    {
        float* __restrict m = mag.data();
        float* __restrict p = phase.data();
        for (std::size_t i = 0; i < SumBody; ++i) {
            m[i] = static_cast<float>(SumMagnitude[i]);
            p[i] = static_cast<float>(SumPhase[i]);
        }
        for (std::size_t i = SumBody; i < mag.size(); ++i) {
            m[i] = static_cast<float>(SumMagnitude[i]);
            p[i] = static_cast<float>(SumPhase[i]);
        }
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
