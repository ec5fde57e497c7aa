// The DSP helper objects the program creates once at start-up and keeps for its whole run.
#pragma once

#include "dsp/FirAnalyzer.h"
#include "dsp/FirDesigner.h"
#include "dsp/XoverFirDesigner.h"

// One analyser and the two designers used by the FIR windows and the MIR crossover. Start-up
// loads the crossover designer's system data (AppFolder / SysDataFile::RelativePath) and ends
// the program with SysDataFile::MissingMessage when that fails. Only the interface thread uses
// them, one call sequence at a time (an analysis stays valid until the next analyse()).
struct DspObjects
{
    FirAnalyzer analyzer;
    FirDesigner designer{48000};
    XoverFirDesigner xoverDesigner{48000};
};

DspObjects& dspObjects();
