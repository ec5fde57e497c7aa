// Noise gate, LF boost, compressor and limiters against the simulator.
#include "tests/device/ParamTestSupport.h"

using namespace ModFunc;

namespace {

// The fixture adds nothing to ParamTest. Each test starts the simulator with a model number
// through Start, pokes the image (Img) or settings (Set) directly, then checks stored codes,
// captions from views_ and the frames the simulator received.
class DynamicsTest : public ParamTest
{
};

TEST_F(DynamicsTest, NoiseGateStepsTextsAndFrame)
{
    Start(7);
    struct Case
    {
        int param, position, shift;
        int offset, code;
        std::string text;
    };
    // Each row gives the parameter, slider position, amplifier-gain value, image byte (gate blocks
    // at 108, 116 and 124 plus channel 2), expected code and caption. The first two rows store the
    // same code 0 for position 7, yet read -85 or -80 depending on that setting.
    const std::vector<Case> cases{
        {GateThreshold, 7, 0, 108 + 2, 0, "-85"}, {GateThreshold, 7, 1, 108 + 2, 0, "-80"},
        {GateThreshold, 1, 0, 108 + 2, 6, "-50"}, {GateAttack, 29, 0, 116 + 2, 0, "1"},
        {GateAttack, 1, 0, 116 + 2, 28, "1000"},  {GateRelease, 19, 0, 124 + 2, 10, "15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "param " << c.param << " position " << c.position);
        // This is rewritten on every pass, so one case's shift never carries into the next.
        Set()[SettingsOffset::AmplifierGain] = static_cast<std::uint8_t>(c.shift);
        SendNoiseGate(Dev, 2, c.param, c.position);
        EXPECT_EQ(Img()[c.offset], c.code);
        EXPECT_EQ(views_.Text(Control::NGText, c.param), c.text);
        // Frame 13 carries the channel and then the attack (118), release (126) and threshold
        // (110) bytes. They are read back from the image, so the check holds whichever code the
        // case stored.
        EXPECT_EQ(Frames(), std::vector<Frame>{F(13, {2, Img()[118], Img()[126], Img()[110]})});
        EXPECT_EQ(AmpImage()[c.offset], c.code);
    }
    // Switching the gate off keeps the release code.
    ToggleNoiseGate(Dev, 2);
    // Off is the top bit: release code 10 from the last case plus 128 gives 138.
    EXPECT_EQ(Img()[126], 10 + 128);
    EXPECT_EQ(views_.Text(Control::BtnGateEn), "OFF");
    EXPECT_EQ(ViewLog::Get(views_.state, Control::BtnGateEn, 0), 0);
}

TEST_F(DynamicsTest, GateAndLfBoostCopyTheirBytesToLinkedInputsWithoutTouchingTheView)
{
    Start(7);
    Link(4, 2);
    Link(5, 2);
    Show(4);
    SendNoiseGate(Dev, 4, GateThreshold, 3);
    SendNoiseGate(Dev, 4, GateAttack, 20);
    ToggleNoiseGate(Dev, 4);
    Frames();
    // Snapshot of the view call count: the linked send must copy bytes and send frames without
    // touching any control.
    const int before = views_.calls;
    SendNoiseGateLinked(Dev, 4);
    EXPECT_EQ(views_.calls, before);
    // Channel 5 now holds channel 4's bytes: threshold position 3 as code 4, attack position 20 as
    // code 9, and release 128, which is code 0 with the toggle's off bit.
    EXPECT_EQ(Img()[108 + 5], 4);
    EXPECT_EQ(Img()[116 + 5], 9);
    EXPECT_EQ(Img()[124 + 5], 128);
    // Only channel 5's frame is sent, with the same channel, attack, release, threshold layout as
    // a single gate frame.
    EXPECT_EQ(Frames(), std::vector<Frame>{F(13, {5, 9, 128, 4})});

    SendLfBoost(Dev, 4, LfLo, 61);
    EXPECT_EQ(views_.Text(Control::TextDLF, LfLo), "40");
    ToggleLfBoost(Dev, 4);
    // 168 is the LF value 40 plus the top bit from the toggle. Because 4 and 5 are linked, the
    // toggle writes and sends both channels, after the earlier frame for the value alone.
    EXPECT_EQ(Img()[661 + 4], 168);
    EXPECT_EQ(Img()[661 + 5], 168);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(34, {4, 40, 0}), F(34, {4, 168, 0}), F(34, {5, 168, 0})}));
    EXPECT_EQ(AmpImage()[661 + 5], 168);
    SendLfBoost(Dev, 4, LfHi, 1);
    // LfHi runs opposite to its slider: position 1 stores 100 and position 101 stores 0.
    EXPECT_EQ(Img()[669 + 4], 100);
    SendLfBoost(Dev, 4, LfHi, 101);
    EXPECT_EQ(Img()[669 + 4], 0);
}

