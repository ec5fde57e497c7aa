// Project and session files: round trip of a whole workspace, damaged files refused, session rules, clearing,
// backup choosers.
#include "LinkTestSupport.h"

#include "core/Conversions.h"
#include "core/FileBytes.h"

#include "core/GroupTable.h"
#include "core/ModAccess.h"
#include "core/ProjectFile.h"
#include "core/WorkspaceTables.h"
#include "dsp/CurveBuffers.h"
#include "link/ModLoadSettings.h"
#include "link/ModProject.h"
#include "platform/AppFolder.h"
#include "platform/ParameterCodec.h"
#include "tests/support/Fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

void ResetWorkspace()
{
    deviceTable().reset();
    ModVar::settingsTables().reset();
    ModVar::imageTables().reset();
    ModVar::deviceRecordTable().reset();
    channelGroupTable().reset();
    workspaceTables().reset();
    curveBuffers().reset();
    ModAccess::accessTable().reset();
    ModLoadSettings::groupStore().reset();
}

struct Snapshot
{
    DeviceTable table;
    ModVar::SettingsTables settings;
    ModVar::ImageTables images;
    std::unique_ptr<ModVar::DeviceRecordTable> records = std::make_unique<ModVar::DeviceRecordTable>();
    ChannelGroupTable groups;
    WorkspaceTables ws;
    std::vector<float> curve;

    static Snapshot Take()
    {
        Snapshot s;
        s.table = deviceTable();
        s.settings = ModVar::settingsTables();
        s.images = ModVar::imageTables();
        *s.records = ModVar::deviceRecordTable();
        s.groups = channelGroupTable();
        s.ws = workspaceTables();
        const auto c = curveBuffers().ExtIrCurves.viewMagnitude(5, 3);
        s.curve.assign(c.begin(), c.end());
        return s;
    }
    std::string diff(const Snapshot& o) const
    {
        std::string d;
        for (int i = 0; i < 33; ++i) {
            if (!(table.entries[i] == o.table.entries[i]))
                d += " entry" + std::to_string(i);
            if (!(settings.device[i] == o.settings.device[i]))
                d += " settings" + std::to_string(i);
            if (!(images.device[i] == o.images.device[i]))
                d += " image" + std::to_string(i);
            if (!(records->device[i] == o.records->device[i]))
                d += " record" + std::to_string(i);
        }
        for (int g = 0; g < 16; ++g)
            if (!(groups.groups[g] == o.groups.groups[g]))
                d += " group" + std::to_string(g);
        if (!(ws.ExtIr == o.ws.ExtIr))
            d += " extir";
        if (curve != o.curve)
            d += " curve";
        if (ws.MonitorWindowSize != o.ws.MonitorWindowSize)
            d += " monitor " + std::to_string(ws.MonitorWindowSize[0]) + "/" +
                 std::to_string(o.ws.MonitorWindowSize[0]);
        return d;
    }
    bool operator==(const Snapshot& o) const
    {
        return table.entries == o.table.entries && settings.device == o.settings.device &&
               images.device == o.images.device && records->device == o.records->device &&
               groups.groups == o.groups.groups && ws.ExtIr == o.ws.ExtIr &&
               ws.MonitorWindowSize == o.ws.MonitorWindowSize && curve == o.curve;
    }
};

class ProjectTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        setenv("XRA_TIMEOUT_SCALE", "0.05", 0);
        LinkTest::SetUp();
        home_ = fs::temp_directory_path() / ("xra-project-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_ / "Project");
        if (const char* old = std::getenv("XRA_HOME"))
            oldHome_ = old;
        setenv("XRA_HOME", home_.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldHome_)
            setenv("XRA_HOME", oldHome_->c_str(), 1);
        else
            unsetenv("XRA_HOME");
        fs::remove_all(home_);
        LinkTest::TearDown();
    }

    // Three used slots (1, 5 and 32) with distinct records, two groups, positions and sizes.
    void FillWorkspace()
    {
        for (int s : {1, 5, 32}) {
            DeviceListEntry& e = deviceTable()[s];
            e.Used = true;
            e.SlotIndex = static_cast<std::int16_t>(s);
            e.LinkKind = s == 32 ? LinkKindUsb : LinkKindLan;
            e.Address = s == 32 ? "USB" : "192.168.1." + std::to_string(s);
            e.ModelType = static_cast<std::int16_t>(s == 5 ? 9 : 12);
            e.Name = "Amp" + std::to_string(s);
            e.UniqueId = "5A52410000" + std::to_string(10 + s);
            e.Standby = 1;
            e.TileCell = static_cast<std::int16_t>(s);
            DeviceSettings& st = ModVar::SettingsOf(s);
            for (int i = 0; i < 192; ++i)
                st[i] = static_cast<std::uint8_t>(i * 3 + s);
            for (int i = 0; i < 6; ++i) {
                st[39 + i] = 0; // passwords are not kept in files
                st[48 + i] = 0;
            }
            st[45] = 0;
            DeviceImage& im = ModVar::ImageOf(s);
            im = ModVar::BuildFactoryImage();
            im[ImageOffset::InputGain + 1] = static_cast<std::uint8_t>(s);
            im[ImageOffset::ProgramPassword] = 'P'; // program passwords are program content
            DeviceRecord& r = ModVar::RecordOf(s);
            r.DelayUnit = 1;
            r.ProgramNames[7] = "PROGRAM " + std::to_string(s);
            r.ChannelNames[2] = "InC";
            r.firTap(5, 3) = 0x123456 + s;
            workspaceTables().MonitorMeterPointIn[static_cast<std::size_t>(s)] = 1;
            workspaceTables().MonitorMeterPointOut[static_cast<std::size_t>(s)] = 0;
            workspaceTables().ExtIr[static_cast<std::size_t>(s)].Loaded[3] = 1;
            workspaceTables().ExtIr[static_cast<std::size_t>(s)].Names[3] = "room" + std::to_string(s);
        }
        auto mag = curveBuffers().ExtIrCurves.magnitude(5, 3);
        for (std::size_t i = 0; i < mag.size(); ++i)
            mag[i] = static_cast<float>(i) * 0.01f;
        for (int g : {0, 7}) {
            ChannelGroup& grp = channelGroupTable()[g];
            grp.Name = "Group " + std::to_string(g);
            grp.InUse = true;
            grp.Params.Gain = static_cast<std::uint8_t>(120 + g);
            grp.GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(5, 1)] = -1;
            grp.GroupMemberArea[GroupArea::MeterPoint] = 1;
            workspaceTables().GroupWindowTop[static_cast<std::size_t>(g)] = 1200.0f + g;
            workspaceTables().GroupWindowLeft[static_cast<std::size_t>(g)] = 300.5f;
        }
        workspaceTables().MonitorWindowSize = {14400.0f, 9000.0f};
    }

    std::string ProjectPath(const char* name = "p.prj") const { return (home_ / "Project" / name).string(); }

    bool SaveTo(const std::string& path)
    {
        dialogs_->queueSaveFile(QString::fromStdString(path));
        return ModProject::SaveProject();
    }
    bool OpenFrom(const std::string& path)
    {
        dialogs_->queueOpenFile(QString::fromStdString(path));
        return ModProject::OpenProject();
    }

    static std::vector<std::uint8_t> ReadBytes(const std::string& path)
    {
        return *FileBytes::ReadWhole(path);
    }
    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& b)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    fs::path home_;
    std::optional<std::string> oldHome_;
};

} // namespace

