// The 1920-byte channel parameter record of an amplifier: fields, host/device order, address map, names.
#include "core/DeviceImage.h"

#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "core/RecordLayout.h"

#include <stdexcept>

namespace {

namespace O = ImageOffset;

// Each entry is a name, a total width in bytes and a per-channel width. A non-zero per-channel
// width marks an array split across channels (for example 96 PEQ bytes as 12 per input), and each
// entry is passed with the layout to RecordLayout's order conversions. Field offsets are never
// stored: they come from adding up the widths in this order, so inserting, removing or resizing an
// entry moves every later field.
constexpr std::array<RecordField, 97> Layout{{
    {"program name", 16, 0},
    {"program flag", 1, 0},
    {"input source", 8, 0},
    {"input names", 48, 6},
    {"input master gain", 1, 0},
    {"input mutes", 1, 0},
    {"input gain", 8, 0},
    {"input delay, coarse high", 8, 0},
    {"input delay, coarse low", 8, 0},
    {"input delay, fine", 8, 0},
    {"input polarity", 1, 0},
    {"noise gate threshold", 8, 0},
    {"noise gate time 2", 8, 0},
    {"noise gate time 1", 8, 0},
    {"input EQ bypass", 1, 0},
    {"input PEQ type", 96, 12},
    {"input PEQ frequency, high byte", 96, 12},
    {"input PEQ frequency, low byte", 96, 12},
    {"input PEQ Q", 96, 12},
    {"input PEQ gain", 96, 12},
    {"input compressor byte 1", 8, 0},
    {"input compressor byte 2", 8, 0},
    {"input compressor byte 3", 8, 0},
    {"input compressor byte 4", 8, 0},
    {"input compressor byte 5", 8, 0},
    {"input compressor byte 6", 8, 0},
    {"LF boost byte 1", 8, 0},
    {"LF boost byte 2", 8, 0},
    {"input FIR bypass", 1, 0},
    {"input FIR length, high byte", 8, 0},
    {"input FIR length, low byte", 8, 0},
    {"input FIR names", 128, 16},
    {"routing matrix", 64, 8},
    {"output names", 48, 6},
    {"output master gain", 1, 0},
    {"output mutes", 1, 0},
    {"output gain", 8, 0},
    {"output delay, coarse high", 8, 0},
    {"output delay, coarse low", 8, 0},
    {"output delay, fine", 8, 0},
    {"output polarity", 1, 0},
    {"output EQ bypass", 1, 0},
    {"output PEQ type", 64, 8},
    {"output PEQ frequency, high byte", 64, 8},
    {"output PEQ frequency, low byte", 64, 8},
    {"output PEQ Q", 64, 8},
    {"output PEQ gain", 64, 8},
    {"output compressor byte 1", 8, 0},
    {"output compressor byte 2", 8, 0},
    {"output compressor byte 3", 8, 0},
    {"output compressor byte 4", 8, 0},
    {"output compressor byte 5", 8, 0},
    {"output compressor byte 6", 8, 0},
    {"peak limiter byte 3", 8, 0},
    {"peak limiter byte 1", 8, 0},
    {"peak limiter byte 2", 8, 0},
    {"high-pass filter type", 8, 0},
    {"high-pass frequency, high byte", 8, 0},
    {"high-pass frequency, low byte", 8, 0},
    {"low-pass filter type", 8, 0},
    {"low-pass frequency, high byte", 8, 0},
    {"low-pass frequency, low byte", 8, 0},
    {"output FIR bypass", 1, 0},
    {"output FIR length, high byte", 8, 0},
    {"output FIR length, low byte", 8, 0},
    {"output FIR names", 128, 16},
    {"FIR design type", 8, 0},
    {"FIR low-pass frequency", 16, 2},
    {"FIR high-pass frequency", 16, 2},
    {"FIR design attenuation", 8, 0},
    {"FIR window", 8, 0},
    {"output mode", 1, 0},
    {"compressor byte 9", 16, 0},
    {"hard limiter", 8, 0},
    {"crossover mode", 8, 0},
    {"FIR-mode high-pass slope", 8, 0},
    {"FIR-mode low-pass slope", 8, 0},
    {"input FIR data byte 1", 8, 0},
    {"input FIR data byte 2", 8, 0},
    {"output FIR data byte 1", 8, 0},
    {"output FIR data byte 2", 8, 0},
    {"input FIR mask", 1, 0},
    {"output FIR mask", 1, 0},
    {"low latency", 1, 0},
    {"reserved A", 8, 0},
    {"reserved B", 8, 0},
    {"reserved C", 8, 0},
    {"program password", 6, 0},
    {"program lock mask", 2, 0},
    {"correction flag", 1, 0},
    {"latency compensation A, byte 1", 8, 0},
    {"latency compensation A, byte 2", 8, 0},
    {"latency compensation B, byte 1", 8, 0},
    {"latency compensation B, byte 2", 8, 0},
    {"input latency link mask", 1, 0},
    {"output latency link mask", 1, 0},
    {"reserved", 158, 0},
}};

// Any width change that does not keep the total at 1920 bytes stops the build here.
static_assert(RecordLayout::Covers(Layout, DeviceImage::Size),
              "image layout must cover the 1920 bytes exactly");

// The record offsets of the address-map entries 1..27, looked up by field name in the layout
// so the map follows the layout walk.
constexpr std::array<const char*, ModVar::ImageMapEntryCount + 1> MapFieldNames{
    nullptr,
    "input names",
    "output names",
    "input FIR length, high byte",
    "input FIR names",
    "output FIR bypass",
    "output FIR length, high byte",
    "output FIR names",
    "high-pass filter type",
    "high-pass frequency, high byte",
    "FIR design type",
    "FIR low-pass frequency",
    "FIR high-pass frequency",
    "FIR design attenuation",
    "FIR window",
    "FIR-mode high-pass slope",
    "input FIR data byte 1",
    "output FIR data byte 1",
    "input FIR mask",
    "output FIR mask",
    "low latency",
    "program password",
    "program lock mask",
    "correction flag",
    "latency compensation A, byte 1",
    "latency compensation B, byte 1",
    "input latency link mask",
    "output latency link mask"};

// Compares the characters rather than the pointers, so a name typed in MapFieldNames matches the
// identical text in Layout.
bool SameName(const char* a, const char* b)
{
    return std::string_view(a) == std::string_view(b);
}

// Adds up the widths of the fields before the first one with a matching name. "program name"
// starts at 0, "program flag" at 16, "input source" at 17 and "input names" at 25. An unknown name
// throws logic_error.
int FieldStart(const char* name)
{
    int at = 0;
    for (const RecordField& f : Layout) {
        if (SameName(f.name, name))
            return at;
        at += f.width;
    }
    throw std::logic_error("image field not in layout");
}

// Returns the per-channel width of the field that starts exactly at base. It gives 0 when base
// falls inside a field or past the end, and also for a field that has no per-channel split.
int FieldWidthPerChannel(int base)
{
    int at = 0;
    for (const RecordField& f : Layout) {
        if (at == base)
            return f.perChannel;
        at += f.width;
    }
    return 0;
}

// Throws out_of_range with `what` as its message for any index outside 0..count-1.
void CheckIndex(int index, int count, const char* what)
{
    if (index < 0 || index >= count)
        throw std::out_of_range(what);
}

// The band limit depends on the channel through DeviceImage::PeqBandCount. The PEQ accessors use
// this test to return 0 or to ignore a write, rather than throwing as channelByte does.
bool PeqIndex(int channel, int band)
{
    return channel >= 0 && channel <= 15 && band >= 0 && band < DeviceImage::PeqBandCount(channel);
}

// Host offset of byte k of an interleaved name array; channel 0..15 picks the side.
int NameByte(int inputBase, int outputBase, int channel, int k)
{
    // In host order byte k of all eight channels sits together. For input channel 2, byte 3 is at
    // inputBase + 24 + 2; output channel 10 uses outputBase with index 10 - 8 = 2.
    return channel < 8 ? inputBase + 8 * k + channel : outputBase + 8 * k + (channel - 8);
}

// A channel outside 0 to 15 gives an empty name rather than throwing.
std::string ReadName(const DeviceImage& image, int inputBase, int outputBase, int length, int channel)
{
    if (channel < 0 || channel > 15)
        return {};
    std::string s;
    for (int k = 0; k < length; ++k)
        s.push_back(static_cast<char>(image[NameByte(inputBase, outputBase, channel, k)]));
    return ModDevice::TrimSpaces(s);
}

// Copies exactly `length` characters from PadText's result, so it depends on that result being at
// least `length` long. A bad channel writes nothing.
void WriteName(DeviceImage& image, int inputBase, int outputBase, int length, int channel,
               const std::string& text)
{
    if (channel < 0 || channel > 15)
        return;
    const std::string field = ModDevice::PadText(text, length);
    for (int k = 0; k < length; ++k)
        image[NameByte(inputBase, outputBase, channel, k)] =
            static_cast<std::uint8_t>(field[static_cast<std::size_t>(k)]);
}

} // namespace

