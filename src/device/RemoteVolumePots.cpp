// The external volume pots' panels: built once, placed by the model, painted by the status poll.
#include "device/RemoteVolumePots.h"

#include "device/FrmXRA8Parts.h"
#include "device/PotDial.h"

#include <QString>

#include <algorithm>

using EditParts::Place;

// Builds eight panels in a grid four wide and two deep: pot n gets left 60 + 930 × (n mod 4) and
// top 5625 + 1170 × (n / 4). For example, pot 5 sits at (990, 6795). Each panel holds a caption
// and a dial placed in the panel's own units.
RemoteVolumePots::RemoteVolumePots(QWidget* page)
{
    for (std::size_t p = 0; p < Count; ++p) {
        const int n = static_cast<int>(p);
        panels_[p] = EditParts::MakePanel(page, QStringLiteral("POT %1").arg(n + 1), 60 + 930 * (n % 4),
                                          5625 + 1170 * (n / 4), 900, 1140);
        // Every panel starts hidden. Nothing in this class shows a panel again, and place only
        // hides or moves them.
        panels_[p]->hide();
        // The level text over the knob.
        texts_[p] = new EditParts::Caption(QStringLiteral("--"), panels_[p], 0xFFFFFF);
        texts_[p]->setAlignment(Qt::AlignCenter);
        Place(texts_[p], 60, 240, 780, 240);
        dials_[p] = new PotDial(panels_[p]);
        Place(dials_[p], 225, 510, 450, 450);
    }
}

// Mode 0 hides all eight. Any other mode hides pots from max(0, inputs) to 7 and leaves the lower
// ones as they are. For example, inputs 6 hides pots 6 and 7, and a negative count hides all.
void RemoteVolumePots::place(int inputs, int mode)
{
    if (mode == 0) {
        for (EditParts::Panel* p : panels_)
            p->hide();
        return;
    }
    for (int p = std::max(0, inputs); p < Count; ++p)
        panels_[static_cast<std::size_t>(p)]->hide();
    // With four inputs or fewer, pots 4..7 are already hidden. Each of pots 0..3 then gets left
    // edge 8160 and keeps its current top.
    if (inputs <= 4)
        for (std::size_t p = 0; p < 4; ++p)
            EditParts::MoveTo(panels_[p], 8160, EditParts::PlaceOf(panels_[p]).top);
}

// An index outside 0..7 is ignored. A changed text repaints the dial with the given enabled state
// and position. An unchanged text with a new enabled state repaints the dial at its current
// position, so `position` is not used in that case.
void RemoteVolumePots::show(int pot, bool enabled, const QString& text, int position)
{
    if (pot < 0 || pot >= Count)
        return;
    const auto p = static_cast<std::size_t>(pot);
    if (texts_[p]->text() != text) {
        texts_[p]->setText(text);
        dials_[p]->show(enabled, position);
    } else if (dials_[p]->enabled() != enabled) {
        dials_[p]->show(enabled, dials_[p]->position());
    }
}

// Bit p drives pot p. For example, 0x05 lights pots 0 and 2 and greys the other six.
void RemoteVolumePots::showFaces(std::uint8_t enabledBits)
{
    for (std::size_t p = 0; p < Count; ++p)
        dials_[p]->show(((enabledBits >> p) & 1) != 0, dials_[p]->position());
}

// `pot` must be 0..7. Unlike show, this and the two getters below index the arrays without a range
// check.
QWidget* RemoteVolumePots::panel(int pot) const
{
    return panels_[static_cast<std::size_t>(pot)];
}

int RemoteVolumePots::position(int pot) const
{
    return dials_[static_cast<std::size_t>(pot)]->position();
}

bool RemoteVolumePots::enabled(int pot) const
{
    return dials_[static_cast<std::size_t>(pot)]->enabled();
}