TEST_F(ProjectTest, SavedAndOpenedProjectGivesIdenticalTables)
{
    FillWorkspace();
    deviceTable()[1].Connected = true;    // stored as it is, cleared when read back
    ModVar::RecordOf(1).AdminSession = 1; // never survives a load
    const Snapshot before = Snapshot::Take();
    ASSERT_TRUE(SaveTo(ProjectPath()));
    const auto bytes = ReadBytes(ProjectPath());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 48);
    EXPECT_EQ(bytes[1], 0);

    ResetWorkspace();
    workspaceTables().ViewAllSelection[3][0] = 1;
    ASSERT_TRUE(OpenFrom(ProjectPath())) << dialogs_->transcript().join("|").toStdString();

    // What a load changes on purpose: off-line, logged out, window flags and handles reset.
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_EQ(ModVar::RecordOf(1).AdminSession, 0);
    deviceTable()[1].Connected = true;
    ModVar::RecordOf(1).AdminSession = 1;
    for (int g = 0; g < 16; ++g) {
        EXPECT_EQ(channelGroupTable()[g].GroupWindowHandle, NoWindowHandle);
        EXPECT_FALSE(channelGroupTable()[g].EditWindowOpen);
    }
    EXPECT_TRUE(Snapshot::Take() == before) << Snapshot::Take().diff(before);
    EXPECT_EQ(workspaceTables().GroupWindowTop[7], 1207.0f);
    EXPECT_EQ(workspaceTables().GroupWindowLeft[0], 300.5f);
    EXPECT_EQ(workspaceTables().MonitorMeterPointIn[5], 1);
    EXPECT_EQ(workspaceTables().ViewAllSelection[3][0], 0); // a project clears the view selections
    EXPECT_EQ(ModVar::ImageOf(1)[ImageOffset::ProgramPassword], 'P');
}

TEST_F(ProjectTest, PasswordsAreWrittenAsZero)
{
    FillWorkspace();
    for (int i = 0; i < 6; ++i) {
        ModVar::SettingsOf(1)[39 + i] = static_cast<std::uint8_t>('a' + i);
        ModVar::SettingsOf(1)[48 + i] = static_cast<std::uint8_t>('u' + i);
    }
    ProjectFile::Document doc;
    ASSERT_EQ(ModProject::ParseProjectBytes(ModProject::ProjectBytes(), doc), ProjectFile::ParseError::None);
    const auto& block = doc.slotBlocks[0].dataBlock;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(block[static_cast<std::size_t>(39 + i)], 0);
        EXPECT_EQ(block[static_cast<std::size_t>(48 + i)], 0);
    }
    EXPECT_EQ(block[38], ModVar::SettingsOf(1)[38]);
    EXPECT_EQ(ModVar::SettingsOf(1)[39], 'a'); // the host copy itself is not touched
}

TEST_F(ProjectTest, DamagedProjectsAreRefusedAndTheWorkspaceStays)
{
    FillWorkspace();
    ASSERT_TRUE(SaveTo(ProjectPath("good.prj")));
    const auto good = ReadBytes(ProjectPath("good.prj"));
    // Another workspace is on screen when the user opens the damaged files.
    ResetWorkspace();
    deviceTable()[2].Used = true;
    deviceTable()[2].Name = "Present";
    ModVar::SettingsOf(2)[10] = 0x77;
    channelGroupTable()[3].InUse = true;
    const Snapshot before = Snapshot::Take();

    struct Case
    {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"empty file", [](auto& f) { f.clear(); }, ModProject::FileWrongText},
        {"version 47", [](auto& f) { f[0] = 47; }, ModProject::FileWrongText},
        {"header only", [](auto& f) { f.resize(4); }, ModProject::WrongFileFormatText},
        {"cut in half", [](auto& f) { f.resize(f.size() / 2); }, ModProject::WrongFileFormatText},
        {"last byte missing", [](auto& f) { f.pop_back(); }, ModProject::WrongFileFormatText},
        {"block corrupted",
         [](auto& f) {
             // Slot 1's entry: 33 bytes, address "192.168.1.1", name "Amp1", id; then u, 4095, the block.
             const std::size_t at = 4 + 33 + 11 + 4 + 12 + 4 + 30;
             f[at] ^= 0xFF;
         },
         ModProject::WrongFileFormatText},
        {"slot count negative",
         [](auto& f) {
             f[2] = 0xFF;
             f[3] = 0xFF;
         },
         ModProject::WrongFileFormatText},
        {"oversized", [](auto& f) { f.insert(f.end(), 4096, 0x55); }, ModProject::WrongFileFormatText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = good;
        c.damage(f);
        WriteBytes(ProjectPath("bad.prj"), f);
        dialogs_->clear();
        EXPECT_FALSE(OpenFrom(ProjectPath("bad.prj")));
        EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(c.message)))
            << dialogs_->transcript().join("|").toStdString();
        EXPECT_TRUE(Snapshot::Take() == before);
    }

    dialogs_->clear();
    EXPECT_FALSE(OpenFrom(ProjectPath("missing.prj")));
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(ModProject::FileNotFoundText)));
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(ModProject::ErrorTitle)));
    dialogs_->clear();
    dialogs_->queueOpenFile(std::nullopt);
    EXPECT_FALSE(ModProject::OpenProject());
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_TRUE(Snapshot::Take() == before);
}

