// The wizard's state through its files: closing and reopening brings every group back.
#include "correction/session/WizardStateFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

WizardState Edited()
{
    WizardState s = DefaultWizardState();
    s.PlotViewCount = 0;
    s.Settings.Mode = 1;
    s.Settings.CorrectionType = 2;
    s.Settings.IrWindow.Automatic = false;
    s.Settings.IrWindow.SpeakerStop = 0.008;
    s.Settings.Fir.Taps = 256;
    s.Settings.Iir.FilterCount = 5;
    s.Settings.Target.Level = 4.5;
    s.Settings.Target.Kind = 2;
    s.ResetUnusedFilters = true;
    s.TargetPresetEdited = true;
    s.TargetPresetIndex = 3;
    s.TargetPresetName = "Studio";
    s.PostPresetIndex = 1;
    s.PostPresetName = "Bright";
    s.SessionName = "Hall";
    // The segments, smoothing ranges and points live in their rows alone, as the bands do.
    s.Rows.TargetSegRows.Rows[0] = {50.0, 500.0, -2.0, true, true, false};
    s.Rows.TargetSegRows.LastRow = 0;
    s.Rows.SmoothMagnRows.Rows[0] = {0.0, 1000.0, 3.0 /* 1/3 */, true, true, false};
    s.Rows.SmoothMagnRows.Rows[1] = {1000.0, 24000.0, 1.0 /* 1 */, true, true, true};
    s.Rows.SmoothMagnRows.LastRow = 1;
    s.Rows.SmoothMagnRows.Changed = 1;
    s.Rows.CorrPhaseRows.Rows[9] = {1000.0, 2.0 /* 1/3 */, 25.0, true, true, false};
    s.Rows.CorrPhaseRows.LastRow = 9;
    s.Rows.PostPeqRows.Rows[0] = {3000.0, -2.0, 1.2, true, true, false}; // the band's one home
    s.Rows.PostPeqRows.LastRow = 0;
    return s;
}

} // namespace

TEST(WizardStateFiles, ReopeningRestoresEveryGroupAndAMissingFileOnlyItsOwn)
{
    const fs::path folder = fs::temp_directory_path() / ("wizstate-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const WizardState saved = Edited();
    ASSERT_TRUE(SaveWizardState(saved, folder));

    FileWizardStateSource source(folder);
    WizardState restored = DefaultWizardState();
    source.restore(restored);
    // The kept settings come back without what the rows hold; the request is the same.
    aeq::AeqSettings kept = saved.Settings;
    DropRowSettings(kept);
    EXPECT_EQ(restored.Settings, kept);
    EXPECT_EQ(DesignRequest(restored), DesignRequest(saved));
    EXPECT_EQ(DesignRequest(restored).CorrPhase.Points[9].Correction, 0.25);
    EXPECT_EQ(DesignRequest(restored).SmoothMagn,
              (aeq::SmoothingParams{{0, 1000}, {1000, 24000}, {0.333, 1}}));
    // What the files write of the rows is written from them: the segments item, for one.
    AeqStateFiles::StateData param;
    ASSERT_TRUE(AeqStateFiles::Read(folder, AeqStateFiles::File::Peq, param));
    EXPECT_EQ(param.Settings.Target.SegSlope, std::vector<double>{-2});
    EXPECT_EQ(restored.Rows.PostPeqRows, saved.Rows.PostPeqRows);
    EXPECT_EQ(DesignRequest(restored).PostEq.Peq[0], (aeq::PeqFilterParams{true, 0, 3000, -2, 1.2}));
    // The file's band items, what a reader of the items alone takes, were written from the row.
    AeqStateFiles::StateData written;
    ASSERT_TRUE(AeqStateFiles::Read(folder, AeqStateFiles::File::PostPeq, written));
    EXPECT_EQ(written.Settings.PostEq.Peq[0], (aeq::PeqFilterParams{true, 0, 3000, -2, 1.2}));
    EXPECT_EQ(restored.PlotViewCount, 0);
    EXPECT_EQ(restored.Rows.TargetSegRows, saved.Rows.TargetSegRows);
    EXPECT_EQ(restored.Rows.SmoothMagnRows, saved.Rows.SmoothMagnRows);
    EXPECT_TRUE(restored.ResetUnusedFilters);
    EXPECT_TRUE(restored.TargetPresetEdited);
    EXPECT_EQ(restored.TargetPresetName, "Studio");
    EXPECT_EQ(restored.PostPresetName, "Bright");
    EXPECT_EQ(restored.SessionName, "Hall");

    fs::remove(AeqStateFiles::PathOf(folder, AeqStateFiles::File::AeqFir));
    fs::resize_file(AeqStateFiles::PathOf(folder, AeqStateFiles::File::PostPeq), 40); // broken
    WizardState partial = DefaultWizardState();
    FileWizardStateSource(folder).restore(partial);
    EXPECT_EQ(partial.Settings.Fir, DefaultWizardState().Settings.Fir);
    EXPECT_EQ(partial.Settings.PostEq, DefaultWizardState().Settings.PostEq);
    EXPECT_EQ(partial.PostPresetName, "FLAT");
    EXPECT_EQ(partial.Settings.Iir, saved.Settings.Iir);
    EXPECT_EQ(DesignRequest(partial).Target, DesignRequest(saved).Target);

    // First use: nothing there, nothing changes.
    WizardState fresh = DefaultWizardState();
    FileWizardStateSource(folder / "none").restore(fresh);
    EXPECT_EQ(fresh.Settings, DefaultWizardState().Settings);
    EXPECT_EQ(fresh.TraceColors, DefaultWizardState().TraceColors);
    fs::remove_all(folder);
}
