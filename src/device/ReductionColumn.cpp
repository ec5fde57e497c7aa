// One gain-reduction column of the edit window.
#include "device/ReductionColumn.h"

#include "controls/ControlStyle.h"
#include "device/FrmXRA8Parts.h"

#include <algorithm>

namespace {

constexpr quint32 BarColour = 0x00C0FF;

} // namespace

// The slot is created before the bar, so the bar paints over the black slot. The slot reaches 30
// twips beyond the bar on each side and 15 above and below its full height. The bar starts hidden
// with zero height.
ReductionColumn ReductionColumn::Build(QWidget* block, int left)
{
    ReductionColumn c;
    c.led = new EditParts::Panel(QString(), block);
    EditParts::Place(c.led, left + 75, 270, 150, 150);
    c.led->setBack(EditParts::LedDark);
    auto* slot = new EditParts::Panel(QString(), block);
    EditParts::Place(slot, left + 60, BarTop - 15, 180, BarFull + 30);
    slot->setBack(0x000000);
    c.bar = new QWidget(block);
    c.bar->setAutoFillBackground(true);
    QPalette pal = c.bar->palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(BarColour));
    c.bar->setPalette(pal);
    EditParts::Place(c.bar, left + 90, BarTop, 120, 0);
    c.bar->hide();
    c.text = new EditParts::Caption(QStringLiteral("0"), block, 0xFFFFFF);
    c.text->setAlignment(Qt::AlignCenter);
    EditParts::Place(c.text, left - 60, 2820, 420, 240);
    return c;
}

// Each property is set only when it differs, so an unchanged call repaints nothing. A height of 0
// or less hides the bar rather than sizing it. Larger heights are clipped to BarFull, and the bar
// grows downward from the fixed BarTop.
void ReductionColumn::show(int height, const QString& activity, bool lit) const
{
    const quint32 back = lit ? EditParts::LedLit : EditParts::LedDark;
    if (led->back() != back)
        led->setBack(back);
    if (height <= 0) {
        if (!bar->isHidden())
            bar->hide();
    } else {
        const EditLayout::TwipRect r = EditParts::PlaceOf(bar);
        const int h = std::min(height, BarFull);
        if (r.height != h)
            EditParts::Place(bar, r.left, BarTop, r.width, h);
        if (bar->isHidden())
            bar->show();
    }
    text->setCaptionIfChanged(activity);
}
