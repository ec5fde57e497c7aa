// The host-only record of each device slot, its file form, the factory image and new-device defaults.
#include "core/DeviceRecord.h"

#include "core/ByteStream.h"
#include "core/DefaultSettings.h"
#include "core/ModAccess.h"
#include "core/ModelTables.h"
#include "core/Views.h"
#include "core/WorkspaceTables.h"

#include <stdexcept>

namespace ModVar {
namespace {

template <std::size_t N> void PutInts(ByteWriter& out, const std::array<std::int16_t, N>& a)
{
    for (auto v : a)
        out.int16(v);
}

template <std::size_t N> void GetInts(ByteReader& in, std::array<std::int16_t, N>& a)
{
    for (auto& v : a)
        v = in.int16();
}

} // namespace

// The field order here is the file form. ReadDeviceRecord reads the same fields in the same
// sequence, so adding, removing or moving a field in one must be matched in the other, or every
// later field is read from the wrong bytes.
void AppendDeviceRecord(const DeviceRecord& r, ByteWriter& out)
{
    PutInts(out, r.LinkStates);
    PutInts(out, r.PlotCursors);
    out.int16(r.Reserved1);
    out.int16(r.AdminSession);
    PutInts(out, r.Reserved2);
    PutInts(out, r.ThresholdUnits);
    PutInts(out, r.Reserved3);
    out.int16(r.DelayUnit);
    for (const auto& s : r.ProgramNames)
        out.string(s);
    PutInts(out, r.ProgramFlags);
    for (const auto& s : r.FirNames)
        out.string(s);
    for (const auto& s : r.ChannelNames)
        out.string(s);
    for (auto v : r.FirTable)
        out.int32(v);
}

std::vector<std::uint8_t> SerializeDeviceRecord(const DeviceRecord& record)
{
    ByteWriter out;
    out.reserve(DeviceRecordFixedBytes + 82 * 16);
    AppendDeviceRecord(record, out);
    return out.take();
}

// Reads one record starting at pos. Validity is checked once, after every field has been read. On
// failure it returns nullopt and leaves pos unchanged; on success pos moves past the record, so
// records stored back to back can be read by repeated calls.
std::optional<DeviceRecord> ReadDeviceRecord(std::span<const std::uint8_t> data, std::size_t& pos)
{
    ByteReader in(data.data(), data.size());
    in.skip(pos);
    DeviceRecord r;
    GetInts(in, r.LinkStates);
    GetInts(in, r.PlotCursors);
    r.Reserved1 = in.int16();
    r.AdminSession = in.int16();
    GetInts(in, r.Reserved2);
    GetInts(in, r.ThresholdUnits);
    GetInts(in, r.Reserved3);
    r.DelayUnit = in.int16();
    for (auto& s : r.ProgramNames)
        s = in.string();
    GetInts(in, r.ProgramFlags);
    for (auto& s : r.FirNames)
        s = in.string();
    for (auto& s : r.ChannelNames)
        s = in.string();
    for (auto& v : r.FirTable)
        v = in.int32();
    if (!in.ok())
        return std::nullopt;
    pos = in.position();
    return r;
}

// Each slot's record is replaced with a default-constructed DeviceRecord, which clears names,
// flags and FIR taps alike.
void DeviceRecordTable::reset()
{
    for (auto& r : device)
        r = DeviceRecord{};
}

// A function-local static holds the one table for the whole program and is built on the first
// call.
DeviceRecordTable& deviceRecordTable()
{
    static DeviceRecordTable table;
    return table;
}

// A slot outside 0..DeviceSlotCount-1 throws std::out_of_range; the index is converted and used
// only after that check.
DeviceRecord& RecordOf(int device)
{
    if (device < 0 || device >= DeviceSlotCount)
        throw std::out_of_range("device slot");
    return deviceRecordTable().device[static_cast<std::size_t>(device)];
}

// The image starts all zero, and any field not set here stays 0. For example, InputEqBypass stays
// 0, so every input's PEQ section is on, while OutputEqBypass 255 switches all eight output PEQ
// sections off.
DeviceImage BuildFactoryImage()
{
    namespace O = ImageOffset;
    DeviceImage im;
    SetProgramName(im, "FACTORY PRESET");

    const std::array<int, 12> inputPeqHz{250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000};
    const std::array<int, 8> outputPeqHz{250, 100, 200, 400, 800, 1600, 3200, 4000};
    const std::array<std::uint8_t, 6> inputCompressor{165, 12, 128, 30, 0, 0};
    const std::array<std::uint8_t, 6> outputCompressor{170, 12, 128, 30, 0, 0};

    im[O::InputMasterGain] = 120;
    im[O::OutputMasterGain] = 100;
    // The value 255 sets bits 0..7, one per channel of the side, so all eight channels are marked.
    im[O::InputFirBypass] = 255; // every FIR off
    im[O::OutputFirBypass] = 255;
    im[O::OutputEqBypass] = 255;
    im[O::InputFirMask] = 255;
    im[O::OutputFirMask] = 255;

    for (int c = 0; c < 8; ++c) {
        // With 'A' + c and '1' + c, channel 0 is named InA and Out1, and channel 7 is named InH
        // and Out8.
        const std::string inName{'I', 'n', static_cast<char>('A' + c)};
        const std::string outName{'O', 'u', 't', static_cast<char>('1' + c)};
        SetChannelName(im, inName, c);
        SetChannelName(im, outName, 8 + c);
        SetFirName(im, "FLAT", c);
        SetFirName(im, "FLAT", 8 + c);

        im[O::InputGain + c] = 120;
        im[O::OutputGain + c] = 120;
        im[O::NoiseGateTime2 + c] = 19;
        im[O::NoiseGateTime1 + c] = 137; // gate off, release step 9

        for (int band = 0; band < O::InputPeqBands; ++band) {
            // Band 0 gets type 6 and the last band (11 for inputs, 7 for outputs) gets type 3. The
            // frequency tables put 250 Hz on band 0 and 4000 Hz on the last band.
            im.setPeqType(c, band, band == 0 ? 6 : band == 11 ? 3 : 0);
            im.setPeqFrequency(c, band, inputPeqHz[static_cast<std::size_t>(band)]);
            im.setPeqQByte(c, band, 21);
            // 158 is 0x80 | 30: bit 7 active with gain step 30. Output bands use 30 alone, which
            // is the same step with bit 7 clear.
            im.setPeqGainByte(c, band, 158); // active, 0 dB
        }
        for (int band = 0; band < O::OutputPeqBands; ++band) {
            im.setPeqType(8 + c, band, band == 0 ? 6 : band == 7 ? 3 : 0);
            im.setPeqFrequency(8 + c, band, outputPeqHz[static_cast<std::size_t>(band)]);
            im.setPeqQByte(8 + c, band, 21);
            im.setPeqGainByte(8 + c, band, 30); // bypassed, 0 dB
        }
        for (int n = 0; n < 6; ++n) {
            // Compressor byte n + 1 of channel c sits at Compressor1 + 8n + c, so the six "[8]"
            // fields are filled from the six-entry tables.
            im[O::InputCompressor1 + 8 * n + c] = inputCompressor[static_cast<std::size_t>(n)];
            im[O::OutputCompressor1 + 8 * n + c] = outputCompressor[static_cast<std::size_t>(n)];
        }
        // 228 is 0x80 | 100: bit 7 turns the LF boost off and keeps a Lo amount of 100. The Hi
        // amount below is also 100.
        im[O::LfBoost1 + c] = 228;
        im[O::LfBoost2 + c] = 100;
        im.setFirLength(c, 1);
        im.setFirLength(8 + c, 1);

        for (int out = 0; out < 8; ++out)
            im.routing(c, out) = c == out ? 158 : 30;

        im[O::PeakLimiter3 + c] = 170;
        im[O::PeakLimiter1 + c] = 9;
        im[O::PeakLimiter2 + c] = 137;
        // Output c's crossover gets a high-pass at 20 Hz and a low-pass at 20000 Hz; both type
        // bytes stay 0.
        im.setHighPassFrequency(c, 20);
        im.setLowPassFrequency(c, 20000);
        im[O::FirDesignType + c] = 4; // External
        im.setFirLowPassFrequency(c, 3000);
        im.setFirHighPassFrequency(c, 1000);
        // By the header's rule, 59 + 21 gives the 80 dB.
        im[O::FirDesignAttenuation + c] = 59; // 80 dB
        im[O::FirWindow + c] = 1;             // Kaiser
        im[O::ReservedA + c] = 8;
        im[O::ReservedB + c] = 2;
        im[O::ReservedC + c] = 40;
    }
    return im;
}

// A channel outside 0..FirChannelCount-1 returns before anything is touched, while a bad device
// slot throws from RecordOf. Tap 0 becomes FirUnitTap and all others become 0, forming an impulse,
// and views are told once per call.
void ResetFirToImpulse(int device, int channel)
{
    if (channel < 0 || channel >= FirChannelCount)
        return;
    DeviceRecord& r = RecordOf(device);
    for (int t = 0; t < FirTapCount; ++t)
        r.firTap(t, channel) = t == 0 ? FirUnitTap : 0;
    ModDevice::views().firResponseChanged(device, channel);
}

// The name held in the image is copied into the record's FirNames before the tooltip shows it, so
// the record follows the image. An out-of-range channel changes nothing.
void SetFirNameTooltip(int device, int channel)
{
    if (channel < 0 || channel >= FirChannelCount)
        return;
    const std::string name = GetFirName(device, channel);
    RecordOf(device).FirNames[static_cast<std::size_t>(channel)] = name;
    ModDevice::views().showFirNameTooltip(device, channel, "FIR Name = " + name);
}

} // namespace ModVar

