// The marks of cut stores on disk: written at each change, read at start-up.
#include "link/ModUnknownChannels.h"

#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "core/UnknownChannels.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace ModUnknownChannels {

namespace {

// 32 slot lines and the first one take well under this.
constexpr std::size_t MaxFileSize = 4096;

std::filesystem::path FilePath()
{
    return AppFolder::Join(FileName);
}

bool AnyMarks()
{
    for (int slot = 0; slot < DeviceSlotCount; ++slot)
        if (unknownChannels().any(slot))
            return true;
    return false;
}

} // namespace

bool Mark(int device, std::uint16_t channels, std::string* why)
{
    if (!ModDevice::IsDeviceSlot(device) || channels == 0)
        return true;
    unknownChannels().mark(device, channels);
    return Save(why);
}

bool Clear(int device, std::string* why)
{
    if (!ModDevice::IsDeviceSlot(device) || !unknownChannels().any(device))
        return true;
    unknownChannels().clear(device);
    return Save(why);
}

bool Save(std::string* why)
{
    const std::filesystem::path path = FilePath();
    if (!AnyMarks()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec && why)
            *why = "cannot remove " + path.string() + ": " + ec.message();
        return !ec;
    }
    const std::string text = UnknownChannelsText(unknownChannels());
    return FileBytes::WriteAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                      why);
}

void Load()
{
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return;
    std::string why;
    std::optional<UnknownChannelsTable> read;
    if (const auto bytes = FileBytes::ReadWhole(path, MaxFileSize))
        read = ParseUnknownChannelsText({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, &why);
    else
        why = "it is not a readable file of at most " + std::to_string(MaxFileSize) + " bytes";
    if (read) {
        for (int slot = 1; slot < DeviceSlotCount; ++slot)
            unknownChannels().mark(slot, read->bits[static_cast<std::size_t>(slot)]);
        return;
    }
    // Which channels a cut store left unknown is lost with the file: every channel of every
    // amplifier in the list is read back at its next connect, rather than any of them loaded over.
    for (int slot = 1; slot < DeviceSlotCount; ++slot)
        if (deviceTable()[slot].Used)
            unknownChannels().mark(slot, 0xFFFF);
    Dialogs::message(QString::fromStdString(path.string() + " cannot be read: " + why +
                                            ".\r\nIt lists the channels whose last store was cut off. "
                                            "Every channel of the amplifiers in the list is read back "
                                            "from its amplifier at its next connect."),
                     QString::fromLatin1(DamagedTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    Save();
}

} // namespace ModUnknownChannels
