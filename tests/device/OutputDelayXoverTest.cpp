// Output mode, speaker drive, delay and crossover against the simulator.
#include "tests/device/ParamTestSupport.h"

using namespace ModFunc;

namespace {

class OutputDelayXoverTest : public ParamTest
{
};

TEST_F(OutputDelayXoverTest, OutputSumModeByModel)
{
    struct Case
    {
        int model, mode;
        std::vector<bool> marks; // ShapeOutMode4 0..2 on type 9, ShapeOutMode on type 8
        bool sent;
    };
    // Model 9 lights three mode marks according to the mode and model 8 lights one. Model 4 has no
    // output mode and must do nothing.
    const std::vector<Case> cases{{9, 3, {true, false, true}, true},
                                  {9, 1, {true, true, false}, true},
                                  {9, 2, {false, false, false}, true},
                                  {8, 1, {true}, true},
                                  {4, 1, {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " mode " << c.mode);
        Start(c.model);
        views_ = ViewLog{};
        views_.Install();
        // 7 is a sentinel: it only survives if no send was attempted.
        ModRxTx::state().LastSendResult = 7;
        Img()[ImageOffset::OutputMode] = static_cast<std::uint8_t>(c.mode);
        SendOutputMode(Dev);
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            EXPECT_EQ(ViewLog::Get(views_.lit, c.model == 9 ? Control::ShapeOutMode4 : Control::ShapeOutMode,
                                   static_cast<int>(i)),
                      c.marks[i]);
        if (c.sent) {
            EXPECT_EQ(Frames(), std::vector<Frame>{F(36, {c.mode})});
            EXPECT_EQ(AmpImage()[ImageOffset::OutputMode], c.mode);
        } else {
            EXPECT_TRUE(Frames().empty());
            // The unsupported model also draws no view at all.
            EXPECT_EQ(views_.calls, 0);
            EXPECT_EQ(ModRxTx::state().LastSendResult, 7);
        }
        StopSim();
    }
}

TEST_F(OutputDelayXoverTest, SpeakerDriveCaptionsMarksAndTwoBitFields)
{
    struct Case
    {
        int model, code;
        std::string caption;
    };
    // The same code gives captions that depend on the model: code 3 is "2 Ohm" on model 7 but "4
    // Ohm" on models 12 and 13.
    const std::vector<Case> cases{{7, 3, "2 Ohm"},        {13, 3, "4 Ohm"}, {12, 3, "4 Ohm"},
                                  {12, 1, "100V (Hi-Z)"}, {13, 1, "100 V"}, {7, 0, "Normal"},
                                  {12, 0, "8 Ohm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " code " << c.code);
        Start(c.model);
        // Uses the model's last output and presets the output before it to 2, so a two-bit write
        // that spills into its neighbour would show.
        const int output = ModDevice::OutputCountOfModel(c.model) - 1;
        Set().setSpeakerDrive(output - 1, 2);
        SendSpeakerDrive(Dev, output, c.code);
        EXPECT_EQ(views_.Text(Control::LabelComboVoltageFix, output), c.caption);
        EXPECT_EQ(ViewLog::Get(views_.lit, Control::ShapeSpeakerDrive4Ohm, output), c.code == 3);
        EXPECT_EQ(ViewLog::Get(views_.lit, Control::ShapeSpeakerDrive100, output), c.code == 1);
        EXPECT_EQ(Frames(), std::vector<Frame>{F(18, {output, c.code})});
        EXPECT_EQ(AmpSettings().speakerDrive(output), c.code);
        EXPECT_EQ(Set().speakerDrive(output - 1), 2);
        StopSim();
    }
    // Output 5 sits in bits 2-3 of byte 68 and leaves its neighbours alone.
    Start(7);
    Set().setSpeakerDrive(4, 1);
    Set().setSpeakerDrive(6, 2);
    SendSpeakerDrive(Dev, 5, 3);
    // Output 4 in bits 0-1 is 1, output 5 in bits 2-3 is 3 and output 6 in bits 4-5 is 2: 1 + 12 +
    // 32 = 45.
    EXPECT_EQ(Set()[SettingsOffset::SpeakerDrive + 1], 1 | (3 << 2) | (2 << 4));
    // Every code 0-3 must come back unchanged through item and back, for both mapping pairs.
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(SpeakerDriveItemToCode(SpeakerDriveCodeToItem(item)), item);
        EXPECT_EQ(SpeakerDriveItemToCode12(SpeakerDriveCodeToItem12(item)), item);
    }
}

TEST_F(OutputDelayXoverTest, DelayTextsInMillisecondsAndMetres)
{
    Start(7);
    struct Case
    {
        int unit, coarse, fine;
        std::string text;
    };
    // Fine counts 96ths of a millisecond, so 48 gives 0.5 and 12 gives 0.125. Unit 1 shows metres
    // at 0.34 per millisecond, so 10 ms gives 3.4 and 24/96 ms gives 0.085.
    const std::vector<Case> cases{{0, 0, 48, "0.5"},       {0, 0, 12, "0.125"}, {1, 0, 24, "0.085"},
                                  {0, 200, 95, "200.989"}, {1, 10, 0, "3.4"},   {1, 0, 95, "0.336"},
                                  {0, 10, 0, "10"}};
    for (const auto& c : cases) {
        ModVar::RecordOf(Dev).DelayUnit = static_cast<std::int16_t>(c.unit);
        EXPECT_EQ(DelayText(Dev, {c.coarse, c.fine}), c.text) << c.coarse << "/" << c.fine;
    }
}

TEST_F(OutputDelayXoverTest, InputDelayIsCutByItsGroupDelayWithDivisionAndRemainder)
{
    Start(7);
    struct Case
    {
        int groupCoarse, groupFine, coarse, fine;
        int wantCoarse, wantFine;
    };
    const std::vector<Case> cases{
        {100, 0, 250, 0, 200, 95}, // 28895 - 9600 = 19295 samples
        {0, 95, 300, 95, 300, 0},  // a remainder that is a multiple of 96 gives fine 0
        {310, 0, 10, 0, 0, 0},     // a group delay beyond the limit leaves nothing, never less
        {0, 0, 120, 30, 120, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.groupCoarse << "/" << c.groupFine);
        // Input 1's group delay is written as coarse high byte at 114 + 1, coarse low byte at 122
        // + 1 and fine at 130 + 1.
        Set()[114 + 1] = static_cast<std::uint8_t>(c.groupCoarse >> 8);
        Set()[122 + 1] = static_cast<std::uint8_t>(c.groupCoarse & 0xFF);
        Set()[130 + 1] = static_cast<std::uint8_t>(c.groupFine);
        Show(1);
        SendDelay(Dev, 1, {c.coarse, c.fine});
        const DelayValue d = ChannelDelay(Dev, 1);
        EXPECT_EQ(d.coarse, c.wantCoarse);
        EXPECT_EQ(d.fine, c.wantFine);
        // The spinners are checked only when the value was cut, because only then must they show a
        // value other than the one sent.
        if (c.wantCoarse != c.coarse) {
            EXPECT_EQ(ViewLog::Get(views_.slider, Control::UpDownDlyA, 0), c.wantCoarse);
            EXPECT_EQ(ViewLog::Get(views_.slider, Control::UpDownDlyF, 0), c.wantFine);
        }
        // The frame carries side 0, input 1, the coarse high and low bytes and then fine.
        EXPECT_EQ(Frames(),
                  std::vector<Frame>{F(6, {0, 1, c.wantCoarse >> 8, c.wantCoarse & 0xFF, c.wantFine})});
        // The amplifier's record byte 91 + 1 must hold the cut coarse low byte.
        EXPECT_EQ(AmpImage()[91 + 1], c.wantCoarse & 0xFF);
    }
}

TEST_F(OutputDelayXoverTest, LinkedDelayUsesTheTargetsOwnGroupDelay)
{
    Start(7);
    Link(2, 2);
    Link(3, 2);
    Set()[122 + 3] = 100; // input 3 in a group of 100 ms
    // Group 4 is in use with its window open and marks input 3 as a member, so a cut delay on
    // input 3 must notify group 4 once.
    channelGroupTable()[4].InUse = true;
    channelGroupTable()[4].EditWindowOpen = true;
    channelGroupTable()[4].GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(Dev, 3)] = -1;
    Show(2);
    SendDelay(Dev, 2, {250, 0});
    SendDelayLinked(Dev, 2);
    // Input 2 has no group and sends 250 unchanged. Input 3 is cut by its 100 ms group to 200/95,
    // the same result as the first case of the previous test.
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(6, {0, 2, 0, 250, 0}), F(6, {0, 3, 0, 200, 95})}));
    EXPECT_EQ(views_.groupDelayNotices, std::vector<int>{4});
    EXPECT_EQ(views_.Text(Control::TextDly), "250");
    EXPECT_EQ(views_.Text(Control::LabelDelayGrp), "");
    Show(3);
    // In metres, 100 ms shows as +34 at 0.34 per millisecond.
    EXPECT_EQ(FormatGroupDelay(Dev), "+100");
    ModVar::RecordOf(Dev).DelayUnit = 1;
    EXPECT_EQ(FormatGroupDelay(Dev), "+34");
}

