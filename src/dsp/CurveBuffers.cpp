// Lazily allocated curve tables.
#include "dsp/CurveBuffers.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Shared zeros for curves that were never written.
const std::array<float, FrequencyGridPoints>& zeroCurve()
{
    static const std::array<float, FrequencyGridPoints> zeros{};
    return zeros;
}

} // namespace

CurveTable::CurveTable(int outerCount, int innerCount)
    : outerCount_(outerCount), innerCount_(innerCount),
      blocks_(static_cast<std::size_t>(std::max(outerCount, 0))),
      flat_(static_cast<std::size_t>(std::max(outerCount, 0)) *
                static_cast<std::size_t>(std::max(innerCount, 0)),
            1)
{
}

std::size_t CurveTable::offset(int outer, int inner, int which) const
{
    if (outer < 0 || outer >= outerCount_ || inner < 0 || inner >= innerCount_)
        throw std::out_of_range("curve index (" + std::to_string(outer) + ", " + std::to_string(inner) +
                                ") out of range");
    return (static_cast<std::size_t>(inner) * 2 + static_cast<std::size_t>(which)) * FrequencyGridPoints;
}

float* CurveTable::block(int outer)
{
    auto& b = blocks_[static_cast<std::size_t>(outer)];
    if (!b)
        b = std::make_unique<float[]>(static_cast<std::size_t>(innerCount_) * 2 *
                                      FrequencyGridPoints); // value-initialised: zeros
    return b.get();
}

const float* CurveTable::blockIfAllocated(int outer) const
{
    return blocks_[static_cast<std::size_t>(outer)].get();
}

Curve CurveTable::magnitude(int outer, int inner)
{
    const std::size_t off = offset(outer, inner, 0);
    flat_[static_cast<std::size_t>(outer) * static_cast<std::size_t>(innerCount_) +
          static_cast<std::size_t>(inner)] = 0;
    return Curve(block(outer) + off, FrequencyGridPoints);
}

Curve CurveTable::phase(int outer, int inner)
{
    const std::size_t off = offset(outer, inner, 1);
    flat_[static_cast<std::size_t>(outer) * static_cast<std::size_t>(innerCount_) +
          static_cast<std::size_t>(inner)] = 0;
    return Curve(block(outer) + off, FrequencyGridPoints);
}

ConstCurve CurveTable::viewMagnitude(int outer, int inner) const
{
    const std::size_t off = offset(outer, inner, 0);
    const float* b = blockIfAllocated(outer);
    return b ? ConstCurve(b + off, FrequencyGridPoints) : ConstCurve(zeroCurve());
}

ConstCurve CurveTable::viewPhase(int outer, int inner) const
{
    const std::size_t off = offset(outer, inner, 1);
    const float* b = blockIfAllocated(outer);
    return b ? ConstCurve(b + off, FrequencyGridPoints) : ConstCurve(zeroCurve());
}

bool CurveTable::allocated(int outer) const
{
    offset(outer, 0, 0);
    return blockIfAllocated(outer) != nullptr;
}

void CurveTable::reserve(int outer)
{
    offset(outer, 0, 0);
    block(outer);
}

bool CurveTable::isFlat(int outer, int inner) const
{
    offset(outer, inner, 0);
    return flat_[static_cast<std::size_t>(outer) * static_cast<std::size_t>(innerCount_) +
                 static_cast<std::size_t>(inner)] != 0;
}

void CurveTable::markFlat(int outer, int inner)
{
    offset(outer, inner, 0);
    flat_[static_cast<std::size_t>(outer) * static_cast<std::size_t>(innerCount_) +
          static_cast<std::size_t>(inner)] = 1;
}

void CurveTable::clearPair(int outer, int inner)
{
    const std::size_t off = offset(outer, inner, 0);
    if (float* b = blocks_[static_cast<std::size_t>(outer)].get())
        std::fill(b + off, b + off + 2 * FrequencyGridPoints, 0.0f);
    markFlat(outer, inner);
}

void CurveTable::release(int outer)
{
    offset(outer, 0, 0);
    blocks_[static_cast<std::size_t>(outer)].reset();
    const auto first = flat_.begin() + static_cast<std::ptrdiff_t>(outer) * innerCount_;
    std::fill(first, first + innerCount_, std::uint8_t{1});
}

void CurveTable::reset()
{
    for (auto& b : blocks_)
        b.reset();
    std::fill(flat_.begin(), flat_.end(), std::uint8_t{1});
}

std::size_t CurveTable::bytesAllocated() const
{
    std::size_t n = 0;
    for (const auto& b : blocks_)
        if (b)
            n += static_cast<std::size_t>(innerCount_) * 2 * FrequencyGridPoints * sizeof(float);
    return n;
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

std::size_t CurveBuffers::bytesAllocated() const
{
    return ChannelResponseCurves.bytesAllocated() + XoverCurves.bytesAllocated() +
           FirResponseCurves.bytesAllocated() + ExtIrCurves.bytesAllocated() +
           PeqBandCurves.bytesAllocated() + GroupResponseCurves.bytesAllocated() +
           GroupBandCurves.bytesAllocated();
}

CurveBuffers& curveBuffers()
{
    static CurveBuffers buffers;
    return buffers;
}
