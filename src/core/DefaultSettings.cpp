// The settings record every new device slot starts from, and the plot colour of each channel.
#include "core/DefaultSettings.h"

#include "core/AppSettings.h"
#include "core/DeviceSettings.h"

namespace ModDefaults {

// Sixteen entries, one for each channel index 0 to 15; some colours appear twice in the list.
const std::array<Rgb, ChannelColorCount> ChannelTraceColors{{
    {255, 0, 0},
    {0, 0, 255},
    {255, 0, 255},
    {255, 255, 0},
    {255, 128, 0},
    {0, 255, 255},
    {0, 255, 0},
    {192, 192, 0},
    {0, 192, 192},
    {0, 255, 0},
    {0, 0, 255},
    {255, 128, 0},
    {255, 128, 128},
    {255, 192, 128},
    {0, 128, 0},
    {192, 0, 192},
}};

// A single % keeps the sign of a negative channel, so the second pass folds it back into range: -1
// gives (-1 + 16) % 16 = 15.
Rgb ChannelTraceColor(int channel)
{
    const int i = ((channel % ChannelColorCount) + ChannelColorCount) % ChannelColorCount;
    return ChannelTraceColors[static_cast<std::size_t>(i)];
}

namespace {

// Rejects control bytes and every byte above 126, including any byte of a multi-byte UTF-8
// character.
bool Printable(const std::string& text)
{
    for (unsigned char ch : text)
        if (ch < 32 || ch > 126)
            return false;
    return true;
}

// Cuts the text to six characters and then left-pads it with spaces, so "abc" becomes "   abc".
std::array<std::uint8_t, 6> Padded(const std::string& text)
{
    std::string t = text.substr(0, 6);
    t.insert(0, 6 - t.size(), ' ');
    std::array<std::uint8_t, 6> out{};
    for (std::size_t i = 0; i < 6; ++i)
        out[i] = static_cast<std::uint8_t>(t[i]);
    return out;
}

// Empty text and all-space text fail the first test, because find_first_not_of then finds nothing.
bool Usable(const std::string& text)
{
    return text.find_first_not_of(' ') != std::string::npos && Printable(text);
}

} // namespace

// The fallback is padded without the usability test, so its own content ends up in the bytes as it
// is.
std::array<std::uint8_t, 6> PasswordBytes(const std::string& text, const std::string& fallback)
{
    return Padded(Usable(text) ? text : fallback);
}

std::array<std::uint8_t, 6> DefaultAdminPasswordBytes()
{
    return PasswordBytes(AppSettings::Get(AppSettings::DefaultAdminPassword),
                         AppSettings::DefaultValue(AppSettings::DefaultAdminPassword));
}

std::array<std::uint8_t, 6> DefaultUserPasswordBytes()
{
    return PasswordBytes(AppSettings::Get(AppSettings::DefaultUserPassword),
                         AppSettings::DefaultValue(AppSettings::DefaultUserPassword));
}

// r{} zeroes the whole record, so every field not set below starts at 0.
std::array<std::uint8_t, DefaultSettingsSize> DefaultDeviceSettings()
{
    namespace S = SettingsOffset;
    std::array<std::uint8_t, DefaultSettingsSize> r{};
    r[S::FirmwareMajor] = 5;
    // These twelve bytes are copied unchanged, one after another, starting at S::IpAddress.
    const std::array<std::uint8_t, 12> network{192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1};
    for (std::size_t i = 0; i < network.size(); ++i)
        r[S::IpAddress + i] = network[i];
    const auto admin = DefaultAdminPasswordBytes();
    const auto user = DefaultUserPasswordBytes();
    // Both passwords are always six bytes long, so one loop fills both fields.
    for (std::size_t i = 0; i < 6; ++i) {
        r[S::AdminPassword + i] = admin[i];
        r[S::UserPassword + i] = user[i];
    }
    r[S::NoiseType] = 1;
    r[S::SourceOption] = 1;
    for (int i = 0; i < 24; ++i)
        r[static_cast<std::size_t>(S::AutoSwitchSources + i)] = 15;
    r[S::MasterMute] = 1;
    r[S::Standby] = 1;
    // 131 is GroupGainZeroDbCode, so every group starts at 0 dB.
    for (int c = 0; c < 8; ++c)
        r[static_cast<std::size_t>(S::GroupGain + c)] = 131;
    return r;
}

} // namespace ModDefaults