TEST_F(OutputDelayXoverTest, OutputDelayAutoUpdateCapsTheSpinnersNotTheRecord)
{
    Start(7);
    Show(9);
    ModVar::ScratchImage() = Img();
    // The polled output 1 delay is coarse 200 (high 0, low 200) with fine 96. The spinners are
    // clamped to OutputDelayCoarseMax and 95.
    ModVar::ScratchImage()[944 + 1] = 0;
    ModVar::ScratchImage()[952 + 1] = 200;
    ModVar::ScratchImage()[960 + 1] = 96;
    NoSendFlag guard;
    UpdateDelay(Dev, 9);
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::UpDownDlyA, 0), OutputDelayCoarseMax);
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::UpDownDlyF, 0), 95);
    // The record keeps what the amplifier holds.
    EXPECT_EQ(Img()[952 + 1], 200);
    EXPECT_EQ(Img()[960 + 1], 96);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(OutputDelayXoverTest, IirCrossoverAndItsRepetitionWithinTheSameMode)
{
    Start(7);
    // High pass on output 2 at 80 with slope code 7. The frame carries output, filter 0, frequency
    // high and low bytes, and slope.
    SendHpLp(Dev, XoverHighPass, 10, 80, 7);
    EXPECT_EQ(views_.Text(Control::UCComboHpLpS, 0), "-24dB/oct LR");
    EXPECT_EQ(views_.Text(Control::UCTextHpLpF, 0), "80");
    EXPECT_EQ(Frames(), std::vector<Frame>{F(12, {2, 0, 0, 80, 7})});
    EXPECT_EQ(AmpImage().highPassFrequency(2), 80);

    // Outputs 2, 4 and 5 are linked in state 1, with output 2 as the source.
    Link(10, 1);
    Link(12, 1);
    Link(13, 1);
    Img()[ImageOffset::XoverMode + 5] = 1; // output 5 in FIR mode keeps its filter
    SendHpLp(Dev, XoverLowPass, 10, 2500, 3);
    Frames();
    SendHpLpLinked(Dev, XoverLowPass, 10);
    // 2500 = 9 × 256 + 196. Output 4 gets the only repeat frame, and the source's own frame was
    // drained by the Frames() call before.
    EXPECT_EQ(Frames(), std::vector<Frame>{F(12, {4, 1, 9, 196, 3})});
    EXPECT_EQ(Img().lowPassFrequency(4), 2500);
    EXPECT_EQ(Img().lowPassFrequency(5), 0);
}

