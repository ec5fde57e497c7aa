// Program files against the simulator: round trip, export, load rules and refused files.
#include "tests/programs/ProgramTestSupport.h"

#include "controls/FileNameCheck.h"
#include "core/FileBytes.h"
#include "link/ModLoadSettings.h"
#include "link/ModVarMemory.h"
#include "platform/ParameterCodec.h"

#include <QFile>

namespace {

// Every parse and save in this file uses model 7. The "wrong model" case writes Model + 1 to be
// refused.
constexpr int Model = 7;

// The first 16 image bytes hold the program name, padded with spaces.
std::string RawName(const DeviceImage& image)
{
    return std::string(image.bytes.begin(), image.bytes.begin() + 16);
}

// The fixture has a factory image with a few distinct values. Output 0 (channel 8) is in FIR mode
// and output 1 (channel 9) in IIR. It also holds passwords and an IP address, so tests can check
// what a file does and does not carry.
class ProgramFileTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(Model);
        Img() = ModVar::BuildFactoryImage();
        Img()[ImageOffset::InputGain + 1] = 77;
        Img()[ImageOffset::OutputGain + 2] = 55;
        Img()[ImageOffset::InputMutes] = 0x05;
        Img()[ImageOffset::XoverMode + 0] = 1; // output 0 FIR, output 1 IIR
        Img()[ImageOffset::XoverMode + 1] = 0;
        // Taps are masked to 24 bits because each tap is stored as 3 bytes.
        for (int t = 0; t < FirTapCount; ++t) {
            ModVar::RecordOf(Dev).firTap(t, 0) = (t * 977) & 0xFFFFFF;
            ModVar::RecordOf(Dev).firTap(t, 8) = (t * 313 + 5) & 0xFFFFFF;
            ModVar::RecordOf(Dev).firTap(t, 9) = 0x111111;
        }
        // Secrets and network settings that must never reach a file.
        for (int i = 0; i < 6; ++i) {
            Set()[SettingsOffset::AdminPassword + i] = static_cast<std::uint8_t>('A' + i);
            Set()[SettingsOffset::UserPassword + i] = static_cast<std::uint8_t>('a' + i);
        }
        Set().setIpAddress({10, 1, 2, 3});
    }

    std::vector<std::uint8_t> SavedBytes(const QString& title)
    {
        EXPECT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf(title)));
        // A failed read gives an empty vector, which the size checks in the tests then reject.
        return FileBytes::ReadWhole(PathOf(title).toStdString()).value_or(std::vector<std::uint8_t>{});
    }
};

TEST_F(ProgramFileTest, SaveThenLoadGivesTheSameImageAndTaps)
{
    const DeviceImage saved = Img();
    const DeviceRecord record = ModVar::RecordOf(Dev);
    ASSERT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf("Show.xra")));
    // Saving must not write the title-derived name into the running image.
    EXPECT_EQ(ModVar::ImageOf(Dev), saved) << "saving leaves the running program alone";
    EXPECT_EQ(Amp().FrameCount(), 0u) << "saving sends nothing";

    // Someone changes the program, then the file comes back.
    Img()[ImageOffset::InputGain + 1] = 3;
    for (int t = 0; t < FirTapCount; ++t) {
        ModVar::RecordOf(Dev).firTap(t, 0) = 0;
        ModVar::RecordOf(Dev).firTap(t, 8) = 0;
        ModVar::RecordOf(Dev).firTap(t, 9) = 0x222222;
    }
    ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));

    DeviceImage expected = saved;
    // Loading does set the name: the title without ".xra", padded to 16 characters.
    ModVar::SetProgramName(expected, "Show            ");
    EXPECT_EQ(Img(), expected);
    EXPECT_EQ(AmpImage(), expected) << "the amplifier holds the file's image";
    // The table interleaves channels, so tap t of channel c sits at c + 16 * t. Tap 7 of channel 0
    // is entry 112.
    EXPECT_EQ(ModVar::RecordOf(Dev).FirTable[0 + 16 * 7], record.firTap(7, 0));
    EXPECT_EQ(AmpTaps(0), ModVar::FirTapsToBytes([&] {
                  std::vector<std::int32_t> t;
                  for (int i = 0; i < FirTapCount; ++i)
                      t.push_back(record.firTap(i, 0));
                  return t;
              }()));
    // Channel 8 was in FIR mode when saved, so it takes the file's taps. Channel 9 was IIR, so it
    // keeps the 0x222222 set after saving.
    for (int t = 0; t < FirTapCount; ++t) {
        ASSERT_EQ(ModVar::RecordOf(Dev).firTap(t, 8), record.firTap(t, 8))
            << "FIR output takes the file's taps";
        ASSERT_EQ(ModVar::RecordOf(Dev).firTap(t, 9), 0x222222) << "IIR output keeps its own taps";
    }
    EXPECT_EQ(FramesOf(ModRxTx::CmdProgramLoaded).size(), 1u);
    EXPECT_EQ(Amp().Frames().back().command, ModRxTx::CmdProgramLoaded) << "announced after every upload";
    EXPECT_EQ(refreshes_, 1);
    EXPECT_TRUE(refreshedQuietly_);
    EXPECT_EQ(caption_, " - Show.xra");
    EXPECT_TRUE(dialogs_->messages().empty());
}

