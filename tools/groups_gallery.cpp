// Renders the group window, the group edit window (with and without bands) and the add dialog
// to PNG files for checking by eye.
//
//   QT_QPA_PLATFORM=offscreen groups_gallery <folder> [scale]
#include "controls/ControlStyle.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "groups/FrmAddGroup.h"
#include "groups/FrmEditGroup.h"
#include "groups/FrmGroup.h"
#include "groups/GroupLook.h"
#include "groups/GroupWindows.h"
#include "groups/ModEditGroup.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>

#include <array>

// Takes the folder, the scale and the file suffix from FolderAndScale.
int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [folder, scale, suffix] = FolderAndScale(argc, argv);

    // Three amplifiers, off-line, so nothing is sent.
    const char* names[3] = {"STAGE LEFT", "STAGE RIGHT", "DELAY TOWER"};
    // Devices 1 and 2 use LinkKindLan and device 3 uses link kind 1. All three are model 12 with
    // four inputs.
    for (int d = 1; d <= 3; ++d) {
        DeviceListEntry& e = deviceTable()[d];
        e.Used = true;
        e.LinkKind = d == 3 ? 1 : LinkKindLan;
        e.Address = "192.168.0." + std::to_string(100 + d);
        e.ModelType = 12;
        e.Name = names[d - 1];
        deviceTable().InputCount[d] = 4;
        for (int c = 0; c < 4; ++c) {
            // "IN " plus a letter plus two spaces is exactly six characters, one for each name
            // cell k from 0 to 5.
            const std::string name = std::string("IN ") + static_cast<char>('A' + c) + "  ";
            for (int k = 0; k < 6; ++k)
                ModVar::ImageOf(d).cell(ImageOffset::InputNames, c, k) =
                    static_cast<std::uint8_t>(name[static_cast<std::size_t>(k)]);
        }
        // Each of the 12 PEQ bands of every input gets gain code 158.
        for (int c = 0; c < 4; ++c)
            for (int b = 0; b < 12; ++b)
                ModVar::ImageOf(d).cell(ImageOffset::InputPeqGain, c, b) = 158;
    }
    // The hooks go in before any group window is built.
    GroupWindows::InstallHooks();

    ModAddGroup::Selection sel = ModAddGroup::InitialSelection(false, 0);
    // The members are inputs 0 and 1 of devices 1 and 2 and input 2 of device 3. StoreGroup then
    // writes the selection as group 0 with four PEQ bands.
    for (MemberSlot s :
         {ToMemberSlot(1, 0), ToMemberSlot(1, 1), ToMemberSlot(2, 0), ToMemberSlot(2, 1), ToMemberSlot(3, 2)})
        ModAddGroup::ToggleRow(sel, s);
    sel.name = "Main PA";
    sel.peqCount = 4;
    ModAddGroup::StoreGroup(0, sel);
    ChannelGroup& g = channelGroupTable()[0];
    for (int b = 0; b < 4; ++b) {
        // Each frequency is split into a high and a low byte: 3200 Hz gives 12 and 128 (12 × 256 +
        // 128), and 20000 Hz gives 78 and 32.
        const int hz = std::array<int, 4>{80, 3200, 12800, 20000}[static_cast<std::size_t>(b)];
        g.Params.FreqHi[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(hz / 256);
        g.Params.FreqLo[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(hz % 256);
        g.Params.QCode[static_cast<std::size_t>(b)] = 16;
    }
    g.Params.Type[1] = 3;
    g.Params.GainCode[0] = 42;
    g.Params.GainCode[2] = 18;
    g.Params.Type[3] = 11;
    g.Params.Gain = 121;
    g.Params.DelayLo = 12;
    // SyncGroup runs after every band, gain and delay code is set, so it works from the final
    // values.
    ModAddGroup::SyncGroup(0, false);
    // The input mute 0x01 on device 2 and the out-of-sync mark of -1 on device 3's member give the
    // window mixed states to draw.
    ModVar::ImageOf(2)[ImageOffset::InputMutes] = 0x01;
    g.area(GroupArea::OutOfSync, ToMemberSlot(3, 2)) = -1;

    FrmGroup window(0);
    window.show();
    // Level values for three of the five members; the second has both flags set.
    window.GestVuMeterGroup(ToMemberSlot(1, 0), -8, false, false);
    window.GestVuMeterGroup(ToMemberSlot(1, 1), 13, true, true);
    window.GestVuMeterGroup(ToMemberSlot(2, 0), -20, false, false);
    window.RefreshListFrmGroup();
    window.grab().save(folder + QStringLiteral("/group") + suffix);
    // The same window is grabbed a second time after it is collapsed.
    window.SetCollapsed(true);
    window.grab().save(folder + QStringLiteral("/group-collapsed") + suffix);

    FrmEditGroup edit(0);
    edit.show();
    // The cursor label's clicked signal is emitted by hand before the grab.
    emit edit.LabelCursor->clicked();
    edit.grab().save(folder + QStringLiteral("/group-edit") + suffix);

    // Group 1 starts as a copy of group 0, then gets its own name and loses its bands and every
    // member, for the edit window without bands.
    ChannelGroup& plain = channelGroupTable()[1];
    plain = channelGroupTable()[0];
    plain.Name = "Fills";
    plain.setPeqCount(0);
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        plain.setMember(s, false);
    FrmEditGroup narrow(1);
    narrow.show();
    narrow.grab().save(folder + QStringLiteral("/group-edit-narrow") + suffix);

    // The list item for device 2's input 0 is clicked before the grab.
    FrmAddGroup dialog(true, 0);
    dialog.show();
    dialog.ClickListItem(ToMemberSlot(2, 0));
    dialog.grab().save(folder + QStringLiteral("/group-settings") + suffix);
    return 0;
}
