// Preset files, session and project folders, and typed names.
#include "correction/files/AeqFolders.h"
#include "correction/files/AeqNames.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/model/PeqBands.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace TargetPresetFile;

namespace {

void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

std::string Text(const std::string& fixture)
{
    const auto b = ReadFixture(fixture);
    return {b.begin(), b.end()};
}

} // namespace

TEST(TargetPresetFile, CommaLocaleFixtureAppliesKindSegmentAndBand)
{
    // The fixture text goes through Parse with both flags set and a trailing 4; the test name
    // pairs this call with a fixture that writes its numbers with decimal commas.
    const auto p = Parse(Text("correction/target-preset_good.txt"), true, true, 4);
    ASSERT_TRUE(p);
    aeq::TargetParams t;
    GridRowTable seg, peq;
    ApplyTarget(*p, t, seg, peq);
    // The fixture yields kind 1 and one segment starting at 100 Hz with a slope of -3, which lands
    // in segment row 0 as start 100, stop 1000, slope -3, and LastRow 0 marks it as the only
    // filled row.
    EXPECT_EQ(t.Kind, 1);
    EXPECT_EQ(t.SegStart, std::vector<double>{100});
    EXPECT_EQ(t.SegSlope, std::vector<double>{-3});
    EXPECT_EQ(seg.Rows[0], (GridRow{100.0, 1000.0, -3.0, true, true, false}));
    EXPECT_EQ(seg.LastRow, 0);
    EXPECT_EQ(PeqBandsOf(peq)[0], (aeq::PeqFilterParams{true, 0, 1000, -3, 0.7}));
    // A band's grid row holds frequency, gain, Q (1000, -3, 0.7), while PeqFilterParams puts
    // enabled and a 0 first, then frequency, gain, Q.
    EXPECT_EQ(peq.Rows[0], (GridRow{1000.0, -3.0, 0.7, true, true, false}));
    // The band after the fixture's only band still comes out enabled, with a gain of 0.
    EXPECT_EQ(PeqBandsOf(peq)[1].Gain, 0);
    EXPECT_TRUE(PeqBandsOf(peq)[1].Enabled);

    // A broken fixture gives an empty optional, not a partial result.
    EXPECT_FALSE(Parse(Text("correction/target-preset_broken.txt"), true, true));
}

