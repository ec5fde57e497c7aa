// Wizard state files: the pinned layouts, round trips, one file missing, and broken files refused.
#include "correction/files/AeqStateFiles.h"
#include "correction/files/Cp1252.h"
#include "tests/correction/support/FieldCount.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace AeqStateFiles;
namespace fs = std::filesystem;

namespace {

// Builds a table of `rows` empty rows with MaxRow set to the last index; Table(10) gives MaxRow 9.
GridRowTable Table(int rows)
{
    GridRowTable t;
    t.Rows.resize(static_cast<std::size_t>(rows));
    t.MaxRow = rows - 1;
    return t;
}

// A state unlike the defaults in every group.
StateData Sample()
{
    StateData d;
    d.View = {3, 0, 0, 17, 1, 0, 7};
    aeq::AeqSettings& s = d.Settings;
    s.Mode = 1;
    s.CorrectionType = 2;
    s.MaxBoost = 11.5;
    s.IrWindow.Automatic = false;
    s.IrWindow.RoomStart = -0.03;
    s.IrWindow.IrCutWinTaper = 40;
    s.IrWindow.Aux2 = 9.25;
    s.Fir = {18000, 1024, 7.5, true, false, false, true, false};
    s.Iir = {96000, 6, 12, -9};
    s.Target.Enabled = false;
    s.Target.Level = -2.5;
    s.Target.Kind = 2;
    s.Target.SegStart = {100, 2000};
    s.Target.SegStop = {1000, 20000};
    s.Target.SegSlope = {-3, 1.5};
    s.Target.Peq[4] = {true, 0, 440, -6, 4.3};
    s.PostEq.Peq[9] = {true, 0, 12000, 3, 0.7};
    s.CorrMagn.AutoRange = false;
    s.CorrMagn.Points[2] = {250, 0.5, 1};
    s.CorrPhase.HighFreq = 500;
    s.SmoothMagn = {{0, 500}, {500, 24000}, {0.5, 0.166}};
    s.SmoothPhase = {{20}, {2000}, {1}};
    d.ResetUnusedFilters = true;
    d.TargetPeqRows = Table(10);
    d.TargetPeqRows.Rows[4] = {440.0, 4.3, -6.0, true, true, false};
    d.TargetPeqRows.LastRow = 4;
    d.TargetSegRows = Table(40);
    d.TargetSegRows.Rows[1] = {2000.0, 20000.0, 1.5, true, true, true};
    d.TargetSegRows.LastRow = 1;
    d.TargetSegRows.Changed = 1;
    d.PostPeqRows = Table(10);
    d.CorrMagnRows = Table(10);
    d.CorrPhaseRows = Table(10);
    d.SmoothMagnRows = Table(31);
    d.SmoothMagnRows.Rows[0] = {0.0, 500.0, 2.0 /* 1/2 */, true, true, false};
    d.SmoothPhaseRows = Table(31);
    d.TargetPresetEdited = true;
    d.TargetPresetIndex = 4;
    // A name outside ASCII, which the round trip must bring back unchanged.
    d.TargetPresetName = "Café";
    d.PostPresetIndex = 2;
    d.PostPresetName = "Vocal";
    return d;
}

} // namespace

TEST(AeqStateFiles, EveryFileRoundTripsAndOneMissingFileLeavesOnlyItsGroup)
{
    TempFolder folder("aeqstate");
    const StateData saved = Sample();
    ASSERT_TRUE(WriteAll(folder.path(), saved));

    StateData restored;
    // ReadAll returns one entry per file read: eleven when every file is present.
    EXPECT_EQ(ReadAll(folder.path(), restored).size(), 11u);
    EXPECT_EQ(restored.View, saved.View);
    EXPECT_EQ(restored.Settings, saved.Settings);
    EXPECT_EQ(restored.TargetSegRows, saved.TargetSegRows);
    EXPECT_EQ(restored.SmoothMagnRows, saved.SmoothMagnRows);
    EXPECT_EQ(restored.TargetPresetName, "Café");
    EXPECT_EQ(restored.PostPresetIndex, 2);
    EXPECT_TRUE(restored.ResetUnusedFilters);

    // With the FIR file gone, only the FIR group falls back to its defaults. The IIR and target
    // groups still come from their own files.
    fs::remove(PathOf(folder.path(), File::AeqFir));
    StateData partial;
    EXPECT_EQ(ReadAll(folder.path(), partial).size(), 10u);
    EXPECT_EQ(partial.Settings.Fir, aeq::FirParams{});
    EXPECT_EQ(partial.Settings.Iir, saved.Settings.Iir);
    EXPECT_EQ(partial.Settings.Target, saved.Settings.Target);
}

