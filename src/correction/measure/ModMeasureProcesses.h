// Switching the corrected channel's processing off for a measurement and back as stored.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace ModMeasure {

// The measurement dialog's mode.
enum MeasureMode : int { ModeMeasure = 0, ModeVerify = 1 };

enum ProcessOption : int { OptionDynamics = 0, OptionIir = 1, OptionFir = 2 };
using ProcessOptions = std::array<bool, 3>;

// The sections of the channel the correction a verify measurement checks uses (what its store
// wrote): a verify measurement measures through them.
struct CorrectionSections
{
    bool iir = false;
    bool fir = false;
    static CorrectionSections OfType(int correctionType); // 0 FIR, 1 IIR, 2 FIR+IIR
};

// The options a dialog opens with, and whether the "FIR FILTERS" row is shown. In verify mode the
// sections the correction uses are checked, so that they are switched on for the measurement: the
// EQ, and the FIR of an input or of an output whose crossover mode (xoverMode, 0 IIR, 1 FIR, 2 MIR)
// is FIR. An output's FIR is never offered for switching off: on an output it is the crossover, and
// switching it off would send full-range signal to a driver.
struct OpeningOptions
{
    ProcessOptions options{};
    bool firShown = false;
};
OpeningOptions InitialOptions(int channel, int mode, int xoverMode = 0, CorrectionSections corrected = {});

// The RMS compressor record of a channel (0..7 inputs, 8..15 outputs) with its flag byte
// forced off (133) or as stored; any other channel sends nothing.
void SendCmpRmsMis(int device, int channel, bool restore);

// Switches the groups whose option is set off (restore false) or back to their stored state.
// Dynamics: noise gate, LF boost and compressor of every input of the model, then peak limiter
// and compressor of every output; a process already off is left alone both ways. Then the
// channel's EQ bypass bit, then its FIR bit: an input's, and in verify mode (switched on, never
// off) that of an output in FIR crossover mode. The amplifier's stored image is only read.
void BypassProcesses(int device, int channel, int mode, bool restore, const ProcessOptions& options);

// What a measuring dialog switched off, so that it is switched back exactly once however the
// dialog ends.
class ProcessSwitch
{
  public:
    void off(int device, int channel, int mode, const ProcessOptions& options)
    {
        device_ = device;
        channel_ = channel;
        mode_ = mode;
        options_ = options;
        off_ = true;
        BypassProcesses(device, channel, mode, false, options);
    }
    // Back to the stored state; nothing when nothing is off.
    void restore()
    {
        if (!off_)
            return;
        off_ = false;
        BypassProcesses(device_, channel_, mode_, true, options_);
    }
    bool isOff() const { return off_; }
    const ProcessOptions& options() const { return options_; }

  private:
    int device_ = 0, channel_ = 0, mode_ = ModeMeasure;
    ProcessOptions options_{};
    bool off_ = false;
};

// 8.686 x ln(peak) rounded to a whole number, halves to even; no value for a peak of 0 or less.
bool PeakLevelDb(float peak, int& db);
// "Peak Level = -6 dB", or "Peak Level = --" while the input is silent.
std::string PeakCaption(float peak);

// Below this peak (dBFS) the microphone input heard no sweep: what came back is noise or nothing.
inline constexpr double NoSignalDbfs = -70.0;
bool HeardNothing(float peak);
// "-93.4 dBFS", or "nothing at all (every sample 0)" for a peak of 0.
std::string PeakDbfsText(float peak);
// Why a run came to nothing, for beside the short texts "Error" and "timeout": no signal reached
// the microphone input, with how loud what came back was.
std::string NoSignalCause(float peak);

// Why a run did not end in time, from the engine's state (1 playing, 2 computing) and progress.
std::string TimeOutCause(int state, int progress);

// The test-signal files the measurement plays and divides by (written when missing).
std::filesystem::path SweepFile();
std::filesystem::path InverseSweepFile();

} // namespace ModMeasure
