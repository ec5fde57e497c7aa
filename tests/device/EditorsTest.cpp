// The edit window's editors driven as a user would: typed values, drags, resets and switches,
// checked in the records, on screen and in what the simulated amplifier received.
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModCommon.h"
#include "core/WorkspaceTables.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/ModFunc.h"
#include "link/DeviceMemoryMap.h"
#include "tests/link/LinkTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

// Slot used by every test; Open puts it on line to a simulated amplifier before opening its edit
// window.
constexpr int D = 1;

class EditorsTest : public LinkTest
{
  protected:
    // Resets every table and state the edit window reads, so no value leaks in from an earlier
    // test. DecimalComma is forced off because typed text is parsed by it.
    void SetUp() override
    {
        LinkTest::SetUp();
        ModDevice::ResetDeviceTables();
        ModFunc::editState().reset();
        workspaceTables().reset();
        editDialogs().reset();
        editSeams().reset();
        editFlags().reset();
        editWindowState().reset();
        ModCommon::DecimalComma = false;
    }

    void TearDown() override
    {
        // The window is closed before the base teardown. DecimalComma is cleared again because a
        // test may have set it.
        CloseEditWindow();
        ModCommon::DecimalComma = false;
        LinkTest::TearDown();
    }

    // Slot D on-line to a simulated amplifier of `model`, its edit window open on page `tab`.
    FrmXRA8& Open(int model, int tab)
    {
        // The model goes both to the simulated amplifier and to the device table entry, so the
        // window and the amplifier agree on it.
        Sim::AmpConfig c = TcpAmp();
        c.modelType = static_cast<std::uint8_t>(model);
        StartSim(1, c);
        ConnectTcp(D);
        DeviceListEntry& e = deviceTable()[D];
        e.ModelType = static_cast<std::int16_t>(model);
        e.Name = "Stage L";
        EXPECT_TRUE(ModVar::ReadDeviceSettings(D, false));
        EXPECT_TRUE(ModVar::ReadDeviceImage(D, false));
        // Standby is cleared after the settings are read, so the window opens out of standby and
        // the first standby click sets it.
        ModVar::SettingsOf(D)[SettingsOffset::Standby] = 0;
        deviceTable().SelectedTab[D] = static_cast<std::int16_t>(tab);
        OpenEditWindow(D);
        // Frames sent while the window opens are dropped, so each test sees only what its own
        // edits sent.
        Amp().ClearFrames();
        return *EditWindow();
    }

