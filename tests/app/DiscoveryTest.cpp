// LAN discovery: announcements checked, offered, accepted, declined and remembered.
#include "tests/link/LinkTestSupport.h"

#include "app/ModDiscovery.h"
#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "link/ModConnect.h"
#include "link/ModCountry.h"
#include "platform/DiscoveryListener.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>

using ModDiscovery::Announcement;

namespace {

// Builds a 26-byte announcement that the parser accepts. Bytes 0 to 2 hold a fixed header and the
// model type, bytes 3 to 8 the six id bytes, and bytes 9 to 24 the name, cut at 16 characters and
// padded with spaces. Byte 25 holds the checksum. Every message it builds carries a correct
// checksum, so when a case changes one field and the message is rejected, that field alone is the
// cause.
std::vector<std::uint8_t> Message(std::uint8_t type, const std::string& name)
{
    std::vector<std::uint8_t> m(26, ' ');
    m[0] = 0x70;
    m[1] = 0;
    m[2] = type;
    const std::uint8_t id[6] = {0x0A, 0x1B, 0x00, 0xFF, 0x10, 0x02};
    std::copy(id, id + 6, m.begin() + 3);
    for (std::size_t i = 0; i < name.size() && i < 16; ++i)
        m[9 + i] = static_cast<std::uint8_t>(name[i]);
    // The checksum is the sum of bytes 0 to 24. Storing it in one byte keeps only the low eight
    // bits, so a sum of 300 is stored as 44.
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i)
        sum += m[static_cast<std::size_t>(i)];
    m[25] = static_cast<std::uint8_t>(sum);
    return m;
}

// Fixture for the announce handler. It resets every piece of shared discovery, list, hook and poll
// state, so one test's answers and slots cannot leak into the next.
class DiscoveryTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ModDiscovery::state().reset();
        ModDiscovery::views().reset();
        ModCountry::uidLists().reset();
        WindowHooks::hooks().reset();
        ModPoll::state().reset();
        ModPoll::pollPause().reset();
        // The connect view is replaced by one that records the slot number and then connects in
        // Read mode. Tests can then check which slot was connected and how many times.
        ModDiscovery::views().connectDevice = [](int d) {
            connected.push_back(d);
            ModConnect::SendConnectDevice(d, ModConnect::ConnectMode::Read);
        };
        connected.clear();
    }
    void TearDown() override
    {
        // Views and hooks hold lambdas that capture test locals. Clearing them before the base
        // teardown keeps those lambdas from outliving the locals.
        ModDiscovery::views().reset();
        WindowHooks::hooks().reset();
        LinkTest::TearDown();
    }
    // This is static so the captureless connect lambda can reach it. SetUp clears it because it
    // outlives each test.
    static inline std::vector<int> connected;
};

} // namespace

TEST(DiscoveryParse, DamagedOrForeignDatagramsAreIgnored)
{
    const std::vector<std::uint8_t> good = Message(12, "AMP  12");
    const std::optional<Announcement> a = ModDiscovery::ParseAnnouncement(good);
    ASSERT_TRUE(a);
    // The unique id is the six id bytes written in upper-case hex, in order.
    EXPECT_EQ(a->uniqueId, "0A1B00FF1002");
    EXPECT_EQ(a->name, "AMP  12");
    // A name made only of padding spaces parses as empty, while the inner double space of "AMP
    // 12" is kept.
    EXPECT_EQ(ModDiscovery::ParseAnnouncement(Message(12, ""))->name, "");
    // With an empty name nothing stands before the @. The unreachable warning further down shows a
    // name placed there.
    EXPECT_EQ(ModDiscovery::QuestionText(*ModDiscovery::ParseAnnouncement(Message(12, "")), "10.0.0.5"),
              "Found @10.0.0.5 (UDID:0A1B00FF1002).\r\nDo you want to connect?");

    auto damaged = [&](auto change) {
        std::vector<std::uint8_t> m = good;
        change(m);
        return m;
    };
    // In the first-byte case, byte 0 rises by one and so does the checksum, which keeps the sum
    // right; only the changed header byte can cause the rejection. The other-model case is rebuilt
    // by Message, so only its type differs.
    const std::vector<std::vector<std::uint8_t>> bad = {
        damaged([](auto& m) { m[25] ^= 1; }),                       // checksum
        std::vector<std::uint8_t>(good.begin(), good.begin() + 25), // 25 bytes
        damaged([](auto& m) { m.push_back(0); }),                   // 27 bytes
        Message(9, "X"),                                            // another model
        damaged([](auto& m) { m[0] = 0x71, m[25] = m[25] + 1; }),   // first byte
        {},
    };
    // Each case gives an empty optional, including the empty vector.
    for (const auto& m : bad)
        EXPECT_FALSE(ModDiscovery::ParseAnnouncement(m));
}

