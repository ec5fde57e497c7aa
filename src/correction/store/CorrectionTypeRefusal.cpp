// The message that refuses a correction type the channel cannot take, with the channel's reason.
#include "correction/store/CorrectionTypeRefusal.h"

#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"

namespace CorrectionTypeRefusal {

namespace {

// The crossover mode index whose name is shown as the one that lets an output's FIR take a
// correction.
constexpr int FirModeOfXover = 1;

// The cause follows after a blank line; an empty cause leaves the text alone.
std::string WithCause(const char* text, const std::string& cause)
{
    return cause.empty() ? std::string(text) : std::string(text) + "\n\n" + cause;
}

} // namespace

// Gives an empty cause for a channel that takes both FIR and IIR, or one whose panel shows no
// name.
std::string Cause(const AeqChannel::Resources& r, int device, int channel)
{
    const int capability = AeqChannel::GetCorrectionCapability(r, device, channel);
    if (capability == AeqChannel::FirAndIir)
        return {};
    const std::string name = AeqChannel::ShowDevicePanel(r, device, channel).Channel;
    if (name.empty())
        return {};
    const bool output = channel >= 8;
    if (capability == AeqChannel::IirOnly) {
        if (!output)
            return name + ": its FIR is locked.";
        // Outputs index the crossover by output number: channel 10 reads the mode of output 2.
        const int mode = ModVar::ImageOf(device).xoverMode(channel - 8);
        const std::string modeName(CaptionTables::XoverModeNames[static_cast<std::size_t>(mode)]);
        const std::string fir(CaptionTables::XoverModeNames[FirModeOfXover]);
        // Mode 2 means the FIR is taken by the crossover itself; any other mode is named as the
        // mode the crossover is in.
        const std::string held = mode == 2 ? ": its FIR holds the " + modeName + " crossover"
                                           : ": its crossover is in " + modeName + " mode";
        return name + held + ". The correction uses an output's FIR only when the crossover mode is " + fir +
               ".";
    }
    // Reached for every capability other than IirOnly and FirAndIir.
    if (!output)
        return name + ": every PEQ band is locked.";
    // An output already in the FIR crossover mode lacks IIR only because its PEQ is locked; any
    // other mode is reported as unknown.
    if (ModVar::ImageOf(device).xoverMode(channel - 8) == FirModeOfXover)
        return name + ": its PEQ is locked.";
    return name + ": its crossover mode is unknown.";
}

// FIR+IIR (type 2) needs both parts; FIR (0) is refused only on IirOnly and IIR (1) only on
// FirOnly. Type 0 on FirAndIir gives nullopt. The second field names the part that is missing.
std::optional<Message> Refusal(int type, int capability, const std::string& cause)
{
    if (type == 2 && capability != AeqChannel::FirAndIir)
        return Message{WithCause("Can't select FIR+IIR option, the device has no FIR or IIR filters", cause),
                       "FIR"};
    if (type == 0 && capability == AeqChannel::IirOnly)
        return Message{WithCause("Can't select FIR or FIR+IIR option, the device has no FIR filters", cause),
                       "FIR"};
    if (type == 1 && capability == AeqChannel::FirOnly)
        return Message{WithCause("Can't select IIR or FIR+IIR option, the device has no IIR filters", cause),
                       "IIR"};
    return std::nullopt;
}

} // namespace CorrectionTypeRefusal