namespace ModDevice {

// The order matters: access is forgotten first, then settings, name, factory image and FIR
// impulses are written, then leftover workspace state is cleared. entry is a reference into
// deviceTable, so the flag writes land in the table directly.
void InitNewDevice(int device)
{
    DeviceListEntry& entry = deviceTable()[device];
    const int model = entry.ModelType;
    // A login or program password never carries over to the amplifier that now fills the slot.
    ModAccess::ForgetAccess(device);

    auto settings = ModDefaults::DefaultDeviceSettings();
    if (model == 13) {
        // Speaker-drive code 3 on outputs 0..3.
        settings[SettingsOffset::SpeakerDrive] = 255;
        settings[SettingsOffset::SpeakerDrive + 1] = 0;
    }
    ModVar::UnpackDeviceSettings(settings, ModVar::SettingsOf(device));
    std::string name(ModelTables::ModelName(model));
    PutDeviceName(device, name);

    ModVar::ImageOf(device) = ModVar::BuildFactoryImage();
    for (int c = 0; c < FirChannelCount; ++c)
        ModVar::ResetFirToImpulse(device, c);

    // The slot's previous device may have left imported responses and view choices behind.
    WorkspaceTables& ws = workspaceTables();
    ws.ExtIr[static_cast<std::size_t>(device)] = ExtIrState{};
    views().clearChannelViews(device);

    entry.HasAutoswitch = ModelTables::ModelAutoswitchFlag(model);
    entry.NoBridgeMode = ModelTables::ModelNoBridgeFlag(model);
    auto& table = deviceTable();
    table.InputCount[static_cast<std::size_t>(device)] = static_cast<std::int16_t>(GetInputCount(device));
    table.OutputCount[static_cast<std::size_t>(device)] = static_cast<std::int16_t>(GetOutputCount(device));
    ws.ViewAllSelection[static_cast<std::size_t>(device)] = ViewRecord{};
}

// The image reset also replaces the scratch copy, since ImageTables::reset assigns a fresh
// ImageTables.
void ResetDeviceTables()
{
    deviceTable().reset();
    ModVar::settingsTables().reset();
    ModVar::imageTables().reset();
    ModVar::deviceRecordTable().reset();
}

} // namespace ModDevice