TEST(AeqStateFiles, FixturesPinTheLayout)
{
    StateData d;
    ASSERT_TRUE(Decode(File::Peq, ReadFixture("correction/state-Peq_good.tmp"), d));
    const aeq::TargetParams& t = d.Settings.Target;
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.Level, 3.5);
    EXPECT_EQ(t.Kind, 2);
    EXPECT_EQ(t.Peq[1], (aeq::PeqFilterParams{true, 0, 63, -4.5, 2.0}));
    EXPECT_EQ(t.SegStop, (std::vector<double>{1000, 20000}));
    EXPECT_EQ(d.TargetSegRows.Rows[1], (GridRow{1000.0, 20000.0, -1.5, true, true, false}));
    EXPECT_EQ(d.TargetSegRows.Changed, 1);
    EXPECT_EQ(d.TargetPresetName, "Bühne");
    EXPECT_EQ(d.TargetPresetIndex, 3);
    // Written back, the same bytes.
    EXPECT_EQ(Encode(File::Peq, d), ReadFixture("correction/state-Peq_good.tmp"));

    // The same state is reused; decoding Param changes only the groups that file holds.
    ASSERT_TRUE(Decode(File::Param, ReadFixture("correction/state-Param_good.tmp"), d));
    EXPECT_EQ(d.Settings.CorrectionType, 2);
    EXPECT_EQ(d.Settings.MaxBoost, 12.5);
}

TEST(AeqStateFiles, BrokenOrForeignFilesChangeNothing)
{
    const StateData before = Sample();
    // Broken fixtures, a Param file whose first word is 2 (the version word, little-endian), and
    // an empty Device file.
    std::vector<std::pair<File, std::vector<std::uint8_t>>> cases = {
        {File::Peq, ReadFixture("correction/state-Peq_broken.tmp")},
        {File::Param, ReadFixture("correction/state-Param_broken.tmp")},
        {File::Param, {2, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x40}}, // version 2
        {File::Device, {}},
    };
    // Every file of a good state cut short anywhere after its version word.
    for (File f : WriteOrder) {
        auto bytes = Encode(f, before);
        // Cuts at 3 (one byte past the two-byte version word), at half the file, and one byte
        // short of the end.
        for (std::size_t cut : {std::size_t{3}, bytes.size() / 2, bytes.size() - 1})
            cases.emplace_back(
                f, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    }
    // A name longer than the rest of the file, a smoothing count past the end.
    auto post = Encode(File::PostPeq, before);
    // The byte twelve from the end (2 * 5 + 2) is set to 0x7F, which, per the comment above, makes
    // the stored name longer than the bytes left.
    post[post.size() - 2 * 5 - 2] = 0x7F;
    cases.emplace_back(File::PostPeq, post);
    auto smooth = Encode(File::SmoothMagn, before);
    // Bytes 2 and 3, right after the version word, become the little-endian count 0x7FFF = 32767
    // ranges, far more than the file holds.
    smooth[2] = 0xFF;
    smooth[3] = 0x7F;
    cases.emplace_back(File::SmoothMagn, smooth);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Each case starts from a fresh copy of the sample. A refused decode must leave every
        // checked group as it was, so Decode may change nothing until the whole file has been
        // read.
        StateData d = before;
        EXPECT_FALSE(Decode(cases[i].first, cases[i].second, d));
        EXPECT_EQ(d.Settings, before.Settings);
        EXPECT_EQ(d.TargetSegRows, before.TargetSegRows);
        EXPECT_EQ(d.PostPresetName, before.PostPresetName);
    }
}

