// Latency alignment of linked channels against the simulator.
#include "tests/programs/ProgramTestSupport.h"

namespace {

// The fixture records, per channel, the last caption and link flag that the setLatency view
// receives, so each test can read what the user was shown.
class LatencyTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(7);
        ModFunc::programViews().setLatency = [this](int, int n, const std::string& t, bool linked) {
            captions_[n] = t;
            linked_[n] = linked;
        };
    }
    // Writes one output's latency inputs: the crossover mode, the FIR latency split into bytes
    // (2000 becomes 7 and 208), FIR-off as bit n of byte 1410, and the byte at 1386 + n.
    void Output(int n, int mode, int firLatency, bool firOff, int lpType)
    {
        Img()[1636 + n] = static_cast<std::uint8_t>(mode);
        Img()[1676 + n] = static_cast<std::uint8_t>(firLatency / 256);
        Img()[1684 + n] = static_cast<std::uint8_t>(firLatency % 256);
        Img()[1410] = static_cast<std::uint8_t>(firOff ? Img()[1410] | (1 << n) : Img()[1410] & ~(1 << n));
        Img()[1386 + n] = static_cast<std::uint8_t>(lpType);
    }
    // The FIR latency is split the same way, as high and low bytes, for the input channel.
    void Input(int n, int firLatency)
    {
        Img()[1660 + n] = static_cast<std::uint8_t>(firLatency / 256);
        Img()[1668 + n] = static_cast<std::uint8_t>(firLatency % 256);
    }
    std::map<int, std::string> captions_;
    std::map<int, bool> linked_;
};

TEST_F(LatencyTest, ChannelLatencies)
{
    struct Case
    {
        int mode, fir;
        bool off;
        int lp, mirHp;
        int latency;
    } cases[] = {
        {0, 0, false, 12, 0, 0},  {0, 0, false, 15, 0, 5},   {1, 100, false, 0, 0, 254},
        {1, 100, true, 0, 0, 20}, {2, 100, false, 0, 0, 34}, {2, 100, false, 0, 3, 234},
    };
    // Each case rewrites every field of output 0, so nothing carries over from the previous case.
    for (const auto& c : cases) {
        Output(0, c.mode, c.fir, c.off, c.lp);
        Img()[1644] = static_cast<std::uint8_t>(c.mirHp);
        // The cases show how output latency is derived. A FIR latency of 100 gives 100 * 2 + 54 =
        // 254, or 20 with the FIR off. In mode 2 it gives 34, and 234 once byte 1644 is 3.
        EXPECT_EQ(ModFunc::ChannelLatency(Img(), 1, 0), c.latency) << c.mode << " " << c.lp;
    }
    Input(0, 10);
    // Input latency is 10 * 2 + 34 = 54.
    EXPECT_EQ(ModFunc::ChannelLatency(Img(), 0, 0), 54);
    Img()[677] = 1;
    // Setting bit 0 of byte 677 brings input 0's latency to 0.
    EXPECT_EQ(ModFunc::ChannelLatency(Img(), 0, 0), 0);

    // The text is the sample count over 96, in ms, cut to four significant digits. For example, 20
    // / 96 = 0.2083 shows as "0.208", and 1078 / 96 = 11.229 shows as "11.22".
    const std::pair<int, const char*> texts[] = {{0, "0"},  {20, "0.208"},   {34, "0.354"}, {54, "0.562"},
                                                 {96, "1"}, {1078, "11.22"}, {1824, "19"},  {3840, "40"}};
    for (const auto& [samples, text] : texts)
        EXPECT_EQ(ModFunc::LatencyText(samples), text) << samples;
}

