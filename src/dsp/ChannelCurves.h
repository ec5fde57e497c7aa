// The response curve of each PEQ band and crossover filter of a channel, read from the device image.
#pragma once

#include "core/StepTables.h"
#include "dsp/Sections.h"

#include <array>
#include <cstdint>
#include <span>

// A decoded PEQ band, crossover filter or group band.
struct PeqBandParams
{
    double Frequency = 0.0; // Hz
    double Gain = 0.0;      // dB
    double Q = 0.0;
    std::int16_t Type = 0;   // PeqFilterType of a band, XoverSlope of a crossover filter
    std::int16_t Bypass = 0; // 1 = bypassed
};

// PEQ band types with a design; 17 ("Custom") and above have none and draw flat.
inline constexpr int PeqTypeBell = 0;
inline constexpr int PeqTypeLastShelf = 6;
inline constexpr int PeqTypeBandPass = 13;
inline constexpr int PeqTypeNotch = 14;
inline constexpr int PeqTypeAllPass1 = 15;
inline constexpr int PeqTypeAllPass2 = 16;
inline constexpr int PeqTypeCount = 17;

// Crossover slopes with a design: 0 Bypass, 1..12 section cascades, 15..22 NXF all-pass pairs.
inline constexpr int XoverSlopeBypass = 0;
inline constexpr int XoverSlopeLastCascade = 12;
inline constexpr int XoverSlopeFirstNxf = StepTables::FirstNxfSlope;
inline constexpr int XoverSlopeLastNxf =
    XoverSlopeFirstNxf + static_cast<int>(StepTables::NxfQTable.size()) - 1;

inline constexpr int XoverModeIir = 0;
inline constexpr int XoverModeFir = 1;
inline constexpr int XoverModeMir = 2;

// The sections of a crossover filter: up to four in cascade, or an NXF pair (A first-order
// all pass, B second-order all pass).
struct XoverDesignResult
{
    std::array<SectionCoefficients, 4> sections{PassThroughSection, PassThroughSection, PassThroughSection,
                                                PassThroughSection};
    int count = 0;    // sections in cascade; 0 for Bypass, an NXF pair or an unknown slope
    bool nxf = false; // sections[0], sections[1] form an NXF pair
};

// The grid's trigonometric terms at the current section rate (96 or 48 kHz), built once.
const GridTrig& ResponseGridTrig();

namespace ModGraph {

// The working sections of the last designs (the PEQ band's and the crossover filter's).
extern SectionCoefficients PeqSection;
extern std::array<SectionCoefficients, 4> XoverSections;

// Q of a band from its type and Q code (ModCommon::PeqQOfCode). A code outside the editors'
// 0..100 (from an amplifier or a file) is clamped into it.
double PeqBandQ(int type, int qCode);
// Decodes the five band bytes: Hz = high * 256 + low; dB = (gain AND 0x7F) / 2 - 15; bit 7 of
// the gain code = bypassed.
PeqBandParams DecodePeqBand(int type, int freqHigh, int freqLow, int qCode, int gainCode);

// The section that draws a band of this type; an undefined type draws flat (pass-through).
SectionCoefficients DesignPeqSection(const PeqBandParams& band);
// True when the band leaves the sound as it is: bypassed, a 0 dB bell or shelf, an undefined type.
bool IsFlatPeqBand(const PeqBandParams& band);
// The sections of a crossover filter; kind 1 low pass, 0 high pass. An undefined slope gives
// no section (drawn as Bypass).
XoverDesignResult DesignXoverFilter(const PeqBandParams& filter, int kind);

// Band 0..11 of an input (channel 0..7) or 12..19 of an output (channel 8..15). A device,
// band or channel outside these ranges reads as an empty record (Bell at 0 Hz, 0 dB, bypassed).
PeqBandParams ReadPeqBand(int device, int band, int channel);
// Crossover filter of output channel 8..15: filter 0 high pass, any other value low pass.
// Crossover mode FIR (or any mode but IIR and MIR), or a device or channel out of range,
// reads as an all-zero record (Bypass).
PeqBandParams ReadXoverFilter(int device, int filter, int channel);

// Band slot of (channel, band) in the 160-slot numbering; -1 when the pair does not exist.
int PeqBandSlot(int channel, int band);

// How a band curve keeps its phase: channel bands in radians, unwrapped over the curve; group
// bands in degrees, each point as evaluated.
enum class BandPhaseForm { RadiansUnwrapped, Degrees };

// Designs PeqSection for the band and evaluates it over the grid: a bypassed band is 0 dB and
// 0 phase; an all-pass band has only a phase; 0 Hz gives 0 and 0. Returns true when the band
// is flat (bypassed or a pass-through section) and both curves were filled with zeros.
bool EvaluatePeqBand(const PeqBandParams& band, std::span<float> magDb, std::span<float> phase,
                     BandPhaseForm form);

// Designs PeqSection and fills the band's slot of PeqBandCurves. The curve is evaluated only
// when the band's decoded fields (or the rate) differ from those it was last computed from; a
// flat band (bypassed, or a pass-through section) clears its slot. Out-of-range arguments are
// ignored.
void ComputePeqBandCurve(int device, int band, int channel);
// Designs XoverSections and fills the filter's entry of XoverCurves (filter 0 high pass,
// 1 low pass, output channel 8..15), again only when the filter changed. Out-of-range
// arguments are ignored.
void ComputeXoverCurve(int device, int filter, int channel);

} // namespace ModGraph
