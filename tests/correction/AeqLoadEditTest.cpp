// Loading a stored correction's design into the wizard's state: the IR question, rows, presets, limits.
#include "correction/files/IrFile.h"
#include "correction/model/WizardModel.h"
#include "correction/session/WizardLoadEdit.h"
#include "correction/state/EditorLimits.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

AeqStateFiles::StateData Loaded()
{
    AeqStateFiles::StateData d;
    aeq::AeqSettings& a = d.Settings;
    a.Mode = 1;
    a.CorrectionType = 2;
    a.MaxBoost = 12.4;
    a.IrWindow.Aux3 = 7.5;
    a.Target.Level = -3;
    a.Target.SegStart = {-5, 200};
    a.Target.SegStop = {100, 2000};
    a.Target.SegSlope = {1, -2};
    a.Target.Peq[0] = {false, 3, 1000, -4, 2};
    a.Iir.FilterCount = 12;
    a.CorrMagn.AutoPoints = true;
    a.CorrPhase.Enabled = false;
    a.Fir.AutoLatency = true;
    a.Fir.MinimumPhase = true;
    a.Fir.DesignValue = 1;
    d.TargetSegRows.Rows.resize(40);
    d.TargetSegRows.LastRow = 1;
    d.TargetPeqRows.Rows.resize(10);
    d.TargetPeqRows.LastRow = 0;
    d.SmoothMagnRows.Rows.resize(31);
    d.SmoothMagnRows.LastRow = -1;
    d.CorrMagnRows = GridRowTable(9);
    d.CorrMagnRows.LastRow = 1;
    d.CorrMagnRows.Rows[0] = {500.0, 1.0 /* 1/2 */, 50.0, true, true, true};
    d.CorrMagnRows.Rows[1] = {std::nullopt, std::nullopt, std::nullopt, true, false, false};
    d.TargetPresetIndex = 5;
    d.TargetPresetName = "Gone";
    d.TargetPresetEdited = true;
    d.PostPresetName = "Vocal";
    d.ResetUnusedFilters = true;
    return d;
}

} // namespace

TEST(AeqLoadEdit, AppliesTheDesignAsThePanelsWould)
{
    ScriptedDialogs dialogs;
    WizardState s = DefaultWizardState();
    for (int i = 0; i < 6; ++i)
        s.Rows.TargetSegRows.Rows[static_cast<std::size_t>(i)] = {1.0, 2.0, 3.0, true, true, false};
    s.Rows.TargetSegRows.LastRow = 5;
    LoadEditContext ctx;
    ctx.targetPresetNames = {"FLAT", "AUTO", "Warm"};
    ctx.postPresetNames = {"FLAT", "Vocal"};
    ctx.maxIirFilters = 8;
    ctx.capability = 0; // FIR only: the FIR+IIR type is refused, everything else applies
    ApplyLoadedCorrection(Loaded(), s, ctx);

    const aeq::AeqSettings& a = s.Settings;
    EXPECT_EQ(a.Mode, 1);
    EXPECT_EQ(a.CorrectionType, 0);
    EXPECT_TRUE(dialogs.sawMessage("Can't select FIR+IIR option, the device has no FIR or IIR filters"));
    EXPECT_EQ(a.MaxBoost, 12);
    EXPECT_EQ(a.IrWindow.Aux3, 7.5);
    EXPECT_EQ(a.Iir.FilterCount, 8);
    EXPECT_FALSE(a.CorrMagn.AutoPoints);
    EXPECT_FALSE(a.Fir.MinimumPhase); // automatic latency without a phase correction
    EXPECT_EQ(a.Fir.DesignValue, 18000);
    EXPECT_TRUE(s.ResetUnusedFilters);

    // Two segments, the first with a negative start shown as an empty row; no stale row survives.
    // The segments' home is their rows: the empty row takes no effect, as the negative start did.
    EXPECT_TRUE(a.Target.SegStart.empty());
    EXPECT_EQ(DesignRequest(s).Target.SegStart, (std::vector<double>{200}));
    EXPECT_EQ(s.Rows.TargetSegRows.Rows[0],
              (GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false}));
    EXPECT_EQ(s.Rows.TargetSegRows.Rows[1], (GridRow{200.0, 2000.0, -2.0, true, true, false}));
    EXPECT_FALSE(s.Rows.TargetSegRows.Rows[2].Used);
    EXPECT_EQ(s.Rows.TargetSegRows.LastRow, 1);
    EXPECT_EQ(DesignRequest(s).Target.Peq[0], (aeq::PeqFilterParams{true, 0, 1000, -4, 2}));
    EXPECT_EQ(a.Target.Peq, aeq::TargetParams{}.Peq); // the band went into its row alone
    EXPECT_EQ(s.Rows.TargetPeqRows.Rows[0], (GridRow{1000.0, -4.0, 2.0, true, true, false}));
    EXPECT_EQ(a.Target.Level, -3);
    EXPECT_TRUE(a.Target.Enabled);

    // The preset index 5 is outside the list of three: FLAT.
    EXPECT_EQ(s.TargetPresetIndex, 0);
    EXPECT_EQ(a.Target.Kind, 0);
    EXPECT_EQ(s.TargetPresetName, "FLAT");
    EXPECT_EQ(s.PostPresetIndex, 1);
    EXPECT_EQ(s.Rows.SmoothMagnRows.Rows[0], (GridRow{0.0, 24000.0, 0.0 /* OFF */, true, true, false}));
    // The point rows come with the file (no row selected); none in the file gives the one point.
    EXPECT_EQ(s.Rows.CorrMagnRows.LastRow, 1);
    EXPECT_EQ(s.Rows.CorrMagnRows.Rows[0], (GridRow{500.0, 1.0 /* 1/2 */, 50.0, true, true, false}));
    EXPECT_TRUE(s.Rows.CorrMagnRows.Rows[1].Used && !s.Rows.CorrMagnRows.Rows[1].Enabled);
    EXPECT_FALSE(s.Rows.CorrMagnRows.Rows[2].Used);
    EXPECT_EQ(s.Rows.CorrPhaseRows.Rows[0], (GridRow{1000.0, 2.0 /* 1/3 */, 100.0, true, true, false}));
    EXPECT_EQ(s.Rows.CorrPhaseRows.LastRow, 0);

    // No segment at all: the single placeholder.
    auto none = Loaded();
    none.TargetSegRows.LastRow = -1;
    none.TargetPresetIndex = 1;
    ApplyLoadedCorrection(none, s, ctx);
    EXPECT_EQ(DesignRequest(s).Target.SegStart, std::vector<double>{-1});
    EXPECT_EQ(s.Rows.TargetSegRows.LastRow, 0);
    EXPECT_EQ(s.Settings.Target.Kind, 1);
    EXPECT_EQ(s.TargetPresetName, "AUTO");

    // A file may hold what no editor on this channel takes: held as a restored state is.
    auto wide = Loaded();
    wide.Settings.Fir.Taps = 8192;
    wide.Settings.Fir.Latency = 500;
    wide.Settings.MaxBoost = 99;
    ctx.maxFirTaps = 1024;
    ApplyLoadedCorrection(wide, s, ctx);
    EXPECT_EQ(s.Settings.Fir.Taps, 1024);
    EXPECT_EQ(s.Settings.Fir.Latency, FirLatencyLimit(1024));
    EXPECT_EQ(s.Settings.MaxBoost, 30);
}

