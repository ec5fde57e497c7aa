// The whole design: groups, axes, caching by stage, limits and bad inputs.
#include "correction/engine/Design.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Target.h"
#include "tests/correction/support/DesignScore.h"
#include "tests/correction/support/MeasuredRoomIr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

using namespace aeq;
using synth::MeasuredRoomIr;

namespace {

void ExpectUniformTime(const std::vector<double>& t)
{
    for (std::size_t i = 1; i < t.size(); ++i)
        ASSERT_NEAR(t[i] - t[i - 1], 1.0 / 48000, 1e-12);
}

} // namespace

TEST(EngineDesign, DeltaNeedsNoCorrection)
{
    DesignInput in;
    in.Ir = std::make_shared<const IrArrays>(DefaultIrArrays());
    const auto r = ComputeDesign(in);
    ASSERT_TRUE(r->Error.empty()) << r->Error;
    ASSERT_TRUE(r->Ir && r->IrC && r->IrCS && r->Target && r->PostEq && r->TargetPostEq && r->Correction);
    for (std::size_t k = 0; k < kDesignPoints; k += 50) {
        ASSERT_NEAR(r->Correction->Aeq.Magn[k], 0.0, 0.1) << k;
        ASSERT_NEAR(r->Correction->IrCSEq.Magn[k], r->Target->at(k), 0.1) << k;
    }
}

TEST(EngineDesign, EveryAxisIsRebuiltFromItsLength)
{
    DesignInput in;
    in.Ir = MeasuredRoomIr();
    for (int type : {0, 1, 2}) {
        in.Settings.CorrectionType = type;
        const auto r = ComputeDesign(in);
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const IrGroup& ir = *r->Ir;
        EXPECT_EQ(ir.FreqLin, FreqAxis(ir.Magn.size()));
        for (const auto* v : {&ir.Phase, &ir.Unwrap, &ir.GrpDly, &ir.FreqLog})
            EXPECT_EQ(v->size(), ir.Magn.size());
        EXPECT_EQ(ir.TimeAxis.size(), ir.TimeLin.size());
        ExpectUniformTime(ir.TimeAxis);
        const IrCGroup& c = *r->IrC;
        EXPECT_EQ(c.FreqLin, FreqAxis(c.Phase.size()));
        EXPECT_EQ(c.DesignFreqLin, FreqAxis(r->Target->size()));
        for (const auto* v : {&r->IrCS->Magn, &r->IrCS->Phase, &r->IrCS->Unwrap, &r->IrCS->GrpDly, &c.Magn})
            EXPECT_EQ(v->size(), c.Phase.size());
        ExpectUniformTime(c.TimeAxis);
        const CorrectionGroup& k = *r->Correction;
        for (const SpectrumGroup* g : {&k.Aeq, &k.IrCEq, &k.IrCSEq})
            for (const auto* v : {&g->Magn, &g->Phase, &g->Unwrap, &g->GrpDly})
                EXPECT_EQ(v->size(), c.DesignFreqLin.size());
        EXPECT_EQ(r->PostEq->size(), c.DesignFreqLin.size());
        EXPECT_EQ(k.MagnAmount.size(), c.DesignFreqLin.size());
        EXPECT_EQ(k.AeqTimeAxis.front(), 0.0);
        EXPECT_DOUBLE_EQ(k.IrCEqTimeAxis.front(), c.TimeAxis.front());
        ExpectUniformTime(k.AeqTimeAxis);
        ExpectUniformTime(k.IrCEqTimeAxis);
        EXPECT_EQ(k.FirTaps.empty(), type == 1);
        EXPECT_EQ(k.IirFreq.size(), k.IirGainCode.size());
        EXPECT_EQ(k.IirFreq.size(), k.IirQIndex.size());
        EXPECT_LE(k.MagnAutoPoints.size(), 10u);
        for (const auto* a : {&k.MagnAmount, &k.PhaseAmount})
            for (double v : *a)
                ASSERT_TRUE(v >= 0.0 && v <= 1.0);
    }
}

