// A row of channel link buttons: one mono button a channel, one pair button a stereo pair.
#include "controls/UCLink.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/CaptionTables.h"

#include <QPainter>

using ControlStyle::px;

namespace {

constexpr quint32 RowBack = 0x141414;
constexpr float ButtonHeight = 255;

// Holds how many mono and pair buttons show, their width and pitch, and the width given to pair
// buttons that stay hidden.
struct RowLayout
{
    int monoShown;
    float monoWidth;
    float monoStep;
    int pairShown;
    float pairWidth;
    float pairStep;
    float pairHiddenWidth;
};

// Layout of the row by channel count; nullptr for a count the row does not know.
const RowLayout* layoutFor(int count)
{
    static const RowLayout two{2, 380, 420, 1, 840, 910, 600};
    static const RowLayout four{4, 380, 420, 2, 840, 910, 600};
    // With eight channels, mono button i starts at 30 + 210 * i (button 3 at 660), and pair j
    // starts at 1830 + 480 * j.
    static const RowLayout eight{8, 195, 210, 4, 435, 480, 435};
    switch (count) {
    case 2:
        return &two;
    case 4:
        return &four;
    case 8:
        return &eight;
    default:
        return nullptr;
    }
}

QString caption(CaptionTables::Captions table, int index)
{
    return QString::fromUtf8(CaptionTables::CaptionAt(table, index));
}

} // namespace

UCLink::UCLink(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < MonoCount; ++i) {
        mono_[i] = new UCButton(this);
        // The constructor lays the buttons out in the eight-channel arrangement.
        mono_[i]->setGeometry(ControlStyle::rect(30 + 210 * i, 0, 195, 255));
        // Each lambda captures its own index, so a click reports the button's position in the row.
        connect(mono_[i], &UCButton::Click, this, [this, i] { emit MonoLinkClick(i); });
    }
    for (int j = 0; j < PairCount; ++j) {
        pair_[j] = new UCButton(this);
        pair_[j]->setGeometry(ControlStyle::rect(1830 + 480 * j, 0, 435, 255));
        connect(pair_[j], &UCButton::Click, this, [this, j] { emit StereoLinkClick(j); });
    }
    // Only the first mono button gets a caption here; the others keep UCButton's defaults until
    // Initialize.
    mono_[0]->Initialize(QStringLiteral("A"), 8, QString(), 0, RowBack, 0x000000, true, ButtonHeight, 195);
    mono_[0]->move(px(30), 0);
    resize(px(3795), px(345));
}

QString UCLink::monoCaption(int index) const
{
    // The channel type selects the half of each table: type 1 reads letters 8..15 and pair
    // captions 4..7.
    return caption(CaptionTables::ChannelLetters, typeChn_ * 8 + index);
}

QString UCLink::pairCaption(int index) const
{
    return caption(CaptionTables::ChannelPairCaptions, typeChn_ * 4 + index);
}

void UCLink::Initialize(int ttypeChn, int tnumChn)
{
    typeChn_ = ttypeChn;
    numChn_ = tnumChn;
    // For an unknown count, the type and count are still stored and the widget is resized, but no
    // button changes.
    if (const RowLayout* row = layoutFor(tnumChn)) {
        for (int i = 0; i < MonoCount; ++i) {
            UCButton& b = *mono_[i];
            b.Initialize(monoCaption(i), 8, QString(), 0, RowBack, 0x000000, true, ButtonHeight,
                         row->monoWidth);
            const bool shown = i < row->monoShown;
            // Hidden buttons keep their old position.
            if (shown)
                b.move(px(30 + row->monoStep * i), 0);
            b.setVisible(shown);
        }
        for (int j = 0; j < PairCount; ++j) {
            UCButton& b = *pair_[j];
            const bool shown = j < row->pairShown;
            b.Initialize(pairCaption(j), 8, QString(), 0, RowBack, 0x000000, true, ButtonHeight,
                         shown ? row->pairWidth : row->pairHiddenWidth);
            if (shown)
                b.move(px(1830 + row->pairStep * j), 0);
            b.setVisible(shown);
        }
    }
    // The row keeps the same width of 3795 units whatever the count.
    resize(px(3795), height());
}

void UCLink::SetBtnMn(int index, int status, int enabled)
{
    if (index < 0 || index >= MonoCount)
        return;
    // The caption for the current channel type is passed along with the status.
    mono_[index]->eStatus(status, monoCaption(index));
    // Any nonzero value enables the button.
    mono_[index]->eEnabled(enabled != 0);
}

void UCLink::SetBtnSt(int index, int status, int enabled)
{
    if (index < 0 || index >= PairCount)
        return;
    pair_[index]->eStatus(status, pairCaption(index));
    pair_[index]->eEnabled(enabled != 0);
}

UCButton* UCLink::monoButton(int index) const
{
    return index >= 0 && index < MonoCount ? mono_[index] : nullptr;
}

UCButton* UCLink::pairButton(int index) const
{
    return index >= 0 && index < PairCount ? pair_[index] : nullptr;
}

void UCLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ControlStyle::bgrColour(RowBack));
}
