// What the AEQ page shows of its design settings.
#include "correction/model/DesignShown.h"

#include "core/Rounding.h"

// Only mode 0 counts as room; every other mode, negative ones included, picks the speaker span,
// and while Automatic is on the user's own start and stop are not read at all.
ShownSpan ShownIrWindow(const aeq::IrWindowParams& w, const aeq::IrWindowParams& found, int mode)
{
    const bool room = mode == 0;
    if (w.Automatic)
        return room ? ShownSpan{found.AutoRoomStart, found.AutoRoomStop}
                    : ShownSpan{found.AutoSpeakerStart, found.AutoSpeakerStop};
    return room ? ShownSpan{w.RoomStart, w.RoomStop} : ShownSpan{w.SpeakerStart, w.SpeakerStop};
}

int ShownIrTaper(const aeq::IrWindowParams& w, const aeq::IrWindowParams& found)
{
    return w.Automatic ? found.AutoTaper : w.IrCutWinTaper;
}

ShownSpan ShownCorrectionRange(const aeq::CorrectionParams& c, const aeq::CorrectionParams& found)
{
    // Only the found limits go through RoundHalfEven; the user's limits are shown exactly as
    // stored, unrounded.
    if (c.AutoRange)
        return {RoundHalfEven(found.AutoLowFreq), RoundHalfEven(found.AutoHighFreq)};
    return {c.LowFreq, c.HighFreq};
}
