// What the calculation plots' editing handles read of the wizard (rows, options, the IR
// window marks) and the drag flags the three plots share with it. Owned by the wizard's context and
// passed by reference; the rows and flags are the model's own, reached through pointers.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/CorrectionShow.h"
#include "correction/model/GridRows.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/ModAEQTabGrid.h"

#include <array>
#include <string>

// Set from the press to the release of a handle of that kind on any plot; while set the wizard
// keeps the matching grid's selection when the grid loses the focus.
struct HandleDragFlags
{
    bool SmoothMagnDragging = false;
    bool SmoothPhaseDragging = false;
    bool CorrMagnDragging = false;
    bool CorrPhaseDragging = false;
    bool SegCursorState = false;
};

// The tables a context reads until it is given its owner's: all empty.
inline const GridRowTables& NoGridRows()
{
    static const GridRowTables none;
    return none;
}

// The settings a context reads until it is given its owner's: the defaults.
inline const aeq::AeqSettings& NoAeqSettings()
{
    static const aeq::AeqSettings none;
    return none;
}

// The design a context reads until it is given its owner's: none yet.
inline const CurrentDesign& NoDesign()
{
    static const CurrentDesign none;
    return none;
}

struct HandleContext
{
    // The grids' rows, the model's; the handles only read them (a band's handle stands on its
    // row).
    const GridRowTables* rows = &NoGridRows();
    // The SHOW flags of the correction handles: the wizard's, read only.
    const CorrectionShow* show = &NoCorrectionShow();
    // The design settings, the model's: a correction's AutoPoints makes its cursors show the
    // automatic rows instead of the user's.
    const aeq::AeqSettings* settings = &NoAeqSettings();
    // The design, the model's: the window lines keep within its response's time range.
    const CurrentDesign* design = &NoDesign();
    // Window start, stop and the reference instant the window keeps 2 ms inside it (seconds).
    std::array<double, 3> IrWindowMarks{-0.005, 0.25, 0.0};
    // The correction ranges' text boxes (Hz): magnitude low, high, phase low, high.
    std::array<std::string, 4> TextFreqMinMax{"300", "8000", "300", "8000"};
    HandleDragFlags flags;
};

// The plot's state the handles map through, as of its last grid drawing (pixels, Hz, dB, s).
struct HandlePlotView
{
    int plotType = 1; // 0 TIME, 1 MAGNITUDE, 2 PHASE, 3 PHASE UNWRAP, 4 GROUP DELAY
    double fmin = 10, fmax = 22000;
    int xMode = 0;         // of the current plot type: 0 logarithmic, 1 linear
    double gridWidth = 0;  // picture width at the last grid drawing
    double magnHeight = 0; // picture height at the last MAGNITUDE grid drawing
    double magnYmin = -30, magnYmax = 30;
    double shiftMagn = 0; // dB
    double timeX0 = -0.1, timeX1 = 0.5;
    double shiftTimeMs = 0;
    bool targetShown = true; // MAGNITUDE traces "Target" and "PostEQ", TIME trace "IR-C Win"
    bool postShown = true;
    bool windowShown = true;
};
