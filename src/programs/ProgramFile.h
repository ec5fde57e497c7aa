// The program file "*.xra": one amplifier's running program (image, host record) in codec form.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ProgramFile {

inline constexpr std::int16_t Tag = 67;
inline constexpr int PlainSize = 4096;
// The part of the plain block that carries meaning: settings (never written) and image.
inline constexpr int PlainUsed = DeviceSettings::Size + DeviceImage::Size;
// Bytes before the encoded block: tag, model type, its upper bound, the plain upper bound.
inline constexpr std::size_t HeaderSize = 8;

// What a program file holds that a load uses.
struct Contents
{
    std::int16_t modelType = 0;
    DeviceImage image{};   // host order
    DeviceRecord record{}; // only its FIR table is applied
};

// The whole file. The settings part of the plain block is written as zeros: a program file is
// meant to be passed on, and it must carry neither passwords nor network settings.
std::vector<std::uint8_t> Build(std::int16_t modelType, const DeviceImage& image, const DeviceRecord& record);

// Why a file was refused.
enum class Refusal {
    None,
    WrongTag,   // not a program file
    WrongModel, // a program of another model
    Damaged,    // a length out of range, a short part, a block the codec refuses
};

// Checks every length before it trusts it; `expectedModel` < 0 accepts any model.
struct ParseResult
{
    Refusal refusal = Refusal::None;
    std::optional<Contents> contents;
};
ParseResult Parse(std::span<const std::uint8_t> file, int expectedModel);

} // namespace ProgramFile
