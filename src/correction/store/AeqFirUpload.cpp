// FIR upload of a correction: one channel analysed and written, its linked channels copied.
#include "correction/store/ModAEQDevice.h"

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/FirTapWord.h"
#include "dsp/ChannelFirResponse.h"
#include "fir/FirAnalysis.h"
#include "fir/FirWrites.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ModAEQDevice {

namespace O = ImageOffset;

namespace {

// Taps are scaled down so that their largest magnitude is at most this value.
constexpr double kPeakLimit = 4.0;

bool isOutput(int channel)
{
    // Any channel from 8 up counts as an output; StoreFirCorrection limits channels to 0..15.
    return channel >= 8;
}

// Everything a channel's upload writes, computed before the first write.
struct PreparedFir
{
    std::vector<double> scaled;
    std::vector<std::uint8_t> tapBytes; // 3 a tap, high first, zero-filled to 512 taps
    int tapCount = 0;
    long peak = 0;
    int flag = 0;
};

// Collects whether any write to the amplifier failed; an off-line slot (nothing sent) is not a
// failure of the store, its host records still change.
struct Writes
{
    int device = 0;
    bool failed = false;

    // A failure latches: a later success does not clear failed.
    void bytes(int imageOffset, std::span<const std::uint8_t> data)
    {
        if (!FirWrites::WriteImageBytes(device, imageOffset, data))
            failed = true;
    }
    void side16(SideField field, int channel)
    {
        const int base = isOutput(channel) ? field.output : field.input;
        // Sends the 16 image bytes starting at the field's input or output base.
        bytes(base, std::span(ModVar::ImageOf(device).bytes).subspan(static_cast<std::size_t>(base), 16));
    }
    void one(int imageOffset)
    {
        // Sends the single image byte at the offset.
        bytes(imageOffset, std::span(&ModVar::ImageOf(device).bytes.at(imageOffset), 1));
    }
    void name(int channel)
    {
        const DeviceImage& image = ModVar::ImageOf(device);
        const int base = isOutput(channel) ? O::OutputFirNames : O::InputFirNames;
        std::uint8_t data[16];
        for (int i = 0; i < 16; ++i)
            data[i] = image.cell(base, channel % 8, i);
        // The name's 16 bytes sit at the side's base plus 16 for each channel index within the
        // side.
        bytes(base + 16 * (channel % 8), data);
    }
    void taps(int channel)
    {
        // A failed tap write counts only while the device is connected and sending is allowed.
        // Offline, the host records still change and the store goes on.
        const bool canSend = deviceTable()[device].Connected && !ModRxTx::state().NoSendFlag;
        if (!ModVar::WriteFirTaps(device, channel) && canSend)
            failed = true;
    }
    void latencyApply(int channel)
    {
        // The first argument is the side (0 input, 1 output) and the second the index within it;
        // any non-zero reply counts as a failure.
        if (ModRxTx::SendCommand(device, ModRxTx::CmdLatencyApply, static_cast<std::uint8_t>(channel / 8),
                                 static_cast<std::uint8_t>(channel % 8)) != 0)
            failed = true;
    }
};

std::optional<PreparedFir> prepare(std::span<const double> taps, std::string& error)
{
    // Checks run before anything is computed. For example, taps peaking at 8 get scale 0.5 before
    // analysis, while tapCount is the caller's tap count.
    error = FirTapsRefusal(taps);
    if (!error.empty())
        return std::nullopt;
    PreparedFir p;
    const double scale = FirScale(taps);
    p.scaled.assign(taps.begin(), taps.end());
    for (double& t : p.scaled)
        t *= scale;
    const auto analysed = FirAnalysis::Analyse(p.scaled);
    if (!analysed) {
        error = "The FIR correction could not be analysed.";
        return std::nullopt;
    }
    p.tapBytes = analysed->tapBytes;
    p.tapCount = static_cast<int>(taps.size());
    p.flag = analysed->flag;
    p.peak = analysed->curves.peakLatency;
    return p;
}

void setRecordTaps(DeviceRecord& record, int channel, const std::vector<std::uint8_t>& table)
{
    for (int l = 0; l < FirTableTaps; ++l) {
        const auto at = static_cast<std::size_t>(3 * l);
        // Three bytes make one tap word, high byte first: 0x01 0x02 0x03 gives 0x010203. The table
        // must hold 3 × FirTableTaps bytes.
        record.firTap(l, channel) = table[at] << 16 | table[at + 1] << 8 | table[at + 2];
    }
}

void upload(int device, int channel, const PreparedFir& p, Writes& w)
{
    DeviceImage& image = ModVar::ImageOf(device);
    DeviceRecord& record = ModVar::RecordOf(device);
    const std::string name = isOutput(channel) ? "TONVERA OUT" : "TONVERA IN";
    record.FirNames[static_cast<std::size_t>(channel)] = name;
    ModVar::SetFirName(image, name, channel);
    w.name(channel);

    image.setFirLength(channel, p.tapCount);
    w.side16(ImageSide::FirLengthHigh, channel);

    if (isOutput(channel)) {
        // Only outputs have a design type byte, indexed from channel 8.
        image[O::FirDesignType + channel - 8] = 4; // External
        w.one(O::FirDesignType + channel - 8);
    }

    // The peak latency is stored as high and low byte: 0x1234 gives 0x12 and 0x34.
    image.channelByte(ImageSide::FirData1, channel) = static_cast<std::uint8_t>(p.peak >> 8 & 0xFF);
    image.channelByte(ImageSide::FirData2, channel) = static_cast<std::uint8_t>(p.peak & 0xFF);
    // The mask bit is set exactly when the analysis flag is 1.
    image.setChannelBit(ImageSide::FirMask, channel, p.flag == 1);
    w.side16(ImageSide::FirData1, channel);
    w.one(isOutput(channel) ? O::OutputFirMask : O::InputFirMask);

    // The response drawn is the one of the words the amplifier holds.
    setRecordTaps(record, channel, p.tapBytes);
    ModImportFdt::ComputeChannelFirResponse(device, channel);
    w.taps(channel);
    // The latency apply command is sent last, after the name, length, latency bytes and taps.
    w.latencyApply(channel);
}

// The source's stored name, length, latency, mask and taps are mirrored rather than computed
// again. The name base comes from the source's side, which holds because FirCopyTargets picks only
// channels of the same side.
void copy(int device, int source, int target, Writes& w)
{
    DeviceImage& image = ModVar::ImageOf(device);
    DeviceRecord& record = ModVar::RecordOf(device);
    record.FirNames[static_cast<std::size_t>(target)] = record.FirNames[static_cast<std::size_t>(source)];
    const int nameBase = isOutput(source) ? O::OutputFirNames : O::InputFirNames;
    for (int i = 0; i < 16; ++i)
        image.cell(nameBase, target % 8, i) = image.cell(nameBase, source % 8, i);
    w.name(target);

    // Both length bytes are copied, then the FirLengthHigh block is sent as in upload.
    for (SideField f : {ImageSide::FirLengthHigh, ImageSide::FirLengthLow})
        image.channelByte(f, target) = image.channelByte(f, source);
    w.side16(ImageSide::FirLengthHigh, target);

    if (isOutput(target)) {
        image[O::FirDesignType + target - 8] = image[O::FirDesignType + source - 8];
        w.one(O::FirDesignType + target - 8);
    }

    for (SideField f : {ImageSide::FirData1, ImageSide::FirData2})
        image.channelByte(f, target) = image.channelByte(f, source);
    image.setChannelBit(ImageSide::FirMask, target, image.channelBit(ImageSide::FirMask, source));
    w.side16(ImageSide::FirData1, target);
    w.one(isOutput(target) ? O::OutputFirMask : O::InputFirMask);

    for (int l = 0; l < FirTableTaps; ++l)
        record.firTap(l, target) = record.firTap(l, source);
    ModImportFdt::ComputeChannelFirResponse(device, target);
    w.taps(target);
    w.latencyApply(target);
}

} // namespace

