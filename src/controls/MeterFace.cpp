// The drawing shared by the level meters: LED shapes and caption labels, repainted on change only.
#include "controls/MeterFace.h"

#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "controls/MeterLogic.h"

#include <QPaintEvent>
#include <QPainter>

using ControlStyle::bgrColour;

namespace {
// Background and caption colours are in the blue-green-red order that bgrColour takes.
constexpr quint32 FaceBack = 0x141414;
constexpr quint32 LabelGrey = 0x808080;
} // namespace

QRect MeterFace::Led::rect() const
{
    return ControlStyle::rect(left, top, width, height);
}

QRect MeterFace::Label::rect() const
{
    return ControlStyle::rect(left, top, width, height);
}

MeterFace::MeterFace(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every dirty rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

quint32 MeterFace::ledColour(int index) const
{
    // An index outside the shapes gives 0 rather than failing. The caption accessors below
    // likewise give an empty value.
    return index >= 0 && index < int(leds_.size()) ? leds_[size_t(index)].colour : 0;
}

QString MeterFace::caption(int index) const
{
    return index >= 0 && index < int(labels_.size()) ? labels_[size_t(index)].text : QString();
}

int MeterFace::captionWidth(int index) const
{
    return index >= 0 && index < int(labels_.size()) ? labels_[size_t(index)].width : 0;
}

Qt::Alignment MeterFace::captionAlignment(int index) const
{
    return index >= 0 && index < int(labels_.size()) ? labels_[size_t(index)].align : Qt::Alignment();
}

QRect MeterFace::captionRect(int index) const
{
    return index >= 0 && index < int(labels_.size()) ? labels_[size_t(index)].rect() : QRect();
}

QRect MeterFace::ledRect(int index) const
{
    return index >= 0 && index < int(leds_.size()) ? leds_[size_t(index)].rect() : QRect();
}

void MeterFace::setLed(Led& led, quint32 colour)
{
    // Writing an unchanged colour does nothing, so a steady meter neither counts a change nor asks
    // for a repaint. Only the LED's own rectangle is repainted.
    if (led.colour == colour)
        return;
    led.colour = colour;
    ++changes_;
    update(led.rect());
}

void MeterFace::setText(Label& label, const QString& text)
{
    if (label.text == text)
        return;
    label.text = text;
    ++changes_;
    update(label.rect());
}

void MeterFace::setWidth(Label& label, int width)
{
    if (label.width == width)
        return;
    // A width change is not counted in changes_. The old and new rectangles are both repainted, so
    // a narrowed label leaves no stale text.
    const QRect old = label.rect();
    label.width = width;
    update(old.united(label.rect()));
}

void MeterFace::setAlign(Label& label, Qt::Alignment align)
{
    if (label.align == align)
        return;
    // An alignment change repaints the label but is not counted as a change.
    label.align = align;
    update(label.rect());
}

void MeterFace::setPlace(Label& label, int left, int width)
{
    if (label.left == left && label.width == width)
        return;
    // The label may move and resize at once, so the repaint covers where it was as well as where
    // it is.
    const QRect old = label.rect();
    label.left = left;
    label.width = width;
    update(old.united(label.rect()));
}

void MeterFace::writeScaleCaptions(int scaleIndex)
{
    using namespace MeterLogic;
    // Indexes 2 and up are output scales that need the bound device's output scale. The fixed
    // input lists ignore it, so a zeroed Scale is passed.
    const Scale t = scaleIndex >= 2 ? ControlHooks::outputMeterScale(ControlHooks::currentDevice()) : Scale{};
    for (int k = 0; k < LedCount; ++k) {
        // Scale captions sit at labels 2..14, label 2 + k beside LED k.
        Label& label = labels_[size_t(2 + k)];
        const QString text = scaleCaption(scaleIndex, k, t[size_t(k)]);
        // The volt captions keep the width they had where they only show a dash.
        if (!(scaleIndex == 2 && text == QStringLiteral("---")))
            setWidth(label, MeterLogic::captionWidth(scaleIndex));
        // Each write below only costs a repaint when its value actually changed.
        setAlign(label, Qt::AlignLeft);
        setText(label, text);
    }
}

void MeterFace::lightLeds(int firstLed, int idx, int ch, int ValdB, int ValClip, int valLim)
{
    using namespace MeterLogic;
    // The limit LED shows yellow and shape 0, the clip LED, shows red while their values are
    // nonzero. The level LEDs start at shape firstLed.
    setLed(limit_, valLim != 0 ? Yellow : Dark);
    setLed(leds_[0], ValClip != 0 ? Red : Dark);
    // A channel number above 7 counts as an output, whose LED colours come from the output scale
    // of device idx.
    const bool output = ch > 7;
    const Colours c = ledColours(ValdB, output, output ? ControlHooks::outputMeterScale(idx) : Scale{});
    for (int k = 0; k < LedCount; ++k)
        setLed(leds_[size_t(firstLed + k)], c[size_t(k)]);
}

void MeterFace::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The painter is clipped to the update region, so drawing every shape below only touches the
    // dirty part.
    p.fillRect(event->rect(), bgrColour(FaceBack));
    const auto drawLed = [&p](const Led& led) {
        const QRect r = led.rect();
        // A black outline keeps neighbouring LEDs apart where their shapes overlap.
        if (led.rounded) {
            ControlStyle::drawRoundBody(p, r, led.colour, 0x000000);
        } else {
            p.fillRect(r, bgrColour(led.colour));
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            // Shrinking by one pixel keeps the outline inside the LED's own width and height.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    };
    for (const Led& led : leds_)
        drawLed(led);
    // The limit LED is drawn last, so it lies on top wherever it overlaps a level LED.
    drawLed(limit_);

    p.setFont(ControlStyle::font(6.75, false));
    p.setPen(bgrColour(LabelGrey));
    const auto drawLabel = [&p](const Label& label) {
        // Empty captions are skipped. TextDontClip lets a caption wider than its label still show,
        // and vertical centring is always added to the label's own alignment.
        if (!label.text.isEmpty())
            p.drawText(label.rect(), int(label.align | Qt::AlignVCenter) | Qt::TextDontClip, label.text);
    };
    for (const Label& label : labels_)
        drawLabel(label);
    // Legends are drawn after the scale captions, so they sit on top where the two overlap.
    for (const Label& label : legends_)
        drawLabel(label);
}
