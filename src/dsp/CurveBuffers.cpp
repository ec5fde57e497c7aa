// Curve tables whose pairs are allocated as they are first written.
#include "dsp/CurveBuffers.h"

#include "core/DeviceTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Shared zeros for curves that were never written.
const std::array<float, FrequencyGridPoints>& zeroCurve()
{
    // Every table shares these zeros for pairs that were never written or were cleared, so a view
    // of a flat pair needs no storage; callers reach them only through const spans.
    static const std::array<float, FrequencyGridPoints> zeros{};
    return zeros;
}

// Storage of one pair: the magnitude curve followed by the phase curve, each FrequencyGridPoints
// floats. bytesAllocated and bytesKept count in these units.
constexpr std::size_t PairBytes = 2 * FrequencyGridPoints * sizeof(float);

} // namespace

// Negative counts become 0, which gives an empty table where every index throws. pairs_ starts
// with outerCount × innerCount flat pairs, none with a source.
CurveTable::CurveTable(int outerCount, int innerCount)
    : outerCount_(std::max(outerCount, 0)), innerCount_(std::max(innerCount, 0)),
      pairs_(static_cast<std::size_t>(outerCount_) * static_cast<std::size_t>(innerCount_))
{
}

void CurveTable::checkOuter(int outer) const
{
    if (outer < 0 || outer >= outerCount_)
        throw std::out_of_range("curve index " + std::to_string(outer) + " out of range");
}

// The non-const overload reuses the const one's bounds check and index arithmetic.
CurveTable::Pair& CurveTable::pair(int outer, int inner)
{
    return const_cast<Pair&>(std::as_const(*this).pair(outer, inner));
}

const CurveTable::Pair& CurveTable::pair(int outer, int inner) const
{
    if (outer < 0 || outer >= outerCount_ || inner < 0 || inner >= innerCount_)
        throw std::out_of_range("curve index (" + std::to_string(outer) + ", " + std::to_string(inner) +
                                ") out of range");
    // Outer-major order: in PeqBandCurves (160 inner slots), pair (2, 5) sits at 2 × 160 + 5 =
    // 325.
    return pairs_[static_cast<std::size_t>(outer) * static_cast<std::size_t>(innerCount_) +
                  static_cast<std::size_t>(inner)];
}

Curve CurveTable::magnitude(int outer, int inner)
{
    Pair& p = pair(outer, inner);
    // Any write access drops the recorded source, so hasSource stays false until setSource is
    // called after the new curves are written.
    p.source.reset();
    // Storage kept from cleared pairs is used before a new allocation. It still holds old curves,
    // so it is zeroed to match a fresh block.
    if (!p.data && !kept_.empty()) {
        p.data = std::move(kept_.back());
        kept_.pop_back();
        std::fill_n(p.data.get(), 2 * FrequencyGridPoints, 0.0f);
    } else if (!p.data) {
        p.data = std::make_unique<float[]>(2 * FrequencyGridPoints); // value-initialised: zeros
    }
    return Curve(p.data.get(), FrequencyGridPoints);
}

Curve CurveTable::phase(int outer, int inner)
{
    // Going through magnitude makes a phase write allocate and forget the source the same way a
    // magnitude write does. The phase half starts FrequencyGridPoints floats into the block.
    magnitude(outer, inner);
    return Curve(pair(outer, inner).data.get() + FrequencyGridPoints, FrequencyGridPoints);
}

ConstCurve CurveTable::viewMagnitude(int outer, int inner) const
{
    const Pair& p = pair(outer, inner);
    return p.data ? ConstCurve(p.data.get(), FrequencyGridPoints) : ConstCurve(zeroCurve());
}

ConstCurve CurveTable::viewPhase(int outer, int inner) const
{
    const Pair& p = pair(outer, inner);
    return p.data ? ConstCurve(p.data.get() + FrequencyGridPoints, FrequencyGridPoints)
                  : ConstCurve(zeroCurve());
}

