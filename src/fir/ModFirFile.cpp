// The FIR windows' file choice and read, with the messages of every refusal.
#include "fir/ModFirFile.h"

#include "core/ModCommon.h"
#include "fir/FirFiles.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"

#include <QFileInfo>

#include <filesystem>

namespace ModFirFile {

std::optional<Imported> ReadFirFile(int& filterIndex)
{
    const std::string folder = AppFolder::Join("\\FIR");
    std::error_code ec;
    // The error_code form of create_directories does not throw, so a folder that cannot be made
    // does not stop the dialog from opening.
    std::filesystem::create_directories(folder, ec);
    // The types keep their order; the one last chosen in this window is preselected.
    const int selected = filterIndex >= 1 && filterIndex <= 3 ? filterIndex - 1 : 0;
    const auto chosen = Dialogs::openFile(DialogFilter, QString::fromStdString(folder), QString(), selected);
    if (!chosen)
        return std::nullopt;
    const std::string path = chosen->toStdString();
    const std::string title = QFileInfo(*chosen).fileName().toStdString();
    // The check below drops the last four characters, the dot and a three-letter extension, so
    // "Sub.txt" is checked as "Sub"; a shorter title is dropped with no message.
    if (title.size() < 4)
        return std::nullopt;
    if (!FirFile::FileNameSupported(title.substr(0, title.size() - 4))) {
        Dialogs::message(QString::fromUtf8(FirFile::FileNameRefused), FirFile::CantLoadTitle,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return std::nullopt;
    }
    // Each later refusal shows its text under LoadTitle and returns nothing through this one
    // lambda.
    auto refuse = [](const std::string& text) {
        Dialogs::message(QString::fromStdString(text), FirFile::LoadTitle, Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return std::nullopt;
    };
    const auto kind = FirFile::KindOfPath(path);
    if (!kind)
        return refuse(FirFile::WrongFile);
    // The remembered type follows the file's kind before the read, so a file that then fails to
    // read still moves the preselection.
    filterIndex = static_cast<int>(*kind);
    FirFile::ReadResult read = FirFile::ReadFile(path, ModCommon::DecimalComma);
    if (!read.ok())
        return refuse(read.error);
    return Imported{std::move(read.coefficients), title, read.origin == FirFile::OriginCorrection};
}

} // namespace ModFirFile
