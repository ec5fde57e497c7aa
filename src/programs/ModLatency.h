// Latency alignment of linked channels: latencies, the common maximum, alignment delays, captions.
#pragma once

#include "core/DeviceImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace ModFunc {

struct LatencyState
{
    // A limit warning is on screen: a poll that runs the alignment meanwhile shows none.
    bool WarningShown = false;
    void reset() { *this = LatencyState{}; }
};
LatencyState& latencyState();

// Limits of the alignment delay in samples at 96 kHz.
inline constexpr int InputAlignLimit = 3840;
inline constexpr int OutputAlignLimit = 1824;
inline constexpr const char* LatencyLinkTitle = "Lantency Link";
inline constexpr const char* InputAlignWarning =
    "It is not possible to align all linked channels, Maximum alignment delay 40 ms";
inline constexpr const char* OutputAlignWarning =
    "It is not possible to align all linked channels, Maximum alignment delay 19 ms";

// Processing latency of channel n (0..7) of a side, in samples at 96 kHz.
int ChannelLatency(const DeviceImage& image, int side, int n);
// Latency of the slowest linked channel of the side; 0 when fewer than two are linked.
int MaxLinkedLatency(int device, int side);
// The display caption of a latency in samples: milliseconds to three decimals, at most 5
// characters.
std::string LatencyText(int samples);

// Aligns the side the latency display shows: warns for delays over the limit, writes and sends
// the changed alignment delays (not while NoSendFlag is set) and shows every caption.
void AlignLinkedLatency(int device);

} // namespace ModFunc
