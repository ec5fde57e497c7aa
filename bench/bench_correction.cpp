// Costs of the correction design and, after the rows, how flat it leaves each synthetic measurement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "correction/engine/Curves.h"
#include "correction/engine/Design.h"
#include "correction/engine/DesignStages.h"
#include "correction/engine/Fft.h"
#include "correction/engine/IirFit.h"
#include "correction/engine/ImpulseResponse.h"
#include "correction/engine/StagedDesign.h"
#include "tests/correction/support/DesignReadings.h"
#include "tests/correction/support/DesignScore.h"
#include "tests/correction/support/RoomSet.h"
#include "tests/correction/support/SyntheticIr.h"
#include "tests/correction/support/ValidationRoomSet.h"

namespace {

// Whether the command line names this flag.
bool HasFlag(int argc, char** argv, std::string_view flag)
{
    return std::find(argv + 1, argv + argc, flag) != argv + argc;
}

constexpr int kDesignPoints = 8193; // the engine's design axis, 0..24000 Hz

std::vector<double> DesignAxis()
{
    std::vector<double> f(kDesignPoints);
    for (int k = 0; k < kDesignPoints; ++k)
        f[k] = 24000.0 * k / (kDesignPoints - 1);
    return f;
}

// A bell request like the engine's: the 1/6-octave response brought to its 200..2000 Hz level
// (boosts up to 20 dB), weighted fully up to fullUpTo and lightly above.
aeq::IirFitRequest RoomRequest(const std::vector<double>& ir, int bands, double fullUpTo)
{
    aeq::IirFitRequest rq;
    rq.FreqHz = DesignAxis();
    std::vector<double> f(rq.FreqHz.begin() + 1, rq.FreqHz.end());
    const std::vector<double> s = synth::SmoothedDb(synth::SpectrumDb(ir), f, 1.0 / 6);
    double ref = 0;
    int n = 0;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] >= 200 && f[i] <= 2000) {
            ref += s[i];
            ++n;
        }
    ref /= n;
    rq.DesiredDb.push_back(0);
    rq.Weight.push_back(0);
    for (size_t i = 0; i < f.size(); ++i) {
        rq.DesiredDb.push_back(std::min(20.0, ref - s[i]));
        rq.Weight.push_back(f[i] >= 30 && f[i] <= fullUpTo ? 1.0 : 0.01);
    }
    rq.FilterCount = bands;
    return rq;
}

// Second argument 0: bells below 500 Hz under a FIR; 1: bells alone over the whole band.
void BM_IirFit(benchmark::State& state)
{
    const auto set = synth::MeasurementSet();
    const aeq::IirFitRequest rq =
        RoomRequest(set[1].Ir, static_cast<int>(state.range(0)), state.range(1) ? 16000 : 500);
    size_t bands = 0;
    for (auto _ : state) {
        const auto got = aeq::FitIirBands(rq);
        bands = got.size();
        benchmark::DoNotOptimize(got.data());
    }
    state.counters["bands"] = static_cast<double>(bands);
}
BENCHMARK(BM_IirFit)->Args({4, 0})->Args({12, 0})->Args({12, 1})->Unit(benchmark::kMillisecond);

// What the wizard hands over after a measurement: room mode, 1/6-octave magnitude smoothing,
// automatic window and range, 512 taps with the automatic latency search, 12 bells.
aeq::AeqSettings Settings(int type, bool phase = false)
{
    aeq::AeqSettings s;
    s.Mode = 0;
    s.CorrectionType = type;
    s.SmoothMagn.Octaves = {1.0 / 6};
    s.SmoothPhase.Octaves = {1.0 / 3};
    s.CorrPhase.Enabled = phase;
    s.Iir.FilterCount = 12;
    return s;
}

std::shared_ptr<const aeq::IrArrays> Loaded(const std::vector<double>& ir)
{
    return std::make_shared<const aeq::IrArrays>(aeq::AnalyseRawIr(ir, synth::kRate).Ir);
}

// What the engine's worker runs for one input: the quick answer, then (for FIR+IIR) the finishing
// pass on the same cache. finished 0 times the answer alone, 1 the time until the finished design.
void Design(const aeq::DesignInput& input, aeq::DesignCache& cache, bool finished)
{
    const auto answer = aeq::ComputeDesign(input, cache, aeq::DesignPass::Quick);
    benchmark::DoNotOptimize(answer.get());
    if (finished && answer && !answer->Finished)
        benchmark::DoNotOptimize(aeq::ComputeDesign(input, cache, aeq::DesignPass::Finished).get());
}

// A whole design right after a load (nothing cached): FIR, bells or both; the answer, and the
// time until the finished design.
void BM_FullDesign(benchmark::State& state)
{
    const aeq::DesignInput input{Settings(static_cast<int>(state.range(0))),
                                 Loaded(synth::MeasurementSet()[1].Ir)};
    for (auto _ : state) {
        aeq::DesignCache cache;
        Design(input, cache, state.range(1) != 0);
    }
}
BENCHMARK(BM_FullDesign)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->ArgNames({"type", "finished"})
    ->Unit(benchmark::kMillisecond);

// One change after a FIR+IIR design, as a drag hands it over: 0 the target level, 1 a correction
// point, 2 the taps' design value (the bells stay as they were); the answer, and the time until the
// finished design.
void BM_Change(benchmark::State& state)
{
    aeq::DesignInput input{Settings(2), Loaded(synth::MeasurementSet()[1].Ir)};
    aeq::DesignCache cache;
    aeq::ComputeDesign(input, cache);
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (state.range(0) == 0) {
            input.Settings.Target.Level = (step % 10) * 0.5;
        } else if (state.range(0) == 2) {
            input.Settings.Fir.DesignValue = (step % 2) ? 17000 : 18000;
        } else {
            input.Settings.CorrMagn.Points[0].Frequency = 200;
            input.Settings.CorrMagn.Points[0].Correction = (step % 2) ? 0.5 : 0.6;
        }
        Design(input, cache, state.range(1) != 0);
    }
}
BENCHMARK(BM_Change)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"change", "finished"})
    ->Unit(benchmark::kMillisecond);

// Each stage alone, on the FIR+IIR design of BM_FullDesign: 0 the response analysed and its
// automatic windows, 1 the cut, 2 smoothing, 3 target and range, 4 the bell fit, 5 the taps'
// design and refinement, 6 the limits, 7 the bass bells' tune, 8 the finishing (the tune, the taps
// designed again and the limits).
void BM_Stage(benchmark::State& state)
{
    const aeq::AeqSettings set = Settings(2);
    const aeq::DesignInput input{set, Loaded(synth::MeasurementSet()[1].Ir)};
    const auto& loaded = input.Ir;
    aeq::StageCache cache;
    const aeq::StagesRun run = aeq::RunStages(input, cache, aeq::Stage::Answer);
    const aeq::IrData& ir = run.Response->Ir;
    const aeq::AutoWindows& autoWin = run.Response->AutoWin;
    const aeq::IrCData& irc = run.Cut->IrC;
    const aeq::SmoothedResponse& sm = run.Smoothing->Smoothed;
    const aeq::CorrectionAim& aim = *run.Aim;
    const aeq::BellsRequest& bellsRequest = cache.Bells.LastKey();
    const aeq::FittedBells& bells = *run.Bells;
    const aeq::FirDesignRequest& tapsRequest = cache.Taps.LastKey();
    const aeq::FirDesignResult& taps = *run.FirstTaps;
    const aeq::LimitedTaps& answer = *run.Taps;
    std::vector<double> tapsDb;
    for (const auto& h : aeq::RealFft(taps.Taps, aeq::kDesignFftSize))
        tapsDb.push_back(10.0 * std::log10(std::max(std::norm(h), 1e-30)));
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: {
            const aeq::IrData got = aeq::ReconstructIr(*loaded);
            benchmark::DoNotOptimize(aeq::FindAutoWindows(got).RoomStop);
            break;
        }
        case 1:
            benchmark::DoNotOptimize(
                aeq::CutIr(ir, aeq::ChooseWindow(set.IrWindow, autoWin, set.Mode)).Magn.data());
            break;
        case 2:
            benchmark::DoNotOptimize(aeq::SmoothForDesign(irc, set.SmoothMagn, set.SmoothPhase).S.data());
            break;
        case 3:
            benchmark::DoNotOptimize(aeq::AimCorrection(set, sm).Total.data());
            break;
        case 4:
            benchmark::DoNotOptimize(aeq::FitBells(bellsRequest).Db.data());
            break;
        case 5:
            benchmark::DoNotOptimize(aeq::DesignFir(tapsRequest).Taps.data());
            break;
        case 6:
            benchmark::DoNotOptimize(
                aeq::HoldLimits(tapsRequest, taps, bells, aim.MaxBoost, aim.CutBound).Spectrum.data());
            break;
        case 7:
            benchmark::DoNotOptimize(
                aeq::TuneBassBells(bellsRequest, bells, aim, irc, sm, tapsDb, set.Fir.Taps).Db.data());
            break;
        default:
            benchmark::DoNotOptimize(
                aeq::FinishTaps(set, aim, bellsRequest, bells, irc, sm, tapsRequest, taps, answer)
                    .Spectrum.data());
        }
    }
}
BENCHMARK(BM_Stage)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// A measurement's steady-state response after each correction type, as 1/6-octave levels.
struct Corrected
{
    std::vector<double> f, none, fir, iir, both;
    double preRingingDb = -300, firLatencyMs = 0, maxBoostDb = -300;
};