TEST(EngineDesign, ChangesRecomputeFromTheirStageOn)
{
    DesignCache cache;
    DesignInput in;
    in.Ir = MeasuredRoomIr();
    ASSERT_TRUE(ComputeDesign(in, cache)->Ir);

    in.Settings.Target.Level = 3.0;
    auto r = ComputeDesign(in, cache);
    EXPECT_FALSE(r->Ir || r->IrC || r->IrCS || r->PostEq);
    EXPECT_TRUE(r->Target && r->TargetPostEq && r->Correction);

    in.Settings.PostEq.Peq[0] = PeqFilterParams{true, 0, 2000, 4.0, 1.0};
    r = ComputeDesign(in, cache);
    EXPECT_FALSE(r->Ir || r->IrC || r->IrCS || r->Target);
    EXPECT_TRUE(r->PostEq && r->TargetPostEq && r->Correction);

    in.Settings.IrWindow.Automatic = false;
    r = ComputeDesign(in, cache);
    EXPECT_FALSE(r->Ir);
    EXPECT_TRUE(r->IrC && r->IrCS);

    in.Ir = MeasuredRoomIr(); // a new load, even of the same response
    r = ComputeDesign(in, cache);
    EXPECT_TRUE(r->Ir && r->IrC && r->IrCS);
}

TEST(EngineDesign, NeverBoostsAboveMaxBoost)
{
    // A broad 15 dB dip from 500 Hz to 2 kHz.
    IrArrays a = DefaultIrArrays();
    for (std::size_t k = 0; k < a.Freq.size(); ++k)
        if (a.Freq[k] > 500 && a.Freq[k] < 2000)
            a.MagnDb[k] = -15;
    DesignInput in;
    in.Ir = std::make_shared<const IrArrays>(a);
    in.Settings.CorrMagn.AutoRange = false;
    in.Settings.CorrMagn.LowFreq = 100;
    in.Settings.CorrMagn.HighFreq = 10000;
    for (int type : {0, 1, 2}) {
        in.Settings.CorrectionType = type;
        in.Settings.MaxBoost = 6;
        const auto r = ComputeDesign(in);
        ASSERT_TRUE(r->Error.empty());
        for (double v : r->Correction->Aeq.Magn)
            ASSERT_LT(v, 6.5) << type;
    }
}

TEST(EngineDesign, HoldsTheMaximumBoostDownToZeroHertz)
{
    // The limit held only from 20 Hz up: below it the taps rose over it (+0.9 dB at 0 Hz at a limit
    // of 0 dB in a room, +13 dB at 0 Hz with 4096 taps on a response of only low frequencies),
    // where a loudspeaker's excursion is largest. Read from the taps and bells themselves, on a
    // grid four times finer than the design axis, from 0 Hz to 24 kHz.
    std::vector<double> low(48000, 0.0);
    {
        // An impulse through four one-pole low passes at 80 Hz: nothing above a few hundred Hz.
        low[2000] = 1.0;
        const double a = std::exp(-2.0 * std::numbers::pi * 80.0 / 48000.0);
        for (int pass = 0; pass < 4; ++pass) {
            double y = 0.0;
            for (double& x : low)
                x = y = (1.0 - a) * x + a * y;
        }
    }
    const std::pair<const char*, std::shared_ptr<const IrArrays>> responses[] = {
        {"room", MeasuredRoomIr()},
        {"low only", std::make_shared<const IrArrays>(AnalyseRawIr(low, 48000).Ir)}};
    for (const auto& [name, ir] : responses)
        for (int type : {0, 1, 2})
            for (int taps : {512, 4096})
                for (double maxBoost : {0.0, 3.0, 6.0, 20.0}) {
                    if (type == 1 && taps != 512)
                        continue;
                    DesignInput in;
                    in.Ir = ir;
                    in.Settings.CorrectionType = type;
                    in.Settings.Fir.Taps = taps;
                    in.Settings.MaxBoost = maxBoost;
                    const auto r = ComputeDesign(in);
                    ASSERT_TRUE(r->Error.empty()) << r->Error;
                    const CorrectionGroup& c = *r->Correction;
                    const std::vector<double> db = synth::CorrectionDb(
                        c.FirTaps, synth::BellsFromCodes(c.IirFreq, c.IirGainCode, c.IirQIndex), 32769);
                    const auto top = std::max_element(db.begin(), db.end());
                    EXPECT_LE(*top, maxBoost + 0.01)
                        << name << ", type " << type << ", " << taps << " taps, limit " << maxBoost << ": at "
                        << 24000.0 * static_cast<double>(top - db.begin()) / 32768 << " Hz";
                }
}