TEST_F(ProgramFileTest, FileCarriesNeitherPasswordsNorNetworkSettings)
{
    const auto bytes = SavedBytes("Show.xra");
    ASSERT_GT(bytes.size(), 8u);
    // Bytes 4 and 5 hold the coded block's last index, low byte first. The block therefore spans
    // bytes 8 to 8 + upper.
    const int upper = bytes[4] | (bytes[5] << 8);
    const auto plain =
        ParameterCodec::Decode(std::span(bytes).subspan(8, static_cast<std::size_t>(upper) + 1));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 4096u);
    // The first 192 decoded bytes must all be zero.
    EXPECT_TRUE(std::all_of(plain->begin(), plain->begin() + 192, [](std::uint8_t b) { return b == 0; }));
    // The end is moved back one place to drop the literal's terminating NUL. Only the six password
    // letters are searched for.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("ABCDEF"), std::end("ABCDEF") - 1),
              bytes.end());
}

TEST_F(ProgramFileTest, ProgramNameComesFromTheTitle)
{
    struct Case
    {
        QString title;
        std::string name;
    } cases[] = {
        {"Show.xra", "Show            "},
        {"Twenty characters ab.xra", "Twenty character"},
        {".xra", "                "},
    };
    for (const auto& c : cases) {
        const auto bytes = SavedBytes(c.title);
        // Each saved file parses cleanly, and the name is cut to 16 characters or padded to 16
        // with spaces. ".xra" alone gives 16 spaces.
        const auto parsed = ProgramFile::Parse(bytes, Model);
        ASSERT_TRUE(parsed.contents) << c.title.toStdString();
        EXPECT_EQ(RawName(parsed.contents->image), c.name);
    }
    // Too short for an extension: nothing written, nothing said.
    EXPECT_FALSE(ModFunc::SaveProgramToPath(Dev, PathOf("ab")));
    EXPECT_FALSE(QFile::exists(PathOf("ab")));
    EXPECT_FALSE(ModFunc::SaveProgramToPath(Dev, PathOf(QStringLiteral("Sh\u00e9w.xra"))));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Can't save the file.: Didn\u2019t support the character of the file name.\r\n"
                              "Please change the file name."}));
}