Corrected Correct(const std::vector<double>& ir, bool phase)
{
    Corrected c;
    c.f = synth::LogFrequencies(20, 20000, 48);
    const std::vector<double> raw = synth::SpectrumDb(ir);
    const size_t bins = raw.size();
    std::vector<double> binHz(bins);
    for (size_t k = 0; k < bins; ++k)
        binHz[k] = synth::kRate / 2.0 * k / (bins - 1);
    c.none = synth::SmoothedDb(raw, c.f, 1.0 / 6);
    const auto loaded = Loaded(ir);
    for (int type : phase ? std::vector<int>{0} : std::vector<int>{0, 1, 2}) {
        const auto result = aeq::ComputeDesign({Settings(type, phase), loaded});
        if (!result->Correction)
            continue;
        const aeq::CorrectionGroup& g = *result->Correction;
        std::vector<double> corr(bins, 0.0);
        if (!g.FirTaps.empty()) {
            std::vector<double> padded(ir.size(), 0.0);
            std::copy(g.FirTaps.begin(), g.FirTaps.end(), padded.begin());
            const std::vector<double> firDb = synth::SpectrumDb(padded);
            for (size_t k = 0; k < bins; ++k)
                corr[k] += firDb[k];
        }
        if (type == 0) {
            // Energy earlier than 1 ms before the main peak, against the whole.
            size_t peak = 0;
            double all = 0, early = 0;
            for (size_t i = 0; i < g.FirTaps.size(); ++i)
                if (std::fabs(g.FirTaps[i]) > std::fabs(g.FirTaps[peak]))
                    peak = i;
            for (size_t i = 0; i < g.FirTaps.size(); ++i) {
                all += g.FirTaps[i] * g.FirTaps[i];
                if (i + synth::kRate / 1000 < peak)
                    early += g.FirTaps[i] * g.FirTaps[i];
            }
            c.preRingingDb = early > 0 ? 10 * std::log10(early / all) : -300;
            c.firLatencyMs = g.FirLatencyMs;
        }
        if (!g.IirFreq.empty()) {
            std::vector<aeq::IirBand> bands;
            for (size_t i = 0; i < g.IirFreq.size(); ++i)
                bands.push_back({g.IirFreq[i], g.IirGainCode[i], g.IirQIndex[i]});
            std::vector<double> mag, ph;
            aeq::IirBandsResponse(bands, binHz, mag, ph);
            for (size_t k = 0; k < bins; ++k)
                corr[k] += mag[k];
        }
        std::vector<double> after(bins);
        for (size_t k = 0; k < bins; ++k) {
            after[k] = raw[k] + corr[k];
            if (binHz[k] >= 20 && binHz[k] <= 20000)
                c.maxBoostDb = std::max(c.maxBoostDb, corr[k]);
        }
        (type == 0 ? c.fir : type == 1 ? c.iir : c.both) = synth::SmoothedDb(after, c.f, 1.0 / 6);
    }
    return c;
}

int Cell(const Corrected& c, const std::vector<double>& db, double lo)
{
    if (db.empty())
        return std::printf("      -      |");
    const synth::Deviation d = synth::FlatDeviation(c.f, db, lo, 16000);
    return std::printf(" %4.2f / %5.2f|", d.Rms, d.Max);
}

void PrintTail(const Corrected& c)
{
    std::printf(" %5.2f ms |", c.firLatencyMs);
    if (c.preRingingDb > -200)
        std::printf(" %6.1f  |", c.preRingingDb);
    else
        std::printf("   none  |");
    std::printf(" %5.1f\n", c.maxBoostDb);
}

void PrintSynthetic()
{
    const auto set = synth::MeasurementSet();
    std::printf("\nSteady-state deviation from flat at 1/6 octave, band mean removed: RMS / max (dB);\n"
                "FIR latency, FIR energy earlier than 1 ms before its peak (dB), largest boost (dB)\n");
    std::printf("%-17s|%-13s|%-13s|%-13s|%-13s|%-13s| FIR lat  | FIR pre | boost\n", "case", " none 200-16k",
                " FIR 200-16k", " none 50-16k", " IIR 50-16k", " both 50-16k");
    for (const auto& m : set) {
        const Corrected c = Correct(m.Ir, false);
        std::printf("%-17s|", m.Name.c_str());
        Cell(c, c.none, 200);
        Cell(c, c.fir, 200);
        Cell(c, c.none, 50);
        Cell(c, c.iir, 50);
        Cell(c, c.both, 50);
        PrintTail(c);
    }
    std::printf("\nThe FIR with the phase correction on\n%-17s|%-13s| FIR lat  | FIR pre | boost\n", "case",
                " FIR 200-16k");
    for (const auto& m : set) {
        const Corrected c = Correct(m.Ir, true);
        std::printf("%-17s|", m.Name.c_str());
        Cell(c, c.fir, 200);
        PrintTail(c);
    }
}

// How a FIR+IIR design of the engine fares in one room, beside the two plain references, at the
// design point and 15 cm away; and the design's own limits.
struct RoomScore
{
    double none[2][2], both[2][2], inv[2][2], bells[2][2]; // [point][band: 50 Hz, 200 Hz]
    double boostDb = 0, maxBoostDb = 0, lastTapsDb = 0, preDb = 0, deepCutDb = 0, deepCutHz = 0, lowHz = 0,
           ms = 0, besideCutDb = -300, besideCutHz = 0;
    int fightingPairs = 0;
};

// Pairs of bands within a third of an octave of each other with opposite gains both beyond 6 dB:
// two sections spent on one feature, each undoing the other.
int FightingPairs(const std::vector<int>& freqHz, const std::vector<int>& gainCode)
{
    int pairs = 0;
    for (std::size_t i = 0; i < freqHz.size(); ++i)
        for (std::size_t j = i + 1; j < freqHz.size(); ++j) {
            const double gi = (gainCode[i] - 30) * 0.5, gj = (gainCode[j] - 30) * 0.5;
            if (gi * gj < 0 && std::fabs(gi) > 6 && std::fabs(gj) > 6 &&
                std::fabs(std::log2(static_cast<double>(freqHz[i]) / freqHz[j])) <= 1.0 / 3)
                ++pairs;
        }
    return pairs;
}

double Rms(const std::vector<double>& f, const std::vector<double>& db, double lo)
{
    return synth::FlatDeviation(f, db, lo, 16000).Rms;
}

// A design's taps and bells as the amplifier holds them (none for an error result).
struct Applied
{
    std::vector<double> taps;
    std::vector<synth::Bell> bells;
};

Applied AppliedCorrection(const aeq::DesignResult& r)
{
    if (!r.Correction)
        return {};
    const aeq::CorrectionGroup& c = *r.Correction;
    return {c.FirTaps, synth::BellsFromCodes(c.IirFreq, c.IirGainCode, c.IirQIndex)};
}

// A design's RMS at 1/6 octave (band mean removed) over a room's five points, the four around the
// seat and the seat, from 50 Hz and 200 Hz to 16 kHz.
struct AreaRms
{
    double five[2] = {}, around[2] = {}, seat[2] = {};
};

AreaRms AreaRmsOf(const synth::RoomMeasurement& m, const Applied& design, const std::vector<double>& f)
{
    AreaRms a;
    for (int p = 0; p < 5; ++p) {
        const std::vector<double>& ir = p == 0 ? m.Ir : m.Around[static_cast<std::size_t>(p - 1)];
        const std::vector<double> db = synth::CorrectedDb(ir, design.taps, design.bells, f);
        for (int band = 0; band < 2; ++band) {
            const double v = Rms(f, db, band == 0 ? 50 : 200);
            a.five[band] += v / 5;
            (p == 0 ? a.seat[band] : a.around[band]) += p == 0 ? v : v / 4;
        }
    }
    return a;
}

// The points (of five) with a peak added more than 3 dB over the target at 1/24 octave, and the
// largest added anywhere (dB).
std::pair<int, double> AddedOverThree(const synth::DesignReadings& d)
{
    int over = 0;
    double largest = -300;
    for (const synth::AddedPeak& a : d.Added) {
        over += a.Db > 3.0;
        largest = std::max(largest, a.Db);
    }
    return {over, largest};
}

// The engine's design and both references applied to one point's response: RMS over 50 Hz and
// 200 Hz-16 kHz each.
struct PointScores
{
    double engine[2], inv[2], bells[2];
};