TEST_F(ProjectTest, AProjectWithAPaddedBlockIsRefusedAsDamaged)
{
    // Slot 1's block is well formed but a megabyte long: the reader must not keep it.
    const auto padded = ReadFixture("project-padded-block.prj");
    ASSERT_FALSE(padded.empty());
    auto doc = std::make_unique<ProjectFile::Document>();
    const auto decode = [](const std::vector<std::uint8_t>& b) { return ParameterCodec::Decode(b); };
    EXPECT_EQ(ProjectFile::Parse(padded, decode, *doc), ProjectFile::ParseError::BadBlock);

    deviceTable()[2].Used = true;
    deviceTable()[2].Name = "Present";
    const Snapshot before = Snapshot::Take();
    EXPECT_FALSE(OpenFrom(FixturePath("project-padded-block.prj").string()));
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(ModProject::WrongFileFormatText)));
    EXPECT_TRUE(Snapshot::Take() == before);
}

TEST_F(ProjectTest, FailedSaveSaysSoAndLeavesTheOldFile)
{
    FillWorkspace();
    EXPECT_FALSE(SaveTo((home_ / "no-such-folder" / "x.prj").string()));
    EXPECT_EQ(dialogs_->countMessages(QString::fromLatin1(ModProject::ProjectNotSavedText)), 1);

    WriteBytes(ProjectPath("old.prj"), {1, 2, 3});
    fs::permissions(home_ / "Project", fs::perms::owner_read | fs::perms::owner_exec);
    const bool saved = SaveTo(ProjectPath("old.prj"));
    fs::permissions(home_ / "Project", fs::perms::owner_all);
    if (!saved) { // (root may write anyway)
        EXPECT_EQ(ReadBytes(ProjectPath("old.prj")), (std::vector<std::uint8_t>{1, 2, 3}));
    }
    dialogs_->clear();
    dialogs_->queueSaveFile(std::nullopt);
    EXPECT_FALSE(ModProject::SaveProject());
    EXPECT_TRUE(dialogs_->messages().empty());
}

