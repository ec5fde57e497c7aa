// The external measured response: its text file, its processing onto the frequency grid, and its storage with
// a channel.
#pragma once

#include "dsp/FrequencyGrid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ExtResponse {

// The smoothing choices: menu captions and the octave fraction handed to the smoothing.
inline constexpr int SmoothingChoiceCount = 6;
extern const std::array<const char*, SmoothingChoiceCount> SmoothingCaptions;
extern const std::array<double, SmoothingChoiceCount> SmoothingValues;

// The smoothing choice 0..5 of the import window, kept for the whole run (OFF at start).
int& SmoothingChoice();
// The file-type index the import dialogs share (1 once a TXT file was chosen).
int& DialogFilterIndex();

// Files larger than this are refused before they are read.
inline constexpr long long MaxFileBytes = 64ll * 1024 * 1024;

// The four text columns of a file (frequency Hz, magnitude dB, phase degrees, unused).
struct RawResponse
{
    std::vector<double> Freq, Magn, Phase, Col4;
};

// Reads the text of a response file: two header lines, then TAB-separated data lines of up to
// four fields (more are ignored). The first data line must hold four numbers; later a field
// that is not a number repeats the same field of the line above. Either decimal separator is
// read. Lines end in CR, CR LF or LF. No value for a file that breaks these rules.
std::optional<RawResponse> ParseResponseText(std::string_view text);

// The path ends in "txt" (any case) and the file has at least 2 bytes.
bool AcceptedFile(std::string_view path, long long sizeBytes);

// The response interpolated onto the 65536-point linear grid at 48 kHz, smoothed, in dB and in
// wrapped degrees (both over LinearFreqAxis), and every fourth point on the FrequencyGrid.
struct Processed
{
    std::vector<double> MagnDb;      // 32770 points
    std::vector<double> PhaseDeg;    // 32770 points, -180..180
    std::vector<float> GridMagnDb;   // 6827 points
    std::vector<float> GridPhaseRad; // 6827 points, not wrapped
};
Processed Process(const RawResponse& raw, double octave);

// The channel's stored response as the import window shows it: dB, and degrees folded and
// limited to -179..+179.
struct StoredView
{
    std::vector<float> MagnDb;
    std::vector<float> PhaseDeg;
};
StoredView StoredResponse(int device, int channel);

// Stores the processed response with the channel (its EXT IR switch keeps its state) and
// recomputes the channel's response, redrawing the plot when it shows that channel.
void Confirm(int device, int channel, const Processed& processed, const std::string& name);

// The file title (name with its extension) of a path.
std::string FileTitle(std::string_view path);

} // namespace ExtResponse
