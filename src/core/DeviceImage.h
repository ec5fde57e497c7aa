// The 1920-byte channel parameter record of an amplifier: fields, host/device order, address map, names.
#pragma once

#include "core/DeviceSettings.h"
#include "core/Limits.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Byte offsets of the image fields. "[8]" fields hold one byte per channel of their side at
// offset + channel. The per-channel arrays (names, PEQ arrays, FIR names, routing, FIR design
// frequencies) are interleaved by channel in the host copy: byte k of channel c at
// offset + 8k + c. Channels: inputs 0..7, outputs 8..15 (use channel - 8 within the output side).
namespace ImageOffset {
inline constexpr int ProgramName = 0; // 16 characters
inline constexpr int ProgramNameLength = 16;
inline constexpr int ProgramFlag = 16;
inline constexpr int InputSource = 17; // [8]
inline constexpr int InputNames = 25;  // 6 per input, interleaved
inline constexpr int ChannelNameLength = 6;
inline constexpr int InputMasterGain = 73;
inline constexpr int InputMutes = 74;           // bit c
inline constexpr int InputGain = 75;            // [8]
inline constexpr int InputDelayCoarseHigh = 83; // [8]
inline constexpr int InputDelayCoarseLow = 91;  // [8]
inline constexpr int InputDelayFine = 99;       // [8]
inline constexpr int InputPolarity = 107;       // bit c
inline constexpr int NoiseGateThreshold = 108;  // [8]
inline constexpr int NoiseGateTime2 = 116;      // [8] attack step
inline constexpr int NoiseGateTime1 = 124;      // [8] bit 7 gate off, bits 0..6 release step
inline constexpr int InputEqBypass = 132;       // bit c
inline constexpr int InputPeqType = 133;        // 12 bands per input, interleaved
inline constexpr int InputPeqFreqHigh = 229;
inline constexpr int InputPeqFreqLow = 325;
inline constexpr int InputPeqQ = 421;
inline constexpr int InputPeqGain = 517; // bit 7 active, bits 0..6 gain step
inline constexpr int InputPeqBands = 12;
inline constexpr int InputCompressor1 = 613; // [8] each, bytes 1..6 at 613 + 8 * (n - 1)
inline constexpr int InputCompressor2 = 621;
inline constexpr int InputCompressor3 = 629;
inline constexpr int InputCompressor4 = 637;
inline constexpr int InputCompressor5 = 645;
inline constexpr int InputCompressor6 = 653;
inline constexpr int LfBoost1 = 661;           // [8] bit 7 LF boost off, bits 0..6 Lo amount
inline constexpr int LfBoost2 = 669;           // [8] Hi amount
inline constexpr int InputFirBypass = 677;     // bit c set: input c's FIR off (bypassed)
inline constexpr int InputFirLengthHigh = 678; // [8]
inline constexpr int InputFirLengthLow = 686;  // [8]
inline constexpr int InputFirNames = 694;      // 16 per input, interleaved
inline constexpr int FirNameLength = 16;
inline constexpr int Routing = 822;     // 64; host 822 + 8 * output + input
inline constexpr int OutputNames = 886; // 6 per output, interleaved
inline constexpr int OutputMasterGain = 934;
inline constexpr int OutputMutes = 935; // bit c - 8
inline constexpr int OutputGain = 936;  // [8]
inline constexpr int OutputDelayCoarseHigh = 944;
inline constexpr int OutputDelayCoarseLow = 952;
inline constexpr int OutputDelayFine = 960;
inline constexpr int OutputPolarity = 968; // bit c - 8
inline constexpr int OutputEqBypass = 969; // bit c - 8
inline constexpr int OutputPeqType = 970;  // 8 bands per output, interleaved
inline constexpr int OutputPeqFreqHigh = 1034;
inline constexpr int OutputPeqFreqLow = 1098;
inline constexpr int OutputPeqQ = 1162;
inline constexpr int OutputPeqGain = 1226;
inline constexpr int OutputPeqBands = 8;
inline constexpr int OutputCompressor1 = 1290; // [8] each, bytes 1..6 at 1290 + 8 * (n - 1)
inline constexpr int OutputCompressor2 = 1298;
inline constexpr int OutputCompressor3 = 1306;
inline constexpr int OutputCompressor4 = 1314;
inline constexpr int OutputCompressor5 = 1322;
inline constexpr int OutputCompressor6 = 1330;
inline constexpr int PeakLimiter3 = 1338; // [8]
inline constexpr int PeakLimiter1 = 1346; // [8]
inline constexpr int PeakLimiter2 = 1354; // [8] bit 7 flag, bits 0..6 value 0..20
inline constexpr int PeakLimiter2MaxValue = Limits::LimiterReleaseStep;
inline constexpr int HighPassType = 1362; // [8] XoverSlope code
inline constexpr int HighPassFreqHigh = 1370;
inline constexpr int HighPassFreqLow = 1378;
inline constexpr int LowPassType = 1386;
inline constexpr int LowPassFreqHigh = 1394;
inline constexpr int LowPassFreqLow = 1402;
inline constexpr int OutputFirBypass = 1410; // bit c - 8 set: that output's FIR off (bypassed)
inline constexpr int OutputFirLengthHigh = 1411;
inline constexpr int OutputFirLengthLow = 1419;
inline constexpr int OutputFirNames = 1427;       // 16 per output, interleaved
inline constexpr int FirDesignType = 1555;        // [8] 0 LP, 1 HP, 2 BP, 3 Bypass, 4 External
inline constexpr int FirLowPassFreq = 1563;       // 2 per output: host high 1563 + c, low 1571 + c
inline constexpr int FirHighPassFreq = 1579;      // host high 1579 + c, low 1587 + c
inline constexpr int FirDesignAttenuation = 1595; // [8] dB = byte + 21
inline constexpr int FirWindow = 1603;            // [8]
inline constexpr int OutputMode = 1611;
inline constexpr int CompressorByte9 = 1612;      // 16, one per channel 0..15
inline constexpr int HardLimiter = 1628;          // [8]
inline constexpr int XoverMode = 1636;            // [8] 0 IIR, 1 FIR, 2 MIR
inline constexpr int FirModeHighPassSlope = 1644; // [8]
inline constexpr int FirModeLowPassSlope = 1652;  // [8]
inline constexpr int InputFirData1 = 1660;        // [8]
inline constexpr int InputFirData2 = 1668;
inline constexpr int OutputFirData1 = 1676;
inline constexpr int OutputFirData2 = 1684;
inline constexpr int InputFirMask = 1692;  // bit c
inline constexpr int OutputFirMask = 1693; // bit c - 8
inline constexpr int LowLatency = 1694;    // bit c - 8
inline constexpr int ReservedA = 1695;     // [8]
inline constexpr int ReservedB = 1703;
inline constexpr int ReservedC = 1711;
inline constexpr int ProgramPassword = 1719; // 6 characters; none when the first is 0
inline constexpr int ProgramLockMask = 1725; // 2 bytes: 1725 bits 8..15, 1726 bits 0..7
inline constexpr int CorrectionFlag = 1727;
inline constexpr int LatencyCompA1 = 1728; // [8]
inline constexpr int LatencyCompA2 = 1736;
inline constexpr int LatencyCompB1 = 1744;
inline constexpr int LatencyCompB2 = 1752;
inline constexpr int InputLatencyLinkMask = 1760;
inline constexpr int OutputLatencyLinkMask = 1761;
inline constexpr int Reserved1762 = 1762; // 158 bytes, carried
} // namespace ImageOffset

