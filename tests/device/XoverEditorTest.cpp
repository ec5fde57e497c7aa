// The crossover and speaker-drive editors against a simulated amplifier.
#include "controls/Confirmations.h"
#include "controls/FrmWarning.h"
#include "controls/UCButton.h"
#include "controls/WarningState.h"
#include "device/EditXover.h"
#include "device/EditXoverCopy.h"
#include "tests/device/ParamTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

using namespace ModFunc;

namespace {

// Shows the caller's own form, as the program does, and answers it as a user would: ticks
// "Don't ask me again" when asked to, then clicks YES or NO.
class FormResponder final : public Dialogs::Responder
{
  public:
    bool tick = false;
    bool yes = false;
    int formsShown = 0;

    Dialogs::Answer message(const QString&, const QString&, Dialogs::Buttons b, Dialogs::Icon) override
    {
        return Dialogs::FirstButton(b);
    }
    std::optional<QString> openFile(const QString&, const QString&, const QString&, int) override
    {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    Dialogs::Answer confirm(const QString&, const QString&,
                            const std::function<Dialogs::Answer()>& showForm) override
    {
        ++formsShown;
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<WarningDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (tick)
                QTest::mouseClick(dialog->dontAskBox(), Qt::LeftButton);
            QTest::mouseClick(yes ? dialog->yesButton() : dialog->noButton(), Qt::LeftButton);
        });
        return showForm();
    }
};

class XoverEditorTest : public ParamTest
{
  protected:
    void SetUp() override
    {
        ParamTest::SetUp();
        Warning::state().reset();
        xoverCopyHooks().reset();
        xoverCopyHooks().alignLinkedLatency = [this](int) { ++aligns_; };
    }
    void TearDown() override
    {
        xoverCopyHooks().reset();
        Warning::state().reset();
        ParamTest::TearDown();
    }
    std::uint8_t& At(int offset, int channel) { return Img()[offset + channel - 8]; }
    int Count(const std::vector<Frame>& frames, int command)
    {
        return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                              [command](const Frame& f) { return f.command == command; }));
    }
    bool Road(int channel, int mode)
    {
        return EditXover::ChooseMode(
            Dev, channel, mode, [] { return Confirmations::ConfirmXoverModeChange(nullptr); },
            [this, channel](int m) { shown_.emplace_back(channel, m); });
    }
    int aligns_ = 0;
    std::vector<std::pair<int, int>> shown_;
};

TEST_F(XoverEditorTest, ModeRoadAsksOnlyWhenSettingsWouldBeLost)
{
    Start(7);
    for (int ch = 8; ch < 16; ++ch) {
        At(ImageOffset::XoverMode, ch) = 0;
        At(ImageOffset::HighPassType, ch) = 0;
        At(ImageOffset::LowPassType, ch) = 0;
    }
    // The mode it already has: nothing at all.
    EXPECT_FALSE(Road(9, 0));
    // Both filters bypassed, not linked: no question.
    EXPECT_TRUE(Road(9, 2));
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_EQ(At(ImageOffset::XoverMode, 9), 2);
    auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), F(38, {1, 2}));
    EXPECT_EQ(shown_.back(), std::make_pair(9, 2));

    // A slope in use: the warning answered No leaves everything.
    At(ImageOffset::HighPassType, 10) = 4;
    dialogs_->queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(Road(10, 1));
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(At(ImageOffset::XoverMode, 10), 0);
    EXPECT_TRUE(Frames().empty());
    // Yes goes on.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(Road(10, 1));
    EXPECT_EQ(At(ImageOffset::XoverMode, 10), 1);
    EXPECT_EQ(Count(Frames(), 38), 1);

    // Own filters bypassed but the stereo partner in FIR mode: asks.
    Link(10, 2);
    Link(11, 2);
    EXPECT_TRUE(EditXover::XoverSettingsInUse(Dev, 11));
    // "Don't ask me again" (kept by the warning after a Yes): no further question.
    Warning::state().DontAskXoverMode = 1;
    const auto asked = dialogs_->messages().size();
    EXPECT_TRUE(Road(11, 2));
    EXPECT_EQ(dialogs_->messages().size(), asked);
    EXPECT_GT(aligns_, 0);
}

TEST_F(XoverEditorTest, DontAskIsRememberedOnlyAfterYes)
{
    Start(7);
    for (int ch = 8; ch < 16; ++ch) {
        At(ImageOffset::XoverMode, ch) = 0;
        At(ImageOffset::HighPassType, ch) = 4;
    }
    FormResponder form;
    const Dialogs::ScopedResponder scoped(form);
    form.tick = true;
    form.yes = false;
    EXPECT_FALSE(Road(9, 2));
    EXPECT_EQ(form.formsShown, 1);
    EXPECT_EQ(Warning::state().DontAskXoverMode, 0);
    EXPECT_EQ(At(ImageOffset::XoverMode, 9), 0);
    form.yes = true;
    EXPECT_TRUE(Road(9, 2));
    EXPECT_EQ(Warning::state().DontAskXoverMode, 1);
    // No further question, for any output.
    EXPECT_TRUE(Road(12, 1));
    EXPECT_EQ(form.formsShown, 2);
    EXPECT_EQ(At(ImageOffset::XoverMode, 12), 1);
}

