// The wizard's MEASURE, MIC TEST and VERIFY buttons: the sound-card refusal, the dialogs, the response read
// back.
#pragma once

#include "correction/measure/ModMeasureProcesses.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class AeqEngine;
class QWidget;
class UCButton;

namespace audio {
class MeasureEngine;
}

namespace MeasureButtons {

inline const std::array<QString, 4> AsioButtonCaptions{QStringLiteral("MEASURE"), QStringLiteral("MIC TEST"),
                                                       QStringLiteral("VERIFY"), QStringLiteral("SHOW")};
inline const QString MeasuredIrName = QStringLiteral("tmpIRMis");
// The label of a measurement not yet exported.
inline const QString UnexportedIrLabel = MeasuredIrName + QStringLiteral(" *");
inline const QString VerifyIrName = QStringLiteral("tmpIRVerify");

// What the wizard lends the buttons: the corrected channel, its engines and what it shows.
struct MeasureContext
{
    int device = 0;
    int channel = 0;
    AeqEngine* engine = nullptr;
    audio::MeasureEngine* measure = nullptr;
    QWidget* parent = nullptr;
    QString currentIrName;                   // set to "tmpIRMis" by a measurement
    QString irLabel;                         // what LabelImportExportIR shows: "tmpIRMis *" after one
    bool measureSucceeded = false;           // the last dialog delivered a response
    std::vector<double> verifyRawIr;         // the raw response of the last verify measurement
    ModMeasure::CorrectionSections verified; // VERIFY: the sections the stored correction uses
    std::function<void()> showPageButtons;   // the wizard makes its page buttons visible
};

// A click of button 0 MEASURE, 1 MIC TEST or 2 VERIFY (3 SHOW belongs to the verification):
// lights the button, refuses without a complete sound-card choice ("Please set the Asio card,
// Mic input, Line Output"), runs the dialog, and unlights the button.
void Click(int index, UCButton& button, MeasureContext& ctx);

} // namespace MeasureButtons