TEST_F(DynamicsTest, DeviceBytesBeyondTheScaleShowABlankCaptionAndNeverIndexPastATable)
{
    Start(7);
    // Bytes are written straight into the image past their tables' ends. The captions must come
    // out blank and each slider must sit at a fixed step rather than reading out of range.
    Img()[124 + 1] = 40; // release beyond the 29 gate times
    Img()[108 + 1] = 9;
    SendNoiseGate(Dev, 1);
    EXPECT_EQ(views_.Text(Control::NGText, GateRelease), "");
    EXPECT_EQ(views_.Text(Control::NGText, GateThreshold), "");
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::SliderNG, GateRelease), 1);
    Img()[1354 + 2] = 30; // peak release beyond its 23 steps
    Img()[1628 + 2] = 40; // hard limiter beyond its 25 steps
    SendPeakLimiter(Dev, 10);
    SendHardLimiter(Dev, 10);
    EXPECT_EQ(views_.Text(Control::LimText, LimRelease), "");
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::SliderLim, LimRelease), 1);
    EXPECT_EQ(views_.Text(Control::HLimText), "");
    // The hard limiter's slider sits at 25, its last step, for a byte of 40.
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::SliderHLim, 0), 25);
}

TEST_F(DynamicsTest, CompressorFrameCarriesTheNinthByteOnlyForModelTypes8And9)
{
    // Models 8 and 9 append the byte at 1612 + channel as a ninth data byte, giving a 14-byte
    // frame. Models 7 and 12 send the 13-byte form.
    for (int model : {7, 8, 9, 12}) {
        SCOPED_TRACE(model);
        Start(model);
        const int ch = 9;
        Img()[1612 + ch] = 5;
        SendCompressor(Dev, ch, CompRatio, 29);    // ratio code 2
        SendCompressor(Dev, ch, CompAttack, 51);   // attack code 0
        SendCompressor(Dev, ch, CompThreshold, 1); // threshold code 155 + 15
        // Three sends give three frames on command 10. Only the last is checked, and it carries
        // every compressor byte of the record.
        const auto frames = Amp().Frames(10);
        ASSERT_EQ(frames.size(), 3u);
        const bool longForm = model == 8 || model == 9;
        const auto& bytes = frames.back().bytes;
        ASSERT_EQ(bytes.size(), longForm ? 14u : 13u);
        // The data is bytes 4 up to, but not including, the final byte.
        const std::vector<int> data(bytes.begin() + 4, bytes.end() - 1);
        // Output 9 uses slot 1 of the per-output blocks. Threshold 170 and ratio 2 sit at fixed
        // places, and the other bytes are whatever the image holds.
        std::vector<int> expected{1, 1, 0, Img()[1306 + 1], 170, 2, Img()[1322 + 1], Img()[1330 + 1]};
        if (longForm)
            expected.push_back(5);
        EXPECT_EQ(data, expected);
        const DeviceImage amp = AmpImage();
        EXPECT_EQ(amp[1290 + 1], 170);
        EXPECT_EQ(amp[1314 + 1], 2);
        if (longForm) {
            EXPECT_EQ(amp[1612 + ch], 5);
        }
        // Stopping the simulator lets the next pass Start afresh with the next model.
        StopSim();
    }
}

