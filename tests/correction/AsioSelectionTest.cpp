// The sound-card choice: driver, input and output lists, the two pages' combos, remembered indexes.
#include "controls/UCCombo.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/ModAEQAsio.h"
#include "tests/correction/audio/LongNameCard.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A second card with one output and no input, beside SIM.
class OutputOnlyCard final : public audio::AudioBackend
{
  public:
    // The device has an empty input list and a single output, "Out 1".
    std::vector<audio::AudioDevice> Devices() override { return {{"Line Out Card", {}, {"Out 1"}}}; }
    bool CanOpen(std::size_t) override { return true; }
    std::unique_ptr<audio::AudioStream> Open(std::size_t, int, int, std::shared_ptr<audio::Take>,
                                             std::string& error) override
    {
        // Opening fails every time with this error, so this card can be listed and chosen but
        // never streamed.
        error = "no input";
        return nullptr;
    }
};

class AsioSelectionTest : public ::testing::Test
{
  protected:
    // Each test starts with SIM as card 0 and this output-only card as card 1. ModAEQAsio is given
    // host_.get() rather than ownership, so host_ must stay alive while it is set.
    void SetUp() override
    {
        std::vector<std::unique_ptr<audio::AudioBackend>> b;
        b.push_back(std::make_unique<audio::SimAudioDevice>());
        b.push_back(std::make_unique<OutputOnlyCard>());
        host_ = std::make_unique<audio::AsioHost>(std::move(b));
        ModAEQAsio::setHost(host_.get());
        ModAEQAsio::state().reset();
    }
    void TearDown() override
    {
        // Clearing the host, the kept-choice file and the state means no test inherits another
        // test's choice or host.
        ModAEQAsio::setHost(nullptr);
        ModAEQAsio::setKeptChoiceFile({});
        ModAEQAsio::state().reset();
    }
    // A host of the given cards, in that order, in place of the fixture's.
    void UseCards(std::vector<std::unique_ptr<audio::AudioBackend>> cards)
    {
        // Reassigning host_ frees the previous host, and setHost then points ModAEQAsio at the new
        // one.
        host_ = std::make_unique<audio::AsioHost>(std::move(cards));
        ModAEQAsio::setHost(host_.get());
    }

    // Clicks a combo of a panel and picks item k of the menu it opens.
    static QMenu* Open(AsioCardPanel& panel, int kind)
    {
        // kind indexes UCComboAsio, where combo 1 is the input combo. A click at the centre of
        // clickRect opens the panel's MenuAsio, which this helper returns as it then stands.
        UCCombo* combo = panel.UCComboAsio[static_cast<std::size_t>(kind)];
        QTest::mouseClick(combo, Qt::LeftButton, {}, combo->clickRect().center());
        return panel.MenuAsio;
    }
    static void Choose(AsioCardPanel& panel, int kind, int k)
    {
        QMenu* menu = Open(panel, kind);
        // An ASSERT in a helper that returns void ends only the helper, not the calling test, and
        // no choice is made.
        ASSERT_NE(menu, nullptr);
        menu->actions().at(k)->trigger();
    }

    static QStringList Captions(const AsioCardPanel& p)
    {
        return {p.UCComboAsio[0]->caption(), p.UCComboAsio[1]->caption(), p.UCComboAsio[2]->caption()};
    }

    std::unique_ptr<audio::AsioHost> host_;
};

TEST_F(AsioSelectionTest, AChoiceOnOnePageShowsOnBothAndANewDriverDropsTheChannels)
{
    // Both panels read the one ModAEQAsio state, so a choice made on either shows on both. Until a
    // driver is chosen, the channel combos stay empty.
    AsioCardPanel irPage(0), listenPage(3);
    irPage.show();
    listenPage.show();
    ModAEQAsio::FillAsioDrivers();
    EXPECT_EQ(Captions(irPage), (QStringList{"Select ...", "", ""}));

    Choose(irPage, ModAEQAsio::Drivers, 0);
    // Choosing a driver fills both channel combos with "Select ..." and leaves no channel picked.
    EXPECT_EQ(Captions(listenPage), (QStringList{"SIM", "Select ...", "Select ..."}));
    Choose(listenPage, ModAEQAsio::Inputs, 1);
    Choose(irPage, ModAEQAsio::Outputs, 0);
    EXPECT_EQ(Captions(irPage), (QStringList{"SIM", "SIM In 2", "SIM Out 1"}));
    EXPECT_EQ(Captions(listenPage), Captions(irPage));
    EXPECT_TRUE(ModAEQAsio::state().complete());

    // The menu marks exactly the current choice; choosing it again changes nothing.
    const auto actions = Open(irPage, ModAEQAsio::Inputs)->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    actions[1]->trigger();
    Choose(irPage, ModAEQAsio::Drivers, 0);
    EXPECT_TRUE(ModAEQAsio::state().complete());

    // A card without inputs: the input combos go blank and disabled, no measurement possible.
    Choose(listenPage, ModAEQAsio::Drivers, 1);
    EXPECT_EQ(Captions(irPage), (QStringList{"Line Out Card", "", "Select ..."}));
    EXPECT_FALSE(irPage.UCComboAsio[1]->clickEnabled());
    EXPECT_EQ(ModAEQAsio::state().AsioInputIndex, -1);
    EXPECT_FALSE(ModAEQAsio::state().complete());
}