    // Types into a box and presses Enter.
    static void Type(QLabel* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        // The box is a QLabel that takes key clicks itself; Return commits the typed text.
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The frames of `command` the amplifier received since the last look, as d1..dn.
    std::vector<std::vector<int>> Sent(int command, int n = 3)
    {
        // Collects d1..dn of each frame of that command and then clears all frames. A second call
        // therefore sees only later frames, and frames of other commands are lost as well.
        std::vector<std::vector<int>> out;
        for (const auto& f : Amp().Frames(command)) {
            std::vector<int> d;
            for (int i = 1; i <= n; ++i)
                d.push_back(f.d(i));
            out.push_back(d);
        }
        Amp().ClearFrames();
        return out;
    }

    // A drag of a step slider to a position: what the mouse does to it.
    static void Drag(QSlider* s, int position)
    {
        // Press, move and release give the slider the state changes a mouse drag gives it; the
        // drag below yields exactly one command-4 frame.
        s->setSliderDown(true);
        s->setSliderPosition(position);
        s->setSliderDown(false);
    }

    DeviceImage& Img() { return ModVar::ImageOf(D); }
    DeviceSettings& Set() { return ModVar::SettingsOf(D); }
};

TEST_F(EditorsTest, GainTypedDraggedAndReset)
{
    FrmXRA8& w = Open(10, 16);
    // Each case holds a gain box index, the text typed, the text shown afterwards, the image byte
    // and the command-4 frame; the frame's leading command is stripped before comparing.
    const struct
    {
        int index;
        const char* typed;
        const char* shown;
        int offset, byte;
        std::vector<int> frame;
    } cases[] = {
        {2, "3.76", "3.8", ImageOffset::InputGain + 2, 158, {4, 0, 2, 158}},
        {2, "3.75", "3.7", ImageOffset::InputGain + 2, 157, {4, 0, 2, 157}},
        {2, "15", "12", ImageOffset::InputGain + 2, 240, {4, 0, 2, 240}},
        {9, "-20", "-12", ImageOffset::OutputGain + 1, 0, {4, 1, 1, 0}},
        {16, "-1.5", "-1.5", ImageOffset::InputMasterGain, 105, {4, 2, 0, 105}},
        {17, "-100", "-80", ImageOffset::OutputMasterGain, 0, {4, 3, 0, 0}},
        {17, "5", "0", ImageOffset::OutputMasterGain, 100, {4, 3, 0, 100}},
    };
    // Gains step 0.1 dB with 0 dB at 120. For example, 3.76 gives 120 + 38 = 158 and shows 3.8,
    // while 3.75 gives 157, so the tie is not rounded up. A typed 15 is held at 12 dB, which is
    // 240. Frame d1 picks inputs 0, outputs 1, input master 2 or output master 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(w.textBox(QStringLiteral("GainText"), c.index), QString::fromLatin1(c.typed));
        EXPECT_EQ(w.textBox(QStringLiteral("GainText"), c.index)->text().toStdString(), c.shown);
        EXPECT_EQ(Img()[c.offset], c.byte);
        const auto sent = Sent(4, 3);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], std::vector<int>(c.frame.begin() + 1, c.frame.end()));
    }
    // A decimal comma where the locale uses one.
    ModCommon::DecimalComma = true;
    // The text 2,5 is read as 2.5, giving 120 + 25 = 145, and the box keeps the comma.
    Type(w.textBox(QStringLiteral("GainText"), 3), QStringLiteral("2,5"));
    EXPECT_EQ(Img()[ImageOffset::InputGain + 3], 145);
    EXPECT_EQ(w.textBox(QStringLiteral("GainText"), 3)->text(), QStringLiteral("2,5"));
    ModCommon::DecimalComma = false;
    Amp().ClearFrames();

    // A drag to the top of the travel, then a double click back to 0 dB.
    QSlider* s = w.slider(QStringLiteral("Slider1"), 4);
    // Slider positions run opposite to the byte, with position = 241 - byte: position 1 is 240
    // (+12 dB) and 0 dB sits at 121.
    Drag(s, 1);
    EXPECT_EQ(Img()[ImageOffset::InputGain + 4], 240);
    EXPECT_EQ(w.textBox(QStringLiteral("GainText"), 4)->text(), QStringLiteral("12"));
    // A double click restores 0 dB (byte 120) and sends it like any other edit.
    QTest::mouseDClick(s, Qt::LeftButton);
    EXPECT_EQ(Img()[ImageOffset::InputGain + 4], 120);
    EXPECT_EQ(s->value(), 121);
    EXPECT_EQ(Sent(4), (std::vector<std::vector<int>>{{0, 4, 240}, {0, 4, 120}}));
    // The master volume resets to its own 0 dB.
    QTest::mouseDClick(w.slider(QStringLiteral("Slider1"), 17), Qt::LeftButton);
    // For the output master, 0 dB is byte 100, not 120.
    EXPECT_EQ(Img()[ImageOffset::OutputMasterGain], 100);
    // Keys step the focused slider by one step.
    QTest::keyClick(s, Qt::Key_Up);
    // Up raises the byte by one step, from 120 to 121 (+0.1 dB).
    EXPECT_EQ(Img()[ImageOffset::InputGain + 4], 121);
}

TEST_F(EditorsTest, WrongValuesAreRefusedAndShowTheStoredValue)
{
    FrmXRA8& w = Open(10, 16);
    // Byte 150 is 3.0 dB, which InitGUI redraws as 3 with no decimal.
    Img()[ImageOffset::InputGain + 1] = 150;
    w.InitGUI(D);
    Amp().ClearFrames();
    QLabel* box = w.textBox(QStringLiteral("GainText"), 1);
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    // Letters never reach the box; a second separator and a late minus are dropped.
    QTest::keyClicks(box, QStringLiteral("1a.2.3-"));
    EXPECT_EQ(box->text(), QStringLiteral("1.23"));
    // Escape drops the typed text and shows the stored value again.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    // A lone minus is not a number. It brings a message titled by the block, the box goes back to
    // the stored value, the image is untouched and no frame is sent.
    Type(box, QStringLiteral("-"));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].text, QStringLiteral("Wrong value"));
    EXPECT_EQ(dialogs_->messages()[0].title, QStringLiteral("Gain"));
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    EXPECT_EQ(Img()[ImageOffset::InputGain + 1], 150);
    EXPECT_EQ(Amp().FrameCount(), 0u);
    // Enter on the unchanged text sends the block again.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Sent(4), (std::vector<std::vector<int>>{{0, 1, 150}}));
}