TEST_F(ProgramFileTest, AdminExportCarriesTheChosenLocksOnly)
{
    // An admin session is what makes the export lock settings apply.
    ModVar::RecordOf(Dev).AdminSession = 1;
    Img().setProgramLockMask(0x0001);
    auto& e = ModFunc::exportState();
    e.ExportLockOk = true;
    e.ExportLockMask = {0x10, 0x08};
    e.ExportPassword = {'s', 'e', 'c', 'r', 'e', 't'};
    const DeviceImage before = Img();
    const auto parsed = ProgramFile::Parse(SavedBytes("Locked.xra"), Model);
    ASSERT_TRUE(parsed.contents);
    // The two export mask bytes form 0x1008, with the first byte high. The first export password
    // byte is stored in the program.
    EXPECT_EQ(parsed.contents->image.programLockMask(), 0x1008);
    EXPECT_EQ(parsed.contents->image[ImageOffset::ProgramPassword], 's');
    // The lock settings go into the file only, never into the running image.
    EXPECT_EQ(Img(), before);

    // Without the admin the program's own locks go out.
    ModVar::RecordOf(Dev).AdminSession = 0;
    const auto plain = ProgramFile::Parse(SavedBytes("Plain.xra"), Model);
    ASSERT_TRUE(plain.contents);
    EXPECT_EQ(plain.contents->image.programLockMask(), 0x0001);
    EXPECT_EQ(plain.contents->image[ImageOffset::ProgramPassword], 0);
}

TEST_F(ProgramFileTest, LoadKeepsMutesAndSourcesAsTheRecallModeAsks)
{
    ASSERT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf("Show.xra")));
    Img()[ImageOffset::InputMutes] = 0x0A;
    Img()[ImageOffset::InputSource] = 2;
    // With recall mode 3, the load keeps the current mutes and input source, and sends the kept
    // mutes to the amplifier as well.
    Set()[SettingsOffset::RecallMode] = 0x03;
    ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));
    EXPECT_EQ(Img()[ImageOffset::InputMutes], 0x0A);
    EXPECT_EQ(Img()[ImageOffset::InputSource], 2);
    EXPECT_EQ(AmpImage()[ImageOffset::InputMutes], 0x0A);

    // With recall mode 0, the file's mutes 0x05 come back.
    Set()[SettingsOffset::RecallMode] = 0;
    ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));
    EXPECT_EQ(Img()[ImageOffset::InputMutes], 0x05);
}

TEST_F(ProgramFileTest, LoadCapsInputDelaysByWholeMillisecondsAndRemainder)
{
    struct Case
    {
        int group;        // samples
        int coarse, fine; // the file's delay
        int wantC, wantF; // after the load
    } cases[] = {
        {1000, 290, 60, 290, 55}, // 28900 > 28895
        {995, 290, 60, 290, 60},  // exactly 28895: untouched
        {28703, 290, 0, 2, 0},    // 192 samples left: 2 ms, not 1 ms and 96
        {28799, 290, 0, 1, 0},    // 96 samples left
    };
    // Each case saves the file's delay first and then sets the group. Bytes 114 and 122 hold the
    // group's whole ms, and byte 130 holds the remaining samples. The load caps delay plus group
    // at 28895 samples. In the first case, 290 * 96 + 60 = 27900, plus 1000 is 28900, so 5 samples
    // come off the fine value, leaving 55.
    for (const auto& c : cases) {
        Img()[ImageOffset::InputDelayCoarseHigh] = static_cast<std::uint8_t>(c.coarse / 256);
        Img()[ImageOffset::InputDelayCoarseLow] = static_cast<std::uint8_t>(c.coarse % 256);
        Img()[ImageOffset::InputDelayFine] = static_cast<std::uint8_t>(c.fine);
        ASSERT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf("Delay.xra")));
        const int ms = c.group / 96;
        Set()[114] = static_cast<std::uint8_t>(ms / 256);
        Set()[122] = static_cast<std::uint8_t>(ms % 256);
        Set()[130] = static_cast<std::uint8_t>(c.group % 96);
        ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Delay.xra")));
        EXPECT_EQ(Img()[83] * 256 + Img()[91], c.wantC) << c.group;
        EXPECT_EQ(Img()[99], c.wantF) << c.group;
        EXPECT_EQ(AmpImage()[99], c.wantF) << c.group;
    }
}