TEST_F(AsioSelectionTest, ReopeningKeepsTheRememberedChoiceWhileItStillExists)
{
    auto& s = ModAEQAsio::state();
    struct Case
    {
        int driver, input, output;
        QStringList captions;
        int keptInput;
    };
    const std::vector<Case> cases{
        {0, 1, 0, {"SIM", "SIM In 2", "SIM Out 1"}, 1},
        {0, 5, 0, {"SIM", "Select ...", "SIM Out 1"}, -1}, // input 5 is gone
        {7, 1, 1, {"Select ...", "", ""}, -1},             // so is driver 7
    };
    for (const auto& c : cases) {
        // The indexes are written straight into the state before FillAsioDrivers checks them
        // against the current lists. An input past SIM's inputs is cleared, and a driver past the
        // two cards leaves nothing chosen.
        s.AsioDriverIndex = c.driver;
        s.AsioInputIndex = c.input;
        s.AsioOutputIndex = c.output;
        ModAEQAsio::FillAsioDrivers();
        AsioCardPanel page(0);
        EXPECT_EQ(Captions(page), c.captions) << c.driver << " " << c.input;
        EXPECT_EQ(s.AsioInputIndex, c.keptInput);
    }
    // No card at all: no menu opens.
    ModAEQAsio::state().reset();
    std::vector<std::unique_ptr<audio::AudioBackend>> none;
    audio::AsioHost empty(std::move(none));
    ModAEQAsio::setHost(&empty);
    ModAEQAsio::FillAsioDrivers();
    // With no card, a click on the driver combo offers no items and no panel becomes the menu's
    // owner.
    EXPECT_TRUE(ModAEQAsio::ComboClick(0).items.isEmpty());
    EXPECT_EQ(s.PopupMenuOwner, -1);
}

TEST_F(AsioSelectionTest, ALongCardNameIsCutWithTheWholeNameInItsToolTip)
{
    std::vector<std::unique_ptr<audio::AudioBackend>> cards;
    cards.push_back(std::make_unique<audio::SimAudioDevice>());
    cards.push_back(std::make_unique<LongNameCard>());
    UseCards(std::move(cards));
    AsioCardPanel page(0);
    page.show();
    ModAEQAsio::FillAsioDrivers();
    UCCombo* card = page.UCComboAsio[0];
    Choose(page, ModAEQAsio::Drivers, 0);
    // A name that fits is shown whole, and the tooltip is the generic "ASIO DRIVER".
    EXPECT_EQ(card->shownCaption(), "SIM");
    EXPECT_EQ(card->toolTip(), "ASIO DRIVER");

    Choose(page, ModAEQAsio::Drivers, 1);
    const QString whole = QStringLiteral("system (JACK Audio Connection Kit)");
    // caption() keeps the whole name, while shownCaption() is a prefix of it ending in the
    // ellipsis character and fitted to the left of the arrow. The tooltip then carries the whole
    // name.
    EXPECT_EQ(card->caption(), whole);
    EXPECT_TRUE(card->shownCaption().endsWith(QChar(0x2026))) << card->shownCaption().toStdString();
    EXPECT_TRUE(whole.startsWith(card->shownCaption().chopped(1)));
    EXPECT_LE(card->captionRect().right(), card->arrowRect().left());
    EXPECT_EQ(card->toolTip(), whole);
}

TEST_F(AsioSelectionTest, TheChoiceIsKeptByNameForTheNextRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path file =
        std::filesystem::path(dir.path().toStdString()) / "AEQ" / "SoundCard.txt";
    std::filesystem::create_directories(file.parent_path());
    // The choice goes to a file in a temporary folder, set before any panel exists. The choices
    // made in the inner block must reach that file before the cases below read it.
    ModAEQAsio::setKeptChoiceFile(file);
    {
        AsioCardPanel page(0);
        page.show();
        ModAEQAsio::RestoreKeptChoice(); // nothing kept yet
        ModAEQAsio::FillAsioDrivers();
        EXPECT_EQ(Captions(page), (QStringList{"Select ...", "", ""}));
        Choose(page, ModAEQAsio::Drivers, 0);
        Choose(page, ModAEQAsio::Inputs, 1);
        Choose(page, ModAEQAsio::Outputs, 0);
    }

    struct Case
    {
        const char* name;
        bool simFirst, simThere;
        QStringList captions;
        int driver;
    };
    // The choice is matched by name, not by index. With the cards listed in another order, SIM is
    // restored as driver 1; with SIM gone, nothing is chosen and the state is not complete.
    const Case cases[] = {
        {"same cards", true, true, {"SIM", "SIM In 2", "SIM Out 1"}, 0},
        {"cards listed in another order", false, true, {"SIM", "SIM In 2", "SIM Out 1"}, 1},
        {"the card is gone", true, false, {"Select ...", "", ""}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the state while keeping the file stands for a fresh start of the program.
        ModAEQAsio::state().reset(); // the next run
        std::vector<std::unique_ptr<audio::AudioBackend>> cards;
        if (!c.simFirst)
            cards.push_back(std::make_unique<OutputOnlyCard>());
        if (c.simThere)
            cards.push_back(std::make_unique<audio::SimAudioDevice>());
        if (c.simFirst)
            cards.push_back(std::make_unique<OutputOnlyCard>());
        UseCards(std::move(cards));
        ModAEQAsio::RestoreKeptChoice();
        ModAEQAsio::FillAsioDrivers();
        AsioCardPanel page(0);
        EXPECT_EQ(Captions(page), c.captions);
        EXPECT_EQ(ModAEQAsio::state().AsioDriverIndex, c.driver);
        EXPECT_EQ(ModAEQAsio::state().complete(), c.driver >= 0);
    }

    // A garbled file chooses nothing.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "\x01\x02 no names here";
    ModAEQAsio::state().reset();
    ModAEQAsio::RestoreKeptChoice();
    EXPECT_EQ(ModAEQAsio::state().AsioDriverIndex, -1);
}

} // namespace