TEST_F(ProjectTest, SessionRoundTripAndItsOwnRules)
{
    FillWorkspace();
    ModVar::SettingsOf(5)[154] = 0x03;
    workspaceTables().OutputUnit = 3;
    workspaceTables().ViewAllSelection[5][2] = 1;
    workspaceTables().ViewAllSelection[0][143] = -1;
    ASSERT_TRUE(ModProject::SaveSession());
    for (const char* name : {"tmpPrj.prj", "tmpScalePrj.prj", "View.tmp"})
        EXPECT_TRUE(fs::exists(home_ / name)) << name;
    EXPECT_EQ(fs::file_size(home_ / "tmpScalePrj.prj"), 2u);
    EXPECT_EQ(fs::file_size(home_ / "View.tmp"), 33u * 288u);

    ResetWorkspace();
    ASSERT_TRUE(ModProject::LoadSession());
    EXPECT_EQ(deviceTable()[5].Name, "Amp5");
    EXPECT_EQ(ModVar::SettingsOf(5)[154], 0); // group-member bits are cleared by a session load
    EXPECT_EQ(workspaceTables().OutputUnit, 3);
    EXPECT_EQ(workspaceTables().ViewAllSelection[5][2], 1);
    EXPECT_EQ(workspaceTables().ViewAllSelection[0][143], -1);
    EXPECT_EQ(channelGroupTable()[7].Name, "Group 7");
    EXPECT_EQ(ModVar::RecordOf(32).firTap(5, 3), 0x123456 + 32);

    // A project keeps byte 154 as stored.
    ModVar::SettingsOf(5)[154] = 0x03;
    ASSERT_TRUE(SaveTo(ProjectPath()));
    ResetWorkspace();
    ASSERT_TRUE(OpenFrom(ProjectPath()));
    EXPECT_EQ(ModVar::SettingsOf(5)[154], 0x03);
}

TEST_F(ProjectTest, SessionWithAnotherVersionIsIgnoredWithItsCompanions)
{
    WriteBytes((home_ / "tmpPrj.prj").string(), {47, 0, 32, 0});
    WriteBytes((home_ / "tmpScalePrj.prj").string(), {2, 0});
    ModProject::projectHooks().busyCursor = [](bool) { FAIL() << "no cursor at start-up"; };
    EXPECT_FALSE(ModProject::LoadSession());
    EXPECT_EQ(workspaceTables().OutputUnit, OutputUnitDbu);
    EXPECT_TRUE(dialogs_->messages().empty());

    // No session file at all: the companions are read, out-of-range values corrected.
    fs::remove(home_ / "tmpPrj.prj");
    WriteBytes((home_ / "tmpScalePrj.prj").string(), {9, 0});
    EXPECT_TRUE(ModProject::LoadSession());
    EXPECT_EQ(workspaceTables().OutputUnit, OutputUnitDbu);
    WriteBytes((home_ / "tmpScalePrj.prj").string(), {2, 0});
    EXPECT_TRUE(ModProject::LoadSession());
    EXPECT_EQ(workspaceTables().OutputUnit, OutputUnitVrms);
}

TEST_F(ProjectTest, MeterPointsFromAFileAreClamped)
{
    FillWorkspace();
    workspaceTables().MonitorMeterPointIn[1] = 7;
    workspaceTables().MonitorMeterPointOut[1] = -4;
    channelGroupTable()[0].GroupMemberArea[GroupArea::MeterPoint] = 99;
    ASSERT_TRUE(SaveTo(ProjectPath()));
    ResetWorkspace();
    ASSERT_TRUE(OpenFrom(ProjectPath()));
    EXPECT_EQ(workspaceTables().MonitorMeterPointIn[1], 2);
    EXPECT_EQ(workspaceTables().MonitorMeterPointOut[1], 2);
    EXPECT_EQ(channelGroupTable()[0].GroupMemberArea[GroupArea::MeterPoint], 2);
}

TEST_F(ProjectTest, UnusedSlotInTheFileKeepsItsRecords)
{
    FillWorkspace();
    ASSERT_TRUE(SaveTo(ProjectPath()));
    ResetWorkspace();
    ModVar::SettingsOf(3)[20] = 0x42; // slot 3 is unused in the file
    ModVar::RecordOf(3).DelayUnit = 1;
    workspaceTables().MonitorMeterPointIn[3] = 1;
    ASSERT_TRUE(OpenFrom(ProjectPath()));
    EXPECT_EQ(ModVar::SettingsOf(3)[20], 0x42);
    EXPECT_EQ(ModVar::RecordOf(3).DelayUnit, 1);
    EXPECT_EQ(workspaceTables().MonitorMeterPointIn[3], 0); // the entry and meter points are read
}

