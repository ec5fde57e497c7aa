// The print of what a channel holds of a correction, and the print a store would leave in it.
#include "correction/store/ModAEQDevice.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/FileBytes.h"

namespace ModAEQDevice {

// Builds a CRC-32 over the FIR length, then all FirTableTaps taps, then every band's type,
// frequency, Q and gain. Each value goes in as four bytes. A channel outside 0..15 gives 0.
std::uint32_t CorrectionPrint(const DeviceImage& image, const DeviceRecord& record, int channel)
{
    if (channel < 0 || channel > 15)
        return 0;
    std::vector<std::uint8_t> bytes;
    // Values are added low byte first: 0x01020304 adds 04 03 02 01.
    const auto add = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    add(static_cast<std::uint32_t>(image.firLength(channel)));
    // The whole tap table is hashed, not just the first firLength taps, so taps beyond the length
    // also change the print.
    for (int t = 0; t < FirTableTaps; ++t)
        add(static_cast<std::uint32_t>(record.firTap(t, channel)) & 0xFFFFFF);
    for (int b = 0; b < DeviceImage::PeqBandCount(channel); ++b)
        for (int v : {image.peqType(channel, b), image.peqFrequency(channel, b), image.peqQByte(channel, b),
                      image.peqGainByte(channel, b)})
            add(static_cast<std::uint32_t>(v));
    return FileBytes::Crc32(bytes);
}

std::uint32_t CorrectionPrint(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device) || channel < 0 || channel > 15)
        return 0;
    // The live records of the device go through the same function, so the print can be compared
    // with PrintAfterStore's.
    return CorrectionPrint(ModVar::ImageOf(device), ModVar::RecordOf(device), channel);
}

// Works on copies of the device's image and record, so nothing is sent and nothing live changes.
// Returns nullopt, with the reason in why when given, where the store itself would refuse.
std::optional<std::uint32_t> PrintAfterStore(StoreRequest r, std::string* why)
{
    const auto refuse = [why](std::string text) {
        if (why)
            *why = std::move(text);
        return std::nullopt;
    };
    if (!ModDevice::IsDeviceSlot(r.device) || r.channel < 0 || r.channel > 15)
        return refuse("there is no such channel");
    // A copy of the channel's records takes the writes, so that they are the uploads' own.
    DeviceImage image = ModVar::ImageOf(r.device);
    DeviceRecord record = ModVar::RecordOf(r.device);
    const StoreParts parts = PartsOf(r);
    if (parts.fir) {
        std::vector<double> listenTaps;
        if (r.listenPage) {
            // An empty LISTEN file is refused here too.
            if (r.listenWords.empty())
                return refuse("it holds no FIR taps");
            listenTaps = TapsFromWords(r.listenWords);
        }
        const std::vector<double>& taps = r.listenPage ? listenTaps : (r.firTaps ? *r.firTaps : listenTaps);
        std::string error;
        const auto table = FirTableBytes(taps, error);
        if (!table)
            return refuse(error);
        // The FIR length written is the number of taps given.
        SetFirTable(image, record, r.channel, *table, static_cast<int>(taps.size()));
    }
    if (parts.iir) {
        const IirBands& b = r.iir;
        // The same length check as the store's plan, refused before any band is set.
        if (b.Frequency.size() != b.Gain.size() || b.Frequency.size() != b.Q.size())
            return refuse("its IIR lists differ in length");
        const std::vector<int> targets = IirTargetBands(r.device, r.channel, r.access);
        // The lists are equal in length at this point, so only the frequency list and the free
        // bands decide the count.
        const std::size_t filters = std::min(b.Frequency.size(), targets.size());
        for (std::size_t e = 0; e < filters; ++e)
            SetIirBand(image, r.channel, targets[e], b, e);
        if (r.resetUnused)
            for (std::size_t k = filters; k < targets.size(); ++k)
                SwitchOffBand(image, r.channel, targets[k]);
    }
    // Applies the same print to the edited copies, so its result equals CorrectionPrint of the
    // device when a store writes exactly these values.
    return CorrectionPrint(image, record, r.channel);
}

} // namespace ModAEQDevice