TEST_F(XoverEditorTest, SlopeFamilyRuleInIirAndMirModes)
{
    Start(7);
    const int ch = 12;
    struct Case
    {
        int mode, filter, before, other, chosen, otherAfter;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 8, 15, 15}, // HP to -40dB NXF, LP LR: LP follows
        {0, 0, 15, 18, 8, 8}, // HP to classic, LP NXF: LP follows
        {0, 0, 0, 0, 15, 0},  // LP bypassed: left alone
        {0, 1, 8, 15, 0, 15}, // Bypass chosen: other left alone
        {2, 1, 0, 3, 20, 20}, // MIR: the same rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.chosen);
        At(ImageOffset::XoverMode, ch) = static_cast<std::uint8_t>(c.mode);
        const int sOff = c.mode == 2 ? (c.filter == 0 ? ImageOffset::FirModeHighPassSlope
                                                      : ImageOffset::FirModeLowPassSlope)
                                     : (c.filter == 0 ? ImageOffset::HighPassType : ImageOffset::LowPassType);
        const int pOff = c.mode == 2 ? (c.filter == 0 ? ImageOffset::FirModeLowPassSlope
                                                      : ImageOffset::FirModeHighPassSlope)
                                     : (c.filter == 0 ? ImageOffset::LowPassType : ImageOffset::HighPassType);
        At(sOff, ch) = static_cast<std::uint8_t>(c.before);
        At(pOff, ch) = static_cast<std::uint8_t>(c.other);
        Frames();
        EditXover::ChooseSlope(Dev, c.filter, ch, c.chosen);
        EXPECT_EQ(At(sOff, ch), c.chosen);
        EXPECT_EQ(At(pOff, ch), c.otherAfter);
        if (c.mode == 0) { // only the chosen filter goes out
            EXPECT_EQ(Count(Frames(), 12), 1);
        }
    }
    // The menus: MIR has no 1st- and 3rd-order BW slopes, IIR has them.
    At(ImageOffset::XoverMode, ch) = 2;
    EXPECT_FALSE(EditXover::SlopeMenuFor(Dev, 0, ch).visible[1]);
    EXPECT_FALSE(EditXover::SlopeMenuFor(Dev, 0, ch).visible[5]);
    At(ImageOffset::XoverMode, ch) = 0;
    EXPECT_TRUE(EditXover::SlopeMenuFor(Dev, 0, ch).visible[5]);
    EXPECT_FALSE(EditXover::SlopeMenuFor(Dev, 0, ch).visible[13]);
}

TEST_F(XoverEditorTest, TypedFrequencyClampsAndBadTextWarns)
{
    Start(7);
    At(ImageOffset::XoverMode, 9) = 0;
    const std::vector<std::pair<std::string, int>> cases{{"25000", 20000}, {"10", 20}, {"120.5", 120}};
    for (const auto& [text, hz] : cases) {
        EXPECT_TRUE(EditXover::TypedFrequency(Dev, 1, 9, text)) << text;
        EXPECT_EQ(EditXover::StoredFrequency(Dev, 1, 9), hz);
        EXPECT_EQ(Count(Frames(), 12), 1);
    }
    EXPECT_EQ(At(ImageOffset::LowPassFreqHigh, 9), 0);
    EXPECT_FALSE(EditXover::TypedFrequency(Dev, 0, 9, "abc"));
    EXPECT_TRUE(dialogs_->sawMessage("  Incorrect f value"));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(XoverEditorTest, SpeakerDriveMenuPerModelAndBridge)
{
    Start(7);
    struct Case
    {
        int model;
        bool bridged;
        std::array<bool, 4> visible;
        std::string item1;
    };
    const std::vector<Case> cases{
        {7, false, {true, false, false, true}, "100 V"},  {7, true, {true, true, true, false}, "100 V"},
        {2, false, {true, false, true, false}, "100 V"},  {4, false, {true, false, false, false}, "100 V"},
        {13, false, {true, true, true, true}, "4 Ohm"},   {12, false, {true, true, true, true}, "4 Ohm"},
        {9, false, {true, false, false, false}, "100 V"}, // unknown to the table: "Normal" only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        deviceTable()[Dev].ModelType = static_cast<std::int16_t>(c.model);
        Set()[SettingsOffset::BridgeMode] = c.bridged ? 0x02 : 0;
        const auto m = EditXover::SpeakerDriveMenu(Dev, 2);
        EXPECT_EQ(m.visible, c.visible);
        EXPECT_EQ(m.captions[1], c.item1);
    }
    // Type 13: code 3 checks "4 Ohm"; "100 V" (item 2) stores code 1 in bits 2, 3 of byte 68 for output 5.
    deviceTable()[Dev].ModelType = 13;
    Set().setSpeakerDrive(5, 3);
    EXPECT_EQ(EditXover::SpeakerDriveMenu(Dev, 5).checked, 1);
    Frames();
    EXPECT_FALSE(EditXover::ChooseSpeakerDrive(Dev, 5, 1)); // already set
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(EditXover::ChooseSpeakerDrive(Dev, 5, 2));
    EXPECT_EQ(Set().speakerDrive(5), 1);
    EXPECT_EQ((Set()[SettingsOffset::SpeakerDrive + 1] >> 2) & 3, 1);
    EXPECT_EQ(Count(Frames(), 18), 1);
    EXPECT_EQ(AmpSettings().speakerDrive(5), 1);
    // A mode the model does not offer is never stored.
    deviceTable()[Dev].ModelType = 7;
    Set()[SettingsOffset::BridgeMode] = 0;
    EXPECT_FALSE(EditXover::ChooseSpeakerDrive(Dev, 2, 1));
}

} // namespace