PointScores ScorePoint(const std::vector<double>& ir, const Applied& design,
                       const synth::ReferenceDesign& inv, const synth::ReferenceDesign& withBells,
                       const std::vector<double>& f)
{
    PointScores s;
    const std::vector<double> e = synth::CorrectedDb(ir, design.taps, design.bells, f);
    const std::vector<double> a = synth::CorrectedDb(ir, inv.Taps, inv.Bells, f);
    const std::vector<double> b = synth::CorrectedDb(ir, withBells.Taps, withBells.Bells, f);
    for (int band = 0; band < 2; ++band) {
        const double lo = band == 0 ? 50 : 200;
        s.engine[band] = Rms(f, e, lo);
        s.inv[band] = Rms(f, a, lo);
        s.bells[band] = Rms(f, b, lo);
    }
    return s;
}

// scores false: the design's limits alone (no references, no points scored).
RoomScore ScoreRoom(const synth::RoomMeasurement& m, const aeq::AeqSettings& settings, unsigned draw = 0,
                    bool scores = true)
{
    RoomScore s;
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const auto loaded = Loaded(synth::Redrawn(m.Measured, draw));
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = aeq::ComputeDesign({settings, loaded});
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    s.maxBoostDb = std::isfinite(settings.MaxBoost) ? std::clamp(settings.MaxBoost, 0.0, 30.0) : 0.0;
    const Applied design = AppliedCorrection(*r);
    const std::vector<double>& taps = design.taps;
    const std::vector<synth::Bell>& bells = design.bells;
    if (r->Correction) {
        s.fightingPairs = FightingPairs(r->Correction->IirFreq, r->Correction->IirGainCode);
        s.lowHz = r->Correction->MagnRange.AutoRange ? r->Correction->MagnRange.AutoLowFreq
                                                     : r->Correction->MagnRange.LowFreq;
    }
    const synth::ReferenceDesign inv = scores ? synth::WindowedInverse(m.Measured) : synth::ReferenceDesign{};
    const synth::ReferenceDesign withBells =
        scores ? synth::PlainInverse(m.Measured, 512, 12) : synth::ReferenceDesign{};
    for (int p = 0; p < 2 && scores; ++p) {
        const std::vector<double>& ir = p == 0 ? m.Ir : m.IrSecond;
        const std::vector<double> none = synth::SmoothedDb(synth::SpectrumDb(ir), f, 1.0 / 6);
        const PointScores got = ScorePoint(ir, design, inv, withBells, f);
        for (int band = 0; band < 2; ++band) {
            s.none[p][band] = Rms(f, none, band == 0 ? 50 : 200);
            s.both[p][band] = got.engine[band];
            s.inv[p][band] = got.inv[band];
            s.bells[p][band] = got.bells[band];
        }
    }
    s.boostDb = synth::LargestBoostDb(taps, bells);
    s.lastTapsDb = -300;
    s.preDb = -300;
    if (!taps.empty()) {
        std::size_t peak = 0;
        for (std::size_t i = 0; i < taps.size(); ++i)
            if (std::fabs(taps[i]) > std::fabs(taps[peak]))
                peak = i;
        double last = 0, pre = 0;
        for (std::size_t i = taps.size() - std::min<std::size_t>(32, taps.size()); i < taps.size(); ++i)
            last = std::max(last, std::fabs(taps[i]));
        for (std::size_t i = 0; i + synth::kRate / 1000 < peak; ++i)
            pre = std::max(pre, std::fabs(taps[i]));
        const double top = std::fabs(taps[peak]);
        s.lastTapsDb = last > 0 ? 20 * std::log10(last / top) : -300;
        s.preDb = pre > 0 ? 20 * std::log10(pre / top) : -300;
    }
    // The deepest cut beyond what the 1/6-octave smoothed cut response asks for, inside the range.
    if (r->Correction && r->IrC && r->Target) {
        const aeq::IrCGroup& c = *r->IrC;
        std::vector<double> axis(c.FreqLin.size());
        for (std::size_t k = 0; k < axis.size(); ++k)
            axis[k] = std::max(c.FreqLin[k], 1.0);
        const std::vector<double> smooth = synth::SmoothedDb(c.Magn, axis, 1.0 / 6);
        const std::vector<double> corr = synth::CorrectionDb(taps, bells, axis.size());
        const aeq::CorrectionGroup& g = *r->Correction;
        const double hi = g.MagnRange.AutoRange ? g.MagnRange.AutoHighFreq : g.MagnRange.HighFreq;
        s.deepCutDb = -300;
        for (std::size_t k = 1; k < axis.size(); ++k) {
            if (axis[k] < s.lowHz || axis[k] > hi)
                continue;
            const double need = std::min(0.0, aeq::AtFrequency(*r->Target, axis[k]) - smooth[k]);
            if (need - corr[k] > s.deepCutDb) {
                s.deepCutDb = need - corr[k];
                s.deepCutHz = axis[k];
            }
        }
        const synth::DesignReadings d = synth::ReadDesign(m, *r, synth::Reading::BoostsAndCuts);
        s.besideCutDb = d.BesideBoost.Db;
        s.besideCutHz = d.BesideBoost.Hz;
    }
    return s;
}

void PrintRooms(const char* title, const aeq::AeqSettings& settings)
{
    const auto rooms = synth::RoomSet();
    std::printf(
        "\n%s: FIR+IIR beside a capped 512-tap inverse (inv) and 12 bells plus such taps (+b),\n"
        "RMS dB at 1/6 octave; boost (limit %.0f), last 32 taps and taps earlier than 1 ms before the\n"
        "peak (dB under it), cut beyond the smoothed need, range's lower edge, design time\n",
        title, std::clamp(settings.MaxBoost, 0.0, 30.0));
    std::printf("%-20s| 50 Hz-16 kHz: none  both   inv    +b | 200 Hz-16 kHz: none both  inv   +b | "
                "15 cm, 50/200: both  inv    +b  | boost | last | pre  | cut  | low Hz | ms\n",
                "room");
    double sum[2][2][3] = {};
    int fights = 0;
    std::string fightRooms;
    for (const auto& m : rooms) {
        const RoomScore s = ScoreRoom(m, settings);
        fights += s.fightingPairs;
        if (s.fightingPairs > 0)
            fightRooms += (fightRooms.empty() ? "" : ", ") + m.Name + " " + std::to_string(s.fightingPairs);
        std::printf("%-20s|              %5.2f %5.2f %5.2f %5.2f |               %5.2f %4.2f %5.2f %4.2f | "
                    "       %5.2f %5.2f %5.2f   | %5.2f | %4.0f | %4.0f | %4.1f | %6.1f | %3.0f\n",
                    m.Name.c_str(), s.none[0][0], s.both[0][0], s.inv[0][0], s.bells[0][0], s.none[0][1],
                    s.both[0][1], s.inv[0][1], s.bells[0][1], s.both[1][0], s.inv[1][0], s.bells[1][0],
                    s.boostDb, s.lastTapsDb, s.preDb, s.deepCutDb, s.lowHz, s.ms);
        std::printf("%-20s|                                         |                                    | "
                    "       %5.2f %5.2f %5.2f\n",
                    "", s.both[1][1], s.inv[1][1], s.bells[1][1]);
        for (int p = 0; p < 2; ++p)
            for (int b = 0; b < 2; ++b) {
                sum[p][b][0] += s.both[p][b];
                sum[p][b][1] += s.inv[p][b];
                sum[p][b][2] += s.bells[p][b];
            }
    }
    const double n = static_cast<double>(rooms.size());
    std::printf("%-20s|              mean  %5.2f %5.2f %5.2f |                    %4.2f %5.2f %4.2f | "
                "       %5.2f %5.2f %5.2f\n",
                "mean", sum[0][0][0] / n, sum[0][0][1] / n, sum[0][0][2] / n, sum[0][1][0] / n,
                sum[0][1][1] / n, sum[0][1][2] / n, sum[1][0][0] / n, sum[1][0][1] / n, sum[1][0][2] / n);
    std::printf("%-20s|                                         |                                    | "
                "       %5.2f %5.2f %5.2f\n",
                "", sum[1][1][0] / n, sum[1][1][1] / n, sum[1][1][2] / n);
    std::printf("bands fighting (within 1/3 octave, opposite gains both past 6 dB): %d pairs%s%s%s\n", fights,
                fightRooms.empty() ? "" : " (", fightRooms.c_str(), fightRooms.empty() ? "" : ")");
}

// How far any filter, of any length, gets at the design point over 200 Hz-16 kHz by the
// 1/6-octave response alone, and what fitting that point's fine structure beyond it costs 15 cm away.
void PrintIdeal()
{
    const auto rooms = synth::RoomSet();
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    constexpr int kPasses[] = {0, 1, 2};
    std::printf(
        "\nShoebox rooms, a filter exact on every bin (no length limit) inverting the 1/6-octave response,\n"
        "then taking off what is left at the design point once and twice more; RMS dB at 1/6 octave\n");
    std::printf("%-20s| 200 Hz-16 kHz at the design point | 15 cm away\n", "room");
    double sum[2][3] = {};
    for (const auto& m : rooms) {
        double rms[2][3];
        for (int i = 0; i < 3; ++i) {
            const synth::IdealCorrection c = synth::IdealInverse(m.Ir, m.IrSecond, kPasses[i], f);
            rms[0][i] = Rms(f, c.At, 200);
            rms[1][i] = Rms(f, c.Beside, 200);
            sum[0][i] += rms[0][i];
            sum[1][i] += rms[1][i];
        }
        std::printf("%-20s|        %5.2f %5.2f %5.2f              | %5.2f %5.2f %5.2f\n", m.Name.c_str(),
                    rms[0][0], rms[0][1], rms[0][2], rms[1][0], rms[1][1], rms[1][2]);
    }
    const double n = static_cast<double>(rooms.size());
    std::printf("%-20s|        %5.2f %5.2f %5.2f              | %5.2f %5.2f %5.2f\n", "mean", sum[0][0] / n,
                sum[0][1] / n, sum[0][2] / n, sum[1][0] / n, sum[1][1] / n, sum[1][2] / n);
}