TEST_F(DynamicsTest, CompressorTextsAndTheHeldOffInput)
{
    Start(7);
    struct Case
    {
        int param, position;
        std::string text;
    };
    // Positions run opposite to values: ratio 31 reads 2:1 and 1 reads 32:1; threshold 151 reads
    // -16 and 1 reads 14.
    const std::vector<Case> cases{{CompRatio, 31, "2:1"},      {CompRatio, 1, "32:1"},  {CompKnee, 51, "50"},
                                  {CompRelease, 30, "100"},    {CompAttack, 51, "0.1"}, {CompMakeup, 1, "12"},
                                  {CompThreshold, 151, "-16"}, {CompThreshold, 1, "14"}};
    for (const auto& c : cases) {
        SendCompressor(Dev, 1, c.param, c.position);
        EXPECT_EQ(views_.Text(Control::CmpText, c.param), c.text) << c.param;
    }
    // Maximum-input bit set: the threshold slider has 181 steps and code 195 reads 20.
    Set()[SettingsOffset::AmplifierGain] = 1;
    Img()[613 + 1] = 195;
    ShowCompressorEnable(Dev, 1);
    EXPECT_EQ(ViewLog::Get(views_.sliderMax, Control::SliderCmp, 0), 181);
    EXPECT_EQ(views_.Text(Control::CmpText, 0), "20");

    // Bit clear and code 170: held OFF; a change of another parameter sends the stored bytes.
    Set()[SettingsOffset::AmplifierGain] = 0;
    // With the bit clear, code 170 lies beyond the 151-step slider, so the slider rests at 1 and
    // the button shows OFF. Later parameter changes leave bytes 613, 629 and 645 as stored, and
    // the last frame still carries release 7 and threshold 170.
    Img()[613 + 1] = 170;
    Img()[629 + 1] = 7;
    ShowCompressorEnable(Dev, 1);
    EXPECT_EQ(ViewLog::Get(views_.sliderMax, Control::SliderCmp, 0), 151);
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::SliderCmp, 0), 1);
    EXPECT_EQ(views_.Text(Control::UCBtnCmpEn, 0), "OFF");
    Frames();
    SendCompressor(Dev, 1, CompThreshold, 100);
    SendCompressor(Dev, 1, CompRelease, 3);
    SendCompressor(Dev, 1, CompKnee, 101);
    EXPECT_EQ(Img()[613 + 1], 170);
    EXPECT_EQ(Img()[629 + 1], 7);
    EXPECT_EQ(Img()[645 + 1], 0);
    const auto last = Amp().LastFrame(10);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->d(4), 7);
    EXPECT_EQ(last->d(5), 170);
}

