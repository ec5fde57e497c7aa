// The "COMn" port list: XRA_SERIAL_PORTS paths, then the system's serial ports.
#include "platform/SerialPortList.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace SerialPortList {

namespace {

// Splits XRA_SERIAL_PORTS at every ':' or ',' and drops empty items, so "/dev/pts/3,,/dev/pts/4,"
// gives two paths; an unset variable gives an empty list.
std::vector<std::string> EnvironmentPorts()
{
    std::vector<std::string> result;
    const char* text = std::getenv("XRA_SERIAL_PORTS");
    if (!text)
        return result;
    std::string item;
    // The terminating '\0' is handled as one more separator, so the last item is pushed before the
    // loop breaks.
    for (const char* p = text;; ++p) {
        if (*p == ':' || *p == ',' || *p == '\0') {
            if (!item.empty())
                result.push_back(item);
            item.clear();
            if (*p == '\0')
                break;
        } else {
            item += *p;
        }
    }
    return result;
}

// On Windows the list holds port names such as "COM3"; elsewhere it holds full device paths.
// Sorting keeps each port's position the same from call to call while the set of ports does not
// change.
std::vector<std::string> ListSystemPorts()
{
    std::vector<std::string> result;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
#ifdef Q_OS_WIN
        result.push_back(info.portName().toStdString());
#else
        result.push_back(info.systemLocation().toStdString());
#endif
    }
    std::sort(result.begin(), result.end());
    return result;
}

// The system's list, kept for a second: a port scan asks for COM1..COM72 in a row, and
// enumerating the system's ports each time would make it crawl.
std::vector<std::string> SystemPorts()
{
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static std::vector<std::string> cached;
    static Clock::time_point taken;
    static bool valid = false;
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    // The scan is redone only when nothing is cached yet or the cache is older than one second.
    // The mutex lets callers on several threads share one scan.
    if (!valid || now - taken > std::chrono::seconds(1)) {
        cached = ListSystemPorts();
        taken = now;
        valid = true;
    }
    // Returned by value, so a caller's list does not change when a later refresh replaces the
    // cache.
    return cached;
}

} // namespace

// The environment paths keep their order and are not checked against each other; a system path is
// skipped only when the environment list already names it.
std::vector<std::string> Ports()
{
    std::vector<std::string> result = EnvironmentPorts();
    for (const std::string& path : SystemPorts()) {
        if (std::find(result.begin(), result.end(), path) == result.end())
            result.push_back(path);
    }
    return result;
}

// "com12" gives 12, while "COM", "COM0", "COM+1" and "COMx" give -1. The check n > 100000 before
// each multiply keeps n*10+9 within int: "COM1234567" reaches n = 123456 and is refused at the
// seventh digit.
int ComNumber(const std::string& comName)
{
    if (comName.size() < 4)
        return -1;
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(comName[static_cast<size_t>(i)])) != "COM"[i])
            return -1;
    }
    int n = 0;
    for (size_t i = 3; i < comName.size(); ++i) {
        const char c = comName[i];
        if (c < '0' || c > '9' || n > 100000)
            return -1;
        n = n * 10 + (c - '0');
    }
    // Only "COM" followed by digits gets here; all-zero digits such as "COM00" give 0 and are
    // refused.
    return n >= 1 ? n : -1;
}

std::string DevicePath(const std::string& portName)
{
    const int n = ComNumber(portName);
    if (n < 0)
        return portName;
#ifdef Q_OS_WIN
    // Paths from XRA_SERIAL_PORTS still come first; real ports keep their own names.
    const auto env = EnvironmentPorts();
    // COMn first looks up entry n-1 of the environment list; a larger n returns the name
    // unchanged, so the system opens its own COMn.
    if (static_cast<size_t>(n) <= env.size())
        return env[static_cast<size_t>(n) - 1];
    return portName;
#else
    const auto env = EnvironmentPorts();
    if (static_cast<size_t>(n) <= env.size())
        return env[static_cast<size_t>(n) - 1];
    // Elsewhere, the environment paths fill the first positions of Ports(). With one environment
    // path and system ports ["/dev/ttyS0", "/dev/ttyUSB0"], COM2 is /dev/ttyS0, COM3 is
    // /dev/ttyUSB0 and COM4 is "".
    const auto ports = Ports();
    // UsbLink::Open reports this empty result as ErrNoSuchPort.
    if (static_cast<size_t>(n) > ports.size())
        return {};
    return ports[static_cast<size_t>(n) - 1];
#endif
}

} // namespace SerialPortList
