// The views of a new design on the AEQ page, listening to the model in one order and in the other:
// each shows the design the same, and every view reads the same model while it is told, because
// the model takes what a design found before it tells anyone and no view writes into it meanwhile.
#include "correction/design/PanelPoints.h"
#include "correction/design/PanelRanges.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/DragMarkers.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/HandleRows.h"
#include "tests/correction/plots/CalcPlotFixture.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What a view reads of the model while it is told.
struct Seen
{
    aeq::AeqSettings request;
    GridRowTables rows;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// What the views show once the model has told them all.
struct Shown
{
    QString rangeLow, rangeHigh, firstPoint, firstIirBand;
    int rangeLineX = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// A design that found an automatic range, an automatic point and an IIR band.
std::shared_ptr<aeq::DesignResult> Found()
{
    auto r = std::make_shared<aeq::DesignResult>();
    r->Window.AutoRoomStart = -0.004;
    r->Window.AutoRoomStop = 0.08;
    r->Correction.emplace();
    r->Correction->MagnRange.AutoLowFreq = 123.4;
    r->Correction->MagnRange.AutoHighFreq = 6789.5;
    r->Correction->MagnAutoPoints = {{500, 0.5, 0.5}};
    r->Correction->IirFreq = {200};
    r->Correction->IirGainCode = {36};
    r->Correction->IirQIndex = {20};
    return r;
}

struct Views
{
    // The frame's plot: a real calculation plot, on MAGNITUDE where the range lines stand.
    CalcPlotFixture calc;
    WizardModel model;
    HandleContext ctx;
    CalcEditFrame* frame = nullptr;
    std::array<CalcEditFrame*, 3> frames{};
    QWidget page;
    std::unique_ptr<PanelRanges> ranges;
    std::unique_ptr<PanelPoints> points;
    GridTab* iirGrid = nullptr;
    WizardModel::Subscription frameView, first, last;
    std::vector<Seen> seenFirst, seenLast;

    // The views listen in the order the wizard builds them, or in the opposite one; a view that
    // reads the model listens before them all and one after them all.
    explicit Views(bool reversed)
    {
        ctx.rows = &model.rows();
        ctx.show = &model.show();
        ctx.settings = &model.settings();
        ctx.design = &model.design();
        frame = HandleAttach::Attach(calc.plot, ctx);
        frames = {frame, nullptr, nullptr};
        calc.plot.resize(1200, 500);
        first = model.listen([this](const WizardModel::Change&) { seenFirst.push_back(seen()); });
        const std::vector<std::function<void()>> build{
            [this] {
                frameView =
                    model.listen([this](const WizardModel::Change& c) { HandleRows::Follow(c, frames); });
            },
            [this] { ranges = std::make_unique<PanelRanges>(&page, 0, &page, 1000, model, frames); },
            [this] { points = std::make_unique<PanelPoints>(&page, &page, 2000, model, ctx, frames); },
            [this] {
                iirGrid = new GridTab(&page);
                iirGrid->InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0,
                                  "Filter Frequency [Hz]", "Filter Gain [dB]", "Filter Q", false);
                iirGrid->viewTable(model, &GridRowTables::IirResultRows);
            },
        };
        for (std::size_t i = 0; i < build.size(); ++i)
            build[reversed ? build.size() - 1 - i : i]();
        last = model.listen([this](const WizardModel::Change&) { seenLast.push_back(seen()); });

        // FIR+IIR, the magnitude correction's range and points automatic, its handles shown.
        model.setCorrectionType(2);
        aeq::CorrectionParams p = model.settings().CorrMagn;
        p.AutoRange = true;
        p.AutoPoints = true;
        model.setCorrection(0, p);
        model.setShow(0, true);
        calc.plot.setUcPlotEnabled(true);
        seenFirst.clear();
        seenLast.clear();
    }
    Seen seen() const { return {model.request(), model.rows()}; }
    Shown shown() const
    {
        return {ranges->box(0)->text(), ranges->box(1)->text(), points->grid(0)->cellText(0, 1),
                iirGrid->cellText(0, 1), frame->rangeLine(CalcEditFrame::CorrMagn, 0)->x()};
    }
};

} // namespace

TEST(WizardListenerOrder, EveryViewShowsANewDesignTheSameInWhicheverOrderItListens)
{
    Views wizardOrder(false), reversed(true);
    for (Views* v : {&wizardOrder, &reversed}) {
        v->model.takeDesign(Found());
        // Each notification of the design, to the first view and to the last, found one model.
        EXPECT_EQ(v->seenFirst, v->seenLast);
        EXPECT_FALSE(v->seenFirst.empty());
    }
    const Shown shown = wizardOrder.shown();
    EXPECT_EQ(reversed.shown(), shown);
    // What the design found, shown by every view.
    EXPECT_EQ(shown.rangeLow, "123");
    EXPECT_EQ(shown.rangeHigh, "6790");
    EXPECT_EQ(shown.firstPoint, "500");
    EXPECT_EQ(shown.firstIirBand, "200");
}
