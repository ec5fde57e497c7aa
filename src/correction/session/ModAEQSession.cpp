// Saving and loading correction files: image, codec, response, design records, channel checks.
#include "correction/session/ModAEQSession.h"

#include "core/FileBytes.h"
#include "correction/files/Cp1252.h"
#include "correction/files/IrFile.h"
#include "correction/state/FileRefusal.h"
#include "platform/Dialogs.h"
#include "platform/ParameterCodec.h"

#include <QString>

#include <cmath>
#include <ctime>

namespace ModAEQSession {

namespace {

void refuse(const char* text, const char* title, const std::string& why = {})
{
    Dialogs::message(WithReason(QString::fromLatin1(text), why), QString::fromLatin1(title),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

} // namespace

AeqImage::Date Now()
{
    // localtime_r fills in local time; tm_mon counts from 0 and tm_year from 1900, hence the two
    // offsets.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min};
}

std::optional<std::vector<std::uint8_t>> CorrectionFileBytes(const CorrectionToSave& c,
                                                             const std::filesystem::path& aeqFolder,
                                                             const AeqImage::Date& date, std::string* error)
{
    std::string why;
    // The working response from Ir.tmp is embedded in the file, whatever its version word.
    const auto ir = IrFiles::ReadIrFile(IrFiles::IrTmpPath(aeqFolder), IrFiles::VersionCheck::Ignored, &why);
    if (!ir) {
        if (error)
            *error = "The impulse response (Tmp\\Ir.tmp) cannot be read: " + why;
        return std::nullopt;
    }
    AeqCorrectionFile::Contents file;
    // Build reports its reason through error; an empty image stops the save.
    const auto image =
        AeqImage::Build(c.design.Settings.CorrectionType, c.firTaps, c.iirBands, c.modelType, date, error);
    if (image.empty())
        return std::nullopt;
    file.EncodedImage = ParameterCodec::Encode(image);
    // The response name is stored on disk as Windows-1252 bytes and is converted to UTF-8 for the
    // file.
    file.Ir = {ir->freqAxis, ir->valuesA, ir->valuesB, Cp1252::ToUtf8(ir->name)};
    file.Curves = c.curves;
    file.Design = c.design;
    // The current model type and latency override whatever the design record held.
    file.Design.View.DeviceModelType = c.modelType;
    // Clamped to the 16-bit signed range, then rounded half away from zero: 40000.4 gives 32767
    // and -12.5 gives -13.
    file.Design.View.FirLatency =
        static_cast<int>(std::lround(std::clamp(c.firLatencySamples, -32768.0, 32767.0)));
    return AeqCorrectionFile::Encode(file);
}

bool SaveCorrectionFile(const std::filesystem::path& pathWithoutExtension, const CorrectionToSave& c,
                        const std::filesystem::path& aeqFolder, const AeqImage::Date& date,
                        std::string* error)
{
    const auto bytes = CorrectionFileBytes(c, aeqFolder, date, error);
    if (!bytes)
        return false;
    // += appends to the file name, so "Room.v2" becomes "Room.v2.aeq" rather than replacing "v2".
    std::filesystem::path path = pathWithoutExtension;
    path += ".aeq";
    return FileBytes::WriteAtomically(path, *bytes, error);
}

std::optional<AeqImage::Contents> ImageOf(const AeqCorrectionFile::Contents& file, std::string& why)
{
    // The decoded image must have AeqImage::Size bytes; otherwise it counts as damaged.
    const auto decoded = ParameterCodec::Decode(file.EncodedImage, AeqImage::Size);
    if (!decoded) {
        why = "the correction image is damaged";
        return std::nullopt;
    }
    auto image = AeqImage::Parse(*decoded);
    if (!image)
        why = "the correction image does not fit its layout";
    return image;
}

std::optional<LoadedProject> LoadAEQFromPrj(const std::filesystem::path& file, const ChannelFit& fit)
{
    AeqCorrectionFile::Contents contents;
    std::string why;
    // The checks run in order (format, response, image, then channel fit), and each one shows its
    // own refusal and returns nothing.
    if (AeqCorrectionFile::Read(file, contents, &why) != AeqCorrectionFile::ReadResult::Ok) {
        refuse("Wrong file format", "Can't load File", why);
        return std::nullopt;
    }
    // The response replaces the measured one: it must be one the engine designs from.
    why = IrFiles::ResponseProblem({contents.Ir.FreqAxis, contents.Ir.ValuesA, contents.Ir.ValuesB, {}});
    if (!why.empty()) {
        refuse("Wrong file format", "Can't load File", why);
        return std::nullopt;
    }
    const auto image = ImageOf(contents, why);
    if (!image) {
        refuse("Wrong file format", "Can't load File", why);
        return std::nullopt;
    }
    LoadedProject p;
    p.design = contents.Design;
    p.ir = contents.Ir;
    // iirBands stays at its default when the image holds no bands.
    if (!image->bands.Frequency.empty())
        p.iirBands = {image->bands.Frequency, image->bands.Gain, image->bands.Q};
    p.aeqType = p.design.Settings.CorrectionType;
    // The tap count is the number of tap words in the image.
    p.firTaps = static_cast<int>(image->tapWords.size());
    p.iirCount = static_cast<int>(image->bands.Frequency.size());

    // Only the first mismatch is reported. For example, aeqType 2 with capability 1 gives "IIR or
    // FIR not available" even when the tap count also exceeds firLength.
    const char* mismatch = nullptr;
    if (p.aeqType == 0 && fit.capability == 1)
        mismatch = "FIR not available";
    else if (p.aeqType == 1 && fit.capability == 0)
        mismatch = "IIR not available";
    else if (p.aeqType == 2 && fit.capability != 2)
        mismatch = "IIR or FIR not available";
    else if (p.firTaps > fit.firLength)
        mismatch = "Nr. Taps max mismatch";
    else if (p.iirCount > fit.freePeqCount)
        mismatch = "Nr. PEQ filter max mismatch";
    if (mismatch) {
        refuse(mismatch, "Can't Load AEQ");
        return std::nullopt;
    }
    return p;
}

} // namespace ModAEQSession
