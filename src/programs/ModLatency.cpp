// Latency alignment of linked channels.
#include "programs/ModLatency.h"

#include "core/DelayFormat.h"
#include "device/ModFunc.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"
#include "programs/ProgramViews.h"

namespace ModFunc {

// One state for the program, built on the first call.
LatencyState& latencyState()
{
    static LatencyState s;
    return s;
}

namespace {

// A high byte 1 and low byte 44 give 300.
int FirLatencyOf(const DeviceImage& img, int high, int n)
{
    return img[high + n] * 256 + img[high + 8 + n];
}

int SideCount(int device, int side)
{
    return side == 0 ? ModDevice::GetInputCountVar(device) : ModDevice::GetOutputCountVar(device);
}

// Bit n of the side's link mask set means channel n is linked.
int LinkMask(const DeviceImage& img, int side)
{
    return img[side == 0 ? ImageOffset::InputLatencyLinkMask : ImageOffset::OutputLatencyLinkMask];
}

void Warn(int side)
{
    // The flag is set before and cleared after the modal message, so a call made while it is open
    // returns at once.
    LatencyState& s = latencyState();
    if (s.WarningShown)
        return;
    s.WarningShown = true;
    Dialogs::message(QString::fromLatin1(side == 0 ? InputAlignWarning : OutputAlignWarning),
                     QString::fromLatin1(LatencyLinkTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    s.WarningShown = false;
}

} // namespace

// Input n: 0 when bit n of 677 is set, else FIR latency * 2 + 34 (latency 100 gives 234). Outputs
// go by the mode byte at 1636 + n: 0 gives 5 or 0, 1 gives 20 with bit n of 1410 set or 2L + 54, 2
// gives 34 with both design bytes zero or 2L + 34, and any other mode gives 0.
int ChannelLatency(const DeviceImage& img, int side, int n)
{
    if (side == 0)
        return (img[677] >> n) & 1 ? 0 : FirLatencyOf(img, 1660, n) * 2 + 34;
    switch (img[1636 + n]) {
    case 0:
        return img[1386 + n] >= 15 ? 5 : 0;
    case 1:
        return (img[1410] >> n) & 1 ? 20 : FirLatencyOf(img, 1676, n) * 2 + 54;
    case 2:
        return img[1644 + n] == 0 && img[1652 + n] == 0 ? 34 : FirLatencyOf(img, 1676, n) * 2 + 34;
    default:
        return 0;
    }
}

int MaxLinkedLatency(int device, int side)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const int mask = LinkMask(img, side);
    int count = 0;
    int held = 0;
    for (int n = 0; n < SideCount(device, side); ++n) {
        if (!((mask >> n) & 1))
            continue;
        ++count;
        held = std::max(held, ChannelLatency(img, side, n));
    }
    // A single linked channel has nothing to align with, so it counts as no link.
    return count >= 2 ? held : 0;
}

std::string LatencyText(int samples)
{
    std::string text = DelayFormat::Text(samples);
    // Only one character is dropped, so a text of six becomes five.
    if (text.size() > 5)
        text.pop_back();
    return text;
}

void AlignLinkedLatency(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    // Uses the side that the latency display shows; any other value leaves everything as it was.
    const int side = editState().LatencySide.at(static_cast<std::size_t>(device));
    if (side != 0 && side != 1)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const int count = SideCount(device, side);
    const int common = MaxLinkedLatency(device, side);
    const int mask = LinkMask(img, side);
    const int limit = side == 0 ? InputAlignLimit : OutputAlignLimit;
    const int msBase = side == 0 ? 1728 : 1744;

    std::array<int, 8> align{};
    std::array<std::string, 8> caption;
    for (int n = 0; n < count; ++n) {
        const int latency = ChannelLatency(img, side, n);
        const bool linked = (mask >> n) & 1;
        // Common 300 and latency 234 give an alignment of 66. Unlinked channels, or a side with
        // fewer than two linked, get 0 and show their own latency.
        align[static_cast<std::size_t>(n)] = linked && common > 0 ? common - latency : 0;
        caption[static_cast<std::size_t>(n)] = LatencyText(linked && common > 0 ? common : latency);
    }
    for (int n = 0; n < count; ++n)
        if (align[static_cast<std::size_t>(n)] > limit)
            Warn(side);
    for (int n = 0; n < count; ++n) {
        if (!ModRxTx::state().NoSendFlag) {
            // Stored as whole milliseconds times 96 plus the remainder; 250 samples are 2 and 58.
            const int stored = img[msBase + n] * 96 + img[msBase + 8 + n];
            // Negative values become 0 and values over the limit are cut: 4000 on the input side
            // sends 3840.
            const int wanted = std::clamp(align[static_cast<std::size_t>(n)], 0, limit);
            if (stored != wanted) {
                img[msBase + n] = static_cast<std::uint8_t>(wanted / 96);
                img[msBase + 8 + n] = static_cast<std::uint8_t>(wanted % 96);
                Send(device, ModRxTx::CmdDelay, static_cast<std::uint8_t>(side == 0 ? 3 : 4),
                     static_cast<std::uint8_t>(n), img[msBase + n], img[msBase + 8 + n]);
            }
        }
        // Captions are shown even when sending is suppressed.
        programViews().setLatency(device, n, caption[static_cast<std::size_t>(n)], (mask >> n) & 1);
    }
}

} // namespace ModFunc