// Whether any filter made at the seat alone can hold the seat to G4 and still gain G5 around it: a
// family of filters exact on every bin (no length limit), each inverting the seat's response
// smoothed at one width below a crossover and another above it (half an octave's fade between),
// each side scaled by a fraction, some taking off once more what that leaves at the seat. Scored
// like the goals; printed is the family's front (no member nearer the goals on both figures).
struct OneSeatFilter
{
    double loOct, loFraction, hiOct, hiFraction, crossHz; // crossHz 0: one width throughout
    int passes;
};

std::vector<OneSeatFilter> OneSeatFamily()
{
    std::vector<OneSeatFilter> family;
    for (double oct : {1.0 / 12, 1.0 / 10, 1.0 / 8, 1.0 / 7, 1.0 / 6, 1.0 / 5, 1.0 / 4, 1.0 / 3})
        for (double fraction : {0.8, 0.85, 0.9, 0.95, 1.0, 1.05})
            for (int passes : {0, 1})
                family.push_back({oct, fraction, oct, fraction, 0, passes});
    for (double cross : {300.0, 450.0, 700.0})
        for (double lo : {1.0 / 10, 1.0 / 8, 1.0 / 7})
            for (double loFraction : {0.9, 0.95, 1.0})
                for (double hi : {1.0 / 8, 1.0 / 7, 1.0 / 6, 1.0 / 5})
                    for (double hiFraction : {0.9, 0.95, 1.0})
                        family.push_back({lo, loFraction, hi, hiFraction, cross, 0});
    return family;
}

void PrintOneSeatFront()
{
    const auto rooms = synth::RoomSet();
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const std::vector<OneSeatFilter> family = OneSeatFamily();
    const double n = static_cast<double>(rooms.size());
    // [filter][0: seat, 1: around], means over the rooms; and the plain inverse around.
    std::vector<std::array<double, 2>> score(family.size(), {0.0, 0.0});
    double plainAround = 0, ref = 0;
    std::vector<std::thread> workers;
    std::vector<std::vector<std::array<double, 2>>> perRoom(rooms.size());
    std::vector<double> plainPerRoom(rooms.size()), refPerRoom(rooms.size());
    // The transforms first, on this thread (the transform library plans them); the filters, which
    // only smooth and add, on a thread per room.
    std::vector<std::vector<double>> raws(rooms.size());
    std::vector<std::vector<std::vector<double>>> arounds(rooms.size());
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        const synth::RoomMeasurement& m = rooms[r];
        raws[r] = synth::SpectrumDb(m.Ir);
        for (const auto& ir : m.Around)
            arounds[r].push_back(synth::SpectrumDb(ir));
        const synth::ReferenceDesign inv = synth::WindowedInverse(m.Measured);
        const synth::ReferenceDesign withBells = synth::PlainInverse(m.Measured, 512, 12);
        double five[2] = {};
        for (int p = 0; p < 5; ++p) {
            const std::vector<double>& ir = p == 0 ? m.Ir : m.Around[static_cast<std::size_t>(p - 1)];
            const double plain = Rms(f, synth::CorrectedDb(ir, inv.Taps, inv.Bells, f), 200);
            five[0] += plain / 5;
            five[1] += Rms(f, synth::CorrectedDb(ir, withBells.Taps, withBells.Bells, f), 200) / 5;
            if (p > 0)
                plainPerRoom[r] += plain / 4;
        }
        refPerRoom[r] = std::min(five[0], five[1]);
    }
    for (std::size_t r = 0; r < rooms.size(); ++r)
        workers.emplace_back([&, r] {
            const std::vector<double>& raw = raws[r];
            const std::vector<std::vector<double>>& around = arounds[r];
            const std::size_t bins = raw.size();
            std::vector<double> axis(bins);
            for (std::size_t k = 0; k < bins; ++k)
                axis[k] = std::max(
                    synth::kRate / 2.0 * static_cast<double>(k) / static_cast<double>(bins - 1), 1.0);
            for (const OneSeatFilter& c : family) {
                std::vector<double> corr(bins, 0.0), corrected = raw;
                for (int pass = 0; pass <= c.passes; ++pass) {
                    const std::vector<double> lo = synth::SmoothedDb(corrected, axis, c.loOct);
                    const std::vector<double> hi =
                        c.hiOct == c.loOct ? lo : synth::SmoothedDb(corrected, axis, c.hiOct);
                    for (std::size_t k = 0; k < bins; ++k)
                        if (axis[k] >= 20 && axis[k] <= 20000) {
                            const double t =
                                c.crossHz > 0 ? std::clamp(2 * std::log2(axis[k] / c.crossHz) + 0.5, 0.0, 1.0)
                                              : 0.0;
                            corr[k] -= (1 - t) * c.loFraction * lo[k] + t * c.hiFraction * hi[k];
                            corrected[k] = raw[k] + corr[k];
                        }
                }
                std::array<double, 2> got{Rms(f, synth::SmoothedDb(corrected, f, 1.0 / 6), 200), 0.0};
                for (const auto& a : around) {
                    std::vector<double> c2 = a;
                    for (std::size_t k = 0; k < bins && k < c2.size(); ++k)
                        c2[k] += corr[k];
                    got[1] += Rms(f, synth::SmoothedDb(c2, f, 1.0 / 6), 200) / 4;
                }
                perRoom[r].push_back(got);
            }
        });
    for (auto& w : workers)
        w.join();
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        plainAround += plainPerRoom[r] / n;
        ref += refPerRoom[r] / n;
        for (std::size_t i = 0; i < family.size(); ++i)
            for (int j = 0; j < 2; ++j)
                score[i][j] += perRoom[r][i][j] / n;
    }
    std::vector<std::size_t> order(family.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return score[a][0] < score[b][0]; });
    std::printf(
        "\nOne-seat filters of no length limit (%zu: the seat's response smoothed and inverted, a fraction "
        "of it kept, below and above a crossover),\nthe front of seat (G4) against the points around "
        "(G5, against %.3f dB for the plain inverse); RMS dB at 1/6 octave, 200 Hz-16 kHz\n",
        family.size(), plainAround);
    std::printf("  seat  | around vs inv | below the crossover | above it | crossover | passes\n");
    // G4 asks the seat at most 0.03 dB behind the ideal inverse, the family's 1/6 octave x 1.00.
    double seatLimit = 1e9;
    for (std::size_t i = 0; i < family.size(); ++i)
        if (family[i].loOct == 1.0 / 6 && family[i].loFraction == 1.0 && family[i].crossHz == 0 &&
            family[i].passes == 0)
            seatLimit = score[i][0] + 0.03;
    double best = 1e9, bestAtG4 = 1e9, aheadOfRef = -1e9;
    std::size_t aheadMost = 0;
    double aheadAtG4 = -1e9;
    bool both = false;
    for (std::size_t i : order) {
        const double seat = score[i][0], gain = score[i][1] - plainAround;
        if (ref - (seat + 4 * score[i][1]) / 5 > aheadOfRef) {
            aheadOfRef = ref - (seat + 4 * score[i][1]) / 5;
            aheadMost = i;
        }
        if (seat <= seatLimit) {
            bestAtG4 = std::min(bestAtG4, gain);
            aheadAtG4 = std::max(aheadAtG4, ref - (seat + 4 * score[i][1]) / 5);
        }
        both = both || (seat <= seatLimit && gain <= -0.05);
        if (gain >= best)
            continue;
        best = gain;
        const OneSeatFilter& c = family[i];
        if (seat < 0.40 || seat > 0.65)
            continue;
        std::printf(" %6.3f |   %+6.3f      |  1/%-3.0f x %.2f      | 1/%-3.0f x %.2f | %5.0f Hz  | %d\n",
                    seat, gain, 1 / c.loOct, c.loFraction, 1 / c.hiOct, c.hiFraction, c.crossHz, c.passes);
    }
    std::printf(
        "With the seat at most %.3f dB (G4: 0.03 behind the ideal inverse), the points around gain at most "
        "%.3f dB on the plain inverse (G5 asks 0.05): %s\n",
        seatLimit, -bestAtG4, both ? "some filter meets both" : "no filter of the family meets both");
    const OneSeatFilter& a = family[aheadMost];
    std::printf(
        "Over the five points, 200 Hz-16 kHz, the best of the family is %.3f dB ahead of the better "
        "512-tap reference (G1 asks 0.05): 1/%.0f x %.2f, 1/%.0f x %.2f above %.0f Hz, %d passes, with "
        "%.3f dB at the seat\n",
        aheadOfRef, 1 / a.loOct, a.loFraction, 1 / a.hiOct, a.hiFraction, a.crossHz, a.passes,
        score[aheadMost][0]);
    std::printf(
        "With the seat at most %.3f dB, the family is at most %.3f dB ahead of that reference there\n",
        seatLimit, aheadAtG4);
}