TEST_F(DynamicsTest, OutputThresholdUnitFollowsSpeakerDrive)
{
    Start(7);
    struct Case
    {
        int unit, drive;
        std::string text, label;
    };
    // Output threshold code 15 + 140: 40 dBu.
    const std::vector<Case> cases{{3, 0, "750", "[W@8]"},    {3, 3, "1500", "[W@4]"},
                                  {3, 1, "77.46", "[Vrms]"}, {5, 0, "40", "[dBu]"},
                                  {5, 2, "77.46", "[Vrms]"}, {2, 0, "77.46", "[Vrms]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " drive " << c.drive);
        // The output unit and the speaker drive choose the caption for 40 dBu (77.46 Vrms). Unit 3
        // gives watts: 77.46² / 8 = 750 at drive 0 and / 4 = 1500 at drive 3. Drive 1 or 2, or
        // unit 2, gives Vrms; unit 5 with drive 0 gives dBu.
        workspaceTables().OutputUnit = c.unit;
        Set().setSpeakerDrive(2, c.drive);
        SendCompressor(Dev, 10, CompThreshold, 156 - 140);
        EXPECT_EQ(views_.Text(Control::CmpText, 6), c.text);
        EXPECT_EQ(views_.Text(Control::LabelCmpPar, 16), c.label);
        SendPeakLimiter(Dev, 10, LimThreshold, 156 - 140);
        EXPECT_EQ(views_.Text(Control::LimText, 0), c.text);
        EXPECT_EQ(views_.Text(Control::LabelCmpPar, 17), c.label);
    }
}

TEST_F(DynamicsTest, CompressorAutoModesOnTheirModelsOnly)
{
    Start(9);
    // On model 9 the four toggles send four frames. The second toggle of mode 3 hides the button
    // again and re-enables the knee slider. On model 7 the toggle leaves the byte at 0 and sends
    // nothing.
    ToggleCompressorAuto(Dev, 3, 8); // AUTO CMP on output 1
    EXPECT_EQ(Img()[1612 + 8], 1);
    EXPECT_TRUE(ViewLog::Get(views_.visible, Control::BtnAutoCmp, 4));
    ToggleCompressorAuto(Dev, 4, 8); // AUTO KNEE disables the knee controls
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::SliderCmp, 8));
    ToggleCompressorAuto(Dev, 5, 8);
    EXPECT_EQ(views_.Text(Control::LabelCmpPar, 10), "Max Makeup [dB]");
    ToggleCompressorAuto(Dev, 3, 8);
    EXPECT_FALSE(ViewLog::Get(views_.visible, Control::BtnAutoCmp, 4));
    EXPECT_TRUE(ViewLog::Get(views_.enabled, Control::SliderCmp, 8));
    EXPECT_EQ(Amp().FrameCount(10), 4u);
    StopSim();

    Start(7);
    ToggleCompressorAuto(Dev, 0, 1);
    EXPECT_EQ(Img()[1612 + 1], 0);
    EXPECT_EQ(Amp().FrameCount(10), 0u);
}

TEST_F(DynamicsTest, CompressorLinkedCopiesSevenBytesFromTheTargetsOwnRecord)
{
    Start(8);
    // Output mode 1 pairs output 10 (slot 2) with slot 3. Knee position 11 is code 90, and the
    // linked send copies it, with auto byte 3, into slot 3 and channel 11.
    Img()[ImageOffset::OutputMode] = 1;
    Link(8, 2);
    Img()[1612 + 10] = 3;
    SendCompressor(Dev, 10, CompKnee, 11);
    Frames();
    SendCompressorLinked(Dev, 10);
    EXPECT_EQ(Img()[1322 + 3], 90);
    EXPECT_EQ(Img()[1612 + 11], 3);
    const auto last = Amp().LastFrame(10);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->d(1), 1);
    EXPECT_EQ(last->d(2), 3);
    EXPECT_EQ(last->d(7), 90);
}

