// The engine's names for the shared real FFTs of dsp/ (plans cached per size, thread-safe planner).
#pragma once

#include "dsp/Fft.h"

namespace aeq {

using Fft::cplx;
using Fft::InverseRealFft;
using Fft::PlanFftSizes;
using Fft::PrepareFft;
using Fft::RealFft;
using Fft::RealTransform;
using Fft::ThreadTransform;

} // namespace aeq