TEST(AeqStateFiles, RowTableAndExtraSizes)
{
    StateData d;
    d.SmoothPhaseRows = Table(31);
    d.Settings.SmoothPhase = {{0}, {24000}, {0}};
    // Version, one range (2 + 24 bytes), then 10 bytes of shape, 31 empty rows and 6 of trailer.
    EXPECT_EQ(Encode(File::SmoothPhase, d).size(), 2u + 26u + 10u + 31u * 12u + 6u);

    TempFolder folder("aeqstate");
    ASSERT_TRUE(WriteExtra(folder.path(), ""));
    // An empty name still writes a two-byte file. It reads back as an empty string, not as
    // nullopt, while a folder without the file gives nullopt.
    EXPECT_EQ(fs::file_size(TmpFolder(folder.path()) / "extra.tmp"), 2u);
    EXPECT_EQ(ReadExtra(folder.path()), std::optional<std::string>(""));
    ASSERT_TRUE(WriteExtra(folder.path(), "Salle à manger"));
    EXPECT_EQ(ReadExtra(folder.path()), std::optional<std::string>("Salle à manger"));
    EXPECT_FALSE(ReadExtra(folder.path() / "none"));
}

TEST(AeqStateFiles, TraceColoursRoundTripAndShortFilesAreRefused)
{
    TempFolder folder("aeqstate");
    TraceColors colors = DefaultTraceColors();
    colors[3] = 0x123456;
    const fs::path path = TraceColorPath(folder.path());
    ASSERT_TRUE(WriteTraceColorFile(path, colors));
    // 46 bytes: eleven four-byte colour words plus two bytes.
    EXPECT_EQ(fs::file_size(path), 46u);
    TraceColors read = DefaultTraceColors();
    ASSERT_TRUE(ReadTraceColorFile(path, read));
    EXPECT_EQ(read, colors);

    // One byte short of 46, the file is refused and the colours passed in keep their defaults.
    fs::resize_file(path, 45);
    TraceColors untouched = DefaultTraceColors();
    EXPECT_FALSE(ReadTraceColorFile(path, untouched));
    EXPECT_EQ(untouched, DefaultTraceColors());
}

TEST(AeqStateFiles, TraceColoursDefaultInTheirOrderAndKeepOnlyTheirColourBytes)
{
    // The one table of defaults, in the settings dialog's order.
    EXPECT_EQ(DefaultTraceColors(),
              (TraceColour::List{0xFF8080, 0xFF00FF, 0x0080FF, 0x0000FF, 0xFFFF00, 0xE0C1E0, 0x00FFFF,
                                 0x80FFFF, 0x00FF00, 0xFF0000, 0x4080FF}));

    // A stored word with its high byte set reads as the colour in its low three bytes.
    TempFolder folder("aeqstate");
    const fs::path path = TraceColorPath(folder.path());
    TraceColors stored = DefaultTraceColors();
    // The high byte 0xFF is written with the colour. Reading keeps only the low three bytes, so
    // 0xFF123456 becomes 0x123456.
    stored[2] = 0xFF123456u;
    ASSERT_TRUE(WriteTraceColorFile(path, stored));
    // The read starts from zeros, so the default 0xFF00FF at index 1 must have come from the file.
    TraceColors read{};
    ASSERT_TRUE(ReadTraceColorFile(path, read));
    EXPECT_EQ(read[2], 0x123456u);
    EXPECT_EQ(read[1], 0xFF00FFu);
}

TEST(Cp1252, NamesRoundTripThroughTheCodePage)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"}, {"é€", "\xE9\x80"}, {"Œuvre", "\x8Cuvre"}, {"日本", "??"}, {"\xFFx", "?x"}};
    for (const auto& [utf8, bytes] : cases) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(Cp1252::FromUtf8(utf8), bytes);
    }
    // The reverse direction turns the three code-page bytes back into their UTF-8 characters.
    EXPECT_EQ(Cp1252::ToUtf8("\xE9\x80\x8C"), "é€Œ");
}