TEST_F(LatencyTest, LinkedOutputsTakeTheSlowestLatency)
{
    ModFunc::editState().LatencySide[Dev] = 1;
    Output(0, 1, 100, false, 0); // 254
    Output(2, 0, 0, false, 15);  // 5
    // Bits 0 and 2 link outputs 0 and 2.
    Img()[1761] = 0x05;
    Img()[1744 + 1] = 3; // a stale delay on an unlinked output
    ModFunc::AlignLinkedLatency(Dev);
    // The slowest channel has 254 samples, so output 2 needs 254 - 5 = 249 = 2 ms (192) + 57. The
    // stale delay of unlinked output 1 is sent as 0. Output 0 already holds 0, so it gets no
    // frame.
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(6, {4, 1, 0, 0}), F(6, {4, 2, 2, 57})}));
    EXPECT_EQ(Img()[1744 + 2], 2);
    EXPECT_EQ(Img()[1752 + 2], 57);
    EXPECT_EQ(AmpImage()[1744 + 2], 2);
    EXPECT_EQ(AmpImage()[1752 + 2], 57);
    // 254 / 96 = 2.6458, which is shown as "2.645" on both linked outputs.
    EXPECT_EQ(captions_[0], "2.645");
    EXPECT_EQ(captions_[2], "2.645");
    EXPECT_EQ(captions_[1], "0");
    EXPECT_TRUE(linked_[0]);
    EXPECT_FALSE(linked_[1]);

    ModFunc::AlignLinkedLatency(Dev);
    EXPECT_TRUE(Frames().empty()) << "nothing changed, nothing sent";

    // One channel left linked: every alignment delay of the side goes back to 0.
    Img()[1761] = 0x04;
    ModFunc::AlignLinkedLatency(Dev);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(6, {4, 2, 0, 0})}));
    // With only output 2 linked, its own 5 samples are shown: 5 / 96 = 0.052.
    EXPECT_EQ(captions_[2], "0.052");
}

TEST_F(LatencyTest, LimitsWarnAndClamp)
{
    struct Case
    {
        int side, slowFir; // FIR latency of the slow channel in 48 kHz samples
        bool warned;
        int ms, rest;
    } cases[] = {
        {0, 1903, false, 40, 0}, // 1903 * 2 + 34 = 3840
        {0, 1904, true, 40, 0},  // 3842
        {1, 885, false, 19, 0},  // 885 * 2 + 54 = 1824
        {1, 886, true, 19, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side * 10000 + c.slowFir);
        // Each case starts from an all-zero image with no messages, so earlier delays cannot
        // change the result.
        Img() = DeviceImage{};
        dialogs_->clear();
        ModFunc::editState().LatencySide[Dev] = static_cast<std::int16_t>(c.side);
        if (c.side == 0) {
            Img()[677] = 0x02; // input 1 FIR off: latency 0
            Input(0, c.slowFir);
            // Links inputs 0 and 1, which leaves input 1 as the fast channel that takes the delay.
            Img()[1760] = 0x03;
        } else {
            Output(0, 1, c.slowFir, false, 0);
            Output(1, 0, 0, false, 0);
            Img()[1761] = 0x03;
        }
        ModFunc::AlignLinkedLatency(Dev);
        // Channel n's whole milliseconds sit at base + n and the remainder at base + 8 + n. Over
        // the limit, the delay is clamped to the limit itself: 3842 becomes 40 ms and 0.
        const int base = c.side == 0 ? 1728 : 1744;
        EXPECT_EQ(Img()[base + 1], c.ms);
        EXPECT_EQ(Img()[base + 9], c.rest);
        EXPECT_EQ(dialogs_->messages().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(Messages()[0],
                      std::string("Lantency Link: ") +
                          (c.side == 0 ? ModFunc::InputAlignWarning : ModFunc::OutputAlignWarning));
        }
    }
}

TEST_F(LatencyTest, QuietRunsOnlyShowAndNeverStackWarnings)
{
    ModFunc::editState().LatencySide[Dev] = 1;
    // Output 0 has a latency of 2000 * 2 + 54 = 4054 samples, well over the 1824 limit.
    Output(0, 1, 2000, false, 0);
    Output(1, 0, 0, false, 0);
    Output(2, 0, 0, false, 0);
    Img()[1761] = 0x07;
    const DeviceImage before = Img();
    {
        ModFunc::NoSendFlag quiet;
        ModFunc::AlignLinkedLatency(Dev);
    }
    EXPECT_EQ(Img(), before);
    EXPECT_EQ(Amp().FrameCount(), 0u);
    // 4054 / 96 = 42.229, which is shown as "42.22". Both outputs 1 and 2 exceed the limit, which
    // gives two boxes.
    EXPECT_EQ(captions_[1], "42.22");
    EXPECT_EQ(dialogs_->messages().size(), 2u) << "one box per channel over the limit";

    // A poll that aligns while a box is up adds none.
    dialogs_->clear();
    // With a box marked as shown, a run sends no new warning.
    ModFunc::latencyState().WarningShown = true;
    ModFunc::AlignLinkedLatency(Dev);
    EXPECT_TRUE(dialogs_->messages().empty());
}

} // namespace
