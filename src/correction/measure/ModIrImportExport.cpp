// The IMPORT/EXPORT IR panel's two actions: a response file (.txt, .irw, .air) in, the current one out as
// .air.
#include "correction/measure/ModIrImportExport.h"

#include "core/FileBytes.h"
#include "correction/files/IrImport.h"
#include "correction/session/ModAEQProject.h"
#include "correction/state/AeqEngine.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"

#include <QFileInfo>

#include <optional>

namespace ModIrImportExport {

namespace {

void WrongFile()
{
    Dialogs::message(QStringLiteral("Wrong File"), QStringLiteral("ERROR"), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Warning);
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
    const auto bytes = FileBytes::ReadWhole(path->toStdString());
    if (!title || filter == 0 || !bytes) {
        WrongFile();
        return false;
    }
    state.IrFilterIndex = filter;
    std::optional<IrFiles::IrResponse> ir;
    if (filter == 1) {
        ir = IrFiles::ParseTextIr(*bytes);
    } else if (filter == 2) {
        if (const auto raw = IrFiles::ParseRawIr(*bytes)) {
            IrFiles::IrResponse analysed;
            if (ModAEQProject::AnalyseRaw(*raw, *title, analysed))
                ir = std::move(analysed);
        }
    } else {
        ir = IrFiles::DecodeIrFile(*bytes, IrFiles::VersionCheck::Required);
    }
    if (!ir) {
        WrongFile();
        return false;
    }
    ir->name = ModAEQProject::ToAnsi(*title);
    if (!ModAEQProject::WriteIrFile(*ir)) {
        WrongFile();
        return false;
    }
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
    auto ir = IrFiles::ReadIrFile(IrFiles::IrTmpPath(ModAEQProject::AeqFolderPath()),
                                  IrFiles::VersionCheck::Ignored);
    if (!title || !ir) {
        WrongFile();
        return false;
    }
    ir->name = ModAEQProject::ToAnsi(*title);
    if (!IrFiles::WriteIrFile(path->toStdString(), *ir)) {
        WrongFile();
        return false;
    }
    state.CurrentIrName = *title;
    return true;
}

} // namespace ModIrImportExport
