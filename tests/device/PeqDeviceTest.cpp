// PEQ bands and the device-wide blocks (noise generator, standby, routing, sources).
#include "tests/device/ParamTestSupport.h"

#include <functional>

using namespace ModFunc;

namespace {

// Empty fixture: each test here runs on ParamTest's simulated device, with its record (Img, Set),
// view log and captured frames.
class PeqDeviceTest : public ParamTest
{
};

TEST_F(PeqDeviceTest, BandEditorsToRecordTextsAndFrame)
{
    Start(7);
    struct Case
    {
        std::string freqText;
        int q, fader;
        int wantHz;
        std::string shownFreq, gainText;
        int gainCode;
    };
    // The stored 1000 Hz is the value the unparsable "abc" falls back to; the later cases each
    // store their own frequency.
    Img().setPeqFrequency(0, 3, 1000);
    // The gain code is 61 minus the fader position, half a dB per step around code 30. Fader 1
    // gives 60 (+15), 61 gives 0 (-15) and 60 gives 1 (-14.5). Typed frequencies clamp to
    // 20..20000 and lose the fraction, so "1000.9" stores 1000.
    const std::vector<Case> cases{
        {"abc", 16, 31, 1000, "1000", "0", 30},
        {"25000", 16, 1, 20000, "20000", "15", 60},
        {"19", 16, 61, 20, "20", "-15", 0},
        {"1000.9", 16, 60, 1000, "1000", "-14.5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freqText);
        SendPeqBandValues(Dev, 3, 0, PeqBandInput{c.freqText, c.q, c.fader});
        EXPECT_EQ(views_.Text(Control::TxtEqFreq, 3), c.shownFreq);
        EXPECT_EQ(views_.Text(Control::TxtEqGain, 3), c.gainText);
        EXPECT_EQ(Img().peqFrequency(0, 3), c.wantHz);
        EXPECT_EQ(Img().peqGainByte(0, 3), c.gainCode);
        // A frame 9 carries the side byte and the channel within it (0, 0 for input 0), then band,
        // type, frequency high and low bytes, Q code and gain code. Frames() also empties the
        // capture, so each pass sees only its own frame.
        EXPECT_EQ(Frames(),
                  std::vector<Frame>{F(9, {0, 0, 3, 0, c.wantHz >> 8, c.wantHz & 0xFF, 16, c.gainCode})});
        // The simulated amplifier applies the frame to its own image, which must then match the
        // record.
        EXPECT_EQ(AmpImage().peqFrequency(0, 3), c.wantHz);
    }
    // A bypassed output band keeps its bypass bit in the sent gain byte.
    Img().setPeqGainByte(9, 2, 0x80);
    // Band 14 of channel 9 is record band 2 of that channel. 500 Hz goes out as 1, 244 (256 +
    // 244), and fader 31 goes out as code 30 plus 128 for the kept bypass bit.
    SendPeqBandValues(Dev, 14, 9, PeqBandInput{"500", 10, 31});
    EXPECT_EQ(views_.Text(Control::LblEQsByp, 14), "OFF");
    EXPECT_EQ(Frames(), std::vector<Frame>{F(9, {1, 1, 2, 0, 1, 244, 10, 30 + 128})});
    // The last cursor placement is logged for band 14 of this device.
    EXPECT_EQ(views_.posCursors.back(), std::make_pair(Dev, 14));
}

TEST_F(PeqDeviceTest, QTextByTypeAndOutOfRangeCodesShowBlank)
{
    // Each tuple is type, Q code and expected text. Code 3 reads 0.47 for type 0 but 7 for type
    // 14, because the grid depends on the type. Code 101 is past the range and shows blank.
    const std::vector<std::tuple<int, int, std::string>> cases{
        {0, 3, "0.47"}, {1, 3, "0.25"}, {14, 3, "7"}, {16, 3, "0.35"}, {0, 101, ""}, {17, 3, "0.25"}};
    for (const auto& [type, q, text] : cases)
        EXPECT_EQ(PeqQText(type, q), text) << type << " " << q;
    Start(7);
    Img().setPeqType(0, 1, 30); // a type beyond the caption table
    // Q byte 120 is beyond the slider, which is put at its top value of 100.
    Img().setPeqQByte(0, 1, 120);
    SendPeqBandValues(Dev, 1, 0);
    EXPECT_EQ(views_.Text(Control::LblEQType, 1), "");
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::UDEqQ, 1), 100);
    // For an unknown type, no enable call is logged for the gain text at all.
    EXPECT_EQ(views_.enabled.count({Control::TxtEqGain, 1}), 0u);
}

