// The settings record every new device slot starts from, and the plot colour of each channel.
#pragma once

#include "core/DeviceSettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace ModDefaults {

inline constexpr int DefaultSettingsSize = DeviceSettings::Size;

// The default settings record in device order (identical in host order: its two per-channel
// arrays hold one value throughout). The admin and user passwords come from the program
// settings DefaultAdminPassword and DefaultUserPassword.
std::array<std::uint8_t, DefaultSettingsSize> DefaultDeviceSettings();

// Six password bytes from a configured text: printable characters (codes 32..126) only, a
// shorter text is padded with leading spaces, a longer one cut to six. Empty or unusable text
// gives the fallback's bytes.
std::array<std::uint8_t, 6> PasswordBytes(const std::string& text, const std::string& fallback);
std::array<std::uint8_t, 6> DefaultAdminPasswordBytes();
std::array<std::uint8_t, 6> DefaultUserPasswordBytes();

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // red + 256 * green + 65536 * blue, the form files and older tables hold.
    constexpr std::int32_t packed() const { return red + 256 * green + 65536 * blue; }
    constexpr bool operator==(const Rgb&) const = default;
};

inline constexpr int ChannelColorCount = 16;
// Colour of channel 0..15 in the plots.
extern const std::array<Rgb, ChannelColorCount> ChannelTraceColors;
// Channel colour with the index wrapped into 0..15.
Rgb ChannelTraceColor(int channel);

} // namespace ModDefaults
