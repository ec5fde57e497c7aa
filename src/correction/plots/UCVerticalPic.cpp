// The wizard's vertical tabs and label combos.
#include "correction/plots/UCVerticalPic.h"

#include "controls/ControlStyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using ControlStyle::bgrColour;
using ControlStyle::px;

// The default size is 195 × 1455 layout units.
UCVerticalPic::UCVerticalPic(QWidget* parent) : QWidget(parent)
{
    resize(px(195), px(1455));
}

void UCVerticalPic::InitPic(const QString& strName, bool valStatus)
{
    caption_ = strName;
    selected_ = valStatus;
    SelectPic(valStatus);
}

// Records the size at which the title is shown, so titleDrawn() turns false after any resize until
// this runs again. The text is black when selected and grey otherwise.
void UCVerticalPic::SelectPic(bool valStatus)
{
    selected_ = valStatus;
    shownSelected_ = valStatus;
    textColour_ = valStatus ? 0x000000 : 0xA0A0A0;
    titleDrawn_ = true;
    titleSize_ = size();
    update();
}

void UCVerticalPic::resizeEvent(QResizeEvent*)
{
    // The background is stretched again; the title comes back with the next SelectPic.
    update();
}

// Flips only the logical state and emits it. The painted background changes only when the owner
// calls SelectPic.
void UCVerticalPic::mousePressEvent(QMouseEvent*)
{
    selected_ = !selected_;
    emit SelectedPic(selected_);
}

void UCVerticalPic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(bgrColour(shownSelected_ ? 0x1CA0FA : 0x464646));
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    if (!titleDrawn() || caption_.isEmpty())
        return;
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    // The pixel size is 200 / 15 ≈ 13.33 times the screen scale, rounded and at least 1. For
    // example, a scale of 1.5 gives 20.
    f.setPixelSize(std::max(1, int(std::lround(200.0 / 15.0 * ControlStyle::screenScale()))));
    p.setFont(f);
    p.setPen(bgrColour(textColour_));
    const int w = QFontMetrics(f).horizontalAdvance(caption_);
    // Reads upward, centred along the bar, glyph tops towards the left edge.
    p.translate(0, height() / 2.0 + w / 2.0);
    p.rotate(-90);
    p.drawText(QRect(0, 0, w, width()), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

UCComboLabel::UCComboLabel(QWidget* parent) : QWidget(parent)
{
    setCursor(ControlStyle::pointer(99));
    // The default size is 2910 × 270 layout units, with a hand cursor like the scroll bar's.
    resize(px(2910), px(270));
}

// Sizes are layout units passed through px. cCaption and the final update() both queue a repaint
// with the new colours.
void UCComboLabel::Initialize(const QString& tCaption, int tFontSize, const QString& ttoolTip,
                              quint32 tBackColor, quint32 tForeColor, bool tEnable, float tHeight,
                              float tWidth)
{
    setToolTip(ttoolTip);
    eEnabled(tEnable);
    fore_ = tForeColor;
    fontSize_ = tFontSize;
    cCaption(tCaption);
    back_ = tBackColor;
    resize(px(tWidth), px(tHeight));
    update();
}

void UCComboLabel::cCaption(const QString& tCaption)
{
    captionText_ = tCaption;
    update();
}

// A disabled label shows cursor 0 and swallows clicks without emitting Click.
void UCComboLabel::eEnabled(bool tEnable)
{
    clickEnabled_ = tEnable;
    setCursor(ControlStyle::pointer(tEnable ? 99 : 0));
}

void UCComboLabel::mousePressEvent(QMouseEvent*)
{
    if (clickEnabled_)
        emit Click();
}

void UCComboLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(back_));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(bgrColour(0x848182));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFont f = ControlStyle::font(fontSize_, false);
    p.setFont(f);
    p.setPen(bgrColour(fore_));
    const int th = QFontMetrics(f).height();
    // The caption sits 60 units in, centred a little above the middle as the design has it.
    const int top = (height() - th) / 2 - px(15) / 2;
    p.drawText(QRect(px(60), top, width() - px(60), th), Qt::AlignLeft | Qt::AlignVCenter, captionText_);
}
