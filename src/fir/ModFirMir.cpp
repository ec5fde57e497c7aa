// Output FIR rebuilt from its stored design, and the MIR crossover FIR of an output.
#include "fir/ModFirMir.h"

#include "fir/FirDesignForm.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/FirTapWord.h"
#include "core/StepTables.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/DspObjects.h"
#include "dsp/FirDesigner.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/Phase.h"
#include "dsp/Sections.h"
#include "fir/FirAnalysis.h"
#include "fir/FirWrites.h"
#include "link/DeviceMemoryMap.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>

namespace ModFirMir {

namespace O = ImageOffset;
using FirWrites::WriteImageBytes;

namespace {

bool validOutput(int device, int channel)
{
    // Outputs are channels 8..15, and o = channel - 8 indexes the per-output tables of the image.
    return ModDevice::IsDeviceSlot(device) && channel >= 8 && channel <= 15;
}

void refuseDesign()
{
    Dialogs::message(WrongXoverParameters, QString(), Dialogs::Buttons::Ok);
}

// Slope code and Q as the crossover designer takes them: every NXF slope is code 15 with its Q.
std::pair<int, double> designerSlope(int code)
{
    // Codes below 15 pass through with Q 1.0. From 15 upward the code indexes NxfQTable, so code
    // 17 reaches the designer as code 15 with NxfQTable[2].
    if (code < 15)
        return {code, 1.0};
    const auto index = static_cast<std::size_t>(code - 15);
    if (index >= StepTables::NxfQTable.size())
        return {code, 1.0}; // not a slope: the designer refuses it
    return {15, StepTables::NxfQTable[index]};
}

int frequencyOf(const DeviceImage& image, int highOffset, int o)
{
    // The high byte sits at highOffset + o and the low byte 8 further on, so 0x03 and 0xE8 give
    // 1000 Hz.
    return image[highOffset + o] << 8 | image[highOffset + 8 + o];
}

} // namespace

bool BuildSendOutputFir(int device, int channel)
{
    if (!validOutput(device, channel))
        return false;
    const int o = channel - 8;
    DeviceImage& image = ModVar::ImageOf(device);
    DeviceRecord& record = ModVar::RecordOf(device);

    const int type = image[O::FirDesignType + o];
    const int window = image[O::FirWindow + o];
    const int attIndex = image[O::FirDesignAttenuation + o];
    // The clamp keeps a zero or out-of-range stored length between one tap and the host's
    // FirTapCount.
    const int storedLength = std::clamp(image.firLength(channel), 1, FirTapCount);
    // Every check runs before anything is written, so a refused design leaves the image, the
    // record and the amplifier unchanged.
    if (type > FirDesign::External || window >= FirDesign::WindowCount ||
        attIndex >= FirDesignForm::AttListCount) {
        refuseDesign();
        return false;
    }

    std::vector<double> coefficients;
    if (type != FirDesign::External) {
        const auto f = FirDesignForm::DesignFrequencies(type, image.firHighPassFrequency(o),
                                                        image.firLowPassFrequency(o));
        FirDesigner& designer = dspObjects().designer;
        // Attenuation index 0..99 maps to 21..120 dB; the default index 59 designs at 80 dB.
        if (designer.design(storedLength, type, f.f1, f.f2, window, attIndex + 21.0, false) !=
            FirDesign::Designed) {
            refuseDesign();
            return false;
        }
        const auto& c = designer.coefficients();
        coefficients.assign(c.begin(), c.begin() + std::min<std::ptrdiff_t>(c.size(), FirTapCount));
        // Only designed types set a name; for the others the channel keeps the name already in its
        // record.
        if (const auto name = FirDesignForm::DesignName(type))
            record.FirNames[static_cast<std::size_t>(channel)] = *name;
    } else {
        // An External FIR decodes the record's stored tap words back to values, which the loop
        // below encodes again.
        for (int t = 0; t < storedLength; ++t)
            coefficients.push_back(FirTapWord(record.firTap(t, channel)).value());
    }

    // The taps as the amplifier will hold them, and their values read back for the analysis.
    std::vector<double> analysed(coefficients.size());
    // All FirTapCount record taps are written, with zeros past the coefficients, so taps of a
    // longer earlier FIR do not linger.
    for (int t = 0; t < FirTapCount; ++t) {
        if (static_cast<std::size_t>(t) < coefficients.size()) {
            const FirTapWord w = FirTapWord::fromValue(coefficients[static_cast<std::size_t>(t)]);
            record.firTap(t, channel) = static_cast<std::int32_t>(w.word);
            // The analysis uses the value the tap word encodes, so the latency and the verdict
            // describe the quantised taps the amplifier runs.
            analysed[static_cast<std::size_t>(t)] = w.value();
        } else {
            record.firTap(t, channel) = 0;
        }
    }
    // The latency is kept as 16 bits, high byte in OutputFirData1 and low byte in OutputFirData2;
    // 300 gives 0x01 and 0x2C.
    const auto latency = static_cast<std::uint16_t>(FirPeakLatency(analysed) & 0xFFFF);
    image[O::OutputFirData1 + o] = static_cast<std::uint8_t>(latency >> 8);
    image[O::OutputFirData2 + o] = static_cast<std::uint8_t>(latency & 0xFF);

    FirAnalyzer& analyzer = dspObjects().analyzer;
    analyzer.analyse(analysed, AnalysisPointCount, AnalysisSampleRate);
    const int verdict = FirAnalyzer::bandLimitVerdict(analyzer.frequency(), analyzer.magnitudeDb());
    // The flag bit is set only when the band-limit verdict is 0.
    image.setChannelBit(ImageSide::FirMask, channel, verdict == 0);
    // The name is cut to 16 characters to fit the 16-byte name cell.
    ModVar::SetFirName(image, record.FirNames[static_cast<std::size_t>(channel)].substr(0, 16), channel);

    // Results of these sends are left to the sender (a failure takes the slot off-line).
    std::uint8_t name[16];
    for (int i = 0; i < 16; ++i)
        name[i] = image.cell(O::OutputFirNames, o, i);
    WriteImageBytes(device, O::OutputFirNames + 16 * o, name);
    // The whole 16-byte length block is sent, not only this output's bytes.
    WriteImageBytes(device, O::OutputFirLengthHigh,
                    std::span(image.bytes).subspan(O::OutputFirLengthHigh, 16));
    WriteImageBytes(device, O::FirDesignType + o,
                    std::span(image.bytes).subspan(static_cast<std::size_t>(O::FirDesignType + o), 1));
    // One 18-byte block from OutputFirData1 is sent, so the image bytes beside this output's
    // latency go with it.
    WriteImageBytes(device, O::OutputFirData1, std::span(image.bytes).subspan(O::OutputFirData1, 18));
    ModVar::WriteFirTaps(device, channel);
    // The response curve is computed from the record taps stored above.
    ModImportFdt::ComputeChannelFirResponse(device, channel);
    return true;
}

bool DesignSendXoverFir(int device, int channel)
{
    if (!validOutput(device, channel))
        return false;
    const int o = channel - 8;
    DeviceImage& image = ModVar::ImageOf(device);
    DeviceRecord& record = ModVar::RecordOf(device);

    const int hpSlope = image[O::FirModeHighPassSlope + o];
    const int lpSlope = image[O::FirModeLowPassSlope + o];
    {
        // Each crossover curve is computed inside its own Rate48kScope, matching the 48000 rate
        // given to the designer below.
        Rate48kScope rate;
        ModGraph::ComputeXoverCurve(device, 0, channel);
    }
    {
        Rate48kScope rate;
        ModGraph::ComputeXoverCurve(device, 1, channel);
    }
    // Bit o of the LowLatency byte chooses the designer's low-latency mode for this output, so
    // output channel 11 reads bit 3.
    const int lowLatencyBit = (image[O::LowLatency] >> o) & 1;

    const auto [hpCode, hpQ] = designerSlope(hpSlope);
    const auto [lpCode, lpQ] = designerSlope(lpSlope);
    XoverFirDesigner& designer = dspObjects().xoverDesigner;
    const int latency = designer.design(256, hpCode, frequencyOf(image, O::HighPassFreqHigh, o), hpQ, lpCode,
                                        frequencyOf(image, O::LowPassFreqHigh, o), lpQ, lowLatencyBit, 48000);

    constexpr int MirTaps = 256;
    std::vector<std::uint8_t> buffer(3 * MirTaps, 0);
    std::vector<double> analysed;
    // The designed taps are used only when the designer returned a non-zero latency and at least
    // one slope is set; otherwise the output gets a single impulse at tap 0.
    if (latency != 0 && (hpSlope != 0 || lpSlope != 0)) {
        const auto& c = designer.coefficients();
        const std::size_t n = std::min<std::size_t>(c.size(), MirTaps);
        // All 256 taps are packed three bytes each, high byte first, into the 768-byte buffer,
        // with zero words past the designer's taps; only the designed taps go to the analysis.
        for (std::size_t i = 0; i < MirTaps; ++i) {
            const FirTapWord w = i < n ? FirTapWord::fromValue(c[i]) : FirTapWord();
            buffer[3 * i] = w.high();
            buffer[3 * i + 1] = w.middle();
            buffer[3 * i + 2] = w.low();
            record.firTap(static_cast<int>(i), channel) = static_cast<std::int32_t>(w.word);
            if (i < n)
                analysed.push_back(w.value());
        }
    } else {
        buffer[0] = 0x20;
        for (int i = 0; i < MirTaps; ++i)
            record.firTap(i, channel) = i == 0 ? static_cast<std::int32_t>(FirTapWord::One) : 0;
        analysed.assign(MirTaps, 0.0);
        analysed[0] = 1.0;
    }

    FirAnalyzer& analyzer = dspObjects().analyzer;
    analyzer.analyse(analysed, AnalysisPointCount, AnalysisSampleRate);
    const std::vector<double>& a = analyzer.magnitudeDb();
    const std::vector<double>& p = analyzer.phase();

    CurveBuffers& cb = curveBuffers();
    // Each output owns two crossover slots, 2o for the high pass and 2o + 1 for the low pass, so
    // channel 10 uses slots 4 and 5.
    const int hpSlot = 2 * o, lpSlot = 2 * o + 1;
    const std::vector<float> hpMag(cb.XoverCurves.viewMagnitude(device, hpSlot).begin(),
                                   cb.XoverCurves.viewMagnitude(device, hpSlot).end());
    const std::vector<float> lpMag(cb.XoverCurves.viewMagnitude(device, lpSlot).begin(),
                                   cb.XoverCurves.viewMagnitude(device, lpSlot).end());
    const std::vector<float> hpPhase(cb.XoverCurves.viewPhase(device, hpSlot).begin(),
                                     cb.XoverCurves.viewPhase(device, hpSlot).end());
    const std::vector<float> lpPhase(cb.XoverCurves.viewPhase(device, lpSlot).begin(),
                                     cb.XoverCurves.viewPhase(device, lpSlot).end());
    const auto& grid = frequencyGrid();
    const Curve mag = cb.FirResponseCurves.magnitude(device, channel);
    // The magnitude sums in dB the high pass, the FIR and the low pass, plus LowPassPairCurve only
    // when a low-pass slope is set; every source must hold at least mag.size() points.
    for (std::size_t i = 0; i < mag.size(); ++i)
        mag[i] =
            static_cast<float>(hpMag[i] + a[i] + lpMag[i] + (lpSlope != 0 ? grid.LowPassPairCurve[i] : 0.0f));

    // The FIR's phase with its own latency taken out, folded once per step.
    constexpr double Pi = 3.14159265358979;
    // k is the phase slope per Hz of a delay of latency samples at 48 kHz, so subtracting f·k adds
    // back π·f·latency/24000; 128 samples at 1000 Hz add about 16.76 rad.
    const double k = -(latency / 24000.0 * Pi);
    std::vector<float> w(FrequencyGridPoints);
    w[0] = static_cast<float>(p[0]);
    double u = w[0];
    // Each point adds the step of the corrected phase from its neighbour, then folds the running
    // value into -π..π by a single 2π; a step beyond 3π stays outside that range.
    for (std::size_t i = 1; i < w.size(); ++i) {
        const double v = p[i] - static_cast<double>(grid.FrequencyGrid[i]) * k;
        double x = w[i - 1] + (v - u);
        if (x > Pi)
            x -= 6.28318530717958;
        else if (x < -Pi)
            x += 6.28318530717958;
        w[i] = static_cast<float>(x);
        u = v;
    }
    ModImportFdt::UnwrapPhase(w);
    const Curve phase = cb.FirResponseCurves.phase(device, channel);
    // The stored phase adds the high-pass and low-pass phases to the FIR phase with its own delay
    // taken out.
    for (std::size_t i = 0; i < phase.size(); ++i)
        phase[i] = hpPhase[i] + lpPhase[i] + w[i];

    const auto stored = static_cast<std::uint16_t>(latency & 0xFFFF);
    image[O::OutputFirData1 + o] = static_cast<std::uint8_t>(stored >> 8);
    image[O::OutputFirData2 + o] = static_cast<std::uint8_t>(stored & 0xFF);
    // The flag bit is set only when the output has no low-pass slope.
    image.setChannelBit(ImageSide::FirMask, channel, lpSlope == 0);

    // A failed block write returns before the taps, so the amplifier then keeps its old taps while
    // the host already holds the new ones.
    if (!WriteImageBytes(device, O::OutputFirData1, std::span(image.bytes).subspan(O::OutputFirData1, 19)))
        return false;
    // Sendability is read before the upload: a failed upload counts only when the slot could send,
    // so an off-line slot still returns true.
    const bool canSend = deviceTable()[device].Connected && !ModRxTx::state().NoSendFlag;
    const bool written =
        ModVar::WriteMemoryChunked(device, DeviceMemoryMap::firAddress(channel), 768, buffer);
    return written || !canSend;
}

} // namespace ModFirMir
