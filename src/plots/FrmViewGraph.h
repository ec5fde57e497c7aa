// The "View All Graph" window: channel buttons, one input summed into each output, RESET ALL, over the
// all-channels plot.
#pragma once

#include "plots/UCPlotViewAll.h"
#include "plots/ViewCurves.h"

#include <QDialog>

#include <array>

class UCButton;

// Works on one device (the edit window's) and stores every change of the selection in the
// slot's ViewAllSelection at once.
class FrmViewGraph : public QDialog
{
    Q_OBJECT
  public:
    // currentChannel: the edit window's current channel, shown alone when nothing is stored.
    FrmViewGraph(int device, int currentChannel, QWidget* parent = nullptr);

    UCPlotViewAll* plot() const { return plot_; }
    UCButton* channelButton(int ch) const { return btnCh_[static_cast<std::size_t>(ch)]; }
    // The sum button of input j in the row of output o.
    UCButton* sumButton(int input, int output) const
    {
        return btnIn_[static_cast<std::size_t>(output)][static_cast<std::size_t>(input)];
    }
    UCButton* resetButton() const { return btnReset_; }
    QWidget* lowerPanel() const { return frame10_; }
    const ViewCurves::ViewState& viewState() const { return state_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void clickChannel(int ch);
    void clickSum(int input, int output);
    void clickReset();
    void RefreshView();
    void ShowChannelButton(int ch);
    void ShowSumButtons(int output);
    void ShowSumButtonsOff(int output);

    int device_;
    int inputs_ = 0;
    int outputs_ = 0;
    ViewCurves::ViewState state_;
    UCPlotViewAll* plot_ = nullptr;
    QWidget* frame10_ = nullptr;
    std::array<UCButton*, 16> btnCh_{};
    std::array<QWidget*, 8> rows_{};
    std::array<std::array<UCButton*, 8>, 8> btnIn_{};
    UCButton* btnReset_ = nullptr;
};
