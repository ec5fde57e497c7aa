// Renders the edit window for a 2-, 4- and 8-channel model, every page, to PNG files.
//   edit_gallery [folder] [scale]
#include "controls/ControlStyle.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    ControlStyle::setScreenScale(scale);
    QDir().mkpath(folder);
    struct Model
    {
        int type;
        const char* name;
    };
    // Each model takes its own device table slot, counting up from 1, and keeps it for all of its
    // pages.
    const Model models[] = {{5, "2ch"}, {12, "4ch"}, {10, "4ch-hask"}, {9, "golm"}, {8, "brix"}, {7, "8ch"}};
    int slot = 1;
    for (const Model& m : models) {
        DeviceListEntry& e = deviceTable()[slot];
        e.Used = true;
        e.ModelType = static_cast<std::int16_t>(m.type);
        e.Name = std::string("Stage ") + m.name;
        e.LinkKind = LinkKindLan;
        e.Address = "192.168.0.20";
        // The name is written again after InitNewDevice, so the pictures show this name whatever
        // that call leaves in the entry.
        ModDevice::InitNewDevice(slot);
        e.Name = std::string("Stage ") + m.name;
        ModVar::SettingsOf(slot)[SettingsOffset::Standby] = 0;
        if (m.type == 8)
            ModVar::ImageOf(slot)[ImageOffset::OutputMode] = 1; // both outputs in two bands
        if (m.type == 12)
            ModVar::ImageOf(slot)[ImageOffset::XoverMode] = 2; // output 1 in MIR mode
        if (m.type == 7)
            ModVar::ImageOf(slot)[ImageOffset::XoverMode] = 1; // output 1 with a FIR crossover
        // For each of pages 17, 16, 0 and 8, SelectedTab is set before the window opens and
        // SetPageTab is called after.
        for (int t : {17, 16, 0, 8}) {
            deviceTable().SelectedTab[slot] = static_cast<std::int16_t>(t);
            OpenEditWindow(slot);
            FrmXRA8* w = EditWindow();
            w->SetPageTab(slot, t);
            // For example /tmp/edit-2ch-tab17-x1.png at scale 1; each path is printed once the
            // picture is saved.
            const QString file = QStringLiteral("%1/edit-%2-tab%3-x%4.png")
                                     .arg(folder, QString::fromLatin1(m.name))
                                     .arg(t)
                                     .arg(scale);
            w->grab().save(file);
            std::printf("%s\n", file.toLocal8Bit().constData());
        }
        ++slot;
    }
    // The window is closed only once, after the last picture of the last model.
    CloseEditWindow();
    return 0;
}
