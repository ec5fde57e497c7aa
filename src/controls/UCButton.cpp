// The program's flat button: a rounded body, grey or orange by its status, a centred caption.
#include "controls/UCButton.h"

#include "controls/ControlStyle.h"

#include <QFontMetrics>
#include <QPainter>

using namespace ControlStyle;

UCButton::UCButton(QWidget* parent) : ClickFace(parent)
{
    setToolTip(QStringLiteral("Polarity"));
    setCursor(pointer(pointerCode_));
    shapeRect_ = ControlStyle::rect(0, 0, 885, 255);
    clickRect_ = ControlStyle::rect(0, 0, 885, 225);
    setCaptionText(QStringLiteral("EDIT"));
    resize(px(945), px(315));
    layoutParts();
}

void UCButton::Initialize(const QString& tCaption, int tFontSize, const QString& ttoolTip, int tStatus,
                          quint32 tBackColor, quint32 tForeColor, bool tEnable, float tHeight, float tWidth)
{
    // shapeRect_ already has the new size before resize, so resizeEvent finds the two equal and
    // leaves the layout to the explicit layoutParts call below.
    shapeRect_ = QRect(0, 0, px(tWidth), px(tHeight));
    clickRect_ = shapeRect_;
    setToolTip(ttoolTip);
    eEnabled(tEnable);
    // fontSize_ must be set before eStatus, which measures the caption in that font to centre it.
    fontSize_ = tFontSize;
    foreColour_ = tForeColor;
    eStatus(tStatus, tCaption);
    backColour_ = tBackColor;
    resize(px(tWidth), px(tHeight));
    layoutParts();
    update();
}

void UCButton::eStatus(int tStatus, const QString& tCaption)
{
    myStatus = tStatus;
    setCaptionText(tCaption);
    MyCaption = tCaption;
    const QFontMetrics fm(ControlStyle::font(fontSize_, true));
    // Only the horizontal place is centred again; the vertical one stays as layoutParts left it.
    // Example: a 60-pixel body with a 20-pixel caption gives x 20.
    captionPos_.setX(shapeRect_.width() / 2 - fm.horizontalAdvance(shownCaption_) / 2);
    update();
}

void UCButton::cCaption(const QString& tCaption)
{
    setCaptionText(tCaption);
    // captionPos_ is left alone, so a longer caption grows to the right from the old left edge.
    MyCaption = tCaption;
    update();
}

void UCButton::eEnabled(bool tEnable)
{
    myEnable = tEnable;
    // Disabling shows pointer 0 and switches the widget off as well; enabling shows pointer 99.
    MousePointer(myEnable ? 99 : 0);
    setEnabled(tEnable);
}

void UCButton::MousePointer(int mpointer)
{
    pointerCode_ = mpointer;
    setCursor(pointer(mpointer));
}

void UCButton::setCaptionPointSize(double pointSize)
{
    fontSize_ = pointSize;
    layoutParts();
    update();
}

quint32 UCButton::fillColour() const
{
    return myStatus == 1 ? LitFill : UnlitFill;
}

quint32 UCButton::borderColour() const
{
    // When lit, the border takes the fill colour, so no separate edge shows.
    return myStatus == 1 ? LitFill : UnlitBorder;
}

QRect UCButton::captionRect() const
{
    const QFontMetrics fm(ControlStyle::font(fontSize_, true));
    return QRect(captionPos_, QSize(fm.horizontalAdvance(shownCaption_), fm.height()));
}

QSize UCButton::sizeHint() const
{
    return size();
}

void UCButton::setCaptionText(const QString& text)
{
    shownCaption_ = shownText(text);
}

void UCButton::layoutParts()
{
    // Shape and click areas both take the whole widget, and the caption is centred both ways in
    // it.
    shapeRect_ = QRect(QPoint(0, 0), size());
    clickRect_ = shapeRect_;
    const QFontMetrics fm(ControlStyle::font(fontSize_, true));
    captionPos_ = QPoint(shapeRect_.width() / 2 - fm.horizontalAdvance(shownCaption_) / 2,
                         clickRect_.height() / 2 - fm.height() / 2);
}

void UCButton::resizeEvent(QResizeEvent*)
{
    // Qt delivers the resize of a hidden button when it is first shown; the size was laid out
    // already then, and laying it out again would re-centre a caption set by cCaption meanwhile.
    if (size() == shapeRect_.size())
        return;
    layoutParts();
}

void UCButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QWidget::rect(), bgrColour(backColour_));
    drawRoundBody(p, shapeRect_, fillColour(), borderColour());
    const QFont f = ControlStyle::font(fontSize_, true);
    p.setFont(f);
    p.setPen(bgrColour(foreColour_));
    const QFontMetrics fm(f);
    // drawText takes a baseline, so the ascent is added to the caption's top.
    p.drawText(captionPos_.x(), captionPos_.y() + fm.ascent(), shownCaption_);
    paintFocus(p, shapeRect_);
}

void UCButton::userClick()
{
    // A disabled button emits no Click, whatever reached userClick.
    if (myEnable)
        emit Click();
}
