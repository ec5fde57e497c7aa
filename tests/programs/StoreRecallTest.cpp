// Store and recall of program slots, program passwords and the lock writes of a store.
#include "tests/programs/ProgramTestSupport.h"

#include "link/ModVarMemory.h"
#include "programs/ModStore.h"

namespace {

// Each test starts on model 7 with the factory image written to the amplifier and no frames
// recorded.
class StoreRecallTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(7);
        Img() = ModVar::BuildFactoryImage();
        ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
        Amp().ClearFrames();
    }
    std::string SlotName(int slot)
    {
        // Same layout as the window tests: slot n's name at 0x8000 * (n + 1) + 192.
        const auto b = Amp().ReadMemory(0x8000u * static_cast<unsigned>(slot + 1) + 192u, 16);
        return std::string(b.begin(), b.end());
    }
    // Address and length of every memory write, in order.
    std::vector<std::pair<int, int>> Writes()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& f : FramesOf(ModRxTx::CmdMemoryWrite))
            out.emplace_back((f.d[0] << 16) | (f.d[1] << 8) | f.d[2], f.d[3] * 256 + f.d[4]);
        return out;
    }
};

TEST_F(StoreRecallTest, StoreThenRecallInASlot)
{
    // This value is on the amplifier when the slot is stored and comes back on recall after being
    // overwritten.
    Img()[ImageOffset::InputGain + 2] = 42;
    ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
    Amp().ClearFrames();
    ModVar::RecordOf(Dev).ProgramNames[4] = "Old name        ";
    std::vector<int> steps;
    // The progress callback is told step 1 and then step 2.
    ASSERT_TRUE(ModFunc::StoreProgram(Dev, 4, QStringLiteral("Abc"), [&](int s) { steps.push_back(s); }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(SlotName(4), "Abc             ");
    EXPECT_EQ(ModVar::RecordOf(Dev).ProgramNames[4], "Abc             ");
    // A plain store writes only the 16-byte name at 192, with no flag or lock writes.
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{192, 16}}));
    ASSERT_EQ(Amp().Frames().back().command, ModRxTx::CmdStoreProgram) << "the name goes first";
    EXPECT_EQ(Amp().Frames().back().d(1), 4);
    // After a store the current program setting holds the slot index, 4, while the caption numbers
    // it from one.
    EXPECT_EQ(Set()[SettingsOffset::CurrentProgram], 4);
    EXPECT_EQ(caption_, " - P5: Abc");

    // The running program changes; the slot comes back.
    Img()[ImageOffset::InputGain + 2] = 1;
    ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
    Amp().ClearFrames();
    ASSERT_TRUE(ModFunc::RecallProgram(Dev, 4));
    EXPECT_EQ(Img()[ImageOffset::InputGain + 2], 42);
    // The recalled name comes back without its padding blanks.
    EXPECT_EQ(ModVar::GetProgramName(Dev), "Abc");
    ASSERT_FALSE(Amp().Frames().empty());
    EXPECT_EQ(Amp().Frames().front().command, ModRxTx::CmdRecallProgram);
    EXPECT_EQ(Amp().Frames().front().d(1), 4);
    EXPECT_EQ(refreshes_, 1);
    // The recall asks for one refresh, made quietly.
    EXPECT_TRUE(refreshedQuietly_);
    EXPECT_EQ(caption_, " - P5: Abc");
}

TEST_F(StoreRecallTest, RecallCapsTheHostDelayOnly)
{
    // Group delay 20000 samples, channel delay 10000 in the slot: 8895 left (92 ms, 63).
    Set()[114] = 0, Set()[122] = 208, Set()[130] = 32; // 208 * 96 + 32 = 20000
    Img()[83] = 0, Img()[91] = 104, Img()[99] = 16;    // 104 * 96 + 16 = 10000
    ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
    ASSERT_TRUE(ModFunc::StoreProgram(Dev, 0, QStringLiteral("Delay")));
    ASSERT_TRUE(ModFunc::RecallProgram(Dev, 0));
    // Bytes 83 and 91 are read as one value, high byte first, and byte 99 holds the remainder.
    EXPECT_EQ(Img()[83] * 256 + Img()[91], 92);
    EXPECT_EQ(Img()[99], 63);
    EXPECT_EQ(AmpImage()[91], 104) << "the amplifier is not told";
}

