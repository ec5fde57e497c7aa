// Prints a fingerprint of the correction designs of a few synthetic rooms, each designed as the
// engine's worker designs it (the quick answer, then the finishing pass on the same cache) through
// a series of changes that each rerun a different stage. Two trees that print the same lines
// design the same taps, bells and curves to the bit, and send the same groups again.
//
//   design_fingerprints [room index ...]    (default: six rooms across the set)
#include "correction/engine/Design.h"
#include "correction/engine/ImpulseResponse.h"
#include "tests/correction/support/RoomSet.h"
#include "tests/correction/support/SyntheticIr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// FNV-1a over the exact bytes of each value.
class Hash
{
  public:
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }
    template <class T> void Add(const std::vector<T>& v)
    {
        Add(v.size());
        if (!v.empty())
            Bytes(v.data(), v.size() * sizeof(T));
    }
    void Add(const std::string& s)
    {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    template <class T> void Add(const std::optional<T>& v)
    {
        Add(v.has_value());
        if (v)
            Add(*v);
    }
    void Add(const aeq::SpectrumGroup& g)
    {
        Add(g.Magn);
        Add(g.Phase);
        Add(g.Unwrap);
        Add(g.GrpDly);
    }
    void Add(const aeq::CorrectionPointParams& p)
    {
        Add(p.Frequency);
        Add(p.Correction);
        Add(p.Bandwidth);
    }
    void Add(const std::vector<aeq::CorrectionPointParams>& v)
    {
        Add(v.size());
        for (const auto& p : v)
            Add(p);
    }
    void Add(const aeq::CorrectionParams& c)
    {
        Add(c.Enabled);
        Add(c.AutoRange);
        Add(c.AutoPoints);
        Add(c.LowFreq);
        Add(c.HighFreq);
        Add(c.AutoLowFreq);
        Add(c.AutoHighFreq);
        for (const auto& p : c.Points)
            Add(p);
    }
    void Add(const aeq::IrWindowParams& w)
    {
        Add(w.Automatic);
        for (double v : {w.RoomStart, w.RoomStop, w.Aux1, w.Aux2, w.SpeakerStart, w.SpeakerStop, w.Aux3,
                         w.Aux4, w.AutoRoomStart, w.AutoRoomStop, w.AutoSpeakerStart, w.AutoSpeakerStop})
            Add(v);
        Add(w.IrCutWinTaper);
        Add(w.AuxInt);
        Add(w.AutoTaper);
    }
    std::uint64_t Value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// One result's parts, each hashed into its own sum.
struct Sums
{
    Hash Taps, Bells, Curves, Groups;
};

void AddResult(Sums& s, const aeq::DesignResult& r)
{
    s.Curves.Add(r.Error);
    s.Curves.Add(r.Finished);
    s.Curves.Add(r.Window);
    s.Curves.Add(r.WindowCentreSample);
    s.Curves.Add(r.Target);
    s.Curves.Add(r.PostEq);
    s.Curves.Add(r.TargetPostEq);
    // Which groups came again, and what they hold.
    s.Groups.Add(r.Ir != nullptr);
    if (r.Ir)
        for (const auto* v : {&r.Ir->TimeAxis, &r.Ir->TimeLin, &r.Ir->TimeDb, &r.Ir->FreqLin, &r.Ir->FreqLog,
                              &r.Ir->Magn, &r.Ir->Phase, &r.Ir->Unwrap, &r.Ir->GrpDly})
            s.Groups.Add(*v);
    s.Groups.Add(r.IrC != nullptr);
    if (r.IrC)
        for (const auto* v :
             {&r.IrC->TimeAxis, &r.IrC->TimeLin, &r.IrC->TimeDb, &r.IrC->DesignFreqLin, &r.IrC->DesignFreqLog,
              &r.IrC->FreqLin, &r.IrC->FreqLog, &r.IrC->Magn, &r.IrC->Phase, &r.IrC->Unwrap, &r.IrC->GrpDly})
            s.Groups.Add(*v);
    s.Groups.Add(r.IrCS != nullptr);
    if (r.IrCS)
        s.Groups.Add(*r.IrCS);
    s.Taps.Add(r.Correction.has_value());
    s.Bells.Add(r.Correction.has_value());
    if (!r.Correction)
        return;
    const aeq::CorrectionGroup& c = *r.Correction;
    s.Taps.Add(c.FirTaps);
    s.Taps.Add(c.FirLatencyMs);
    s.Taps.Add(c.FirLatencySamples);
    s.Bells.Add(c.IirFreq);
    s.Bells.Add(c.IirGainCode);
    s.Bells.Add(c.IirQIndex);
    for (const auto* v : {&c.AeqTimeAxis, &c.AeqTimeLin, &c.AeqTimeDb, &c.IrCEqTimeAxis, &c.IrCEqTimeLin,
                          &c.IrCEqTimeDb, &c.MagnAmount, &c.PhaseAmount})
        s.Curves.Add(*v);
    s.Curves.Add(c.Aeq);
    s.Curves.Add(c.IrCEq);
    s.Curves.Add(c.IrCSEq);
    s.Curves.Add(c.MagnRange);
    s.Curves.Add(c.PhaseRange);
    s.Curves.Add(c.MagnAmountPresent);
    s.Curves.Add(c.PhaseAmountPresent);
    s.Curves.Add(c.MagnAutoPoints);
    s.Curves.Add(c.PhaseAutoPoints);
}

// What the wizard hands over after a measurement: room mode, 1/6-octave magnitude smoothing,
// automatic window and range, 512 taps with the automatic latency search, 12 bells.
aeq::AeqSettings FirstSettings(int type)
{
    aeq::AeqSettings s;
    s.Mode = 0;
    s.CorrectionType = type;
    s.SmoothMagn.Octaves = {1.0 / 6};
    s.SmoothPhase.Octaves = {1.0 / 3};
    s.Iir.FilterCount = 12;
    return s;
}

struct Pass
{
    const char* Name;
    std::function<void(aeq::AeqSettings&)> Change;
};

// A first design, then changes each rerunning a different stage (from the cut on), then the first
// settings again on the same cache. The phase is turned on with the bells' request unchanged
// (the bells held, the taps designed again) and off again with only the taps' settings changed.
const std::vector<Pass>& Passes()
{
    static const std::vector<Pass> passes{
        {"first", [](aeq::AeqSettings&) {}},
        {"window",
         [](aeq::AeqSettings& s) {
             s.IrWindow.Automatic = false;
             s.IrWindow.RoomStart = -0.01;
             s.IrWindow.RoomStop = 0.06;
             s.IrWindow.IrCutWinTaper = 40;
         }},
        {"smoothing", [](aeq::AeqSettings& s) { s.SmoothMagn.Octaves = {1.0 / 3}; }},
        {"target",
         [](aeq::AeqSettings& s) {
             s.Target.Level = 2.5;
             s.Target.Peq[0] = {true, 0, 120, -3, 2};
             s.PostEq.Peq[0] = {true, 0, 3000, 1.5, 1};
         }},
        {"phase", [](aeq::AeqSettings& s) { s.CorrPhase.Enabled = true; }},
        {"taps",
         [](aeq::AeqSettings& s) {
             s.CorrPhase.Enabled = false;
             s.Fir.Taps = 1024;
             s.Fir.DesignValue = 17000;
         }},
        {"amount",
         [](aeq::AeqSettings& s) {
             s.MaxBoost = 6;
             s.CorrMagn.Points[0] = {200, 0.5, 0.333};
         }},
        {"back", [](aeq::AeqSettings& s) { s = FirstSettings(s.CorrectionType); }},
    };
    return passes;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> picks{0, 3, 7, 12, 16, 20};
    if (argc > 1) {
        picks.clear();
        for (int i = 1; i < argc; ++i)
            picks.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
    }
    const std::vector<synth::ShoeboxRoom> rooms = synth::ShoeboxRooms();
    const char* typeNames[] = {"FIR", "IIR", "FIR+IIR"};
    Hash total;
    for (std::size_t pick : picks) {
        if (pick >= rooms.size()) {
            std::fprintf(stderr, "No room %zu: the set has %zu.\n", pick, rooms.size());
            return 1;
        }
        const synth::RoomMeasurement room = synth::MeasureShoebox(rooms[pick], 65536);
        const auto ir =
            std::make_shared<const aeq::IrArrays>(aeq::AnalyseRawIr(room.Measured, synth::kRate).Ir);
        for (int type = 0; type < 3; ++type) {
            aeq::DesignInput input{FirstSettings(type), ir};
            aeq::DesignCache cache;
            for (const Pass& pass : Passes()) {
                pass.Change(input.Settings);
                Sums sums;
                // As the worker designs: the quick answer, then the finished design if it differs.
                const auto answer = aeq::ComputeDesign(input, cache, aeq::DesignPass::Quick);
                AddResult(sums, *answer);
                if (!answer->Finished)
                    AddResult(sums, *aeq::ComputeDesign(input, cache, aeq::DesignPass::Finished));
                std::printf("%-22s %-7s %-9s taps %016llx bells %016llx curves %016llx groups %016llx\n",
                            room.Name.c_str(), typeNames[type], pass.Name,
                            static_cast<unsigned long long>(sums.Taps.Value()),
                            static_cast<unsigned long long>(sums.Bells.Value()),
                            static_cast<unsigned long long>(sums.Curves.Value()),
                            static_cast<unsigned long long>(sums.Groups.Value()));
                for (const Hash* h : {&sums.Taps, &sums.Bells, &sums.Curves, &sums.Groups})
                    total.Add(h->Value());
                std::fflush(stdout);
            }
        }
    }
    std::printf("total %016llx\n", static_cast<unsigned long long>(total.Value()));
    return 0;
}
