// Which PEQ bands a store would take from the user: the bands set by hand, told from flat bands and
// from what the last store wrote.
#include "correction/store/ModAEQDevice.h"

#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "correction/store/AeqChannel.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelCurves.h"

#include <cstdio>

namespace ModAEQDevice {

namespace {

// A valid slot is a device within DeviceSlotCount and a channel from 0 to 15.
bool validSlot(int device, int channel)
{
    return device >= 0 && device < DeviceSlotCount && channel >= 0 && channel < 16;
}

StoredBand bandNow(const DeviceImage& image, int channel, int band)
{
    return {true, image.peqType(channel, band), image.peqFrequency(channel, band),
            image.peqQByte(channel, band), image.peqGainByte(channel, band)};
}

bool sameBand(const StoredBand& a, const StoredBand& b)
{
    // Both sides must be marked known, so a band compared against a record with known false never
    // counts as the store's own.
    return a.known && b.known && a.type == b.type && a.frequency == b.frequency && a.q == b.q &&
           a.gain == b.gain;
}

PeqBandParams decoded(const StoredBand& b)
{
    // The 16-bit frequency is split into its high and low bytes for decoding.
    return ModGraph::DecodePeqBand(b.type, b.frequency >> 8 & 0xFF, b.frequency & 0xFF, b.q, b.gain);
}

// "band 3 (1000 Hz, +4.0 dB, Q 2.0)", the type named when it is not a bell.
std::string describe(const StoredBand& b, int band)
{
    const PeqBandParams p = decoded(b);
    // Bands are shown counted from 1: band index 2 prints as "band 3".
    std::string text = "band " + std::to_string(band + 1);
    // The type's long name is added only for a type that is not a bell and lies within the caption
    // table.
    if (b.type != PeqTypeBell && b.type >= 0 &&
        b.type < static_cast<int>(CaptionTables::PeqTypeLongNames.size()))
        text += ", " + std::string(CaptionTables::PeqTypeLongNames[static_cast<std::size_t>(b.type)]);
    char values[64];
    // Types up to the last shelf carry a gain and print it; any later type prints frequency and Q
    // only.
    if (b.type <= PeqTypeLastShelf)
        std::snprintf(values, sizeof values, " (%.0f Hz, %+.1f dB, Q %.3g)", p.Frequency, p.Gain, p.Q);
    else
        std::snprintf(values, sizeof values, " (%.0f Hz, Q %.3g)", p.Frequency, p.Q);
    return text + values;
}

} // namespace

StoredBandsTable& storedBands()
{
    // A function-local static, built on first use and shared by every caller for the life of the
    // program.
    static StoredBandsTable table;
    return table;
}

std::vector<int> BandChannels(int device, int channel)
{
    // The requested channel comes first, followed by each channel that RepeatLinked reports as
    // linked to it.
    std::vector<int> channels{channel};
    ModFunc::RepeatLinked(device, channel, true, [&](int t) { channels.push_back(t); });
    return channels;
}

// Takes each band as the image now holds it, on the channel and its linked channels. A later
// OwnBandsChanged therefore sees those bands as the store's own.
void RememberStoredBands(int device, int channel, std::span<const int> bands)
{
    const DeviceImage& image = ModVar::ImageOf(device);
    for (int ch : BandChannels(device, channel)) {
        if (!validSlot(device, ch))
            continue;
        auto& row = storedBands().band[static_cast<std::size_t>(device)][static_cast<std::size_t>(ch)];
        // Bands outside a channel's band count are skipped, since input and output channels can
        // differ in how many bands they have.
        for (int b : bands)
            if (b >= 0 && b < DeviceImage::PeqBandCount(ch))
                row[static_cast<std::size_t>(b)] = bandNow(image, ch, b);
    }
}

// Returns one line per band the store would change that holds a non-flat setting not written by
// the last store.
std::vector<std::string> OwnBandsChanged(int device, int channel, std::span<const int> bands,
                                         std::size_t filters, bool resetUnused)
{
    std::vector<std::string> lines;
    const DeviceImage& image = ModVar::ImageOf(device);
    for (int ch : BandChannels(device, channel)) {
        if (!validSlot(device, ch))
            continue;
        const auto& row = storedBands().band[static_cast<std::size_t>(device)][static_cast<std::size_t>(ch)];
        for (std::size_t k = 0; k < bands.size(); ++k) {
            const int b = bands[k];
            // The first `filters` entries of bands are written by the upload and the rest are
            // switched off, matching the order StoreIirCorrection uses.
            const bool written = k < filters;
            if ((!written && !resetUnused) || b < 0 || b >= DeviceImage::PeqBandCount(ch))
                continue;
            const StoredBand now = bandNow(image, ch, b);
            // A flat band, or one equal to the last stored value, is not the user's, so it raises
            // no question.
            if (ModGraph::IsFlatPeqBand(decoded(now)) || sameBand(now, row[static_cast<std::size_t>(b)]))
                continue;
            lines.push_back(AeqChannel::ChannelName(ch) + " " + describe(now, b) +
                            (written ? ": replaced" : ": switched off"));
        }
    }
    return lines;
}

} // namespace ModAEQDevice
