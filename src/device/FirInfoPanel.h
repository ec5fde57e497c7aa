// The FIR information frame of an output with a FIR crossover: the design's name, type, band
// edges, taps, window, attenuation and latency, as the device image holds them.
#pragma once

#include <array>

class QWidget;
namespace EditParts {
class Caption;
class Panel;
} // namespace EditParts

class FirInfoPanel
{
  public:
    static constexpr int ValueCount = 8;

    // Built hidden on `parent` at its design place; the FIR buttons are the window's, set on frame().
    explicit FirInfoPanel(QWidget* parent);

    // The values of output `channel` (8..15) of the device.
    void show(int device, int channel);
    // The value column's left edge and width as the model's layout gives them (layout units).
    void placeValues(int left, int width);

    EditParts::Panel* frame() const { return frame_; }
    EditParts::Caption* value(int i) const { return values_[static_cast<std::size_t>(i)]; }

  private:
    EditParts::Panel* frame_ = nullptr;
    std::array<EditParts::Caption*, 9> titles_{};
    std::array<EditParts::Caption*, ValueCount> values_{};
};