// A field that exists once per side: the input form (channels 0..7) and the output form
// (channels 8..15). Either may be absent (-1).
struct SideField
{
    int input;
    int output;
};

namespace ImageSide {
inline constexpr SideField Names{ImageOffset::InputNames, ImageOffset::OutputNames};
inline constexpr SideField Mutes{ImageOffset::InputMutes, ImageOffset::OutputMutes};
inline constexpr SideField MasterGain{ImageOffset::InputMasterGain, ImageOffset::OutputMasterGain};
inline constexpr SideField Gain{ImageOffset::InputGain, ImageOffset::OutputGain};
inline constexpr SideField DelayCoarseHigh{ImageOffset::InputDelayCoarseHigh,
                                           ImageOffset::OutputDelayCoarseHigh};
inline constexpr SideField DelayCoarseLow{ImageOffset::InputDelayCoarseLow,
                                          ImageOffset::OutputDelayCoarseLow};
inline constexpr SideField DelayFine{ImageOffset::InputDelayFine, ImageOffset::OutputDelayFine};
inline constexpr SideField Polarity{ImageOffset::InputPolarity, ImageOffset::OutputPolarity};
inline constexpr SideField EqBypass{ImageOffset::InputEqBypass, ImageOffset::OutputEqBypass};
inline constexpr SideField PeqType{ImageOffset::InputPeqType, ImageOffset::OutputPeqType};
inline constexpr SideField PeqFreqHigh{ImageOffset::InputPeqFreqHigh, ImageOffset::OutputPeqFreqHigh};
inline constexpr SideField PeqFreqLow{ImageOffset::InputPeqFreqLow, ImageOffset::OutputPeqFreqLow};
inline constexpr SideField PeqQ{ImageOffset::InputPeqQ, ImageOffset::OutputPeqQ};
inline constexpr SideField PeqGain{ImageOffset::InputPeqGain, ImageOffset::OutputPeqGain};
inline constexpr SideField Compressor1{ImageOffset::InputCompressor1, ImageOffset::OutputCompressor1};
// A set bit switches the channel's FIR off, as EqBypass does its PEQ section; a factory image has all set.
inline constexpr SideField FirBypass{ImageOffset::InputFirBypass, ImageOffset::OutputFirBypass};
inline constexpr SideField FirLengthHigh{ImageOffset::InputFirLengthHigh, ImageOffset::OutputFirLengthHigh};
inline constexpr SideField FirLengthLow{ImageOffset::InputFirLengthLow, ImageOffset::OutputFirLengthLow};
inline constexpr SideField FirNames{ImageOffset::InputFirNames, ImageOffset::OutputFirNames};
inline constexpr SideField FirData1{ImageOffset::InputFirData1, ImageOffset::OutputFirData1};
inline constexpr SideField FirData2{ImageOffset::InputFirData2, ImageOffset::OutputFirData2};
inline constexpr SideField FirMask{ImageOffset::InputFirMask, ImageOffset::OutputFirMask};
inline constexpr SideField LatencyLinkMask{ImageOffset::InputLatencyLinkMask,
                                           ImageOffset::OutputLatencyLinkMask};
} // namespace ImageSide

