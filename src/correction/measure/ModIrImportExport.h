// The IMPORT/EXPORT IR panel's two actions: a response file (.txt, .irw, .air) in, the current one out as
// .air.
#pragma once

#include <QString>

class AeqEngine;

namespace ModIrImportExport {

struct IrImportState
{
    QString CurrentIrName; // the name the IR label shows
    int IrFilterIndex = 0; // the file dialog's preselected filter, 1..3 once used
    void reset() { *this = IrImportState{}; }
};

inline const QString ImportFilter =
    QStringLiteral("SMAART IR(*.Txt)|*.txt|Wiz IR(*.Irw)|*.irw|Aeq IR(*.Air)|*.air");
inline const QString ExportFilter = QStringLiteral("AEQ IR (*.Air)|*.air");

// Asks for a file, reads it, writes Tmp\Ir.tmp under the file's title and hands the response
// to the engine. A refused file (unreadable, implausible, or a response the engine would refuse)
// shows "Wrong File" with the reason under it ("ERROR") and leaves the name, Ir.tmp and the
// engine's response as they were; a cancelled dialog does nothing. True when imported.
bool ImportIr(IrImportState& state, AeqEngine& engine);

// Asks for an .air file and writes the current response (Tmp\Ir.tmp) into it under the file's
// title, which becomes the current name; Ir.tmp keeps its own. True when written.
bool ExportIr(IrImportState& state);

} // namespace ModIrImportExport
