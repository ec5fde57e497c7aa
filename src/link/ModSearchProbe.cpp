// Device search: init.cfg, range rules and the identify probes of amplifiers without a slot.
#include "link/ModSearchProbe.h"

#include "core/DeviceCommands.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "core/NumberText.h"
#include "link/ModRxTx.h"
#include "link/ModSearch.h"
#include "platform/AppFolder.h"
#include "platform/TcpLink.h"
#include "platform/Timeouts.h"
#include "platform/UsbLink.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ModSearch {

namespace {

// The identify reply is 30 bytes, and AddRow reads up to byte 28 of it. The end-of-session reply
// is 13 bytes.
constexpr int IdentifyLength = 30;
constexpr int EndSessionLength = 13;
// An identify waits 300 ms over TCP, while the TCP end-of-session uses a literal 6000 ms. Both
// serial exchanges wait 200 ms. All of these are scaled by Timeouts::Scaled.
constexpr int IdentifyTimeoutMs = 300;
constexpr int SerialTimeoutMs = 200;
constexpr std::uint8_t IdentifyMark = 0x70;

// The address byte learnt from the last identify reply of the probes.
int SearchDeviceAddress = 0;

// Builds a 13-byte frame. Byte 2 is the address, byte 3 is the command, and the eight data bytes
// are zero. Identify resets the learnt address, so an old address is not reused if that probe gets
// no reply.
std::vector<std::uint8_t> Frame(std::uint8_t command)
{
    const std::uint8_t address =
        command == ModRxTx::CmdIdentify ? 0 : static_cast<std::uint8_t>(SearchDeviceAddress);
    if (command == ModRxTx::CmdIdentify)
        SearchDeviceAddress = 0;
    return {0xF0, 0x70, address, command, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
}

// An identify reply marked as an amplifier's; it teaches the address byte.
bool Identified(const std::vector<std::uint8_t>& reply)
{
    // The address is taken even when the mark is missing; only the mark decides the result.
    // Callers size reply to 30 bytes, so indices 2 and 4 exist.
    SearchDeviceAddress = reply[2];
    return reply[4] == IdentifyMark;
}

// Strips only spaces from both ends, and an all-space string gives "". For example, "  Amp 1  "
// becomes "Amp 1".
std::string Trim(std::string s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Fills the next row from an identify reply; false when the table is full.
bool AddRow(const std::vector<std::uint8_t>& reply, const std::string& address, std::int16_t linkKind)
{
    auto& table = state().FoundDeviceTable;
    // The new row goes right after the last used one. With no row used, FoundCount gives -1 and
    // the row is 0. The last free row is 32, since 33 is refused.
    const int row = FoundCount() + 1;
    if (row >= FoundRowCount)
        return false;
    FoundDeviceEntry& e = table[static_cast<std::size_t>(row)];
    e.Address = address;
    e.LinkKind = linkKind;
    // Byte 12 gives the model and bytes 13 to 28 give a 16-character name. Bytes 6 to 11 become
    // twelve upper-case hex digits, so 0x0A then 0x1B starts "0A1B".
    e.ModelType = reply[12];
    e.Used = true;
    std::string name;
    for (int i = 13; i <= 28; ++i)
        name += static_cast<char>(reply[static_cast<std::size_t>(i)]);
    e.Name = Trim(name);
    e.UniqueId.clear();
    // Room for two hex digits plus the terminating zero.
    char hex[3];
    for (int i = 6; i <= 11; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", reply[static_cast<std::size_t>(i)]);
        e.UniqueId += hex;
    }
    return true;
}

// false on a failed send, a receive time-out, or an identify reply without the mark. An
// end-of-session reply is never inspected.
bool ExchangeTcp(TcpLink& tcp, int index, std::uint8_t command, std::vector<std::uint8_t>& reply)
{
    const bool identify = command == ModRxTx::CmdIdentify;
    reply.assign(identify ? IdentifyLength : EndSessionLength, 0);
    if (tcp.Send(index, Frame(command)) != 0)
        return false;
    if (tcp.Receive(index, reply, Timeouts::Scaled(identify ? IdentifyTimeoutMs : 6000)) != 0)
        return false;
    return !identify || Identified(reply);
}

// Opens the port named by UsbComPort when it is closed. Unlike the TCP form, a failed write also
// gives false.
bool ExchangeUsb(UsbLink& usb, std::uint8_t command, std::vector<std::uint8_t>& reply)
{
    const bool identify = command == ModRxTx::CmdIdentify;
    reply.assign(identify ? IdentifyLength : EndSessionLength, 0);
    if (!usb.IsOpen() && usb.Open(ModRxTx::ComPortName(ModRxTx::state().UsbComPort), UsbLink::BaudRate) != 0)
        return false;
    if (usb.Write(Frame(command)) != 0 || usb.Read(reply, Timeouts::Scaled(SerialTimeoutMs)) != 0)
        return false;
    return !identify || Identified(reply);
}

// Little-endian 16-bit word number i. For example, bytes 0x34 and 0x12 give 0x1234; values above
// 0x7FFF come out negative.
std::int16_t Word(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
}

} // namespace

// An unreadable file, or one shorter than InitCfgSize, gives a default record. The layout is word
// 0 for the COM port, words 1–4 Carried, 5–8 Start and 9–12 End.
InitCfgRecord ReadInitCfg()
{
    InitCfgRecord record;
    const auto bytes = FileBytes::ReadWhole(AppFolder::Join(InitCfgName), 4096);
    if (!bytes || bytes->size() < InitCfgSize)
        return record;
    record.UsbComPort = Word(*bytes, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        record.Carried[i] = Word(*bytes, 1 + i);
        record.Start[i] = Word(*bytes, 5 + i);
        record.End[i] = Word(*bytes, 9 + i);
    }
    return record;
}

// Writes the fields in the same order and word format that ReadInitCfg reads, and returns the
// result of FileBytes::WriteAtomically.
bool WriteInitCfg(const InitCfgRecord& record)
{
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::int16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    put(record.UsbComPort);
    for (auto v : record.Carried)
        put(v);
    for (auto v : record.Start)
        put(v);
    for (auto v : record.End)
        put(v);
    return FileBytes::WriteAtomically(AppFolder::Join(InitCfgName), bytes);
}

// When the text is not a whole number, value is left unchanged and false is returned.
bool BoxNumber(const std::string& text, int& value)
{
    const std::optional<int> n = NumberText::ParseWholeNumber(text);
    value = n.value_or(value);
    return n.has_value();
}

// Boxes 0–3 hold the start address and boxes 4–7 the end address. A box that is not a number is
// emptied. Each box is then clamped: box 0 to 1–223, boxes 1 and 2 to 0–255, and boxes 3 and 7 to
// 1–254.
void ApplyRangeRules(std::array<std::string, 8>& boxes, int changed)
{
    if (changed < 0 || changed > 7)
        return;
    std::string& text = boxes[static_cast<std::size_t>(changed)];
    int v = 0;
    if (!BoxNumber(text, v)) {
        text.clear();
        return;
    }
    auto number = [&](int i, int fallback) {
        int n = fallback;
        return BoxNumber(boxes[static_cast<std::size_t>(i)], n) ? n : fallback;
    };
    switch (changed) {
    case 0:
        // For example, "300" becomes "223", "0" becomes "1", and "10" is kept.
        text = v <= 0 ? "1" : v >= 224 ? "223" : text;
        break;
    case 1:
    case 2:
        text = v < 0 ? "0" : v >= 256 ? "255" : text;
        break;
    case 3:
        text = v <= 0 ? "1" : v > 254 ? "254" : text;
        // A start above the end takes the end's text: box 3 "200" with box 7 "100" makes box 3
        // "100". An unreadable box 7 counts as 254.
        if (number(3, 0) > number(7, 254))
            text = boxes[7];
        return;
    case 7:
        text = v <= 0 ? "1" : v > 254 ? "254" : text;
        // An end below the start takes the start's text, and an unreadable box 3 counts as 0.
        if (number(7, 254) < number(3, 0))
            text = boxes[3];
        return;
    default:
        return; // boxes 4..6 follow their start boxes
    }
    // For example, box 1 set to "300" puts "255" in both box 1 and box 5.
    boxes[static_cast<std::size_t>(changed + 4)] = text; // the range shares its first three octets
}

std::vector<std::string> RangeAddresses(const InitCfgRecord& record)
{
    std::vector<std::string> list;
    const std::string prefix = std::to_string(record.Start[0]) + "." + std::to_string(record.Start[1]) + "." +
                               std::to_string(record.Start[2]) + ".";
    const int first = std::clamp<int>(record.Start[3], 0, 255);
    const int last = std::clamp<int>(record.End[3], 0, 255);
    for (int n = first; n <= last && list.size() < 256; ++n) {
        const std::string address = prefix + std::to_string(n);
        bool held = false;
        for (int d = FirstDevice; d <= LastDevice; ++d)
            held = held || (deviceTable()[d].Used && deviceTable()[d].Address == address);
        if (!held)
            list.push_back(address);
    }
    return list;
}

// Address and Name are left in place. Clearing Used is what makes FoundCount and AddRow treat a
// row as free.
void ClearFound()
{
    for (FoundDeviceEntry& e : state().FoundDeviceTable) {
        e.LinkKind = 255;
        e.ModelType = 0;
        e.Used = false;
        e.UniqueId.clear();
    }
}

// Returns the index of the last used row, not a count, and -1 when none is used. With rows 0 and 2
// used it gives 2.
int FoundCount()
{
    int last = -1;
    for (int i = 0; i < FoundRowCount; ++i)
        if (state().FoundDeviceTable[static_cast<std::size_t>(i)].Used)
            last = i;
    return last;
}

// Stops at the first port whose identify succeeds, giving each port two tries, and returns true
// even when AddRow refused the row. UsbComPort keeps the last port tried.
bool SearchSerial(UsbLink& usb)
{
    ModRxTx::TransportState& st = ModRxTx::state();
    std::vector<std::uint8_t> reply;
    for (int port = 1; port <= ModRxTx::UsbPortCount; ++port) {
        if (usb.IsOpen())
            usb.Close();
        st.UsbComPort = port;
        if (usb.Open(ModRxTx::ComPortName(port), UsbLink::BaudRate) != 0)
            continue;
        if (!ExchangeUsb(usb, ModRxTx::CmdIdentify, reply) && !ExchangeUsb(usb, ModRxTx::CmdIdentify, reply))
            continue;
        // Copied because the end-of-session exchange reuses reply and resizes it to 13 bytes.
        const std::vector<std::uint8_t> identify = reply;
        AddRow(identify, "USB", LinkKindUsb);
        ExchangeUsb(usb, ModRxTx::CmdEndSession, reply);
        if (usb.IsOpen())
            usb.Close();
        return true;
    }
    if (usb.IsOpen())
        usb.Close();
    return false;
}

// Returns the number of rows added. The connection index advances only after an amplifier
// answered, so addresses that fail reuse the same index.
int SearchTcp(TcpLink& tcp, const std::vector<std::string>& addresses,
              const std::function<void(const std::string&)>& progress)
{
    int found = 0;
    int index = 0;
    std::vector<std::uint8_t> reply;
    for (const std::string& address : addresses) {
        // Stops once the next row would fall outside the table.
        if (FoundCount() + 1 >= FoundRowCount)
            break; // the table is full
        if (progress)
            progress(address);
        if (tcp.IsConnected(index))
            tcp.Disconnect(index);
        // The 500 ms connect time-out is not scaled.
        if (tcp.Connect(index, address, TcpLink::DefaultPort, 500) != 0)
            continue;
        if (!ExchangeTcp(tcp, index, ModRxTx::CmdIdentify, reply) &&
            !ExchangeTcp(tcp, index, ModRxTx::CmdIdentify, reply)) {
            tcp.Disconnect(index);
            continue;
        }
        const std::vector<std::uint8_t> identify = reply;
        if (AddRow(identify, address, LinkKindLan))
            ++found;
        // The end-of-session result is ignored, and the connection is dropped anyway.
        ExchangeTcp(tcp, index, ModRxTx::CmdEndSession, reply);
        tcp.Disconnect(index);
        ++index;
    }
    return found;
}

} // namespace ModSearch
