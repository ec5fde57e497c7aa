// The IMPORT/EXPORT IR panel's two actions: a response file (.txt, .irw, .air) in, the current one out as
// .air.
#include "correction/measure/ModIrImportExport.h"

#include "core/FileBytes.h"
#include "correction/files/IrImport.h"
#include "correction/session/IrOrigin.h"
#include "correction/session/ModAEQProject.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/FileRefusal.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"

#include <QFileInfo>

#include <optional>

namespace ModIrImportExport {

namespace {

void WrongFile(const std::string& why)
{
    ShowWrongFile(why);
}

// The dialogs start in AppFolder\IR (which start-up does not create; the dialog then picks).
QString IrFolder()
{
    return QString::fromStdString(AppFolder::Path()) + QStringLiteral("/IR");
}

// The chosen file's title without its 4-character extension; nothing when it is too short.
std::optional<QString> Title(const QString& path)
{
    const QString title = QFileInfo(path).fileName();
    if (title.size() < 4)
        return std::nullopt;
    return title.left(title.size() - 4);
}

} // namespace

bool ImportIr(IrImportState& state, AeqEngine& engine)
{
    if (state.IrFilterIndex == 0)
        state.IrFilterIndex = 1;
    const auto path = Dialogs::openFile(ImportFilter, IrFolder());
    if (!path)
        return false;
    const auto title = Title(*path);
    const QString kind = path->right(3).toUpper();
    const int filter = kind == QLatin1String("TXT")   ? 1
                       : kind == QLatin1String("IRW") ? 2
                       : kind == QLatin1String("AIR") ? 3
                                                      : 0;
    if (!title || filter == 0) {
        WrongFile("the file must end in .txt, .irw or .air");
        return false;
    }
    const auto bytes = FileBytes::ReadWhole(path->toStdString());
    if (!bytes) {
        WrongFile("the file cannot be read");
        return false;
    }
    state.IrFilterIndex = filter;
    std::optional<IrFiles::IrResponse> ir;
    std::string why;
    if (filter == 1) {
        ir = IrFiles::ParseTextIr(*bytes, &why);
    } else if (filter == 2) {
        if (const auto raw = IrFiles::ParseRawIr(*bytes, &why)) {
            IrFiles::IrResponse analysed;
            if (ModAEQProject::AnalyseRaw(*raw, *title, analysed, &why))
                ir = std::move(analysed);
        }
    } else {
        ir = IrFiles::DecodeIrFile(*bytes, IrFiles::VersionCheck::Required, &why);
    }
    // The engine's rules are checked before anything is replaced: a response it refuses would
    // stand under the new name while the plots keep the old one.
    if (ir)
        why = IrFiles::ResponseProblem(*ir);
    if (!ir || !why.empty()) {
        WrongFile(why);
        return false;
    }
    ir->name = ModAEQProject::ToAnsi(*title);
    std::string error;
    if (!IrFiles::WriteIrFile(IrFiles::IrTmpPath(ModAEQProject::AeqFolderPath()), *ir, &error)) {
        WrongFile(error);
        return false;
    }
    // An imported response was measured nowhere this program knows of.
    IrOrigin::Forget(ModAEQProject::AeqFolderPath());
    state.CurrentIrName = *title;
    engine.loadIr(ir->freqAxis, ir->valuesA, ir->valuesB);
    return true;
}

bool ExportIr(IrImportState& state)
{
    if (state.IrFilterIndex == 0)
        state.IrFilterIndex = 1;
    const auto path = Dialogs::saveFile(ExportFilter, IrFolder());
    if (!path)
        return false;
    const auto title = Title(*path);
    std::string why;
    auto ir = IrFiles::ReadIrFile(IrFiles::IrTmpPath(ModAEQProject::AeqFolderPath()),
                                  IrFiles::VersionCheck::Ignored, &why);
    if (!title || !ir) {
        WrongFile(title ? "Tmp\\Ir.tmp: " + why : std::string("the file name is too short"));
        return false;
    }
    ir->name = ModAEQProject::ToAnsi(*title);
    if (!IrFiles::WriteIrFile(path->toStdString(), *ir, &why)) {
        WrongFile(why);
        return false;
    }
    // A measurement exported has a copy of its own: replacing it no longer loses it.
    if (std::string notCleared; !IrOrigin::MarkSaved(ModAEQProject::AeqFolderPath(), &notCleared))
        Dialogs::message(QStringLiteral("The response was exported, but Tmp\\IrOrigin.txt could not be "
                                        "updated: %1.\r\nThe wizard may still call it not exported.")
                             .arg(QString::fromStdString(notCleared)),
                         QStringLiteral("EXPORT"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    state.CurrentIrName = *title;
    return true;
}

} // namespace ModIrImportExport