TEST_F(PeqDeviceTest, GroupHeldBandIsLockedButStillSent)
{
    Start(7);
    // Bit 4 of channel 2's group PEQ mask marks band 4 as held.
    Set().setGroupPeqMask(2, 1 << 4);
    SendPeqBandValues(Dev, 4, 2, PeqBandInput{"100", 16, 31});
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::Slider2, 4));
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::Frame280, 4));
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgEQGain, 4), Picture::FaderCapOff);
    EXPECT_EQ(Amp().FrameCount(9), 1u);
    // Types without gain disable the fader on a free band.
    Img().setPeqType(2, 5, 8);
    // With type 8 on the free band 5, both the gain slider and the Q control end up disabled.
    SendPeqBandValues(Dev, 5, 2);
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::Slider2, 5));
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::UDEqQ, 5));
    ShowPeqBand(Dev, 2, 4);
    ShowPeqBand(Dev, 10, 14);
}

TEST_F(PeqDeviceTest, BandRepeatsOnLinkedAndSumOutputs)
{
    Start(7);
    // Channels 0, 2 and 3 share link group 1.
    Link(0, 1);
    Link(2, 1);
    Link(3, 1);
    Img().setPeqType(2, 7, 3);
    // 4000 Hz is sent as 15, 160 (15 × 256 + 160), and fader 41 as gain code 20.
    SendPeqBandValues(Dev, 7, 2, PeqBandInput{"4000", 20, 41});
    // Discards channel 2's own frame, so only the linked repeats remain.
    Frames();
    // Repeats go to channels 0 and 3, not back to 2. They carry type 3, which is also copied into
    // channel 0's record.
    SendPeqBandLinked(Dev, 7, 2);
    const std::vector<Frame> expected{F(9, {0, 0, 7, 3, 15, 160, 20, 20}),
                                      F(9, {0, 3, 7, 3, 15, 160, 20, 20})};
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(AmpImage().peqFrequency(3, 7), 4000);
    EXPECT_EQ(Img().peqType(0, 7), 3);
    StopSim();

    Start(9);
    // With output mode 3, channel 13 repeats the band sent on channel 12, though only channel 10
    // is linked.
    Img()[ImageOffset::OutputMode] = 3;
    Link(10, 2);
    SendPeqBandValues(Dev, 13, 12, PeqBandInput{"63", 16, 31});
    SendPeqBandLinked(Dev, 13, 12);
    EXPECT_EQ(Img().peqFrequency(13, 1), 63);
    // Two PEQ frames in all: channel 12's own and channel 13's repeat.
    EXPECT_EQ(Amp().FrameCount(9), 2u);
}

TEST_F(PeqDeviceTest, BandAutoUpdateEndsWithTheViewAndNoFrame)
{
    Start(7);
    // The polled copy equals the record except for channel 1's band 2 frequency.
    ModVar::ScratchImage() = Img();
    ModVar::ScratchImage().setPeqFrequency(1, 2, 440);
    Show(1);
    // While the guard lives no update may send, which is checked at the end.
    NoSendFlag guard;
    UpdatePeqBand(Dev, 2, 1);
    EXPECT_EQ(Img().peqFrequency(1, 2), 440);
    EXPECT_EQ(views_.Text(Control::TxtEqFreq, 2), "440");
    // The call count lets the second update prove that an already-taken value touches no control.
    const int calls = views_.calls;
    UpdatePeqBand(Dev, 2, 1);
    EXPECT_EQ(views_.calls, calls);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(PeqDeviceTest, NoiseGeneratorSwitchTypeAndLevel)
{
    Start(7);
    // Switching on disables the source frame, darkens its title and shows ON.
    ToggleNoiseGenEnable(Dev);
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::SourceFrame, 0));
    EXPECT_EQ(ViewLog::Get(views_.colour, Control::SourceFrameTitle, 0), ColourTitleDark);
    EXPECT_EQ(views_.Text(Control::LabelNoiseGenEnable), "ON");
    // A stray byte from the amplifier turns off, never to a value outside 0..1.
    Set()[SettingsOffset::NoiseGenerator] = 7;
    ToggleNoiseGenEnable(Dev);
    EXPECT_EQ(Set()[SettingsOffset::NoiseGenerator], 0);
    EXPECT_TRUE(ViewLog::Get(views_.enabled, Control::SourceFrame, 0));
    // The type byte is set directly and only travels inside the level frames that follow.
    Set()[SettingsOffset::NoiseType] = 2;
    // Slider 1 means 0 dB and is sent as level byte 40. Slider 41 means -40 dB and is sent as byte
    // 0.
    SendNoiseGenLevel(Dev, 1);
    EXPECT_TRUE(ViewLog::Get(views_.lit, Control::ShapeOptionNoiseGenType, 1));
    EXPECT_EQ(views_.Text(Control::TextNoiseLev), "0");
    ChooseNoiseGenType(Dev, 1); // already pink: nothing
    SendNoiseGenLevel(Dev, 41);
    EXPECT_EQ(views_.Text(Control::TextNoiseLev), "-40");
    // Each frame 14 holds enable, type and level bytes: on, off, then the two level changes
    // carrying type 2.
    EXPECT_EQ(Frames(),
              (std::vector<Frame>{F(14, {1, 0, 0}), F(14, {0, 0, 0}), F(14, {0, 2, 40}), F(14, {0, 2, 0})}));
    EXPECT_EQ(AmpSettings()[SettingsOffset::NoiseType], 2);
}