TEST_F(EditorsTest, LinkedAndBridgedChannelsFollow)
{
    FrmXRA8& w = Open(10, 16);
    // Channels 2 and 3 are paired with state 2, so an edit of one writes and sends both, the
    // edited channel first.
    ModVar::RecordOf(D).LinkStates[2] = 2;
    ModVar::RecordOf(D).LinkStates[3] = 2;
    Type(w.textBox(QStringLiteral("GainText"), 2), QStringLiteral("6"));
    // 6 dB is 120 + 60 = 180, at slider position 241 - 180 = 61.
    EXPECT_EQ(Img()[ImageOffset::InputGain + 3], 180);
    EXPECT_EQ(w.slider(QStringLiteral("Slider1"), 3)->value(), 61);
    EXPECT_EQ(Sent(4), (std::vector<std::vector<int>>{{0, 2, 180}, {0, 3, 180}}));
    // The channel page of output 0 with outputs 0 and 1 linked: the limiter follows.
    ModVar::RecordOf(D).LinkStates[8] = 2;
    ModVar::RecordOf(D).LinkStates[9] = 2;
    // Tab 8 is the channel page of output 0.
    QTest::mouseClick(w.tab(8), Qt::LeftButton);
    Amp().ClearFrames();
    Type(w.textBox(QStringLiteral("LimText"), 2), QStringLiteral("11"));
    // Typing 11 in limiter box 2 stores 9 in output 1's PeakLimiter1 byte, and command 11 goes to
    // outputs 0 and 1 with 9 in d2.
    EXPECT_EQ(Img()[ImageOffset::PeakLimiter1 + 1], 9);
    const auto sent = Sent(11, 2);
    EXPECT_EQ(sent, (std::vector<std::vector<int>>{{0, 9}, {1, 9}}));
}