// Link state 2 pairs the channel with channel ^ 1, e.g. 5 with 4 and 10 with 11. State 1 takes
// every other state-1 channel of the same side. Outputs qualify only when their crossover mode
// matches; inputs short-circuit sameMode. Any other state gives no targets.
std::vector<int> FirCopyTargets(int device, int channel)
{
    const DeviceRecord& record = ModVar::RecordOf(device);
    const DeviceImage& image = ModVar::ImageOf(device);
    const int first = isOutput(channel) ? 8 : 0;
    auto sameMode = [&](int t) {
        return !isOutput(t) || image.xoverMode(t - 8) == image.xoverMode(channel - 8);
    };
    std::vector<int> out;
    const int state = record.LinkStates[static_cast<std::size_t>(channel)];
    if (state == 2) {
        if (sameMode(channel ^ 1))
            out.push_back(channel ^ 1);
    } else if (state == 1) {
        for (int t = first; t < first + 8; ++t)
            if (t != channel && record.LinkStates[static_cast<std::size_t>(t)] == 1 && sameMode(t))
                out.push_back(t);
    }
    return out;
}

double FirScale(std::span<const double> taps)
{
    // lo and hi start at 0, so empty taps give peak 0 and scale 1.
    double lo = 0.0, hi = 0.0;
    for (double t : taps) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    const double peak = std::max(-lo, hi);
    // A peak of 5 gives scale 0.8, and a peak of 3 gives 1.
    return peak > kPeakLimit ? kPeakLimit / peak : 1.0;
}