TEST(AeqStateFiles, EveryFormHasAGoodAndABrokenFixture)
{
    const std::pair<File, const char*> forms[] = {
        {File::Device, "Device"},           {File::Param, "Param"},
        {File::IrCutParam, "IrCutParam"},   {File::AeqFir, "AeqFir"},
        {File::AeqIir, "AeqIir"},           {File::Peq, "Peq"},
        {File::PostPeq, "PostPeq"},         {File::MagnCorr, "MagnCorr"},
        {File::PhaseCorr, "PhaseCorr"},     {File::SmoothMagn, "SmoothMagn"},
        {File::SmoothPhase, "SmoothPhase"},
    };
    const StateData before = Sample();
    for (const auto& [file, name] : forms) {
        SCOPED_TRACE(name);
        const auto good = ReadFixture(std::string("correction/state-") + name + "_good.tmp");
        StateData d = before;
        // Each good fixture must decode and encode back to the same bytes. Each broken one must be
        // refused without touching the settings, the view or the post rows.
        ASSERT_TRUE(Decode(file, good, d));
        EXPECT_EQ(Encode(file, d), good);
        StateData untouched = before;
        EXPECT_FALSE(
            Decode(file, ReadFixture(std::string("correction/state-") + name + "_broken.tmp"), untouched));
        EXPECT_EQ(untouched.Settings, before.Settings);
        EXPECT_EQ(untouched.View, before.View);
        EXPECT_EQ(untouched.PostPeqRows, before.PostPeqRows);
    }
    // Spot checks of what the fixtures hold.
    StateData d;
    // One state is decoded into in turn; each spot check reads only the group its file fills.
    ASSERT_TRUE(Decode(File::IrCutParam, ReadFixture("correction/state-IrCutParam_good.tmp"), d));
    EXPECT_EQ(d.Settings.IrWindow.IrCutWinTaper, 30);
    EXPECT_EQ(d.Settings.IrWindow.Aux4, 4);
    ASSERT_TRUE(Decode(File::PostPeq, ReadFixture("correction/state-PostPeq_good.tmp"), d));
    EXPECT_EQ(d.PostPresetName, "Vocal");
    EXPECT_EQ(d.Settings.PostEq.Peq[3].Q, 3);
    ASSERT_TRUE(Decode(File::SmoothMagn, ReadFixture("correction/state-SmoothMagn_good.tmp"), d));
    EXPECT_EQ(d.Settings.SmoothMagn.Octaves, (std::vector<double>{0.5, 0.166}));

    TraceColors colors = DefaultTraceColors();
    ASSERT_TRUE(ReadTraceColorFile(FixturePath("correction/TraceColor_good.tmp"), colors));
    EXPECT_EQ(colors[0], 0x123456);
    // A broken colour file leaves the colour read from the good one in place.
    EXPECT_FALSE(ReadTraceColorFile(FixturePath("correction/TraceColor_broken.tmp"), colors));
    EXPECT_EQ(colors[0], 0x123456);

    TempFolder folder("aeqstate");
    fs::create_directories(TmpFolder(folder.path()));
    fs::copy_file(FixturePath("correction/extra_good.tmp"), TmpFolder(folder.path()) / "extra.tmp");
    EXPECT_EQ(ReadExtra(folder.path()), std::optional<std::string>("Salle à manger"));
    // The broken extra fixture overwrites the good copy, so the read must fail rather than keep
    // the earlier name.
    fs::copy_file(FixturePath("correction/extra_broken.tmp"), TmpFolder(folder.path()) / "extra.tmp",
                  fs::copy_options::overwrite_existing);
    EXPECT_FALSE(ReadExtra(folder.path()));
}

using synth::FieldCount;

