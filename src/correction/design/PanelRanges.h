// The frequency ranges of the magnitude and phase corrections on the AEQ panel: typed into two
// boxes, dragged as two lines on the calculation plots, or chosen by the engine (Auto Range).
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/WizardModel.h"

#include <QObject>

#include <array>
#include <optional>
#include <string>

class CalcEditFrame;
class NumberBox;
class QWidget;
class UCButton;

// The texts of a range's two boxes after Enter in one of them: a min above the max takes the max,
// a max below the min takes the min; then the edited box is held to 20 Hz (min) or 20000 Hz (max).
struct RangeTexts
{
    std::string Min, Max;
    friend bool operator==(const RangeTexts&, const RangeTexts&) = default;
};
RangeTexts ClampTypedRange(bool minEdited, RangeTexts texts);

class PanelRanges : public QObject
{
    Q_OBJECT
  public:
    enum Kind : int { Magn = 0, Phase = 1 };

    // The controls go into each block from its top (layout units); they take 720 units.
    PanelRanges(QWidget* magnBlock, double magnTop, QWidget* phaseBlock, double phaseTop, WizardModel& model,
                const std::array<CalcEditFrame*, 3>& frames);

    // Auto Range on or off (also the loader's way to a stored flag: set the opposite, then call this).
    void AutoClicked(int kind);
    // Enter in box k (0 magnitude min, 1 magnitude max, 2 phase min, 3 phase max).
    void Typed(int k, const QString& text);
    // A range line was dragged on a plot to whole-hertz start <= stop.
    void Dragged(int kind, CalcEditFrame* from, double start, double stop);
    // Places every plot's range lines of a correction at the range the model holds.
    void RefreshCorrRangeLines(int kind);
    // Connects the plots' range lines; call once the handle frames exist.
    void ConnectPlots();

    NumberBox* box(int k) const { return boxes_[static_cast<std::size_t>(k)]; }
    UCButton* autoButton(int kind) const { return autoButtons_[static_cast<std::size_t>(kind)]; }

  private:
    const aeq::CorrectionParams& params(int kind) const;
    void setBox(int k, const QString& text);
    // Both boxes of a correction at the range in effect (ShownCorrectionRange).
    void showRange(int kind);
    // A box at a value: rewritten only when it reads another number, so a typed text stays as typed.
    bool showValue(int k, double value);
    void drawAutoButton(int kind);
    // The boxes, buttons and range lines follow the settings and the ranges the design found
    // (foundOnly: only the corrections whose range is automatic).
    void follow(bool foundOnly);

    WizardModel& model_;
    // The settings (a typed range, a load) and a new design's automatic ranges show at once.
    WizardModel::Subscription modelView_;
    const std::array<CalcEditFrame*, 3>& frames_;
    std::array<NumberBox*, 4> boxes_{};
    std::array<UCButton*, 2> autoButtons_{};
    // Auto Range as each button shows it.
    std::array<std::optional<bool>, 2> autoShown_{};
};