bool CurveTable::allocated(int outer) const
{
    checkOuter(outer);
    for (int k = 0; k < innerCount_; ++k)
        if (pair(outer, k).data)
            return true;
    return false;
}

bool CurveTable::allocated(int outer, int inner) const
{
    return pair(outer, inner).data != nullptr;
}

// Flat means holding no storage. A pair that was written with zeros is not flat.
bool CurveTable::isFlat(int outer, int inner) const
{
    return !pair(outer, inner).data;
}

void CurveTable::clearPair(int outer, int inner)
{
    Pair& p = pair(outer, inner);
    // At most innerCount_ blocks are kept per table. Past that limit the block stays in p.data,
    // and the reset below frees it.
    if (p.data && kept_.size() < static_cast<std::size_t>(innerCount_))
        kept_.push_back(std::move(p.data));
    p.data.reset();
    p.source.reset();
}

void CurveTable::setSource(int outer, int inner, const CurveSource& source)
{
    pair(outer, inner).source = source;
}

bool CurveTable::hasSource(int outer, int inner, const CurveSource& source) const
{
    const Pair& p = pair(outer, inner);
    return p.source && *p.source == source;
}

void CurveTable::release(int outer)
{
    // A bad outer throws here even when innerCount_ is 0 and pair would never be called.
    checkOuter(outer);
    for (int k = 0; k < innerCount_; ++k)
        clearPair(outer, k);
}

void CurveTable::reset()
{
    for (Pair& p : pairs_) {
        p.data.reset();
        p.source.reset();
    }
    // Unlike release, reset also drops the kept blocks, and shrink_to_fit gives back the vector's
    // own capacity.
    kept_.clear();
    kept_.shrink_to_fit();
}

std::size_t CurveTable::bytesAllocated() const
{
    std::size_t n = 0;
    for (const Pair& p : pairs_)
        if (p.data)
            n += PairBytes;
    return n;
}

std::size_t CurveTable::bytesKept() const
{
    return kept_.size() * PairBytes;
}

void CurveBuffers::reset()
{
    ChannelResponseCurves.reset();
    XoverCurves.reset();
    FirResponseCurves.reset();
    ExtIrCurves.reset();
    PeqBandCurves.reset();
    GroupResponseCurves.reset();
    GroupBandCurves.reset();
    ClippedPhaseCurve.fill(0.0f);
}

void CurveBuffers::releaseDevice(int device)
{
    // An out-of-range device is ignored here, not thrown. The group tables are not touched because
    // they are indexed by group rather than by device.
    if (device < 0 || device >= CurveDeviceCount)
        return;
    ChannelResponseCurves.release(device);
    XoverCurves.release(device);
    FirResponseCurves.release(device);
    ExtIrCurves.release(device);
    PeqBandCurves.release(device);
}

std::size_t CurveBuffers::bytesAllocated() const
{
    return ChannelResponseCurves.bytesAllocated() + XoverCurves.bytesAllocated() +
           FirResponseCurves.bytesAllocated() + ExtIrCurves.bytesAllocated() +
           PeqBandCurves.bytesAllocated() + GroupResponseCurves.bytesAllocated() +
           GroupBandCurves.bytesAllocated();
}

std::size_t CurveBuffers::bytesKept() const
{
    return ChannelResponseCurves.bytesKept() + XoverCurves.bytesKept() + FirResponseCurves.bytesKept() +
           ExtIrCurves.bytesKept() + PeqBandCurves.bytesKept() + GroupResponseCurves.bytesKept() +
           GroupBandCurves.bytesKept();
}

CurveBuffers& curveBuffers()
{
    static CurveBuffers buffers;
    // Curves exist only once this is first called; from then on an emptied slot gives its back.
    static const bool listening = [] {
        ModDevice::AddSlotEmptiedListener([](int device) { buffers.releaseDevice(device); });
        return true;
    }();
    (void)listening;
    return buffers;
}