// The goals over the five points of every room (the seat and four points 10-30 cm around it), every
// design made at the seat: RMS dB at 1/6 octave, band mean removed.
struct FivePoints
{
    double engine[5][2], inv[5][2], bells[5][2], ideal[5][2]; // [point][band: 50 Hz, 200 Hz]
};

FivePoints ScoreFivePoints(const synth::RoomMeasurement& m, const aeq::AeqSettings& settings, unsigned draw)
{
    FivePoints s{};
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const Applied design =
        AppliedCorrection(*aeq::ComputeDesign({settings, Loaded(synth::Redrawn(m.Measured, draw))}));
    const synth::ReferenceDesign inv = synth::WindowedInverse(m.Measured);
    const synth::ReferenceDesign withBells = synth::PlainInverse(m.Measured, 512, 12);
    for (int p = 0; p < 5; ++p) {
        const std::vector<double>& ir = p == 0 ? m.Ir : m.Around[static_cast<std::size_t>(p - 1)];
        const PointScores got = ScorePoint(ir, design, inv, withBells, f);
        for (int band = 0; band < 2; ++band) {
            s.engine[p][band] = got.engine[band];
            s.inv[p][band] = got.inv[band];
            s.bells[p][band] = got.bells[band];
        }
        const synth::IdealCorrection ideal = synth::IdealInverse(m.Ir, ir, 0, f);
        for (int band = 0; band < 2; ++band)
            s.ideal[p][band] = Rms(f, p == 0 ? ideal.At : ideal.Beside, band == 0 ? 50 : 200);
    }
    return s;
}

// Every room the goals are read over: the shoebox rooms of RoomSet, then the subwoofer +
// satellite systems, a set of their own so that the first set's figures stay comparable.
const std::vector<synth::RoomMeasurement>& GoalRooms()
{
    static const std::vector<synth::RoomMeasurement> rooms = [] {
        std::vector<synth::RoomMeasurement> all = synth::RoomSet();
        for (synth::RoomMeasurement& m : synth::SubwooferRoomSet())
            all.push_back(std::move(m));
        return all;
    }();
    return rooms;
}

// How many of GoalRooms are RoomSet's.
std::size_t ShoeboxCount()
{
    static const std::size_t n = synth::ShoeboxRooms().size();
    return n;
}

// The limits of a design at one maximum boost, the worst over the rooms: boost over the limit
// (whole axis), cut past the smoothed need (anywhere, and within a third of an octave of a boost
// of more than 3 dB), the last 32 taps and anything earlier than 1 ms before the peak (dB under
// the peak).
struct Limits
{
    double overDb = -300, cutDb = -300, lastDb = -300, preDb = -300, besideDb = -300;
    double cutHz = 0, besideHz = 0;
    std::string cutRoom, besideRoom;
};

// One room's goal figures (means over its five points where not said otherwise).
struct RoomGoals
{
    double eng[2], ref[2], ideal200, ideal50, seat, idealSeat, around, aroundInv, idealAround;
};

// G1 at 50 and 200 Hz, G2 against the ideal, G3 (and its room), G4, G5 over some of the rooms.
struct Goals
{
    double eng[2] = {}, ref[2] = {}, ideal = 0, seat = 0, around = 0, aroundInv = 0, ideal50 = 0,
           idealSeat = 0, idealAround = 0, g1[2] = {}, g2 = 0, g3 = -300, g4 = 0, g5 = 0;
    std::string worstRoom;
};

Goals SummariseGoals(const std::vector<RoomGoals>& rows, const std::vector<synth::RoomMeasurement>& rooms,
                     std::size_t count)
{
    Goals g;
    const double n = static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const RoomGoals& r = rows[i];
        for (int band = 0; band < 2; ++band) {
            g.eng[band] += r.eng[band] / n;
            g.ref[band] += r.ref[band] / n;
        }
        g.ideal += r.ideal200 / n;
        g.ideal50 += r.ideal50 / n;
        g.seat += r.seat / n;
        g.idealSeat += r.idealSeat / n;
        g.around += r.around / n;
        g.aroundInv += r.aroundInv / n;
        g.idealAround += r.idealAround / n;
        if (r.eng[1] - r.ref[1] > g.g3) {
            g.g3 = r.eng[1] - r.ref[1];
            g.worstRoom = rooms[i].Name;
        }
    }
    for (int band = 0; band < 2; ++band)
        g.g1[band] = g.ref[band] - g.eng[band];
    g.g2 = g.eng[1] - g.ideal;
    g.g4 = g.seat - g.idealSeat;
    g.g5 = g.around - g.aroundInv;
    return g;
}

void PrintGoalLines(const Goals& g)
{
    const auto met = [](bool ok) { return ok ? "met" : "NOT met"; };
    std::printf("G1 five-point mean ahead of the better reference by %.3f dB (50 Hz-16 kHz) and %.3f dB (200 "
                "Hz-16 kHz), goal 0.05: %s\n",
                g.g1[0], g.g1[1], met(g.g1[0] >= 0.05 && g.g1[1] >= 0.05));
    std::printf(
        "G2 five-point mean 200 Hz-16 kHz %.3f dB against %.3f dB for the ideal unlimited inverse of the "
        "seat (%+.3f), goal within 0.05: %s\n",
        g.eng[1], g.ideal, g.g2, met(g.g2 <= 0.05));
    std::printf("G3 worst room behind its better reference by %+.3f dB (%s), goal at most 0.15: %s\n", g.g3,
                g.worstRoom.c_str(), met(g.g3 <= 0.15));
    std::printf("G4 seat 200 Hz-16 kHz %.3f dB against %.3f dB for the ideal unlimited inverse of the seat "
                "(%+.3f), goal at most 0.03 behind it: %s\n",
                g.seat, g.idealSeat, g.g4, met(g.g4 <= 0.03));
    std::printf(
        "G5 the four points around, 200 Hz-16 kHz: %.3f dB against %.3f dB for the plain inverse (%+.3f), "
        "goal 0.05 better: %s\n",
        g.around, g.aroundInv, g.g5, met(-g.g5 >= 0.05));
    std::printf(
        "The ideal unlimited inverse of the seat's 1/6-octave response against the same goals: G1 %.3f / "
        "%.3f dB ahead, G4 %.3f dB at the seat, G5 %+.3f dB around\n",
        g.ref[0] - g.ideal50, g.ref[1] - g.ideal, g.idealSeat, g.idealAround - g.aroundInv);
}

// One draw's goal figures over every room and over RoomSet's alone, the deepest cut past the need
// at each maximum boost (anywhere, and beside a boost), and every room's five-point means.
struct GoalFigures
{
    Goals all, shoebox;
    double cut[4] = {}, beside[4] = {};
    std::vector<std::array<double, 2>> fivePoint; // [room][band: 50 Hz, 200 Hz]
};