TEST_F(ProgramFileTest, LoadIsRefusedWhileABlockLockHoldsAndTheAdminLacksTheProgram)
{
    ASSERT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf("Show.xra")));
    const DeviceImage before = Img();
    // A user lock bit for a block refuses the load.
    Set()[(SettingsOffset::UserLockMask + 1)] = 0x08; // output PEQ
    EXPECT_FALSE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));
    // The same refusal comes from the program's own mask with 0x0400 set.
    Img().setProgramLockMask(0x0400); // input FIR, in the program's mask
    Set()[(SettingsOffset::UserLockMask + 1)] = 0;
    EXPECT_FALSE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Load Program: Function locked", "Load Program: Function locked"}));
    EXPECT_EQ(Amp().FrameCount(), 0u);

    // The store lock guards no block; an admin who holds the program loads.
    Img().setProgramLockMask(0x0100);
    EXPECT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));
    Img().setProgramLockMask(0x00FF);
    // 0x00FF refuses a plain user, but an admin session loads anyway.
    ModVar::RecordOf(Dev).AdminSession = 1;
    EXPECT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Show.xra")));
    (void)before;
}

TEST_F(ProgramFileTest, BrokenFilesAreRefusedWithNothingChanged)
{
    const auto good = SavedBytes("Good.xra");
    ASSERT_GT(good.size(), 200u);
    const std::size_t upper = good[4] | (good[5] << 8);
    // Skips the header, the coded block and 126 more bytes to reach the first string's two length
    // bytes.
    const std::size_t firstString = 8 + upper + 1 + 126;
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", with([](auto& b) { b.resize(6); })},
        {"truncated block", with([](auto& b) { b.resize(40); })},
        {"truncated record", with([](auto& b) { b.resize(b.size() - 10); })},
        {"wrong tag", with([](auto& b) { b[0] = 68; })},
        {"wrong model", with([](auto& b) { b[2] = Model + 1; })},
        {"huge block length", with([](auto& b) { b[4] = 0xFF, b[5] = 0x7F; })},
        {"negative block length", with([](auto& b) { b[4] = 0xFF, b[5] = 0xFF; })},
        {"huge string length", with([&](auto& b) { b[firstString] = 0xFF, b[firstString + 1] = 0x7F; })},
        {"negative string length", with([&](auto& b) { b[firstString + 1] = 0x80; })},
        {"flipped byte", with([](auto& b) { b[8 + 30] ^= 0x5A; })},
        {"extra bytes", with([](auto& b) { b.push_back(0); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FileBytes::WriteAtomically(PathOf("Bad.xra").toStdString(), c.bytes));
        // The gain is changed after the file was saved, so an accepted load would show as a
        // difference in the image.
        Img()[ImageOffset::InputGain] = 99;
        const DeviceImage image = Img();
        const DeviceRecord record = ModVar::RecordOf(Dev);
        const DeviceImage amp = AmpImage();
        dialogs_->clear();
        Amp().ClearFrames();
        // Any refusal must leave the host image, the record, the amplifier and the edit window
        // untouched, with one format message.
        EXPECT_FALSE(ModFunc::LoadProgramFromPath(Dev, PathOf("Bad.xra")));
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Can't load File: Wrong file Format"}));
        EXPECT_EQ(Img(), image);
        EXPECT_EQ(ModVar::RecordOf(Dev), record);
        EXPECT_EQ(AmpImage(), amp);
        EXPECT_EQ(Amp().FrameCount(), 0u);
        EXPECT_EQ(refreshes_, 0);
    }
}

TEST_F(ProgramFileTest, MissingFileAndCancelledDialog)
{
    EXPECT_FALSE(ModFunc::LoadProgramFromPath(Dev, PathOf("Nowhere.xra")));
    EXPECT_EQ(Messages(), (std::vector<std::string>{" Error:  File not found. Try again."}));
    dialogs_->clear();
    // A cancelled dialog returns false without a message, but the request is still logged with its
    // filter and folder.
    dialogs_->queueOpenFile(std::nullopt);
    EXPECT_FALSE(ModFunc::LoadProgramFile(Dev));
    dialogs_->queueSaveFile(std::nullopt);
    EXPECT_FALSE(ModFunc::SaveProgramFile(Dev));
    EXPECT_TRUE(dialogs_->messages().empty());
    ASSERT_EQ(dialogs_->fileRequests().size(), 2u);
    EXPECT_EQ(dialogs_->fileRequests()[0].filter, QStringLiteral("file program (*.Xra)|*.xra"));
    EXPECT_TRUE(dialogs_->fileRequests()[0].folder.endsWith(QStringLiteral("preset")));
}

// The committed fixtures: a good file of model 7 and the same file with one byte flipped.
TEST_F(ProgramFileTest, Fixtures)
{
    // The fixtures are good.xra, saved from this fixture's SetUp under the title "good", and
    // broken.xra, which is the same bytes with byte 38 flipped.
    const QString dir = QStringLiteral(XRA_FIXTURES "/programs/");
    ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, dir + QStringLiteral("good.xra")));
    EXPECT_EQ(RawName(Img()), "good            ");
    EXPECT_EQ(Img()[ImageOffset::InputGain + 1], 77);
    EXPECT_EQ(AmpImage()[ImageOffset::InputGain + 1], 77);
    // Changing the gain after the good load means a wrongly accepted broken file would show up.
    Img()[ImageOffset::InputGain + 1] = 1;
    const DeviceImage before = Img();
    EXPECT_FALSE(ModFunc::LoadProgramFromPath(Dev, dir + QStringLiteral("broken.xra")));
    EXPECT_EQ(Img(), before);
    EXPECT_TRUE(dialogs_->sawMessage(QStringLiteral("Wrong file Format")));
}