// --- DeviceImage accessors ---------------------------------------------------------------------

std::uint8_t& DeviceImage::channelByte(SideField f, int channel)
{
    // Channels 0 to 7 use the input base and 8 to 15 the output base, each with one byte per
    // channel at base + channel % 8.
    CheckIndex(channel, 16, "image channel index");
    const int base = channel < 8 ? f.input : f.output;
    // A negative base marks a field that exists on one side only.
    if (base < 0)
        throw std::out_of_range("field has no such side");
    return (*this)[base + channel % 8];
}

std::uint8_t DeviceImage::channelByte(SideField f, int channel) const
{
    // Reuses the non-const version, so both throw for the same bad indexes.
    return const_cast<DeviceImage&>(*this).channelByte(f, channel);
}

// All eight channels of a side share one mask byte, one bit each. Unlike setChannelBit, a bad
// channel or a missing side gives false here instead of throwing.
bool DeviceImage::channelBit(SideField f, int channel) const
{
    if (channel < 0 || channel > 15)
        return false;
    const int base = channel < 8 ? f.input : f.output;
    if (base < 0)
        return false;
    return ModCommon::TestMaskBit(channel % 8, 0, 0, 0, (*this)[base]) == 1;
}

// Rewrites the whole mask byte, so the other seven channels' bits pass through WithMaskBit
// unchanged.
void DeviceImage::setChannelBit(SideField f, int channel, bool on)
{
    CheckIndex(channel, 16, "image channel index");
    const int base = channel < 8 ? f.input : f.output;
    if (base < 0)
        throw std::out_of_range("field has no such side");
    (*this)[base] = ModCommon::WithMaskBit(channel % 8, on ? 1 : 0, 0, 0, 0, (*this)[base])[3];
}

