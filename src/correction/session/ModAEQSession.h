// Correction files of sessions and projects: saving the current correction, loading a project's.
#pragma once

#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqImage.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/store/ModAEQDevice.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ModAEQSession {

// What a correction file keeps of the wizard besides its impulse response.
struct CorrectionToSave
{
    AeqStateFiles::StateData design; // the page's records, rows and presets
    int modelType = 0;               // of the amplifier being corrected
    double firLatencySamples = 0;    // as the engine reported it with the last result
    std::vector<double> firTaps{0.0};
    AeqImage::Bands iirBands{{0}, {0}, {0}};
    AeqCorrectionFile::CurveBlock curves;
};

// The clock's present reading for the image.
AeqImage::Date Now();

// The bytes of the correction file below: nothing (with error) when the response cannot be read
// or the correction does not fit the image.
std::optional<std::vector<std::uint8_t>> CorrectionFileBytes(const CorrectionToSave& c,
                                                             const std::filesystem::path& aeqFolder,
                                                             const AeqImage::Date& date,
                                                             std::string* error = nullptr);
// Writes pathWithoutExtension + ".aeq": the image of the correction, the response of
// "Tmp\Ir.tmp" under aeqFolder, the curves and the design. False (with error) when the response
// cannot be read or the file cannot be written; nothing is left half-written.
bool SaveCorrectionFile(const std::filesystem::path& pathWithoutExtension, const CorrectionToSave& c,
                        const std::filesystem::path& aeqFolder, const AeqImage::Date& date,
                        std::string* error = nullptr);

// The image a correction file holds, decoded and parsed; nothing, with why, when it is damaged or
// does not fit the image's layout.
std::optional<AeqImage::Contents> ImageOf(const AeqCorrectionFile::Contents& file, std::string& why);

// A project's correction as the project load hands it on.
struct LoadedProject
{
    AeqStateFiles::StateData design;
    AeqCorrectionFile::IrBlock ir;
    ModAEQDevice::IirBands iirBands; // one 0 each when the image holds none
    int aeqType = 0;
    int firTaps = 0;
    int iirCount = 0;
};

// What the channel being corrected can take: 0 FIR only, 1 IIR only, 2 both.
struct ChannelFit
{
    int capability = 2;
    int firLength = 512;
    int freePeqCount = 12;
};

// Reads a project's correction file and checks it against the channel. On any refusal the
// message is shown ("Can't load File" / "Can't Load AEQ") and nothing is returned, so no store
// of the caller changes.
std::optional<LoadedProject> LoadAEQFromPrj(const std::filesystem::path& file, const ChannelFit& fit);

} // namespace ModAEQSession
