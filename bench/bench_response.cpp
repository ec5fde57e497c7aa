// Response-curve timing on one thread: a PEQ drag step (one band and the channel's total), a
// 16-channel device from scratch (opening an edit window), the same page set-up when nothing
// changed, the components, and the resident memory with 32 devices of which 4 have every curve
// built. s_per_* counters give the time of one channel, device, edit or curve; VmRSS_* the
// resident set (MB).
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
#include <fstream>
#include <string>

namespace {

constexpr int Device = 1;

// Band numbers run on from the twelve input bands for an output (12..19), as the curves count them.
void SetBand(int device, int channel, int band, int type, int hz, int qCode, int gainCode)
{
    DeviceImage& im = ModVar::ImageOf(device);
    const int b = channel > 7 ? band - ImageOffset::InputPeqBands : band;
    im.setPeqType(channel, b, type);
    im.setPeqFrequency(channel, b, hz);
    im.setPeqQByte(channel, b, qCode);
    im.setPeqGainByte(channel, b, gainCode);
}

// Every band active (no two alike) with a mix of types, "-48dB/oct LR" crossovers, a 512-tap FIR
// on every channel: the most a device can cost.
void PrepareDevice(int device)
{
    DeviceImage& im = ModVar::ImageOf(device);
    for (int c = 0; c < 16; ++c) {
        const int bands = c < 8 ? 12 : 8;
        const int first = c < 8 ? 0 : 12;
        for (int b = 0; b < bands; ++b)
            SetBand(device, c, first + b, (b * 5 + c * 3) % 17, 40 + 1500 * b + 37 * c, 10 + 7 * b,
                    31 + (3 * b + c) % 29);
        im.channelByte(ImageSide::Gain, c) = 120;
        im.setChannelBit(ImageSide::FirBypass, c, false);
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

// Every curve of a device, as opening its edit window computes them.
void ComputeDevice(int device)
{
    for (int c = 0; c < 16; ++c)
        ModGraph::ComputeChannelCurves(device, c);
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
    double startupMb = 0.0;       // grid built, 32 devices in the table, no curve written
    double fourDevicesMb = 0.0;   // after every curve of 4 fully loaded devices was written
    double curveBytesMb = 0.0;    // the curve storage itself
    double afterEmptyingMb = 0.0; // curve storage after the 4 slots were emptied
    double keptMb = 0.0;          // storage of emptied curves kept for reuse
};
MemoryReport Memory;

constexpr int BuiltDevices = 4;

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

    CurveBuffers& cb = curveBuffers();
    for (int d = FirstDevice; d < FirstDevice + BuiltDevices; ++d) {
        PrepareDevice(d);
        ComputeDevice(d);
        // External responses come from files; their curves are written here so that every
        // table of the device holds its curves.
        for (int c = 0; c < 16; ++c) {
            const Curve m = cb.ExtIrCurves.magnitude(d, c);
            const Curve p = cb.ExtIrCurves.phase(d, c);
            std::fill(m.begin(), m.end(), 0.0f);
            std::fill(p.begin(), p.end(), 0.0f);
        }
    }
    Memory.fourDevicesMb = ResidentMegabytes();
    Memory.curveBytesMb = static_cast<double>(cb.bytesAllocated()) / (1024.0 * 1024.0);
    for (int d = FirstDevice; d < FirstDevice + BuiltDevices; ++d)
        ModDevice::ResetSlot(d);
    Memory.afterEmptyingMb = static_cast<double>(cb.bytesAllocated()) / (1024.0 * 1024.0);
    Memory.keptMb = static_cast<double>(cb.bytesKept()) / (1024.0 * 1024.0);
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    frequencyGrid();
    PrepareDevice(Device);
    ComputeDevice(Device);
    PrepareTypicalDevice(TypicalDevice);
    ComputeDevice(TypicalDevice);
    done = true;
}

// Seconds per `units` (channels, curves, edits) of one iteration.
benchmark::Counter Per(double units)
{
    return benchmark::Counter(units,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr double MinTime = 0.1;

// One step of dragging a PEQ point: the band moves, its curve is recomputed, then the channel's
// total (what the PEQ editor computes before the redraw). Budget: 1 ms.
void BM_PeqDrag(benchmark::State& state, int device, int channel, int band)
{
    Setup();
    int step = 0;
    for (auto _ : state) {
        SetBand(device, channel, band, 0, 800 + 10 * (step++ % 64), 16, 50);
        ModGraph::ComputePeqBandCurve(device, band, channel);
        ModGraph::ComputeChannelResponse(device, channel);
    }
    state.counters["s_per_edit"] = Per(1);
}
BENCHMARK_CAPTURE(BM_PeqDrag, BandPlusTotal_Full_Input, Device, 2, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime);
BENCHMARK_CAPTURE(BM_PeqDrag, BandPlusTotal_Full_Output, Device, 10, 15)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime);
BENCHMARK_CAPTURE(BM_PeqDrag, BandPlusTotal_Typical_Input, TypicalDevice, 2, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(MinTime);

// A whole 16-channel device from scratch, as opening its edit window costs when none of its
// curves exists yet. Budget: 50 ms. Full: every band active, "-48dB/oct LR" crossovers, 512-tap
// FIRs. Typical: two active bands a channel, "-24dB/oct LR" crossovers, unit-impulse FIRs.
void BM_DeviceFromScratch(benchmark::State& state, int device)
{
    Setup();
    for (auto _ : state) {
        curveBuffers().releaseDevice(device);
        ComputeDevice(device);
    }
    state.counters["s_per_device"] = Per(1);
}
BENCHMARK_CAPTURE(BM_DeviceFromScratch, Full_16Channels, Device)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(MinTime);
BENCHMARK_CAPTURE(BM_DeviceFromScratch, Typical_16Channels, TypicalDevice)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(MinTime);

// A device whose every band and crossover changed (a device read bringing another set-up) over
// curve storage that is already there: the computation without the first touch of fresh memory.
void BM_DeviceAllChanged(benchmark::State& state, int device)
{
    Setup();
    int shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shift = (shift + 1) % 8;
        DeviceImage& im = ModVar::ImageOf(device);
        for (int k = 0; k < 96; ++k)
            im[ImageOffset::InputPeqFreqLow + k] =
                static_cast<std::uint8_t>(im[ImageOffset::InputPeqFreqLow + k] ^ 1);
        for (int k = 0; k < 64; ++k)
            im[ImageOffset::OutputPeqFreqLow + k] =
                static_cast<std::uint8_t>(im[ImageOffset::OutputPeqFreqLow + k] ^ 1);
        for (int o = 0; o < 8; ++o) {
            im[ImageOffset::HighPassFreqLow + o] = static_cast<std::uint8_t>(80 + shift);
            im[ImageOffset::LowPassFreqLow + o] = static_cast<std::uint8_t>(shift);
        }
        state.ResumeTiming();
        ComputeDevice(device);
    }
    state.counters["s_per_device"] = Per(1);
}
BENCHMARK_CAPTURE(BM_DeviceAllChanged, Full_16Channels, Device)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(MinTime);

// The same page set-up again with nothing changed: the kept band and crossover curves are
// reused, the FIR responses and the totals are computed.
void BM_DeviceUnchanged(benchmark::State& state, int device)
{
    Setup();
    for (auto _ : state)
        ComputeDevice(device);
    state.counters["s_per_device"] = Per(1);
}
BENCHMARK_CAPTURE(BM_DeviceUnchanged, Full_16Channels, Device)
    ->Unit(benchmark::kMillisecond)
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
    int step = 0;
    for (auto _ : state) {
        SetBand(Device, 0, 0, 0, 1000 + (step++ % 64), 16, 50);
        ModGraph::ComputePeqBandCurve(Device, 0, 0);
    }
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_PeqBandCurve)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

void BM_XoverCurveLr48(benchmark::State& state)
{
    Setup();
    for (auto _ : state) {
        curveBuffers().XoverCurves.clearPair(Device, 1);
        ModGraph::ComputeXoverCurve(Device, 1, 8);
    }
    state.counters["s_per_curve"] = Per(1);
}
BENCHMARK(BM_XoverCurveLr48)->Unit(benchmark::kMicrosecond)->MinTime(MinTime);

void BM_XoverCurveNxf(benchmark::State& state)
{
    Setup();
    ModVar::ImageOf(Device)[ImageOffset::LowPassType + 1] = 20;
    for (auto _ : state) {
        curveBuffers().XoverCurves.clearPair(Device, 3);
        ModGraph::ComputeXoverCurve(Device, 1, 9);
    }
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

// Resident memory (MB) with 32 devices in the table: at start-up (grid built, no curve written)
// and after every curve of 4 fully loaded devices was written. Budget: 100 MB. Measured once at
// the start of the run, before any other benchmark.
void BM_Memory_32Devices_4Built(benchmark::State& state)
{
    for (auto _ : state) {
        double startup = Memory.startupMb;
        benchmark::DoNotOptimize(startup);
    }
    state.counters["VmRSS_startup_MB"] = Memory.startupMb;
    state.counters["VmRSS_4_built_MB"] = Memory.fourDevicesMb;
    state.counters["curves_MB"] = Memory.curveBytesMb;
    state.counters["curves_after_emptying_MB"] = Memory.afterEmptyingMb;
    state.counters["curves_kept_MB"] = Memory.keptMb;
}
BENCHMARK(BM_Memory_32Devices_4Built)->Iterations(1);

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