TEST_F(EditorsTest, ChannelPageBlocksTakeTypedValues)
{
    FrmXRA8& w = Open(10, 1);
    Set()[SettingsOffset::AmplifierGain] &= 0xFE;
    Set().setSpeakerDrive(1, 0);
    workspaceTables().OutputUnit = OutputUnitDbu;
    // Each case holds the page, control array, index, typed and shown text, image offset, mask,
    // byte and the command expected once; only the masked bits are compared.
    const struct
    {
        int tab;
        const char* array;
        int index;
        const char* typed;
        const char* shown;
        int offset, mask, byte, command;
    } cases[] = {
        {1, "NGText", 0, "-78", "-75", 108 + 1, 0xFF, 1, 13},
        {1, "NGText", 0, "-90", "-85", 108 + 1, 0xFF, 0, 13},
        {1, "NGText", 2, "12", "10", 124 + 1, 0x7F, 9, 13},
        {1, "TextDLF", 0, "150", "100", 661 + 1, 0x7F, 100, 34},
        {1, "TextDLF", 1, "-5", "0", 669 + 1, 0xFF, 0, 34},
        {1, "CmpText", 0, "18", "14", 613 + 1, 0xFF, 165, 10},
        {1, "CmpText", 2, "33.5", "34", 645 + 1, 0xFF, 34, 10},
        {1, "CmpText", 1, "4", "4:1", 637 + 1, 0xFF, 2, 10},
        {1, "CmpText", 4, "21", "20", 621 + 1, 0xFF, 22, 10},
        {9, "CmpText", 6, "50", "43", 1290 + 1, 0xFF, 170, 10},
        {9, "LimText", 0, "20.15", "20.2", 1338 + 1, 0xFF, 56, 11},
        {9, "LimText", 1, "1100", "1000", 1354 + 1, 0x7F, 9, 11},
        {9, "LimText", 2, "5000", "1000", 1346 + 1, 0xFF, 28, 11},
    };
    // Values past a block's range are held at its limits, not refused. For example, a -90 noise
    // gate becomes -85 (byte 0) and 150 in TextDLF becomes 100, and no case brings a message.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.array) + " " + c.typed);
        QTest::mouseClick(w.tab(c.tab), Qt::LeftButton);
        Amp().ClearFrames();
        QLabel* box = w.textBox(QString::fromLatin1(c.array), c.index);
        Type(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().toStdString(), c.shown);
        EXPECT_EQ(Img()[c.offset] & c.mask, c.byte);
        EXPECT_EQ(Amp().FrameCount(c.command), 1u);
        EXPECT_TRUE(dialogs_->messages().empty());
    }
    // A ratio beyond 32:1 has no step.
    QTest::mouseClick(w.tab(1), Qt::LeftButton);
    // The arrow keys step a horizontal slider as it is drawn: Right raises the threshold.
    QTest::keyClick(w.slider(QStringLiteral("SliderNG"), 0), Qt::Key_Right);
    EXPECT_EQ(Img()[108 + 1], 1);
    EXPECT_EQ(w.textBox(QStringLiteral("NGText"), 0)->text(), QStringLiteral("-75"));
    QTest::keyClick(w.slider(QStringLiteral("SliderNG"), 0), Qt::Key_Left);
    EXPECT_EQ(Img()[108 + 1], 0);
    Amp().ClearFrames();
    // A ratio of 40 is refused rather than held. It brings a message titled RMS Compressor, the
    // box goes back to 4:1 and no frame is sent.
    Type(w.textBox(QStringLiteral("CmpText"), 1), QStringLiteral("40"));
    EXPECT_TRUE(dialogs_->sawMessage("Wrong value"));
    EXPECT_EQ(dialogs_->messages().back().title, QStringLiteral("RMS Compressor"));
    EXPECT_EQ(w.textBox(QStringLiteral("CmpText"), 1)->text(), QStringLiteral("4:1"));
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(EditorsTest, LimiterUnitViews)
{
    FrmXRA8& w = Open(10, 9);
    const struct
    {
        int outputUnit, drive;
        const char* typed;
        const char* shown;
        int byte;
    } cases[] = {
        {OutputUnitWattByDrive, 0, "5000", "1496", 170},
        {OutputUnitWattByDrive, 3, "5000", "2993", 170},
        {OutputUnitWattByDrive, 1, "1", "3.08", 15},
        {OutputUnitVrms, 0, "200", "109.42", 170},
        {OutputUnitDbu, 2, "1", "3.08", 15},
        {OutputUnitDbu, 0, "5", "12", 15},
    };
    // The same typed value stores the same byte under different units and drives, while the shown
    // text depends on both. For example, 5000 W stores 170 and shows 1496 at drive 0 but 2993 at
    // drive 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        workspaceTables().OutputUnit = c.outputUnit;
        Set().setSpeakerDrive(1, c.drive);
        QLabel* box = w.textBox(QStringLiteral("LimText"), 0);
        Type(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().toStdString(), c.shown);
        EXPECT_EQ(Img()[ImageOffset::PeakLimiter3 + 1], c.byte);
    }
    // The hard limiter: typed in volts, shown in the unit chosen for the device, never sent.
    Set().setSpeakerDrive(1, 0);
    Amp().ClearFrames();
    // Typing 104 V stores byte 2 and sends one command-37 frame, {1, 2}.
    Type(w.hardLimiterText(), QStringLiteral("104"));
    EXPECT_EQ(Img()[ImageOffset::HardLimiter + 1], 2);
    EXPECT_EQ(Sent(37, 2), (std::vector<std::vector<int>>{{1, 2}}));
    const struct
    {
        int unit;
        const char *shown, *caption, *tip;
    } units[] = {
        {2, "1331", "[W@8]", "Watt @8Ohm"}, {1, "2662", "[W@4]", "Watt @4Ohm"}, {0, "103.2", "[V]", "Vrms"}};
    // Switching the unit only redraws the text, caption and tooltip; the 104 V typed earlier comes
    // back as 103.2 V, the value byte 2 is shown as.
    for (const auto& u : units) {
        w.WattMenuItemSelected(u.unit);
        EXPECT_EQ(w.hardLimiterText()->text().toStdString(), u.shown);
        EXPECT_EQ(w.hardLimiterUnit()->text().toStdString(), u.caption);
        EXPECT_EQ(w.hardLimiterUnit()->toolTip().toStdString(), u.tip);
    }
    EXPECT_EQ(Amp().FrameCount(), 0u);
    w.WattMenuItemSelected(1);
    // Typing 3000 at W@4 stores byte 1, shown as 2970.
    Type(w.hardLimiterText(), QStringLiteral("3000"));
    EXPECT_EQ(w.hardLimiterText()->text(), QStringLiteral("2970"));
    EXPECT_EQ(Img()[ImageOffset::HardLimiter + 1], 1);
    // Another speaker drive leaves no hard limiter to edit.
    Set().setSpeakerDrive(1, 2);
    // InitGUI re-reads drive 2, so the box shows -- and is disabled; typing changes nothing and
    // sends no command 37.
    w.InitGUI(D);
    Amp().ClearFrames();
    EXPECT_EQ(w.hardLimiterText()->text(), QStringLiteral("--"));
    EXPECT_FALSE(w.hardLimiterText()->isEnabled());
    Type(w.hardLimiterText(), QStringLiteral("50"));
    EXPECT_EQ(Img()[ImageOffset::HardLimiter + 1], 1);
    EXPECT_EQ(Amp().FrameCount(37), 0u);
}

