/*
 * Builds a 48000-sample response (a unit impulse at sample 2000, reflections 150 and 700 samples
 * later, and a seeded, decaying noise tail) and returns AnalyseRawIr's Ir of it, identical on
 * every call.
 */
#include "tests/correction/support/MeasuredRoomIr.h"

#include <cmath>
#include <vector>

namespace synth {

std::shared_ptr<const aeq::IrArrays> MeasuredRoomIr()
{
    std::vector<double> raw(48000, 0.0);
    const int start = 2000;
    raw[start] = 1.0;
    raw[start + 150] = 0.5;
    raw[start + 700] = -0.3;
    unsigned seed = 1;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = ((seed >> 8) & 0xffff) / 65536.0 - 0.5;
        raw[start + 1000 + i] += 0.2 * noise * std::exp(-i / 3000.0);
    }
    return std::make_shared<const aeq::IrArrays>(aeq::AnalyseRawIr(raw, 48000).Ir);
}

} // namespace synth
