// The card list the audio host process prints: read back whole, and a list cut short by a host that
// died while listing is not read (no card is shown with half its channels).
#include "correction/audio/AudioHostProtocol.h"

#include <gtest/gtest.h>

using namespace audio::hostprotocol;

namespace {

TEST(AudioHostProtocolTest, AWholeListReadsBackAndACutOrGarbledOneIsNotRead)
{
    const std::vector<Card> cards{
        {{"jack_room (JACK Audio Connection Kit)", {"In 1", "In 2"}, {"Out 1"}}, true},
        {{"odd\tname\nhere", {"a\tb"}, {}}, false},
        {{"no channels", {}, {}}, true},
    };
    const std::string text = FormatCards(cards);
    const auto back = ParseCards(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), cards.size());
    EXPECT_EQ((*back)[0].device.name, cards[0].device.name);
    EXPECT_EQ((*back)[0].device.inputs, cards[0].device.inputs);
    EXPECT_EQ((*back)[0].device.outputs, cards[0].device.outputs);
    EXPECT_TRUE((*back)[0].opens);
    EXPECT_EQ((*back)[1].device.name, "odd name here");
    EXPECT_EQ((*back)[1].device.inputs, std::vector<std::string>{"a b"});
    EXPECT_FALSE((*back)[1].opens);
    EXPECT_TRUE(ParseCards("end\n") && ParseCards("end\n")->empty());

    struct Case
    {
        const char* what;
        std::string text;
    };
    const std::vector<Case> refused{
        {"nothing", ""},
        {"cut before its end line", text.substr(0, text.find("end\n"))},
        {"cut inside a line", text.substr(0, 30)},
        {"a channel before any card", "in\tIn 1\nend\n"},
        {"an unknown line", "card\t1\tA\nbogus\nend\n"},
        {"a card without its flag", "card\tA\nend\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseCards(c.text));
    }
}

} // namespace