TEST_F(PeqDeviceTest, StandbyCoversTheWindowAndMirrorsTheTile)
{
    Start(7);
    std::vector<int> tiles;
    // Records each device whose tile images are refreshed; each toggle adds one entry.
    ModDevice::views().refreshTileImages = [&](int d) { tiles.push_back(d); };
    ToggleStandby(Dev);
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImageStandBy, 0), Picture::StandbyOn);
    EXPECT_TRUE(ViewLog::Get(views_.visible, Control::StandbyCovers, 0));
    EXPECT_EQ(deviceTable()[Dev].Standby, 1);
    // A stray standby byte of 5 toggles to 0.
    Set()[SettingsOffset::Standby] = 5;
    ToggleStandby(Dev);
    EXPECT_EQ(deviceTable()[Dev].Standby, 0);
    EXPECT_FALSE(ViewLog::Get(views_.visible, Control::StandbyCovers, 0));
    EXPECT_EQ(tiles, (std::vector<int>{Dev, Dev}));
    // Command 1 carries the standby byte alone.
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(1, {1}), F(1, {0})}));
    // Set by another user: shown, nothing sent.
    ModVar::ScratchSettings() = Set();
    ModVar::ScratchSettings()[SettingsOffset::Standby] = 1;
    // No NoSendFlag is held here, so the update itself sends nothing.
    UpdateStandbyState(Dev);
    EXPECT_TRUE(ViewLog::Get(views_.visible, Control::StandbyCovers, 0));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(PeqDeviceTest, RoutingCrossingKeepsItsLevelAcrossTheSwitch)
{
    Start(7);
    // Index = output × 8 + input, so 1 × 8 + 5 = 13. Likewise index 2 is output 0, input 2.
    const int index = 13; // output 1, input 5
    // Slider 12 is stored and sent as level byte 18 and shown as -12.
    SendMixLevel(Dev, index, 12);
    // The crossing adds 0x80 (18 + 128 = 146) and keeps the level bits, so switching off restores
    // 18.
    ToggleMixCrossing(Dev, index);
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgCheckRouting, index), Picture::RoutingOn);
    EXPECT_EQ(views_.Text(Control::TextMix, index), "-12");
    ToggleMixCrossing(Dev, index);
    EXPECT_EQ(Img().routing(5, 1), 18);
    EXPECT_FALSE(ViewLog::Get(views_.visible, Control::LineOut1, index));
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(7, {1, 5, 18}), F(7, {1, 5, 146}), F(7, {1, 5, 18})}));
    EXPECT_EQ(AmpImage().routing(5, 1), 18);
    // A level beyond the slider from the amplifier: the slider at its end, a blank text.
    Img().routing(2, 0) = 0x80 | 45;
    SendMixLevel(Dev, 2);
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::SliderMix, 2), 0);
    EXPECT_EQ(views_.Text(Control::TextMix, 2), "");
}