GoalFigures PrintGoals(const char* title, const aeq::AeqSettings& settings, unsigned draw = 0)
{
    const auto& rooms = GoalRooms();
    std::printf("\n%s%s, five points per room (the seat and 10, 15, 20, 30 cm around), designs at the seat;\n"
                "RMS dB at 1/6 octave, band mean removed; ref = the better of inv and +b per room\n",
                title, draw ? (", draw " + std::to_string(draw)).c_str() : "");
    std::printf(
        "%-26s| five-point 50 Hz-16 kHz: eng   ref | 200 Hz-16 kHz: eng   ref  ideal | seat 200: eng |"
        " around 200: eng   inv\n",
        "room");
    std::vector<RoomGoals> rows;
    GoalFigures g;
    const auto printRow = [](const char* name, const double* e, const double* r, double id, double seat,
                             double ar, double arInv) {
        std::printf(
            "%-26s|                         %5.2f %5.2f |               %5.2f %5.2f %5.2f |           %5.2f |"
            "             %5.2f %5.2f\n",
            name, e[0], r[0], e[1], r[1], id, seat, ar, arInv);
    };
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const synth::RoomMeasurement& m = rooms[i];
        const FivePoints s = ScoreFivePoints(m, settings, draw);
        RoomGoals r{};
        double a[2] = {}, b[2] = {};
        for (int p = 0; p < 5; ++p) {
            for (int band = 0; band < 2; ++band) {
                r.eng[band] += s.engine[p][band] / 5;
                a[band] += s.inv[p][band] / 5;
                b[band] += s.bells[p][band] / 5;
            }
            r.ideal200 += s.ideal[p][1] / 5;
            r.ideal50 += s.ideal[p][0] / 5;
            if (p > 0) {
                r.around += s.engine[p][1] / 4;
                r.aroundInv += s.inv[p][1] / 4;
                r.idealAround += s.ideal[p][1] / 4;
            }
        }
        for (int band = 0; band < 2; ++band)
            r.ref[band] = std::min(a[band], b[band]);
        r.seat = s.engine[0][1];
        r.idealSeat = s.ideal[0][1];
        rows.push_back(r);
        g.fivePoint.push_back({r.eng[0], r.eng[1]});
        if (i == ShoeboxCount())
            std::printf("%-26s|\n", "subwoofer + satellites:");
        printRow(m.Name.c_str(), r.eng, r.ref, r.ideal200, r.seat, r.around, r.aroundInv);
    }
    g.all = SummariseGoals(rows, rooms, rooms.size());
    g.shoebox = SummariseGoals(rows, rooms, ShoeboxCount());
    const std::string shoeboxMean = "mean, first " + std::to_string(ShoeboxCount());
    const std::string allMean = "mean, all " + std::to_string(rooms.size());
    for (const auto& [label, m] : {std::pair{shoeboxMean, &g.shoebox}, std::pair{allMean, &g.all}})
        printRow(label.c_str(), m->eng, m->ref, m->ideal, m->seat, m->around, m->aroundInv);
    std::printf("The first %zu rooms (the shoebox rooms alone, comparable with earlier figures):\n",
                ShoeboxCount());
    PrintGoalLines(g.shoebox);
    std::printf("All %zu rooms (the subwoofer + satellite systems included):\n", rooms.size());
    PrintGoalLines(g.all);
    const auto met = [](bool ok) { return ok ? "met" : "NOT met"; };
    std::printf("G6 limits, worst over all %zu rooms: max boost | over it (whole axis) | cut past the "
                "smoothed need | "
                "beside a boost of more than 3 dB | last 32 taps | earlier than 1 ms\n",
                rooms.size());
    bool limitsMet = true;
    int limit = 0;
    for (double maxBoost : {0.0, 3.0, 6.0, 20.0}) {
        aeq::AeqSettings limited = settings;
        limited.MaxBoost = maxBoost;
        Limits w;
        for (const auto& m : rooms) {
            const RoomScore s = ScoreRoom(m, limited, draw, false);
            w.overDb = std::max(w.overDb, s.boostDb - maxBoost);
            if (s.deepCutDb > w.cutDb) {
                w.cutDb = s.deepCutDb;
                w.cutHz = s.deepCutHz;
                w.cutRoom = m.Name;
            }
            if (s.besideCutDb > w.besideDb) {
                w.besideDb = s.besideCutDb;
                w.besideHz = s.besideCutHz;
                w.besideRoom = m.Name;
            }
            w.lastDb = std::max(w.lastDb, s.lastTapsDb);
            w.preDb = std::max(w.preDb, s.preDb);
        }
        g.beside[limit] = w.besideDb;
        g.cut[limit++] = w.cutDb;
        const bool ok =
            w.overDb <= 0.01 && w.cutDb <= 3.0 && w.besideDb <= 3.0 && w.lastDb <= -60 && w.preDb <= -60;
        limitsMet = limitsMet && ok;
        std::printf("   %4.0f dB   | %+6.2f dB | %5.2f dB (%s, %.0f Hz) | ", maxBoost, w.overDb, w.cutDb,
                    w.cutRoom.c_str(), w.cutHz);
        if (w.besideDb > -300)
            std::printf("%5.2f dB (%s, %.0f Hz) | ", w.besideDb, w.besideRoom.c_str(), w.besideHz);
        else
            std::printf("no boost | ");
        std::printf("%6.1f dB | %6.1f dB | %s\n", w.lastDb, w.preDb, met(ok));
    }
    std::printf("G6 overall: %s\n", met(limitsMet));
    return g;
}

// The goals over `draws` draws of every measurement (noise 240 dB under its peak), and their means;
// returns every room's five-point means over the draws.
std::vector<std::array<double, 2>> PrintGoalsOverDraws(const char* title, const aeq::AeqSettings& settings,
                                                       unsigned draws)
{
    Goals sum[2];
    sum[0].g3 = sum[1].g3 = 0;
    double worstG3[2] = {-300, -300};
    double cut[4] = {}, worstCut[4] = {}, worstBeside[4] = {-300, -300, -300, -300};
    std::vector<std::array<double, 2>> fivePoint(GoalRooms().size(), {0.0, 0.0});
    for (unsigned d = 0; d < draws; ++d) {
        const GoalFigures g = PrintGoals(title, settings, d);
        const Goals* got[2] = {&g.shoebox, &g.all};
        for (int set = 0; set < 2; ++set) {
            for (int i = 0; i < 2; ++i)
                sum[set].g1[i] += got[set]->g1[i] / draws;
            sum[set].g2 += got[set]->g2 / draws;
            sum[set].g3 += got[set]->g3 / draws;
            worstG3[set] = std::max(worstG3[set], got[set]->g3);
            sum[set].g4 += got[set]->g4 / draws;
            sum[set].g5 += got[set]->g5 / draws;
        }
        for (int i = 0; i < 4; ++i) {
            cut[i] += g.cut[i] / draws;
            worstCut[i] = std::max(worstCut[i], g.cut[i]);
            worstBeside[i] = std::max(worstBeside[i], g.beside[i]);
        }
        for (std::size_t r = 0; r < fivePoint.size(); ++r)
            for (int band = 0; band < 2; ++band)
                fivePoint[r][band] += g.fivePoint[r][band] / draws;
    }
    if (draws < 2)
        return fivePoint;
    for (int set = 0; set < 2; ++set)
        std::printf(
            "\n%s, means over %u draws, %s: G1 %.3f / %.3f, G2 %+.3f, G3 %+.3f (worst draw %+.3f), G4 "
            "%+.3f, G5 %+.3f\n",
            title, draws,
            set == 0 ? ("the first " + std::to_string(ShoeboxCount()) + " rooms").c_str()
                     : ("all " + std::to_string(GoalRooms().size()) + " rooms").c_str(),
            sum[set].g1[0], sum[set].g1[1], sum[set].g2, sum[set].g3, worstG3[set], sum[set].g4, sum[set].g5);
    std::printf(
        "Deepest cut past the need over all rooms at 0 / 3 / 6 / 20 dB: mean %.2f / %.2f / %.2f / %.2f, "
        "worst %.2f / %.2f / %.2f / %.2f; beside a boost of more than 3 dB, worst:",
        cut[0], cut[1], cut[2], cut[3], worstCut[0], worstCut[1], worstCut[2], worstCut[3]);
    for (int i = 0; i < 4; ++i) {
        if (worstBeside[i] > -300)
            std::printf("%s %.2f", i ? " /" : "", worstBeside[i]);
        else
            std::printf("%s no boost", i ? " /" : "");
    }
    std::printf("\n");
    return fivePoint;
}

// The subwoofer + satellite systems' five-point means, the start state against the bench's settings.
void PrintSubwooferMeans(const std::vector<std::array<double, 2>>& start,
                         const std::vector<std::array<double, 2>>& bench, unsigned draws)
{
    const auto& rooms = GoalRooms();
    std::printf("\nSubwoofer + satellites, five-point means (RMS dB at 1/6 octave, band mean removed%s):\n",
                draws > 1 ? (", means over " + std::to_string(draws) + " draws").c_str() : "");
    std::printf("%-26s| 50 Hz-16 kHz: start bench  diff | 200 Hz-16 kHz: start bench  diff\n", "room");
    double sum[2][2] = {};
    const double n = static_cast<double>(rooms.size() - ShoeboxCount());
    for (std::size_t i = ShoeboxCount(); i < rooms.size(); ++i) {
        std::printf("%-26s|               %5.2f %5.2f %+5.2f |                %5.2f %5.2f %+5.2f\n",
                    rooms[i].Name.c_str(), start[i][0], bench[i][0], start[i][0] - bench[i][0], start[i][1],
                    bench[i][1], start[i][1] - bench[i][1]);
        for (int band = 0; band < 2; ++band) {
            sum[0][band] += start[i][band] / n;
            sum[1][band] += bench[i][band] / n;
        }
    }
    std::printf("%-26s|               %5.3f %5.3f %+6.3f |                %5.3f %5.3f %+6.3f\n", "mean",
                sum[0][0], sum[1][0], sum[0][0] - sum[1][0], sum[0][1], sum[1][1], sum[0][1] - sum[1][1]);
    const bool ok = sum[0][0] - sum[1][0] <= 0.1 && sum[0][1] - sum[1][1] <= 0.1;
    std::printf(
        "The start state within 0.1 dB of the bench's settings over the five points in both bands: %s\n",
        ok ? "met" : "NOT met");
}

// The bands in which a correction rings longer than the room, printed as " Hz: correction/room
// decay (s)" each, or " none"; and returned.
std::vector<double> PrintRingingLonger(const synth::DesignReadings& d)
{
    const std::vector<double> longer = synth::BandsRingingLonger(d);
    if (longer.empty())
        std::printf(" none");
    for (std::size_t b = 0; b < d.BandHz.size(); ++b)
        if (std::find(longer.begin(), longer.end(), d.BandHz[b]) != longer.end())
            std::printf(" %.0f: %.2f/%.2f", d.BandHz[b], d.CorrectionDecay[b], d.RoomDecay[b]);
    return longer;
}

