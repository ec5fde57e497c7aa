// The auto-switch editor window: three sources in priority order and a trim per source for each
// input of the bound device, and the auto-switch enable.
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class UCButton;
class UCCombo;

class FrmAutoSwitch : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmAutoSwitch(int device, QWidget* parent = nullptr);
    ~FrmAutoSwitch() override;

    // Shows sources, enable, trims and layout again from the records (the poll calls it after a
    // remote change); sends nothing.
    void RefreshFormAutoSwitch(int device);
    // The source menu's choice for the combo that opened it.
    void SourceItemSelected(int index);

    // Open while shown; the poll refreshes it then.
    static FrmAutoSwitch* openWindow();

    // --- reach for tests and the gallery ---
    UCCombo* combo(int index) const { return combos_[static_cast<std::size_t>(index)]; }
    QLineEdit* trimText(int j) const { return trimTexts_[static_cast<std::size_t>(j)]; }
    QSpinBox* trimSpinner(int j) const { return trimSpins_[static_cast<std::size_t>(j)]; }
    QWidget* trimFrame(int j) const { return trimFrames_[static_cast<std::size_t>(j)]; }
    QLabel* enableLabel() const { return enable_; }
    QLabel* heading(int i) const { return heads_[static_cast<std::size_t>(i)]; }
    QMenu* sourceMenu() const { return menu_; }
    UCButton* closeButton() const { return close_; }
    int popupOwner() const { return owner_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openMenu(int index);
    void showCaptions();
    void showEnable();
    void showTrim(int j);
    void layoutForDevice();
    void trimEntered(int j);

    int device_;
    int owner_ = 0; // combo index that opened the menu
    bool filling_ = false;
    std::array<UCCombo*, 24> combos_{};
    std::array<QWidget*, 24> trimFrames_{};
    std::array<QLineEdit*, 24> trimTexts_{};
    std::array<QSpinBox*, 24> trimSpins_{};
    std::array<QLabel*, 8> rowNames_{};
    // 0 FIRST, 1 SECOND, 2 THIRD, 3 ANALOG, 4 DIGITAL, 5 DANTE
    std::array<QLabel*, 6> heads_{};
    QLabel* enable_ = nullptr;
    QMenu* menu_ = nullptr;
    UCButton* close_ = nullptr;
};
