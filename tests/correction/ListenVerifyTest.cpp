// The verify curves of a LISTEN file: the new measurement shown on the prediction's time reference.
#include "correction/listen/ModListenVerify.h"
#include "correction/plots/PlotTypes.h"
#include "correction/state/WizardState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The same measurement verified against a file of each correction type: a FIR moves the time view
// by its latency, and the phases and group delays with it; an IIR correction moves nothing.
TEST(ListenVerify, TheMeasurementSharesThePredictionsTimeReference)
{
    std::vector<double> raw(24000, 0.0);
    raw[2400] = 1.0;
    raw[2412] = -0.4;
    raw[2460] = 0.2;
    ModListenLoad::ListenFile file;
    file.Settings = DefaultWizardState().Settings;
    const double latency = 0.0025;
    file.FirLatency = latency;
    const std::vector<double> t{-0.01, 0.0, 0.01};
    const CorrPlot::Samples axis = CorrPlot::MakeSamples(t);
    file.Curves.set(CorrPlot::Time, 0, {axis, axis, axis, axis});

    file.Settings.CorrectionType = 1; // IIR: no latency
    const ModListenVerify::Verification iir = ModListenVerify::ComputeVerifyCurves(raw, file);
    ASSERT_TRUE(iir.Error.empty()) << iir.Error;
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        file.Settings.CorrectionType = type;
        const ModListenVerify::Verification fir = ModListenVerify::ComputeVerifyCurves(raw, file);
        ASSERT_TRUE(fir.Error.empty()) << fir.Error;
        EXPECT_NEAR(fir.Curves.get(CorrPlot::Time, 1)->XLin->front(),
                    iir.Curves.get(CorrPlot::Time, 1)->XLin->front() + latency, 1e-12);
        for (int curve : {1, 3}) {
            const std::vector<double>& f = *iir.Curves.get(CorrPlot::Phase, curve)->XLin;
            const std::vector<double>& wrappedA = *fir.Curves.get(CorrPlot::Phase, curve)->YLin;
            const std::vector<double>& wrappedB = *iir.Curves.get(CorrPlot::Phase, curve)->YLin;
            const std::vector<double>& unwrapA = *fir.Curves.get(CorrPlot::PhaseUnwrap, curve)->YLin;
            const std::vector<double>& unwrapB = *iir.Curves.get(CorrPlot::PhaseUnwrap, curve)->YLin;
            const std::vector<double>& delayA = *fir.Curves.get(CorrPlot::GroupDelay, curve)->YLin;
            const std::vector<double>& delayB = *iir.Curves.get(CorrPlot::GroupDelay, curve)->YLin;
            ASSERT_EQ(wrappedA.size(), f.size());
            for (std::size_t k = 0; k < f.size(); k += 97) {
                const double turn = 360.0 * f[k] * latency;
                EXPECT_NEAR(unwrapA[k], unwrapB[k] - turn, 1e-6) << f[k];
                EXPECT_NEAR(std::remainder(wrappedA[k] - (wrappedB[k] - turn), 360.0), 0.0, 1e-6) << f[k];
                EXPECT_GE(wrappedA[k], -180.0);
                EXPECT_LE(wrappedA[k], 180.0);
                EXPECT_NEAR(delayA[k], delayB[k] + latency * 1000.0, 1e-9) << f[k];
            }
        }
    }
}

} // namespace
