// What the correction may use of one amplifier channel: the launch check, the capability rule, the
// DEVICE panel captions and the LISTEN page's bypass states.
#pragma once

#include <optional>
#include <string>

namespace AeqChannel {

// The channel's filter resources the correction cannot use, worked out when the wizard is asked to
// open. LockedPeqCount: input bands (0..12) carrying group bands; an output: 8 when its PEQ is
// locked. FirUnavailable: 255 when the FIR block cannot take a correction.
struct Resources
{
    int LockedPeqCount = 0;
    int FirUnavailable = 0;
};

inline constexpr const char* NotAvailableText = "Filters not available for AEQ";
inline constexpr const char* MessageTitle = "AEQ";

// The AEQ button's check: the resources, or nothing when neither PEQ bands nor the FIR is left
// (the caller then shows NotAvailableText).
std::optional<Resources> CheckLaunch(int device, int channel);

// 0 FIR only, 1 IIR only, 2 FIR and IIR.
enum Capability : int { FirOnly = 0, IirOnly = 1, FirAndIir = 2 };
int GetCorrectionCapability(const Resources& r, int device, int channel);

// The correction type the page keeps when the channel does not allow the chosen one; -1 when the
// chosen one is allowed.
int AllowedCorrectionType(int capability, int currentType);

// The channel as the wizard names it: "Inp CH-A" .. "Inp CH-H", "Out CH-1" .. "Out CH-8"; empty
// outside 0..15.
std::string ChannelName(int channel);

struct DevicePanel
{
    std::string Channel; // "Inp CH-A" .. "Out CH-8"
    std::string Iir;     // "Max 12 PEQ" or "Not Available"
    std::string Fir;     // "Max 512 Taps" or "Not Available"
    int PeqCount = 0;
    int Taps = 0;
};
DevicePanel ShowDevicePanel(const Resources& r, int device, int channel);

// The LISTEN page's buttons: lit while the block is in use (its bypass bit clear). FirShown is
// false for an output whose crossover is not in FIR mode.
struct BypassButtons
{
    bool IirLit = false;
    bool FirShown = false;
    bool FirLit = false;
};
std::optional<BypassButtons> ShowBypassButtons(int device, int channel);

} // namespace AeqChannel