// Writes the fixtures again (run by hand with --gtest_also_run_disabled_tests).
TEST_F(ProgramFileTest, DISABLED_WriteFixtures)
{
    // These are written into the source tree, so this test only runs when asked for.
    const std::string dir = XRA_FIXTURES "/programs/";
    auto bytes = SavedBytes("good.xra");
    ASSERT_TRUE(FileBytes::WriteAtomically(dir + "good.xra", bytes));
    bytes[8 + 30] ^= 0x5A;
    ASSERT_TRUE(FileBytes::WriteAtomically(dir + "broken.xra", bytes));
}

} // namespace

namespace {

TEST_F(ProgramFileTest, FileDialogsChooseThePath)
{
    dialogs_->queueSaveFile(PathOf("Chosen.xra"));
    // The path the save dialog returns is where the file goes. The caption takes the chosen file's
    // name.
    ASSERT_TRUE(ModFunc::SaveProgramFile(Dev));
    EXPECT_TRUE(QFile::exists(PathOf("Chosen.xra")));
    Img()[ImageOffset::OutputGain + 2] = 1;
    dialogs_->queueOpenFile(PathOf("Chosen.xra"));
    ASSERT_TRUE(ModFunc::LoadProgramFile(Dev));
    EXPECT_EQ(Img()[ImageOffset::OutputGain + 2], 55);
    EXPECT_EQ(caption_, " - Chosen.xra");

    // A lock that guards a block refuses before any dialog opens.
    dialogs_->clear();
    // A block lock refuses the load before the open dialog is requested.
    Set()[(SettingsOffset::UserLockMask + 1)] = 0x01;
    EXPECT_FALSE(ModFunc::LoadProgramFile(Dev));
    EXPECT_TRUE(dialogs_->fileRequests().empty());
}

} // namespace

namespace {

TEST_F(ProgramFileTest, MirOutputsGetANewDesignInsteadOfTheFilesTaps)
{
    // Output 2 (channel 10) is put in mode 2 before saving.
    Img()[ImageOffset::XoverMode + 2] = 2;
    ModVar::RecordOf(Dev).firTap(0, 10) = 0x123456;
    ASSERT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf("Mir.xra")));
    // The tap is changed after saving, so the check can tell the file's 0x123456 apart from the
    // current value.
    ModVar::RecordOf(Dev).firTap(0, 10) = 0x000001;
    std::vector<int> designed;
    ModLoadSettings::hooks().designSendXoverFir = [&](int, int c) {
        designed.push_back(c);
        return true;
    };
    // The hook records that a new design is asked for channel 10. The tap keeps 0x000001, so the
    // file's tap is not loaded for that channel.
    ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Mir.xra")));
    ModLoadSettings::hooks().reset();
    EXPECT_EQ(designed, (std::vector<int>{10}));
    EXPECT_EQ(ModVar::RecordOf(Dev).firTap(0, 10), 0x000001);
}

} // namespace