TEST(DiscoveryLists, RememberUidGrowsByOne)
{
    ModCountry::UidList list(33);
    // The 32 ids fill entries 1 to 32, and index 0 stays empty. The next id is appended, so the
    // size goes from 33 to 34 with "NEW" at index 33.
    for (int i = 1; i <= 32; ++i)
        ModCountry::RememberUid(list, "ID" + std::to_string(i), "LAN");
    ModCountry::RememberUid(list, "NEW", "LAN");
    ASSERT_EQ(list.size(), 34u);
    EXPECT_EQ(list[33].UniqueId, "NEW");
    EXPECT_EQ(list[32].UniqueId, "ID32");
    EXPECT_TRUE(list[0].UniqueId.empty());
    EXPECT_TRUE(ModCountry::IsListed(list, "ID5"));
    // The lookup is case-sensitive.
    EXPECT_FALSE(ModCountry::IsListed(list, "id5"));
}

TEST_F(DiscoveryTest, AnnouncedAmplifierIsOfferedAcceptedAndConnected)
{
    Sim::AmpConfig config;
    config.name = "STAGE LEFT";
    StartSim({config});
    // This is a real listener. Its callback passes the sender, the bytes and the reachability
    // straight to DeviceAnnounce.
    DiscoveryListener listener;
    ASSERT_TRUE(listener.start());
    listener.setCallback([](const std::string& from, const std::vector<std::uint8_t>& bytes, bool reachable) {
        ModDiscovery::DeviceAnnounce(from, bytes, reachable);
    });
    dialogs_->setDefaultAnswer(Dialogs::Answer::Yes);
    Runner().sim().AnnounceNow();
    // The announcement travels over the network, so the test polls until slot 1 is connected. Slot
    // 1 is the first slot the handler fills.
    ASSERT_TRUE(WaitFor([] { return deviceTable()[1].Connected; }));

    const DeviceListEntry& e = deviceTable()[1];
    EXPECT_TRUE(e.Used);
    EXPECT_TRUE(e.Connected);
    EXPECT_EQ(e.Address, AmpAddress(0));
    EXPECT_EQ(e.UniqueId, Amp(0).UniqueIdText());
    EXPECT_EQ(e.LinkKind, LinkKindLan);
    // The connect view was called once, for slot 1 only.
    EXPECT_EQ(connected, std::vector<int>{1});
    EXPECT_TRUE(dialogs_->sawMessage(QStringLiteral("LAN Device Discovery")));
    EXPECT_FALSE(ModPoll::Paused()); // every pause flag back down
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
}

TEST_F(DiscoveryTest, DeclinedAmplifierGetsAnOfflineTileAndIsNotAskedAgain)
{
    int tiles = 0;
    WindowHooks::hooks().showDeviceTile = [&](int) { ++tiles; };
    dialogs_->queueAnswer(Dialogs::Answer::No);
    const std::vector<std::uint8_t> m = Message(12, "AMP");
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, true);
    EXPECT_TRUE(deviceTable()[1].Used);
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_EQ(deviceTable()[1].Name, "AMP");
    EXPECT_EQ(tiles, 1);
    // A declined id is remembered on the asked list. This is what keeps the next announcement from
    // asking again.
    EXPECT_TRUE(ModCountry::IsListed(ModCountry::uidLists().AskedUidList, "0A1B00FF1002"));

    // The next announcement, from a new address, updates the slot without a question.
    const std::size_t asked = dialogs_->messages().size();
    ModDiscovery::DeviceAnnounce("10.0.0.8", m, true);
    EXPECT_EQ(dialogs_->messages().size(), asked);
    // The later announcement moves the existing slot to the new sender address, and no second slot
    // is opened.
    EXPECT_EQ(deviceTable()[1].Address, "10.0.0.8");
    EXPECT_FALSE(deviceTable()[2].Used);
    EXPECT_TRUE(connected.empty());
}

