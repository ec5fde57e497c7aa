// The device search: range rules, the dialog driven as a user would, serial and TCP probes.
#include "tests/link/LinkTestSupport.h"

#include "app/FrmSearch.h"
#include "core/FileBytes.h"
#include "link/ModSearch.h"
#include "link/ModSearchProbe.h"
#include "platform/AppFolder.h"
#include "platform/DeviceScanner.h"
#include "tests/support/WaitFor.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class SearchTest : public LinkTest
{
  protected:
    // Runs the base setup first, then points XRA_HOME at this test's own temporary directory, so
    // every Init.cfg read or write lands there. The search state is reset so found rows and the
    // cancel flag from an earlier test cannot leak in.
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        // The earlier value is kept, or its absence is recorded, so TearDown can restore XRA_HOME
        // exactly as it was.
        if (const char* old = std::getenv("XRA_HOME"))
            oldHome_ = old;
        setenv("XRA_HOME", home_.path().toLocal8Bit().constData(), 1);
        ModSearch::state().reset();
    }
    void TearDown() override
    {
        // The environment is restored before the base teardown, and XRA_HOME is unset again if it
        // was absent at SetUp.
        if (oldHome_)
            setenv("XRA_HOME", oldHome_->c_str(), 1);
        else
            unsetenv("XRA_HOME");
        LinkTest::TearDown();
    }
    // Selecting everything first makes the typed keys replace the box contents rather than add to
    // them. Because each key is a separate click, any per-keystroke rules run once per character.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QTemporaryDir home_;
    // Holds no value when XRA_HOME was unset at SetUp.
    std::optional<std::string> oldHome_;
};

// Builds the eight range boxes from up to eight values. Entries not given stay empty strings.
std::array<std::string, 8> Boxes(std::initializer_list<const char*> list)
{
    std::array<std::string, 8> b;
    std::size_t i = 0;
    for (const char* s : list)
        b[i++] = s;
    return b;
}

} // namespace

// Each case holds the eight boxes before a change, the index of the box just edited, and the boxes
// expected after ApplyRangeRules. Boxes 0 to 3 are the start address and 4 to 7 the end. For
// example, in the first case box 1 holds "300"; it is expected to become "255", and box 5 follows
// it to "255". In the fourth case the end octet is edited to 9 below a start of 50, and the end is
// expected to be raised to 50.
TEST(SearchRange, BoxRules)
{
    struct Case
    {
        std::array<std::string, 8> before;
        // The index 0 to 7 of the edited box; the same contents can give different results
        // depending on this value.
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
        // The edited index is printed so a failing case can be told apart from the others.
        EXPECT_EQ(boxes, c.after) << "box " << c.changed;
    }
}