TEST_F(OutputDelayXoverTest, FirAndMirBlockWritesLandAtTheirDeviceAddresses)
{
    Start(7);
    // Each block address is its image address plus 192, the same offset that places image bytes
    // 1370 and 1644 at amplifier memory 1562 and 1836.
    EXPECT_EQ(ModVar::ImageAddressMap()[ModVar::ImHighPassFrequency] + 192, int(XoverFrequencyBlockAddress));
    EXPECT_EQ(ModVar::ImageAddressMap()[ModVar::ImFirModeHighPassSlope] + 192,
              int(XoverMirSlopeBlockAddress));
    for (int i = 0; i < 40; ++i)
        Img()[1370 + i] = static_cast<std::uint8_t>(i + 1);
    // Filling the slopes with i + 3 puts 8 at index 5 and 16 at index 13.
    for (int i = 0; i < 16; ++i)
        Img()[1644 + i] = static_cast<std::uint8_t>(i + 3);
    // Bit 5 marks output 5, which is channel 13, so the latency button's state must be 1.
    Img()[ImageOffset::LowLatency] = 1 << 5;
    SendHpLpBlock(Dev, 13);
    // The combos show the MIR slopes of output 5: codes 8 and 16.
    EXPECT_EQ(views_.Text(Control::UCComboHpLpS, 0), "-24dB/oct BS");
    EXPECT_EQ(views_.Text(Control::UCComboHpLpS, 1), "-45dB NXF");
    EXPECT_EQ(ViewLog::Get(views_.state, Control::UCBtnLatency, 0), 1);
    const auto frames = Amp().Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].command, 21);
    // Each block write carries its data bytes plus 10 more.
    EXPECT_EQ(frames[0].bytes.size(), 40u + 10u);
    EXPECT_EQ(frames[1].command, 21);
    EXPECT_EQ(frames[1].bytes.size(), 16u + 10u);
    EXPECT_EQ(frames[2].command, 16);
    EXPECT_EQ(frames[2].d(1), 1);
    EXPECT_EQ(frames[2].d(2), 5);
    const auto block = Amp().ReadMemory(1562, 40);
    const auto slopes = Amp().ReadMemory(1836, 16);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(block[static_cast<std::size_t>(i)], i + 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(slopes[static_cast<std::size_t>(i)], i + 3);
    const DeviceImage amp = AmpImage();
    EXPECT_EQ(amp.highPassFrequency(5), Img().highPassFrequency(5));
    EXPECT_EQ(amp.lowPassFrequency(7), Img().lowPassFrequency(7));
}