TEST_F(DiscoveryTest, RemovedFullOrBusyIsIgnored)
{
    const std::vector<std::uint8_t> m = Message(12, "AMP");
    // An id on the removed list is dropped before any slot is taken.
    ModCountry::RememberUid(ModCountry::uidLists().RemovedUidList, "0A1B00FF1002", "LAN");
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, true);
    EXPECT_FALSE(deviceTable()[1].Used);

    ModCountry::uidLists().reset();
    // Filling slots 1 to 32 leaves no free slot, so the next announcement is dropped.
    for (int d = 1; d <= 32; ++d)
        deviceTable()[d].Used = true, deviceTable()[d].Address = "10.1.0." + std::to_string(d);
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, true);
    // Even with slot 5 free again, a modal dialog in progress blocks the handler. The flag is
    // lowered right after so that later steps do not see it.
    ModRxTx::state().ModalBusy = true;
    deviceTable()[5].Used = false;
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, true);
    ModRxTx::state().ModalBusy = false;
    // None of the three cases asked a question or showed a warning.
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_FALSE(deviceTable()[5].Used);
}

TEST_F(DiscoveryTest, RepeatedAnnouncementDuringTheQuestionIsDroppedAndNoSlotIsFilledTwice)
{
    const std::vector<std::uint8_t> m = Message(12, "AMP");
    // While the question is up, this responder re-announces the same device and then takes slot 1.
    // That checks the handler's re-entry guard, and checks that the slot is picked only after the
    // answer.
    struct Responder : Dialogs::Responder
    {
        std::vector<std::uint8_t> m;
        int questions = 0;
        Dialogs::Answer message(const QString&, const QString&, Dialogs::Buttons, Dialogs::Icon) override
        {
            ++questions;
            ModDiscovery::DeviceAnnounce("10.0.0.7", m, true); // dropped: the handler is running
            deviceTable()[1].Used = true;                      // slot 1 taken meanwhile
            deviceTable()[1].Address = "10.9.9.9";
            return Dialogs::Answer::No;
        }
        std::optional<QString> openFile(const QString&, const QString&, const QString&, int) override
        {
            return {};
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&,
                                        const QString&) override
        {
            return {};
        }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    } responder;
    responder.m = m;
    Dialogs::ScopedResponder scoped(responder);
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, true);
    EXPECT_EQ(responder.questions, 1);
    EXPECT_EQ(deviceTable()[1].Address, "10.9.9.9"); // untouched
    // The slot is chosen after the answer, so the handler skips slot 1, which was taken meanwhile.
    EXPECT_TRUE(deviceTable()[2].Used);              // the amplifier took the next free slot
    EXPECT_EQ(deviceTable()[2].UniqueId, "0A1B00FF1002");
    EXPECT_FALSE(ModDiscovery::state().HandlerRunning);
}

TEST_F(DiscoveryTest, UnreachableWarnsOnceAndBootloaderRoadEndsWithoutAWindow)
{
    dialogs_->setDefaultAnswer(Dialogs::Answer::No);
    const std::vector<std::uint8_t> m = Message(12, "AMP");
    // With reachable false, the warning names the device before the @, in place of the question.
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, false);
    EXPECT_TRUE(
        dialogs_->sawMessage(QStringLiteral("Found AMP@10.0.0.7 (UDID:0A1B00FF1002).\r\nThe device is "
                                            "UNREACHABLE!\r\nPlease check your network settings.")));
    const std::size_t seen = dialogs_->messages().size();
    ModDiscovery::DeviceAnnounce("10.0.0.7", m, false);
    EXPECT_EQ(dialogs_->messages().size(), seen); // neither warning nor question again

    // The lists, the table and the dialog record are cleared so the bootloader case starts fresh.
    ModCountry::uidLists().reset();
    deviceTable().reset();
    dialogs_->clear();
    bool opened = false;
    ModDiscovery::views().openBootloader = [&](const std::string& host, const std::string& uid) {
        opened = host == "10.0.0.9" && uid == "0A1B00FF1002";
        return true; // a completed load: offered again next time
    };
    dialogs_->setDefaultAnswer(Dialogs::Answer::Yes);
    // Model type 255 takes the bootloader road. With Yes, the view gets the sender and the uid,
    // and no slot is filled. Because the view returned true, the uid is not put on the asked list.
    ModDiscovery::DeviceAnnounce("10.0.0.9", Message(255, "BOOT"), true);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(ModCountry::IsListed(ModCountry::uidLists().AskedUidList, "0A1B00FF1002"));
    EXPECT_FALSE(deviceTable()[1].Used);
}
