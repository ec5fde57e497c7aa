// Backup of a whole simulated amplifier and its restore into another, with aborts, broken files
// and a link that drops.
#include "admin/ModBackup.h"
#include "core/DeviceRecord.h"
#include "core/FileBytes.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/Fixtures.h"

#include <QTemporaryDir>

namespace {

// Program m is stored at (m+1)*ProgramStride: program 0 at 0x8000, program 49 at 50*0x8000.
// Address 0 upwards holds the running program.
constexpr uint32_t ProgramStride = 0x8000;

class BackupRestoreTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("amp.bck").toStdString();
    }

    // Stored programs, current image and FIR tables of amplifier `amp` filled with patterns.
    void FillAmplifier(size_t amp, unsigned seed)
    {
        // Each slot gets a 1920-byte image at base+192 and sixteen 1536-byte tap tables from
        // base+8192. The seed differs per slot and per amplifier, so any mix-up shows up as a
        // difference.
        for (int m = 0; m < 50; ++m) {
            const uint32_t base = ProgramStride * static_cast<uint32_t>(m + 1);
            Amp(amp).WriteMemory(base + 192, Pattern(1920, seed + static_cast<unsigned>(m)));
            Amp(amp).WriteMemory(base + 8192, Pattern(1536 * 16, seed * 3 + static_cast<unsigned>(m)));
            // Peak limiter steps within their range (unpacking clamps them), no password, no lock.
            for (uint32_t i = 1354; i < 1362; ++i)
                Amp(amp).WriteMemoryByte(base + 192 + i, 3);
            // This is the range where the locked-program test writes a six-character password
            // followed by two lock bytes.
            for (uint32_t i = 1719; i <= 1726; ++i)
                Amp(amp).WriteMemoryByte(base + 192 + i, 0);
        }
        // The running program's taps start at 8192 with no slot base.
        Amp(amp).WriteMemory(8192, Pattern(1536 * 16, seed + 99));
    }

    // Slot `device` on-line to `amp` with its records read as the connect road would.
    void Connect(int device, size_t amp)
    {
        ConnectTcp(device, amp);
        ASSERT_TRUE(ModVar::ReadDeviceSettings(device, false));
        ASSERT_TRUE(ModVar::ReadDeviceImage(device, false));
        // All 16 tap tables are read so that the backup has FIR data for every channel.
        for (int c = 0; c < 16; ++c)
            ASSERT_TRUE(ModVar::ReadFirTaps(device, c));
        // Every connect starts in an admin session; tests about user behaviour set it back to 0
        // afterwards.
        ModVar::RecordOf(device).AdminSession = 1;
    }

    // The offsets (from start) where the two amplifiers' memory differs.
    static std::vector<uint32_t> Differences(Sim::SimAmp& a, Sim::SimAmp& b, uint32_t start, uint32_t length)
    {
        const auto x = a.ReadMemory(start, length);
        const auto y = b.ReadMemory(start, length);
        std::vector<uint32_t> out;
        // The offsets are relative to start, so the first reported difference reads as an offset
        // inside the checked range.
        for (uint32_t i = 0; i < length; ++i)
            if (x[i] != y[i])
                out.push_back(i);
        return out;
    }
    static void ExpectSameRange(Sim::SimAmp& a, Sim::SimAmp& b, uint32_t start, uint32_t length,
                                const char* what)
    {
        const auto diff = Differences(a, b, start, length);
        EXPECT_TRUE(diff.empty()) << what << " at " << start << ": " << diff.size()
                                  << " bytes differ, first at " << (diff.empty() ? 0 : diff[0]);
    }

    QTemporaryDir dir_;
    std::string path_;
};

TEST_F(BackupRestoreTest, BackupThenCloneGivesTheSameAmplifier)
{
    StartSim(2, TcpAmp());
    FillAmplifier(0, 1);
    FillAmplifier(1, 50);
    Connect(1, 0);
    int steps = 0;
    ModBackup::Progress progress;
    progress.advance = [&] { ++steps; };
    ASSERT_EQ(ModBackup::WriteBackup(1, path_, progress), ModBackup::BackupResult::Done)
        << dialogs_->transcript().join("|").toStdString();
    // The 50 program slots give 51 advances in all.
    EXPECT_EQ(steps, 51);

    Connect(2, 1);
    // Bytes 25..37 of the target are captured before the clone and must be unchanged after it.
    const auto networkBefore = Amp(1).ReadMemory(25, 13);
    auto file = ModBackup::LoadBackupFile(2, path_);
    ASSERT_TRUE(file);
    EXPECT_TRUE(ModBackup::CheckBlockedPrograms(*file));
    ASSERT_EQ(ModBackup::RestoreClone(2, *file), ModBackup::RestoreResult::Done);

    for (int m = 0; m < 50; ++m) {
        const uint32_t base = ProgramStride * static_cast<uint32_t>(m + 1);
        ExpectSameRange(Amp(0), Amp(1), base + 192, 1920, "program image");
        // Only the channels ChannelSet(1) returns are compared, not all 16 tables.
        for (int c : ModBackup::ChannelSet(1))
            ExpectSameRange(Amp(0), Amp(1), base + 8192 + 1536 * static_cast<uint32_t>(c), 1536,
                            "program taps");
        // Each stored slot's first byte carries the 85 mark after the clone.
        EXPECT_EQ(Amp(1).MemoryByte(base), 85);
    }
    ExpectSameRange(Amp(0), Amp(1), 192, 1920, "current image");
    for (int c : ModBackup::ChannelSet(1))
        ExpectSameRange(Amp(0), Amp(1), 8192 + 1536 * static_cast<uint32_t>(c), 1536, "current taps");
    // The clone keeps the target's identity and network data in memory.
    EXPECT_EQ(Amp(1).ReadMemory(25, 13), networkBefore);
    // After the clone the name bytes 3..18 match the source amplifier.
    ExpectSameRange(Amp(0), Amp(1), 3, 16, "device name");
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("|").toStdString();
}