TEST(TargetPresetFile, LineRulesAndLimits)
{
    // One line-rule case: the file text, whether Parse accepts it, and how many segments and bands
    // it must hold.
    struct Case
    {
        const char* text;
        bool accepted;
        std::size_t segments, bands;
    };
    const Case cases[] = {
        {"", true, 0, 0},
        {"tc\r\n100 100 40\r\n", true, 1, 0},               // first line in any case; start = stop; any slope
        {"TC\r\n100 99 0\r\n", false, 0, 0},                // stop below start
        {"TC\r\n-1 0 0\r\n", true, 0, 0},                   // the old "no segment" line
        {"TC\r\n25000 25000 0\r\n", false, 0, 0},           // past 24000
        {"EQ\r\n1000 50 15\r\n20 0.1 -15\r\n", true, 0, 2}, // Q up to 50, as the grid allows
        {"EQ\r\n1000 50.5 0\r\n", false, 0, 0},
        {"EQ\r\n19 1 0\r\n", false, 0, 0},
        {"EQ\r\n1000 1 16\r\n", false, 0, 0},
        {"EQ\r\n1000 1\r\n", false, 0, 0}, // a missing field
        {"EQ\r\n1000\r\n", false, 0, 0},
        {"EQ\r\n1000  1 0\r\n", false, 0, 0},    // two separators leave field 2 empty
        {"EQ\r\n1000\t1 -1 .5\r\n", true, 0, 1}, // the rest runs together: -1.5
        {"EQ\r\neq\r\n", false, 0, 0},           // a later lower-case eq is data
        {"XX\r\n", false, 0, 0},
        {"TC\r\n100 200 1\r\n\r\n300 400 1\r\nEQ\r\n500 1 1\r\n\r\n9 9 9\r\n", true, 1,
         1}, // skipped after a blank
        {"EQ\r\n1000 1 abc\r\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = Parse(c.text, true, false);
        // ASSERT here ends the whole test on the first case whose acceptance differs, because
        // gtest's ASSERT returns from the test body.
        ASSERT_EQ(p.has_value(), c.accepted);
        if (p) {
            EXPECT_EQ(p->segments.size(), c.segments);
            EXPECT_EQ(p->bands.size(), c.bands);
        }
    }
    // A tab counts as a separator, and everything after the second field joins into the third, so
    // "-1 .5" reads as -1.5.
    EXPECT_EQ(Parse("EQ\r\n1000 1 -1 .5\r\n", true, false)->bands[0].value[2], -1.5);

    // Forty segments and ten bands are applied; band lines past 31 are not even held.
    std::string many = "TC\r\n";
    // Forty-five segment lines, each with a stop one above its start, so every line passes the
    // stop-not-below-start rule.
    for (int i = 0; i < 45; ++i)
        many += std::to_string(i) + " " + std::to_string(i + 1) + " 0\r\n";
    many += "EQ\r\n";
    // Forty band lines with gains 0 to 14, all within the ±15 limit, so only the count can trim
    // them.
    for (int i = 0; i < 40; ++i)
        many += "1000 1 " + std::to_string(i % 15) + "\r\n";
    const auto p = Parse(many, true, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bands.size(), 31u);
    aeq::TargetParams t;
    GridRowTable seg, peq;
    // The segment grid is given 40 rows before the apply. SegStart then holds 40 of the 45 lines.
    seg.Rows.resize(40);
    ApplyTarget(*p, t, seg, peq);
    EXPECT_EQ(t.SegStart.size(), 40u);
    // Of the 31 bands held, ten are applied, so the last filled row is index 9.
    EXPECT_EQ(peq.LastRow, 9);

    // A post-EQ file's segment section holds two numbers and is not applied.
    const auto post = Parse("TC\r\n100 -3\r\n\r\nEQ\r\n500 2 3\r\n", false, false);
    ASSERT_TRUE(post);
    GridRowTable postRows;
    ApplyPost(*post, postRows);
    // The band line "500 2 3" is read as frequency, Q, gain: 500 Hz, Q 2, +3 dB.
    EXPECT_EQ(PeqBandsOf(postRows)[0], (aeq::PeqFilterParams{true, 0, 500, 3, 2}));
}

TEST(TargetPresetFile, WrittenPresetsReadBackAsTheyWere)
{
    aeq::TargetParams t; // no segment; the bands are their rows alone
    GridRowTable rows;
    rows.Rows.resize(10);
    rows.Rows[0] = {1000.0, -3.0, 35.5, true, true, false};
    rows.Rows[3] = {80.0, 6.0, 0.7, true, true, false};
    rows.Rows[5] = {90.0, 1.0, 1.0, true, false, false}; // not enabled: not written
    // The expected text shows each line ending in CRLF and each section closed by a blank line.
    // The 2 is the only line of the TC section, and band lines go out as frequency, Q, gain ("1000
    // 35.5 -3"), with rows 3 and 0 between them holding nothing.
    const std::string text = FormatTarget(t, rows, 2, false);
    EXPECT_EQ(text, "TC\r\n2\r\n\r\nEQ\r\n1000 35.5 -3\r\n80 0.7 6\r\n\r\n");

    const auto p = Parse(text, true, false);
    ASSERT_TRUE(p);
    aeq::TargetParams back;
    GridRowTable seg, peq;
    ApplyTarget(*p, back, seg, peq);
    // A file with no segment lines reads back as the single start -1, and segment row 0 holds
    // empty values rather than a segment.
    EXPECT_EQ(back.SegStart, std::vector<double>{-1});
    EXPECT_EQ(seg.Rows[0], (GridRow{std::nullopt, std::nullopt, std::nullopt, true, false,
                                    false})); // the placeholder, not a segment
    EXPECT_EQ(PeqBandsOf(peq)[0], (aeq::PeqFilterParams{true, 0, 1000, -3, 35.5}));
    EXPECT_EQ(PeqBandsOf(peq)[1], (aeq::PeqFilterParams{true, 0, 80, 6, 0.7}));

    // 0.1 + 0.2 is 0.30000000000000004 in binary, yet NumberText gives "0,3": the comma flag picks
    // the separator, and the value comes out short rather than at full precision.
    EXPECT_EQ(NumberText(0.1 + 0.2, true), "0,3");
    EXPECT_EQ(NumberText(-3.5, false), "-3.5");
    // An empty table still writes the EQ header and its closing blank line.
    EXPECT_EQ(FormatPost(GridRowTable{}, false), "EQ\r\n\r\n");
}

TEST(AeqFolders, ListingsInAFixedOrder)
{
    TempFolder aeq("aeqfolders");
    ASSERT_TRUE(AeqFolders::CreateAeqFolders(aeq.path()));
    auto none = AeqFolders::ListSessions(aeq.path());
    // With no sessions the list holds one empty name and LastIndex -1. Clamping against it leaves
    // the index 5 as it was.
    EXPECT_EQ(none.LastIndex, -1);
    EXPECT_EQ(none.Names, std::vector<std::string>{""});
    EXPECT_EQ(AeqFolders::ClampSessionIndex(5, none), 5);

    for (const char* s : {"beta", "Alpha", "gamma"})
        fs::create_directories(AeqFolders::SessionsFolder(aeq.path()) / s);
    const auto three = AeqFolders::ListSessions(aeq.path());
    // Session names sort without regard to case (Alpha, beta, gamma). Clamping 5 gives the last
    // index, 2, and FindSession matches "BETA" to index 1.
    EXPECT_EQ(three.Names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(AeqFolders::ClampSessionIndex(5, three), 2);
    EXPECT_EQ(AeqFolders::FindSession(three, "BETA"), 1);

    const fs::path session = AeqFolders::SessionsFolder(aeq.path()) / "beta";
    std::vector<std::string> files = {"old"};
    // An empty folder returns -1 and leaves the caller's vector untouched, with "old" still there.
    EXPECT_EQ(AeqFolders::ListFiles(session, ".aeq", files), -1);
    EXPECT_EQ(files, std::vector<std::string>{"old"});
    Touch(session / "a.aeq");
    Touch(session / "0_AutoSavedAeq.aeq");
    Touch(session / "notes.txt");
    // Only .aeq files are listed, their names without the extension and in sorted order. The
    // result is 1 for two names, as -1 stood for none.
    EXPECT_EQ(AeqFolders::ListFiles(session, ".aeq", files), 1);
    EXPECT_EQ(files, (std::vector<std::string>{"0_AutoSavedAeq", "a"}));

    Touch(AeqFolders::TargetFolder(aeq.path()) / "Warm.txt");
    // The built-in FLAT and AUTO come first in target listings, before the files found; post
    // listings offer FLAT alone.
    EXPECT_EQ(TargetPresetFile::ListTargets(aeq.path()), (std::vector<std::string>{"FLAT", "AUTO", "Warm"}));
    EXPECT_EQ(TargetPresetFile::ListPostTargets(aeq.path()), std::vector<std::string>{"FLAT"});

    // A project folder with no subfolders lists the single entry "NO DIR". Files such as x.txt are
    // skipped and the folders come back sorted.
    EXPECT_EQ(AeqFolders::ListSubfolders(AeqFolders::ProjectFolder(aeq.path())),
              std::vector<std::string>{"NO DIR"});
    fs::create_directories(AeqFolders::ProjectFolder(aeq.path()) / "p2");
    fs::create_directories(AeqFolders::ProjectFolder(aeq.path()) / "p1");
    Touch(AeqFolders::ProjectFolder(aeq.path()) / "x.txt");
    EXPECT_EQ(AeqFolders::ListSubfolders(AeqFolders::ProjectFolder(aeq.path())),
              (std::vector<std::string>{"p1", "p2"}));
}

TEST(AeqFolders, RenameExistsAndValueOrDefault)
{
    TempFolder aeq("aeqfolders");
    const fs::path a = aeq.path() / "A", b = aeq.path() / "B", c = aeq.path() / "C";
    fs::create_directories(a);
    fs::create_directories(b);
    // RenameFileOrDir returns 1 when the target exists, 0 when the rename succeeds, and 2 when the
    // source is gone or its path is empty.
    EXPECT_EQ(AeqFolders::RenameFileOrDir(a, b), 1);
    EXPECT_EQ(AeqFolders::RenameFileOrDir(a, c), 0);
    EXPECT_TRUE(AeqFolders::FileOrDirExists(c));
    EXPECT_FALSE(AeqFolders::FileOrDirExists(a));
    EXPECT_EQ(AeqFolders::RenameFileOrDir(a, b), 2);
    EXPECT_EQ(AeqFolders::RenameFileOrDir("", b), 2);
    EXPECT_FALSE(AeqFolders::FileOrDirExists(""));
    // A value of only spaces counts as empty, so the default is returned.
    EXPECT_EQ(AeqFolders::ValueOrDefault("  ", "d"), "d");
    EXPECT_EQ(AeqFolders::ValueOrDefault("x", "d"), "x");
}

TEST(AeqNames, NamesNeverLeaveTheAeqFolder)
{
    // Names are refused when blank, when they hold path separators, a drive colon, "..", a
    // trailing dot, wildcards or tabs, or when they are device names even with an extension. "COM"
    // without a digit passes, and outer spaces are trimmed before checking.
    const std::pair<const char*, bool> cases[] = {
        {"Living room", true}, {"  Kitchen ", true}, {"   ", false},       {"", false},
        {"..\\..\\x", false},  {"a/b", false},       {"c:x", false},       {"x..y", false},
        {"name.", false},      {"a*b", false},       {"CON", false},       {"com3", false},
        {"lpt1.txt", false},   {"COM", true},        {"tab\tname", false},
    };
    for (const auto& [name, ok] : cases) {
        SCOPED_TRACE(name);
        // An empty refusal message means the name is accepted.
        EXPECT_EQ(AeqNames::Refusal(name).empty(), ok);
    }
    EXPECT_EQ(AeqNames::Refusal("  "), "Please input a name");
    // With the second argument true, the built-in preset names are refused without regard to case.
    EXPECT_FALSE(AeqNames::Refusal("flat", true).empty());
    EXPECT_FALSE(AeqNames::Refusal("AUTO", true).empty());
    EXPECT_TRUE(AeqNames::Refusal("AUTO", false).empty());
    EXPECT_EQ(AeqNames::Trimmed("  a b  "), "a b");
}
