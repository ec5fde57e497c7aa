// The wizard's INFO page: the welcome text, the AEQ mode chooser, and in speaker mode the
// loudspeaker geometry with its set-up and clearance pictures.
#pragma once

#include "correction/model/WizardModel.h"

#include <QObject>

#include <array>
#include <vector>

class QLabel;
class QWidget;
class UCButton;

class WizardInfoPage : public QObject
{
    Q_OBJECT
  public:
    // Builds the page as a child of window; the mode shown is the state's.
    WizardInfoPage(QWidget* window, const WizardState& state);

    QWidget* page() const { return page_; }
    // The mode's caption and the speaker-only parts as the state's mode says.
    void showMode();
    // The title as wide as the page, the note where the mode puts it (pixels, twips).
    void layout(int pageWidth, double pageHeight);
    // Pops up the mode menu under the mode button.
    void openModeMenu();
    // The loudspeaker geometry 0..2: its label lit, its pictures shown. Shown only, never saved;
    // every opening starts at 0.
    void ShowGeometry(int geometry);
    int geometry() const { return geometry_; }
    QLabel* geometryLabel(int i) const { return geometryLabels_[static_cast<std::size_t>(i)]; }
    // 0 the set-up picture, 1 the clearances.
    QLabel* geometryImage(int i) const { return geometryImages_[static_cast<std::size_t>(i)]; }
    QLabel* infoNote() const { return infoNote_; }
    const std::vector<QLabel*>& infoLines() const { return infoLines_; }
    UCButton* modeCombo() const { return modeCombo_; }

  private:
    const WizardState& state_;
    QWidget* page_ = nullptr;
    UCButton* modeCombo_ = nullptr;
    std::vector<QWidget*> speakerOnly_;
    QLabel* infoTitle_ = nullptr;
    QLabel* infoNote_ = nullptr;
    std::vector<QLabel*> infoLines_;
    std::array<QLabel*, 3> geometryLabels_{};
    std::array<QLabel*, 2> geometryImages_{};
    int geometry_ = 0;
};
