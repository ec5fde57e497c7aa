// The wizard's working impulse-response files: writing them after a measurement, reading them back into the
// engine.
#include "correction/session/ModAEQProject.h"

#include "correction/files/Cp1252.h"
#include "correction/session/IrOrigin.h"
#include "correction/state/AeqEngine.h"
#include "platform/AppFolder.h"

namespace ModAEQProject {

std::filesystem::path AeqFolderPath()
{
    return std::filesystem::path(AppFolder::Join("\\AEQ"));
}

bool WriteIrFile(const IrFiles::IrResponse& ir)
{
    if (!IrFiles::WriteIrFile(IrFiles::IrTmpPath(AeqFolderPath()), ir))
        return false;
    // A new working response: where it came from is known only to a measurement, which says so after.
    IrOrigin::Forget(AeqFolderPath());
    return true;
}

bool WriteIrVerifyFile(const IrFiles::IrResponse& ir)
{
    return IrFiles::WriteIrFile(IrFiles::IrVerifyTmpPath(AeqFolderPath()), ir);
}

bool AnalyseRaw(const std::vector<double>& raw, const QString& name, IrFiles::IrResponse& out,
                std::string* why)
{
    aeq::RawIrAnalysis a = AeqEngine::analyseRawIr(raw, 48000);
    if (!a.Error.empty() || a.Ir.Freq.empty()) {
        if (why)
            *why = a.Error.empty() ? "the analysis gave no response" : a.Error;
        return false;
    }
    out = {std::move(a.Ir.Freq), std::move(a.Ir.MagnDb), std::move(a.Ir.PhaseDeg), ToAnsi(name)};
    return true;
}

QString SaveMyIr(const QString& name, const std::vector<double>& raw)
{
    IrFiles::IrResponse ir;
    return AnalyseRaw(raw, name, ir) && WriteIrFile(ir) ? name : QString();
}

QString SaveMyIrVerify(const QString& name, const std::vector<double>& raw)
{
    IrFiles::IrResponse ir;
    return AnalyseRaw(raw, name, ir) && WriteIrVerifyFile(ir) ? name : QString();
}

bool ReloadMeasuredIr(AeqEngine& engine)
{
    const auto ir = IrFiles::ReadIrFile(IrFiles::IrTmpPath(AeqFolderPath()), IrFiles::VersionCheck::Ignored);
    if (!ir || !IrFiles::ResponseProblem(*ir).empty())
        return false;
    engine.loadIr(ir->freqAxis, ir->valuesA, ir->valuesB);
    return true;
}

bool LoadDefaultIR(AeqEngine& engine)
{
    const IrFiles::IrResponse ir = IrFiles::DefaultIr();
    if (!WriteIrFile(ir))
        return false;
    engine.loadIr(ir.freqAxis, ir.valuesA, ir.valuesB);
    return true;
}

bool LoadLastIr(AeqEngine& engine, QString& name)
{
    const auto ir = IrFiles::ReadIrFile(IrFiles::IrTmpPath(AeqFolderPath()), IrFiles::VersionCheck::Required);
    // A damaged file, or one the engine would refuse, gives the default as a missing one does.
    if (!ir || !IrFiles::ResponseProblem(*ir).empty())
        return LoadDefaultIR(engine);
    name = FromAnsi(ir->name);
    engine.loadIr(ir->freqAxis, ir->valuesA, ir->valuesB);
    return true;
}

std::string ToAnsi(const QString& s)
{
    return Cp1252::FromUtf8(s.toStdString());
}

QString FromAnsi(const std::string& s)
{
    return QString::fromStdString(Cp1252::ToUtf8(s));
}

} // namespace ModAEQProject
