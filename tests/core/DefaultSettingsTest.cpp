// Default settings record, configurable factory passwords and the channel colours.
#include "core/DefaultSettings.h"
#include "core/AppSettings.h"
#include "core/DeviceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test starts and ends with the settings store emptied and both password environment
// variables removed. A value placed by setenv or AppSettings::Set in one test therefore cannot
// change the defaults another test sees.
class DefaultSettingsFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AppSettings::Reset();
        unsetenv("XRA_DEFAULT_ADMIN_PASSWORD");
        unsetenv("XRA_DEFAULT_USER_PASSWORD");
    }
    // TearDown reuses SetUp so the process environment is restored. Without it, the setenv calls
    // in PasswordsComeFromTheProgramSettings would stay in effect for every later suite in the
    // binary.
    void TearDown() override { SetUp(); }

    // Returns the six bytes starting at `at` as a string. Offset 39 holds the admin password and
    // 48 the user password. Callers must keep at + 6 within the 192 bytes.
    static std::string Text(const std::array<std::uint8_t, 192>& r, int at)
    {
        return std::string(r.begin() + at, r.begin() + at + 6);
    }
};

} // namespace

TEST_F(DefaultSettingsFixture, RecordHoldsTheDocumentedBytes)
{
    const auto r = ModDefaults::DefaultDeviceSettings();
    // Zero-initialised, so only the non-zero bytes need listing. The password bytes are the
    // characters '0' and '1', not the numbers 0 and 1.
    std::array<int, 192> expected{};
    expected[1] = 5;
    const int net[12] = {192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1};
    for (int i = 0; i < 12; ++i)
        expected[static_cast<std::size_t>(26 + i)] = net[i];
    for (int i = 0; i < 6; ++i) {
        expected[static_cast<std::size_t>(39 + i)] = '0';
        expected[static_cast<std::size_t>(48 + i)] = '1';
    }
    expected[64] = 1;
    expected[66] = 1;
    // Bytes 70 to 93 inclusive are 24 bytes of 15. The loop below fills bytes 106 to 113 with 131,
    // eight bytes.
    for (int i = 70; i <= 93; ++i)
        expected[static_cast<std::size_t>(i)] = 15;
    expected[104] = 1;
    expected[105] = 1;
    for (int i = 106; i <= 113; ++i)
        expected[static_cast<std::size_t>(i)] = 131;
    for (std::size_t i = 0; i < 192; ++i)
        EXPECT_EQ(r[i], expected[i]) << "byte " << i;

    // Same in both orders, so the host copy reads the documented values.
    const DeviceSettings host = ModVar::UnpackDeviceSettings(r);
    EXPECT_TRUE(std::equal(host.bytes.begin(), host.bytes.end(), r.begin()));
    EXPECT_EQ(host.ipAddress(), (std::array<std::uint8_t, 4>{192, 168, 0, 100}));
    EXPECT_EQ(host.currentProgram(), 0);
}

// Shows the lookup order for the admin password. The built-in default is used first, an
// environment variable overrides it, an explicit Set overrides the variable, and Unset falls back
// to the variable again.
TEST_F(DefaultSettingsFixture, PasswordsComeFromTheProgramSettings)
{
    EXPECT_EQ(Text(ModDefaults::DefaultDeviceSettings(), 39), "000000");

    setenv("XRA_DEFAULT_ADMIN_PASSWORD", "Venue1", 1);
    setenv("XRA_DEFAULT_USER_PASSWORD", "guest", 1);
    // Get already returns the environment value without any Set, so the store reads the variable
    // even after the Reset done in SetUp.
    EXPECT_EQ(AppSettings::Get(AppSettings::DefaultAdminPassword), "Venue1");
    auto r = ModDefaults::DefaultDeviceSettings();
    EXPECT_EQ(Text(r, 39), "Venue1");
    EXPECT_EQ(Text(r, 48), " guest"); // shorter passwords are held with leading spaces

    AppSettings::Set(AppSettings::DefaultAdminPassword, "Set-By");
    EXPECT_EQ(Text(ModDefaults::DefaultDeviceSettings(), 39), "Set-By");
    // Unset drops only the explicit value. The result is "Venue1" from the variable still set at
    // the start, not the built-in "000000".
    AppSettings::Unset(AppSettings::DefaultAdminPassword);
    EXPECT_EQ(Text(ModDefaults::DefaultDeviceSettings(), 39), "Venue1");
}