// Channel parameter record in host order.
struct DeviceImage
{
    static constexpr int Size = 1920;
    std::array<std::uint8_t, Size> bytes{};

    std::uint8_t& operator[](int offset) { return bytes.at(static_cast<std::size_t>(offset)); }
    std::uint8_t operator[](int offset) const { return bytes.at(static_cast<std::size_t>(offset)); }
    bool operator==(const DeviceImage&) const = default;

    // Byte k of side channel c (0..7) of an interleaved array at base: host base + 8k + c.
    std::uint8_t& cell(int base, int channel, int k) { return (*this)[base + 8 * k + channel]; }
    std::uint8_t cell(int base, int channel, int k) const { return (*this)[base + 8 * k + channel]; }

    // "[8]" byte of channel 0..15 of a side field; throws std::out_of_range for another channel.
    std::uint8_t& channelByte(SideField f, int channel);
    std::uint8_t channelByte(SideField f, int channel) const;
    // Bit of channel 0..15 in a side's one-byte mask (mutes, polarity, EQ bypass, FIR bypass,
    // FIR mask, latency link); false for a channel outside 0..15.
    bool channelBit(SideField f, int channel) const;
    void setChannelBit(SideField f, int channel, bool on);

    // PEQ band of channel 0..15 (inputs 12 bands, outputs 8). Out-of-range channel or band
    // reads 0 and writes nothing.
    static int PeqBandCount(int channel)
    {
        return channel < 8 ? ImageOffset::InputPeqBands : ImageOffset::OutputPeqBands;
    }
    int peqType(int channel, int band) const;
    int peqFrequency(int channel, int band) const; // Hz = high * 256 + low
    int peqQByte(int channel, int band) const;
    int peqGainByte(int channel, int band) const; // bit 7 active, bits 0..6 gain step
    void setPeqType(int channel, int band, int type);
    void setPeqFrequency(int channel, int band, int hz);
    void setPeqQByte(int channel, int band, int q);
    void setPeqGainByte(int channel, int band, int gain);

    // Crossover of output 0..7 (side index, not channel); std::out_of_range for another index.
    int highPassType(int output) const { return sideByte(ImageOffset::HighPassType, output); }
    int highPassFrequency(int output) const;
    int lowPassType(int output) const { return sideByte(ImageOffset::LowPassType, output); }
    int lowPassFrequency(int output) const;
    void setHighPassFrequency(int output, int hz);
    void setLowPassFrequency(int output, int hz);
    int xoverMode(int output) const { return sideByte(ImageOffset::XoverMode, output); }

    // FIR of channel 0..15 and the FIR design of output 0..7.
    int firLength(int channel) const; // taps in use
    void setFirLength(int channel, int taps);
    int firLowPassFrequency(int output) const;
    int firHighPassFrequency(int output) const;
    void setFirLowPassFrequency(int output, int hz);
    void setFirHighPassFrequency(int output, int hz);

    // Routing crossing of input 0..7 into output 0..7 (bit 7 on, bits 0..6 level + 30).
    std::uint8_t& routing(int input, int output);
    std::uint8_t routing(int input, int output) const;