// What a correction adds, per room (draw 0): its boosts and their widths, the largest peak it adds
// over the target at 1/24 octave at the seat and the points around it, the bands below 500 Hz in
// which it rings longer than the room, and its deepest cut past the need (beside a boost too).
void PrintReadings(const char* title, const aeq::AeqSettings& settings)
{
    const auto& rooms = GoalRooms();
    std::printf(
        "\n%s: what the correction adds. Boost bells of more than 3 dB (Hz gain/Q, width in octaves at half "
        "the gain);\nthe taps' own maxima above 3 dB and those of taps and bells together (count, narrower "
        "than 1/6 octave at half the height);\nthe largest peak added over the target at 1/24 octave (dB, "
        "worst of the seat and the four points, and at the seat);\nbands below 500 Hz in which the "
        "correction rings longer than the room (Hz: correction / room decay to -60 dB, s);\ndeepest cut past "
        "the 1/6-octave need (dB), and within 1/3 octave of a boost\n",
        title);
    int narrowBells = 0, narrowFir = 0, narrowWhole = 0, addedOver = 0, ringing = 0, ringingRooms = 0;
    double worstAdded = -300, worstBeside = -300, widestBoostOct = 0, narrowestBoostOct = 1e9;
    std::string worstAddedRoom, worstBesideRoom;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const synth::RoomMeasurement& m = rooms[i];
        const auto r = aeq::ComputeDesign({settings, Loaded(m.Measured)});
        const synth::DesignReadings d = synth::ReadDesign(m, *r);
        if (i == ShoeboxCount())
            std::printf("subwoofer + satellites:\n");
        std::printf("%-26s| bells >3 dB:", m.Name.c_str());
        if (d.BellBoosts.empty())
            std::printf(" none");
        for (std::size_t b = 0; b < d.BellBoosts.size(); ++b) {
            const synth::Bell& bell = d.BellBoosts[b];
            std::printf(" %.0f %+.1f/%.3g %.3f%s", bell.Hz, bell.GainDb, bell.Q, d.BellWidths[b],
                        d.BellWidths[b] < synth::kNarrowOctaves ? "!" : "");
            widestBoostOct = std::max(widestBoostOct, d.BellWidths[b]);
            narrowestBoostOct = std::min(narrowestBoostOct, d.BellWidths[b]);
        }
        std::printf("\n%-26s| taps >3 dB: %zu, narrow %d", "", d.FirBoosts.size(), d.NarrowFir);
        for (const synth::Boost& b : d.FirBoosts)
            if (b.WidthOct < synth::kNarrowOctaves)
                std::printf(" (%.0f Hz %+.1f dB %.3f oct)", b.Hz, b.HeightDb, b.WidthOct);
        std::printf("; taps and bells >3 dB: %zu, narrow %d", d.WholeBoosts.size(), d.NarrowWhole);
        for (const synth::Boost& b : d.WholeBoosts)
            if (b.WidthOct < synth::kNarrowOctaves)
                std::printf(" (%.0f Hz %+.1f dB %.3f oct)", b.Hz, b.HeightDb, b.WidthOct);
        int worstPoint = 0;
        for (int p = 1; p < 5; ++p)
            if (d.Added[p].Db > d.Added[worstPoint].Db)
                worstPoint = p;
        const synth::AddedPeak& added = d.Added[worstPoint];
        std::printf("\n%-26s| added peak %+.2f dB (%s, %.0f Hz), seat %+.2f dB (%.0f Hz); rings longer:", "",
                    added.Db, worstPoint == 0 ? "seat" : ("point " + std::to_string(worstPoint)).c_str(),
                    added.Hz, d.Added[0].Db, d.Added[0].Hz);
        const std::vector<double> longer = PrintRingingLonger(d);
        std::printf("; cut past need %.2f dB (%.0f Hz), beside a boost ", d.Deepest.Db, d.Deepest.Hz);
        if (d.BesideBoost.Db > -300)
            std::printf("%.2f dB (%.0f Hz)\n", d.BesideBoost.Db, d.BesideBoost.Hz);
        else
            std::printf("-\n");
        narrowBells += d.NarrowBells;
        narrowFir += d.NarrowFir;
        narrowWhole += d.NarrowWhole;
        for (const synth::AddedPeak& a : d.Added)
            addedOver += a.Db > 3.0;
        if (added.Db > worstAdded) {
            worstAdded = added.Db;
            worstAddedRoom = m.Name;
        }
        ringing += static_cast<int>(longer.size());
        ringingRooms += !longer.empty();
        if (d.BesideBoost.Db > worstBeside) {
            worstBeside = d.BesideBoost.Db;
            worstBesideRoom = m.Name;
        }
    }
    std::printf("%s, over all %zu rooms:\n", title, rooms.size());
    std::printf("  boost > 3 dB narrower than 1/6 octave at the seat: %d (bells %d, taps %d); taps and bells "
                "together %d\n",
                narrowBells + narrowFir, narrowBells, narrowFir, narrowWhole);
    if (narrowestBoostOct < 1e9)
        std::printf("  boost bells > 3 dB: narrowest %.3f octave, widest %.3f octave\n", narrowestBoostOct,
                    widestBoostOct);
    std::printf(
        "  points (of %zu) with a peak added more than 3 dB over the target at 1/24 octave: %d; largest "
        "%+.2f dB (%s)\n",
        5 * rooms.size(), addedOver, worstAdded, worstAddedRoom.c_str());
    std::printf("  third-octave bands below 500 Hz ringing longer than the room: %d in %d rooms\n", ringing,
                ringingRooms);
    std::printf("  deepest cut past the need beside a boost: %.2f dB (%s)\n", worstBeside,
                worstBesideRoom.c_str());
}

// What the maximum boost trades, start state, every room, draw 0: the points (of five a room) with a
// peak added more than 3 dB over the target at 1/24 octave and the largest, the bands below 500 Hz
// ringing longer than the room, and the RMS at 1/6 octave (band mean removed) over the five points, the
// four around the seat and the seat, 50 Hz and 200 Hz-16 kHz.
void PrintBoostSweep()
{
    const auto& rooms = GoalRooms();
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const double n = static_cast<double>(rooms.size());
    std::printf(
        "\nThe start state at each maximum boost, all %zu rooms (RMS dB at 1/6 octave, 50 Hz / 200 Hz-16 "
        "kHz):\n%-9s| added > 3 dB largest | ringing | five points   | four around   | seat\n",
        rooms.size(), "max boost");
    for (double maxBoost : {3.0, 4.5, 6.0, 9.0, 12.0, 15.0, 20.0}) {
        aeq::AeqSettings s;
        s.CorrectionType = 2;
        s.MaxBoost = maxBoost;
        int over = 0, ringing = 0;
        double largest = -300, five[2] = {}, around[2] = {}, seat[2] = {};
        for (const synth::RoomMeasurement& m : rooms) {
            const auto r = aeq::ComputeDesign({s, Loaded(m.Measured)});
            const synth::DesignReadings d = synth::ReadDesign(m, *r);
            const auto [roomOver, roomLargest] = AddedOverThree(d);
            over += roomOver;
            largest = std::max(largest, roomLargest);
            ringing += static_cast<int>(synth::BandsRingingLonger(d).size());
            const AreaRms a = AreaRmsOf(m, AppliedCorrection(*r), f);
            for (int band = 0; band < 2; ++band) {
                five[band] += a.five[band] / n;
                around[band] += a.around[band] / n;
                seat[band] += a.seat[band] / n;
            }
        }
        std::printf("%6.1f dB| %3d of %zu %+6.2f | %7d | %.3f / %.3f | %.3f / %.3f | %.3f / %.3f\n", maxBoost,
                    over, 5 * rooms.size(), largest, ringing, five[0], five[1], around[0], around[1], seat[0],
                    seat[1]);
    }
}

