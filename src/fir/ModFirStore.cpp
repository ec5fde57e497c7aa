// Store of a FIR into a channel: host records first, then the amplifier, in the amplifier's order.
#include "fir/ModFirStore.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/CurveBuffers.h"
#include "fir/FirWrites.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <algorithm>

namespace ModFirStore {

namespace O = ImageOffset;
using FirWrites::WriteImageBytes;

namespace {

bool isOutput(int channel)
{
    // Channels 0..7 are inputs and 8 upward are outputs; validSlot bounds the top at
    // FirChannelCount.
    return channel >= 8;
}

void report(const Progress& progress, int value, int maximum)
{
    // An empty progress callback turns every report into nothing.
    if (progress)
        progress(value, maximum);
}

int nameAddress(int channel)
{
    // Channel 10 names sit at OutputFirNames + 32 and channel 3 names at InputFirNames + 48.
    return isOutput(channel) ? O::OutputFirNames + 16 * (channel - 8) : O::InputFirNames + 16 * channel;
}

// The channel's 16 name bytes in the amplifier's order (character 0 first).
bool writeName(int device, int channel)
{
    const DeviceImage& image = ModVar::ImageOf(device);
    const int base = isOutput(channel) ? O::OutputFirNames : O::InputFirNames;
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = image.cell(base, channel % 8, i);
    return WriteImageBytes(device, nameAddress(channel), bytes);
}

bool writeLengthBlock(int device, int channel)
{
    const int base = isOutput(channel) ? O::OutputFirLengthHigh : O::InputFirLengthHigh;
    const DeviceImage& image = ModVar::ImageOf(device);
    // The whole 16-byte length block of the channel's side is sent, not only this channel's bytes.
    return WriteImageBytes(device, base, std::span(image.bytes).subspan(static_cast<std::size_t>(base), 16));
}

bool writeLatencyByte(int device, int offset)
{
    const std::uint8_t b = ModVar::ImageOf(device)[offset];
    return WriteImageBytes(device, offset, std::span(&b, 1));
}

// Latency high then low byte, each its own write; stops at the first failure.
bool writeLatency(int device, int channel)
{
    // Channel 11 sends OutputFirData1 + 3 and then OutputFirData2 + 3.
    const int high = (isOutput(channel) ? O::OutputFirData1 : O::InputFirData1) + channel % 8;
    const int low = (isOutput(channel) ? O::OutputFirData2 : O::InputFirData2) + channel % 8;
    return writeLatencyByte(device, high) && writeLatencyByte(device, low);
}

bool writeFlagByte(int device, int channel)
{
    // A single mask byte holds the flags of a side, so this one-byte write sends the flags of
    // every channel on it.
    return writeLatencyByte(device, isOutput(channel) ? O::OutputFirMask : O::InputFirMask);
}

bool latencyApply(int device, int channel)
{
    // The command takes the side (channel / 8, 0 input, 1 output) and the index, so channel 13
    // sends 1 and 5; only a zero reply counts as success.
    return ModRxTx::SendCommand(device, ModRxTx::CmdLatencyApply, static_cast<std::uint8_t>(channel / 8),
                                static_cast<std::uint8_t>(channel % 8)) == 0;
}

// The tap upload counts as failed only when the slot could send: an off-line slot keeps the
// new FIR on the host, as every other write of the store does.
bool writeTaps(int device, int channel)
{
    const bool canSend = deviceTable()[device].Connected && !ModRxTx::state().NoSendFlag;
    const bool written = ModVar::WriteFirTaps(device, channel);
    return written || !canSend;
}

bool validSlot(int device, int channel)
{
    return ModDevice::IsDeviceSlot(device) && channel >= 0 && channel < FirChannelCount;
}

void putDesign(DeviceImage& image, int output, const DesignParams& d)
{
    // Each edge is stored high byte at table + output and low byte at table + 8 + output. highEdge
    // goes to the low-pass table and lowEdge to the high-pass table, so 20000 (0x4E20) stores 0x4E
    // and 0x20.
    image[O::FirDesignType + output] = static_cast<std::uint8_t>(d.type);
    image[O::FirLowPassFreq + output] = static_cast<std::uint8_t>(d.highEdge >> 8 & 0xFF);
    image[O::FirLowPassFreq + 8 + output] = static_cast<std::uint8_t>(d.highEdge & 0xFF);
    image[O::FirHighPassFreq + output] = static_cast<std::uint8_t>(d.lowEdge >> 8 & 0xFF);
    image[O::FirHighPassFreq + 8 + output] = static_cast<std::uint8_t>(d.lowEdge & 0xFF);
    image[O::FirDesignAttenuation + output] = static_cast<std::uint8_t>(d.attIndex);
    image[O::FirWindow + output] = static_cast<std::uint8_t>(d.windowIndex);
}

DesignParams designOf(const DeviceImage& image, int output)
{
    DesignParams d;
    d.type = image[O::FirDesignType + output];
    // The bytes are read back in the same layout putDesign writes them.
    d.highEdge = image[O::FirLowPassFreq + output] << 8 | image[O::FirLowPassFreq + 8 + output];
    d.lowEdge = image[O::FirHighPassFreq + output] << 8 | image[O::FirHighPassFreq + 8 + output];
    d.attIndex = image[O::FirDesignAttenuation + output];
    d.windowIndex = image[O::FirWindow + output];
    return d;
}

} // namespace

bool SendFirDesignParams(int device, int channel, const DesignParams& design)
{
    if (!ModDevice::IsDeviceSlot(device) || channel < 8 || channel > 15)
        return false;
    const int o = channel - 8;
    DeviceImage& image = ModVar::ImageOf(device);
    putDesign(image, o, design);
    // The amplifier receives each edge as two adjacent bytes at table + 2·o while the image keeps
    // them 8 apart, so the pair is gathered here.
    const std::uint8_t high[2] = {image[O::FirLowPassFreq + o], image[O::FirLowPassFreq + 8 + o]};
    const std::uint8_t low[2] = {image[O::FirHighPassFreq + o], image[O::FirHighPassFreq + 8 + o]};
    // With ok &= every write is tried even after one fails; the combined result also goes to
    // LastSendResult as 0 or -1.
    bool ok = true;
    ok &= WriteImageBytes(device, O::FirDesignType + o, std::span(&image.bytes[O::FirDesignType + o], 1));
    ok &= WriteImageBytes(device, O::FirLowPassFreq + 2 * o, high);
    ok &= WriteImageBytes(device, O::FirHighPassFreq + 2 * o, low);
    ok &= WriteImageBytes(device, O::FirDesignAttenuation + o,
                          std::span(&image.bytes[O::FirDesignAttenuation + o], 1));
    ok &= WriteImageBytes(device, O::FirWindow + o, std::span(&image.bytes[O::FirWindow + o], 1));
    ModRxTx::state().LastSendResult = ok ? 0 : -1;
    return ok;
}

bool WriteFirToDevice(int device, int channel, const PendingFir& fir, const Progress& progress)
{
    if (!validSlot(device, channel))
        return false;
    // Progress advances by 1 for the name, 1 for the length and 4 for the taps, then jumps to this
    // maximum when the latency is applied.
    const int maximum = 3 * FirTapCount / 384 + 5;
    int step = 0;
    report(progress, step, maximum);

    DeviceImage& image = ModVar::ImageOf(device);
    DeviceRecord& record = ModVar::RecordOf(device);
    // The name is cut to 16 characters once, so the record and the image cell hold the same text.
    const std::string name = fir.name.substr(0, 16);
    record.FirNames[static_cast<std::size_t>(channel)] = name;
    ModVar::SetFirName(image, name, channel);
    // The store stops at the first failed write and returns false, leaving later steps undone
    // while the host keeps what is already set.
    if (!writeName(device, channel))
        return false;
    report(progress, ++step, maximum);
    ModVar::SetFirNameTooltip(device, channel);

    // The tap count is clamped to 0..FirTapCount before it is stored.
    image.setFirLength(channel, std::clamp(fir.tapCount, 0, FirTapCount));
    if (!writeLengthBlock(device, channel))
        return false;
    report(progress, ++step, maximum);

    // The result of the design send is not checked, so a failure there does not stop the store.
    if (isOutput(channel))
        SendFirDesignParams(device, channel, fir.design);

    // Only the low 16 bits of the peak latency are kept.
    const auto latency = static_cast<std::uint16_t>(fir.peakLatency & 0xFFFF);
    image.channelByte(ImageSide::FirData1, channel) = static_cast<std::uint8_t>(latency >> 8);
    image.channelByte(ImageSide::FirData2, channel) = static_cast<std::uint8_t>(latency & 0xFF);
    if (!writeLatency(device, channel))
        return false;

    // The flag bit is set only when fir.flag is exactly 1.
    image.setChannelBit(ImageSide::FirMask, channel, fir.flag == 1);
    if (!writeFlagByte(device, channel))
        return false;

    // Each tap is built from three bytes, high byte first, so 0x01 0x02 0x03 give 0x010203; taps
    // with no complete three bytes become 0.
    for (int t = 0; t < FirTapCount; ++t) {
        const std::size_t at = static_cast<std::size_t>(3 * t);
        record.firTap(t, channel) =
            at + 2 < fir.tapBytes.size()
                ? fir.tapBytes[at] << 16 | fir.tapBytes[at + 1] << 8 | fir.tapBytes[at + 2]
                : 0;
    }
    // The response is computed from the record taps before the upload, so the host curve is in
    // place even when the upload fails.
    ModImportFdt::ComputeChannelFirResponse(device, channel);
    if (!writeTaps(device, channel))
        return false;
    report(progress, step += 4, maximum);

    // The latency is applied last, after the taps have been uploaded.
    if (!latencyApply(device, channel))
        return false;
    report(progress, maximum, maximum);
    return true;
}

bool CopyFirToChannel(int device, int source, int target, const Progress& progress)
{
    // Source and target must both be valid and on the same side, so an input is never copied to an
    // output.
    if (!validSlot(device, source) || !validSlot(device, target) || isOutput(source) != isOutput(target))
        return false;
    const int s = source % 8, t = target % 8;
    DeviceImage& image = ModVar::ImageOf(device);
    DeviceRecord& record = ModVar::RecordOf(device);
    // Unlike WriteFirToDevice, the copy goes on past a failed write and only collects the result
    // in ok.
    bool ok = true;
    report(progress, 0, 5);

    record.FirNames[static_cast<std::size_t>(target)] = record.FirNames[static_cast<std::size_t>(source)];
    const int nameBase = isOutput(source) ? O::OutputFirNames : O::InputFirNames;
    for (int i = 0; i < 16; ++i)
        image.cell(nameBase, t, i) = image.cell(nameBase, s, i);
    ok &= writeName(device, target);
    report(progress, 1, 5);
    ModVar::SetFirNameTooltip(device, target);

    // Both length bytes are copied, then the whole block of that side is sent.
    image.channelByte(ImageSide::FirLengthHigh, target) = image.channelByte(ImageSide::FirLengthHigh, source);
    image.channelByte(ImageSide::FirLengthLow, target) = image.channelByte(ImageSide::FirLengthLow, source);
    ok &= writeLengthBlock(device, target);
    report(progress, 2, 5);

    auto copyLatencyAndFlag = [&] {
        image.channelByte(ImageSide::FirData1, target) = image.channelByte(ImageSide::FirData1, source);
        image.channelByte(ImageSide::FirData2, target) = image.channelByte(ImageSide::FirData2, source);
        const int high = (isOutput(target) ? O::OutputFirData1 : O::InputFirData1) + t;
        const int low = (isOutput(target) ? O::OutputFirData2 : O::InputFirData2) + t;
        ok &= writeLatencyByte(device, high);
        ok &= writeLatencyByte(device, low);
        image.setChannelBit(ImageSide::FirMask, target, image.channelBit(ImageSide::FirMask, source));
        ok &= writeFlagByte(device, target);
    };
    auto copyCurvesAndTaps = [&] {
        CurveTable& curves = curveBuffers().FirResponseCurves;
        const ConstCurve mag = curves.viewMagnitude(device, source);
        const ConstCurve phase = curves.viewPhase(device, source);
        const std::vector<float> m(mag.begin(), mag.end()), p(phase.begin(), phase.end());
        std::copy(m.begin(), m.end(), curves.magnitude(device, target).begin());
        std::copy(p.begin(), p.end(), curves.phase(device, target).begin());
        for (int tap = 0; tap < FirTapCount; ++tap)
            record.firTap(tap, target) = record.firTap(tap, source);
    };

    // An output first sends the source's design parameters under the target, then copies curves
    // and taps before latency and flag; an input copies latency and flag first.
    if (isOutput(source)) {
        ok &= SendFirDesignParams(device, target, designOf(image, s));
        copyCurvesAndTaps();
        copyLatencyAndFlag();
    } else {
        copyLatencyAndFlag();
        copyCurvesAndTaps();
    }

    // The taps go from the record, copied above; a failed upload counts only when the slot could
    // send.
    ok &= writeTaps(device, target);
    report(progress, 3, 5);
    ok &= latencyApply(device, target);
    report(progress, 4, 5);
    ModRxTx::state().LastSendResult = ok ? 0 : -1;
    return ok;
}

std::vector<int> LinkedFirTargets(int device, int channel)
{
    std::vector<int> targets;
    if (!validSlot(device, channel))
        return targets;
    const DeviceImage& image = ModVar::ImageOf(device);
    const auto& links = ModVar::RecordOf(device).LinkStates;
    auto link = [&](int c) { return links[static_cast<std::size_t>(c)]; };
    // XoverMode is indexed by output number, so mode is only meaningful for channels 8 upward.
    auto mode = [&](int c) { return image[O::XoverMode + c - 8]; };
    // The device's channel counts are clamped to 0..8 before they bound the searches below.
    const int inputs = std::clamp(ModDevice::GetInputCount(device), 0, 8);
    const int outputs = std::clamp(ModDevice::GetOutputCount(device), 0, 8);

    if (!isOutput(channel)) {
        // An input beyond the device's input count has no targets.
        if (channel > inputs - 1)
            return targets;
        // Link state 2 pairs a channel with its neighbour channel ^ 1 (4 with 5); state 1 joins
        // every other input also in state 1.
        if (link(channel) == 2)
            targets.push_back(channel ^ 1);
        else if (link(channel) == 1)
            for (int i = 0; i < inputs; ++i)
                if (i != channel && link(i) == 1)
                    targets.push_back(i);
        return targets;
    }
    // Existing outputs run from 8 to outputs + 7, so with 4 outputs only channels 8..11 look for
    // linked channels.
    if (channel <= outputs + 7) {
        // Outputs also need the same crossover mode as the channel before they follow it.
        if (link(channel) == 2 && mode(channel ^ 1) == mode(channel))
            targets.push_back(channel ^ 1);
        else if (link(channel) == 1)
            for (int c = 8; c < 8 + outputs; ++c)
                if (c != channel && link(c) == 1 && mode(c) == mode(channel))
                    targets.push_back(c);
    }
    // Bridged outputs play one signal on two channels: the partner follows whatever its link.
    const int outputMode = image[O::OutputMode];
    const int model = deviceTable()[device].ModelType;
    const bool bridged =
        (outputMode == 1 && model == 8 && (channel == 10 || channel == 11) && link(channel - 2) == 2) ||
        (outputMode == 1 && model == 9 && (channel == 12 || channel == 13) && link(8) == 2) ||
        (outputMode == 3 && model == 9 && (channel == 12 || channel == 13) && link(10) == 2);
    if (bridged)
        targets.push_back(channel ^ 1);
    return targets;
}

bool CopyFirToLinked(int device, int channel, const Progress& progress)
{
    bool ok = true;
    // Every target is copied from the channel with the same progress callback, which restarts at 0
    // of 5 for each; an empty list returns true.
    for (int target : LinkedFirTargets(device, channel))
        ok &= CopyFirToChannel(device, channel, target, progress);
    return ok;
}

} // namespace ModFirStore
