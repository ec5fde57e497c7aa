// Sum of a channel's component curves into its total response, and the guarded plot redraw.
#include "dsp/ChannelResponse.h"

#include "core/DeviceImage.h"
#include "core/ModAccess.h"
#include "core/StepTables.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelCurves.h"
#include "dsp/Phase.h"
#include "dsp/Sections.h"

#include <algorithm>
#include <cmath>

namespace ModGraph {

namespace {

bool IsHidden(int device, int bit)
{
    return ModAccess::IsFunctionLocked(device, bit) && !ModAccess::IsAdminUnlocked(device) &&
           ModAccess::IsFunctionLocked(device, ModAccess::LockHideLocked);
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

// One curve pair of the sum; a FIR step adds its phase only where its magnitude is at least
// FirPhaseFloorDb (and at point 0).
struct SumTerm
{
    const float* mag;
    const float* phase;
    bool firStep;
};

// The sums run block by block, every term added into a block before the next, so the running
// sums stay in the first-level cache; each point still adds the same terms in the same order.
constexpr std::size_t SumBlock = 256;

template <std::size_t Len>
[[gnu::always_inline]] inline void SumBlockOf(std::size_t start, std::size_t len, double gainDb,
                                              double polarity, const SumTerm* terms, std::size_t termCount,
                                              float* __restrict outMag, float* __restrict outPhase)
{
    // Len is SumBlock for the whole blocks (a fixed trip count the compiler can vectorise) and 0
    // for the last, shorter one.
    const std::size_t n = Len != 0 ? Len : len;
    double m[SumBlock];
    double p[SumBlock];
    for (std::size_t i = 0; i < n; ++i) {
        m[i] = gainDb;
        p[i] = polarity;
    }
    for (std::size_t t = 0; t < termCount; ++t) {
        const float* __restrict a = terms[t].mag + start;
        const float* __restrict b = terms[t].phase + start;
        if (!terms[t].firStep) {
            for (std::size_t i = 0; i < n; ++i) {
                m[i] += a[i];
                p[i] += b[i];
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                m[i] += a[i];
                if (start + i == 0 || a[i] >= FirPhaseFloorDb)
                    p[i] += b[i];
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        outMag[start + i] = static_cast<float>(m[i]);
    // The phase as FinishPhase gives it: stored as a single, folded into one turn, in degrees
    // limited to +-179.
    for (std::size_t i = 0; i < n; ++i) {
        float v = static_cast<float>(p[i]);
        const double d = v;
        const double turns = (d + FilterPi) * (1.0 / FilterTwoPi);
        if (!(turns >= 0.0 && turns < 1.0)) [[unlikely]]
            v = static_cast<float>(d - FilterTwoPi * std::floor(turns));
        double deg = static_cast<double>(v) * RadToDeg;
        deg = deg > 179.0 ? 179.0 : deg;
        deg = deg < -179.0 ? -179.0 : deg;
        outPhase[start + i] = static_cast<float>(deg);
    }
}

} // namespace

double ChannelGainDb(const DeviceImage& image, int channel)
{
    return image.channelByte(ImageSide::Gain, channel) * 0.1 - 12.0;
}

void ComputeChannelResponse(int device, int channel)
{
    if (device < 0 || device >= CurveDeviceCount || channel < 0 || channel >= CurveChannelCount)
        return;
    const DeviceImage& image = ModVar::ImageOf(device);
    const bool output = channel > 7;
    const double gainDb = ChannelGainDb(image, channel);

    bool firHidden;
    bool xoverHidden = false;
    bool peqHidden = false;
    if (output) {
        firHidden = IsHidden(device, ModAccess::LockOutputFir);
        xoverHidden = IsHidden(device, ModAccess::LockHpLp);
        peqHidden = IsHidden(device, ModAccess::LockPeq);
    } else {
        firHidden = IsHidden(device, ModAccess::LockInputFir);
    }

    const double polarity = image.channelBit(ImageSide::Polarity, channel) ? -FilterPi : 0.0;
    std::array<SumTerm, 24> terms;
    std::size_t termCount = 0;
    const auto add = [&](ConstCurve mag, ConstCurve phase, bool firStep) {
        terms[termCount++] = SumTerm{mag.data(), phase.data(), firStep};
    };

    CurveBuffers& cb = curveBuffers();
    if (!image.channelBit(ImageSide::EqBypass, channel) && !peqHidden) {
        const int bands = output ? 8 : 12;
        const int base = StepTables::PeqBandBase[static_cast<std::size_t>(channel)];
        for (int k = 0; k < bands; ++k) {
            // A flat band adds exact zeros.
            if (!cb.PeqBandCurves.isFlat(device, base + k))
                add(cb.PeqBandCurves.viewMagnitude(device, base + k),
                    cb.PeqBandCurves.viewPhase(device, base + k), false);
        }
    }

    const bool firOn = !image.channelBit(ImageSide::FirBypass, channel);
    const ConstCurve firMag = cb.FirResponseCurves.viewMagnitude(device, channel);
    const ConstCurve firPhase = cb.FirResponseCurves.viewPhase(device, channel);
    if (output) {
        const int o = channel - 8;
        switch (image.xoverMode(o)) {
        case XoverModeIir:
            if (!xoverHidden) {
                add(cb.XoverCurves.viewMagnitude(device, 2 * o), cb.XoverCurves.viewPhase(device, 2 * o),
                    false);
                add(cb.XoverCurves.viewMagnitude(device, 2 * o + 1),
                    cb.XoverCurves.viewPhase(device, 2 * o + 1), false);
            }
            break;
        case XoverModeFir:
            if (firOn && !firHidden)
                add(firMag, firPhase, true);
            break;
        case XoverModeMir:
            // The FIR holds the crossover built from the MIR settings: added whole.
            if (!xoverHidden)
                add(firMag, firPhase, false);
            break;
        default:
            break;
        }
    } else if (firOn && !firHidden) {
        add(firMag, firPhase, true);
    }

    const bool extOn =
        workspaceTables().ExtIr[static_cast<std::size_t>(device)].On[static_cast<std::size_t>(channel)] == 1;
    if (extOn)
        add(cb.ExtIrCurves.viewMagnitude(device, channel), cb.ExtIrCurves.viewPhase(device, channel), false);

    const Curve mag = cb.ChannelResponseCurves.magnitude(device, channel);
    const Curve phase = cb.ChannelResponseCurves.phase(device, channel);
    constexpr std::size_t n = FrequencyGridPoints;
    std::size_t start = 0;
    for (; start + SumBlock <= n; start += SumBlock)
        SumBlockOf<SumBlock>(start, SumBlock, gainDb, polarity, terms.data(), termCount, mag.data(),
                             phase.data());
    if (start < n)
        SumBlockOf<0>(start, n - start, gainDb, polarity, terms.data(), termCount, mag.data(), phase.data());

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