struct PasswordCase
{
    const char* text;
    const char* expected;
};

class PasswordText : public ::testing::TestWithParam<PasswordCase>
{
};

// PasswordBytes always yields six characters. Any text it refuses is replaced as a whole by the
// fallback given as its second argument.
TEST_P(PasswordText, IsSixPrintableCharacters)
{
    const auto b = ModDefaults::PasswordBytes(GetParam().text, "FALLBK");
    EXPECT_EQ(std::string(b.begin(), b.end()), GetParam().expected);
}

// Exactly six characters are kept. "abc" is right-aligned with three leading spaces, and
// "abcdefgh" is cut to its first six. Empty text, all spaces, a tab, bytes above 0x7F and 0x7F
// itself all give the fallback.
INSTANTIATE_TEST_SUITE_P(Texts, PasswordText,
                         ::testing::Values(PasswordCase{"abcdef", "abcdef"}, PasswordCase{"abc", "   abc"},
                                           PasswordCase{"abcdefgh", "abcdef"}, PasswordCase{"", "FALLBK"},
                                           PasswordCase{"      ", "FALLBK"}, PasswordCase{"ab\tcd", "FALLBK"},
                                           PasswordCase{"\xE9t\xE9", "FALLBK"},
                                           PasswordCase{"abc\x7F", "FALLBK"}));

// Unknown keys act like plain map entries: empty until Set, and emptied again by Reset. Known keys
// also map to an environment variable name and a six-character default.
TEST(AppSettingsStore, UnknownKeysAndReset)
{
    AppSettings::Reset();
    EXPECT_EQ(AppSettings::Get("NoSuchKey"), "");
    AppSettings::Set("NoSuchKey", "x");
    EXPECT_EQ(AppSettings::Get("NoSuchKey"), "x");
    AppSettings::Reset();
    EXPECT_EQ(AppSettings::Get("NoSuchKey"), "");
    EXPECT_EQ(AppSettings::EnvironmentName(AppSettings::DefaultUserPassword), "XRA_DEFAULT_USER_PASSWORD");
    EXPECT_EQ(AppSettings::DefaultValue(AppSettings::DefaultUserPassword).size(), 6u);
}

TEST(ChannelColours, DocumentedValues)
{
    const std::array<std::int32_t, 16> packed{255,     16711680, 16711935, 65535,   33023,    16776960,
                                              65280,   49344,    12632064, 65280,   16711680, 33023,
                                              8421631, 8438015,  32768,    12583104};
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(ModDefaults::ChannelTraceColors[i].packed(), packed[i]) << i;
    EXPECT_EQ(ModDefaults::ChannelTraceColors[6], ModDefaults::ChannelTraceColors[9]);
    EXPECT_EQ(ModDefaults::ChannelTraceColors[1], ModDefaults::ChannelTraceColors[10]);
    EXPECT_EQ(ModDefaults::ChannelTraceColors[4], ModDefaults::ChannelTraceColors[11]);
    // Indexes outside 0 to 15 wrap around the 16 entries. For example, 17 gives entry 1 (17 − 16)
    // and −1 gives entry 15 (−1 + 16).
    EXPECT_EQ(ModDefaults::ChannelTraceColor(17), ModDefaults::ChannelTraceColors[1]);
    EXPECT_EQ(ModDefaults::ChannelTraceColor(-1), ModDefaults::ChannelTraceColors[15]);
}
