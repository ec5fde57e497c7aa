// The wizard's LISTEN page: the sound card and LISTEN panels, and the LISTEN and verify plots that
// draw the chosen correction file or the verification of the stored one.
#pragma once

#include "correction/kit/FamilyPlots.h"
#include "correction/listen/PanelListen.h"
#include "correction/plots/UCPlot.h"
#include "correction/store/AeqChannel.h"

#include <QObject>
#include <QString>

#include <functional>

class AsioCardPanel;
class QWidget;
class WizardModel;
class WizardPanel;

namespace audio {
class MeasureEngine;
}

class WizardListenPage : public QObject
{
    Q_OBJECT
  public:
    // resources and measure outlive the page; nothing is built until buildPage and makePlots.
    WizardListenPage(QWidget* window, WizardModel& model, int device, int channel,
                     const AeqChannel::Resources& resources, audio::MeasureEngine& measure);

    // Adds a collapsible panel to a page of the window (the window stacks its panels).
    using AddPanel = std::function<WizardPanel*(QWidget* page, const QString& title, const QString& tab,
                                                double openHeight, bool open)>;
    // Builds the page as a child of the window and returns it; afterDraw runs after every drawing of
    // the plots (the window shows the family drawn).
    QWidget* buildPage(const AddPanel& addPanel, PanelListen::Hooks hooks, std::function<void()> afterDraw);
    // The LISTEN and verify plots, hidden until the layout shows them.
    void makePlots();
    // The panel's file or verification on its plots, with ranges fitted to it.
    void drawCurves();

    PanelListen* panel() const { return panel_; }
    AsioCardPanel* asioPanel() const { return asioPanel_; }
    CorrPlot::PlotFamilyContext& listenContext() { return listen_; }
    CorrPlot::PlotFamilyContext& verifyContext() { return verify_; }
    PlotFamily& listenPlots() { return listenPlots_; }
    PlotFamily& verifyPlots() { return verifyPlots_; }
    // The verify plots stand in for the LISTEN plots.
    bool verifyShown() const { return panel_ && panel_->verifyShown(); }

  private:
    QWidget* window_;
    WizardModel& model_;
    int device_;
    int channel_;
    const AeqChannel::Resources& resources_;
    audio::MeasureEngine& measure_;
    std::function<void()> afterDraw_;
    PanelListen* panel_ = nullptr;
    AsioCardPanel* asioPanel_ = nullptr;
    CorrPlot::PlotFamilyContext listen_{CorrPlot::Family::Listen};
    CorrPlot::PlotFamilyContext verify_{CorrPlot::Family::Verify};
    PlotFamily listenPlots_{};
    PlotFamily verifyPlots_{};
};
