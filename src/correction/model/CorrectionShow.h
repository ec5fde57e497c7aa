// The SHOW flags of the correction handles: one home, read by the panel, the handles and the plots.
#pragma once

// What the two SHOW buttons of the correction panel light: the side's handles on the calculation
// plots, and its correction-amount curve with the 100/50/0 scale.
struct CorrectionShow
{
    bool Magn = false;
    bool Phase = false;
    friend bool operator==(const CorrectionShow&, const CorrectionShow&) = default;
};

// The SHOW flags of a view that is given none: both off.
inline const CorrectionShow& NoCorrectionShow()
{
    static const CorrectionShow none;
    return none;
}