TEST_F(EditorsTest, SwitchesTurnTheirBits)
{
    FrmXRA8& w = Open(10, 16);
    // Polarity button 3 flips bit 3 of InputPolarity, and the frame carries the new bit.
    const std::uint8_t pol = Img()[ImageOffset::InputPolarity];
    QTest::mouseClick(w.polarityButton(3), Qt::LeftButton);
    EXPECT_EQ(Img()[ImageOffset::InputPolarity], pol ^ 8);
    EXPECT_EQ(Sent(5), (std::vector<std::vector<int>>{{0, 3, (pol >> 3 & 1) ^ 1}}));
    const std::uint8_t mutes = Img()[ImageOffset::InputMutes];
    // The click goes to the mute frame's label and flips bit 5 of InputMutes.
    QTest::mouseClick(w.muteFrame(5)->findChild<QLabel*>(), Qt::LeftButton);
    EXPECT_EQ(Img()[ImageOffset::InputMutes], mutes ^ 32);
    EXPECT_EQ(Sent(3), (std::vector<std::vector<int>>{{0, 5, (mutes >> 5 & 1) ^ 1}}));
    Set()[SettingsOffset::MasterMute] = 0;
    // Master mute is a settings byte, sent as command 3 with d1 2, and leaves the input mutes
    // alone.
    QTest::mouseClick(w.masterMuteCaption(), Qt::LeftButton);
    EXPECT_EQ(Set()[SettingsOffset::MasterMute], 1);
    EXPECT_EQ(Sent(3), (std::vector<std::vector<int>>{{2, 0, 1}}));
    EXPECT_EQ(Img()[ImageOffset::InputMutes], mutes ^ 32);
}