// The start state (draw 0) on the validation rooms, which no rule of the engine was decided on:
// per room and over all of them, the boosts over 3 dB narrower than 1/6 octave (bells, taps), the
// points (of five) with a peak added over 3 dB above the target at 1/24 octave, the third-octave
// bands below 500 Hz ringing longer than the room (and which), the deepest cut past the need
// beside a boost, the RMS at 1/6 octave (band mean removed) over the five points, the four around
// and the seat (50 Hz / 200 Hz-16 kHz), and how far the finished design's seat lies behind its
// quick answer's. The room's own decay at 63 and 125 Hz (s, read from the clean seat) shows how
// live it is. Ends with one line of the sums, to compare engines by.
void PrintValidation()
{
    const std::vector<synth::RoomMeasurement> rooms = synth::ValidationRoomSet();
    const std::size_t shoebox = synth::ValidationShoeboxRooms().size();
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    aeq::AeqSettings start;
    start.CorrectionType = 2;
    const double n = static_cast<double>(rooms.size());
    std::printf(
        "\nValidation rooms, the wizard's start state, draw 0. decay: the room's at 63 / 125 Hz (s); narrow: "
        "boosts > 3 dB\nnarrower than 1/6 octave, bells/taps; added: points of 5 with a peak added > 3 dB "
        "at 1/24 octave (largest, dB);\nbeside: deepest cut past the need beside a boost (dB); RMS dB at "
        "1/6 octave, 50 Hz / 200 Hz-16 kHz;\nbehind: the finished seat minus the quick answer's (dB); "
        "ringing: bands (Hz: correction / room, s)\n");
    std::printf("%-31s| decay     | narrow | added       | beside | five points   | four around   | seat  "
                "        | behind        | ringing\n",
                "room");
    int narrowBells = 0, narrowFir = 0, added = 0, ringing = 0, ringingRooms = 0;
    double worstAdded = -300, worstBeside = -300, five[2] = {}, around[2] = {}, seat[2] = {};
    double behind[2] = {-300, -300};
    std::string worstBesideRoom, behindRoom[2];
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const synth::RoomMeasurement& m = rooms[i];
        if (i == shoebox)
            std::printf("subwoofer + satellites:\n");
        // The quick answer from a cache of its own; the finished design made whole, so that it
        // carries the cut response and the target its cut readings need.
        const aeq::DesignInput in{start, Loaded(m.Measured)};
        aeq::DesignCache cache;
        const auto quick = aeq::ComputeDesign(in, cache, aeq::DesignPass::Quick);
        const auto r = aeq::ComputeDesign(in);
        if (!quick->Correction || !r->Correction) {
            std::printf("%-31s| no design: %s\n", m.Name.c_str(), r->Error.c_str());
            continue;
        }
        const synth::DesignReadings d = synth::ReadDesign(m, *r);
        const AreaRms a = AreaRmsOf(m, AppliedCorrection(*r), f);
        const Applied answer = AppliedCorrection(*quick);
        double q1[2] = {};
        const std::vector<double> quickSeat = synth::CorrectedDb(m.Ir, answer.taps, answer.bells, f);
        for (int band = 0; band < 2; ++band) {
            q1[band] = Rms(f, quickSeat, band == 0 ? 50 : 200);
            five[band] += a.five[band] / n;
            around[band] += a.around[band] / n;
            seat[band] += a.seat[band] / n;
            if (a.seat[band] - q1[band] > behind[band]) {
                behind[band] = a.seat[band] - q1[band];
                behindRoom[band] = m.Name;
            }
        }
        const auto [over, largest] = AddedOverThree(d);
        const auto decayAt = [&](double hz) {
            for (std::size_t b = 0; b < d.BandHz.size(); ++b)
                if (std::fabs(std::log2(d.BandHz[b] / hz)) < 1.0 / 6)
                    return d.RoomDecay[b];
            return 0.0;
        };
        std::printf("%-31s| %.2f/%.2f | %d / %d  | %d (%+6.2f) | %6.2f | %.3f / %.3f | %.3f / %.3f | %.3f / "
                    "%.3f | %+.3f/%+.3f |",
                    m.Name.c_str(), decayAt(63), decayAt(125), d.NarrowBells, d.NarrowFir, over, largest,
                    d.BesideBoost.Db > -300 ? d.BesideBoost.Db : 0.0, a.five[0], a.five[1], a.around[0],
                    a.around[1], a.seat[0], a.seat[1], a.seat[0] - q1[0], a.seat[1] - q1[1]);
        const std::vector<double> longer = PrintRingingLonger(d);
        std::printf("\n");
        narrowBells += d.NarrowBells;
        narrowFir += d.NarrowFir;
        added += over;
        worstAdded = std::max(worstAdded, largest);
        ringing += static_cast<int>(longer.size());
        ringingRooms += !longer.empty();
        if (d.BesideBoost.Db > worstBeside) {
            worstBeside = d.BesideBoost.Db;
            worstBesideRoom = m.Name;
        }
    }
    std::printf(
        "Over all %zu validation rooms: narrow boosts %d (bells %d, taps %d); points with a peak added "
        "> 3 dB %d of %zu (largest %+.2f dB); bands ringing longer than the room %d in %d rooms; "
        "deepest cut past the need beside a boost %.2f dB (%s)\n",
        rooms.size(), narrowBells + narrowFir, narrowBells, narrowFir, added, 5 * rooms.size(), worstAdded,
        ringing, ringingRooms, worstBeside > -300 ? worstBeside : 0.0,
        worstBeside > -300 ? worstBesideRoom.c_str() : "no boost");
    std::printf(
        "  means: five points %.4f / %.4f, four around %.4f / %.4f, seat %.4f / %.4f; the finished seat "
        "behind its quick answer at most %+.3f (%s) / %+.3f (%s)\n",
        five[0], five[1], around[0], around[1], seat[0], seat[1], behind[0], behindRoom[0].c_str(), behind[1],
        behindRoom[1].c_str());
}

void PrintFlatness()
{
    PrintSynthetic();
    PrintRooms("Shoebox rooms, the bench's settings", Settings(2));
    aeq::AeqSettings start; // the wizard's start state, as FIR+IIR
    start.CorrectionType = 2;
    PrintRooms("Shoebox rooms, the wizard's start state", start);
    PrintIdeal();
    const std::vector<std::array<double, 2>> startMeans =
        PrintGoals("Goals, the wizard's start state", start).fivePoint;
    const std::vector<std::array<double, 2>> benchMeans =
        PrintGoals("Goals, the bench's settings", Settings(2)).fivePoint;
    PrintSubwooferMeans(startMeans, benchMeans, 1);
    PrintReadings("Readings, the wizard's start state", start);
    PrintReadings("Readings, the bench's settings", Settings(2));
}

// The first design in a process, as the wizard's engine object runs it: on a thread of its own,
// which plans the transforms and designs once from a made-up response before the first input
// arrives. Printed before the rows, which warm everything.
void PrintFirstDesign()
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    double prepare = 0, design[2] = {};
    std::thread worker([&] {
        const auto loaded = Loaded(synth::MeasurementSet()[1].Ir);
        auto t0 = Clock::now();
        aeq::PrepareDesignThread();
        prepare = ms(t0);
        for (double& d : design) {
            t0 = Clock::now();
            aeq::DesignCache cache;
            benchmark::DoNotOptimize(aeq::ComputeDesign({Settings(2), loaded}, cache).get());
            d = ms(t0);
        }
    });
    worker.join();
    std::printf(
        "Preparing the design thread (transforms planned, one made-up design): %.1f ms; first FIR+IIR "
        "design in this process %.1f ms, second %.1f ms\n",
        prepare, design[0], design[1]);
}

} // namespace

int main(int argc, char** argv)
{
    // --goals-only: the goals' tables alone (the flatness of a design change, judged quickly).
    // --draws N (with it; 8 unless given): every goal over N draws of the measurements, and their means.
    if (HasFlag(argc, argv, "--goals-only")) {
        unsigned draws = 8;
        for (int i = 1; i + 1 < argc; ++i)
            if (std::string_view(argv[i]) == "--draws")
                draws = static_cast<unsigned>(std::clamp(std::atoi(argv[i + 1]), 1, 100));
        aeq::AeqSettings start;
        start.CorrectionType = 2;
        const auto startMeans = PrintGoalsOverDraws("Goals, the wizard's start state", start, draws);
        const auto benchMeans = PrintGoalsOverDraws("Goals, the bench's settings", Settings(2), draws);
        PrintSubwooferMeans(startMeans, benchMeans, draws);
        PrintReadings("Readings, the wizard's start state", start);
        PrintReadings("Readings, the bench's settings", Settings(2));
        return 0;
    }
    // --readings-only: what the correction adds (boost widths, added peaks, ringing, cuts beside
    // boosts), start state and bench settings, draw 0.
    if (HasFlag(argc, argv, "--readings-only")) {
        aeq::AeqSettings start;
        start.CorrectionType = 2;
        PrintReadings("Readings, the wizard's start state", start);
        PrintReadings("Readings, the bench's settings", Settings(2));
        return 0;
    }
    // --boost-sweep: what the start state trades at each maximum boost (added peaks, ringing, means).
    if (HasFlag(argc, argv, "--boost-sweep")) {
        PrintBoostSweep();
        return 0;
    }
    // --validation: the start state's readings and means on rooms no rule was decided on.
    if (HasFlag(argc, argv, "--validation")) {
        PrintValidation();
        return 0;
    }
    // --one-seat-front: what filters made at the seat alone allow at the seat and around it.
    if (HasFlag(argc, argv, "--one-seat-front")) {
        PrintOneSeatFront();
        return 0;
    }
    // --rows-only: the rows alone, so that a profile of them is not swamped by the tables' work.
    const auto rowsOnly = std::find_if(argv + 1, argv + argc,
                                       [](const char* a) { return std::string_view(a) == "--rows-only"; });
    const bool tables = rowsOnly == argv + argc;
    if (!tables) {
        std::copy(rowsOnly + 1, argv + argc, rowsOnly);
        --argc;
    }
    if (tables)
        PrintFirstDesign();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tables)
        PrintFlatness();
    return 0;
}
