// Input source menus and choices, and the auto-switch window driven as a user would, against a
// simulated amplifier.
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "device/EditSources.h"
#include "device/FrmAutoSwitch.h"
#include "tests/device/ParamTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

using namespace ModFunc;

namespace {

class SourceEditorTest : public ParamTest
{
  protected:
    void Model(int model, bool network)
    {
        deviceTable()[Dev].ModelType = static_cast<std::int16_t>(model);
        Set()[SettingsOffset::SourceOption] = network ? 1 : 0;
    }
    std::uint8_t& PrimaryOf(int input) { return Img()[ImageOffset::InputSource + input]; }
    void Pair(int input, int primary, int second, int third)
    {
        Set().setAutoSwitchSource(input, primary, static_cast<std::uint8_t>(second | third << 2));
    }
};

TEST_F(SourceEditorTest, MenusOfferOnlyTheDevicesSources)
{
    Start(0);
    struct Case
    {
        int model;
        bool network;
        int primary, column;
        std::array<bool, 4> visible;
        int checked;
    };
    const std::vector<Case> cases{
        {7, false, 0, 0, {true, false, false, false}, 0}, // neither: Analog alone, checked
        {0, false, 0, 0, {true, true, false, false}, 0},
        {0, false, 0, 1, {false, true, false, true}, 3},
        {0, true, 1, 1, {true, false, true, true}, 3},
        {7, true, 2, 1, {true, false, false, true}, 3},
        {0, false, 2, 1, {true, true, false, true}, 3}, // DANTE primary without a board
        {0, true, 0, 2, {false, true, true, true}, 3},
        {0, true, 3, 1, {false, false, false, false}, 3}, // no priority row for "None"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.primary << " " << c.column);
        Model(c.model, c.network);
        PrimaryOf(0) = static_cast<std::uint8_t>(c.primary);
        if (c.primary < 3)
            Pair(0, c.primary, 3, 3);
        const auto m = EditSources::MenuFor(Dev, 0, c.column);
        EXPECT_EQ(m.visible, c.visible);
        if (c.primary < 3) {
            EXPECT_EQ(m.checked, c.checked);
        }
    }
}

TEST_F(SourceEditorTest, ChoicesStoreSendResolveConflictsAndFollowLinks)
{
    Start(0);
    Model(0, true);
    for (int i = 0; i < 8; ++i) {
        PrimaryOf(i) = 0;
        for (int p = 0; p < 3; ++p)
            Pair(i, p, 3, 3);
        Link(i, 0);
    }
    Pair(2, 1, 2, 0); // Digital: DANTE, then Analog
    Link(2, 2);
    Link(3, 2);
    // The choice already checked: nothing.
    EXPECT_FALSE(EditSources::ChooseSource(Dev, 2, 0, 0));
    EXPECT_TRUE(Frames().empty());
    // Primary of input C to Digital: its pair for Digital comes into use; input D follows.
    EXPECT_TRUE(EditSources::ChooseSource(Dev, 2, 0, 1));
    EXPECT_EQ(PrimaryOf(2), 1);
    EXPECT_EQ(PrimaryOf(3), 1);
    EXPECT_EQ(SourcePriority(Dev, 2, 2), 2);
    EXPECT_EQ(SourcePriority(Dev, 2, 3), 0);
    EXPECT_EQ(views_.Text(Control::Label1Priority2, 2), "DANTE");
    EXPECT_EQ(SourcePriority(Dev, 3, 2), 2);
    auto frames = Frames();
    EXPECT_EQ(frames.front(), F(2, {2, 1})); // the input-source command
    EXPECT_EQ(AmpImage()[ImageOffset::InputSource + 3], 1);
    // Second source set to the third: the third becomes None.
    EXPECT_TRUE(EditSources::ChooseSource(Dev, 2, 1, 0));
    EXPECT_EQ(SourcePriority(Dev, 2, 2), 0);
    EXPECT_EQ(SourcePriority(Dev, 2, 3), 3);
    // A source the menu does not show is never stored.
    EXPECT_FALSE(EditSources::ChooseSource(Dev, 2, 1, 1));

    // Enable switch of the edit window: memory write of byte 69, on and off.
    Set()[SettingsOffset::AutoSwitchEnable] = 1;
    Frames();
    EditSources::ToggleEnableByMemory(Dev);
    EXPECT_EQ(Set()[SettingsOffset::AutoSwitchEnable], 0);
    EXPECT_EQ(views_.Text(Control::LabelAutoSwitchEn, 0), "OFF");
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(21, {0, 0, 69, 0, 1})}));
}

