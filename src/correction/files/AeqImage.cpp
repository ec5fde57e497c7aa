// Building and reading the correction image.
#include "correction/files/AeqImage.h"

#include "core/FirTapWord.h"

#include <algorithm>
#include <cmath>

namespace AeqImage {

namespace {

// Byte offsets in the image: the tap count is at 8, and 3-byte tap words start at 10. 4096 taps
// fill up to 12298, where the band count starts, followed by four 50-byte band tables from 12300
// to 12499.
constexpr std::size_t kTapCountAt = 8;
constexpr std::size_t kTapsAt = 10;
constexpr std::size_t kBandCountAt = 12298;
constexpr std::size_t kFreqHighAt = 12300, kFreqLowAt = 12350, kQAt = 12400, kGainAt = 12450;

// Stores the low 16 bits of v, high byte first.
void put16(std::vector<std::uint8_t>& b, std::size_t at, int v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

int get16(std::span<const std::uint8_t> b, std::size_t at)
{
    return b[at] << 8 | b[at + 1];
}

std::uint8_t byteOf(int v)
{
    // Codes outside 0..255 saturate instead of wrapping.
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

std::string TapsProblem(int correctionType, std::span<const double> taps)
{
    // Type 1 (IIR) and any type other than 0 or 2 need no taps.
    if (correctionType != 0 && correctionType != 2)
        return {};
    if (taps.empty())
        return "the FIR design holds no taps";
    for (std::size_t i = 0; i < taps.size(); ++i)
        if (!std::isfinite(taps[i]))
            return "FIR tap " + std::to_string(i + 1) + " is not a finite number";
    return {};
}

std::vector<std::uint8_t> Build(int correctionType, std::span<const double> taps, const Bands& bands,
                                int modelType, const Date& date, std::string* error)
{
    if (auto problem = TapsProblem(correctionType, taps); !problem.empty()) {
        if (error)
            *error = std::move(problem);
        return {};
    }
    // The image is zero-filled, so unused tap slots, band slots and sections the type does not use
    // stay zero.
    std::vector<std::uint8_t> b(Size, 0);
    b[0] = Tag;
    // The model and the date fields other than the year are cast to one byte each. The year is
    // stored in two bytes.
    b[1] = static_cast<std::uint8_t>(modelType);
    b[2] = static_cast<std::uint8_t>(date.day);
    b[3] = static_cast<std::uint8_t>(date.month);
    put16(b, 4, date.year);
    b[6] = static_cast<std::uint8_t>(date.hour);
    b[7] = static_cast<std::uint8_t>(date.minute);

    if (correctionType == 0 || correctionType == 2) {
        const std::size_t n = std::min<std::size_t>(taps.size(), MaxTaps);
        put16(b, kTapCountAt, static_cast<int>(n));
        // lo and hi start at 0, so peak is the largest tap magnitude. For example, taps ranging
        // from -8 to 3 give a peak of 8 and a scale of 0.5.
        double lo = 0.0, hi = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            lo = std::min(lo, taps[i]);
            hi = std::max(hi, taps[i]);
        }
        const double peak = std::max(-lo, hi);
        const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            const FirTapWord w = FirTapWord::fromValue(taps[i] * scale);
            b[kTapsAt + 3 * i] = w.high();
            b[kTapsAt + 3 * i + 1] = w.middle();
            b[kTapsAt + 3 * i + 2] = w.low();
        }
    }
    if (correctionType == 1 || correctionType == 2) {
        // The band count is the shortest of the three arrays, capped at 50.
        const std::size_t m = std::min(
            {bands.Frequency.size(), bands.Gain.size(), bands.Q.size(), static_cast<std::size_t>(MaxBands)});
        put16(b, kBandCountAt, static_cast<int>(m));
        for (std::size_t i = 0; i < m; ++i) {
            // The frequency is clamped to 16 bits and split between the high and low tables.
            const int f = std::clamp(bands.Frequency[i], 0, 0xFFFF);
            b[kFreqHighAt + i] = static_cast<std::uint8_t>(f >> 8);
            b[kFreqLowAt + i] = static_cast<std::uint8_t>(f & 0xFF);
            b[kQAt + i] = byteOf(bands.Q[i]);
            b[kGainAt + i] = byteOf(bands.Gain[i]);
        }
    }
    return b;
}

std::optional<Contents> Parse(std::span<const std::uint8_t> image)
{
    if (image.size() < Size || image[0] != Tag)
        return std::nullopt;
    // Both counts come from the header and are rejected when they run past their tables, so the
    // loops below stay inside the image.
    const int n = get16(image, kTapCountAt);
    const int m = get16(image, kBandCountAt);
    if (n > MaxTaps || m > MaxBands)
        return std::nullopt;
    Contents c;
    c.modelType = image[1];
    c.date = {image[2], image[3], get16(image, 4), image[6], image[7]};
    c.tapWords.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < c.tapWords.size(); ++i)
        c.tapWords[i] = static_cast<std::int32_t>(FirTapWord::fromBytes(image[kTapsAt + 3 * i],
                                                                        image[kTapsAt + 3 * i + 1],
                                                                        image[kTapsAt + 3 * i + 2])
                                                      .word);
    for (std::size_t i = 0; i < static_cast<std::size_t>(m); ++i) {
        // Rebuilds each frequency from its high and low table bytes, and returns the gain and Q as
        // their stored codes.
        c.bands.Frequency.push_back(image[kFreqHighAt + i] << 8 | image[kFreqLowAt + i]);
        c.bands.Gain.push_back(image[kGainAt + i]);
        c.bands.Q.push_back(image[kQAt + i]);
    }
    return c;
}

} // namespace AeqImage
