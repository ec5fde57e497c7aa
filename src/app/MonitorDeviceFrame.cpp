// Drawing and mouse handling of one monitor device frame (all in layout units, painted at once).
#include "app/MonitorDeviceFrame.h"

#include "app/FrmMonitorMeter.h"
#include "app/ModMonitor.h"
#include "controls/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {

// Sizes and positions are in layout units; ControlStyle::px and ControlStyle::rect turn them into
// pixels, so the frame is 4035 × 2025 units before scaling.
constexpr int FrameWidth = 4035;
constexpr int FrameHeight = 2025;
constexpr int HandleHeight = 195;
constexpr int ColumnTop = 390;
constexpr int LedWidth = 150;
constexpr int LedHeight = 105;
constexpr quint32 Grey = 0x808080;
constexpr quint32 Back = 0x141414;
// Colours are held as BGR words and become QColor only through bgrColour at paint time.
constexpr quint32 Blue = 0xFF0000;

QFont SmallFont()
{
    return ControlStyle::font(QStringLiteral("Small Fonts"), 5.25, false);
}

} // namespace

// Every LED starts grey and every column visible. The two selector captions start at the first
// label of the input and output meter point lists.
MonitorDeviceFrame::MonitorDeviceFrame(int device, FrmMonitorMeter* owner)
    : QWidget(owner), device_(device), owner_(owner)
{
    for (auto& column : leds_)
        column.fill(Grey);
    columns_.fill(true);
    setFixedSize(px(FrameWidth), px(FrameHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);
    menuIn_ = QString::fromLatin1(ModMonitor::MeterPointLabelsIn[0]);
    menuOut_ = QString::fromLatin1(ModMonitor::MeterPointLabelsOut[0]);
}

// Channels 0..7 sit 180 units apart from 510, and channels 8..15 are shifted a further 2010 into
// the output half: channel 3 → 1050, channel 9 → 510 + 2010 + 180 = 2700.
int MonitorDeviceFrame::columnLeft(int channel)
{
    return channel < 8 ? 510 + 180 * channel : 510 + 2010 + 180 * (channel - 8);
}

// LED 0 is the lowest and each higher index sits 90 units up: LED 0 at 390 + 1260 = 1650, LED 14
// at 390, which is ColumnTop itself.
QRect MonitorDeviceFrame::ledRect(int channel, int led) const
{
    return ControlStyle::rect(columnLeft(channel), ColumnTop + 1260 - 90 * led, LedWidth, LedHeight);
}

// The mute button sits under the column at 390 + 1410 = 1800, 150 units square.
QRect MonitorDeviceFrame::muteRect(int channel) const
{
    return ControlStyle::rect(columnLeft(channel), ColumnTop + 1410, 150, 150);
}

// The colour is stored even for a hidden column, but only a visible one is repainted. A hidden
// column therefore keeps its LED state and shows it when setColumnVisible repaints the column.
void MonitorDeviceFrame::setLed(int channel, int index, quint32 bgr)
{
    quint32& held = leds_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)];
    if (held == bgr)
        return;
    held = bgr;
    if (columns_[static_cast<std::size_t>(channel)])
        update(ledRect(channel, index));
}

quint32 MonitorDeviceFrame::led(int channel, int index) const
{
    return leds_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)];
}

void MonitorDeviceFrame::setMute(int channel, bool muted)
{
    bool& held = mutes_[static_cast<std::size_t>(channel)];
    if (held == muted)
        return;
    held = muted;
    update(muteRect(channel));
}

// The repainted strip runs from 390 to 1995 and is 165 wide, which covers all 15 LEDs and the mute
// button below them.
void MonitorDeviceFrame::setColumnVisible(int channel, bool visible)
{
    bool& held = columns_[static_cast<std::size_t>(channel)];
    if (held == visible)
        return;
    held = visible;
    update(ControlStyle::rect(columnLeft(channel), ColumnTop, 165, 1605));
}

