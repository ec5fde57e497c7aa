// The program's DSP helper objects.
#include "dsp/DspObjects.h"

DspObjects& dspObjects()
{
    static DspObjects objects;
    return objects;
}
