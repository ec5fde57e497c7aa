// The four plot families (calculation, measurement, LISTEN, verify) as data for the one plot widget.
#include "correction/plots/PlotFamilies.h"

#include <limits>

namespace CorrPlot {

namespace {

// Builds a per-type table from three lists: the first fills the first plot type, the second the
// second, and the third is copied into each of the remaining three types, so those three always
// share names, colours, positions and flags.
template <class T> PerType<T> phaseAlike(std::vector<T> time, std::vector<T> magn, std::vector<T> phase)
{
    return {std::move(time), std::move(magn), phase, phase, phase};
}

// Gives each type HighestCurve + 1 flags, all true; for LISTEN's {2, 7, 4, 4, 4} that is 3, 8, 5,
// 5 and 5 flags.
PerType<bool> allShown(const std::array<int, CurveTypeCount>& highest)
{
    PerType<bool> out;
    for (int t = 0; t < CurveTypeCount; ++t)
        out[static_cast<std::size_t>(t)].assign(
            static_cast<std::size_t>(highest[static_cast<std::size_t>(t)] + 1), true);
    return out;
}

FamilyDescription calculation()
{
    FamilyDescription d{};
    d.Id = Family::Calculation;
    // Each list given below must hold HighestCurve + 1 entries for its type: 5 for the first type,
    // 10 for the second and 7 for the phase-alike ones.
    d.HighestCurve = {4, 9, 6, 6, 6};
    d.Names =
        phaseAlike<std::string>({"IR", "IR-C", "IR-C Win", "AEQ", "IR-C Equalized"},
                                {"IR", "IR-C", "IR-S", "IR-CS", "Target", "AEQ", "IR-C Equalized", "PostEQ",
                                 "Target + PostEQ", "IR-CS Equalized"},
                                {"IR", "IR-C", "IR-S", "IR-CS", "AEQ", "IR-C Equalized", "IR-CS Equalized"});
    // Entries index the eleven user trace colours, so each must stay within 0..10; curves with the
    // same name use the same entry across types.
    d.ColourIndex = phaseAlike<int>({0, 1, 2, 3, 4}, {0, 1, 6, 7, 8, 3, 4, 9, 10, 5}, {0, 1, 6, 7, 3, 4, 5});
    // The phase types keep "IR-S" at 9 as on MAGNITUDE; position 6 holds no curve there.
    d.DefaultPositions =
        phaseAlike<std::int16_t>({3, 2, 0, 4, 1}, {4, 3, 9, 1, 6, 5, 2, 7, 8, 0}, {4, 3, 9, 1, 5, 2, 0});
    // "IR-S" (index 2 on the second and phase-alike types) is the only curve the set-up leaves
    // hidden.
    d.ShownAfterInit = phaseAlike<bool>({true, true, true, true, true},
                                        {true, true, false, true, true, true, true, true, true, true},
                                        {true, true, false, true, true, true, true});
    // A reset shows the first three TIME curves, and on the other types only "IR-CS" and "IR-CS
    // Equalized".
    d.DefaultShown = phaseAlike<bool>({true, true, true, false, false},
                                      {false, false, false, true, false, false, false, false, false, true},
                                      {false, false, false, true, false, false, true});
    d.SelectorOnTrack = true;
    d.HasLayoutFiles = true;
    d.PositionsStem = "PlotPosTraces";
    d.ShownStem = "PlotTraces";
    // A MAGNITUDE range reset restores ±30 dB here instead of the ±15 dB default.
    d.MagnResetMin = -30;
    d.MagnResetMax = 30;
    d.PopupOwner = 0;
    d.HasSideCurves = true;
    // The fit scan starts from -20 (high) and 20 (low) instead of the default 0 and 0.
    d.MagnFitStartHigh = -20;
    d.MagnFitStartLow = 20;
    return d;
}

// A single "IR" curve per type with no trace selector; its colour entry 0 is the calculation
// family's entry for its curve 0 on every type.
FamilyDescription measurement()
{
    FamilyDescription d{};
    d.Id = Family::Measurement;
    d.HighestCurve = {0, 0, 0, 0, 0};
    d.Names = phaseAlike<std::string>({"IR"}, {"IR"}, {"IR"});
    d.ColourIndex = phaseAlike<int>({0}, {0}, {0});
    d.DefaultPositions = phaseAlike<std::int16_t>({0}, {0}, {0});
    d.ShownAfterInit = allShown(d.HighestCurve);
    // A reset shows the same flags as the set-up, so the single curve is always shown.
    d.DefaultShown = d.ShownAfterInit;
    d.HasSelector = false;
    d.PopupOwner = 1;
    d.MenuChecksCurrent = false;
    d.DimsLowerCurves = false;
    d.DrawsSlotZeroOnly = true;
    d.MagnFitStartHigh = -20;
    d.MagnFitStartLow = 20;
    d.InitResetsGroupDelayShift = false;
    d.PicLeft = 34;
    return d;
}

FamilyDescription listen()
{
    FamilyDescription d{};
    d.Id = Family::Listen;
    // Three TIME curves, eight MAGNITUDE curves and five per phase-alike type; the colour entries
    // reuse the calculation family's entry for the same curve name.
    d.HighestCurve = {2, 7, 4, 4, 4};
    d.Names = phaseAlike<std::string>(
        {"IR-C", "AEQ", "IR-C Equalized"},
        {"IR-C", "IR-CS", "Target", "AEQ", "IR-C Equalized", "PostEQ", "Target + PostEQ", "IR-CS Equalized"},
        {"IR-C", "IR-CS", "AEQ", "IR-C Equalized", "IR-CS Equalized"});
    d.ColourIndex = phaseAlike<int>({1, 3, 4}, {1, 7, 8, 3, 4, 9, 10, 5}, {1, 7, 3, 4, 5});
    d.DefaultPositions = phaseAlike<std::int16_t>({1, 2, 0}, {3, 1, 5, 4, 2, 6, 7, 0}, {3, 1, 4, 2, 0});
    d.ShownAfterInit = allShown(d.HighestCurve);
    d.DefaultShown =
        phaseAlike<bool>({true, true, true}, {false, true, false, false, false, false, false, true},
                         {false, true, false, false, true});
    d.HasLayoutFiles = true;
    d.PositionsStem = "PlotPosTracesListen";
    d.ShownStem = "PlotTracesListen";
    d.TimeDb = TimeDbScale::Db200;
    d.PopupOwner = 2;
    d.RefusalText = " Wrong value";
    d.RefusalIcon = false;
    // Infinity lifts the 10 s default cap on the TIME zoom span.
    d.TimeZoomMaxSpan = std::numeric_limits<double>::infinity();
    d.AutoFitScansCurves = true;
    d.InitResetsGroupDelayShift = false;
    d.TrackShiftPictureHorizontal = true;
    d.XLabelWidth = 68;
    d.PicLeft = 34;
    return d;
}

// Starts from LISTEN, so every field not set here is LISTEN's, among them the 200 dB TIME scale,
// the refusal text, the unlimited zoom span, the curve-scanning auto fit, the label width and the
// picture offset.
FamilyDescription verify()
{
    FamilyDescription d = listen();
    d.Id = Family::Verify;
    d.HighestCurve = {2, 5, 5, 5, 5};
    // The MAGNITUDE list is reused for the phase-alike types, so all four frequency types have the
    // same six curves.
    const std::vector<std::string> freq{"IR-C Before", "IR-C After",     "IR-CS Before",
                                        "IR-CS After", "IR-C Equalized", "IR-CS Equalized"};
    d.Names = phaseAlike<std::string>({"IR-C Before", "IR-C After", "IR-C Equalized"}, freq, freq);
    d.ColourIndex = phaseAlike<int>({1, 3, 4}, {1, 3, 7, 8, 4, 5}, {1, 3, 7, 8, 4, 5});
    d.DefaultPositions = phaseAlike<std::int16_t>({0, 1, 2}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
    d.ShownAfterInit = allShown(d.HighestCurve);
    d.DefaultShown = d.ShownAfterInit;
    d.HasLayoutFiles = false;
    // Without layout files the stems are cleared; otherwise LISTEN's file names would carry over.
    d.PositionsStem.clear();
    d.ShownStem.clear();
    d.PopupOwner = 3;
    d.TrackShiftPictureHorizontal = false;
    return d;
}

} // namespace

// All four descriptions are built on the first call, whichever family is asked for, and the
// returned references stay valid for the rest of the program.
const FamilyDescription& Describe(Family family)
{
    static const FamilyDescription c = calculation();
    static const FamilyDescription m = measurement();
    static const FamilyDescription l = listen();
    static const FamilyDescription v = verify();
    switch (family) {
    case Family::Calculation:
        return c;
    case Family::Measurement:
        return m;
    case Family::Listen:
        return l;
    case Family::Verify:
        return v;
    }
    // Reached only for a value outside the four enumerators; it falls back to the calculation
    // family.
    return c;
}

// The colour is read as a signed 32-bit number and written as decimal: 0xFF8080 is 255·65536 +
// 128·256 + 128 = 16744576.
std::string ColourText(Bgr colour)
{
    return std::to_string(static_cast<std::int64_t>(static_cast<std::int32_t>(colour)));
}

} // namespace CorrPlot
