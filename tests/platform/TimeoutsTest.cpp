// The reply time-outs scale by XRA_TIMEOUT_SCALE.
#include "platform/Timeouts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears XRA_TIMEOUT_SCALE for one scope, and its destructor restores the earlier value or
// its absence. Cases in a loop therefore don't leak into one another or into other tests. old_
// holds a copy because the pointer from getenv may not survive the next setenv.
class ScaleEnv
{
  public:
    explicit ScaleEnv(const char* value)
    {
        if (const char* old = std::getenv("XRA_TIMEOUT_SCALE"))
            old_ = old;
        if (value)
            setenv("XRA_TIMEOUT_SCALE", value, 1);
        else
            unsetenv("XRA_TIMEOUT_SCALE");
    }
    ~ScaleEnv()
    {
        if (old_)
            setenv("XRA_TIMEOUT_SCALE", old_->c_str(), 1);
        else
            unsetenv("XRA_TIMEOUT_SCALE");
    }

  private:
    std::optional<std::string> old_;
};

TEST(Timeouts, ScaleComesFromTheEnvironment)
{
    struct Case
    {
        const char* env;
        double scale;
        int ms3000;
        int ms300;
        int ms10000;
    };
    // Zero, negative and non-numeric values fall back to 1.0. Scaled values below 100 ms are
    // raised to 100. At 0.05, 300 would give 15 and becomes 100. At 0.001, all three give 100.
    const Case cases[] = {
        {nullptr, 1.0, 3000, 300, 10000}, {"1", 1.0, 3000, 300, 10000},    {"0.05", 0.05, 150, 100, 500},
        {"2", 2.0, 6000, 600, 20000},     {"0", 1.0, 3000, 300, 10000},    {"-3", 1.0, 3000, 300, 10000},
        {"fast", 1.0, 3000, 300, 10000},  {"0.001", 0.001, 100, 100, 100},
    };
    for (const Case& c : cases) {
        ScaleEnv env(c.env);
        const std::string label = c.env ? c.env : "(unset)";
        EXPECT_DOUBLE_EQ(Timeouts::Scale(), c.scale) << label;
        EXPECT_EQ(Timeouts::Scaled(3000), c.ms3000) << label;
        EXPECT_EQ(Timeouts::Scaled(300), c.ms300) << label;
        EXPECT_EQ(Timeouts::Scaled(10000), c.ms10000) << label;
    }
}

// The 100 ms floor applies only to bases of at least 100. A 60 ms base at 0.05 stays 60 instead of
// rising to 100, and 0 stays 0.
TEST(Timeouts, ShortTimeOutsAreNeverStretchedByTheFloor)
{
    ScaleEnv env("0.05");
    EXPECT_EQ(Timeouts::Scaled(60), 60);
    EXPECT_EQ(Timeouts::Scaled(0), 0);
}

} // namespace
