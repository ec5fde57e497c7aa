// The unknown-channel marks as text: written and read back, the forms an editor leaves read, and
// anything else refused with its reason.
#include "core/UnknownChannels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UnknownChannelsText, MarksComeBackAsTheyWere)
{
    UnknownChannelsTable table;
    // An empty table writes only the header. Each marked slot then adds "slot N: " followed by
    // four uppercase hexadecimal digits.
    EXPECT_EQ(UnknownChannelsText(table), "XRA channels to read back, version 1\n");
    table.mark(1, 0x000C);
    table.mark(32, 0x8001);
    const std::string text = UnknownChannelsText(table);
    EXPECT_EQ(text, "XRA channels to read back, version 1\nslot 1: 000C\nslot 32: 8001\n");
    const auto read = ParseUnknownChannelsText(text);
    ASSERT_TRUE(read);
    // The whole bits array is compared, so unmarked slots must come back as zero too.
    EXPECT_EQ(read->bits, table.bits);
}

TEST(UnknownChannelsText, EditorFormsReadAndAnythingElseSaysWhy)
{
    struct Case
    {
        std::string text;
        std::string why; // empty: read, with slot 3 holding channels 2 and 3
    };
    const std::string first = "XRA channels to read back, version 1";
    const std::vector<Case> cases = {
        {first + "\r\nslot 3: 000C\r\n", ""},
        {"\xEF\xBB\xBF" + first + " \nslot 3: 000c\t\n\n", ""},
        {first + "\nslot 3: 000C", ""},
        {"", "its first line is not"},
        {"XRA channels to read back, version 2\nslot 3: 000C\n", "its first line is not"},
        {first + "\nslot 0: 000C\n", "line 2: no slot 1..32"},
        {first + "\nslot 33: 000C\n", "line 2: no slot 1..32"},
        {first + "\nslot x: 000C\n", "line 2: no slot 1..32"},
        {first + "\nslot 3: 00C\n", "line 2: the channels are not four hexadecimal digits"},
        {first + "\nslot 3: 0x0C\n", "line 2: the channels are not four hexadecimal digits"},
        {first + "\nslot 3: 000C\nslot 3: 0001\n", "line 3: slot 3 is named twice"},
        {first + "\nslot 3 000C\n", "line 2: not \"slot N: HHHH\""},
        {first + "\n slot 3: 000C\n", "line 2: not \"slot N: HHHH\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto read = ParseUnknownChannelsText(c.text, &why);
        if (c.why.empty()) {
            ASSERT_TRUE(read) << why;
            // Text slot 3 is expected in bits[3], and every other entry must be zero.
            for (int slot = 0; slot < DeviceSlotCount; ++slot)
                EXPECT_EQ(read->bits[static_cast<std::size_t>(slot)], slot == 3 ? 0x000C : 0) << slot;
        } else {
            EXPECT_FALSE(read);
            // rfind at position 0 checks only that the reason starts with the expected text, so
            // anything after it may vary.
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        }
    }
}

} // namespace
