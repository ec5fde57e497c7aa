// Shows every control of the interface kit in its states and saves the picture (screenshot check).
#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "controls/FrmWarning.h"
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCLatencyShow.h"
#include "controls/UCLink.h"
#include "controls/UCMeterChn.h"
#include "controls/UCMeterLabel.h"
#include "controls/UCShapeText.h"
#include "controls/UCTextUpDown.h"
#include "core/ModCommon.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>

#include <cstdio>

namespace {

// Makes a W as a child of parent, so the page deletes it, and moves it to (x, y). W needs a
// constructor taking a QWidget*.
template <typename W> W* place(QWidget* parent, int x, int y)
{
    auto* w = new W(parent);
    w->move(x, y);
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // The first argument is the picture file itself, not a folder. The default scale here is 1.5.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/controls.png");
    ControlStyle::setScreenScale(argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.5);
    // Device 2 is given amplifier gain 1 and every other device 0, so output meters of the two
    // devices are scaled differently.
    ControlHooks::hooks().outputMeterScale = [](int device) {
        return ModCommon::OutputMeterScaleFromAmpGain(device == 2 ? 1 : 0);
    };

    // The page lives on the stack. Every control made by place is its child and is deleted with
    // it.
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    // All three bytes of 0x141414 are equal, so the colour is the same in either byte order.
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(0x141414));
    page.setPalette(pal);
    // The page size is in plain pixels; it does not follow the screen scale.
    page.resize(1500, 1250);

    // y moves down the page: 22 pixels from each title to its row, then about 40 to the next
    // title.
    int y = 10;
    GalleryTitle(&page, "UCButton: unlit, lit, disabled, focused; UCCombo: plain, Center(1), disabled", 10,
                 y);
    y += 22;
    int x = 10;
    // x and y are captured by reference. Each button sits at the current x, and x then moves right
    // by its width plus 10. The button is returned so that one of them can take the focus later.
    const auto button = [&](const QString& caption, int status, bool enabled) {
        auto* b = place<UCButton>(&page, x, y);
        b->Initialize(caption, 8, QString(), status, 0x141414, 0x000000, enabled, 255, 885);
        x += b->width() + 10;
        return b;
    };
    button("OFF", 0, true);
    button("ON", 1, true);
    button("LOCKED", 1, false);
    UCButton* focused = button("LOW LATENCY", 0, true);
    for (int c = 0; c < 3; ++c) {
        auto* combo = place<UCCombo>(&page, x, y);
        // The three combos get "-24dB/oct LR", "IIR" and "Bypass". Only the third (c == 2) is
        // disabled.
        combo->Initialize(c == 0   ? "-24dB/oct LR"
                          : c == 1 ? "IIR"
                                   : "Bypass",
                          8, QString(), 0x141414, 0xC0C0C0, c != 2, 255, 1815);
        // Only the middle combo gets Center(1).
        if (c == 1)
            combo->Center(1);
        x += combo->width() + 10;
    }

    y += 40;
    GalleryTitle(&page, "UCShapeText: enabled, disabled; UCTextUpDown: enabled, disabled", 10, y);
    y += 22;
    x = 10;
    // In each pair, e == 0 is enabled and e == 1 is disabled.
    for (int e = 0; e < 2; ++e) {
        auto* t = place<UCShapeText>(&page, x, y);
        t->Initialize(e == 0 ? "20000" : "20", 0x141414, 0xFFFFFF, 0, 0, e == 0, 285, 885);
        x += t->width() + 10;
    }
    for (int e = 0; e < 2; ++e) {
        // The enabled box shows 8 and the disabled one 48.
        auto* u = place<UCTextUpDown>(&page, x, y);
        u->Initialize(e == 0 ? "8" : "48", 0x141414, 0xC0C0C0, 0, e == 0, 2, 48, e == 0 ? 8 : 48, 285, 1100);
        x += u->width() + 10;
    }

    y += 40;
    GalleryTitle(&page, "UCLink: 8 inputs (B and C&D lit), 4 outputs (1&2 lit and locked), 2 outputs", 10, y);
    y += 22;
    auto* linkIn = place<UCLink>(&page, 10, y);
    linkIn->Initialize(0, 8);
    linkIn->SetBtnMn(1, 1, 1);
    linkIn->SetBtnSt(1, 1, 1);
    // The link controls sit side by side, each spaced by the width of the first plus 10.
    auto* linkOut = place<UCLink>(&page, 10 + linkIn->width() + 10, y);
    linkOut->Initialize(1, 4);
    linkOut->SetBtnSt(0, 1, 0);
    auto* linkTwo = place<UCLink>(&page, 10 + 2 * (linkIn->width() + 10), y);
    linkTwo->Initialize(1, 2);
    linkTwo->SetBtnMn(0, 1, 1);

    y += 40;
    GalleryTitle(&page, "UCLatencyShow: 8 input cells (C and F marked), 4 output cells", 10, y);
    y += 22;
    auto* lat = place<UCLatencyShow>(&page, 10, y);
    lat->Inizialize(8);
    for (int i = 0; i < 8; ++i)
        lat->SetLatency(i, QString::number(1.25 * i, 'f', 2), i == 2 || i == 5 ? 1 : 0);
    // latencySide returns 1 from here on, which covers latOut and anything painted later.
    ControlHooks::hooks().latencySide = [] { return 1; };
    auto* latOut = place<UCLatencyShow>(&page, 20 + lat->width(), y);
    latOut->Inizialize(4);
    for (int i = 0; i < 4; ++i)
        latOut->SetLatency(i, "0.67", i == 0 ? 1 : 0);