// Inputs and outputs keep separate PEQ arrays, and cell picks band `band` of channel channel % 8
// within the side's array.
int DeviceImage::peqType(int channel, int band) const
{
    return PeqIndex(channel, band) ? cell(channel < 8 ? O::InputPeqType : O::OutputPeqType, channel % 8, band)
                                   : 0;
}

int DeviceImage::peqFrequency(int channel, int band) const
{
    if (!PeqIndex(channel, band))
        return 0;
    const int hi = cell(channel < 8 ? O::InputPeqFreqHigh : O::OutputPeqFreqHigh, channel % 8, band);
    const int lo = cell(channel < 8 ? O::InputPeqFreqLow : O::OutputPeqFreqLow, channel % 8, band);
    // Big-endian: 1000 Hz is stored as high 3 and low 232, and 3 * 256 + 232 = 1000.
    return hi * 256 + lo;
}

int DeviceImage::peqQByte(int channel, int band) const
{
    return PeqIndex(channel, band) ? cell(channel < 8 ? O::InputPeqQ : O::OutputPeqQ, channel % 8, band) : 0;
}

int DeviceImage::peqGainByte(int channel, int band) const
{
    return PeqIndex(channel, band) ? cell(channel < 8 ? O::InputPeqGain : O::OutputPeqGain, channel % 8, band)
                                   : 0;
}

