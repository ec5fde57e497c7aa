// The project/session file format (version 48): the records as the file holds them, the writer and the
// checking reader.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/Limits.h"
#include "core/WorkspaceTables.h"

namespace ProjectFile {

inline constexpr std::int16_t Version = 48;
inline constexpr int SlotCount = LastDevice;
inline constexpr int GroupCount = ::GroupCount;
inline constexpr int CurvePoints = Limits::ResponseCurvePoints;
inline constexpr int CurvesPerSlot = 32;   // magnitude, then phase, of channels 0..15
inline constexpr int DataBlockSize = 4096; // the slot data block before encoding
inline constexpr int DataBlockUsed = DeviceSettings::Size + DeviceImage::Size; // 2112
inline constexpr int GroupParamBytes = static_cast<int>(GroupParams::Size);
inline constexpr int GroupMemberWords = GroupMemberStoredWords;
inline constexpr int ViewRecordWords = 144;
inline constexpr int ViewRecordCount = DeviceSlotCount;

// Index of AdminSession among the 63 leading Integers of DeviceRecord's file form.
inline constexpr int HeadAdminSession = 33;

struct SlotBlock
{
    DeviceListEntry entry;               // flags stored as -1/0 Integers
    std::vector<std::uint8_t> dataBlock; // decoded: settings then image in device order
    DeviceRecord record;
    std::int16_t meterPointIn = 0;
    std::int16_t meterPointOut = 0;
    ExtIrState extIr;
    std::array<std::vector<float>, CurvesPerSlot> curves; // each CurvePoints long when written
    bool operator==(const SlotBlock&) const = default;
};

struct GroupBlock
{
    std::string name;
    std::int16_t inUse = 0;
    std::int16_t editWindowOpen = 0;
    std::int32_t groupWindowHandle = 255;
    std::int32_t editWindowHandle = 255;
    std::array<std::uint8_t, GroupParamBytes> params{};
    std::vector<std::int16_t> memberArea = std::vector<std::int16_t>(GroupMemberWords, 0);
    float windowTop = 0;
    float windowLeft = 0;
    bool operator==(const GroupBlock&) const = default;
};

struct Document
{
    int slotCount = SlotCount;                   // slots 1..slotCount were read; the rest keep theirs
    std::array<SlotBlock, SlotCount> slotBlocks; // slotBlocks[0] is slot 1
    int groupCount = GroupCount;                 // groups 0..groupCount-1 were read
    std::array<GroupBlock, GroupCount> groups;
    float monitorWidth = 0;
    float monitorHeight = 0;
};

// The data codec, supplied by the caller so that the format stays free of it.
using Encoder = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)>;
using Decoder = std::function<std::optional<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>&)>;

enum class ParseError {
    None,
    Empty,         // no bytes at all
    WrongVersion,  // first Integer is not 48
    Truncated,     // a field runs past the end of the file
    BadCount,      // a negative slot or group count, string length or block length
    BadBlock,      // the data block does not decode, or decodes to fewer than 2112 or more than 4096 bytes
    BadCurve,      // a curve whose header is not 1 dimension, 6827 points, lower bound 0
    TrailingBytes, // bytes after the monitor size
};

// Serialises the whole document; every slot and group is written, as the file always holds
// 32 slots and 16 groups. Fails (empty result) when an encoded block exceeds the 16-bit
// length field.
std::vector<std::uint8_t> Serialize(const Document& doc, const Encoder& encode);

// Parses a complete file into `out`. On failure `out` is left in an unspecified state and
// the caller must not use it.
ParseError Parse(const std::vector<std::uint8_t>& file, const Decoder& decode, Document& out);

// Reads only the leading version Integer; nullopt when the file has fewer than two bytes.
std::optional<std::int16_t> PeekVersion(const std::vector<std::uint8_t>& file);

// Fills the places of the admin and user passwords of a packed settings record (device
// order) with zero: files never hold them.
void BlankPasswords(std::uint8_t* packedSettings);

// "\tmpScalePrj.prj": one Integer.
std::vector<std::uint8_t> SerializeScale(std::int16_t outputUnit);
std::optional<std::int16_t> ParseScale(const std::vector<std::uint8_t>& file);

// "\View.tmp": 33 records of 144 Integers, no header.
using ViewRecordForm = ViewRecord;
using ViewFileForm = std::array<ViewRecordForm, ViewRecordCount>;
std::vector<std::uint8_t> SerializeView(const ViewFileForm& views);
std::optional<ViewFileForm> ParseView(const std::vector<std::uint8_t>& file);

bool FileExists(const std::string& path);

} // namespace ProjectFile
