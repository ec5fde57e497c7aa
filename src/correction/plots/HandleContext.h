// What the calculation plots' editing handles read of the wizard (rows, SHOW, settings, design)
// and the drag flags the three plots share with it. Owned by the wizard's context and passed by
// reference; the rows, SHOW, settings and design are the model's own, reached through pointers.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/CorrectionShow.h"
#include "correction/model/GridRows.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/ModAEQTabGrid.h"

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
    // The design settings, the model's: the IR window and the correction ranges the lines stand
    // on, and a correction's AutoPoints, which makes its cursors show the automatic rows.
    const aeq::AeqSettings* settings = &NoAeqSettings();
    // The design, the model's: the window lines keep within its response's time range and around
    // its window centre, and stand on the automatic window and ranges it found while those are on.
    const CurrentDesign* design = &NoDesign();
    HandleDragFlags flags;
};