TEST_F(StoreRecallTest, FailedStoreLeavesTheCaption)
{
    deviceTable()[Dev].Connected = false;
    caption_ = "unchanged";
    // Off-line: nothing is sent, which the sender reports as done.
    ASSERT_TRUE(ModFunc::StoreProgram(Dev, 2, QStringLiteral("X")));
    EXPECT_EQ(Amp().FrameCount(), 0u);
    deviceTable()[Dev].Connected = true;
    // With the store command left unanswered the store fails, and the caption is not touched.
    Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdStoreProgram);
    caption_ = "unchanged";
    EXPECT_FALSE(ModFunc::StoreProgram(Dev, 2, QStringLiteral("X")));
    EXPECT_EQ(caption_, "unchanged");
}

TEST_F(StoreRecallTest, PasswordTexts)
{
    struct Case
    {
        QString text;
        ModFunc::PasswordFault fault;
    } cases[] = {
        {"      ", ModFunc::PasswordFault::Empty},
        {"", ModFunc::PasswordFault::Empty},
        {"abc", ModFunc::PasswordFault::Short},
        {QStringLiteral("ab\u00e9def"), ModFunc::PasswordFault::Symbol},
        {"ab def", ModFunc::PasswordFault::None},
        {"~~~~~~", ModFunc::PasswordFault::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModFunc::CheckPasswordText(c.text).fault, c.fault) << c.text.toStdString();
    EXPECT_FALSE(ModFunc::ValidatePasswordText(QStringLiteral("ab\u00e9def")));
    // The message names the character that was refused.
    EXPECT_EQ(Messages().back(), "Wrong Password: Symbol \u00e9 not admitted.");
    // A blank survives the rebuild of a box; empty positions show nothing.
    EXPECT_EQ(ModFunc::TextOfCodes(ModFunc::CodesOf(QStringLiteral("ab def"))), QStringLiteral("ab def"));
    // Zero codes end the text, so {'a','b',0,0,0,0} shows "ab".
    EXPECT_EQ(ModFunc::TextOfCodes({'a', 'b', 0, 0, 0, 0}), QStringLiteral("ab"));
}

TEST_F(StoreRecallTest, LockWritesByPasswordFrame)
{
    using ModFunc::LockChoice;
    const ModFunc::PasswordCodes admin{'A', 'D', 'M', 'I', 'N', '!'};
    const ModFunc::PasswordCodes typed{'n', 'e', 'w', ' ', 'p', 'w'};
    const ModFunc::PasswordCodes other{'o', 't', 'h', 'e', 'r', '1'};
    const ModFunc::PasswordCodes none{};
    struct Case
    {
        const char* what;
        ModFunc::PasswordCodes programBefore;
        LockChoice choice;
        ModFunc::PasswordCodes programAfter;
        std::uint16_t locksAfter;
        std::vector<std::pair<int, int>> writes;
    } cases[] = {
        {"no password, admin's", none, {0, true, none, 0x0000}, admin, 0x0000, {{1911, 8}}},
        {"no password, typed", none, {0, false, typed, 0x1001}, typed, 0x1001, {{1911, 8}}},
        {"locked frame", other, {1, true, typed, 0xFFFF}, other, 0x0000, {}},
        {"change, no lock left", admin, {2, true, admin, 0x0000}, none, 0x0000, {{1911, 8}}},
        {"change, locks", admin, {2, true, admin, 0x0080}, admin, 0x0080, {{1911, 8}}},
        {"new password", admin, {3, true, typed, 0x0004}, typed, 0x0004, {{1911, 8}}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        // Passwords and mask are reset for each case, so no case depends on the one before it.
        for (int i = 0; i < 6; ++i) {
            Set()[SettingsOffset::AdminPassword + i] = admin[static_cast<std::size_t>(i)];
            Img()[ImageOffset::ProgramPassword + i] = c.programBefore[static_cast<std::size_t>(i)];
        }
        Img().setProgramLockMask(0);
        Amp().ClearFrames();
        ModFunc::WriteStoreLocks(Dev, c.choice);
        EXPECT_EQ(ModFunc::ProgramPasswordOf(Dev), c.programAfter);
        EXPECT_EQ(Img().programLockMask(), c.locksAfter);
        EXPECT_EQ(Writes(), c.writes);
        // The amplifier is checked only when a write went out.
        if (!c.writes.empty()) {
            EXPECT_EQ(AmpImage()[ImageOffset::ProgramPassword], c.programAfter[0]);
            EXPECT_EQ(AmpImage().programLockMask(), c.locksAfter);
        }
    }
}

TEST_F(StoreRecallTest, NotOverwritableFlagAndExportChoice)
{
    ModFunc::WriteNotOverwritable(Dev, 7, true);
    EXPECT_EQ(ModVar::RecordOf(Dev).ProgramFlags[7], 1);
    EXPECT_EQ(AmpImage()[ImageOffset::ProgramFlag], 1);
    // Setting the not-overwritable flag writes a single byte at 208.
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{208, 1}}));

    // Export: the locked frame carries the program's own password and locks.
    const ModFunc::PasswordCodes prog{'p', 'r', 'o', 'g', '1', '2'};
    for (int i = 0; i < 6; ++i)
        Img()[ImageOffset::ProgramPassword + i] = prog[static_cast<std::size_t>(i)];
    Img().setProgramLockMask(0x0203);
    // On the locked frame the given mask 0xFFFF is ignored; the program's own 0x0203 is exported,
    // high byte first, as {0x02, 0x03}.
    ModFunc::SetExportChoice(Dev, {ModFunc::FrameLocked, true, {}, 0xFFFF});
    EXPECT_TRUE(ModFunc::exportState().ExportLockOk);
    EXPECT_EQ(ModFunc::exportState().ExportPassword, prog);
    EXPECT_EQ(ModFunc::exportState().ExportLockMask, (std::array<std::uint8_t, 2>{0x02, 0x03}));
    // Frame 2 keeps the password even with no lock left.
    ModFunc::SetExportChoice(Dev, {ModFunc::FrameChange, true, prog, 0});
    EXPECT_EQ(ModFunc::exportState().ExportPassword, prog);
    EXPECT_EQ(ModFunc::exportState().ExportLockMask, (std::array<std::uint8_t, 2>{0, 0}));
}

} // namespace

namespace {

// Uses the bare ProgramTest fixture, with no factory image written before each test.
class RecallExtraFirTest : public ProgramTest
{
};

TEST_F(RecallExtraFirTest, TypeEightReadsItsSumOutputFirs)
{
    Start(8); // 2 inputs, 2 outputs, FIRs of the sum outputs on channels 10 and 11
    ASSERT_TRUE(ModFunc::RecallProgram(Dev, 1));
    std::vector<int> channels;
    for (const auto& f : FramesOf(ModRxTx::CmdMemoryRead)) {
        const int address = (f.d[0] << 16) | (f.d[1] << 8) | f.d[2];
        // Only reads that start on a 1536-byte channel boundary above 8192 are counted; 8192 + 8 *
        // 1536 = 20480 gives channel 8.
        if (address >= 8192 && (address - 8192) % 1536 == 0)
            channels.push_back((address - 8192) / 1536);
    }
    // Channels 10 and 11 are read besides the usual ones, with none read between 1 and 8.
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 8, 9, 10, 11}));
}

} // namespace
