// Host/device transposition of device records, driven by their field layout.
#include "core/RecordLayout.h"

namespace RecordLayout {
namespace {

// Calls move(hostIndex, deviceIndex) for every byte of the record.
template <typename Move> void ForEachByte(std::span<const RecordField> layout, Move move)
{
    std::size_t at = 0;
    for (const RecordField& f : layout) {
        const std::size_t start = at;
        if (f.perChannel == 0) {
            for (int i = 0; i < f.width; ++i, ++at)
                move(at, at);
        } else {
            for (int c = 0; c < 8; ++c)
                for (int k = 0; k < f.perChannel; ++k, ++at)
                    move(start + static_cast<std::size_t>(8 * k + c), at);
        }
    }
}

} // namespace

void ToDevice(std::span<const RecordField> layout, std::span<const std::uint8_t> host,
              std::span<std::uint8_t> device)
{
    ForEachByte(layout, [&](std::size_t h, std::size_t d) { device[d] = host[h]; });
}

void ToHost(std::span<const RecordField> layout, std::span<const std::uint8_t> device,
            std::span<std::uint8_t> host)
{
    ForEachByte(layout, [&](std::size_t h, std::size_t d) { host[h] = device[d]; });
}

} // namespace RecordLayout
