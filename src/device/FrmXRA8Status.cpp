// What the status poll paints in the edit window besides the meters: the gain-reduction bars
// with their activity texts and LEDs, the temperatures and the remote-volume knobs.
#include "controls/ControlStyle.h"
#include "core/DeviceSettings.h"
#include "device/FrmXRA8.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr quint32 LedLit = 0x0000FF; // red
constexpr quint32 LedDark = 0x404040;
constexpr quint32 BarColour = 0x00C0FF;

} // namespace

// The knob of an external volume pot: a dial with a needle at the pot's position (0 at 225
// degrees, each step 270/31 degrees clockwise), on a grey face while the pot is off.
class PotDial : public QWidget
{
  public:
    using QWidget::QWidget;
    void show(bool enabled, int position)
    {
        if (enabled == enabled_ && position == position_)
            return;
        enabled_ = enabled;
        position_ = position;
        update();
    }
    int position() const { return position_; }
    bool enabled() const { return enabled_; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF face = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(ControlStyle::bgrColour(0x808080), 1.0));
        p.setBrush(ControlStyle::bgrColour(enabled_ ? 0x000000 : 0x808080));
        p.drawEllipse(face);
        const double a = (225.0 - 270.0 * position_ / 31.0) * 3.14159265358979 / 180.0;
        const QPointF c = face.center();
        const double r = face.width() / 2 * 0.6;
        p.setPen(QPen(ControlStyle::bgrColour(enabled_ ? 0xFFFFFF : 0xC0C0C0), 2.0));
        p.drawLine(c, c + QPointF(r * std::cos(a), -r * std::sin(a)));
    }

  private:
    bool enabled_ = false;
    int position_ = 0;
};

void FrmXRA8::buildStatusParts()
{
    // A bar column in each dynamics block of the channel page: LED, bar, activity text.
    struct Column
    {
        QWidget* frame;
        int left;
    };
    const Column columns[3] = {{frameCmp_[0], 4080}, {frameCmp_[1], 4500}, {frameLim_, 2460}};
    for (int n = 0; n < 3; ++n) {
        const Column& c = columns[n];
        limitLeds_[n] = new EditParts::Panel(QString(), c.frame);
        EditParts::Place(limitLeds_[n], c.left + 75, 270, 150, 150);
        limitLeds_[n]->setBack(LedDark);
        auto* slot = new EditParts::Panel(QString(), c.frame);
        EditParts::Place(slot, c.left + 60, ReductionBarTop - 15, 180, ReductionBarFull + 30);
        slot->setBack(0x000000);
        reductionBars_[n] = new QWidget(c.frame);
        reductionBars_[n]->setAutoFillBackground(true);
        QPalette pal = reductionBars_[n]->palette();
        pal.setColor(QPalette::Window, ControlStyle::bgrColour(BarColour));
        reductionBars_[n]->setPalette(pal);
        EditParts::Place(reductionBars_[n], c.left + 90, ReductionBarTop, 120, 0);
        reductionBars_[n]->hide();
        activityTexts_[n] = new EditParts::Caption(QStringLiteral("0"), c.frame, 0xFFFFFF);
        activityTexts_[n]->setAlignment(Qt::AlignCenter);
        EditParts::Place(activityTexts_[n], c.left - 60, 2820, 420, 240);
    }
    // Each external pot panel: its level text over its knob.
    for (int k = 0; k < 8; ++k) {
        potTexts_[k] = new EditParts::Caption(QStringLiteral("--"), potPanels_[k], 0xFFFFFF);
        potTexts_[k]->setAlignment(Qt::AlignCenter);
        EditParts::Place(potTexts_[k], 60, 240, 780, 240);
        potDials_[k] = new PotDial(potPanels_[k]);
        EditParts::Place(potDials_[k], 225, 510, 450, 450);
    }
}

void FrmXRA8::ShowReduction(int bar, int height, const QString& text, bool led)
{
    if (bar < 0 || bar > 2)
        return;
    const quint32 back = led ? LedLit : LedDark;
    if (limitLeds_[bar]->back() != back)
        limitLeds_[bar]->setBack(back);
    QWidget* b = reductionBars_[bar];
    if (height <= 0) {
        if (!b->isHidden())
            b->hide();
    } else {
        const EditLayout::TwipRect r = EditParts::PlaceOf(b);
        const int h = std::min(height, ReductionBarFull);
        if (r.height != h)
            EditParts::Place(b, r.left, ReductionBarTop, r.width, h);
        if (b->isHidden())
            b->show();
    }
    activityTexts_[bar]->setCaptionIfChanged(text);
}

void FrmXRA8::ShowTemperature(int sensor, int degrees, bool alarm)
{
    if (sensor < 0 || sensor > 7)
        return;
    labelTemp_[sensor]->setCaptionIfChanged(QString::number(degrees));
    if (auto* led = qobject_cast<EditParts::Panel*>(ledTherm_[sensor])) {
        const quint32 back = alarm ? LedLit : LedDark;
        if (led->back() != back)
            led->setBack(back);
    }
}

void FrmXRA8::ShowRemoteVolume(int pot, bool enabled, const QString& text, int position)
{
    if (pot < 0 || pot > 7)
        return;
    if (potTexts_[pot]->text() != text) {
        potTexts_[pot]->setText(text);
        potDials_[pot]->show(enabled, position);
    } else if (potDials_[pot]->enabled() != enabled) {
        potDials_[pot]->show(enabled, potDials_[pot]->position());
    }
}

int FrmXRA8::remoteVolumePosition(int pot) const
{
    return potDials_[static_cast<std::size_t>(pot)]->position();
}

bool FrmXRA8::remoteVolumeOn(int pot) const
{
    return potDials_[static_cast<std::size_t>(pot)]->enabled();
}

void FrmXRA8::showPotFaces(int d)
{
    const std::uint8_t enabled = ModVar::SettingsOf(d)[SettingsOffset::PotEnable];
    for (int k = 0; k < 8; ++k)
        potDials_[static_cast<std::size_t>(k)]->show(((enabled >> k) & 1) != 0,
                                                     potDials_[static_cast<std::size_t>(k)]->position());
}
