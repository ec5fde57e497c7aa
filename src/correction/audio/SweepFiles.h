// The test-signal files: the sweep played ("SW.wav") and its inverse filter ("ISW.wav"), mono 32-bit
// float WAV at 48 kHz.
#pragma once

#include "correction/audio/Sweep.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace audio {

// Through the atomic writer; false with error set when it could not.
bool WriteWav(const std::filesystem::path& path, const std::vector<double>& samples, std::string& error);
// A mono float WAV at 48 kHz; nothing, with error saying why, for anything else.
std::optional<std::vector<double>> ReadWav(const std::filesystem::path& path, std::string& error);

struct SweepPair
{
    std::vector<double> sweep;
    std::vector<double> inverse; // empty when no inverse file was asked for
};

// FFT size of the inverse written for a sweep: room for a recording of twice its length.
std::size_t InverseLengthFor(std::size_t sweepLength);

// Writes what is missing (the sweep of `params`, then the inverse of the sweep the sweep file
// holds), then reads both and checks they fit a recording of the sweep and tailSamples after it.
// An empty inverseFile reads the sweep alone. Nothing, with error naming the file and the reason,
// when a file cannot be written, read or used. A sweep file that holds anything but the sweep of
// `params` (louder, another signal, or no readable sound at all) is never played: it is refused and
// written afresh, with its inverse, so the next call plays the program's own.
std::optional<SweepPair> LoadSweepFiles(const std::filesystem::path& sweepFile,
                                        const std::filesystem::path& inverseFile, const SweepParams& params,
                                        std::size_t tailSamples, std::string& error);

} // namespace audio
