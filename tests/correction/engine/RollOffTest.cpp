// Where the loudspeaker stops playing, told from a baffle step's shelf, a room's dip and a mode:
// on made-up responses, and in image-source rooms from dead to live.
#include "correction/engine/StagedDesign.h"
#include "correction/engine/Target.h"
#include "tests/correction/support/DesignScore.h"
#include "tests/correction/support/RoomSet.h"
#include "tests/correction/support/SyntheticIr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace aeq;

namespace {

// A fourth-order (vented) roll-off with its -3 dB point at hz.
double Vented(double f, double hz)
{
    const double x8 = std::pow(f / hz, 8);
    return 10 * std::log10(std::max(x8 / (1 + x8), 1e-30));
}

// A first-order step of depth dB centred near hz: the whole bass that far down, the rest level.
double Shelf(double f, double hz, double depthDb)
{
    return -depthDb * hz * hz / (f * f + hz * hz);
}

// A bell of gainDb at hz, widthOct wide (dB shape).
double Bump(double f, double hz, double gainDb, double widthOct)
{
    const double d = std::log2(std::max(f, 1.0) / hz) / widthOct;
    return gainDb * std::exp(-d * d);
}

} // namespace

TEST(EngineRollOff, TheHeldStretchEndsAtTheLoudspeakersRollOffNotAtAShelfADipOrAMode)
{
    // Read against the mid level alone, a bass lowered 8 dB by a baffle step was held as the
    // loudspeaker's roll-off up to 100 Hz, and with a room's dip on the shelf up to 110 Hz.
    struct Case
    {
        std::string kind;
        std::function<double(double)> s; // dB; the mid level is 0
        double lowestTopHz, highestTopHz;
    };
    const Case cases[] = {
        {"roll-off at 40 Hz", [](double f) { return Vented(f, 40); }, 25, 45},
        {"roll-off at 100 Hz", [](double f) { return Vented(f, 100); }, 60, 110},
        {"shelf over a roll-off at 30 Hz", [](double f) { return Shelf(f, 300, 8) + Vented(f, 30); }, 15, 35},
        {"dip at 60 Hz", [](double f) { return Bump(f, 60, -20, 0.3) + Vented(f, 30); }, 15, 35},
        {"dip on a shelf", [](double f) { return Shelf(f, 300, 8) + Bump(f, 65, -14, 0.3) + Vented(f, 30); },
         15, 35},
        {"mode under a roll-off at 50 Hz", [](double f) { return Bump(f, 30, 10, 0.15) + Vented(f, 50); }, 38,
         60},
    };
    const std::vector<double> f = FreqAxis(kDesignPoints);
    const std::vector<double> target(kDesignPoints, 0.0);
    for (const Case& c : cases) {
        std::vector<double> s(kDesignPoints);
        for (std::size_t k = 0; k < s.size(); ++k)
            s[k] = c.s(std::max(f[k], 0.5));
        double topHz = 0;
        const std::vector<double> aim = RollOffAim(target, s, 0.0, &topHz);
        EXPECT_GE(topHz, c.lowestTopHz) << c.kind;
        EXPECT_LE(topHz, c.highestTopHz) << c.kind;
    }
}

TEST(EngineRollOff, InDeadAndLiveRoomsTheRangeAndTheHoldFollowTheLoudspeaker)
{
    // A vented box rolling off at 42 Hz under a baffle step, in rooms too dead (RT60 0.1-0.2 s) to
    // lift its shelf, measured with noise 50-55 dB down: the range began at 79 Hz and the boost was
    // held up to 94-111 Hz, leaving 40-80 Hz 8-18 dB under the target. A sealed box rolling off at
    // 100 Hz is held from there, and the large rooms' modes at 27-36 Hz under a vented roll-off at
    // 45 Hz leave it where it is.
    const auto rooms = synth::RoomSet();
    struct Case
    {
        std::size_t room;
        double lowestTopHz, highestTopHz, highestLowHz;
    };
    for (const Case& c : {Case{17, 0, 30, 30}, Case{18, 0, 30, 30}, Case{12, 60, 110, 80},
                          Case{4, 30, 50, 30}, Case{5, 30, 50, 30}}) {
        const synth::RoomMeasurement& room = rooms[c.room];
        AeqSettings set;
        set.CorrectionType = 2;
        StageCache cache;
        const DesignInput input{
            set, std::make_shared<const IrArrays>(AnalyseRawIr(room.Measured, synth::kRate).Ir)};
        const StagesRun run = RunStages(input, cache, Stage::Aim);
        ASSERT_TRUE(run.Error.empty()) << run.Error;
        EXPECT_GE(run.Aim->RollOffTopHz, c.lowestTopHz) << room.Name;
        EXPECT_LE(run.Aim->RollOffTopHz, c.highestTopHz) << room.Name;
        EXPECT_LE(run.Aim->Auto.Magn.Low, c.highestLowHz) << room.Name;
    }
    // Corrected, the shelf's 40-80 Hz comes to the level of 200 Hz-2 kHz within 2.5 dB on the
    // mean (it stood 5-9 dB under it).
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (std::size_t i : {17u, 18u}) {
        const synth::RoomMeasurement& room = rooms[i];
        AeqSettings set;
        set.CorrectionType = 2;
        const auto r = ComputeDesign(
            {set, std::make_shared<const IrArrays>(AnalyseRawIr(room.Measured, synth::kRate).Ir)});
        ASSERT_TRUE(r->Correction) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        const std::vector<double> after = synth::CorrectedDb(
            room.Ir, c.FirTaps, synth::BellsFromCodes(c.IirFreq, c.IirGainCode, c.IirQIndex), f);
        double bass = 0, mid = 0;
        int nb = 0, nm = 0;
        for (std::size_t k = 0; k < f.size(); ++k) {
            if (f[k] >= 40 && f[k] <= 80) {
                bass += after[k];
                ++nb;
            } else if (f[k] >= 200 && f[k] <= 2000) {
                mid += after[k];
                ++nm;
            }
        }
        EXPECT_GE(bass / nb - mid / nm, -2.5) << room.Name;
    }
}