void DeviceImage::setPeqType(int channel, int band, int type)
{
    if (PeqIndex(channel, band))
        cell(channel < 8 ? O::InputPeqType : O::OutputPeqType, channel % 8, band) =
            static_cast<std::uint8_t>(type);
}

// Only the low 16 bits of hz are stored, so a frequency above 65535 wraps.
void DeviceImage::setPeqFrequency(int channel, int band, int hz)
{
    if (!PeqIndex(channel, band))
        return;
    cell(channel < 8 ? O::InputPeqFreqHigh : O::OutputPeqFreqHigh, channel % 8, band) =
        static_cast<std::uint8_t>(hz >> 8 & 0xFF);
    cell(channel < 8 ? O::InputPeqFreqLow : O::OutputPeqFreqLow, channel % 8, band) =
        static_cast<std::uint8_t>(hz & 0xFF);
}

void DeviceImage::setPeqQByte(int channel, int band, int q)
{
    if (PeqIndex(channel, band))
        cell(channel < 8 ? O::InputPeqQ : O::OutputPeqQ, channel % 8, band) = static_cast<std::uint8_t>(q);
}

void DeviceImage::setPeqGainByte(int channel, int band, int gain)
{
    if (PeqIndex(channel, band))
        cell(channel < 8 ? O::InputPeqGain : O::OutputPeqGain, channel % 8, band) =
            static_cast<std::uint8_t>(gain);
}

// Checks only the index (0 to 7); base is taken as given.
std::uint8_t DeviceImage::sideByte(int base, int index) const
{
    CheckIndex(index, 8, "side index");
    return (*this)[base + index];
}

std::uint8_t& DeviceImage::routing(int input, int output)
{
    CheckIndex(input, 8, "routing input");
    CheckIndex(output, 8, "routing output");
    // Output-major: the byte for input 2 into output 5 is Routing + 40 + 2.
    return (*this)[O::Routing + 8 * output + input];
}

std::uint8_t DeviceImage::routing(int input, int output) const
{
    return const_cast<DeviceImage&>(*this).routing(input, output);
}

int DeviceImage::highPassFrequency(int output) const
{
    CheckIndex(output, 8, "output index");
    // The high and low bytes live in two separate 8-byte arrays, one byte per output in each.
    return (*this)[O::HighPassFreqHigh + output] * 256 + (*this)[O::HighPassFreqLow + output];
}

int DeviceImage::lowPassFrequency(int output) const
{
    CheckIndex(output, 8, "output index");
    return (*this)[O::LowPassFreqHigh + output] * 256 + (*this)[O::LowPassFreqLow + output];
}

void DeviceImage::setHighPassFrequency(int output, int hz)
{
    CheckIndex(output, 8, "output index");
    (*this)[O::HighPassFreqHigh + output] = static_cast<std::uint8_t>(hz >> 8 & 0xFF);
    (*this)[O::HighPassFreqLow + output] = static_cast<std::uint8_t>(hz & 0xFF);
}

void DeviceImage::setLowPassFrequency(int output, int hz)
{
    CheckIndex(output, 8, "output index");
    (*this)[O::LowPassFreqHigh + output] = static_cast<std::uint8_t>(hz >> 8 & 0xFF);
    (*this)[O::LowPassFreqLow + output] = static_cast<std::uint8_t>(hz & 0xFF);
}