TEST_F(BackupRestoreTest, AbortedOrFailedBackupKeepsTheOldFile)
{
    StartSim(1, TcpAmp());
    Connect(1, 0);
    const std::vector<uint8_t> old{'O', 'L', 'D'};
    ASSERT_TRUE(FileBytes::WriteAtomically(path_, old));

    int programs = 0;
    ModBackup::Progress progress;
    // The abort request answers true on its third call, part-way through the program reads.
    progress.abortRequested = [&] { return ++programs == 3; };
    EXPECT_EQ(ModBackup::WriteBackup(1, path_, progress), ModBackup::BackupResult::Aborted);
    // The aborted backup leaves the earlier "OLD" file byte for byte.
    EXPECT_EQ(*FileBytes::ReadWhole(path_), old);
    EXPECT_TRUE(dialogs_->sawMessage("Can't do Backup"));

    dialogs_->clear();
    // Every memory read now drops the link, so the backup fails instead of being aborted.
    Amp().SetFault(Sim::FaultKind::DropConnection, ModRxTx::CmdMemoryRead, -1);
    EXPECT_EQ(ModBackup::WriteBackup(1, path_), ModBackup::BackupResult::Failed);
    EXPECT_EQ(*FileBytes::ReadWhole(path_), old);
    EXPECT_TRUE(dialogs_->sawMessage("Can't do Backup"));
}

TEST_F(BackupRestoreTest, LockedProgramsAreAskedAboutAndWrittenAsTheirFlagOnly)
{
    StartSim(1, TcpAmp());
    FillAmplifier(0, 7);
    // Stride*3 is the base of slot index 2, which the message calls "Program 3" and the file holds
    // at programs[2].
    const uint32_t base = ProgramStride * 3 + 192; // program 3
    // The password "secret" and the lock bytes 0x10, 0x00 land at image offsets 1719..1726. A
    // nonzero lock makes the program one that can't be exported.
    Amp().WriteMemory(base + 1719, std::vector<uint8_t>{'s', 'e', 'c', 'r', 'e', 't', 0x10, 0x00});
    Connect(1, 0);
    ModVar::RecordOf(1).AdminSession = 0;

    // The queued Yes answers the question about the locked program, and the backup goes on.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    ASSERT_EQ(ModBackup::WriteBackup(1, path_), ModBackup::BackupResult::Done);
    ASSERT_FALSE(dialogs_->messages().empty());
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("Program 3"));
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("can't be exported"));

    auto file = ModBackup::LoadBackupFile(1, path_);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->programs[2].flag, 1);
    // The locked program is written as its flag alone, with an all-zero image.
    EXPECT_EQ(file->programs[2].image, (std::array<uint8_t, 1920>{}));
    EXPECT_EQ(file->programs[1].flag, 0);
    // Outside an admin session no password goes into the file.
    for (int i = 39; i < 54; ++i)
        if (i < 45 || i > 47) {
            EXPECT_EQ(file->head[static_cast<size_t>(i)], 0) << i;
        }

    dialogs_->clear();
    // Answering No declines the backup and leaves the file just written untouched.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    const auto before = *FileBytes::ReadWhole(path_);
    EXPECT_EQ(ModBackup::WriteBackup(1, path_), ModBackup::BackupResult::Declined);
    EXPECT_EQ(*FileBytes::ReadWhole(path_), before);
}