TEST_F(PeqDeviceTest, SourcePrioritiesDuplicateRuleAndTableWrite)
{
    Start(7);
    // Input 0's primary is 0, so its priority row is the one for primary 0.
    Img()[ImageOffset::InputSource + 0] = 0;
    // Second source sits in bits 0-1 and third in bits 2-3; the 0x40 bit is kept by the edits.
    Set().setAutoSwitchSource(0, 0, 1 | (2 << 2) | 0x40); // second Digital, third DANTE
    // Choosing the third's source as second sets the third to 3 (None), so no source appears
    // twice.
    SendSourcePriority2(Dev, 0, 2);                       // DANTE as second
    EXPECT_EQ(views_.Text(Control::Label1Priority2, 0), "DANTE");
    EXPECT_EQ(views_.Text(Control::Label1Priority3, 0), "None");
    EXPECT_EQ(Set().autoSwitchSource(0, 0), 2 | (3 << 2) | 0x40);
    // Frame 21 is a memory write: d(3) is the start address 70 and d(5) the length 24. Its 24 data
    // bytes come with 10 others, and byte 9 holds input 0's row.
    const auto write = Amp().LastFrame(21);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->bytes.size(), 24u + 10u);
    EXPECT_EQ(write->d(3), 70);
    EXPECT_EQ(write->d(5), 24);
    EXPECT_EQ(write->bytes[9], 2 | (3 << 2) | 0x40);
    EXPECT_EQ(AmpSettings().autoSwitchSource(0, 0), 2 | (3 << 2) | 0x40);

    // None as second while the third is None: nothing else changes.
    SendSourcePriority2(Dev, 0, 3);
    // Only the second changes: 3 | 3 << 2 | 0x40.
    EXPECT_EQ(Set().autoSwitchSource(0, 0), 3 | (3 << 2) | 0x40);
}

TEST_F(PeqDeviceTest, PrimarySourceOutsideTheTableHasNoPriorityRow)
{
    Start(7);
    DeviceSettings before = Set();
    // Primary 3 (None) is outside the table, so input 4 has no priority row.
    Img()[ImageOffset::InputSource + 4] = 3;
    Link(4, 2);
    Link(5, 2);
    SendInputSource(Dev, 4);
    EXPECT_EQ(views_.Text(Control::LabelInSource, 4), "None");
    EXPECT_EQ(views_.Text(Control::Label1Priority2, 4), "None");
    SendSourcePriority2(Dev, 4, 1);
    SendSourcePrioritiesLinked(Dev, 4);
    UpdateSourcePriority3(Dev, 4);
    // Neither the edit, the repeat to linked input 5, nor the polled update changes any setting.
    EXPECT_EQ(Set(), before);
    // Priority 2 of an input without a row reads as 3 (None).
    EXPECT_EQ(SourcePriority(Dev, 4, 2), 3);
}

TEST_F(PeqDeviceTest, SourcesRepeatOnLinkedInputsIntoTheirOwnRows)
{
    Start(7);
    Link(0, 2);
    Link(1, 2);
    Img()[ImageOffset::InputSource + 0] = 0;
    Img()[ImageOffset::InputSource + 1] = 1;
    Set().setAutoSwitchSource(0, 0, 2 | (1 << 2));
    // Input 0's pair lands in input 1's row for its own primary, 1. Its row for primary 0 stays 0,
    // and each input gets one memory write.
    SendSourcePrioritiesLinked(Dev, 0);
    EXPECT_EQ(Set().autoSwitchSource(1, 1), 2 | (1 << 2));
    EXPECT_EQ(Set().autoSwitchSource(1, 0), 0);
    EXPECT_EQ(Amp().FrameCount(21), 2u);
    // Drains the memory writes so only source commands are checked next.
    Frames();
    SendInputSource(Dev, 0, 2);
    SendInputSourceLinked(Dev, 0);
    // Command 2 carries the input and its source.
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(2, {0, 2}), F(2, {1, 2})}));
    EXPECT_EQ(AmpImage()[ImageOffset::InputSource + 1], 2);
}