// The table of the design settings: one row per group, with the group's shape as it was when its
// row was written and a change of every field its files keep. A field added to a group fails here
// until its row changes it too, and the round trip then fails until the files write and read it
// (README, "Correction wizard": where a new setting goes).
TEST(AeqStateFiles, EverySettingOfTheTableComesBackFromTheFiles)
{
    using aeq::AeqSettings;
    // One table row: the group's name, its field count now, the count it had when the row was
    // written, and a change to every kept field.
    struct Row
    {
        const char* group;
        std::size_t shape, shapeWhenWritten;
        std::function<void(AeqSettings&)> change;
    };
    const std::vector<Row> table{
        {"AeqSettings", FieldCount<AeqSettings>(), 12,
         [](AeqSettings& s) {
             s.Mode = 1;
             s.CorrectionType = 2;
             s.MaxBoost = 7.5;
         }},
        // The Auto* fields are the engine's results, shown and not kept.
        {"IrWindowParams", FieldCount<aeq::IrWindowParams>(), 16,
         [](AeqSettings& s) {
             s.IrWindow.Automatic = false;
             s.IrWindow.RoomStart = -0.03;
             s.IrWindow.RoomStop = 0.2;
             s.IrWindow.Aux1 = 1.5;
             s.IrWindow.Aux2 = 2.5;
             s.IrWindow.SpeakerStart = -0.004;
             s.IrWindow.SpeakerStop = 0.006;
             s.IrWindow.Aux3 = 3.5;
             s.IrWindow.Aux4 = 4.5;
             s.IrWindow.IrCutWinTaper = 35;
             s.IrWindow.AuxInt = 6;
         }},
        {"SmoothingParams", FieldCount<aeq::SmoothingParams>(), 3,
         [](AeqSettings& s) {
             s.SmoothMagn = {{0, 500}, {500, 24000}, {0.5, 0.166}};
             s.SmoothPhase = {{20}, {2000}, {1}};
         }},
        {"TargetParams", FieldCount<aeq::TargetParams>(), 7,
         [](AeqSettings& s) {
             s.Target.Enabled = false;
             s.Target.Level = -2.5;
             s.Target.Kind = 2;
             s.Target.SegStart = {100, 2000};
             s.Target.SegStop = {1000, 20000};
             s.Target.SegSlope = {-3, 1.5};
             s.Target.Peq[4] = {true, 0, 440, -6, 4.3};
         }},
        {"PostEqParams", FieldCount<aeq::PostEqParams>(), 1,
         [](AeqSettings& s) {
             s.PostEq.Peq[9] = {true, 0, 12000, 3, 0.7};
         }},
        {"PeqFilterParams", FieldCount<aeq::PeqFilterParams>(), 5,
         [](AeqSettings& s) {
             s.Target.Peq[1] = {true, 0, 63, -4.5, 2.0};
         }},
        // The automatic range is the engine's result, shown and not kept.
        {"CorrectionParams", FieldCount<aeq::CorrectionParams>(), 8,
         [](AeqSettings& s) {
             // Both correction groups get the same changes, so the magnitude and phase files are
             // each checked.
             for (aeq::CorrectionParams* c : {&s.CorrMagn, &s.CorrPhase}) {
                 c->Enabled = false;
                 c->AutoRange = false;
                 c->AutoPoints = true;
                 c->LowFreq = 120;
                 c->HighFreq = 900;
             }
         }},
        {"CorrectionPointParams", FieldCount<aeq::CorrectionPointParams>(), 3,
         [](AeqSettings& s) {
             s.CorrMagn.Points[2] = {250, 0.5, 1};
         }},
        // The design frequency is the engine's own, fixed and not kept.
        {"FirParams", FieldCount<aeq::FirParams>(), 8,
         [](AeqSettings& s) { s.Fir = {s.Fir.DesignValue, 1024, 7.5, true, true, false, false, true}; }},
        {"IirParams", FieldCount<aeq::IirParams>(), 4,
         [](AeqSettings& s) {
             s.Iir = {96000, 6, 12, -9};
         }},
    };
    for (const Row& row : table) {
        // A mismatch here means the group gained or lost a field since its row was written.
        EXPECT_EQ(row.shape, row.shapeWhenWritten)
            << row.group
            << " has a new field: change it in its row here, write and read it in AeqRecords and "
            << "show it in its panel";
        TempFolder folder("aeqtable");
        StateData saved;
        row.change(saved.Settings);
        // The change must differ from the defaults, or the round trip below would pass even if
        // nothing was written.
        EXPECT_NE(saved.Settings, AeqSettings{}) << row.group;
        ASSERT_TRUE(WriteAll(folder.path(), saved)) << row.group;
        StateData restored;
        // ReadAll's result is not checked here; the comparison of the whole settings group covers
        // it.
        ReadAll(folder.path(), restored);
        EXPECT_EQ(restored.Settings, saved.Settings) << row.group;
    }
}
