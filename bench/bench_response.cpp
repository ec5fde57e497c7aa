// Response-curve timing: one channel's components and total, a whole device, one PEQ edit, and
// the memory of the curve buffers of 32 devices. s_per_* counters give the time of one curve,
// channel or edit; VmRSS_* the resident set (MB) before and after every curve of 32 devices
// has been written once.
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FrequencyGrid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int Device = 1;

void SetBand(int device, int channel, int band, int type, int hz, int qCode, int gainCode)
{
    DeviceImage& im = ModVar::ImageOf(device);
    const bool out = channel > 7;
    const int index = out ? 8 * (band - 12) + (channel - 8) : 8 * band + channel;
    im[(out ? ImageOffset::OutputPeqType : ImageOffset::InputPeqType) + index] = static_cast<std::uint8_t>(type);
    im[(out ? ImageOffset::OutputPeqFreqHigh : ImageOffset::InputPeqFreqHigh) + index] = static_cast<std::uint8_t>(hz / 256);
    im[(out ? ImageOffset::OutputPeqFreqLow : ImageOffset::InputPeqFreqLow) + index] = static_cast<std::uint8_t>(hz % 256);
    im[(out ? ImageOffset::OutputPeqQ : ImageOffset::InputPeqQ) + index] = static_cast<std::uint8_t>(qCode);
    im[(out ? ImageOffset::OutputPeqGain : ImageOffset::InputPeqGain) + index] = static_cast<std::uint8_t>(gainCode);
}

// Every band active with a mix of types, "-48dB/oct LR" crossovers, a 512-tap FIR on every
// channel.
void PrepareDevice(int device)
{
    DeviceImage& im = ModVar::ImageOf(device);
    for (int c = 0; c < 16; ++c) {
        const int bands = c < 8 ? 12 : 8;
        const int first = c < 8 ? 0 : 12;
        for (int b = 0; b < bands; ++b)
            SetBand(device, c, first + b, (b * 5) % 17, 40 + 1500 * b, 10 + 7 * b, 20 + 3 * b);
        im.channelByte(ImageSide::Gain, c) = 120;
        im.setChannelBit(ImageSide::FirEnable, c, false);
        DeviceRecord& r = ModVar::RecordOf(device);
        for (int t = 0; t < FirTapCount; ++t)
            r.firTap(t, c) = (t * 7919 + c * 104729) & 0x3FFF;
        r.firTap(64, c) = FirUnitTap;
    }
    for (int o = 0; o < 8; ++o) {
        im[ImageOffset::XoverMode + o] = 0;
        im[ImageOffset::HighPassType + o] = 12;
        im[ImageOffset::LowPassType + o] = 12;
        im[ImageOffset::HighPassFreqHigh + o] = 0;
        im[ImageOffset::HighPassFreqLow + o] = 80;
        im[ImageOffset::LowPassFreqHigh + o] = 12;
        im[ImageOffset::LowPassFreqLow + o] = 0;
    }
}

// A device as it usually is: two active bands per channel, the rest flat (0 dB), "-24dB/oct
// LR" crossovers and unit-impulse FIRs.
void PrepareTypicalDevice(int device)
{
    PrepareDevice(device);
    for (int c = 0; c < 16; ++c) {
        const int bands = c < 8 ? 12 : 8;
        const int first = c < 8 ? 0 : 12;
        for (int b = 0; b < bands; ++b)
            SetBand(device, c, first + b, 0, 100 * (b + 1), 16, b < 2 ? 40 : 30);
        DeviceRecord& r = ModVar::RecordOf(device);
        for (int t = 0; t < FirTapCount; ++t)
            r.firTap(t, c) = t == 0 ? FirUnitTap : 0;
    }
    for (int o = 0; o < 8; ++o) {
        ModVar::ImageOf(device)[ImageOffset::HighPassType + o] = 7;
        ModVar::ImageOf(device)[ImageOffset::LowPassType + o] = 7;
    }
}

// Every component curve of the channel, then its total: what a page set-up or a device read costs.
void ComputeChannelFromScratch(int device, int channel)
{
    const int bands = channel < 8 ? 12 : 8;
    const int first = channel < 8 ? 0 : 12;
    for (int b = 0; b < bands; ++b)
        ModGraph::ComputePeqBandCurve(device, first + b, channel);
    if (channel > 7) {
        ModGraph::ComputeXoverCurve(device, 0, channel);
        ModGraph::ComputeXoverCurve(device, 1, channel);
    }
    ModImportFdt::ComputeChannelFirResponse(device, channel);
    ModGraph::ComputeChannelResponse(device, channel);
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    frequencyGrid();
    PrepareDevice(Device);
    ComputeChannelFromScratch(Device, 0);
    done = true;
}