TEST_F(EditorsTest, DelayInMillisecondsAndMetres)
{
    FrmXRA8& w = Open(10, 9);
    QLabel* text = nullptr;
    // The delay text is the spinner's sibling label that takes click focus; the last such label
    // found is used.
    for (QLabel* l : w.delaySpinner(0)->parentWidget()->findChildren<QLabel*>())
        if (l->focusPolicy() == Qt::ClickFocus)
            text = l;
    ASSERT_NE(text, nullptr);
    const struct
    {
        const char* typed;
        const char* shown;
        int coarse, fine;
    } cases[] = {
        {"200", "150.989", 150, 95}, {"0.5", "0.5", 0, 48}, {"12.345", "12.343", 12, 33}, {"-3", "0", 0, 0}};
    // The fine byte counts 1/96 ms, so 0.5 gives 48. 12.345 gives coarse 12 and fine 33, shown as
    // 12 + 33/96 = 12.34375 cut to 12.343. 200 is held at 150 and 95, and -3 at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(text, QString::fromLatin1(c.typed));
        EXPECT_EQ(text->text().toStdString(), c.shown);
        EXPECT_EQ(Img()[ImageOffset::OutputDelayCoarseLow + 1], c.coarse);
        EXPECT_EQ(Img()[ImageOffset::OutputDelayFine + 1], c.fine);
        // Command 6 carries 1 in d1 and output 1 in d2, with the coarse and fine bytes in d4 and
        // d5.
        EXPECT_EQ(Sent(6, 5), (std::vector<std::vector<int>>{{1, 1, 0, c.coarse, c.fine}}));
    }
    // The coarse spinner of an output stops at the output's limit, and sends it.
    Type(text, QStringLiteral("150"));
    Amp().ClearFrames();
    // Up at coarse 150 stays at OutputDelayCoarseMax but still sends the frame.
    QTest::keyClick(w.delaySpinner(0)->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(w.delaySpinner(0)->value(), ModFunc::OutputDelayCoarseMax);
    EXPECT_EQ(Sent(6, 5), (std::vector<std::vector<int>>{{1, 1, 0, 150, 0}}));
    // Metres: only the text changes, nothing is sent.
    Type(text, QStringLiteral("150"));
    Amp().ClearFrames();
    // The metre button only redraws: 150 ms shows as 51 m, the record's DelayUnit becomes 1 and no
    // frame goes out.
    QTest::mouseClick(w.delayUnitButton(1), Qt::LeftButton);
    EXPECT_EQ(ModVar::RecordOf(D).DelayUnit, 1);
    EXPECT_EQ(text->text(), QStringLiteral("51"));
    EXPECT_EQ(Amp().FrameCount(), 0u);
    Type(text, QStringLiteral("1"));
    // A typed distance is stored as whole delay steps and redrawn from them, so 1 m comes back as
    // 0.998 with fine byte 90.
    EXPECT_EQ(text->text(), QStringLiteral("0.998"));
    EXPECT_EQ(Img()[ImageOffset::OutputDelayFine + 1], 90);
    // Not a number.
    Type(text, QStringLiteral("-"));
    EXPECT_TRUE(dialogs_->sawMessage("Wrong value"));
    EXPECT_EQ(dialogs_->messages().back().title, QStringLiteral("Delay"));
    EXPECT_EQ(text->text(), QStringLiteral("0.998"));
}