TEST_F(OutputDelayXoverTest, CrossoverAutoUpdateRecomputesTheCurveOffScreen)
{
    Start(7);
    Show(3);
    ModVar::ScratchImage() = Img();
    // Byte 1370 + 1 is output 1's high-pass frequency high byte, so a value of 1 gives 256.
    // Channel 9 isn't shown, so only the record changes and no view is called.
    ModVar::ScratchImage()[1370 + 1] = 1;
    NoSendFlag guard;
    UpdateHpLp(Dev, XoverHighPass, 9);
    EXPECT_EQ(Img().highPassFrequency(1), 256);
    EXPECT_EQ(views_.calls, 0);
    Show(9);
    // A low byte of 4 at 1378 + 1 makes 260, which is now drawn because channel 9 is shown.
    ModVar::ScratchImage()[1378 + 1] = 4;
    UpdateHpLp(Dev, XoverHighPass, 9);
    EXPECT_EQ(views_.Text(Control::UCTextHpLpF, 0), "260");
    EXPECT_TRUE(Frames().empty());
}

} // namespace

namespace {

TEST_F(OutputDelayXoverTest, OutputModeSwitchNeverStoresAValueBeyondItsCodes)
{
    // Model 8 swaps 0 and 1 and turns the out-of-range 200 into 0. Model 9 moves 3 to 2, 2 to 3
    // and 0 to 1.
    const std::vector<std::tuple<int, int, int>> cases{{8, 0, 1}, {8, 1, 0}, {8, 200, 0},
                                                       {9, 3, 2}, {9, 2, 3}, {9, 0, 1}};
    for (const auto& [model, before, after] : cases) {
        SCOPED_TRACE(testing::Message() << "model " << model << " mode " << before);
        Start(model);
        Img()[ImageOffset::OutputMode] = static_cast<std::uint8_t>(before);
        ToggleOutputMode(Dev);
        EXPECT_EQ(Img()[ImageOffset::OutputMode], after);
        EXPECT_EQ(Frames(), std::vector<Frame>{F(36, {after})});
        StopSim();
    }
}

} // namespace
