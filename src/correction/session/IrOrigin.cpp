// Where the wizard's working response was measured: written after a measurement, read when the wizard opens.
#include "correction/session/IrOrigin.h"

#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "core/TextLines.h"
#include "correction/store/AeqChannel.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace IrOrigin {

namespace {

// Size cap handed to ReadWhole; a larger file ends up as Unreadable.
constexpr std::size_t kMaxSize = 4096;

// Gives an empty key for anything that is not a device slot. A slot with no unique id is keyed by
// position, so device 2 gives "slot 2".
std::string deviceKey(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return {};
    const std::string& id = deviceTable()[device].UniqueId;
    return id.empty() ? "slot " + std::to_string(device) : id;
}

// One "key=value" a line; the first line of the key counts.
std::optional<std::string> Field(const std::vector<std::string>& lines, const std::string& key)
{
    // Matching on "key=" as a prefix keeps "device" from matching a "devices=" line, and the value
    // is everything after the '='.
    for (const std::string& line : lines)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::nullopt;
}

std::optional<Origin> Parse(std::string_view text)
{
    const std::vector<std::string> lines = TextLines::Split(text);
    Origin o;
    o.device = Field(lines, "device").value_or("");
    o.name = Field(lines, "name").value_or("");
    // A file of an earlier version carries no mark: nothing is asked about it, as before. A mark
    // that is neither 0 nor 1 is damage.
    const auto unsaved = Field(lines, "unsaved");
    // A missing "unsaved" line is accepted; only a present value other than "0" or "1" rejects the
    // whole file.
    if (unsaved && *unsaved != "0" && *unsaved != "1")
        return std::nullopt;
    // An absent mark compares unequal to "1", so an old file counts as saved.
    o.unsaved = unsaved == "1";
    // The whole value is the number: "3x" or " 3" is no channel.
    const std::string channel = Field(lines, "channel").value_or("");
    const char* end = channel.data() + channel.size();
    if (const auto [at, ec] = std::from_chars(channel.data(), end, o.channel);
        channel.empty() || ec != std::errc{} || at != end)
        return std::nullopt;
    // A device key is required, and the channel must lie in 0..15.
    if (o.device.empty() || o.channel < 0 || o.channel > 15)
        return std::nullopt;
    return o;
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

bool Write(const std::filesystem::path& aeqFolder, const Origin& origin, std::string* why)
{
    // Writes the same four key=value lines that Parse reads back.
    const std::string text = "device=" + origin.device + "\nname=" + origin.name +
                             "\nchannel=" + std::to_string(origin.channel) +
                             "\nunsaved=" + (origin.unsaved ? "1" : "0") + "\n";
    return FileBytes::WriteAtomically(OriginPath(aeqFolder),
                                      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why);
}

bool MarkSaved(const std::filesystem::path& aeqFolder, std::string* why)
{
    ReadResult r = ReadFile(aeqFolder);
    // A readable file that is already marked saved is left untouched, so nothing is written.
    if (r.state == FileState::Known) {
        if (!r.origin.unsaved)
            return true;
        r.origin.unsaved = false;
        return Write(aeqFolder, r.origin, why);
    }
    // No file means no mark to clear, which counts as success.
    if (r.state == FileState::None)
        return true;
    // Whatever stands at the name says nothing any more: without it the response counts as exported.
    std::error_code ec;
    std::filesystem::remove(OriginPath(aeqFolder), ec);
    if (ec && why)
        *why = "cannot remove " + OriginPath(aeqFolder).string() + ": " + ec.message();
    // Success depends only on whether the unreadable entry could be removed.
    return !ec;
}

void Forget(const std::filesystem::path& aeqFolder)
{
    std::error_code ec;
    // Errors, including a file that is already gone, are ignored.
    std::filesystem::remove(OriginPath(aeqFolder), ec);
}

ReadResult ReadFile(const std::filesystem::path& aeqFolder)
{
    const std::filesystem::path path = OriginPath(aeqFolder);
    std::error_code ec;
    // symlink_status looks at the entry itself. Only a missing entry counts as None; a folder or
    // anything else goes on to the read and becomes Unreadable.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return {};
    const auto bytes = FileBytes::ReadWhole(path, kMaxSize);
    const auto origin =
        bytes ? Parse({reinterpret_cast<const char*>(bytes->data()), bytes->size()}) : std::nullopt;
    if (!origin)
        return {FileState::Unreadable, {}};
    return {FileState::Known, *origin};
}

std::optional<Origin> Read(const std::filesystem::path& aeqFolder)
{
    ReadResult r = ReadFile(aeqFolder);
    if (r.state != FileState::Known)
        return std::nullopt;
    return r.origin;
}

bool MeasurementUnsaved(const std::filesystem::path& aeqFolder)
{
    const ReadResult r = ReadFile(aeqFolder);
    // An unreadable file counts as unsaved, so the user is still asked before the response is
    // replaced.
    return r.state == FileState::Unreadable || (r.state == FileState::Known && r.origin.unsaved);
}

std::string MeasuredElsewhere(const std::optional<Origin>& origin, int device, int channel)
{
    // Empty when there is no origin, or when the device key and channel both match; a slot without
    // an id is compared as "slot N".
    if (!origin || (origin->device == deviceKey(device) && origin->channel == channel))
        return {};
    std::string text = AeqChannel::ChannelName(origin->channel);
    if (!origin->name.empty())
        text += " of " + origin->name;
    return text;
}

} // namespace IrOrigin
