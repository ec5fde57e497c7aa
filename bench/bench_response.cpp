// Response-curve timing: a channel from scratch (fully loaded and typical, on the curve workers
// and serially), a whole device, one step of a PEQ drag, the components, and the resident
// memory with 32 devices. s_per_* counters give the time of one channel, device, edit or curve
// (wall-clock time where the curve workers take part); VmRSS_* the resident set (MB) at
// start-up and after every curve of 32 devices has been written.
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "dsp/ChannelCurveSet.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/DspObjects.h"
#include "dsp/FrequencyGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    im[(out ? ImageOffset::OutputPeqType : ImageOffset::InputPeqType) + index] =
        static_cast<std::uint8_t>(type);
    im[(out ? ImageOffset::OutputPeqFreqHigh : ImageOffset::InputPeqFreqHigh) + index] =
        static_cast<std::uint8_t>(hz / 256);
    im[(out ? ImageOffset::OutputPeqFreqLow : ImageOffset::InputPeqFreqLow) + index] =
        static_cast<std::uint8_t>(hz % 256);
    im[(out ? ImageOffset::OutputPeqQ : ImageOffset::InputPeqQ) + index] = static_cast<std::uint8_t>(qCode);
    im[(out ? ImageOffset::OutputPeqGain : ImageOffset::InputPeqGain) + index] =
        static_cast<std::uint8_t>(gainCode);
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

// Every component curve of the channel, then its total: what a page set-up or a device read
// costs (the components side by side on the curve workers unless serial mode is on).
void ComputeChannelFromScratch(int device, int channel)
{
    ModGraph::ComputeChannelCurves(device, channel);
}

void ComputeDeviceFromScratch(int device)
{
    for (int c = 0; c < 16; ++c)
        ComputeChannelFromScratch(device, c);
}

constexpr int TypicalDevice = 2;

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

// The resident set of the program's state, measured once before any benchmark runs.
struct MemoryReport
{
    double startupMb = 0.0;    // grid built, 32 devices in the table, curve buffers created
    double allCurvesMb = 0.0;  // after every curve of the 32 devices (and the group curves) was written
    double curveBytesMb = 0.0; // the curve blocks themselves
    double fillMs = 0.0;       // computing every curve of the 32 fully loaded devices
};
MemoryReport Memory;

void MeasureMemory()
{
    frequencyGrid();
    ResponseGridTrig();
    curveBuffers();
    dspObjects();
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        DeviceListEntry& e = deviceTable()[d];
        e.Used = true;
        e.ModelType = 0;
        ModDevice::InitNewDevice(d);
    }
    Memory.startupMb = ResidentMegabytes();

    const auto start = std::chrono::steady_clock::now();
    CurveBuffers& cb = curveBuffers();
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        PrepareDevice(d);
        ComputeDeviceFromScratch(d);
        // External responses come from files; their curves are written here so that every
        // table of the device holds its block.
        for (int c = 0; c < 16; ++c) {
            const Curve m = cb.ExtIrCurves.magnitude(d, c);
            const Curve p = cb.ExtIrCurves.phase(d, c);
            std::fill(m.begin(), m.end(), 0.0f);
            std::fill(p.begin(), p.end(), 0.0f);
        }
    }
    for (int g = 0; g < CurveGroupCount; ++g) {
        std::fill(cb.GroupResponseCurves.magnitude(g).begin(), cb.GroupResponseCurves.magnitude(g).end(),
                  0.0f);
        for (int b = 0; b < GroupBandCount; ++b)
            std::fill(cb.GroupBandCurves.phase(g, b).begin(), cb.GroupBandCurves.phase(g, b).end(), 0.0f);
    }
    Memory.fillMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Memory.allCurvesMb = ResidentMegabytes();
    Memory.curveBytesMb = static_cast<double>(cb.bytesAllocated()) / (1024.0 * 1024.0);
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    frequencyGrid();
    PrepareDevice(Device);
    ComputeDeviceFromScratch(Device);
    PrepareTypicalDevice(TypicalDevice);
    ComputeDeviceFromScratch(TypicalDevice);
    done = true;
}

