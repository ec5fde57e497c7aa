// Switching the corrected channel's processing off for a measurement and back as stored.
#include "correction/measure/ModMeasureProcesses.h"

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "platform/AppFolder.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace ModMeasure {

namespace {

// The high bit of a stored flag byte marks a process off, so adding it to a byte whose bit is
// clear switches that process off while keeping its other bits: a gate byte 0x05 is sent as 0x85.
constexpr std::uint8_t Off = 0x80;

bool IsOff(std::uint8_t flag)
{
    return (flag & Off) != 0;
}

// Reads from the amplifier's stored image only; nothing here writes the image, so a restore sends
// exactly what was stored before the measurement.
std::uint8_t B(int device, int offset)
{
    return ModVar::ImageOf(device)[offset];
}

// Each command overwrites LastSendResult, so after a series of sends only the last one's result is
// left there.
void Send(int device, std::uint8_t command, std::uint8_t d1, std::uint8_t d2 = 0, std::uint8_t d3 = 0,
          std::uint8_t d4 = 0)
{
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, command, d1, d2, d3, d4);
}

// A process whose stored flag already has the high bit is skipped in both directions, so restoring
// never switches on something the user had off. Switching off sends the stored flag plus Off with
// the neighbouring bytes as stored; restoring sends the stored flag unchanged.
void SwitchDynamics(int device, bool restore)
{
    namespace O = ImageOffset;
    const int inputs = ModDevice::GetInputCount(device);
    const int outputs = ModDevice::GetOutputCount(device);
    for (int i = 0; i < inputs; ++i) {
        const auto u = static_cast<std::uint8_t>(i);
        const std::uint8_t gate = B(device, O::NoiseGateTime1 + i);
        if (!IsOff(gate))
            Send(device, ModRxTx::CmdNoiseGate, u, B(device, O::NoiseGateTime2 + i),
                 restore ? gate : static_cast<std::uint8_t>(gate + Off),
                 B(device, O::NoiseGateThreshold + i));
        const std::uint8_t lf = B(device, O::LfBoost1 + i);
        if (!IsOff(lf))
            Send(device, ModRxTx::CmdLfBoost, u, restore ? lf : static_cast<std::uint8_t>(lf + Off),
                 B(device, O::LfBoost2 + i));
        // The compressor record is sent whole: inputs pass their own index, outputs pass o + 8,
        // the 0..15 numbering SendCmpRmsMis expects.
        if (!IsOff(B(device, O::InputCompressor3 + i)))
            SendCmpRmsMis(device, i, restore);
    }
    for (int o = 0; o < outputs; ++o) {
        const std::uint8_t limiter = B(device, O::PeakLimiter2 + o);
        if (!IsOff(limiter))
            Send(device, ModRxTx::CmdPeakLimiter, static_cast<std::uint8_t>(o),
                 B(device, O::PeakLimiter1 + o), restore ? limiter : static_cast<std::uint8_t>(limiter + Off),
                 B(device, O::PeakLimiter3 + o));
        if (!IsOff(B(device, O::OutputCompressor3 + o)))
            SendCmpRmsMis(device, o + 8, restore);
    }
}

} // namespace

// Type 1 gives IIR only, 0 FIR only, 2 both; any other value gives neither.
CorrectionSections CorrectionSections::OfType(int correctionType)
{
    return {correctionType == 1 || correctionType == 2, correctionType == 0 || correctionType == 2};
}

// Measure mode checks the EQ for every channel and the FIR only for an input. Verify mode follows
// the correction's sections, and an output's FIR only when its crossover mode is 1. A channel
// outside 0..15 gets only dynamics checked in verify mode.
OpeningOptions InitialOptions(int channel, int mode, int xoverMode, CorrectionSections corrected)
{
    OpeningOptions o;
    o.options[OptionDynamics] = true;
    const bool input = channel >= 0 && channel < 8;
    const bool output = channel >= 8 && channel < 16;
    if (mode == ModeMeasure) {
        o.options[OptionIir] = true;
        o.firShown = input;
        o.options[OptionFir] = o.firShown;
        return o;
    }
    o.options[OptionIir] = corrected.iir && (input || output);
    o.firShown = corrected.fir && (input || (output && xoverMode == 1));
    o.options[OptionFir] = o.firShown;
    return o;
}

// Inputs and outputs share one record layout: b[0] picks the group and b[1] the channel within it.
// For channel 10: b[0] = 1, b[1] = 2, and the Output offsets + 2 are read. Byte 9 alone is indexed
// by the full 0..15 channel.
void SendCmpRmsMis(int device, int channel, bool restore)
{
    namespace O = ImageOffset;
    if (channel < 0 || channel > 15)
        return;
    const bool input = channel < 8;
    const int c = input ? channel : channel - 8;
    std::array<std::uint8_t, 9> b{};
    b[0] = input ? 0 : 1;
    b[1] = static_cast<std::uint8_t>(c);
    b[2] = B(device, (input ? O::InputCompressor2 : O::OutputCompressor2) + c);
    b[3] = restore ? B(device, (input ? O::InputCompressor3 : O::OutputCompressor3) + c) : 133;
    b[4] = B(device, (input ? O::InputCompressor1 : O::OutputCompressor1) + c);
    b[5] = B(device, (input ? O::InputCompressor4 : O::OutputCompressor4) + c);
    b[6] = B(device, (input ? O::InputCompressor5 : O::OutputCompressor5) + c);
    b[7] = B(device, (input ? O::InputCompressor6 : O::OutputCompressor6) + c);
    b[8] = B(device, O::CompressorByte9 + channel);
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdCompressor, {}, b);
}