// Only the caption band at the top (HandleHeight + 30 = 225 units high) is repainted.
void MonitorDeviceFrame::setCaptions(const QString& interfaceName, const QString& address,
                                     const QString& name)
{
    if (interface_ == interfaceName && address_ == address && name_ == name)
        return;
    interface_ = interfaceName;
    address_ = address;
    name_ = name;
    update(ControlStyle::rect(0, 0, FrameWidth, HandleHeight + 30));
}

void MonitorDeviceFrame::setCaptionColour(quint32 bgr)
{
    if (captionColour_ == bgr)
        return;
    captionColour_ = bgr;
    update(ControlStyle::rect(0, 0, FrameWidth, HandleHeight + 30));
}

// The band from 200 to 380 holds both selector captions.
void MonitorDeviceFrame::setMenuCaptions(const QString& in, const QString& out)
{
    if (menuIn_ == in && menuOut_ == out)
        return;
    menuIn_ = in;
    menuOut_ = out;
    update(ControlStyle::rect(0, 200, FrameWidth, 180));
}

// All 13 pairs are stored on every call. The whole frame is repainted once, and only if any
// caption differed.
void MonitorDeviceFrame::setScaleCaptions(const std::array<std::string, 13>& in,
                                          const std::array<std::string, 13>& out)
{
    bool changed = false;
    for (std::size_t k = 0; k < 13; ++k) {
        const QString a = QString::fromStdString(in[k]);
        const QString b = QString::fromStdString(out[k]);
        changed = changed || scaleIn_[k] != a || scaleOut_[k] != b;
        scaleIn_[k] = a;
        scaleOut_[k] = b;
    }
    if (changed)
        update();
}

// The flag only chooses the border colour, blue or grey, and the whole frame is repainted for it.
void MonitorDeviceFrame::setDragged(bool dragged)
{
    if (dragged_ == dragged)
        return;
    dragged_ = dragged;
    update();
}

QPoint MonitorDeviceFrame::muteCentre(int channel) const
{
    return muteRect(channel).center();
}

QPoint MonitorDeviceFrame::menuCentre(bool output) const
{
    // This is the same rectangle that mousePressEvent tests, so a click at this point opens the
    // selector menu.
    return ControlStyle::rect(output ? 2040 : 60, 210, 1965, 165).center();
}

QPoint MonitorDeviceFrame::handleCentre() const
{
    return ControlStyle::rect(0, 0, FrameWidth, HandleHeight).center();
}

