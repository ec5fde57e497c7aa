// The response curve tables of every device, channel and group, allocated as they are first written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "dsp/FrequencyGrid.h"

// One curve: a value per FrequencyGrid point 0..FrequencyGridLast.
using Curve = std::span<float, FrequencyGridPoints>;
using ConstCurve = std::span<const float, FrequencyGridPoints>;

// What a component curve was computed from (a band's or crossover filter's decoded fields, its
// kind and the rate), so that a component whose source did not change is not computed again.
struct CurveSource
{
    std::array<double, 3> values{}; // frequency, gain, Q
    std::array<int, 4> codes{};     // type, bypass, kind or phase form, rate
    bool operator==(const CurveSource&) const = default;
};

// A table of curve pairs (magnitude and phase) indexed by (outer, inner), e.g. (device, channel).
// Each pair has its own storage, allocated zero-filled the first time one of its curves is
// asked for writing; reading a pair that was never written, or that was cleared, gives zeros
// without allocating. So memory follows the curves in use: a device that was never shown, or a
// flat band, holds none. The storage of cleared pairs, up to one outer index's worth, is kept
// for the next pairs written: handing it back to the system and faulting fresh pages in again
// costs more than computing the curves. Indexes out of range throw std::out_of_range.
class CurveTable
{
  public:
    CurveTable(int outerCount, int innerCount);

    int outerCount() const { return outerCount_; }
    int innerCount() const { return innerCount_; }

    // Write access; allocates the pair when needed and forgets its source.
    Curve magnitude(int outer, int inner = 0);
    Curve phase(int outer, int inner = 0);

    // Read access; never allocates.
    ConstCurve viewMagnitude(int outer, int inner = 0) const;
    ConstCurve viewPhase(int outer, int inner = 0) const;

    // True when any pair of `outer` holds storage.
    bool allocated(int outer) const;
    bool allocated(int outer, int inner) const;
    // True while both curves of the pair are all zeros because they were never written or were
    // cleared (not merely written with zeros). Lets the sums skip flat curves.
    bool isFlat(int outer, int inner = 0) const;
    // Both curves of the pair read as zeros again; their storage is given back.
    void clearPair(int outer, int inner = 0);

    // The pair was just computed from `source` (write access since then forgets it).
    void setSource(int outer, int inner, const CurveSource& source);
    // True when the pair holds the curves computed from exactly this source.
    bool hasSource(int outer, int inner, const CurveSource& source) const;

    // Give back every pair of one outer index: its curves read as zeros again.
    void release(int outer);
    // Give back every pair, and the kept storage.
    void reset();
    // Storage of the pairs in use.
    std::size_t bytesAllocated() const;
    // Storage of cleared pairs kept for reuse.
    std::size_t bytesKept() const;

  private:
    struct Pair
    {
        std::unique_ptr<float[]> data; // magnitude, then phase; null while flat
        std::optional<CurveSource> source;
    };
    Pair& pair(int outer, int inner);
    const Pair& pair(int outer, int inner) const;
    void checkOuter(int outer) const;

    int outerCount_;
    int innerCount_;
    std::vector<Pair> pairs_; // outer-major
    std::vector<std::unique_ptr<float[]>> kept_;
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
    // Releases every curve of one device (0..32), as when its slot is emptied.
    void releaseDevice(int device);
    std::size_t bytesAllocated() const;
    std::size_t bytesKept() const;
};

// The program's one set of curve buffers. A device's curves are released when its slot is emptied
// (ModDevice::ResetSlot).
CurveBuffers& curveBuffers();
