// Captions of coded values (filter types, slopes, sources, units, meter points, ...) and the
// dB labels of the group graph.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace CaptionTables {

using Captions = std::span<const std::string_view>;

inline constexpr std::array<std::string_view, 18> PeqTypeShortNames{
    "Bell", "HSh1", "HSh2", "HShQ", "LSh1", "LSh2",  "LShQ", "LP-1", "LP-2",
    "LP-Q", "HP-1", "HP-2", "HP-Q", "BP",   "Notch", "AP-1", "AP-2", "Custom"};

inline constexpr std::array<std::string_view, 17> PeqTypeLongNames{"Bell",
                                                                   "Hi-Shelving 1st order",
                                                                   "Hi-Shelving 2nd order",
                                                                   "Hi-Shelving Q",
                                                                   "Lo-Shelving 1st order",
                                                                   "Lo-Shelving 2nd order",
                                                                   "Lo-Shelving Q",
                                                                   "Low Pass 1st order",
                                                                   "Low Pass 2nd order",
                                                                   "Low Pass Q",
                                                                   "High Pass 1st order",
                                                                   "High Pass 2nd order",
                                                                   "High Pass Q",
                                                                   "Band Pass",
                                                                   "Notch",
                                                                   "All Pass 1st order",
                                                                   "All Pass 2nd order"};

// Codes 13 and 14 are not offered: their captions are a single blank.
inline constexpr std::array<std::string_view, 23> XoverSlopeNames{"Bypass",
                                                                  "- 6 dB/oct BW",
                                                                  "-12dB/oct BW",
                                                                  "-12dB/oct LR",
                                                                  "-12dB/oct BS",
                                                                  "-18dB/oct BW",
                                                                  "-24dB/oct BW",
                                                                  "-24dB/oct LR",
                                                                  "-24dB/oct BS",
                                                                  "-36dB/oct BW",
                                                                  "-36dB/oct LR",
                                                                  "-48dB/oct BW",
                                                                  "-48dB/oct LR",
                                                                  " ",
                                                                  " ",
                                                                  "-40dB NXF",
                                                                  "-45dB NXF",
                                                                  "-50dB NXF",
                                                                  "-55dB NXF",
                                                                  "-60dB NXF",
                                                                  "-65dB NXF",
                                                                  "-70dB NXF",
                                                                  "<-75dB NXF"};

inline constexpr std::array<std::string_view, 3> XoverModeNames{"IIR", "FIR", "MIR"};

inline constexpr std::array<std::string_view, 5> FirDesignTypeNames{"Low Pass", "High Pass", "Band Pass",
                                                                    "Bypass", "External"};

inline constexpr std::array<std::string_view, 11> FirWindowTypeNames{"Rect",
                                                                     "Kaiser",
                                                                     "Sinc",
                                                                     "Hanning",
                                                                     "Hamming",
                                                                     "Blackman",
                                                                     "Blackman -Harris",
                                                                     "Blackman -Nuttal",
                                                                     "Nuttal",
                                                                     "Kaiser -Bessel",
                                                                     "Sine"};

// Speaker-drive captions: the first table for most models, the second for "XRA4-Ivor" (model
// type 13), the third for "XRA4-Kovo" (model type 12).
inline constexpr std::array<std::array<std::string_view, 4>, 3> SpeakerDriveCaptions{{
    {"Normal", "100 V", "70 V", "2 Ohm"},
    {"8 Ohm", "4 Ohm", "100 V", "70 V"},
    {"8 Ohm", "4 Ohm", "100V (Hi-Z)", "70V (Hi-Z)"},
}};

inline constexpr std::array<std::string_view, 4> InputSourceNames{"Analog", "Digital", "DANTE", "None"};
inline constexpr std::array<std::string_view, 2> NoiseTypeNames{"White Noise", "Pink Noise"};
inline constexpr std::array<std::string_view, 3> LinkKindNames{"USB", "WLAN", "LAN"};