TEST_F(DynamicsTest, PeakAndHardLimiter)
{
    Start(7);
    // Channel 11 uses slot 3, and threshold runs opposite to its slider: position 156 stores 15
    // and position 1 stores 170.
    SendPeakLimiter(Dev, 11, LimThreshold, 156);
    EXPECT_EQ(Img()[1338 + 3], 15);
    SendPeakLimiter(Dev, 11, LimThreshold, 1);
    EXPECT_EQ(Img()[1338 + 3], 170);
    SendPeakLimiter(Dev, 11, LimRelease, 13);
    TogglePeakLimiter(Dev, 11);
    // Release position 13 is code 10, and the toggle adds 128. The frame and the simulator's image
    // agree on 138.
    EXPECT_EQ(Img()[1354 + 3], 10 + 128);
    EXPECT_EQ(views_.Text(Control::LimText, LimRelease), "1200");
    EXPECT_EQ(views_.Text(Control::UCBtnLimEn), "OFF");
    EXPECT_EQ(Amp().LastFrame(11)->d(3), 138);
    EXPECT_EQ(AmpImage()[1354 + 3], 138);

    struct Case
    {
        int unit, position;
        std::string text;
    };
    // Unit 1 captions are twice unit 2's (3306 and 1653, 272 and 136). Frame 37 carries the
    // position minus one.
    const std::vector<Case> cases{{0, 1, "115"},  {1, 1, "3306"}, {2, 1, "1653"},
                                  {1, 23, "272"}, {2, 23, "136"}, {0, 24, "31.4"}};
    for (const auto& c : cases) {
        deviceTable().HardLimiterUnit[Dev] = static_cast<std::int16_t>(c.unit);
        SendHardLimiter(Dev, 11, c.position);
        EXPECT_EQ(views_.Text(Control::HLimText), c.text) << c.unit << " " << c.position;
        EXPECT_EQ(Amp().LastFrame(37)->d(2), c.position - 1);
    }
    EXPECT_EQ(views_.Text(Control::ImageHLimUnit), "Vrms");
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImageHLimUnit, 0), Picture::HLimUnitVrms);
    // Another drive than normal refuses the hard limiter: nothing stored, nothing sent.
    Frames();
    // A non-normal drive makes SendHardLimiter store nothing. The byte keeps 23 from the last case
    // (position 24), and no frame is sent.
    Set().setSpeakerDrive(3, 1);
    SendHardLimiter(Dev, 11, 5);
    EXPECT_EQ(Img()[1628 + 3], 23);
    EXPECT_EQ(views_.Text(Control::HLimText), "--");
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::HLimFrame, 0));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(DynamicsTest, PeakLimiterOfASumOutputFollowsTheStereoBasePair)
{
    Start(8);
    Img()[ImageOffset::OutputMode] = 1;
    Link(8, 2);
    Link(9, 2);
    // With 8 and 9 linked in output mode 1, the linked send from sum output 10 emits attack code 9
    // for slots 2 and 3.
    SendPeakLimiter(Dev, 10, LimAttack, 20);
    SendPeakLimiterLinked(Dev, 10);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(11, {2, 9, 0, 0}), F(11, {3, 9, 0, 0})}));
    // The hard limiter has no sum-output pairing.
    SendHardLimiterLinked(Dev, 10);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(DynamicsTest, AutoUpdateRedrawsOnlyTheChannelOnScreen)
{
    Start(7);
    // The scratch image holds values read back from the device. Updates for channels not on screen
    // copy them into the image with no view call, and the guard keeps every update from sending
    // frames.
    ModVar::ScratchImage() = Img();
    ModVar::ScratchImage()[1346 + 1] = 5;
    ModVar::ScratchImage()[669 + 2] = 50;
    ModVar::ScratchImage()[1298 + 1] = 7;
    Show(3);
    NoSendFlag guard;
    UpdatePeakLimiter(Dev, 9);
    UpdateLfBoost(Dev, 2);
    UpdateCompressor(Dev, 9);
    EXPECT_EQ(Img()[1346 + 1], 5);
    EXPECT_EQ(Img()[669 + 2], 50);
    EXPECT_EQ(Img()[1298 + 1], 7);
    EXPECT_EQ(views_.calls, 0);
    Show(9);
    ModVar::ScratchImage()[1346 + 1] = 6;
    UpdatePeakLimiter(Dev, 9);
    // Once channel 9 is shown, its update redraws the caption: attack code 6 reads 7.
    EXPECT_EQ(views_.Text(Control::LimText, LimAttack), "7");
    EXPECT_TRUE(Frames().empty());
}

} // namespace

namespace {

TEST_F(DynamicsTest, InputThresholdBelowItsOffsetIsRaisedInTheRecordOnly)
{
    Start(7);
    // Code 3 is below the input threshold's offset of 15. Showing the enable raises it to 15 (read
    // as -16) without a frame, and the simulator gets 15 only when the parameters are sent.
    Img()[613 + 6] = 3;
    ShowCompressorEnable(Dev, 6);
    EXPECT_EQ(Img()[613 + 6], 15);
    EXPECT_EQ(views_.Text(Control::CmpText, 0), "-16");
    EXPECT_TRUE(Frames().empty());
    SendCompressorParams(Dev, 6);
    EXPECT_EQ(AmpImage()[613 + 6], 15);
}

} // namespace
