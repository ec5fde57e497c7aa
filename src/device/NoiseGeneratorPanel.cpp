// The noise generator panel: built once, its width and switches placed by the model.
#include "device/NoiseGeneratorPanel.h"

#include "controls/UCKnob.h"
#include "device/FrmXRA8Layout.h"
#include "device/FrmXRA8Parts.h"

#include <QString>

using EditParts::MakeCaption;
using EditParts::MakePanel;
using EditParts::Place;
using EditParts::PlaceOf;

// Places are in twips, as EditLayout::TwipRect holds them. Rows are 360 twips apart; each 150-twip
// lamp starts 45 below its caption's top, so row 1's lamp spans 405..555.
NoiseGeneratorPanel::NoiseGeneratorPanel(QWidget* page)
{
    frame_ = MakePanel(page, QStringLiteral("Noise Generator"), 60, 4050, 3735, 1455);
    level_ = EditParts::MakeKnob(frame_, Qt::Horizontal, 41, {120, 2090}, 450);
    levelText_ = MakeCaption(frame_, QStringLiteral("0 dB"), 120, 870, 1860, 255, 0xFFFFFF);
    switches_ = new QWidget(frame_);
    Place(switches_, 2910, 300, 735, 1035);
    static const char* const rows[3] = {"OFF", "WHITE", "PINK"};
    for (int r = 0; r < 3; ++r) {
        lamps_[static_cast<std::size_t>(r)] = MakePanel(switches_, QString(), 0, 45 + 360 * r, 150, 150);
        auto* c = MakeCaption(switches_, QString::fromLatin1(rows[r]), 195, 360 * r, 540, 240, 0xC0C0C0,
                              Qt::AlignLeft | Qt::AlignVCenter, 7.5, r == 0);
        // Row 0's caption is the on/off switch. Rows 1 and 2 fill types_[0] and types_[1], so
        // type(0) is "WHITE" and type(1) is "PINK".
        if (r == 0)
            onOff_ = c;
        else
            types_[static_cast<std::size_t>(r - 1)] = c;
    }
}

// Width and switch position change only for mode 0 or at most four inputs. Otherwise the frame
// keeps whatever place it already has. The frame's height and the switches' top are never changed
// here.
void NoiseGeneratorPanel::place(int mode, int inputs)
{
    const EditLayout::NoisePanel panel = EditLayout::NoisePanelFor(mode, inputs);
    EditLayout::TwipRect r = PlaceOf(frame_);
    if (mode == 0 || inputs <= 4) {
        r.width = panel.width;
        Place(frame_, r);
        EditParts::MoveTo(switches_, panel.switchLeft, PlaceOf(switches_).top);
    }
}
