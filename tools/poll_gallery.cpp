// Renders the monitor window with 32 simulated amplifiers, polled over loopback, to PNG files.
#include "app/FrmMonitorMeter.h"
#include "app/FrmSearch.h"
#include "app/ModPoll.h"
#include "controls/ControlStyle.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"
#include "link/ModRxTx.h"
#include "platform/TcpLink.h"
#include "sim/lib/Simulator.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // Pictures go to the first argument, or to /tmp when none is given.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");

    Sim::SimOptions options;
    // Both ports are given as 0; the port in use is read back with sim.Port() once the simulator
    // has started.
    options.port = 0;
    options.discoveryPort = 0;
    for (int i = 0; i < 32; ++i) {
        Sim::AmpConfig c;
        c.announce = false;
        c.name = "AMP " + std::to_string(i + 1);
        options.amps.push_back(c);
    }
    Sim::Simulator sim(options);
    std::string error;
    // If the simulator cannot start, the tool stops with exit code 1 before any window is built.
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    // Set before tcp.Init() and the connects below.
    qputenv("XRA_TCP_PORT", QByteArray::number(sim.Port()));

    TcpLink tcp;
    tcp.Init();
    // Only the TCP link is installed; the second slot stays null.
    ModRxTx::links() = {&tcp, nullptr};
    // Devices are numbered 1..32 and map to the simulator's amplifiers 0..31.
    for (int d = 1; d <= 32; ++d) {
        DeviceListEntry& e = deviceTable()[d];
        e.Used = true;
        e.ModelType = 12;
        e.LinkKind = LinkKindLan;
        e.Address = sim.Amp(static_cast<size_t>(d - 1)).Address();
        e.Name = "AMP " + std::to_string(d);
        e.MonitorCell = NotPlaced;
        ModDevice::InitNewDevice(d);
        // Connected is set only when Connect returns 0. Device 7 is left false even when its
        // connect succeeds.
        if (tcp.Connect(d, e.Address, TcpLink::DefaultPort, 2000) == 0)
            e.Connected = d != 7; // one amplifier left off-line
        ModRxTx::state().DeviceAddress[d] = 1;
        // Moving levels, a clip, a limiter at work, some mutes.
        Sim::SimAmp& amp = sim.Amp(static_cast<size_t>(d - 1));
        // Each device gets its own spread of levels: for d = 1 and k = 0 the three bytes are 23,
        // 17 and 31. The three groups stay within 20..63, 10..63 and 30..59.
        for (int k = 0; k < 8; ++k) {
            amp.SetMeterByte(k, 20 + (d * 3 + k * 5) % 44);
            amp.SetMeterByte(8 + k, 10 + (d * 7 + k * 3) % 54);
            amp.SetMeterByte(32 + k, 30 + (d + k) % 30);
        }
        amp.SetMeterByte(1, 0x40 | 62);
        amp.SetMeterByte(64, 0x80 | 40);
        // Every third device gets input mute bits 0x05 and every fourth device gets output mute
        // bit 0x02; all others are unmuted.
        ModVar::ImageOf(d)[ImageOffset::InputMutes] = static_cast<std::uint8_t>(d % 3 == 0 ? 0x05 : 0);
        ModVar::ImageOf(d)[ImageOffset::OutputMutes] = static_cast<std::uint8_t>(d % 4 == 0 ? 0x02 : 0);
    }
    workspaceTables().MonitorMeterPointIn[3] = 1;

    for (const double scale : {1.0, 1.5}) {
        ControlStyle::setScreenScale(scale);
        // Reset before each window is built, so both scales start from the same stored size.
        workspaceTables().MonitorWindowSize = {16820.0f, 22850.0f};
        FrmMonitorMeter window;
        window.show();
        // One poll pass and one event pass happen before the grab.
        ModPoll::Tick();
        app.processEvents();
        // The scale is written with one decimal, so the files are named poll_monitor_1.0.png and
        // poll_monitor_1.5.png.
        const QString path = QStringLiteral("%1/poll_monitor_%2.png").arg(dir).arg(scale, 0, 'f', 1);
        const QPixmap shot = window.grab();
        shot.save(path);
        // The first frames at full size, to read the captions.
        shot.copy(0, 0, shot.width() / 2, shot.height() / 5)
            .save(QString(path).replace(".png", "_detail.png"));
        std::printf("%s\n", qPrintable(path));
        FrmSearch search(nullptr);
        search.show();
        app.processEvents();
        const QString searchPath = QStringLiteral("%1/poll_search_%2.png").arg(dir).arg(scale, 0, 'f', 1);
        search.grab().save(searchPath);
        std::printf("%s\n", qPrintable(searchPath));
    }
    // The link table is emptied before the simulator stops.
    ModRxTx::links() = {};
    sim.Stop();
    return 0;
}
