// Store of an imported or designed FIR into a channel, and its copies to linked and bridged channels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ModFirStore {

// The design fields of an output FIR, as the output window holds them.
struct DesignParams
{
    int type = 0;        // FirDesignType
    int highEdge = 0;    // Hz
    int lowEdge = 0;     // Hz
    int attIndex = 0;    // dB = index + 21
    int windowIndex = 0; // FirWindowType
};

// What a FIR window hands to the store.
struct PendingFir
{
    std::string name;                   // at most 16 characters are stored
    int tapCount = 0;                   // coefficients imported or designed
    std::vector<std::uint8_t> tapBytes; // 3 bytes a tap, high first; missing taps are 0
    long peakLatency = 0;               // taps
    int flag = 0;                       // the channel's FIR flag bit
    DesignParams design;                // outputs only
};

// Progress of a store or copy: (value, maximum).
using Progress = std::function<void(int, int)>;

// Writes the FIR into channel 0..15 of device 1..32, host records first, in this order: name,
// tap-count block, (outputs) the five design fields, latency high and low byte, flag byte,
// taps (host table and response curve, then the amplifier), latency apply. Stops at the first
// failed write of the name, count, latency, flag, taps or apply and returns false; what was
// written stays. An off-line slot (or NoSendFlag) changes the host records only and succeeds.
bool WriteFirToDevice(int device, int channel, const PendingFir& fir, const Progress& progress = {});

// The five design fields of output channel 8..15 into the image and the amplifier. Failures
// do not stop the sequence; false when any write failed.
bool SendFirDesignParams(int device, int channel, const DesignParams& design);

// Copies the stored FIR of `source` to `target` (same side) with every write; the target's
// response curve is copied, not recomputed. False when any write failed.
bool CopyFirToChannel(int device, int source, int target, const Progress& progress = {});

// Copies the stored FIR of `channel` to its stereo partner or linked channels (outputs only
// within the same crossover mode) and, for outputs, to bridged partners. False when a copy
// failed.
bool CopyFirToLinked(int device, int channel, const Progress& progress = {});

// The channels CopyFirToLinked writes, in order (a channel may appear twice).
std::vector<int> LinkedFirTargets(int device, int channel);

} // namespace ModFirStore