benchmark::Counter PerCurve(double curves)
{
    return benchmark::Counter(curves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InputChannel_12Peq_Fir_Total(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ComputeChannelFromScratch(Device, 3);
    state.counters["s_per_channel"] = PerCurve(1);
}
BENCHMARK(BM_InputChannel_12Peq_Fir_Total)->Unit(benchmark::kMicrosecond);

void BM_OutputChannel_8Peq_Lr48Xover_Fir_Total(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ComputeChannelFromScratch(Device, 10);
    state.counters["s_per_channel"] = PerCurve(1);
}
BENCHMARK(BM_OutputChannel_8Peq_Lr48Xover_Fir_Total)->Unit(benchmark::kMicrosecond);

void BM_Device_16Channels(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        for (int c = 0; c < 16; ++c)
            ComputeChannelFromScratch(Device, c);
    state.counters["s_per_channel"] = PerCurve(16);
}
BENCHMARK(BM_Device_16Channels)->Unit(benchmark::kMillisecond);

void BM_Device_16Channels_Typical(benchmark::State& state)
{
    Setup();
    PrepareTypicalDevice(2);
    for (auto _ : state)
        for (int c = 0; c < 16; ++c)
            ComputeChannelFromScratch(2, c);
    state.counters["s_per_channel"] = PerCurve(16);
}
BENCHMARK(BM_Device_16Channels_Typical)->Unit(benchmark::kMillisecond);

void BM_ChannelTotalOnly(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ModGraph::ComputeChannelResponse(Device, 10);
    state.counters["s_per_curve"] = PerCurve(1);
}
BENCHMARK(BM_ChannelTotalOnly)->Unit(benchmark::kMicrosecond);

// What one PEQ edit costs: the edited band's curve, then the channel's total.
void BM_BandEditThenTotal(benchmark::State& state)
{
    Setup();
    for (auto _ : state) {
        ModGraph::ComputePeqBandCurve(Device, 3, 2);
        ModGraph::ComputeChannelResponse(Device, 2);
    }
    state.counters["s_per_edit"] = PerCurve(1);
}
BENCHMARK(BM_BandEditThenTotal)->Unit(benchmark::kMicrosecond);

void BM_PeqBandCurve(benchmark::State& state)
{
    Setup();
    SetBand(Device, 0, 0, 0, 1000, 16, 50);
    for (auto _ : state)
        ModGraph::ComputePeqBandCurve(Device, 0, 0);
    state.counters["s_per_curve"] = PerCurve(1);
}
BENCHMARK(BM_PeqBandCurve)->Unit(benchmark::kMicrosecond);

void BM_XoverCurveLr48(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ModGraph::ComputeXoverCurve(Device, 1, 8);
    state.counters["s_per_curve"] = PerCurve(1);
}
BENCHMARK(BM_XoverCurveLr48)->Unit(benchmark::kMicrosecond);

void BM_XoverCurveNxf(benchmark::State& state)
{
    Setup();
    ModVar::ImageOf(Device)[ImageOffset::LowPassType + 1] = 20;
    for (auto _ : state)
        ModGraph::ComputeXoverCurve(Device, 1, 9);
    state.counters["s_per_curve"] = PerCurve(1);
}
BENCHMARK(BM_XoverCurveNxf)->Unit(benchmark::kMicrosecond);

void BM_FirResponse(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ModImportFdt::ComputeChannelFirResponse(Device, 5);
    state.counters["s_per_curve"] = PerCurve(1);
}
BENCHMARK(BM_FirResponse)->Unit(benchmark::kMicrosecond);

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1.0;
}

// Every curve of devices 1..32 written once (the buffers of a full device table), then the
// resident set read from the kernel.
void BM_CurveBuffersFor32Devices(benchmark::State& state)
{
    frequencyGrid();
    curveBuffers().reset();
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        CurveBuffers& cb = curveBuffers();
        for (int d = 1; d <= 32; ++d) {
            for (int c = 0; c < 16; ++c) {
                cb.ChannelResponseCurves.magnitude(d, c)[0] = 0.0f;
                cb.XoverCurves.magnitude(d, c)[0] = 0.0f;
                cb.FirResponseCurves.magnitude(d, c)[0] = 0.0f;
                cb.ExtIrCurves.magnitude(d, c)[0] = 0.0f;
            }
            for (int s = 0; s < PeqBandSlotCount; ++s)
                cb.PeqBandCurves.magnitude(d, s)[0] = 0.0f;
        }
        for (int g = 0; g < 16; ++g) {
            cb.GroupResponseCurves.magnitude(g)[0] = 0.0f;
            for (int b = 0; b < 12; ++b)
                cb.GroupBandCurves.magnitude(g, b)[0] = 0.0f;
        }
    }
    const double after = ResidentMegabytes();
    state.counters["VmRSS_before_MB"] = before;
    state.counters["VmRSS_after_MB"] = after;
    state.counters["curve_bytes_MB"] = static_cast<double>(curveBuffers().bytesAllocated()) / (1024.0 * 1024.0);
    curveBuffers().reset();
}
BENCHMARK(BM_CurveBuffersFor32Devices)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