inline constexpr std::array<std::string_view, 3> InputMeterPointNames{"Before Gain", "Before Compressor",
                                                                      "After Compressor"};
inline constexpr std::array<std::string_view, 3> OutputMeterPointNames{"Before Gain", "Before Compressor",
                                                                       "After Process"};
inline constexpr std::array<std::string_view, 3> InputMeterPointBanners{
    "------------ Meter BG --------------", "------------ Meter BC --------------",
    "------------ Meter AC --------------"};
inline constexpr std::array<std::string_view, 3> OutputMeterPointBanners{
    "------------ Meter BG --------------", "------------ Meter BC --------------",
    "------------ Meter AP --------------"};
inline constexpr std::array<std::string_view, 3> GroupMeterPointNames{
    "VuMeter Before Gain", "VuMeter Before Compressor", "VuMeter After Compressor"};

// Indexed by OutputUnit - 2 (2 Vrms, 3 Watt by speaker drive, 4 Watt at 8 ohm, 5 dBu).
inline constexpr std::array<std::string_view, 4> OutputUnitCaptions{
    "Output units: Volt rms", "Output units: Watt", "Output units: Watt", "Output units: dBu"};

inline constexpr std::array<std::string_view, 2> ThresholdUnitCaptions{"UNIT: dBu", "UNIT: Volt"};
inline constexpr std::array<std::string_view, 6> CompressorAutoCaptions{
    "AUTO CMP", "AUTO KNEE", "AUTO MAKEUP", "AUTO CMP", "AUTO KNEE", "AUTO MAKEUP"};

// 0..7 the inputs A..H, 8..15 the outputs 1..8.
inline constexpr std::array<std::string_view, 18> ChannelLetters{"A", "B", "C", "D", "E", "F", "G", "H", "1",
                                                                 "2", "3", "4", "5", "6", "7", "8", "R", "G"};

// "&&" shows as a single "&" in a button caption.
inline constexpr std::array<std::string_view, 8> ChannelPairCaptions{"A&&B", "C&&D", "E&&F", "G&&H",
                                                                     "1&&2", "3&&4", "5&&6", "7&&8"};

inline constexpr std::array<std::string_view, 2> OffOnCaptions{"OFF", "ON"};
inline constexpr std::array<std::string_view, 4> MeasureModeCaptions{"MEASURE", "MIC TEST", "VERIFY", "SHOW"};

inline constexpr int GraphScaleLabelCount = 168;
// dB labels of the group graph: index 42 z + 7 s + j for scale z (0..3: 5, 10, 15, 20 dB per
// division), offset s (0..5) and row j (0..6, top first).
const std::array<std::string, GraphScaleLabelCount>& GraphScaleLabels();

// Element `index` of a caption table; "" for an index outside it. Use it whenever the index
// comes from an amplifier or a file.
std::string_view CaptionAt(Captions table, int index);

// Speaker-drive caption of `code` (0..3) for a device of `modelType`; "" for another code.
std::string_view SpeakerDriveCaption(int modelType, int code);
// Which SpeakerDriveCaptions table a model uses (0, 1 or 2).
int SpeakerDriveTableOf(int modelType);
// Noise type byte of the settings: 0 is white, any other value pink.
std::string_view NoiseTypeName(int noiseType);
// Link kind of a device entry: 0 USB, 1 WLAN, 2 LAN; anything else is a network link.
std::string_view LinkKindName(int linkKind);
// Meter points 0..2; a point outside the range (from a file) counts as 2.
int ClampMeterPoint(int point);
std::string_view InputMeterPointName(int point);
std::string_view OutputMeterPointName(int point);
std::string_view GroupMeterPointName(int point);
// Output unit 2..5; a unit outside the range counts as 5 (dBu).
int ClampOutputUnit(int unit);
std::string_view OutputUnitCaption(int unit);

} // namespace CaptionTables
