// The noise generator panel of the edit window's routing page: the level knob with its text, and
// the switch and the two type choices ("WHITE", "PINK"), each with its lamp on the left.
#pragma once

#include <array>

class QWidget;
class UCKnob;
namespace EditParts {
class Caption;
class Panel;
} // namespace EditParts

class NoiseGeneratorPanel
{
  public:
    // Built on the routing page `page` at its design place; the window wires its editors.
    explicit NoiseGeneratorPanel(QWidget* page);

    // Its width and the switches' place for the model: the external pots' `mode` and the inputs.
    void place(int mode, int inputs);

    EditParts::Panel* frame() const { return frame_; }
    QWidget* switches() const { return switches_; }
    UCKnob* level() const { return level_; }
    EditParts::Caption* levelText() const { return levelText_; }
    EditParts::Caption* onOff() const { return onOff_; }
    EditParts::Caption* type(int t) const { return types_[static_cast<std::size_t>(t)]; }
    // The lamp of row 0 (switch), 1 (white) or 2 (pink).
    EditParts::Panel* lamp(int row) const { return lamps_[static_cast<std::size_t>(row)]; }

  private:
    EditParts::Panel* frame_ = nullptr;
    UCKnob* level_ = nullptr;
    EditParts::Caption* levelText_ = nullptr;
    QWidget* switches_ = nullptr;
    EditParts::Caption* onOff_ = nullptr;
    std::array<EditParts::Caption*, 2> types_{};
    std::array<EditParts::Panel*, 3> lamps_{};
};
