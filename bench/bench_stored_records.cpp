// The record of what was stored into each channel at a fleet's scale: 32 amplifiers of 16 channels,
// every channel holding a FIR+IIR correction whose correction file is the size of a measured one.
// Opening: what the wizard's opening reads of the record for its channel and checks against the
// channel. Store: what a STORE's record keeping writes. Each row against a fleet of 8 and of 512
// stored channels; the records live in a temporary folder of their own.
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqImage.h"
#include "correction/session/StoredRecords.h"
#include "correction/store/ModAEQDevice.h"
#include "platform/ParameterCodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Slots = 32;
// A measured FIR+IIR correction file is about 3.6 MB, most of it the response and the curves.
constexpr std::size_t IrPoints = 6001;
constexpr std::size_t CurvePoints = 26000;

struct Correction
{
    std::vector<std::uint8_t> file;
    std::vector<std::int32_t> words;
    AeqImage::Bands bands;
};

Correction MakeCorrection(int seed)
{
    std::vector<double> taps(512, 0.0);
    for (std::size_t i = 0; i < taps.size(); ++i)
        taps[i] = (i == 0 ? 0.6 : 0.01) * (1.0 + 0.001 * seed) / static_cast<double>(1 + i % 17);
    const AeqImage::Bands bands{
        {120, 450, 900, 2000, 4000, 8000}, {24 + seed % 10, 34, 28, 36, 26, 32}, {10, 20, 30, 25, 15, 12}};
    const auto image = AeqImage::Build(2, taps, bands, 7, {5, 3, 2024, 9, 7});
    AeqCorrectionFile::Contents c;
    c.EncodedImage = ParameterCodec::Encode(image);
    c.Design.Settings.CorrectionType = 2;
    c.Ir.FreqAxis.resize(IrPoints);
    for (std::size_t i = 0; i < IrPoints; ++i)
        c.Ir.FreqAxis[i] = 4.0 * static_cast<double>(i);
    c.Ir.ValuesA.assign(IrPoints, -3.0);
    c.Ir.ValuesB.assign(IrPoints, 10.0);
    c.Ir.Name = "room";
    for (auto& a : c.Curves.Arrays)
        a.assign(CurvePoints, 0.25);
    Correction out;
    out.file = AeqCorrectionFile::Encode(c);
    out.words = AeqImage::Parse(image)->tapWords;
    out.bands = bands;
    return out;
}

// Makes the channel's records hold what a store of the correction writes, with the uploads' own
// writers (there is no amplifier to send to).
void HoldCorrection(int slot, int channel, const Correction& c)
{
    std::string error;
    const auto table = ModAEQDevice::FirTableBytes(ModAEQDevice::TapsFromWords(c.words), error);
    ModAEQDevice::SetFirTable(ModVar::ImageOf(slot), ModVar::RecordOf(slot), channel, *table,
                              static_cast<int>(c.words.size()));
    const ModAEQDevice::IirBands bands{c.bands.Frequency, c.bands.Gain, c.bands.Q};
    const std::vector<int> targets = ModAEQDevice::IirTargetBands(slot, channel, {});
    for (std::size_t e = 0; e < bands.Frequency.size() && e < targets.size(); ++e)
        ModAEQDevice::SetIirBand(ModVar::ImageOf(slot), channel, targets[e], bands, e);
    ModAEQDevice::RememberStoredBands(slot, channel, targets);
}

// A fleet of `channels` stored channels (slot after slot, 16 each), every record kept.
struct Fleet
{
    explicit Fleet(int channels)
        : folder(fs::temp_directory_path() /
                 ("bench-stored-" + std::to_string(::getpid()) + "-" + std::to_string(channels)))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int n = 0; n < channels; ++n) {
            const int slot = 1 + n / 16, channel = n % 16;
            const Correction c = MakeCorrection(n);
            HoldCorrection(slot, channel, c);
            StoredCorrection record;
            record.Device = slot;
            record.Channel = channel;
            record.File = c.file;
            std::string error;
            ok = StoredRecords::Keep(folder, record, &error) && ok;
            if (n == 0)
                fileBytes = c.file.size();
        }
    }
    ~Fleet() { fs::remove_all(folder); }

    fs::path folder;
    std::size_t fileBytes = 0;
    bool ok = true;
};

void SetUpSlots()
{
    for (int slot = 1; slot <= Slots; ++slot) {
        DeviceListEntry& e = deviceTable()[slot];
        e.Used = true;
        e.ModelType = 7;
        char id[16];
        std::snprintf(id, sizeof id, "5A5241%06X", slot);
        e.UniqueId = id;
        ModDevice::InitNewDevice(slot);
    }
}

Fleet& FleetOf(int channels)
{
    static std::map<int, std::unique_ptr<Fleet>> fleets;
    auto& f = fleets[channels];
    if (!f) {
        if (fleets.size() == 1)
            SetUpSlots();
        f = std::make_unique<Fleet>(channels);
    }
    return *f;
}

// The wizard opens on one channel after another and brings its record back.
void BM_StoredRecordOpening(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    Fleet& fleet = FleetOf(channels);
    if (!fleet.ok) {
        state.SkipWithError("the fleet's records could not be kept");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const int slot = 1 + n / 16, channel = n % 16;
        auto record = StoredRecords::Restore(fleet.folder, slot, channel, {});
        if (!record) {
            state.SkipWithError("a record was not brought back");
            return;
        }
        benchmark::DoNotOptimize(record);
        n = (n + 37) % channels;
    }
    state.counters["file_MB"] = static_cast<double>(fleet.fileBytes) / 1e6;
}
BENCHMARK(BM_StoredRecordOpening)->Arg(8)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

// A STORE into one channel after another keeps its record.
void BM_StoredRecordStore(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    Fleet& fleet = FleetOf(channels);
    if (!fleet.ok) {
        state.SkipWithError("the fleet's records could not be kept");
        return;
    }
    const Correction c = MakeCorrection(channels - 1);
    int n = channels - 1;
    for (auto _ : state) {
        StoredCorrection record;
        record.Device = 1 + n / 16;
        record.Channel = n % 16;
        record.File = c.file;
        state.PauseTiming();
        HoldCorrection(record.Device, record.Channel, c);
        state.ResumeTiming();
        if (!StoredRecords::Keep(fleet.folder, record)) {
            state.SkipWithError("a record could not be kept");
            return;
        }
        n = (n + 37) % channels;
    }
}
BENCHMARK(BM_StoredRecordStore)->Arg(8)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