TEST(AeqLoadEdit, TheIrQuestionDecidesAndTheResponseFileFollows)
{
    ScriptedDialogs dialogs;
    const fs::path folder = fs::temp_directory_path() / ("loadedit-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const AeqCorrectionFile::IrBlock ir{{0, 1}, {2, 3}, {4, 5}, "Hall"};
    LoadEditContext ctx;

    WizardModel model(DefaultWizardState());
    const WizardState& s = model.state();
    std::string irName = "Other";
    dialogs.queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(LoadEdit(Loaded(), ir, model, irName, ctx, folder, nullptr));
    EXPECT_TRUE(dialogs.sawMessage("IR Changed. do you want to contine?"));
    EXPECT_EQ(model.request(), DesignRequest(DefaultWizardState()));
    EXPECT_FALSE(s.ResetUnusedFilters);
    EXPECT_EQ(irName, "Other");
    EXPECT_FALSE(fs::exists(IrFiles::IrTmpPath(folder)));

    dialogs.clear();
    irName = "Hall";
    EXPECT_TRUE(LoadEdit(Loaded(), ir, model, irName, ctx, folder, nullptr));
    EXPECT_FALSE(dialogs.sawMessage("IR Changed. do you want to contine?"));
    const auto written = IrFiles::ReadIrFile(IrFiles::IrTmpPath(folder), IrFiles::VersionCheck::Required);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->valuesB, ir.ValuesB);
    EXPECT_EQ(written->name, "Hall");

    // A response the engine would refuse (a frequency repeated): said, and nothing changes.
    dialogs.clear();
    WizardModel keptModel(DefaultWizardState());
    irName = "Hall";
    EXPECT_FALSE(LoadEdit(Loaded(), {{0, 1, 1}, {2, 3, 4}, {4, 5, 6}, "Echo"}, keptModel, irName, ctx, folder,
                          nullptr));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              "Wrong file format\n\npoint 3: frequency 1 Hz is not above the previous point's 1 Hz");
    EXPECT_EQ(keptModel.request(), DesignRequest(DefaultWizardState()));
    EXPECT_EQ(irName, "Hall");
    EXPECT_EQ(IrFiles::ReadIrFile(IrFiles::IrTmpPath(folder), IrFiles::VersionCheck::Required), written);
    fs::remove_all(folder);
}