// Goes through channelByte, so any channel 0 to 15 is accepted and anything else throws.
int DeviceImage::firLength(int channel) const
{
    return channelByte(ImageSide::FirLengthHigh, channel) * 256 +
           channelByte(ImageSide::FirLengthLow, channel);
}

void DeviceImage::setFirLength(int channel, int taps)
{
    channelByte(ImageSide::FirLengthHigh, channel) = static_cast<std::uint8_t>(taps >> 8 & 0xFF);
    channelByte(ImageSide::FirLengthLow, channel) = static_cast<std::uint8_t>(taps & 0xFF);
}

int DeviceImage::firLowPassFrequency(int output) const
{
    CheckIndex(output, 8, "output index");
    // Each output owns two adjacent bytes in this field, the high byte at index 0 and the low byte
    // at index 1.
    return cell(O::FirLowPassFreq, output, 0) * 256 + cell(O::FirLowPassFreq, output, 1);
}

int DeviceImage::firHighPassFrequency(int output) const
{
    CheckIndex(output, 8, "output index");
    return cell(O::FirHighPassFreq, output, 0) * 256 + cell(O::FirHighPassFreq, output, 1);
}

void DeviceImage::setFirLowPassFrequency(int output, int hz)
{
    CheckIndex(output, 8, "output index");
    cell(O::FirLowPassFreq, output, 0) = static_cast<std::uint8_t>(hz >> 8 & 0xFF);
    cell(O::FirLowPassFreq, output, 1) = static_cast<std::uint8_t>(hz & 0xFF);
}

void DeviceImage::setFirHighPassFrequency(int output, int hz)
{
    CheckIndex(output, 8, "output index");
    cell(O::FirHighPassFreq, output, 0) = static_cast<std::uint8_t>(hz >> 8 & 0xFF);
    cell(O::FirHighPassFreq, output, 1) = static_cast<std::uint8_t>(hz & 0xFF);
}

// Big-endian across two fixed bytes; no index is involved, so there is nothing to check.
std::uint16_t DeviceImage::programLockMask() const
{
    return static_cast<std::uint16_t>(bytes[O::ProgramLockMask] << 8 | bytes[O::ProgramLockMask + 1]);
}

void DeviceImage::setProgramLockMask(std::uint16_t mask)
{
    bytes[O::ProgramLockMask] = static_cast<std::uint8_t>(mask >> 8);
    bytes[O::ProgramLockMask + 1] = static_cast<std::uint8_t>(mask & 0xFF);
}

// --- Pack, unpack, address map, names, tables --------------------------------------------------