    // The noise gate and the LF boost of input 0..7 are off while bit 7 of their byte (release
    // step, Lo amount) is set; std::out_of_range for another input.
    bool noiseGateOff(int input) const { return (sideByte(ImageOffset::NoiseGateTime1, input) & 0x80) != 0; }
    bool lfBoostOff(int input) const { return (sideByte(ImageOffset::LfBoost1, input) & 0x80) != 0; }
    void setNoiseGateOff(int input, bool off) { setOffBit(ImageOffset::NoiseGateTime1, input, off); }
    void setLfBoostOff(int input, bool off) { setOffBit(ImageOffset::LfBoost1, input, off); }

    std::uint16_t programLockMask() const;
    void setProgramLockMask(std::uint16_t mask);
    bool hasProgramPassword() const { return bytes[ImageOffset::ProgramPassword] != 0; }

  private:
    // Byte of side index 0..7 of a "[8]" field; std::out_of_range for another index.
    std::uint8_t sideByte(int base, int index) const;
    void setOffBit(int base, int index, bool off)
    {
        const std::uint8_t b = sideByte(base, index);
        (*this)[base + index] = static_cast<std::uint8_t>(off ? (b | 0x80) : (b & 0x7F));
    }
};

namespace ModVar {

// The fields of the image in device order (widths add up to 1920).
std::span<const RecordField> ImageLayout();

// Host copy -> device order. Never changes a value.
void PackDeviceImage(const DeviceImage& host, std::span<std::uint8_t, DeviceImage::Size> out);
// Device order -> host copy; the peak-limiter byte 2 of each output is clamped to value 20
// (bit 7 kept), the only value unpacking changes.
void UnpackDeviceImage(std::span<const std::uint8_t, DeviceImage::Size> in, DeviceImage& host);
std::array<std::uint8_t, DeviceImage::Size> PackDeviceImage(const DeviceImage& host);
DeviceImage UnpackDeviceImage(std::span<const std::uint8_t, DeviceImage::Size> in);

// Record offsets (device address = 192 + offset) of the fields written one by one;
// entries 1..27 (entry 0 unused).
enum ImageMapEntry : int {
    ImInputNames = 1,
    ImOutputNames,
    ImInputFirLength,
    ImInputFirNames,
    ImOutputFirBypass,
    ImOutputFirLength,
    ImOutputFirNames,
    ImHighPassType,
    ImHighPassFrequency,
    ImFirDesignType,
    ImFirLowPassFrequency,
    ImFirHighPassFrequency,
    ImFirDesignAttenuation,
    ImFirWindow,
    ImFirModeHighPassSlope,
    ImInputFirData1,
    ImOutputFirData1,
    ImInputFirMask,
    ImOutputFirMask,
    ImLowLatency,
    ImProgramPassword,
    ImProgramLockMask,
    ImCorrectionFlag,
    ImLatencyCompA,
    ImLatencyCompB,
    ImInputLatencyLinkMask,
    ImOutputLatencyLinkMask,
    ImageMapEntryCount = ImOutputLatencyLinkMask
};
const std::array<int, ImageMapEntryCount + 1>& ImageAddressMap();
inline constexpr int ImageBaseAddress = 192;

// The W device-order bytes of side channel c (0..7) of an interleaved array at base, as a
// single-channel write sends them to 192 + base + W * c.
std::vector<std::uint8_t> ChannelArrayBytes(const DeviceImage& host, int base, int channel);

// Name helpers over a record. Channel 0..15; names are single-byte (ANSI) characters.
std::string GetProgramName(const DeviceImage& image);
void SetProgramName(DeviceImage& image, const std::string& text);              // at most 16, space padded
std::string GetChannelName(const DeviceImage& image, int channel);             // "" outside 0..15
void SetChannelName(DeviceImage& image, const std::string& text, int channel); // at most 6 kept
std::string GetFirName(const DeviceImage& image, int channel);                 // "" outside 0..15
void SetFirName(DeviceImage& image, const std::string& text, int channel);     // at most 16 kept

// The image copies: one per device slot (0..32) and the scratch copy (an amplifier's record or
// a stored program read for checking before use).
struct ImageTables
{
    std::array<DeviceImage, DeviceSlotCount> device{};
    DeviceImage scratch{};
    void reset() { *this = ImageTables{}; }
};
ImageTables& imageTables();
DeviceImage& ImageOf(int device); // slot 0..32, else std::out_of_range
DeviceImage& ScratchImage();

// Device-slot forms of the name helpers over ImageOf(device).
std::string GetProgramName(int device);
std::string GetChannelName(int device, int channel);
void SetChannelName(int device, const std::string& text, int channel);
std::string GetFirName(int device, int channel);

} // namespace ModVar
