// The service adjust panel on the edit window's first page: five rows of three sliders with the
// row's bytes above them, each row written to the DSP as its sliders move, and "Load Default".
#pragma once

#include "device/EditAdjust.h"

#include <array>

class QSlider;
class QWidget;
namespace EditParts {
class Caption;
}

class EditAdjustPanel
{
  public:
    // Built hidden on `page`; the rows' bytes are kept in `bytes`, which the panel shows.
    EditAdjustPanel(QWidget* page, EditAdjust::Rows& bytes);

    // Bound to a device: the default rows, shown and written with sending off.
    void bind(int device);
    // "Load Default": after "Are you sure?" the default rows, shown and sent.
    void loadDefaults();

    QWidget* frame() const { return frame_; }
    EditParts::Caption* label(int row) const { return labels_[static_cast<std::size_t>(row)]; }
    QSlider* slider(int column, int row) const
    {
        return sliders_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }

  private:
    void showDefaults();
    // Reads the row from its sliders, shows and sends it.
    void sendRow(int row);

    EditAdjust::Rows& bytes_;
    int device_ = 0;
    QWidget* frame_ = nullptr;
    std::array<std::array<QSlider*, EditAdjust::RowCount>, 3> sliders_{};
    std::array<EditParts::Caption*, EditAdjust::RowCount> labels_{};
};