std::string FirTapsRefusal(std::span<const double> taps)
{
    if (taps.empty() || taps.size() > static_cast<std::size_t>(FirTableTaps))
        return "The FIR correction has " + std::to_string(taps.size()) + " taps; the channel takes 1 to " +
               std::to_string(FirTableTaps) + ".";
    if (!std::all_of(taps.begin(), taps.end(), [](double t) { return std::isfinite(t); }))
        return "The FIR correction holds values that are not numbers.";
    // A tap that was not a number is saved as the lowest word; a correction made only of such
    // taps (or of any constant at full scale) would play a loud constant, never a correction.
    const double scale = FirScale(taps);
    // Full scale is one word step under kPeakLimit. A single tap is never refused here; only two
    // or more taps, all at or above it after scaling, are refused.
    const double fullScale = kPeakLimit - 1.0 / FirTapWord::Scale;
    if (taps.size() > 1 &&
        std::all_of(taps.begin(), taps.end(), [&](double t) { return std::abs(t * scale) >= fullScale; }))
        return "Every tap of the FIR correction is at full scale: it is not a correction.";
    return {};
}

std::optional<std::vector<std::uint8_t>> FirTableBytes(std::span<const double> taps, std::string& error)
{
    // This runs the same checks and analysis as the upload but writes nothing.
    auto prepared = prepare(taps, error);
    if (!prepared)
        return std::nullopt;
    return std::move(prepared->tapBytes);
}

void SetFirTable(DeviceImage& image, DeviceRecord& record, int channel,
                 const std::vector<std::uint8_t>& table, int tapCount)
{
    // Only the image length and record taps are set; nothing is sent.
    image.setFirLength(channel, tapCount);
    setRecordTaps(record, channel, table);
}

std::vector<double> TapsFromWords(std::span<const std::int32_t> words)
{
    std::vector<double> taps(words.size());
    std::transform(words.begin(), words.end(), taps.begin(),
                   [](std::int32_t w) { return FirTapWord(w).value(); });
    return taps;
}

FirUploadResult StoreFirCorrection(int device, int channel, std::vector<double>& taps)
{
    FirUploadResult result;
    if (channel < 0 || channel > 15) {
        result.error = "No channel to store into.";
        return result;
    }
    const auto prepared = prepare(taps, result.error);
    if (!prepared)
        return result;
    // For an input channel, the caller's vector is replaced by the scaled taps.
    if (!isOutput(channel))
        taps = prepared->scaled;

    // Channel after channel; once a write has failed nothing more is written, and the records of
    // the channels after it stay as they are.
    Writes w{device};
    std::vector<int> channels{channel};
    for (int target : FirCopyTargets(device, channel))
        channels.push_back(target);
    // The source is written first, then its copies. On a failure, cutOff names the channel where
    // it happened and written lists only the channels finished before it.
    for (int ch : channels) {
        if (ch == channel)
            upload(device, channel, *prepared, w);
        else
            copy(device, channel, ch, w);
        if (w.failed) {
            result.cutOff = ch;
            break;
        }
        result.written.push_back(ch);
    }
    result.ok = !w.failed;
    result.sendFailed = w.failed;
    if (w.failed)
        result.error = "The FIR correction could not be written to the amplifier.";
    return result;
}

} // namespace ModAEQDevice
