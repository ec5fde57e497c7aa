// What the AEQ page shows of its design settings.
#include "correction/model/DesignShown.h"

#include "core/Rounding.h"

ShownSpan ShownIrWindow(const aeq::IrWindowParams& w, int mode)
{
    const bool room = mode == 0;
    if (w.Automatic)
        return room ? ShownSpan{w.AutoRoomStart, w.AutoRoomStop}
                    : ShownSpan{w.AutoSpeakerStart, w.AutoSpeakerStop};
    return room ? ShownSpan{w.RoomStart, w.RoomStop} : ShownSpan{w.SpeakerStart, w.SpeakerStop};
}

ShownSpan ShownCorrectionRange(const aeq::CorrectionParams& c)
{
    if (c.AutoRange)
        return {RoundHalfEven(c.AutoLowFreq), RoundHalfEven(c.AutoHighFreq)};
    return {c.LowFreq, c.HighFreq};
}