TEST_F(ProjectTest, OpeningEndsSessionsAndStopsWhenOneFails)
{
    FillWorkspace();
    ASSERT_TRUE(SaveTo(ProjectPath()));
    ResetWorkspace();
    StartSim({TcpAmp()});
    ConnectTcp(4);
    deviceTable()[4].Name = "Old";
    Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdEndSession);
    bool cursor = false;
    int cursorCalls = 0;
    ModProject::projectHooks().busyCursor = [&](bool on) {
        cursor = on;
        ++cursorCalls;
    };
    EXPECT_FALSE(OpenFrom(ProjectPath()));
    EXPECT_FALSE(cursor);
    EXPECT_EQ(cursorCalls, 2);
    EXPECT_TRUE(deviceTable()[4].Used); // the old slots stay, the project is not read
    EXPECT_EQ(deviceTable()[4].Name, "Old");
    EXPECT_FALSE(deviceTable()[5].Used);

    // With the amplifier answering, its session is ended and the project replaces the slots.
    Amp().ClearFault();
    ConnectTcp(4);
    ASSERT_TRUE(OpenFrom(ProjectPath()));
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdEndSession), 2u);
    EXPECT_FALSE(tcp_->IsConnected(4));
    EXPECT_FALSE(deviceTable()[4].Used);
    EXPECT_TRUE(deviceTable()[5].Used);
}

TEST_F(ProjectTest, NewProjectClearsTheWorkspaceAndReleasesGroups)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    ChannelGroup& g = channelGroupTable()[2];
    g.InUse = true;
    g.GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(1, 0)] = -1;
    ModVar::SettingsOf(1).setGroupBit(0, true);
    ModVar::SettingsOf(1)[SettingsOffset::GroupGain] = 100; // the group's level and delay on input A
    ModVar::SettingsOf(1)[SettingsOffset::GroupDelayFine] = 7;
    Amp().WriteMemoryByte(154, 0x01);
    workspaceTables().ViewAllSelection[1][0] = 1;
    std::vector<int> closedTiles;
    ModProject::projectHooks().closeTileWindow = [&](int s) { closedTiles.push_back(s); };

    EXPECT_TRUE(ModProject::NewProject());
    EXPECT_EQ(Amp().MemoryByte(154), 0x00); // the group's member was released in the amplifier
    // ...as a deleted group releases it: no group level or delay stays behind.
    const auto gain = Amp().LastFrame(ModRxTx::CmdGain);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->d(1), 4);
    EXPECT_EQ(gain->d(3), ModCommon::GroupGainZeroDbCode);
    const auto delay = Amp().LastFrame(ModRxTx::CmdDelay);
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->d(1), 2);
    EXPECT_EQ(delay->d(5), 0);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdEndSession), 1u);
    EXPECT_FALSE(deviceTable()[1].Used);
    EXPECT_FALSE(channelGroupTable()[2].InUse);
    EXPECT_EQ(closedTiles, std::vector<int>{1});
    EXPECT_EQ(workspaceTables().ViewAllSelection[1][0], 0);
    EXPECT_FALSE(tcp_->IsConnected(1));
}

