// The device search: range rules, the dialog driven as a user would, serial and TCP probes.
#include "tests/link/LinkTestSupport.h"

#include "app/FrmSearch.h"
#include "core/FileBytes.h"
#include "link/ModSearch.h"
#include "link/ModSearchProbe.h"
#include "platform/AppFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class SearchTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        if (const char* old = std::getenv("XRA_HOME"))
            oldHome_ = old;
        setenv("XRA_HOME", home_.path().toLocal8Bit().constData(), 1);
        ModSearch::state().reset();
    }
    void TearDown() override
    {
        if (oldHome_)
            setenv("XRA_HOME", oldHome_->c_str(), 1);
        else
            unsetenv("XRA_HOME");
        LinkTest::TearDown();
    }
    static void Type(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QTemporaryDir home_;
    std::optional<std::string> oldHome_;
};

std::array<std::string, 8> Boxes(std::initializer_list<const char*> list)
{
    std::array<std::string, 8> b;
    std::size_t i = 0;
    for (const char* s : list)
        b[i++] = s;
    return b;
}

} // namespace

TEST(SearchRange, BoxRules)
{
    struct Case
    {
        std::array<std::string, 8> before;
        int changed;
        std::array<std::string, 8> after;
    };
    const std::vector<Case> cases = {
        {Boxes({"10", "300", "0", "1", "10", "0", "0", "9"}), 1,
         Boxes({"10", "255", "0", "1", "10", "255", "0", "9"})},
        {Boxes({"0", "0", "0", "1", "10", "0", "0", "9"}), 0,
         Boxes({"1", "0", "0", "1", "1", "0", "0", "9"})},
        {Boxes({"224", "0", "0", "1", "1", "0", "0", "9"}), 0,
         Boxes({"223", "0", "0", "1", "223", "0", "0", "9"})},
        {Boxes({"1", "0", "0", "50", "1", "0", "0", "9"}), 7,
         Boxes({"1", "0", "0", "50", "1", "0", "0", "50"})},
        {Boxes({"1", "0", "0", "120", "1", "0", "0", "100"}), 3,
         Boxes({"1", "0", "0", "100", "1", "0", "0", "100"})},
        {Boxes({"1", "0", "0", "0", "1", "0", "0", "100"}), 3,
         Boxes({"1", "0", "0", "1", "1", "0", "0", "100"})},
        {Boxes({"1", "x1", "0", "1", "1", "0", "0", "100"}), 1,
         Boxes({"1", "", "0", "1", "1", "0", "0", "100"})},
        {Boxes({"1", "0", "0", "1", "1", "0", "0", "999"}), 7,
         Boxes({"1", "0", "0", "1", "1", "0", "0", "254"})},
    };
    for (const Case& c : cases) {
        std::array<std::string, 8> boxes = c.before;
        ModSearch::ApplyRangeRules(boxes, c.changed);
        EXPECT_EQ(boxes, c.after) << "box " << c.changed;
    }
}

TEST_F(SearchTest, RangeSearchFindsTheAmplifiersNotInTheTableAndKeepsTheRange)
{
    StartSim({TcpAmp(), TcpAmp(), TcpAmp()});
    deviceTable()[1].Used = true;
    deviceTable()[1].Address = AmpAddress(1); // already in the table: not probed
    FrmSearch dialog(usb_.get());
    dialog.usbCheck()->setChecked(false);
    dialog.tcpCheck()->setChecked(true);
    const QStringList octets = QString::fromStdString(AmpAddress(0)).split('.');
    for (int i = 0; i < 3; ++i)
        Type(dialog.rangeBox(i), octets[i]);
    // The rules run on every keystroke: the end first, so "1" of "14" is not below the start.
    Type(dialog.rangeBox(7), QStringLiteral("14"));
    Type(dialog.rangeBox(3), QStringLiteral("9"));
    EXPECT_EQ(dialog.rangeBox(4)->text(), octets[0]); // the range shares its first three octets
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);

    ASSERT_EQ(ModSearch::FoundCount(), 1);
    const auto& rows = ModSearch::state().FoundDeviceTable;
    EXPECT_EQ(rows[0].Address, AmpAddress(0));
    EXPECT_EQ(rows[1].Address, AmpAddress(2));
    EXPECT_EQ(rows[0].UniqueId, Amp(0).UniqueIdText());
    EXPECT_EQ(rows[1].Name, Amp(2).Name());
    EXPECT_EQ(rows[1].LinkKind, LinkKindLan);
    EXPECT_EQ(Amp(1).FrameCount(), 0u);
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdEndSession), 1u);

    const ModSearch::InitCfgRecord cfg = ModSearch::ReadInitCfg();
    EXPECT_EQ(cfg.Start[3], 9);
    EXPECT_EQ(cfg.End[3], 14);
    EXPECT_EQ(cfg.Start[0], octets[0].toInt());
    EXPECT_EQ(FileBytes::ReadWhole(AppFolder::Join("\\Init.cfg"))->size(), 26u);

    // The next opening shows the stored range as stored.
    FrmSearch again(usb_.get());
    EXPECT_EQ(again.rangeBox(3)->text(), "9");
    EXPECT_EQ(again.rangeBox(7)->text(), "14");
}

TEST_F(SearchTest, SerialSearchFindsTheUsbAmplifierAndWrongRangeStops)
{
    StartSim({SerialAmp()});
    setenv("XRA_SERIAL_PORTS", Amp(0).PtyPath().c_str(), 1);
    FrmSearch dialog(usb_.get());
    dialog.tcpCheck()->setChecked(true);
    dialog.rangeBox(2)->clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage(QStringLiteral("Wrong IP address")));
    EXPECT_EQ(ModSearch::FoundCount(), -1);

    dialog.tcpCheck()->setChecked(false);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    ASSERT_EQ(ModSearch::FoundCount(), 0);
    const auto& row = ModSearch::state().FoundDeviceTable[0];
    EXPECT_EQ(row.Address, "USB");
    EXPECT_EQ(row.LinkKind, LinkKindUsb);
    EXPECT_EQ(row.UniqueId, Amp(0).UniqueIdText());
    EXPECT_EQ(ModRxTx::state().UsbComPort, 1);
    EXPECT_FALSE(usb_->IsOpen());
}