TEST_F(SearchTest, RangeSearchFindsTheAmplifiersNotInTheTableAndKeepsTheRange)
{
    // Three simulated TCP amplifiers are started. Slot 1 already holds amplifier 1's address, so
    // the search should skip it and send it no frame at all.
    StartSim({TcpAmp(), TcpAmp(), TcpAmp()});
    deviceTable()[1].Used = true;
    deviceTable()[1].Address = AmpAddress(1); // already in the table: not probed
    FrmSearch dialog(usb_.get());
    dialog.usbCheck()->setChecked(false);
    dialog.tcpCheck()->setChecked(true);
    // The first three octets of amplifier 0's address are typed into start boxes 0 to 2.
    const QStringList octets = QString::fromStdString(AmpAddress(0)).split('.');
    for (int i = 0; i < 3; ++i)
        Type(dialog.rangeBox(i), octets[i]);
    // The rules run on every keystroke: the end first, so "1" of "14" is not below the start.
    Type(dialog.rangeBox(7), QStringLiteral("14"));
    // The range 9 to 14 must cover amplifiers 0 and 2, because both are expected among the found
    // rows.
    Type(dialog.rangeBox(3), QStringLiteral("9"));
    // Box 4 was never typed into, yet it is expected to show the start's first octet.
    EXPECT_EQ(dialog.rangeBox(4)->text(), octets[0]); // the range shares its first three octets
    bool heading = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        heading = heading || (label->text() == "Search IP in the range:" && label->isVisibleTo(&dialog));
    EXPECT_TRUE(heading);
    // The spy is attached before the click so that the dialog's own close, which comes later, is
    // recorded.
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // The scan runs behind the window: the click has returned with nothing found yet, and
    // only Cancel is left to the user.
    EXPECT_EQ(ModSearch::FoundCount(), -1);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.tcpCheck()->isEnabled());
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    // Waits up to ten seconds for the dialog to close itself when the scan ends, and expects that
    // close to be an accept.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Accepted);

    // FoundCount is the index of the last found row: -1 means none found, and 1 means rows 0 and 1
    // hold amplifiers 0 and 2.
    ASSERT_EQ(ModSearch::FoundCount(), 1);
    const auto& rows = ModSearch::state().FoundDeviceTable;
    EXPECT_EQ(rows[0].Address, AmpAddress(0));
    EXPECT_EQ(rows[1].Address, AmpAddress(2));
    EXPECT_EQ(rows[0].UniqueId, Amp(0).UniqueIdText());
    EXPECT_EQ(rows[1].Name, Amp(2).Name());
    EXPECT_EQ(rows[1].LinkKind, LinkKindLan);
    EXPECT_EQ(Amp(1).FrameCount(), 0u);
    // Amplifier 0 is expected to receive exactly one end-session frame, so each probe ends the
    // session it opened.
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdEndSession), 1u);

    // The last octets typed, 9 and 14, must come back from the stored range. The file is 26 bytes:
    // thirteen 16-bit values.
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
    // XRA_SERIAL_PORTS is set to the simulated amplifier's pseudo-terminal, so the serial probe
    // looks only at that port.
    setenv("XRA_SERIAL_PORTS", Amp(0).PtyPath().c_str(), 1);
    FrmSearch dialog(usb_.get());
    dialog.tcpCheck()->setChecked(true);
    // TCP is on but a start box is empty, so the click must only report "Wrong IP address" and
    // must not search (FoundCount stays -1).
    dialog.rangeBox(2)->clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage(QStringLiteral("Wrong IP address")));
    EXPECT_EQ(ModSearch::FoundCount(), -1);

    dialog.tcpCheck()->setChecked(false);
    // With TCP off, only the serial search runs. It has finished by the time the click returns,
    // because the result is checked without any wait.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    ASSERT_EQ(ModSearch::FoundCount(), 0);
    const auto& row = ModSearch::state().FoundDeviceTable[0];
    EXPECT_EQ(row.Address, "USB");
    EXPECT_EQ(row.LinkKind, LinkKindUsb);
    EXPECT_EQ(row.UniqueId, Amp(0).UniqueIdText());
    // The port the amplifier was found on is recorded as 1, and the USB link is expected to be
    // closed again after the probe.
    EXPECT_EQ(ModRxTx::state().UsbComPort, 1);
    EXPECT_FALSE(usb_->IsOpen());
}

