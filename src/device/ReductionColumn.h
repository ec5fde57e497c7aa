// One gain-reduction column of a dynamics block in the edit window: the limit LED, the bar that
// grows down from its top and the activity text, as the status poll paints them.
#pragma once

class QString;
class QWidget;
namespace EditParts {
class Caption;
class Panel;
} // namespace EditParts

struct ReductionColumn
{
    // The bar's top and its full height, in layout units.
    static constexpr int BarTop = 540;
    static constexpr int BarFull = 1930;

    EditParts::Panel* led = nullptr;
    QWidget* bar = nullptr;
    EditParts::Caption* text = nullptr;

    // Built in `block` with its left edge at `left` (layout units).
    static ReductionColumn Build(QWidget* block, int left);
    // The bar's height (0 hides it, cut at BarFull), the activity text and the LED; only what
    // changed is touched.
    void show(int height, const QString& activity, bool lit) const;
};
