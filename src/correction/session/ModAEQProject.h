// The wizard's working impulse-response files: writing them after a measurement, reading them back into the
// engine.
#pragma once

#include "correction/files/IrFile.h"

#include <QString>

#include <filesystem>
#include <vector>

class AeqEngine;

namespace ModAEQProject {

// AppFolder\AEQ.
std::filesystem::path AeqFolderPath();

// Tmp\Ir.tmp and Tmp\IrVerify.tmp under the AEQ folder.
bool WriteIrFile(const IrFiles::IrResponse& ir);
bool WriteIrVerifyFile(const IrFiles::IrResponse& ir);

// The engine's analysis of a raw response (48 kHz) as an IR file's content; false, with the
// engine's reason in why, when it refuses the samples.
bool AnalyseRaw(const std::vector<double>& raw, const QString& name, IrFiles::IrResponse& out,
                std::string* why = nullptr);

// The measurement's hand-offs: analyse and write Ir.tmp (IrVerify.tmp); name when done, an
// empty string when the engine refused the response or the file could not be written.
QString SaveMyIr(const QString& name, const std::vector<double>& raw);
QString SaveMyIrVerify(const QString& name, const std::vector<double>& raw);

// Reads Tmp\Ir.tmp (any version word) into the engine; false, and the engine keeps its
// response, when it cannot be read or holds a response the engine would refuse.
bool ReloadMeasuredIr(AeqEngine& engine);

// The built-in response: written as Ir.tmp ("Default") and loaded.
bool LoadDefaultIR(AeqEngine& engine);
// The wizard's opening: Ir.tmp of version 2 is loaded and its name returned in name; a
// missing, foreign or damaged file, or a response the engine would refuse, gives the default
// response instead (name untouched).
bool LoadLastIr(AeqEngine& engine, QString& name);

// Name bytes of the IR file (one Windows-1252 code a character) and back.
std::string ToAnsi(const QString& s);
QString FromAnsi(const std::string& s);

} // namespace ModAEQProject