TEST(EngineDesign, BadInputsGiveErrorResults)
{
    const auto good = std::make_shared<const IrArrays>(DefaultIrArrays());
    struct Case
    {
        const char* what;
        DesignInput in;
    };
    std::vector<Case> cases;
    cases.push_back({"no response", DesignInput{}});
    IrArrays mismatched = DefaultIrArrays();
    mismatched.MagnDb.resize(10);
    cases.push_back({"mismatched arrays", DesignInput{{}, std::make_shared<const IrArrays>(mismatched)}});
    cases.push_back({"empty arrays", DesignInput{{}, std::make_shared<const IrArrays>()}});
    DesignInput smoothing{{}, good};
    smoothing.Settings.SmoothMagn.StopFreqs.clear();
    cases.push_back({"smoothing arrays", smoothing});
    DesignInput segments{{}, good};
    segments.Settings.Target.SegSlope = {1.0, 2.0};
    cases.push_back({"target segments", segments});
    // Numbers no measurement or user gives, which overflow the transforms or the target.
    IrArrays huge = DefaultIrArrays();
    for (double& v : huge.MagnDb)
        v += 6000.0; // a response scaled by 1e300
    cases.push_back({"response at 6000 dB", DesignInput{{}, std::make_shared<const IrArrays>(huge)}});
    for (double slope : {1e308, -7.7e18}) {
        DesignInput steep{{}, good};
        steep.Settings.Target.SegStart = {100};
        steep.Settings.Target.SegStop = {10000};
        steep.Settings.Target.SegSlope = {slope};
        cases.push_back({"target slope", steep});
    }
    for (const Case& c : cases) {
        const auto r = ComputeDesign(c.in);
        EXPECT_FALSE(r->Error.empty()) << c.what;
        EXPECT_FALSE(r->Ir || r->IrC || r->IrCS || r->Target || r->Correction) << c.what;
    }

    std::vector<double> raw(48000, 0.0);
    raw[1000] = 4e302;
    raw[1001] = -4e302;
    EXPECT_FALSE(AnalyseRawIr(raw, 48000).Error.empty());

    // Out-of-range values still design without reading past an array.
    DesignInput odd{{}, good};
    odd.Settings.IrWindow.Automatic = false;
    odd.Settings.IrWindow.RoomStart = 0.5;
    odd.Settings.IrWindow.RoomStop = -3;
    odd.Settings.IrWindow.IrCutWinTaper = 400;
    odd.Settings.Fir.Taps = 5;
    odd.Settings.Iir.FilterCount = -3;
    odd.Settings.CorrectionType = 9;
    odd.Settings.MaxBoost = std::nan("");
    odd.Settings.Target.SegStart = {100, 2000};
    odd.Settings.Target.SegStop = {50, std::nan("")};
    odd.Settings.Target.SegSlope = {3, 1};
    const auto r = ComputeDesign(odd);
    ASSERT_TRUE(r->Error.empty()) << r->Error;
    EXPECT_TRUE(r->Correction);
}

TEST(EngineDesign, LeavesNullsAloneAndKeepsTheMagnitudeWithPhaseCorrection)
{
    // A 1/3-octave wide 6 dB dip at 2 kHz is filled; a narrow 30 dB null at 700 Hz is not.
    IrArrays a = DefaultIrArrays();
    for (std::size_t k = 0; k < a.Freq.size(); ++k) {
        const double f = a.Freq[k];
        if (f > 1800 && f < 2250)
            a.MagnDb[k] = -6;
        if (f > 690 && f < 710)
            a.MagnDb[k] = -30;
    }
    DesignInput in;
    in.Ir = std::make_shared<const IrArrays>(a);
    in.Settings.CorrMagn.AutoRange = false;
    in.Settings.CorrMagn.LowFreq = 100;
    in.Settings.CorrMagn.HighFreq = 10000;
    for (bool phase : {false, true}) {
        in.Settings.CorrPhase.Enabled = phase;
        const auto r = ComputeDesign(in);
        ASSERT_TRUE(r->Error.empty());
        const std::vector<double>& aeq = r->Correction->Aeq.Magn;
        EXPECT_GT(AtFrequency(aeq, 2000), 4.5) << phase;
        EXPECT_LT(AtFrequency(aeq, 700), 2.0) << phase; // the 1/3-octave level around it, no more
        EXPECT_NEAR(AtFrequency(aeq, 5000), 0.0, 0.5) << phase;
    }
}

TEST(EngineDesign, CancelledDesignLeavesItsGroupsForTheNext)
{
    DesignCache cache;
    std::atomic<bool> cancel{true};
    cache.Cancel = &cancel;
    DesignInput in;
    in.Ir = MeasuredRoomIr();
    EXPECT_EQ(ComputeDesign(in, cache), nullptr);
    cancel = false;
    const auto r = ComputeDesign(in, cache);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Ir && r->IrC && r->IrCS && r->Target && r->Correction);
}