TEST_F(EditorsTest, RoutingCellsAndNoiseGenerator)
{
    FrmXRA8& w = Open(10, 17);
    const int cell = 8 * 2 + 1; // output 2, input 1
    std::uint8_t& byte = Img().routing(1, 2);
    const std::uint8_t before = byte;
    // A click near the cell's corner toggles bit 7 of the routing byte and keeps the level in bits
    // 0 to 6.
    QTest::mouseClick(w.mixCell(cell), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(byte, before ^ 0x80);
    // The amplifier numbers the crossing output first.
    EXPECT_EQ(Sent(7), (std::vector<std::vector<int>>{{2, 1, before ^ 0x80}}));
    QLabel* text = w.mixCell(cell)->findChild<QLabel*>();
    // Typed levels go to the low seven bits in 1 dB steps with 30 at 0 dB: -12 gives 18, 6 is held
    // at 30, and bit 7 keeps its state.
    Type(text, QStringLiteral("-12"));
    EXPECT_EQ(byte & 0x7F, 18);
    EXPECT_EQ(byte & 0x80, (before ^ 0x80) & 0x80);
    EXPECT_EQ(text->text(), QStringLiteral("-12"));
    Type(text, QStringLiteral("6"));
    EXPECT_EQ(byte & 0x7F, 30);
    Amp().ClearFrames();
    // A drag upwards at 0 dB does nothing; three moves down lower it 3 dB.
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(5, 10));
    // Moving up from y 10 to 4 sends nothing, because the level is already at 0 dB.
    QTest::mouseMove(text, QPoint(5, 4));
    EXPECT_EQ(Amp().FrameCount(), 0u);
    // The three downward moves give three frames and 3 dB in all, the 4-pixel move no more than
    // the 2-pixel ones: 30 - 3 = 27, which is -3 dB.
    for (int y : {6, 8, 12})
        QTest::mouseMove(text, QPoint(5, y));
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(byte & 0x7F, 27);
    EXPECT_EQ(text->text(), QStringLiteral("-3"));
    EXPECT_EQ(Amp().FrameCount(7), 3u);

    // The noise generator's level.
    QLabel* level = w.textBox(QStringLiteral("TextNoiseLev"), 0);
    const struct
    {
        const char* typed;
        int code;
    } levels[] = {{"-12", 28}, {"5", 40}, {"-50", 0}};
    // Level codes: -12 gives 28, 5 gives 40 and -50 gives 0; the code is stored in the settings
    // and sent in d3 of command 14.
    for (const auto& l : levels) {
        Amp().ClearFrames();
        Type(level, QString::fromLatin1(l.typed));
        EXPECT_EQ(Set()[SettingsOffset::NoiseLevel], l.code);
        EXPECT_EQ(Amp().LastFrame(14)->d(3), l.code);
    }
    Amp().ClearFrames();
    // A lone minus is refused with a message titled Level, and nothing is sent.
    Type(level, QStringLiteral("-"));
    EXPECT_EQ(dialogs_->messages().back().title, QStringLiteral("Level"));
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(EditorsTest, LockedBlocksRefuseKeys)
{
    FrmXRA8& w = Open(12, 9);
    // Lock mask bit 5 disables lock group 5; typing, Up and a double click on gain 18 then leave
    // its byte unchanged and send nothing.
    Set().setUserLockMask(static_cast<std::uint16_t>(1 << 5));
    w.ApplyAccessLevel(D);
    ASSERT_FALSE(w.lockGroup(5)->isEnabled());
    const std::uint8_t gain = Img()[ImageOffset::OutputGain + 1];
    Amp().ClearFrames();
    QLabel* box = w.textBox(QStringLiteral("GainText"), 18);
    Type(box, QStringLiteral("6"));
    QTest::keyClick(w.slider(QStringLiteral("Slider1"), 18), Qt::Key_Up);
    QTest::mouseDClick(w.slider(QStringLiteral("Slider1"), 18), Qt::LeftButton);
    EXPECT_EQ(Img()[ImageOffset::OutputGain + 1], gain);
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

} // namespace

namespace {

TEST_F(EditorsTest, OutputSumModeAndStandby)
{
    FrmXRA8& w = Open(9, 17);
    // Model 9 starts with sum mode 0.
    Img()[ImageOffset::OutputMode] = 0;
    // "3&4", "Enable", "Enable", "1&2": the pair is kept while the mode is off.
    const struct
    {
        int label, mode;
    } steps[] = {{2, 3}, {0, 2}, {0, 3}, {1, 1}};
    // Each label click sets OutputMode, sends it as command 36 and mirrors it in the block's
    // ucOutSumMode.
    for (const auto& s : steps) {
        QTest::mouseClick(w.outSumLabel(9, s.label), Qt::LeftButton);
        EXPECT_EQ(Img()[ImageOffset::OutputMode], s.mode);
        EXPECT_EQ(Sent(36, 1), (std::vector<std::vector<int>>{{s.mode}}));
        EXPECT_EQ(w.blockXRA4()->ucOutSumMode(), s.mode);
    }
    EXPECT_EQ(w.outSumLabel(9, 1)->colour(), static_cast<quint32>(EditParts::ActiveOrange));
    // The pair already chosen: nothing happens.
    QTest::mouseClick(w.outSumLabel(9, 1), Qt::LeftButton);
    EXPECT_EQ(Amp().FrameCount(), 0u);
    // The other model's panel does nothing for this model.
    QTest::mouseClick(w.outSumLabel(8, 0), Qt::LeftButton);
    EXPECT_EQ(Amp().FrameCount(), 0u);

    // Standby and back.
    for (int expected : {1, 0}) {
        // Each click toggles standby: command 1 carries the new value, and FrameStandByON is shown
        // only while it is 1.
        QTest::mouseClick(w.standbySwitch(), Qt::LeftButton);
        EXPECT_EQ(Set()[SettingsOffset::Standby], expected);
        EXPECT_EQ(Sent(1, 1), (std::vector<std::vector<int>>{{expected}}));
        EXPECT_EQ(!w.frameByName(QStringLiteral("FrameStandByON"))->isHidden(), expected == 1);
    }
}

} // namespace

namespace {

TEST_F(EditorsTest, BridgedSumOutputFollows)
{
    // Model 9 summing outputs 1 and 2 in a stereo pair: its two sum outputs move together.
    FrmXRA8& w = Open(9, 16);
    // In mode 1 with outputs 0 and 1 paired, gain box 12 is output 4 and output 5 follows it.
    Img()[ImageOffset::OutputMode] = 1;
    ModVar::RecordOf(D).LinkStates[8] = 2;
    ModVar::RecordOf(D).LinkStates[9] = 2;
    Type(w.textBox(QStringLiteral("GainText"), 12), QStringLiteral("-3"));
    // -3 dB is 120 - 30 = 90 in both bytes.
    EXPECT_EQ(Img()[ImageOffset::OutputGain + 4], 90);
    EXPECT_EQ(Img()[ImageOffset::OutputGain + 5], 90);
    EXPECT_EQ(Sent(4), (std::vector<std::vector<int>>{{1, 4, 90}, {1, 5, 90}}));
}

} // namespace

namespace {

// An input threshold stored beyond the 15 dBu scale is shown OFF at +14 dBu; the first edit
// commits what is shown.
TEST_F(EditorsTest, HeldInputThresholdIsCommittedByTheFirstEdit)
{
    // Each pass opens a new window on a new simulator and closes both at the end, because Open
    // starts the simulator itself.
    for (const bool viaSwitch : {false, true}) {
        SCOPED_TRACE(viaSwitch ? "switch" : "attack");
        FrmXRA8& w = Open(10, 1);
        Set()[SettingsOffset::AmplifierGain] &= 0xFE;
        // 190 is past the scale; bit 7 of InputCompressor3 is cleared before the refresh.
        Img()[ImageOffset::InputCompressor1 + 1] = 190;
        Img()[ImageOffset::InputCompressor3 + 1] &= 0x7F;
        w.InitGUI(D);
        Amp().ClearFrames();
        EXPECT_EQ(w.textBox(QStringLiteral("CmpText"), 0)->text(), QStringLiteral("14"));
        EXPECT_EQ(Img()[ImageOffset::InputCompressor1 + 1], 190); // the refresh wrote nothing
        if (viaSwitch) {
            QTest::mouseClick(w.compressorSwitch(0), Qt::LeftButton);
            EXPECT_EQ(Img()[ImageOffset::InputCompressor3 + 1] & 0x80, 0);
        } else {
            Type(w.textBox(QStringLiteral("CmpText"), 4), QStringLiteral("7"));
            EXPECT_EQ(Img()[ImageOffset::InputCompressor2 + 1], 9);
            EXPECT_EQ(Img()[ImageOffset::InputCompressor3 + 1] & 0x80, 0x80);
        }
        // Both paths commit 165, the byte of the 14 shown, and send it in d5 of the last
        // command-10 frame.
        EXPECT_EQ(Img()[ImageOffset::InputCompressor1 + 1], 165);
        const auto f = Amp().LastFrame(10);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->d(5), 165);
        CloseEditWindow();
        StopSim();
    }
}

} // namespace

namespace {

TEST_F(EditorsTest, AutoCompressorSwitchesOfTheSummingModels)
{
    // Model 8 shows an AUTO switch for the input compressor on tab 0.
    FrmXRA8& w = Open(8, 0);
    const std::uint8_t before = Img()[ImageOffset::CompressorByte9 + 0];
    ASSERT_FALSE(w.compressorAuto(0)->isHidden());
    // The click flips bit 0 of CompressorByte9 and sends one command-10 frame.
    QTest::mouseClick(w.compressorAuto(0), Qt::LeftButton);
    EXPECT_EQ(Img()[ImageOffset::CompressorByte9 + 0], before ^ 1);
    ASSERT_EQ(Amp().FrameCount(10), 1u);
    // The AUTO byte rides as a ninth data byte.
    const auto f = Amp().LastFrame(10);
    // The byte is read second from the end of the raw frame.
    EXPECT_EQ(f->bytes.at(f->bytes.size() - 2), before ^ 1);
}

} // namespace