TEST_F(BackupRestoreTest, BrokenFilesAreRefusedWithNothingWritten)
{
    StartSim(1, TcpAmp());
    Connect(1, 0);
    ASSERT_EQ(ModBackup::WriteBackup(1, path_), ModBackup::BackupResult::Done);
    const auto good = *FileBytes::ReadWhole(path_);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    // Each case is built from the good file by cutting it, changing one byte or adding one, and
    // every one must be refused whole.
    const Case cases[] = {
        {"empty", {}},
        {"model word only", {28, 0}},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"wrong model", with([](auto& b) { b[0] = 5; })},
        {"huge head length", with([](auto& b) { b[6] = 0x7F; })},
        {"negative head length", with([](auto& b) { b[6] = 0xFF; })},
        {"flipped byte in a block", with([](auto& b) { b[40] ^= 0x01; })},
        {"flipped FIR tap of the last program", with([](auto& b) { b[b.size() - 6] ^= 0x01; })},
        {"flipped closing check", with([](auto& b) { b.back() ^= 0x80; })},
        {"trailing byte", with([](auto& b) { b.push_back(0); })},
        {"last byte cut", with([](auto& b) { b.pop_back(); })},
    };
    Amp().ClearFrames();
    for (const Case& c : cases) {
        const std::string broken = dir_.filePath("broken.bck").toStdString();
        ASSERT_TRUE(FileBytes::WriteAtomically(broken, c.bytes));
        dialogs_->clear();
        EXPECT_FALSE(ModBackup::LoadBackupFile(1, broken)) << c.what;
        EXPECT_TRUE(dialogs_->sawMessage("Wrong format file")) << c.what;
    }
    // No case may have sent a single memory write to the amplifier.
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
}

TEST_F(BackupRestoreTest, FixtureFilesAreTakenOrRefusedWhole)
{
    StartSim(1, TcpAmp());
    Connect(1, 0);
    Amp().ClearFrames();
    const auto good = ModBackup::LoadBackupFile(1, FixturePath("backup/good.bck").string());
    ASSERT_TRUE(good);
    // Program names are kept padded with spaces to 16 characters.
    EXPECT_EQ(good->programs[2].record.ProgramNames[2], "FIXTURE P3      ");
    EXPECT_EQ(good->programs[2].record.firTap(0, 0), 0x0ABCDE);
    EXPECT_TRUE(dialogs_->messages().empty());

    // The same file with one bit of that tap flipped: nothing of it is taken.
    EXPECT_FALSE(ModBackup::LoadBackupFile(1, FixturePath("backup/broken.bck").string()));
    EXPECT_TRUE(dialogs_->sawMessage("Wrong format file"));
    // Refusing the file sends no frame of any kind.
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(BackupRestoreTest, LinkDroppedMidRestoreReportsFailure)
{
    StartSim(1, TcpAmp());
    Connect(1, 0);
    ASSERT_EQ(ModBackup::WriteBackup(1, path_), ModBackup::BackupResult::Done);
    auto file = ModBackup::LoadBackupFile(1, path_);
    ASSERT_TRUE(file);
    // Every memory write now drops the link, so the restore breaks on its first write.
    Amp().SetFault(Sim::FaultKind::DropConnection, ModRxTx::CmdMemoryWrite, -1);
    EXPECT_EQ(ModBackup::RestorePrograms(1, *file), ModBackup::RestoreResult::Failed);
    EXPECT_TRUE(dialogs_->sawMessage("Restore not completed"));
    // The dropped link leaves the device marked off-line.
    EXPECT_FALSE(deviceTable()[1].Connected);
}

TEST_F(BackupRestoreTest, SystemDataKeepsTheDevicesOwnBytesAndLocksWithoutAdmin)
{
    StartSim(1, TcpAmp());
    Connect(1, 0);
    ASSERT_EQ(ModBackup::WriteBackup(1, path_), ModBackup::BackupResult::Done);
    auto file = ModBackup::LoadBackupFile(1, path_);
    ASSERT_TRUE(file);
    // The file names the device "FROM FILE" and locks everything.
    for (int i = 0; i < 16; ++i)
        file->head[static_cast<size_t>(3 + i)] = static_cast<uint8_t>("FROM FILE       "[i]);
    file->head[46] = 0xFF;
    file->head[47] = 0xFF;
    file->head[26] = 10; // another address

    DeviceSettings& s = ModVar::SettingsOf(1);
    s[46] = 0;
    s[47] = 0;
    ModVar::RecordOf(1).AdminSession = 0;
    const auto addressBefore = s.ipAddress();
    ASSERT_EQ(ModBackup::RestoreSystemData(1, *file), ModBackup::RestoreResult::Done);
    EXPECT_EQ(Amp().Name(), "FROM FILE");
    // Without an admin session the file's lock bytes are not written, and the amplifier keeps 0.
    EXPECT_EQ(Amp().MemoryByte(46), 0);
    EXPECT_EQ(Amp().MemoryByte(47), 0);
    // The host's IP address stays as it was, even though the file's byte 26 was changed.
    EXPECT_EQ(s.ipAddress(), addressBefore);
}

} // namespace
