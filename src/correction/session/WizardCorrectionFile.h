// What a correction file keeps of the wizard, taken from its state and the engine's last result.
#pragma once

#include "correction/engine/Design.h"
#include "correction/files/AeqCorrectionFile.h"
#include "correction/plots/PlotTypes.h"
#include "correction/session/ModAEQSession.h"
#include "correction/state/WizardState.h"

// The curve entries (phases in radians, as the engine delivered them) and the six plot range
// values: the full time range of the response, then the reference maximum and minimum of the
// unwrapped phase and of the group delay of the first plot. Groups the result lacks stay empty.
AeqCorrectionFile::CurveBlock CurveBlockOf(const aeq::DesignResult& result,
                                           const CorrPlot::AxisRanges& ranges);

// The design, filters and curves of a correction: the state's records and rows, the result's FIR
// taps, IIR bands, latency and curves. Nothing when the result holds no correction.
std::optional<ModAEQSession::CorrectionToSave> CorrectionOf(const WizardState& state,
                                                            const aeq::DesignResult& result,
                                                            const CorrPlot::AxisRanges& ranges,
                                                            CorrectionShow shown, int modelType);