TEST_F(ProjectTest, BackupChoosers)
{
    fs::create_directories(home_ / "Backup");
    const std::string file = (home_ / "Backup" / "amp.bck").string();
    WriteBytes(file, {17, 0, 1, 2});
    deviceTable()[1].ModelType = 1;
    deviceTable()[2].ModelType = 0;

    dialogs_->queueOpenFile(QString::fromStdString(file));
    EXPECT_EQ(ModProject::ChooseBackupOpenPath(1), "amp.bck");
    EXPECT_EQ(ModProject::BackupPath(), file);
    dialogs_->queueOpenFile(QString::fromStdString(file));
    EXPECT_EQ(ModProject::ChooseBackupOpenPath(2), "");
    EXPECT_TRUE(dialogs_->sawMessage("Wrong format file"));
    EXPECT_TRUE(dialogs_->sawMessage("Restore"));
    EXPECT_EQ(ModProject::BackupPath(), file);
    dialogs_->queueOpenFile(std::nullopt);
    EXPECT_EQ(ModProject::ChooseBackupOpenPath(1), "");

    ModProject::BackupPath() = "keep";
    dialogs_->queueSaveFile(std::nullopt);
    EXPECT_FALSE(ModProject::ChooseBackupSavePath());
    EXPECT_EQ(ModProject::BackupPath(), "keep");
    dialogs_->queueSaveFile(QString::fromStdString(file));
    EXPECT_TRUE(ModProject::ChooseBackupSavePath());
    EXPECT_EQ(ModProject::BackupPath(), file);
    ASSERT_FALSE(dialogs_->fileRequests().empty());
    EXPECT_TRUE(dialogs_->fileRequests().back().folder.endsWith(QStringLiteral("Backup")));
}

TEST_F(ProjectTest, ClearedSlotsStartLoggedOut)
{
    // A login and an entered program password belong to the amplifier the slot held.
    deviceTable()[6].Used = true;
    ModVar::RecordOf(6).AdminSession = 1;
    ModAccess::SetEnteredProgramPassword(6, {'P', 'R', 'O', 'G', '0', '1'});
    EXPECT_TRUE(ModProject::NewProject());
    EXPECT_FALSE(deviceTable()[6].Used);
    EXPECT_EQ(ModVar::RecordOf(6).AdminSession, 0);
    EXPECT_EQ(ModAccess::accessTable().enteredProgramPassword[6], ModAccess::EnteredPassword{});
}

TEST_F(ProjectTest, DataBlockAndGroupBlockHoldTheRecordsInFileOrder)
{
    ModVar::SettingsOf(1)[70 + 8 * 1 + 2] = 0x5A;  // autoswitch table, channel 2, entry 1 (host order)
    ModVar::SettingsOf(1)[138 + 8 * 0 + 3] = 0x6B; // group PEQ mask of channel 3, high byte
    ChannelGroup& g = channelGroupTable()[4];
    g.Params.Mute = 1;
    g.Params.EqBypass = 2;
    g.Params.Type[11] = 3;
    g.Params.FreqHi[0] = 4;
    g.Params.FreqLo[1] = 5;
    g.Params.QCode[2] = 6;
    g.Params.GainCode[3] = 7;
    g.Params.Gain = 8;
    g.Params.DelayHi = 9;
    g.Params.DelayLo = 10;
    g.Params.DelayFine = 11;
    ProjectFile::Document doc;
    ASSERT_EQ(ModProject::ParseProjectBytes(ModProject::ProjectBytes(), doc), ProjectFile::ParseError::None);

    const auto& block = doc.slotBlocks[0].dataBlock;
    EXPECT_EQ(block[70 + 3 * 2 + 1], 0x5A);             // device order: 3 bytes per channel
    EXPECT_EQ(block[138 + 2 * 3], 0x6B);                // device order: high, low per channel
    EXPECT_EQ(block[192 + 16], ModVar::ImageOf(1)[16]); // the image follows at 192
    const auto& p = doc.groups[4].params;
    const std::pair<int, int> expected[] = {{0, 1},      {1, 2},      {2 + 11, 3}, {14 + 0, 4},
                                            {26 + 1, 5}, {38 + 2, 6}, {50 + 3, 7}, {62, 8},
                                            {63, 9},     {64, 10},    {65, 11}};
    for (const auto& [at, value] : expected)
        EXPECT_EQ(p[static_cast<std::size_t>(at)], value) << "params[" << at << "]";
}
