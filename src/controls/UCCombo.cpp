// The label combo: a black rounded field with a caption and a down arrow; its owner opens the list.
#include "controls/UCCombo.h"

#include "controls/ControlStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {
constexpr quint32 ComboFill = 0x000000;
constexpr quint32 ComboBorder = 0x848182;
} // namespace

UCCombo::UCCombo(QWidget* parent) : ClickFace(parent)
{
    setCursor(ControlStyle::pointer(pointerCode_));
    // This arrow place lasts only until layoutParts, which places the arrow by the widget's real
    // size.
    arrowRect_ = ControlStyle::rect(1500, 60, 255, 135);
    resize(px(2910), px(255));
    layoutParts();
}

QFont UCCombo::captionFont() const
{
    return ControlStyle::font(fontSize_, false);
}

void UCCombo::Initialize(const QString& tCaption, int tFontSize, const QString& ttoolTip, quint32 tBackColor,
                         quint32 tForeColor, bool tEnable, float tHeight, float tWidth)
{
    // The shape gets its new size before resize, and layoutParts runs again at the end in any
    // case.
    shapeRect_ = QRect(0, 0, px(tWidth), px(tHeight));
    clickRect_ = shapeRect_;
    // The given tooltip is kept apart, so it can come back whenever the caption fits again.
    ownToolTip_ = ttoolTip;
    setToolTip(ttoolTip);
    eEnabled(tEnable);
    centre_ = 0;
    foreColour_ = tForeColor;
    // fontSize_ is set before cCaption, whose tooltip check measures the caption in that font.
    fontSize_ = tFontSize;
    cCaption(tCaption);
    backColour_ = tBackColor;
    resize(px(tWidth), px(tHeight));
    layoutParts();
    update();
}

void UCCombo::cCaption(const QString& tCaption)
{
    MyCaption = tCaption;
    updateToolTip();
    update();
}

int UCCombo::captionRoom() const
{
    // A caption may reach under half the arrow, as it always has; a cut one ends before the arrow.
    return std::max(0, shapeRect_.width() - 1 - arrowRect_.width() / 2 - captionPos_.x());
}

QString UCCombo::shownCaption() const
{
    const QFontMetrics fm(captionFont());
    const QString whole = ControlStyle::shownText(MyCaption);
    if (fm.horizontalAdvance(whole) <= captionRoom())
        return whole;
    // A caption too long for captionRoom is elided to end at the arrow's left edge, narrower than
    // the room, so a cut caption never runs under the arrow.
    return fm.elidedText(whole, Qt::ElideRight, std::max(0, arrowRect_.left() - captionPos_.x()));
}

void UCCombo::updateToolTip()
{
    // While the caption is cut, the tooltip shows it whole; once it fits, the tooltip goes back to
    // the one passed to Initialize.
    const bool cut = shownCaption() != ControlStyle::shownText(MyCaption);
    setToolTip(cut ? ControlStyle::shownText(MyCaption) : ownToolTip_);
}

void UCCombo::eEnabled(bool tEnable)
{
    // Only the click part is switched: the field keeps its look, as the windows expect.
    myEnable = tEnable;
    // setEnabled is not called here; userClick is what holds back the Click while disabled.
    MousePointer(myEnable ? 99 : 0);
}

void UCCombo::Center(int tCenter)
{
    // Each step of tCenter lifts the caption by 15 layout units.
    centre_ = tCenter;
    layoutParts();
    update();
}

void UCCombo::MousePointer(int mpointer)
{
    pointerCode_ = mpointer;
    setCursor(ControlStyle::pointer(mpointer));
}

QRect UCCombo::captionRect() const
{
    const QFontMetrics fm(captionFont());
    return QRect(captionPos_, QSize(fm.horizontalAdvance(shownCaption()), fm.height()));
}

QSize UCCombo::sizeHint() const
{
    return size();
}

void UCCombo::layoutParts()
{
    shapeRect_ = QRect(QPoint(0, 0), size());
    clickRect_ = shapeRect_;
    const QFontMetrics fm(captionFont());
    // The lift is a whole number of layout units, 15 a step.
    const int lift = px(double(qint16(15 * centre_)));
    // The caption starts 60 units from the left edge and is centred vertically before the lift.
    captionPos_ = QPoint(px(60), clickRect_.height() / 2 - fm.height() / 2 - lift);
    const QSize arrow(px(255), px(135));
    // The arrow sits 60 units in from the right edge, centred vertically.
    arrowRect_ = QRect(
        QPoint(shapeRect_.width() - arrow.width() - px(60), shapeRect_.height() / 2 - arrow.height() / 2),
        arrow);
    // The room for the caption changes with the layout, so whether it is cut, and therefore the
    // tooltip, is checked again.
    updateToolTip();
}

void UCCombo::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void UCCombo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(backColour_));
    ControlStyle::drawRoundBody(p, shapeRect_, ComboFill, ComboBorder);

    const QFont f = captionFont();
    p.setFont(f);
    p.setPen(bgrColour(foreColour_));
    const QFontMetrics fm(f);
    const QString text = shownCaption();
    // The clip matches captionRoom: the text may reach under half the arrow but no further, and
    // never past the border.
    p.setClipRect(shapeRect_.adjusted(1, 1, -arrowRect_.width() / 2, -1));
    p.drawText(captionPos_.x(), captionPos_.y() + fm.ascent(), text);
    p.setClipping(false);

    // The arrow: a small filled triangle centred in its picture.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF a = arrowRect_;
    // The triangle is 0.6 of the arrow's width unless that exceeds 1.6 times its height, and it is
    // half as tall as it is wide. For a 17 by 9 arrow, min(10.2, 14.4) gives a 10.2-wide, 5.1-high
    // triangle.
    const double w = std::min(a.width() * 0.6, a.height() * 1.6);
    const double h = w / 2.0;
    const QPointF c = a.center();
    const QPolygonF tri({QPointF(c.x() - w / 2, c.y() - h / 2), QPointF(c.x() + w / 2, c.y() - h / 2),
                         QPointF(c.x(), c.y() + h / 2)});
    p.setPen(Qt::NoPen);
    p.setBrush(bgrColour(0xC0C0C0));
    p.drawPolygon(tri);

    paintFocus(p, shapeRect_);
}

void UCCombo::userClick()
{
    if (myEnable)
        emit Click();
}

bool UCCombo::clicksOnKey(const QKeyEvent& event) const
{
    // Besides the keys ClickFace already takes, F4 and Alt+Down also click, the usual keys for
    // opening a drop-down list.
    return ClickFace::clicksOnKey(event) || event.key() == Qt::Key_F4 ||
           (event.key() == Qt::Key_Down && (event.modifiers() & Qt::AltModifier));
}
