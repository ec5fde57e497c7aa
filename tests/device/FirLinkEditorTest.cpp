// FIR switches and export, channel links and latency links against a simulated amplifier.
#include "core/FirTapWord.h"
#include "device/EditFir.h"
#include "device/EditXoverCopy.h"
#include "fir/FirFiles.h"
#include "tests/device/ParamTestSupport.h"

#include <QTemporaryDir>

using namespace ModFunc;

namespace {

class FirLinkEditorTest : public ParamTest
{
  protected:
    // Resets the crossover-copy hooks before installing the counting alignLinkedLatency hook, so
    // aligns_ counts only this test's calls. XRA_HOME points at the temporary directory while the
    // test runs.
    void SetUp() override
    {
        ParamTest::SetUp();
        xoverCopyHooks().reset();
        xoverCopyHooks().alignLinkedLatency = [this](int) { ++aligns_; };
        qputenv("XRA_HOME", home_.path().toUtf8());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the hook lambda, which captures this, is gone before
        // the fixture is destroyed.
        xoverCopyHooks().reset();
        qunsetenv("XRA_HOME");
        ParamTest::TearDown();
    }
    // Loads one channel's FIR. Channels 0-7 use the input length bytes and 8-15 the output ones at
    // channel - 8. The length is split high byte then low byte, so 256 taps give high 1 and low 0.
    // The words go into the record's tap table at (tap, channel).
    void Taps(int channel, const std::vector<std::int32_t>& words)
    {
        const SideField hi = ImageSide::FirLengthHigh, lo = ImageSide::FirLengthLow;
        const int n = static_cast<int>(words.size());
        Img()[(channel < 8 ? hi.input + channel : hi.output + channel - 8)] =
            static_cast<std::uint8_t>(n >> 8);
        Img()[(channel < 8 ? lo.input + channel : lo.output + channel - 8)] =
            static_cast<std::uint8_t>(n & 0xFF);
        for (int i = 0; i < n; ++i)
            ModVar::RecordOf(Dev).firTap(i, channel) = words[static_cast<std::size_t>(i)];
    }
    QTemporaryDir home_;
    int aligns_ = 0;
};

TEST_F(FirLinkEditorTest, ExportedFirReadsBackWithIdenticalTaps)
{
    Start(7);
    // 256 pseudo-random words kept within 24 bits; the first two are then replaced by
    // FirTapWord::One and the -1.0 word, so the export must carry both ends of the range.
    std::vector<std::int32_t> words(256);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::int32_t>((i * 40503u + 7u) & 0xFFFFFF);
    words[0] = FirTapWord::One;
    words[1] = 0xE00000; // -1.0
    struct Case
    {
        int channel, correction;
        std::vector<std::int32_t> taps;
        char origin;
    };
    // Channel 2 with correction flag 0 expects origin 'S' and output channel 11 with flag 1
    // expects 'A'. The single-tap case checks the shortest accepted length.
    const std::vector<Case> cases{{2, 0, words, 'S'}, {11, 1, words, 'A'}, {4, 0, {FirTapWord::One}, 'S'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        Taps(c.channel, c.taps);
        Img()[ImageOffset::CorrectionFlag] = static_cast<std::uint8_t>(c.correction);
        const QString path = home_.filePath(QStringLiteral("Ch%1.kwt").arg(c.channel));
        dialogs_->queueSaveFile(path);
        ASSERT_TRUE(EditFir::SaveFirToPc(Dev, c.channel));
        const auto read = FirFile::ReadFile(path.toStdString(), false);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.origin, c.origin);
        ASSERT_EQ(read.coefficients.size(), c.taps.size());
        // Only the low 24 bits are compared, because the read coefficient is turned back into a
        // word through FirTapWord::fromValue.
        for (std::size_t i = 0; i < c.taps.size(); ++i)
            ASSERT_EQ(static_cast<std::int32_t>(FirTapWord::fromValue(read.coefficients[i]).word),
                      c.taps[i] & 0xFFFFFF)
                << i;
    }
    // Cancel writes nothing; no taps or too many are refused with their messages.
    dialogs_->queueSaveFile(std::nullopt);
    // With no file chosen in the queued dialog, the export returns false.
    EXPECT_FALSE(EditFir::SaveFirToPc(Dev, 2));
    Taps(3, {});
    dialogs_->queueSaveFile(home_.filePath(QStringLiteral("Empty.kwt")));
    EXPECT_FALSE(EditFir::SaveFirToPc(Dev, 3));
    EXPECT_TRUE(dialogs_->sawMessage("Can't save file, wrong number of Taps"));
    // Channel 2 still holds 256 taps (high 1, low 0). Setting the high byte to 3 claims 768 taps,
    // which is refused with its message and leaves no file behind.
    Img()[ImageSide::FirLengthHigh.input + 2] = 3;
    dialogs_->queueSaveFile(home_.filePath(QStringLiteral("Big.kwt")));
    EXPECT_FALSE(EditFir::SaveFirToPc(Dev, 2));
    EXPECT_TRUE(dialogs_->sawMessage("Can't save file, wrong FIR Coefficients"));
    EXPECT_FALSE(QFile::exists(home_.filePath(QStringLiteral("Big.kwt"))));
}

TEST_F(FirLinkEditorTest, FirSwitchTogglesItsBitAndSendsTwice)
{
    Start(7);
    // Starts from a cleared bypass bit. Each toggle must flip the bit, send one command 33 frame
    // and call the latency alignment hook once.
    Img().setChannelBit(ImageSide::FirBypass, 1, false);
    EditFir::ToggleFirEnable(Dev, 1);
    EXPECT_TRUE(Img().channelBit(ImageSide::FirBypass, 1));
    EditFir::ToggleFirEnable(Dev, 1);
    EXPECT_FALSE(Img().channelBit(ImageSide::FirBypass, 1));
    EXPECT_EQ(Amp().FrameCount(33), 2u);
    EXPECT_EQ(aligns_, 2);
}

TEST_F(FirLinkEditorTest, LinkAndLatencyLinkWritesAtTheirAddresses)
{
    Start(7);
    // Clears both the settings and the record copies of every link state, so no earlier state
    // changes how the clicks behave.
    for (int c = 0; c < 16; ++c) {
        Set().setLinkState(c, 0);
        Link(c, 0);
    }
    // Mono link of input F: bits 2, 3 of byte 59 = 01, record word 5 = 1, bytes 58, 59 written.
    EditFir::MonoLinkClick(Dev, 0, 5);
    // Input 5 sits in the second byte of the input link states, at four channels of two bits per
    // byte. The frame writes 2 bytes from address 58: d6 is 0 for byte 58, and d7 is 4, which is 1
    // shifted into bits 2-3.
    EXPECT_EQ((Set()[SettingsOffset::InputLinkStates + 1] >> 2) & 3, 1);
    EXPECT_EQ(ModVar::RecordOf(Dev).LinkStates[5], 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(21, {0, 0, 58, 0, 2, 0, 4})}));
    EXPECT_EQ(AmpSettings().linkState(5), 1);
    // A stereo pair ignores mono clicks; a second stereo click frees it.
    EditFir::StereoLinkClick(Dev, 1, 1);
    // Output pair 1 is channels 10 and 11, that is outputs 2 and 3. These fill bits 4-7 of byte
    // 60, and two fields of value 2 give 0xA0.
    EXPECT_EQ(Set().linkState(10), 2);
    EXPECT_EQ(Set().linkState(11), 2);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(21, {0, 0, 60, 0, 2, 0xA0})}));
    EditFir::MonoLinkClick(Dev, 1, 2);
    EXPECT_EQ(Set().linkState(10), 2);
    // The mono click on a member of a stereo pair changes no state and sends nothing.
    EXPECT_TRUE(Frames().empty());
    EditFir::StereoLinkClick(Dev, 1, 1);
    EXPECT_EQ(ModVar::RecordOf(Dev).LinkStates[11], 0);
    // Drains the frames of the freeing click, so the latency check below sees only its own frame.
    Frames();

    // Latency link of output 4: bit 4 of the output mask; both masks at address 1952.
    Img()[ImageOffset::InputLatencyLinkMask] = 0x03;
    // The input mask starts at 0x03 and must travel unchanged in the same frame as the output
    // mask.
    Img()[ImageOffset::OutputLatencyLinkMask] = 0;
    EditFir::ToggleLatencyLink(Dev, 1, 4);
    EXPECT_EQ(Img()[ImageOffset::OutputLatencyLinkMask], 0x10);
    // Address 0x07A0 with a count of 2 writes the input mask 0x03 first and then the output mask
    // with bit 4 set.
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(21, {0, 0x07, 0xA0, 0, 2, 0x03, 0x10})}));
    EXPECT_EQ(AmpImage()[ImageOffset::OutputLatencyLinkMask], 0x10);
    EXPECT_EQ(AmpImage()[ImageOffset::InputLatencyLinkMask], 0x03);
    EXPECT_EQ(aligns_, 1);
}

} // namespace
