// "COMn" names map to the XRA_SERIAL_PORTS paths first, then to the system's ports.
#include "platform/SerialPortList.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Only COM, in either case, followed by a positive decimal number maps to that number. Zero, a
// sign, trailing letters, another prefix, a path or an empty name all give -1.
TEST(SerialPortList, ComNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"COM1", 1},   {"com7", 7},  {"COM72", 72},        {"COM0", -1}, {"COM", -1},
        {"COM1a", -1}, {"LPT1", -1}, {"/dev/ttyUSB0", -1}, {"", -1},     {"COM-1", -1},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(SerialPortList::ComNumber(name), number) << name;
}

TEST(SerialPortList, EnvironmentPathsComeFirstInTheirOrder)
{
    // Both ':' and ',' separate the listed paths. COM numbers count from 1, so COM2 is the second
    // path. A number past the end gives an empty path, and a non-COM name passes through
    // unchanged.
    setenv("XRA_SERIAL_PORTS", "/tmp/sim-a:/tmp/sim-b,/tmp/sim-c", 1);
    const auto ports = SerialPortList::Ports();
    ASSERT_GE(ports.size(), 3u);
    EXPECT_EQ(ports[0], "/tmp/sim-a");
    EXPECT_EQ(ports[1], "/tmp/sim-b");
    EXPECT_EQ(ports[2], "/tmp/sim-c");
    EXPECT_EQ(SerialPortList::DevicePath("COM2"), "/tmp/sim-b");
    EXPECT_EQ(SerialPortList::DevicePath("COM" + std::to_string(ports.size() + 1)), "");
    EXPECT_EQ(SerialPortList::DevicePath("/dev/ttyS7"), "/dev/ttyS7");
    unsetenv("XRA_SERIAL_PORTS");
    // Unsetting removes exactly the three listed entries, leaving the system's own ports.
    EXPECT_EQ(SerialPortList::Ports().size(), ports.size() - 3);
}

} // namespace