// With WA_OpaquePaintEvent set, Qt does not clear the widget first, so the background fill is
// needed. The clip keeps a partial update limited to the rectangles the setters asked for.
void MonitorDeviceFrame::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    p.fillRect(ControlStyle::rect(0, 0, FrameWidth, FrameHeight), bgrColour(Back));

    const QColor grey = bgrColour(Grey);
    const QColor caption = bgrColour(captionColour_);
    p.setFont(ControlStyle::font(QStringLiteral("Arial"), 6.75, false));
    p.setPen(caption);
    p.drawText(ControlStyle::rect(30, 30, 555, 195), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral(" ") + interface_);
    p.drawText(ControlStyle::rect(720, 30, 1215, 195), Qt::AlignLeft | Qt::AlignVCenter, address_);
    p.drawText(ControlStyle::rect(2550, 30, 1395, 195), Qt::AlignRight | Qt::AlignVCenter, name_);

    p.setPen(grey);
    p.setFont(ControlStyle::font(QStringLiteral("MS Serif"), 6.0, false));
    p.drawText(ControlStyle::rect(60, 210, 1965, 165), Qt::AlignLeft | Qt::AlignVCenter, menuIn_);
    p.drawText(ControlStyle::rect(2040, 210, 1965, 165), Qt::AlignLeft | Qt::AlignVCenter, menuOut_);

    // Scales: 13 level captions from the top, then OVER and COMP / LIMIT above them.
    p.setFont(SmallFont());
    for (int side = 0; side < 2; ++side) {
        const int left = side == 0 ? 60 : 2040;
        const auto& captions = side == 0 ? scaleIn_ : scaleOut_;
        for (int k = 0; k < 13; ++k)
            p.drawText(ControlStyle::rect(left, 360 + 1260 - 90 * (12 - k) - 8, 355, LedHeight + 16),
                       Qt::AlignRight | Qt::AlignVCenter, captions[static_cast<std::size_t>(k)]);
        p.drawText(ControlStyle::rect(left, 360 + 90 - 8, 355, LedHeight + 16),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OVER"));
        p.drawText(ControlStyle::rect(left, 360 - 8, 355, LedHeight + 16), Qt::AlignRight | Qt::AlignVCenter,
                   side == 0 ? QStringLiteral("COMP") : QStringLiteral("LIMIT"));
        p.drawText(ControlStyle::rect(left, 360 + 1380, 435, 285), Qt::AlignCenter, QStringLiteral("dBu"));
    }

    for (int ch = 0; ch < 16; ++ch) {
        // A hidden column draws neither its LEDs nor its mute button, and its area keeps the
        // background.
        if (!columns_[static_cast<std::size_t>(ch)])
            continue;
        for (int led = 0; led < LedsPerColumn; ++led) {
            const QRect r = ledRect(ch, led);
            p.fillRect(r, bgrColour(leds_[static_cast<std::size_t>(ch)][static_cast<std::size_t>(led)]));
            p.setPen(bgrColour(0xC0C0C0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // The mute button: a red lamp with an M while muted, a dark one otherwise.
        const QRect m = muteRect(ch);
        const bool muted = mutes_[static_cast<std::size_t>(ch)];
        // Antialiasing is switched on only for the rounded lamp outline and switched off again
        // before the LED squares of the next column.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(muted ? QColor(220, 30, 30) : QColor(60, 60, 60));
        p.setPen(grey);
        p.drawRoundedRect(QRectF(m).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(muted ? Qt::white : grey);
        p.setFont(SmallFont());
        p.drawText(m, Qt::AlignCenter, QStringLiteral("M"));
        // The brush is cleared here because the next drawRect calls (LED outlines and the frame
        // border) would otherwise be filled with the lamp colour.
        p.setBrush(Qt::NoBrush);
    }

    p.setPen(bgrColour(dragged_ ? Blue : Grey));
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

// Only a left press acts. The handle strip is tested first: the frame is raised above its siblings
// and the grab point kept. Then the mutes of visible columns are tested, then the two selectors; a
// press anywhere else does nothing.
void MonitorDeviceFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (ControlStyle::rect(0, 0, FrameWidth, HandleHeight).contains(at)) {
        raise();
        dragging_ = true;
        grab_ = at;
        owner_->frameDragged(device_, true);
        return;
    }
    for (int ch = 0; ch < 16; ++ch)
        if (columns_[static_cast<std::size_t>(ch)] && muteRect(ch).contains(at)) {
            // The global channel number is (device − 1) × 16 + channel, so device 2, channel 3 →
            // 19.
            ModMonitor::ClickMute((device_ - 1) * 16 + ch);
            return;
        }
    for (bool output : {false, true})
        if (ControlStyle::rect(output ? 2040 : 60, 210, 1965, 165).contains(at)) {
            owner_->menuClicked(device_, output);
            return;
        }
}

void MonitorDeviceFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // The event position is relative to the frame, which itself moves. Shifting by its offset from
    // the grab point keeps the grabbed spot under the cursor.
    move(pos() + event->position().toPoint() - grab_);
}

void MonitorDeviceFrame::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // The drop is reported while the frame still counts as dragged; frameDragged(false) follows
    // it.
    owner_->frameDropped(device_);
    owner_->frameDragged(device_, false);
}
