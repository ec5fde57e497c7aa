// Input source and priority editors and the auto-switch trims.
#include "device/EditSources.h"

#include "core/Conversions.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/NumberText.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDevice.h"
#include "device/ParamViews.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>

namespace EditSources {

namespace {

// Reads the stored primary source of an input without a range check; MenuFor checks the input
// first.
int Primary(int device, int input)
{
    return ModVar::ImageOf(device)[ImageOffset::InputSource + input];
}

// Source 0 is always offered, 1 only with a digital input and 2 only with network audio; every
// other value, including 3, is never offered.
bool Offered(int device, int source)
{
    return source == 0 || (source == 1 && HasDigitalInput(device)) ||
           (source == 2 && HasNetworkAudio(device));
}

} // namespace

bool HasDigitalInput(int device)
{
    // Model types 0..13 have a digital input, except 7; negative model types and those above 13
    // have none.
    const int model = deviceTable()[device].ModelType;
    return model >= 0 && model <= 13 && model != 7;
}

bool HasNetworkAudio(int device)
{
    return ModVar::SettingsOf(device)[SettingsOffset::SourceOption] != 0;
}

SourceMenu MenuFor(int device, int input, int column)
{
    SourceMenu m;
    // An input or column out of range returns a menu with every item hidden and nothing checked
    // (-1).
    if (input < 0 || input > 7 || column < 0 || column > 2)
        return m;
    const int p = Primary(device, input);
    // The FIRST column lists only the offered sources 0..2, so item 3 (None) stays hidden there
    // and the primary source is checked.
    if (column == 0) {
        for (int s = 0; s < 3; ++s)
            m.visible[static_cast<std::size_t>(s)] = Offered(device, s);
        m.checked = p;
        return m;
    }
    if (p < 0 || p > 2)
        return m; // no priority row for this primary source
    // SECOND and THIRD always show None, hide the primary source, and check the stored priority
    // for column + 1 (priority 2 or 3).
    m.visible[3] = true;
    for (int s = 0; s < 3; ++s)
        m.visible[static_cast<std::size_t>(s)] = s != p && Offered(device, s);
    m.checked = ModFunc::SourcePriority(device, input, column + 1);
    return m;
}

bool ChooseSource(int device, int input, int column, int source)
{
    const SourceMenu menu = MenuFor(device, input, column);
    // Item 3 is visible only in columns 1 and 2, so None can never become the primary source;
    // choosing the item already checked returns false and sends nothing.
    if (source < 0 || source > 3 || !menu.visible[static_cast<std::size_t>(source)] || menu.checked == source)
        return false;
    if (column == 0)
        ModFunc::SendInputSource(device, input, source);
    else if (column == 1)
        ModFunc::SendSourcePriority2(device, input, source);
    else
        ModFunc::SendSourcePriority3(device, input, source);
    // Both the source and the priorities are repeated on linked inputs, whichever column changed.
    ModFunc::SendInputSourceLinked(device, input);
    ModFunc::SendSourcePrioritiesLinked(device, input);
    return true;
}

void ToggleEnableByMemory(int device)
{
    std::uint8_t& b = ModVar::SettingsOf(device)[SettingsOffset::AutoSwitchEnable];
    // Any nonzero byte becomes 0 and zero becomes 1, so a stray stored value such as 5 turns off
    // on the first toggle.
    b = b != 0 ? 0 : 1;
    ModFunc::SendAutoSwitchEnable(device);
}

void ToggleEnableByCommand(int device)
{
    std::uint8_t& b = ModVar::SettingsOf(device)[SettingsOffset::AutoSwitchEnable];
    b = b != 0 ? 0 : 1;
    ModFunc::ShowAutoSwitchEnable(device);
    // Unlike the memory-write path, the switch is refreshed first and the new byte is then sent as
    // the command's value.
    ModFunc::Send(device, ModRxTx::CmdSetAutoswitch, b);
}

int TrimByte(int device, int j)
{
    // An index outside 0..23 reads as 0, which TrimText shows as -24.
    return j < 0 || j > 23 ? 0 : ModVar::SettingsOf(device)[SettingsOffset::AutoSwitchGains + j];
}

std::string TrimText(int byte)
{
    // The byte counts tenths of a dB above -24, so 0 gives -24, 125 gives -11.5 and 240 gives 0.
    return ModFunc::NumberText(byte / 10.0 - 24);
}

void SendTrim(int device, int j)
{
    if (j < 0 || j > 23)
        return;
    // Stored bytes above 240 are sent as 240 (0 dB); j travels as the command's index byte.
    const int b = std::min(TrimByte(device, j), 240);
    ModFunc::Send(device, ModRxTx::CmdGain, 5, static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(b));
}

void SendTrimLinked(int device, int j)
{
    if (j < 0 || j > 23)
        return;
    // Splits j into input i and source s; for example j = 13 gives input 5 of source 1.
    const int i = j % 8, s = j / 8;
    const int count = ModFunc::InputCountOf(device);
    // Inputs beyond the device's input count are not repeated on any other input.
    if (i >= count)
        return;
    DeviceSettings& set = ModVar::SettingsOf(device);
    auto copyTo = [&](int k) {
        set[SettingsOffset::AutoSwitchGains + s * 8 + k] = set[SettingsOffset::AutoSwitchGains + j];
        SendTrim(device, s * 8 + k);
    };
    const int state = ModFunc::LinkStateOf(device, i);
    // Link state 2 copies to the pair partner i ^ 1 (5 goes to 4, 4 to 5) when it exists on the
    // device; state 1 copies to every other input whose state is also 1. The trim is copied within
    // the same source block s.
    if (state == 2 && (i ^ 1) < count)
        copyTo(i ^ 1);
    else if (state == 1)
        for (int k = 0; k < count; ++k)
            if (k != i && ModFunc::LinkStateOf(device, k) == 1)
                copyTo(k);
}

void StepTrim(int device, int j, int byte)
{
    if (j < 0 || j > 23)
        return;
    // The byte is clamped to 0..240, stored, sent, and then repeated on linked inputs.
    ModVar::SettingsOf(device)[SettingsOffset::AutoSwitchGains + j] =
        static_cast<std::uint8_t>(std::clamp(byte, 0, 240));
    SendTrim(device, j);
    SendTrimLinked(device, j);
}

bool TypedTrim(int device, int j, const std::string& text)
{
    const auto value = NumberText::ParseNumber(text);
    if (!value || !std::isfinite(*value)) {
        Dialogs::message(QStringLiteral("Wrong value"), QStringLiteral("Gain"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return false;
    }
    // NearestStep24dB turns the dB value into a trim byte. StepTrim then clamps it and ignores any
    // j outside 0..23, yet a parsed number still returns true.
    StepTrim(device, j, ModCommon::NearestStep24dB(*value));
    return true;
}

} // namespace EditSources