TEST_F(PeqDeviceTest, AutoSwitchEnableWritesOneByteAtItsAddress)
{
    Start(7);
    ToggleAutoSwitchEnable(Dev);
    EXPECT_EQ(views_.Text(Control::LabelAutoSwitchEn), "ON");
    ToggleAutoSwitchEnable(Dev);
    const auto frames = Amp().Frames(21);
    ASSERT_EQ(frames.size(), 2u);
    // Address 69 with length 1; the data byte is 1 for on, then 0 for off.
    EXPECT_EQ(frames[0].d(3), 69);
    EXPECT_EQ(frames[0].d(5), 1);
    EXPECT_EQ(frames[0].bytes[9], 1);
    EXPECT_EQ(frames[1].bytes[9], 0);
    // A stray 9 toggles to 0.
    Set()[SettingsOffset::AutoSwitchEnable] = 9;
    ToggleAutoSwitchEnable(Dev);
    EXPECT_EQ(Set()[SettingsOffset::AutoSwitchEnable], 0);
}

} // namespace

namespace {

// Polled device-wide changes: taken into the record and shown, never sent; equal bytes do nothing.
TEST_F(PeqDeviceTest, DeviceWideAutoUpdatesShowAndNeverSend)
{
    Start(7);
    struct Case
    {
        const char* name;
        std::function<void()> change; // on the polled copies
        std::function<void()> update;
        // Confirms the polled value reached the record.
        std::function<bool()> taken;
        // Control that must get a text or picture call at index.
        ModFunc::Control shown;
        int index;
    };
    // Mix index 52 is output 6, input 4. The value 2 << 2 sets only the third source.
    const std::vector<Case> cases{
        {"speaker drive", [] { ModVar::ScratchSettings().setSpeakerDrive(3, 2); },
         [] { UpdateSpeakerDrive(Dev, 3); }, [this] { return Set().speakerDrive(3) == 2; },
         Control::LabelComboVoltageFix, 3},
        {"mix level", [] { ModVar::ScratchImage().routing(4, 6) = 0x80 | 20; },
         [] { UpdateMixLevel(Dev, 52); }, [this] { return Img().routing(4, 6) == (0x80 | 20); },
         Control::TextMix, 52},
        {"noise level", [] { ModVar::ScratchSettings()[SettingsOffset::NoiseLevel] = 25; },
         [] { UpdateNoiseGenLevel(Dev); }, [this] { return Set()[SettingsOffset::NoiseLevel] == 25; },
         Control::TextNoiseLev, 0},
        {"noise on", [] { ModVar::ScratchSettings()[SettingsOffset::NoiseGenerator] = 1; },
         [] { UpdateNoiseGenEnable(Dev); }, [this] { return Set()[SettingsOffset::NoiseGenerator] == 1; },
         Control::LabelNoiseGenEnable, 0},
        {"auto-switch", [] { ModVar::ScratchSettings()[SettingsOffset::AutoSwitchEnable] = 1; },
         [] { UpdateAutoSwitchEnable(Dev); }, [this] { return Set()[SettingsOffset::AutoSwitchEnable] == 1; },
         Control::LabelAutoSwitchEn, 0},
        {"input source", [] { ModVar::ScratchImage()[ImageOffset::InputSource + 6] = 2; },
         [] { UpdateInputSource(Dev, 6); }, [this] { return Img()[ImageOffset::InputSource + 6] == 2; },
         Control::LabelInSource, 6},
        {"third source", [] { ModVar::ScratchSettings().setAutoSwitchSource(1, 0, 2 << 2); },
         [] { UpdateSourcePriority3(Dev, 1); }, [this] { return SourcePriority(Dev, 1, 3) == 2; },
         Control::Label1Priority3, 1},
        {"master mute", [] { ModVar::ScratchSettings()[SettingsOffset::MasterMute] = 1; },
         [] { UpdateMasterMute(Dev); }, [this] { return Set()[SettingsOffset::MasterMute] == 1; },
         Control::ImageMuteMaster, 0},
    };
    NoSendFlag guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring both copies each pass means the first update finds equal bytes and earlier
        // cases leave nothing behind.
        ModVar::ScratchSettings() = Set();
        ModVar::ScratchImage() = Img();
        // A fresh, reinstalled log makes each case's call count start at zero.
        views_ = ViewLog{};
        views_.Install();
        c.update();
        EXPECT_EQ(views_.calls, 0);
        c.change();
        c.update();
        EXPECT_TRUE(c.taken());
        // Either text or picture counts, since the master mute shows by picture.
        EXPECT_TRUE(views_.text.count({c.shown, c.index}) + views_.picture.count({c.shown, c.index}) > 0);
    }
    EXPECT_TRUE(Frames().empty());
}

} // namespace
