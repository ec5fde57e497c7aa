// Bell band fit to a wanted correction curve (placeholder until the fit lands: no bands).
#include "correction/engine/IirFit.h"

#include "core/StepTables.h"
#include "dsp/PeakShelf.h"

#include <cmath>
#include <complex>

namespace aeq {

std::vector<IirBand> FitIirBands(const IirFitRequest&)
{
    return {};
}

void IirBandsResponse(const std::vector<IirBand>& bands, const std::vector<double>& freqHz,
                      std::vector<double>& magDb, std::vector<double>& phaseRad)
{
    magDb.assign(freqHz.size(), 0.0);
    phaseRad.assign(freqHz.size(), 0.0);
    for (const IirBand& b : bands) {
        const double gain = b.GainCode * 0.5 - 15.0;
        const SectionCoefficients s =
            DesignPeakingBiquad(b.FrequencyHz, StepTables::PeqBellQSteps[b.QIndex], gain);
        for (size_t i = 0; i < freqHz.size(); ++i) {
            const double w = 2.0 * M_PI * freqHz[i] / 96000.0;
            const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
            // The section's feedback signs follow dsp/Sections.h: y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2.
            const std::complex<double> h = (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
            magDb[i] += 20.0 * std::log10(std::abs(h));
            phaseRad[i] += std::arg(h);
        }
    }
}

} // namespace aeq
