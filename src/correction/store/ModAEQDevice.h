// What the corrected channel can take, its two on/off switches, and the store of a correction into it.
#pragma once

#include "core/DeviceTable.h"
#include "correction/engine/AeqParams.h"
#include "device/CorrectionWrites.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DeviceImage;
struct DeviceRecord;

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

// The IIR design's rate and gain limits every channel takes.
void HoldIirLimits(aeq::IirParams& iir);

// --- Limits ----------------------------------------------------------------------------------
int GetFreePeqCount(int channel, const ChannelAccess& access);
int GetFirLength(int device, int channel);
// The free band count of the channel; also sets the IIR design's rate and gain limits.
int GetMaxIirFilters(int channel, const ChannelAccess& access, aeq::IirParams& iir);
int GetMaxFirTaps(int device, int channel);

// --- Bypass bits (1 = section off) -------------------------------------------------------------
// Despite their names these read and write the EQ and FIR bypass bits: 1 means the section is
// switched off (bypassed), 0 that it is on.
int GetIirEnabled(int device, int channel);
int GetFirEnabled(int device, int channel);
// True when the bit reached the amplifier (or nothing had to be sent, the slot being off-line).
bool SetIirEnabled(int device, int channel, int state);
bool SetFirEnabled(int device, int channel, int state);

// The taps the channel's FIR plays: those it holds while it may take a correction and is switched
// on, else 0.
int GetFirTapsPlayed(int device, int channel, const ChannelAccess& access);

// A check sum of what the channel plays of a correction as the records hold it: its FIR taps and
// length and its PEQ bands, not its switches. Equal before and after, nothing changed them.
std::uint32_t CorrectionPrint(int device, int channel);
// The same of one channel of an image and a record that need not be the slot's.
std::uint32_t CorrectionPrint(const DeviceImage& image, const DeviceRecord& record, int channel);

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
    std::vector<int> written; // the channels written whole, in the order written
    int cutOff = -1;          // the channel whose writes failed: it may hold part of the taps
};

// Scale factor that brings the largest tap magnitude to 4.0 (1.0 when it is not above).
double FirScale(std::span<const double> taps);
// Why these taps may not go to a channel (none, more than the table takes, a value that is not a
// number, every tap at full scale); empty when they may.
std::string FirTapsRefusal(std::span<const double> taps);
// A LISTEN file's 24-bit tap words as coefficients.
std::vector<double> TapsFromWords(std::span<const std::int32_t> words);
// The channel's FIR table as the upload writes it for these taps: 3 bytes a tap, high first,
// scaled as the upload scales them and zero-filled to 512 taps. Nothing, with error, when the
// upload would refuse them.
std::optional<std::vector<std::uint8_t>> FirTableBytes(std::span<const double> taps, std::string& error);
// Writes such a table and its tap count into the channel of a record and an image.
void SetFirTable(DeviceImage& image, DeviceRecord& record, int channel,
                 const std::vector<std::uint8_t>& table, int tapCount);

// The channels a channel's FIR is copied to: its stereo partner, or every other linked channel of
// its side (an output's only when in the same crossover mode).
std::vector<int> FirCopyTargets(int device, int channel);
// Uploads the taps into the channel and copies the result to its linked channels, stopping at the
// first failed write. An input's taps are scaled in place (the caller keeps what was stored); an
// output's are left as given.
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
// What the upload writes into band `band` of the channel for filter e of the bands (a bell, its
// codes held to what a band takes), and into a band it switches off as unused.
void SetIirBand(DeviceImage& image, int channel, int band, const IirBands& bands, std::size_t e);
void SwitchOffBand(DeviceImage& image, int channel, int band);
struct IirUploadResult
{
    bool ok = false;        // every band went through (or the slot is off-line)
    std::vector<int> bands; // the bands whose records changed, in the order sent; after a failed
                            // send the last is the one that did not go through
};
// Writes the filters into the free bands (extra filters are dropped, codes clamped) and switches
// the unused bands off when asked. Stops at the first failed send; nothing after it is written or
// recorded.
IirUploadResult StoreIirCorrection(int device, int channel, const IirBands& bands, bool resetUnused,
                                   const ChannelAccess& access);

// --- Bands the user set ------------------------------------------------------------------------
// What the last store wrote into each PEQ band, so that the next store tells its own earlier
// correction from a band the user set by hand. Kept while the program runs.
struct StoredBand
{
    bool known = false;
    int type = 0, frequency = 0, q = 0, gain = 0; // the band's image values, gain with its bypass bit
};
struct StoredBandsTable
{
    std::array<std::array<std::array<StoredBand, InputPeqBands>, 16>, DeviceSlotCount> band{};
    void reset() { *this = StoredBandsTable{}; }
};
StoredBandsTable& storedBands();

// The channel, then the channels the PEQ sender repeats its bands on.
std::vector<int> BandChannels(int device, int channel);
// Remembers these bands of the channel and of the channels they are repeated on as they are now.
void RememberStoredBands(int device, int channel, std::span<const int> bands);
// The bands of the user's own that a store would change: of `bands` the first `filters` are
// written and, with resetUnused, the rest switched off; on the channel and on the channels they
// are repeated on. A band is the user's own when it is on, not flat, and not what the last store
// wrote into it. One line each, e.g. "Out CH-1 band 3 (1000 Hz, +4.0 dB, Q 2): replaced".
std::vector<std::string> OwnBandsChanged(int device, int channel, std::span<const int> bands,
                                         std::size_t filters, bool resetUnused);

// --- Store ---------------------------------------------------------------------------------
enum class StoreOutcome { Stored, Declined, Locked, Failed, Offline };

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
    // Where the response this correction was designed from was measured, when that is not this
    // channel ("Inp CH-A of XRA 1"); the store asks before it goes on.
    std::string measuredOn;
};

struct StoreResult
{
    StoreOutcome outcome = StoreOutcome::Failed;
    // What reached the records and the amplifier, whatever the outcome (empty when nothing was sent).
    ModFunc::CorrectionWrites writes;
};

// Checks first (the amplifier on-line, the locks, the taps and bands fit to send), asks before a
// response measured elsewhere, a FIR crossover or bands the user set are overwritten, then writes
// the parts the correction type asks for and the locks allow, remembers what it wrote, and has the
// edit window redraw what the writes changed. Reports "Can't upload AEQ, Device off-line", "Can't Store.
// Filter(s) Locked." when nothing could be written, the reason when a part was refused or failed, and on the
// AEQ page "Successfully stored" only after every part was written, with a word when the channel's FIR or EQ
// is switched off (the correction is then not heard) and when an IIR correction joins the FIR taps the
// channel goes on playing.
StoreResult StoreCorrection(StoreRequest& request);

// The parts of the request the store writes: those its correction type asks for whose locks are free.
struct StoreParts
{
    bool fir = false;
    bool iir = false;
};
StoreParts PartsOf(const StoreRequest& request);

// The print (CorrectionPrint) the channel would have if the request were stored into it now,
// worked out from the request's taps and bands as the uploads write them, with nothing sent and no
// record changed. Nothing, with why, when the store would refuse the correction.
std::optional<std::uint32_t> PrintAfterStore(StoreRequest request, std::string* why = nullptr);

} // namespace ModAEQDevice