namespace ModVar {

std::span<const RecordField> ImageLayout()
{
    return Layout;
}

// Converts from host order into device order, field by field through the layout.
void PackDeviceImage(const DeviceImage& host, std::span<std::uint8_t, DeviceImage::Size> out)
{
    RecordLayout::ToDevice(Layout, host.bytes, out);
}

void UnpackDeviceImage(std::span<const std::uint8_t, DeviceImage::Size> in, DeviceImage& host)
{
    // Converting into a staging copy leaves host untouched until the end, so `in` may even view
    // host's own bytes.
    DeviceImage staging;
    RecordLayout::ToHost(Layout, in, staging.bytes);
    // A release value above the largest step would index past the editor's table.
    for (int c = 0; c < 8; ++c) {
        // Keeps bit 7 and caps the low seven bits at PeakLimiter2MaxValue.
        std::uint8_t& b = staging.bytes[static_cast<std::size_t>(O::PeakLimiter2 + c)];
        if ((b & 0x7F) > O::PeakLimiter2MaxValue)
            b = static_cast<std::uint8_t>((b & 0x80) + O::PeakLimiter2MaxValue);
    }
    host = staging;
}

std::array<std::uint8_t, DeviceImage::Size> PackDeviceImage(const DeviceImage& host)
{
    std::array<std::uint8_t, DeviceImage::Size> out{};
    PackDeviceImage(host, out);
    return out;
}

DeviceImage UnpackDeviceImage(std::span<const std::uint8_t, DeviceImage::Size> in)
{
    DeviceImage host;
    UnpackDeviceImage(in, host);
    return host;
}

const std::array<int, ImageMapEntryCount + 1>& ImageAddressMap()
{
    // Built once on the first call. Entry 0 stays 0, and entry 1 is the start of "input names"
    // (25). A name missing from the layout throws during this build.
    static const std::array<int, ImageMapEntryCount + 1> map = [] {
        std::array<int, ImageMapEntryCount + 1> m{};
        for (int e = 1; e <= ImageMapEntryCount; ++e)
            m[static_cast<std::size_t>(e)] = FieldStart(MapFieldNames[static_cast<std::size_t>(e)]);
        return m;
    }();
    return map;
}

std::vector<std::uint8_t> ChannelArrayBytes(const DeviceImage& host, int base, int channel)
{
    // base must be the exact start of a per-channel field, otherwise the result is empty. Only
    // channels 0 to 7 are accepted, because base already selects the side.
    const int w = FieldWidthPerChannel(base);
    if (w == 0 || channel < 0 || channel > 7)
        return {};
    std::vector<std::uint8_t> out;
    for (int k = 0; k < w; ++k)
        out.push_back(host.cell(base, channel, k));
    return out;
}

// Reads from the first byte of the record because "program name" is the first field in the layout.
std::string GetProgramName(const DeviceImage& image)
{
    return ModDevice::TrimSpaces(
        std::string(image.bytes.begin(), image.bytes.begin() + O::ProgramNameLength));
}

void SetProgramName(DeviceImage& image, const std::string& text)
{
    const std::string field = ModDevice::PadText(text, O::ProgramNameLength);
    for (int i = 0; i < O::ProgramNameLength; ++i)
        image[O::ProgramName + i] = static_cast<std::uint8_t>(field[static_cast<std::size_t>(i)]);
}

std::string GetChannelName(const DeviceImage& image, int channel)
{
    return ReadName(image, O::InputNames, O::OutputNames, O::ChannelNameLength, channel);
}

void SetChannelName(DeviceImage& image, const std::string& text, int channel)
{
    WriteName(image, O::InputNames, O::OutputNames, O::ChannelNameLength, channel, text);
}

std::string GetFirName(const DeviceImage& image, int channel)
{
    return ReadName(image, O::InputFirNames, O::OutputFirNames, O::FirNameLength, channel);
}

void SetFirName(DeviceImage& image, const std::string& text, int channel)
{
    WriteName(image, O::InputFirNames, O::OutputFirNames, O::FirNameLength, channel, text);
}

// A single shared set of tables for the whole program; ImageOf and ScratchImage return references
// into it.
ImageTables& imageTables()
{
    static ImageTables tables;
    return tables;
}

DeviceImage& ImageOf(int device)
{
    // Throws out_of_range for a slot outside 0..DeviceSlotCount-1.
    if (device < 0 || device >= DeviceSlotCount)
        throw std::out_of_range("device slot");
    return imageTables().device[static_cast<std::size_t>(device)];
}

DeviceImage& ScratchImage()
{
    return imageTables().scratch;
}

// The device overloads throw for a bad slot but, through ReadName and WriteName, quietly ignore a
// bad channel.
std::string GetProgramName(int device)
{
    return GetProgramName(ImageOf(device));
}
std::string GetChannelName(int device, int channel)
{
    return GetChannelName(ImageOf(device), channel);
}
void SetChannelName(int device, const std::string& text, int channel)
{
    SetChannelName(ImageOf(device), text, channel);
}
std::string GetFirName(int device, int channel)
{
    return GetFirName(ImageOf(device), channel);
}

} // namespace ModVar