// Seconds per `units` (channels, curves, edits) of one iteration.
benchmark::Counter Per(double units)
{
    return benchmark::Counter(units,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr double MinTime = 0.1;

// A channel from scratch: every band curve, the crossover curves (outputs), the FIR response
// and the total. Full: every band active, "-48dB/oct LR" crossovers, a 512-tap FIR. Typical:
// two active bands, the rest flat, "-24dB/oct LR" crossovers, unit-impulse FIRs.
void BM_ChannelFromScratch(benchmark::State& state, int device, int channel)
{
    Setup();
    for (auto _ : state)
        ComputeChannelFromScratch(device, channel);
    state.counters["s_per_channel"] = Per(1);
}
BENCHMARK_CAPTURE(BM_ChannelFromScratch, Full_Input_12Peq_Fir, Device, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ChannelFromScratch, Full_Output_8Peq_Lr48_Fir, Device, 10)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ChannelFromScratch, Typical_Input, TypicalDevice, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ChannelFromScratch, Typical_Output, TypicalDevice, 10)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime)
    ->UseRealTime();

// A whole 16-channel device from scratch (a device read or a page set-up).
void BM_DeviceFromScratch(benchmark::State& state, int device)
{
    Setup();
    for (auto _ : state)
        ComputeDeviceFromScratch(device);
    state.counters["s_per_device"] = Per(1);
    state.counters["s_per_channel"] = Per(16);
}
BENCHMARK_CAPTURE(BM_DeviceFromScratch, Full_16Channels, Device)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(MinTime)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DeviceFromScratch, Typical_16Channels, TypicalDevice)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(MinTime)
    ->UseRealTime();

// One step of dragging a PEQ point: the band moves, its curve is recomputed, then the channel's
// total (what FrmXRA8.LoadPEQ computes before the redraw).
void BM_PeqDrag(benchmark::State& state, int device, int channel)
{
    Setup();
    int step = 0;
    for (auto _ : state) {
        SetBand(device, channel, 3, 0, 800 + 10 * (step++ % 64), 16, 50);
        ModGraph::ComputePeqBandCurve(device, 3, channel);
        ModGraph::ComputeChannelResponse(device, channel);
    }
    state.counters["s_per_edit"] = Per(1);
}
BENCHMARK_CAPTURE(BM_PeqDrag, BandPlusTotal_Full_Input, Device, 2)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime);
BENCHMARK_CAPTURE(BM_PeqDrag, BandPlusTotal_Typical_Input, TypicalDevice, 2)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime);

// The components.
void BM_ChannelTotalOnly(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ModGraph::ComputeChannelResponse(Device, 10);
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_ChannelTotalOnly)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

void BM_PeqBandCurve(benchmark::State& state)
{
    Setup();
    SetBand(Device, 0, 0, 0, 1000, 16, 50);
    for (auto _ : state)
        ModGraph::ComputePeqBandCurve(Device, 0, 0);
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_PeqBandCurve)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

void BM_XoverCurveLr48(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ModGraph::ComputeXoverCurve(Device, 1, 8);
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_XoverCurveLr48)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

void BM_XoverCurveNxf(benchmark::State& state)
{
    Setup();
    ModVar::ImageOf(Device)[ImageOffset::LowPassType + 1] = 20;
    for (auto _ : state)
        ModGraph::ComputeXoverCurve(Device, 1, 9);
    ModVar::ImageOf(Device)[ImageOffset::LowPassType + 1] = 12;
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_XoverCurveNxf)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

void BM_FirResponse(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        ModImportFdt::ComputeChannelFirResponse(Device, 5);
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_FirResponse)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

// Resident memory (MB) with 32 devices: at start-up (grid built, curve buffers created, no
// curve written) and after every curve of the 32 devices was written; measured once at the
// start of the run, before any other benchmark.
void BM_Memory_32Devices(benchmark::State& state)
{
    for (auto _ : state) {
        double startup = Memory.startupMb;
        benchmark::DoNotOptimize(startup);
    }
    state.counters["VmRSS_startup_MB"] = Memory.startupMb;
    state.counters["VmRSS_all_curves_MB"] = Memory.allCurvesMb;
    state.counters["curve_blocks_MB"] = Memory.curveBytesMb;
    state.counters["fill_all_32_devices_ms"] = Memory.fillMs;
}
BENCHMARK(BM_Memory_32Devices)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MeasureMemory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