TEST_F(SearchTest, CancelStopsARunningScanAndAddsNothing)
{
    // Two simulated amplifiers are started, and the range 10 to 11 is set up so the scan has work
    // in flight when Cancel is pressed right after OK.
    StartSim({TcpAmp(), TcpAmp()});
    FrmSearch dialog(usb_.get());
    dialog.usbCheck()->setChecked(false);
    dialog.tcpCheck()->setChecked(true);
    const QStringList octets = QString::fromStdString(AmpAddress(0)).split('.');
    for (int i = 0; i < 3; ++i)
        Type(dialog.rangeBox(i), octets[i]);
    Type(dialog.rangeBox(7), QStringLiteral("11"));
    Type(dialog.rangeBox(3), QStringLiteral("10"));
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Cancel closes the dialog at once with Rejected, and the search state records the cancel.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Rejected);
    EXPECT_TRUE(ModSearch::state().SearchCancelled);
    // The scan ended with the dialog, and its connect attempts go with it: once they are gone
    // nothing of it can report any more, and a report already queued comes before a turn queued now.
    const auto* scanner = dialog.findChild<DeviceScanner*>();
    ASSERT_NE(scanner, nullptr);
    EXPECT_FALSE(scanner->IsScanning());
    // The connect sockets are children of the dialog. The test waits until all of them are
    // destroyed, so none can report any more.
    ASSERT_TRUE(WaitFor([&] { return dialog.findChildren<QTcpSocket*>().isEmpty(); }));
    bool turned = false;
    // A zero-delay timer queued now runs only after every event already queued. Once it has fired,
    // any late report has already had its turn.
    QTimer::singleShot(0, &dialog, [&] { turned = true; });
    ASSERT_TRUE(WaitFor([&] { return turned; }));
    EXPECT_EQ(ModSearch::FoundCount(), -1);
    EXPECT_EQ(Amp(0).FrameCount() + Amp(1).FrameCount(), 0u);
    // A late report must neither add a row, reach an amplifier, nor close the dialog a second
    // time.
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(SearchTest, StoredRangeIsFoundInAnyCaseAndADamagedAddressKeepsTheDefault)
{
    // Builds an Init.cfg image as little-endian 16-bit values: one usb value, four values of 7,
    // the four start octets, then the four end octets. That makes 26 bytes.
    auto file = [](std::int16_t usb, std::array<std::int16_t, 4> start, std::array<std::int16_t, 4> end) {
        std::vector<std::uint8_t> b;
        auto put = [&](std::int16_t v) {
            b.push_back(static_cast<std::uint8_t>(v & 0xFF));
            b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        };
        put(usb);
        for (int i = 0; i < 4; ++i)
            put(7);
        for (auto v : start)
            put(v);
        for (auto v : end)
            put(v);
        return b;
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        QStringList shown; // boxes 0..7
    };
    // The boxes shown when no usable range is stored.
    const QStringList defaults{"192", "168", "0", "1", "192", "168", "0", "254"};
    // Cases, in order: the file is found under a lower-case name and under an upper-case name. An
    // out-of-range start octet (300) restores only the start to the defaults. A negative end octet
    // restores only the end. A 3-byte file gives all defaults.
    const std::vector<Case> cases = {
        {"init.cfg",
         file(3, {10, 1, 2, 150}, {10, 1, 2, 200}),
         {"10", "1", "2", "150", "10", "1", "2", "200"}},
        {"INIT.CFG",
         file(3, {10, 1, 2, 150}, {10, 1, 2, 200}),
         {"10", "1", "2", "150", "10", "1", "2", "200"}},
        {"Init.cfg",
         file(3, {10, 300, 2, 150}, {10, 1, 2, 200}),
         {"192", "168", "0", "1", "10", "1", "2", "200"}},
        {"Init.cfg",
         file(3, {10, 1, 2, 150}, {10, 1, -1, 200}),
         {"10", "1", "2", "150", "192", "168", "0", "254"}},
        {"Init.cfg", {1, 0, 2}, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every .cfg file from the previous case is deleted, in either case of name, so only this
        // case's file exists.
        for (const QString& old : QDir(home_.path()).entryList({"*.cfg", "*.CFG"}, QDir::Files))
            QFile::remove(home_.filePath(old));
        ASSERT_TRUE(FileBytes::WriteAtomically(home_.filePath(c.name).toStdString(), c.bytes));
        FrmSearch dialog(usb_.get());
        QStringList shown;
        for (int i = 0; i < 8; ++i)
            shown.push_back(dialog.rangeBox(i)->text());
        EXPECT_EQ(shown, c.shown);
        // The range is saved over the file that was read, not beside it.
        ModSearch::WriteInitCfg(ModSearch::ReadInitCfg());
        EXPECT_EQ(QDir(home_.path()).entryList({"*.cfg", "*.CFG"}, QDir::Files).size(), 1);
    }
}
