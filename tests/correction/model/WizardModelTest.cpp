// The wizard's model on its own: each fact has one home, and an edit tells the views once.
#include "correction/model/WizardModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Views
{
    WizardModel model;
    std::vector<WizardModel::Part> told;
    WizardModel::Subscription sub =
        model.listen([this](const WizardModel::Change& c) { told.push_back(c.What); });
};

} // namespace

TEST(WizardModel, ShowHasOneHomeThatEveryReaderSeesAndAnEditTellsOnce)
{
    Views v;
    // What the plots and the handles hold: the model's flags, not a copy.
    const CorrectionShow* plotReads = &v.model.show();
    const CorrectionShow* handlesRead = &v.model.show();
    v.model.setShow(0, true);
    v.model.setShow(1, true);
    EXPECT_TRUE(plotReads->Magn && plotReads->Phase);
    EXPECT_EQ(*handlesRead, (CorrectionShow{true, true}));
    v.model.setShow(1, true); // no change, nothing told
    v.model.setShow(0, false);
    EXPECT_EQ(v.told,
              (std::vector{WizardModel::Part::Show, WizardModel::Part::Show, WizardModel::Part::Show}));
    EXPECT_EQ(v.model.show(), (CorrectionShow{false, true}));
}

TEST(WizardModel, TraceColoursAreKeptInTheStateAndANewSetTellsOnce)
{
    Views v;
    const TraceColour::List* plotsRead = &v.model.traceColours();
    TraceColour::List colours = TraceColour::Defaults;
    colours[8] = 0x123456;
    v.model.setTraceColours(colours);
    v.model.setTraceColours(colours); // the same again: nothing told
    EXPECT_EQ((*plotsRead)[8], 0x123456u);
    EXPECT_EQ(v.model.state().TraceColors, colours); // saved with the state
    EXPECT_EQ(v.told, (std::vector{WizardModel::Part::Colours}));
}

TEST(WizardModel, TheStoredRecordStaysApartFromTheDesignEditedAfterIt)
{
    Views v;
    WizardState& design = v.model.state();
    design.Settings.CorrectionType = 2;
    design.Settings.Fir.Taps = 1024;
    v.model.setStored({1, 9, design, nullptr, {}, {true, false}, {}});
    // The AEQ page goes on: IIR is picked and the taps change.
    design.Settings.CorrectionType = 1;
    design.Settings.Fir.Taps = 256;
    ASSERT_TRUE(v.model.stored());
    EXPECT_EQ(v.model.stored()->State.Settings.CorrectionType, 2);
    EXPECT_EQ(v.model.stored()->State.Settings.Fir.Taps, 1024);
    EXPECT_EQ(v.model.stored()->Channel, 9);
    EXPECT_TRUE(v.model.stored()->Show.Magn);
    v.model.forgetStored();
    v.model.forgetStored(); // nothing left to forget: nothing told
    EXPECT_FALSE(v.model.stored());
    EXPECT_EQ(v.told, (std::vector{WizardModel::Part::Stored, WizardModel::Part::Stored}));
}

TEST(WizardModel, AViewThatLeavesIsNoLongerToldAndMayLeaveAfterTheModel)
{
    int told = 0;
    WizardModel::Subscription outlives;
    {
        WizardModel model;
        WizardModel::Subscription sub = model.listen([&](const WizardModel::Change&) { ++told; });
        outlives = model.listen([&](const WizardModel::Change&) { ++told; });
        model.setShow(0, true);
        sub.reset();
        model.setShow(0, false);
    }
    EXPECT_EQ(told, 3);
    outlives.reset(); // the model is gone: nothing to leave
}

TEST(WizardModel, TheDesignKeepsEveryGroupOfTheLatestAndTheStoreRecordsItWhole)
{
    Views v;
    EXPECT_EQ(v.model.design().correction(), nullptr);
    // The first answer carries the response and the filters; the next only what changed.
    auto first = std::make_shared<aeq::DesignResult>();
    first->Ir = std::make_shared<const aeq::IrGroup>();
    first->Correction.emplace();
    first->Correction->FirTaps = {1.0, 0.5};
    v.model.takeDesign(first);
    v.model.storeDesign(1, 9, {});
    EXPECT_TRUE(v.model.design().InChannel);
    auto next = std::make_shared<aeq::DesignResult>();
    next->Correction.emplace();
    next->Correction->FirTaps = {0.25};
    v.model.takeDesign(next);
    // What the files and the store read: the newer filters over the response kept from before.
    ASSERT_NE(v.model.design().correction(), nullptr);
    EXPECT_EQ(v.model.design().correction()->FirTaps, std::vector<double>{0.25});
    EXPECT_EQ(v.model.design().Whole->Ir, first->Ir);
    EXPECT_FALSE(v.model.design().InChannel);
    // The record keeps what went out, apart from the design that moved on.
    ASSERT_TRUE(v.model.stored());
    EXPECT_EQ(v.model.stored()->Result->Correction->FirTaps, (std::vector<double>{1.0, 0.5}));
    // A refusal leaves no filters, and what the channel holds is still the last good design's.
    v.model.storeDesign(1, 9, {});
    auto refused = std::make_shared<aeq::DesignResult>();
    refused->Error = "over-boost";
    v.model.takeDesign(refused);
    EXPECT_EQ(v.model.design().correction(), nullptr);
    EXPECT_TRUE(v.model.design().InChannel);
    EXPECT_EQ(v.model.stored()->Result->Correction->FirTaps, std::vector<double>{0.25});
    using P = WizardModel::Part;
    EXPECT_EQ(v.told, (std::vector{P::Design, P::Stored, P::Design, P::Stored, P::Design}));
}

TEST(WizardModel, AViewThatLeavesWhileTheModelTellsIsNotToldAfterItLeft)
{
    WizardModel model;
    std::vector<std::string> told;
    // The first view closes a second one (a panel deleting a view it owns) and subscribes a third.
    std::optional<WizardModel::Subscription> second, third;
    WizardModel::Subscription self;
    WizardModel::Subscription first = model.listen([&](const WizardModel::Change&) {
        told.push_back("first");
        second.reset();
        if (!third)
            third = model.listen([&](const WizardModel::Change&) { told.push_back("third"); });
    });
    second = model.listen([&](const WizardModel::Change&) { told.push_back("second"); });
    // A view that leaves from its own call finishes that call and is not told again.
    self = model.listen([&](const WizardModel::Change&) {
        self.reset();
        told.push_back("self");
    });
    model.setShow(0, true);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "self"}));
    told.clear();
    model.setShow(0, false);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "third"}));
}