    // This step is 50 rather than 40, leaving room for the taller latency cells.
    y += 50;
    GalleryTitle(&page, "UCBlock: mode 0, mode 1 (mutes 8 and 10), mode 3 (mute 13), mode 2 locked", 10, y);
    y += 22;
    x = 10;
    // Each row holds the five InitializeParam arguments for one block.
    const int blockArgs[4][5] = {{0, 0, 1, 0, 0}, {1, 0, 2, 5, 0}, {3, 1, 2, 32, 0}, {2, 0, 0, 3, 1}};
    for (int i = 0; i < 4; ++i) {
        // The blocks form a 2 by 2 grid. i % 2 picks the column, 740 apart, and i / 2 picks the
        // row, 250 apart. Block 3 lands at (x + 740, y + 250).
        auto* b = place<UCBlock>(&page, x + (i % 2) * 740, y + (i / 2) * 250);
        b->InitializeParam(blockArgs[i][0], blockArgs[i][1], blockArgs[i][2], blockArgs[i][3],
                           blockArgs[i][4]);
    }

    // 510 clears both rows of blocks: 2 × 250, plus 10.
    y += 510;
    GalleryTitle(&page, "UCMeterLabel: input -6 dB clip, output 46 dBu scale in dBu / Vrms / W@4; UCMeterChn",
                 10, y);
    y += 22;
    x = 10;
    struct MeterCase
    {
        int device, ch, level, clip, lim, scale;
    };
    const MeterCase meters[] = {
        {1, 2, -6, 1, 0, 0}, {2, 8, 12, 0, 1, 5}, {2, 9, 3, 0, 0, 2}, {1, 10, -40, 0, 0, 3}};
    for (const MeterCase& m : meters) {
        // The hook captures the device by value, so it keeps this case's device after the loop
        // moves on.
        ControlHooks::hooks().currentDevice = [d = m.device] { return d; };
        auto* meter = place<UCMeterLabel>(&page, x, y);
        meter->SetLabelScale(m.scale);
        meter->GestVuMeterLev(m.device, m.ch, m.level, m.clip, m.lim);
        x += meter->width() + 20;
    }
    // The hook is reset to device 1 for the two UCMeterChn meters.
    ControlHooks::hooks().currentDevice = [] { return 1; };
    auto* chn = place<UCMeterChn>(&page, x, y);
    chn->ChangeLabelMeterType(9);
    chn->SetLabelScale(5);
    chn->GestVuMeterLev(1, 9, 0, 9, 0, 0);
    chn->GestVuMeterLev(1, 9, 1, 0, 0, 1);
    chn->GestVuMeterLev(1, 9, 2, -20, 0, 1);
    auto* chnIn = place<UCMeterChn>(&page, x + chn->width() + 20, y);
    chnIn->ChangeLabelMeterType(1);
    chnIn->SetLabelScale(1);
    chnIn->GestVuMeterLev(1, 1, 0, 15, 1, 0);
    chnIn->GestVuMeterLev(1, 1, 1, -3, 1, 0);
    chnIn->GestVuMeterLev(1, 1, 2, -30, 1, 0);

    // Focus is set once the page is shown, and events are processed so the focused button is
    // painted before the grab.
    page.show();
    focused->setFocus();
    QApplication::processEvents();

    // The dialogs are windows of their own: grab them and lay them beside the page.
    FrmWarning xover;
    FrmWarningAEQ aeq;
    // The tick box is clicked so that the picture shows it ticked.
    aeq.dontAskBox()->click();
    FrmWarningExt ext;
    const QList<QDialog*> dialogs{&xover, &aeq, &ext};
    QList<QPixmap> shots;
    int dialogsWidth = 0;
    // Each dialog is shown and given its events before the grab. dialogsWidth keeps the widest.
    for (QDialog* d : dialogs) {
        d->show();
        QApplication::processEvents();
        shots << d->grab();
        dialogsWidth = std::max(dialogsWidth, shots.back().width());
    }

    // The page is grabbed only after the dialogs have had their events processed.
    const QPixmap pageShot = page.grab();
    int dialogsHeight = 0;
    // Each dialog takes its height plus 30: 18 for its title above it and 12 of gap. Heights 200,
    // 150 and 100 give 540.
    for (const QPixmap& s : shots)
        dialogsHeight += s.height() + 30;
    // The image is the page, then a 30 pixel band, then the widest dialog. It is as tall as the
    // page or the dialog column plus 20, whichever is greater.
    QImage all(pageShot.width() + dialogsWidth + 30, std::max(pageShot.height(), dialogsHeight + 20),
               QImage::Format_RGB32);
    // A dark grey background shows wherever neither the page nor a dialog is drawn.
    all.fill(QColor(40, 40, 40));
    QPainter p(&all);
    p.drawPixmap(0, 0, pageShot);
    int dy = 10;
    p.setPen(Qt::white);
    for (int i = 0; i < shots.size(); ++i) {
        // Each title's baseline sits 12 below dy and its picture 18 below. dy then moves down by
        // the picture's height plus 30.
        p.drawText(pageShot.width() + 15, dy + 12, dialogs[i]->windowTitle());
        p.drawPixmap(pageShot.width() + 15, dy + 18, shots[i]);
        dy += shots[i].height() + 30;
    }
    // The painter is ended before the image is saved.
    p.end();
    // If the file cannot be written, the program reports it and exits with 1.
    if (!all.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
