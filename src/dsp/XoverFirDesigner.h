// Crossover FIR designer: the phase-linearising FIR of an output's IIR high and low pass.
#pragma once

#include <filesystem>
#include <vector>

#include "dsp/SysData.h"

// An output in crossover mode MIR runs its IIR high and low pass followed by an FIR from this
// designer. The FIR undoes the non-linear phase of the two filters, leaving their magnitude and
// a pure delay: it is the time-reversed phase of the filters' poles (the numerators of every
// crossover slope are linear-phase already), delayed to the latency tap and faded out towards
// both ends (the system data's taper), with unit gain at DC. Where the filters delay more than
// the taps before the main tap can make up for (steep, low crossovers), the phase advance is
// limited (the system data's advance limit), so the phase is straightened only partly there
// while the FIR's magnitude stays within about half a dB of flat. A low and a high pass of the same
// slope and frequency on two outputs have the same poles, hence the same FIR, so their sum stays
// the flat all-pass sum of the pair, now with linear phase.
//
// The sections are designed by ModFilter exactly as the response curves draw them, at 48 or
// 96 kHz.
class XoverFirDesigner
{
  public:
    explicit XoverFirDesigner(int sampleRate = 48000);

    void setSampleRate(int sampleRate) { rate_ = sampleRate; }
    int sampleRate() const { return rate_; }

    // Loads the system data file; 0 (SysDataFile::Result::Loaded) when loaded. On failure the
    // designer keeps what it had (nothing at start) and every design fails until a load
    // succeeds.
    int loadSystemData(const std::filesystem::path& path);
    // Installs tables directly (tests, tools).
    void setSystemData(const SysData& data);
    bool loaded() const { return loaded_; }

    // Designs the FIR of `taps` taps for a high pass (slope code 0..15, 15 for every NXF slope,
    // frequency, Q) and a low pass, with the "Low Latency" option 0 or 1, at sampleRate (48000
    // or 96000). Returns the latency in samples (the main tap) or 0 when nothing was designed:
    // tables not loaded, a rate, tap count, slope code, frequency or Q out of range, or both
    // filters without stages (Bypass) - the caller then uses a unit impulse with latency 0.
    int design(int taps, int hpSlope, double hpFrequency, double hpQ, int lpSlope, double lpFrequency,
               double lpQ, int lowLatency, int sampleRate);

    // The coefficients of the last successful design, one per tap, each well inside -4..4.
    const std::vector<double>& coefficients() const { return coeffs_; }

  private:
    int rate_;
    bool loaded_ = false;
    SysData data_;
    std::vector<double> coeffs_;
};
