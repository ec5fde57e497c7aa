// The response curve tables of every device, channel and group, allocated as they are first written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/FrequencyGrid.h"

// One curve: a value per FrequencyGrid point 0..FrequencyGridLast.
using Curve = std::span<float, FrequencyGridPoints>;
using ConstCurve = std::span<const float, FrequencyGridPoints>;

// A table of curve pairs (magnitude and phase) indexed by (outer, inner), e.g. (device, channel).
// The pairs of one outer index share one contiguous block that is allocated, zero-filled, the
// first time any of its curves is asked for writing; reading a curve that was never written
// gives zeros without allocating. This keeps the program small at start while every curve
// behaves as if it had been allocated up front. Indexes out of range throw std::out_of_range.
class CurveTable
{
  public:
    CurveTable(int outerCount, int innerCount);

    int outerCount() const { return outerCount_; }
    int innerCount() const { return innerCount_; }

    // Write access; allocates the block of `outer` when needed.
    Curve magnitude(int outer, int inner = 0);
    Curve phase(int outer, int inner = 0);

    // Read access; never allocates.
    ConstCurve viewMagnitude(int outer, int inner = 0) const;
    ConstCurve viewPhase(int outer, int inner = 0) const;

    bool allocated(int outer) const;
    // Allocates the block of `outer` now, touching no curve and no flat mark: threads that
    // then write different pairs of that block never race on its allocation.
    void reserve(int outer);
    // True while both curves of the pair are known to be all zeros: never written, cleared,
    // or marked by markFlat after the caller wrote zeros. Any write access (magnitude(),
    // phase()) clears it. Lets the sums skip flat curves.
    bool isFlat(int outer, int inner = 0) const;
    // The caller has just filled both curves of the pair with zeros.
    void markFlat(int outer, int inner = 0);
    // Zero both curves of one pair (a no-op when its block was never allocated).
    void clearPair(int outer, int inner = 0);
    // Give back the block of one outer index: its curves read as zeros again.
    void release(int outer);
    // Give back every block.
    void reset();
    std::size_t bytesAllocated() const;

  private:
    float* block(int outer);
    const float* blockIfAllocated(int outer) const;
    std::size_t offset(int outer, int inner, int which) const;

    int outerCount_;
    int innerCount_;
    std::vector<std::unique_ptr<float[]>> blocks_;
    std::vector<std::uint8_t> flat_; // per pair, outer-major
};

inline constexpr int CurveDeviceCount = 33;  // device 0..32 (0 included)
inline constexpr int CurveChannelCount = 16; // channel 0..15
inline constexpr int PeqBandSlotCount = 160; // PeqBandBase slots of a device
inline constexpr int CurveGroupCount = 16;
inline constexpr int GroupBandCount = 12;

// Every response curve the program computes or draws. Tables indexed (device, channel) keep the
// program's indexing: device 0..32, channel 0..15; XoverCurves takes the crossover slot
// 2 x (channel - 8) + which (0 high pass, 1 low pass) as its inner index.
struct CurveBuffers
{
    CurveTable ChannelResponseCurves{CurveDeviceCount, CurveChannelCount};
    CurveTable XoverCurves{CurveDeviceCount, CurveChannelCount};
    CurveTable FirResponseCurves{CurveDeviceCount, CurveChannelCount};
    CurveTable ExtIrCurves{CurveDeviceCount, CurveChannelCount};
    CurveTable PeqBandCurves{CurveDeviceCount, PeqBandSlotCount};
    // Indexed (group, 0).
    CurveTable GroupResponseCurves{CurveGroupCount, 1};
    CurveTable GroupBandCurves{CurveGroupCount, GroupBandCount};

    // Displayed phase of the last channel response, limited to -179..179 degrees.
    std::array<float, FrequencyGridPoints> ClippedPhaseCurve{};

    // Releases every curve and zeroes the single curves (tests call it between cases).
    void reset();
    std::size_t bytesAllocated() const;
};

// The program's one set of curve buffers.
CurveBuffers& curveBuffers();
