// Correction wizard geometry as pure functions of the client size.
#include "correction/kit/WizardLayout.h"

#include <algorithm>

namespace WizardLayout {

double ToolbarWidth(double outerWidth)
{
    return std::max(outerWidth, MinToolbarWidth);
}

Box PanelColumn(double clientWidth, double clientHeight, double width)
{
    (void)clientWidth;
    return {Margin, ToolbarHeight + Margin, width, std::max(0.0, clientHeight - ToolbarHeight - 2 * Margin)};
}

Box PlotArea(double clientWidth, double clientHeight, bool withPanels, double columnWidth)
{
    const double left = withPanels ? 2 * Margin + columnWidth : Margin;
    return {left, ToolbarHeight + Margin, std::max(0.0, clientWidth - left - Margin),
            std::max(0.0, clientHeight - ToolbarHeight - 2 * Margin)};
}

std::vector<Box> PlotStack(const Box& area, int count)
{
    count = std::clamp(count, 1, 3);
    const double h = std::max(0.0, (area.Height - PlotGap * (count - 1)) / count);
    std::vector<Box> out;
    for (int i = 0; i < count; ++i)
        out.push_back({area.Left, area.Top + i * (h + PlotGap), area.Width, h});
    return out;
}

} // namespace WizardLayout