TEST_F(SourceEditorTest, AutoSwitchWindowRoundTrip)
{
    Start(0);
    Model(0, true);
    const int count = InputCountOf(Dev);
    ASSERT_GE(count, 4);
    for (int i = 0; i < 8; ++i) {
        PrimaryOf(i) = 0;
        for (int p = 0; p < 3; ++p)
            Pair(i, p, 3, 3);
        Link(i, 0);
    }
    for (int j = 0; j < 24; ++j)
        Set()[SettingsOffset::AutoSwitchGains + j] = 239;
    Link(2, 2);
    Link(3, 2);
    FrmAutoSwitch w(Dev);
    w.show();
    EXPECT_EQ(w.windowTitle(), "AUTOSWITCH: EDIT");
    EXPECT_EQ(w.trimText(0)->text(), "-0.1");
    EXPECT_TRUE(w.combo(16)->isVisible());
    EXPECT_EQ(w.combo(count)->isVisible(), count < 8 ? false : true);

    // Typed trims: clamps and bad text.
    const std::vector<std::tuple<QString, int, QString>> typed{
        {"-30", 0, "-24"}, {"5", 240, "0"}, {"-3.25", 207, "-3.3"}};
    for (const auto& [text, byte, shown] : typed) {
        w.trimText(1)->setText(text);
        QTest::keyClick(w.trimText(1), Qt::Key_Return);
        EXPECT_EQ(Set()[SettingsOffset::AutoSwitchGains + 1], byte) << text.toStdString();
        EXPECT_EQ(w.trimText(1)->text(), shown);
        EXPECT_EQ(Frames().back(), F(4, {5, 1, byte}));
    }
    w.trimText(1)->setText(QStringLiteral("-"));
    QTest::keyClick(w.trimText(1), Qt::Key_Return);
    EXPECT_TRUE(dialogs_->sawMessage("Gain"));
    EXPECT_TRUE(Frames().empty());

    // Spinner up from 239 on the DIGITAL trim of input D: 240, and input C follows.
    w.trimSpinner(11)->stepUp();
    EXPECT_EQ(Set()[SettingsOffset::AutoSwitchGains + 11], 240);
    EXPECT_EQ(Set()[SettingsOffset::AutoSwitchGains + 10], 240);
    EXPECT_EQ(Set()[SettingsOffset::AutoSwitchGains + 2], 239);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(4, {5, 11, 240}), F(4, {5, 10, 240})}));
    EXPECT_EQ(AmpSettings()[SettingsOffset::AutoSwitchGains + 10], 240);

    // A source from the combo's menu.
    emit w.combo(0)->Click();
    EXPECT_FALSE(w.sourceMenu()->actions()[3]->isVisible());
    w.sourceMenu()->actions()[2]->trigger();
    w.sourceMenu()->hide();
    EXPECT_EQ(PrimaryOf(0), 2);
    EXPECT_EQ(w.combo(0)->caption(), "DANTE");

    // Enable: its own command.
    Set()[SettingsOffset::AutoSwitchEnable] = 0;
    Frames();
    QTest::mouseClick(w.enableLabel(), Qt::LeftButton);
    EXPECT_EQ(w.enableLabel()->text(), "ON");
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(42, {1})}));

    // A remote change shows without a send.
    Set()[SettingsOffset::AutoSwitchGains + 5] = 100;
    ASSERT_EQ(FrmAutoSwitch::openWindow(), &w);
    FrmAutoSwitch::openWindow()->RefreshFormAutoSwitch(Dev);
    EXPECT_EQ(w.trimText(5)->text(), "-14");
    EXPECT_TRUE(Frames().empty());

    // Digital without a board: two columns, the second in the third's place.
    Set()[SettingsOffset::SourceOption] = 0;
    w.RefreshFormAutoSwitch(Dev);
    EXPECT_FALSE(w.combo(16)->isVisible());
    EXPECT_EQ(w.combo(8)->x(), w.combo(16)->x());
    EXPECT_FALSE(w.trimFrame(16)->isVisible());
    EXPECT_EQ(w.trimFrame(8)->x(), w.trimFrame(16)->x());
    Set()[SettingsOffset::SourceOption] = 1;
    w.RefreshFormAutoSwitch(Dev);
    QTest::mouseClick(w.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
