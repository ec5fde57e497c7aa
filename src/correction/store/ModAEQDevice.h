// What the corrected channel can take, its two on/off switches, and the store of a correction into it.
#pragma once

#include "correction/engine/AeqParams.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ModAEQDevice {

inline constexpr int Locked = 255;
inline constexpr int Free = 0;
inline constexpr int FirTableTaps = 512;
inline constexpr int InputPeqBands = 12;
inline constexpr int OutputPeqBands = 8;

// What the edit window's AEQ button found when it opened the wizard for a channel.
struct ChannelAccess
{
    int LockedPeqCount = 0; // input: bands taken by groups (0..12); output: 8 when its PEQ is locked
    int FirUnavailable = 0; // 255 when the channel's FIR may not take a correction
};

// --- Limits ----------------------------------------------------------------------------------
int GetFreePeqCount(int channel, const ChannelAccess& access);
int GetFirLength(int device, int channel);
// The free band count of the channel; also sets the IIR design's rate and gain limits.
int GetMaxIirFilters(int channel, const ChannelAccess& access, aeq::IirParams& iir);
int GetMaxFirTaps(int device, int channel);

// --- Bypass bits (1 = section off) -------------------------------------------------------------
int GetIirEnabled(int device, int channel);
int GetFirEnabled(int device, int channel);
void SetIirEnabled(int device, int channel, int state);
void SetFirEnabled(int device, int channel, int state);

// --- Lock tests (Locked or Free) ----------------------------------------------------------------
int GetFirLock(int device, int channel, const ChannelAccess& access);
int GetIirLock(int channel, const ChannelAccess& access);
bool IsOutputFirMode(int device, int channel);

// --- FIR upload ------------------------------------------------------------------------------
// The upload refuses before anything is written when the source is empty, longer than the tap
// table, or cannot be analysed; the text says why.
struct FirUploadResult
{
    bool ok = false;
    bool sendFailed = false; // prepared, but a write to the amplifier failed
    std::string error;
};

// Scale factor that brings the largest tap magnitude to 4.0 (1.0 when it is not above).
double FirScale(std::span<const double> taps);
// A LISTEN file's 24-bit tap words as coefficients.
std::vector<double> TapsFromWords(std::span<const std::int32_t> words);

// Uploads the taps into the channel and copies the result to its linked channels. An input's
// taps are scaled in place (the caller keeps what was stored); an output's are left as given.
FirUploadResult StoreFirCorrection(int device, int channel, std::vector<double>& taps);

// --- IIR upload ------------------------------------------------------------------------------
// Parallel arrays: frequency in Hz, gain code (dB = code / 2 - 15), Q code.
struct IirBands
{
    std::vector<int> Frequency{0};
    std::vector<int> Gain{0};
    std::vector<int> Q{0};
};

// The PEQ bands of the channel the filters go to, in order (an input skips group bands).
std::vector<int> IirTargetBands(int device, int channel, const ChannelAccess& access);
// Writes the filters into the free bands (extra filters are dropped, codes clamped), switches
// the unused bands off when asked, and redraws the channel. False when a send failed.
bool StoreIirCorrection(int device, int channel, const IirBands& bands, bool resetUnused,
                        const ChannelAccess& access);

// --- Store ---------------------------------------------------------------------------------
enum class StoreOutcome { Stored, Declined, Locked, Failed };

struct StoreRequest
{
    int device = 0;
    int channel = 0;
    int correctionType = 0; // 0 FIR, 1 IIR, 2 FIR+IIR
    bool listenPage = false;
    bool resetUnused = false;
    ChannelAccess access;
    std::vector<double>* firTaps = nullptr; // AEQ page: the engine's taps (an input's are scaled)
    std::vector<std::int32_t> listenWords;  // LISTEN page: the file's tap words
    IirBands iir;
};

// Writes the parts the correction type asks for and the locks allow, asks before a FIR
// crossover is overwritten, and reports: "Successfully stored" (AEQ page) only after every part
// was written, "Can't Store. Filter(s) Locked." when nothing could be written, the reason when a
// part failed.
StoreOutcome StoreCorrection(StoreRequest& request);

} // namespace ModAEQDevice
