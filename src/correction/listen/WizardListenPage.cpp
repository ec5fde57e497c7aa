// The LISTEN page of the wizard: its panels, its two plot families and what they draw.
#include "correction/listen/WizardListenPage.h"

#include "correction/kit/WizardPanel.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/state/WizardRangeFit.h"

// Only stores the references and ids; nothing is built and no widget exists until buildPage and
// makePlots run, and `resources_` keeps a reference to the caller's object.
WizardListenPage::WizardListenPage(QWidget* window, WizardModel& model, int device, int channel,
                                   const AeqChannel::Resources& resources, audio::MeasureEngine& measure)
    : window_(window), model_(model), device_(device), channel_(channel), resources_(resources),
      measure_(measure)
{
}

QWidget* WizardListenPage::buildPage(const AddPanel& addPanel, PanelListen::Hooks hooks,
                                     std::function<void()> afterDraw)
{
    // Kept for every later drawCurves call, each of which ends by running it.
    afterDraw_ = std::move(afterDraw);
    auto* page = new QWidget(window_);
    WizardPanel* card = addPanel(page, QStringLiteral("ASIO CARD SETTINGS"), QStringLiteral("ASIO CARD"),
                                 AsioCardPanel::OpenHeight, true);
    // The offset 3 makes this card's three combos ask for combos 3, 4 and 5, the LISTEN page's
    // set.
    asioPanel_ = new AsioCardPanel(3, card->body());
    // The same open height as PanelListen's own starting value.
    WizardPanel* listen = addPanel(page, QStringLiteral("LISTEN"), QStringLiteral("LISTEN"), 1620, true);
    panel_ = new PanelListen(*listen, model_, device_, channel_, resources_, measure_);
    panel_->setHooks(std::move(hooks));
    // Every change of the loaded file or the verification redraws; drawCurves dereferences
    // `panel_`, so it must not run before buildPage has made the panel.
    connect(panel_, &PanelListen::curvesChanged, this, &WizardListenPage::drawCurves);
    return page;
}

void WizardListenPage::makePlots()
{
    // Both families get their starting ranges before their hidden plots are made from the same
    // contexts.
    InitListenRanges(listen_.Ranges);
    InitListenRanges(verify_.Ranges);
    listenPlots_ = MakeHiddenFamilyPlots(listen_, window_);
    verifyPlots_ = MakeHiddenFamilyPlots(verify_, window_);
}

void WizardListenPage::drawCurves()
{
    // Only one family is drawn per call, and `verify` chooses which: the verification's curves or
    // the selected file's.
    const bool verify = panel_->verifyShown();
    // A refused file leaves nothing drawn on the LISTEN plots either; a file brings the home pairs
    // it was designed with.
    if (verify) {
        const ModListenVerify::Verification& v = panel_->verification();
        ShowListenCurves(verify_.Curves, verify_.Ranges, &v.Curves, true, v.TimeFirst, v.TimeLast, nullptr);
    } else {
        const ModListenLoad::ListenSelection& sel = panel_->selection();
        const ModListenLoad::ListenFile& f = sel.File;
        // With no file loaded a null curve set is passed, which leaves the LISTEN plots empty,
        // while the file's time limits and ranges are still handed on.
        ShowListenCurves(listen_.Curves, listen_.Ranges, sel.Loaded ? &f.Curves : nullptr, false, f.TimeFirst,
                         f.TimeLast, &f.Loaded.Curves.Ranges);
    }
    // Only the plots of the family just filled are redrawn and get their undo started again.
    for (CorrPlot::UCPlot* plot : verify ? verifyPlots_ : listenPlots_) {
        DrawContextCurves(*plot);
        plot->ReInitUndo();
    }
    if (afterDraw_)
        afterDraw_();
}
