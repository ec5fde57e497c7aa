// Verification: analysis, window and smoothing of a new measurement.
#include "correction/engine/Verify.h"

#include "correction/engine/ImpulseResponse.h"
#include "correction/engine/IrWindow.h"
#include "correction/engine/Smoothing.h"

namespace aeq {

// Runs a new measurement through the same chain as the design: raw analysis, reconstruction,
// automatic windows, cut, then smoothing. The first stage that reports an error ends it. Errors
// from the first two stages leave Window exactly as handed in.
VerifyResult Verify(const std::vector<double>& raw, int mode, const IrWindowParams& window,
                    const SmoothingParams& smoothMagn, const SmoothingParams& smoothPhase, int sampleRate)
{
    VerifyResult v;
    v.Window = window;
    const RawIrAnalysis analysis = AnalyseRawIr(raw, sampleRate);
    if (!analysis.Error.empty()) {
        v.Error = analysis.Error;
        return v;
    }
    const IrData ir = ReconstructIr(analysis.Ir);
    if (!ir.Error.empty()) {
        v.Error = ir.Error;
        return v;
    }
    const AutoWindows autoWin = FindAutoWindows(ir);
    v.Window.AutoRoomStart = autoWin.RoomStart;
    v.Window.AutoRoomStop = autoWin.RoomStop;
    v.Window.AutoSpeakerStart = autoWin.SpeakerStart;
    v.Window.AutoSpeakerStop = autoWin.SpeakerStop;
    // Only one automatic taper field exists, so mode 0 (room) records the room taper and any other
    // mode records the speaker taper.
    v.Window.AutoTaper = mode == 0 ? autoWin.RoomTaper : autoWin.SpeakerTaper;
    // The cut is chosen from the caller's window, the automatic windows and the mode. The
    // automatic fields just written to v.Window are only reported back and are not read here.
    const IrCData irc = CutIr(ir, ChooseWindow(window, autoWin, mode));
    const IrCSData ircs = SmoothIrC(irc, smoothMagn, smoothPhase);
    if (!ircs.Error.empty()) {
        v.Error = ircs.Error;
        return v;
    }
    // The curves are copied only once smoothing has succeeded. A smoothing error therefore returns
    // every array empty, but with the automatic window fields already filled.
    v.IrCTimeLin = irc.TimeLin;
    v.IrCTimeDb = irc.TimeDb;
    v.FreqLin = irc.FreqLin;
    v.FreqLog = irc.FreqLog;
    v.IrCMagn = irc.Magn;
    v.IrCPhase = irc.Phase;
    v.IrCUnwrap = irc.Unwrap;
    v.IrCGrpDly = irc.GrpDly;
    v.IrCSMagn = ircs.Magn;
    v.IrCSPhase = ircs.Phase;
    v.IrCSUnwrap = ircs.Unwrap;
    v.IrCSGrpDly = ircs.GrpDly;
    return v;
}

} // namespace aeq
