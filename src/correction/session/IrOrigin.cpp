// Where the wizard's working response was measured: written after a measurement, read when the wizard opens.
#include "correction/session/IrOrigin.h"

#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "correction/store/AeqChannel.h"

#include <charconv>
#include <sstream>

namespace IrOrigin {

namespace {

constexpr std::size_t kMaxSize = 4096;

std::string deviceKey(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return {};
    const std::string& id = deviceTable()[device].UniqueId;
    return id.empty() ? "slot " + std::to_string(device) : id;
}

// One "key=value" a line; a value ends at the line's end.
std::string field(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

} // namespace

Origin Of(int device, int channel)
{
    Origin o;
    o.device = deviceKey(device);
    if (ModDevice::IsDeviceSlot(device))
        o.name = deviceTable()[device].Name;
    o.channel = channel;
    return o;
}

std::filesystem::path OriginPath(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "IrOrigin.txt";
}

bool Write(const std::filesystem::path& aeqFolder, const Origin& origin)
{
    const std::string text = "device=" + origin.device + "\nname=" + origin.name +
                             "\nchannel=" + std::to_string(origin.channel) +
                             "\nunsaved=" + (origin.unsaved ? "1" : "0") + "\n";
    return FileBytes::WriteAtomically(OriginPath(aeqFolder),
                                      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool MarkSaved(const std::filesystem::path& aeqFolder)
{
    std::optional<Origin> o = Read(aeqFolder);
    if (!o || !o->unsaved)
        return true;
    o->unsaved = false;
    return Write(aeqFolder, *o);
}

void Forget(const std::filesystem::path& aeqFolder)
{
    std::error_code ec;
    std::filesystem::remove(OriginPath(aeqFolder), ec);
}

std::optional<Origin> Read(const std::filesystem::path& aeqFolder)
{
    const auto bytes = FileBytes::ReadWhole(OriginPath(aeqFolder), kMaxSize);
    if (!bytes)
        return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    Origin o;
    o.device = field(text, "device");
    o.name = field(text, "name");
    // A file of an earlier version carries no mark: nothing is asked about it, as before.
    o.unsaved = field(text, "unsaved") == "1";
    // The whole value is the number: "3x" or " 3" is no channel.
    const std::string channel = field(text, "channel");
    const char* end = channel.data() + channel.size();
    if (const auto [at, ec] = std::from_chars(channel.data(), end, o.channel);
        channel.empty() || ec != std::errc{} || at != end)
        return std::nullopt;
    if (o.device.empty() || o.channel < 0 || o.channel > 15)
        return std::nullopt;
    return o;
}

std::string MeasuredElsewhere(const std::optional<Origin>& origin, int device, int channel)
{
    if (!origin || (origin->device == deviceKey(device) && origin->channel == channel))
        return {};
    std::string text = AeqChannel::ChannelName(origin->channel);
    if (!origin->name.empty())
        text += " of " + origin->name;
    return text;
}

} // namespace IrOrigin
