// The external volume pots on the edit window's routing page: a "POT n" panel for each of the
// eight pots, with its level text over its knob, as the status poll paints them.
#pragma once

#include <array>
#include <cstdint>

class PotDial;
class QString;
class QWidget;
namespace EditParts {
class Caption;
class Panel;
} // namespace EditParts

class RemoteVolumePots
{
  public:
    static constexpr int Count = 8;

    // Built hidden on the routing page `page` at their design places.
    explicit RemoteVolumePots(QWidget* page);

    // The panels for a model with `inputs` inputs: all hidden in mode 0; otherwise those past the
    // inputs hidden, and with four inputs or fewer the first row moved to the right.
    void place(int inputs, int mode);
    // Pot `pot` (0..7): its text and needle, on a grey face while off; only what changed is touched.
    void show(int pot, bool enabled, const QString& text, int position);
    // Each pot's face lit or grey by its bit in `enabledBits`; the needles stay where they are.
    void showFaces(std::uint8_t enabledBits);

    QWidget* panel(int pot) const;
    EditParts::Caption* text(int pot) const { return texts_[static_cast<std::size_t>(pot)]; }
    int position(int pot) const;
    bool enabled(int pot) const;

  private:
    std::array<EditParts::Panel*, Count> panels_{};
    std::array<EditParts::Caption*, Count> texts_{};
    std::array<PotDial*, Count> dials_{};
};