// The dynamics are switched before the EQ and FIR bits, for every input and output of the model,
// not only the measured channel.
void BypassProcesses(int device, int channel, int mode, bool restore, const ProcessOptions& options)
{
    namespace O = ImageOffset;
    if (options[OptionDynamics])
        SwitchDynamics(device, restore);
    const bool input = channel >= 0 && channel < 8;
    const bool output = channel >= 8 && channel < 16;
    const int c = input ? channel : channel - 8;
    if (options[OptionIir] && (input || output)) {
        // Bit c of the bypass mask: for output channel 11, c = 3, and a mask byte 0b00001000 gives
        // stored = 1.
        const int stored = (B(device, input ? O::InputEqBypass : O::OutputEqBypass) >> c) & 1;
        // When switching off, measure mode sends 1 and verify mode sends 0; restoring sends the
        // stored bit.
        const int state = restore ? stored : (mode == ModeMeasure ? 1 : 0);
        Send(device, ModRxTx::CmdEqBypass, input ? 0 : 1, static_cast<std::uint8_t>(c),
             static_cast<std::uint8_t>(state));
    }
    if (options[OptionFir] && input) {
        const int stored = (B(device, O::InputFirBypass) >> c) & 1; // 1 = FIR off
        const int state = restore ? stored : (mode == ModeMeasure ? 1 : 0);
        Send(device, ModRxTx::CmdFirEnable, 0, static_cast<std::uint8_t>(c),
             static_cast<std::uint8_t>(state));
    }
    // An output's FIR is its crossover: only switched on, for a verify measurement, in FIR mode.
    if (options[OptionFir] && output && mode == ModeVerify && B(device, O::XoverMode + c) == 1) {
        // Only ever sent as 0 (FIR on) or as stored, never 1, so an output's crossover is not
        // removed by this call.
        const int stored = (B(device, O::OutputFirBypass) >> c) & 1; // 1 = FIR off
        Send(device, ModRxTx::CmdFirEnable, 1, static_cast<std::uint8_t>(c),
             static_cast<std::uint8_t>(restore ? stored : 0));
    }
}

// 8.686 is about 20 / ln 10, so this is 20·log10(peak): a peak of 0.5 gives −6.02, rounded to −6.
// A NaN peak also fails the test below.
bool PeakLevelDb(float peak, int& db)
{
    if (!(peak > 0.0f))
        return false;
    const double v = 8.686 * std::log(static_cast<double>(peak));
    db = static_cast<int>(std::nearbyint(v)); // the default rounding mode: halves to even
    return true;
}

std::string PeakCaption(float peak)
{
    int db = 0;
    return PeakLevelDb(peak, db) ? "Peak Level = " + std::to_string(db) + " dB" : "Peak Level = --";
}

// A peak of 0.0001 is −80 dBFS, below −70, so it counts as nothing heard; a zero or NaN peak does
// too.
bool HeardNothing(float peak)
{
    return !(peak > 0.0f) || 20.0 * std::log10(static_cast<double>(peak)) < NoSignalDbfs;
}

// One decimal place: a peak of 0.5 prints "-6.0 dBFS".
std::string PeakDbfsText(float peak)
{
    if (!(peak > 0.0f))
        return "nothing at all (every sample 0)";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
    return text;
}

std::string NoSignalCause(float peak)
{
    return "No signal reached the microphone input: the loudest sound recorded was " + PeakDbfsText(peak) +
           ". Check the microphone, the input and output chosen, and that the amplifier channel passes "
           "sound.";
}

// State 2 is reported whatever the progress; otherwise a progress of 0 or less means no sound
// arrived at all.
std::string TimeOutCause(int state, int progress)
{
    if (state == 2)
        return "Computing the impulse response did not finish in time.";
    if (progress <= 0)
        return "The sound card has not delivered any sound since START: another program may be using it, or "
               "its driver has stopped.";
    return "The sound card delivered only " + std::to_string(progress) + " % of the run in time.";
}

// Both test-signal files sit in the TS folder under the program folder.
std::filesystem::path SweepFile()
{
    return AppFolder::JoinAnyCase("\\TS\\SW.wav");
}

std::filesystem::path InverseSweepFile()
{
    return AppFolder::JoinAnyCase("\\TS\\ISW.wav");
}

} // namespace ModMeasure