TEST(EngineDesign, AChangeThatKeepsTheBellsGivesWhatAFreshDesignGives)
{
    // The bells (fit, guard, response and ringing) are kept while their request is unchanged: the
    // taps' settings change, the bells' request does not; the target level changes both. Bells
    // fitted while the phase correction is off are kept without their phase, which the taps need
    // once it is on again (they hold it for a delta with a target bell; a room's they cannot).
    const auto same = [](const CorrectionGroup& a, const CorrectionGroup& b) {
        EXPECT_EQ(a.IirFreq, b.IirFreq);
        EXPECT_EQ(a.IirGainCode, b.IirGainCode);
        EXPECT_EQ(a.IirQIndex, b.IirQIndex);
        EXPECT_EQ(a.FirTaps, b.FirTaps);
        EXPECT_EQ(a.AeqTimeLin, b.AeqTimeLin);
        EXPECT_EQ(a.IrCEqTimeLin, b.IrCEqTimeLin);
        EXPECT_EQ(a.Aeq.Magn, b.Aeq.Magn);
        EXPECT_EQ(a.Aeq.Unwrap, b.Aeq.Unwrap);
    };
    for (const bool delta : {false, true}) {
        SCOPED_TRACE(delta ? "delta" : "room");
        DesignCache cache;
        DesignInput in;
        in.Ir = delta ? std::make_shared<const IrArrays>(DefaultIrArrays()) : MeasuredRoomIr();
        if (delta)
            in.Settings.Target.Peq[0] = PeqFilterParams{true, 0, 60, 8.0, 4.0};
        in.Settings.CorrectionType = 2;
        ComputeDesign(in, cache);
        for (const auto& change : std::vector<std::function<void(AeqSettings&)>>{
                 [](AeqSettings& s) { s.Fir.DesignValue = 16000; }, [](AeqSettings& s) { s.Fir.Taps = 1024; },
                 [](AeqSettings& s) { s.Target.Level = 2.0; }, [](AeqSettings& s) { s.Fir.Taps = 512; },
                 [](AeqSettings& s) { s.CorrPhase.Enabled = false; },
                 [](AeqSettings& s) { s.SmoothPhase.Octaves = {0.5}; }, // the taps kept too
                 [](AeqSettings& s) { s.Target.Level = 1.0; },
                 [](AeqSettings& s) { s.CorrPhase.Enabled = true; }}) {
            change(in.Settings);
            const auto kept = ComputeDesign(in, cache);
            const auto fresh = ComputeDesign(in);
            ASSERT_TRUE(kept->Correction && fresh->Correction);
            EXPECT_FALSE(kept->Correction->IirFreq.empty());
            same(*kept->Correction, *fresh->Correction);
        }
    }
}

TEST(EngineDesign, AQuickAnswerIsFinishedByTheNextPassAsAFreshDesignIs)
{
    // FIR+IIR: the quick pass answers before the bells are tuned; the finishing pass on the same
    // cache gives, to the bit, what one whole design gives, also after a change. FIR alone has
    // nothing to finish.
    for (const int type : {2, 0}) {
        SCOPED_TRACE(type);
        DesignCache cache;
        DesignInput in;
        in.Ir = MeasuredRoomIr();
        in.Settings.CorrectionType = type;
        for (const double level : {0.0, 2.0}) {
            in.Settings.Target.Level = level;
            const auto answer = ComputeDesign(in, cache, DesignPass::Quick);
            ASSERT_TRUE(answer && answer->Correction);
            EXPECT_EQ(answer->Finished, type != 2);
            const auto done = answer->Finished ? answer : ComputeDesign(in, cache, DesignPass::Finished);
            const auto fresh = ComputeDesign(in);
            ASSERT_TRUE(done->Finished && done->Correction && fresh->Correction);
            EXPECT_EQ(done->Correction->FirTaps, fresh->Correction->FirTaps);
            EXPECT_EQ(done->Correction->IirFreq, fresh->Correction->IirFreq);
            EXPECT_EQ(done->Correction->IirGainCode, fresh->Correction->IirGainCode);
            EXPECT_EQ(done->Correction->IirQIndex, fresh->Correction->IirQIndex);
            EXPECT_EQ(done->Correction->Aeq.Magn, fresh->Correction->Aeq.Magn);
            // Asked again, a finished design is answered finished at once.
            EXPECT_TRUE(ComputeDesign(in, cache, DesignPass::Quick)->Finished);
        }
    }
}
