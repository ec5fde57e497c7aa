// Renders the response plot windows (edit window plot, View All, External IR) to PNG files for checking by
// eye.
#include "controls/ControlStyle.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "platform/Dialogs.h"
#include "plots/FrmImportFdt.h"
#include "plots/FrmViewGraph.h"
#include "plots/PeqPoints.h"
#include "plots/UCPlot.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

// Writes one band of device 1 as type 0 with a Q byte of 20. The gain byte is (gainDb + 15) * 2,
// so a byte of 0 stands for -15 dB and each step for 0.5 dB: 6 dB gives 42, and -10 dB gives 10.
void SetBand(int ch, int band, int hz, double gainDb)
{
    DeviceImage& im = ModVar::ImageOf(1);
    im.setPeqType(ch, band, 0);
    im.setPeqFrequency(ch, band, hz);
    im.setPeqQByte(ch, band, 20);
    im.setPeqGainByte(ch, band, static_cast<int>((gainDb + 15.0) * 2.0));
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // std::atof gives 0 for text that is not a number, and that 0 is then used as the scale.
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    ControlStyle::setScreenScale(scale);
    // QString::arg of a double drops trailing zeros, so a scale of 1 gives "_1.png" and 1.5 gives
    // "_1.5.png".
    const QString suffix = QStringLiteral("_%1.png").arg(scale);

    deviceTable()[1].ModelType = 9; // 2 inputs, 4 outputs
    deviceTable()[1].Used = true;
    deviceTable().SelectedTab[1] = 8;
    // Both EQ bypass bytes are cleared so the bands below shape the plotted curves.
    ModVar::ImageOf(1)[ImageOffset::OutputEqBypass] = 0;
    ModVar::ImageOf(1)[ImageOffset::InputEqBypass] = 0;
    for (int o = 0; o < 8; ++o)
        ModVar::ImageOf(1)[ImageOffset::OutputGain + o] = 120; // 0 dB
    const std::array<std::pair<int, double>, 8> bands{
        {{60, 6}, {150, -4}, {400, 3}, {1000, -8}, {2500, 5}, {5000, -3}, {9000, 7}, {15000, -10}}};
    // Channel 8 gets the list in order. Channel 0 gets the frequencies in reverse, paired with
    // half the negated gain of band b: for b = 0 that is 15000 Hz at -3 dB.
    for (int b = 0; b < 8; ++b) {
        SetBand(8, b, bands[static_cast<std::size_t>(b)].first, bands[static_cast<std::size_t>(b)].second);
        SetBand(0, b, bands[static_cast<std::size_t>(7 - b)].first,
                -bands[static_cast<std::size_t>(b)].second / 2);
    }
    // All 20 band curves are computed for each channel, although only 8 bands were set, and then
    // the summed response is computed from them. Channels 1, 9, 10 and 11 get only whatever their
    // images already hold.
    for (int ch : {0, 1, 8, 9, 10, 11}) {
        for (int b = 0; b < 20; ++b)
            ModGraph::ComputePeqBandCurve(1, b, ch);
        ModGraph::ComputeChannelResponse(1, ch);
        PeqPoints::SetCursorFlag(1, ch, true);
    }

    UCPlot plot;
    // Sized through px so the plot scales with the screen scale set above.
    plot.resize(ControlStyle::px(16800), ControlStyle::px(4770));
    plot.Inizialize(1);
    plot.SetLabelCursor(1);
    plot.SetAllPosCursor(1, 8);
    plot.PrintExtIR(1, 8);
    plot.RefreshPlot(1, 8);
    SaveInTemp(plot, QStringLiteral("plot_magnitude") + suffix);
    // Switches the plot to its second view, which the file name calls phase, and grabs the same
    // widget again.
    plot.PlotMenuItemSelected(1);
    SaveInTemp(plot, QStringLiteral("plot_phase") + suffix);

    workspaceTables().ViewAllSelection[1][0] = 1;
    workspaceTables().ViewAllSelection[1][8] = 1;
    workspaceTables().ViewAllSelection[1][9] = 1;
    // One selection marks the entry 16 + 8 * 1 + 1 = 25 of device 1's View All table.
    workspaceTables().ViewAllSelection[1][16 + 8 * 1 + 1] = 1;
    FrmViewGraph view(1, 8, nullptr);
    SaveInTemp(view, QStringLiteral("view_all") + suffix);

    // A tab-separated response in the system temp folder, read back by the import window below.
    const QString txt = QDir::temp().filePath(QStringLiteral("gallery_ir.txt"));
    QFile f(txt);
    // If the file cannot be opened it is not written, and the import below still runs without it.
    if (f.open(QIODevice::WriteOnly)) {
        f.write("Freq\tdB\tdeg\tcoh\r\nx\r\n");
        // Frequencies rise by 2% per line from 10 Hz to below 24000 Hz. Level and phase follow the
        // octaves from 1 kHz: at 1 kHz both are 0, and at 2 kHz the level is 4*sin(2), about 3.6
        // dB, and the phase is -40 degrees.
        for (double hz = 10; hz < 24000; hz *= 1.02) {
            const double oct = std::log2(hz / 1000.0);
            f.write(QByteArray::number(hz) + "\t" + QByteArray::number(4 * std::sin(oct * 2)) + "\t" +
                    QByteArray::number(-40 * oct) + "\t1\r\n");
        }
        f.close();
    }
    FrmImportFdt import(1, 8, nullptr);
    // The first picture is taken before any file has been read.
    SaveInTemp(import, QStringLiteral("import_stored") + suffix);
    // Answers Open with the file written above instead of showing a dialog, and answers every
    // message with Ok.
    struct OneFile : Dialogs::Responder
    {
        QString path;
        Dialogs::Answer message(const QString&, const QString&, Dialogs::Buttons, Dialogs::Icon) override
        {
            return Dialogs::Answer::Ok;
        }
        std::optional<QString> openFile(const QString&, const QString&, const QString&, int) override
        {
            return path;
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&,
                                        const QString&) override
        {
            return std::nullopt;
        }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    } responder;
    responder.path = txt;
    Dialogs::Install(&responder);
    import.clickOpen();
    import.SmoothingMenuItemSelected(3);
    import.Timer1Tick();
    SaveInTemp(import, QStringLiteral("import_read") + suffix);
    // Removed before responder goes out of scope at the end of main.
    Dialogs::Install(nullptr);
    return 0;
}
