// FIR response of a channel: FFT of the stored taps, latency removal, fold and unwrap.
#include "dsp/ChannelFirResponse.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/FirTapWord.h"
#include "dsp/CurveBuffers.h"
#include "dsp/DspObjects.h"
#include "dsp/FirAnalyzer.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/Phase.h"
#include "dsp/Sections.h"

#include <array>
#include <cmath>

namespace ModImportFdt {

void ComputeChannelFirResponse(int device, int channel)
{
    if (device < 0 || device >= CurveDeviceCount || channel < 0 || channel >= CurveChannelCount)
        return;
    std::array<double, FirTapCount> taps{};
    const DeviceRecord& record = ModVar::RecordOf(device);
    for (int i = 0; i < FirTapCount; ++i)
        taps[static_cast<std::size_t>(i)] = FirTapWord(record.firTap(i, channel)).value();

    CurveBuffers& cb = curveBuffers();
    const Curve mag = cb.FirResponseCurves.magnitude(device, channel);
    const Curve phase = cb.FirResponseCurves.phase(device, channel);
    const FrequencyGridTables& grid = frequencyGrid();
    const DeviceImage& image = ModVar::ImageOf(device);
    const bool flagSet = image.channelBit(ImageSide::FirMask, channel);

    // A single positive tap (every new device's unit impulse) is a pure delay: its main peak
    // is that tap, so the response without latency is flat at the tap's level with no phase,
    // which is what the analysis gives up to rounding. Saves the transform for most channels.
    int nonZero = 0;
    double peak = 0.0;
    for (double t : taps) {
        if (t != 0.0) {
            ++nonZero;
            peak = t;
        }
    }
    if (nonZero == 1 && peak > 0.0) {
        const float level = static_cast<float>(20.0 * std::log10(peak));
        for (std::size_t i = 0; i < mag.size(); ++i) {
            mag[i] = flagSet ? level : level + grid.LowPassPairCurve[i];
            phase[i] = 0.0f;
        }
        return;
    }

    FirAnalyzer& analyser = dspObjects().analyzer;
    analyser.analyse(taps, AnalysisPointCount, AnalysisSampleRate);
    const std::vector<double>& m = analyser.magnitudeDb();
    const std::vector<double>& p = analyser.phase();
    if (m.size() < static_cast<std::size_t>(FrequencyGridPoints) ||
        p.size() < static_cast<std::size_t>(FrequencyGridPoints))
        return;

    const double latency = static_cast<double>(FirPeakLatency(taps));
    const double k = -FilterPi * latency / 24000.0;

    // Running fold of the latency-corrected phase, restarted at point 0. The previous output
    // stays in a register as the single it is stored as.
    const float* f = grid.FrequencyGrid.data();
    float previousOutput = static_cast<float>(p[0]);
    phase[0] = previousOutput;
    double previousInput = previousOutput;
    for (std::size_t u = 1; u < static_cast<std::size_t>(FrequencyGridPoints); ++u) {
        const double y = p[u] - f[u] * k;
        double v = previousOutput + (y - previousInput);
        if (v > FilterPi)
            v -= FilterTwoPi;
        else if (v < -FilterPi)
            v += FilterTwoPi;
        previousInput = y;
        previousOutput = static_cast<float>(v);
        phase[u] = previousOutput;
    }
    UnwrapPhase(phase);

    const float* lp = grid.LowPassPairCurve.data();
    for (std::size_t i = 0; i < mag.size(); ++i)
        mag[i] = flagSet ? static_cast<float>(m[i]) : static_cast<float>(m[i]) + lp[i];
}

} // namespace ModImportFdt
