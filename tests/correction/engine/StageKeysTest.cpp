// The stage cache's keys: every field of the settings changed once, the stages that read it run
// again, the others hand back what they held, unchanged, and the design is what a fresh one gives.
#include "correction/engine/StagedDesign.h"
#include "tests/correction/support/FieldCount.h"
#include "tests/correction/support/MeasuredRoomIr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace aeq;
using synth::MeasuredRoomIr;

namespace {

// The stages with a memo, one letter each in a row's expectation.
struct Counted
{
    // Letter that stands for this stage in a row's expected string. RanAgain joins the letters in
    // the order of Stages(), so every expectation must list its letters in that order, as in
    // "MBPTAF".
    char letter;
    const char* name;
    // Reads how many times the stage has made a value. A difference between two copies of a cache
    // means the stage ran in between.
    std::function<unsigned long long(const StageCache&)> made;
};
// Built once as a function-local static, so every call returns the same vector in the same order:
// R, C, S, M, B, P, T, A, F.
const std::vector<Counted>& Stages()
{
    static const std::vector<Counted> stages{
        {'R', "response", [](const StageCache& c) { return c.Response.Made(); }},
        {'C', "cut", [](const StageCache& c) { return c.Cut.Made(); }},
        {'S', "smoothing", [](const StageCache& c) { return c.Smoothing.Made(); }},
        {'M', "aim", [](const StageCache& c) { return c.Aim.Made(); }},
        {'B', "bells", [](const StageCache& c) { return c.Bells.Made(); }},
        {'P', "bells' phase", [](const StageCache& c) { return c.BellsPhase.Made(); }},
        {'T', "taps", [](const StageCache& c) { return c.Taps.Made(); }},
        {'A', "answer", [](const StageCache& c) { return c.Answer.Made(); }},
        {'F', "finished", [](const StageCache& c) { return c.Finished.Made(); }},
    };
    return stages;
}

// Compares each stage's Made counter in two caches and lists, in Stages() order, the letters whose
// counter changed. If only taps, answer and finished ran, the result is "TAF". Any change counts,
// whatever the number of runs.
std::string RanAgain(const StageCache& before, const StageCache& after)
{
    std::string ran;
    for (const Counted& s : Stages())
        if (s.made(after) != s.made(before))
            ran += s.letter;
    return ran;
}

// Exact equality on every field of two bell sets. The label says which pair differed when one
// fails.
void ExpectSameBells(const FittedBells& a, const FittedBells& b, const char* what)
{
    EXPECT_EQ(a.Bands, b.Bands) << what;
    EXPECT_EQ(a.Db, b.Db) << what;
    EXPECT_EQ(a.Phase, b.Phase) << what;
    EXPECT_EQ(a.Shown, b.Shown) << what;
}

// The design a run ends with against a fresh design's, to the bit.
void ExpectSameDesign(const StagesRun& got, const StagesRun& fresh)
{
    // ASSERT_EQ returns from the function on a mismatch. If the errors differ, nothing below is
    // compared.
    ASSERT_EQ(got.Error, fresh.Error);
    // Both runs must agree on whether bells were fitted before either is dereferenced.
    ASSERT_EQ(got.Bells != nullptr, fresh.Bells != nullptr);
    if (got.Bells)
        ExpectSameBells(*got.Bells, *fresh.Bells, "fitted bells");
    // The same agreement for taps. When neither run made taps, the comparison ends here.
    ASSERT_EQ(got.Taps != nullptr, fresh.Taps != nullptr);
    if (!got.Taps)
        return;
    EXPECT_EQ(got.FirstTaps->Taps, fresh.FirstTaps->Taps);
    EXPECT_EQ(got.Taps->Fir.Taps, fresh.Taps->Fir.Taps);
    EXPECT_EQ(got.Taps->Spectrum, fresh.Taps->Spectrum);
    // BellsMoved decides whether the result's own bell copy is compared, so both runs must agree
    // on it before that copy is read.
    ASSERT_EQ(got.Taps->BellsMoved, fresh.Taps->BellsMoved);
    if (got.Taps->BellsMoved)
        ExpectSameBells(got.Taps->Bells, fresh.Taps->Bells, "bells in the result");
}

// FIR+IIR in room mode, the phase correction off; a row's setup makes the design read its field.
AeqSettings Base()
{
    // Starts from default settings. The Mode and CorrectionType rows change away from
    // CorrectionType 2 and the default Mode.
    AeqSettings s;
    s.CorrectionType = 2;
    s.CorrPhase.Enabled = false;
    // A single smoothing range for each curve, set here so the Octaves rows below change a value
    // the base states outright.
    s.SmoothMagn.Octaves = {1.0 / 6};
    s.SmoothPhase.Octaves = {1.0 / 3};
    // Eight bells. The FilterCount row lowers this to five so that the value really differs.
    s.Iir.FilterCount = 8;
    return s;
}

// One settings field under test. Setup goes onto the base before the first run and so is still in
// place for the second, while change goes on only before the second run.
struct Row
{
    // Label that SCOPED_TRACE prints when the row fails.
    std::string field;
    std::function<void(AeqSettings&)> setup; // before and after the change
    std::function<void(AeqSettings&)> change;
    std::string ran; // the stages that run again, by letter
};

// Setup for fields that the base settings already make the design read.
void Nothing(AeqSettings&) {}
// Turns the automatic window off so that the manual room window fields take effect. The rows using
// it expect either "CSMBTAF" or no rerun at all.
void Manual(AeqSettings& s)
{
    s.IrWindow.Automatic = false;
}
// Speaker mode with the manual window, so the speaker window fields take effect.
void Speaker(AeqSettings& s)
{
    s.Mode = 1;
    s.IrWindow.Automatic = false;
}
// Phase correction on, so the phase fields reach stages past the smoothing.
void PhaseOn(AeqSettings& s)
{
    s.CorrPhase.Enabled = true;
}
// Manual ranges for both corrections, with phase on, so the LowFreq and HighFreq fields of both
// are the ones used.
void ManualRanges(AeqSettings& s)
{
    s.CorrMagn.AutoRange = false;
    s.CorrPhase.AutoRange = false;
    s.CorrPhase.Enabled = true;
}

// A row for each field of a group (a field of a table's rows changed in one of them), with the
// group's shape as the table was written.
struct Group
{
    const char* name;
    // shape is the struct's field count now, from FieldCount. shapeWhenWritten is the count the
    // rows were written for, so a field added to the struct makes the two differ and the test
    // fail.
    std::size_t shape, shapeWhenWritten;
    std::vector<Row> rows;
};

// Builds the table anew on each call. An empty expectation "" says the change must leave every
// stage's counter as it was, as for the Auto fields that hold the engine's own results.
std::vector<Group> Table()
{
    using synth::FieldCount;
    std::vector<Group> groups{
        {"AeqSettings",
         FieldCount<AeqSettings>(),
         12,
         {
             {"Mode", Nothing, [](AeqSettings& s) { s.Mode = 1; }, "CSMBTF"},
             {"CorrectionType", Nothing, [](AeqSettings& s) { s.CorrectionType = 0; }, "MTF"},
             {"MaxBoost", Nothing, [](AeqSettings& s) { s.MaxBoost = 6; }, "MBTAF"},
         }},
        {"IrWindowParams",
         FieldCount<IrWindowParams>(),
         16,
         {
             {"IrWindow.Automatic", Nothing, [](AeqSettings& s) { s.IrWindow.Automatic = false; }, "CSMBTAF"},
             {"IrWindow.RoomStart", Manual, [](AeqSettings& s) { s.IrWindow.RoomStart = -0.01; }, "CSMBTAF"},
             {"IrWindow.RoomStop", Manual, [](AeqSettings& s) { s.IrWindow.RoomStop = 0.06; }, "CSMBTAF"},
             {"IrWindow.Aux1", Manual, [](AeqSettings& s) { s.IrWindow.Aux1 = 1; }, ""},
             {"IrWindow.Aux2", Manual, [](AeqSettings& s) { s.IrWindow.Aux2 = 1; }, ""},
             {"IrWindow.SpeakerStart", Speaker, [](AeqSettings& s) { s.IrWindow.SpeakerStart = -0.003; },
              "CSMBTAF"},
             {"IrWindow.SpeakerStop", Speaker, [](AeqSettings& s) { s.IrWindow.SpeakerStop = 0.008; },
              "CSMBTAF"},
             {"IrWindow.Aux3", Manual, [](AeqSettings& s) { s.IrWindow.Aux3 = 1; }, ""},
             {"IrWindow.Aux4", Manual, [](AeqSettings& s) { s.IrWindow.Aux4 = 1; }, ""},
             {"IrWindow.IrCutWinTaper", Manual, [](AeqSettings& s) { s.IrWindow.IrCutWinTaper = 40; },
              "CSMBTAF"},
             {"IrWindow.AuxInt", Manual, [](AeqSettings& s) { s.IrWindow.AuxInt = 3; }, ""},
             // The automatic window is the engine's result: a request carrying it back reruns nothing.
             {"IrWindow.AutoRoomStart", Nothing, [](AeqSettings& s) { s.IrWindow.AutoRoomStart = -0.01; },
              ""},
             {"IrWindow.AutoRoomStop", Nothing, [](AeqSettings& s) { s.IrWindow.AutoRoomStop = 0.05; }, ""},
             {"IrWindow.AutoSpeakerStart", Nothing,
              [](AeqSettings& s) { s.IrWindow.AutoSpeakerStart = -0.001; }, ""},
             {"IrWindow.AutoSpeakerStop", Nothing, [](AeqSettings& s) { s.IrWindow.AutoSpeakerStop = 0.004; },
              ""},
             {"IrWindow.AutoTaper", Nothing, [](AeqSettings& s) { s.IrWindow.AutoTaper = 30; }, ""},
         }},
        {"SmoothingParams",
         FieldCount<SmoothingParams>(),
         3,
         {
             {"SmoothMagn.StartFreqs", Nothing,
              [](AeqSettings& s) {
                  // Sets all three vectors together so they keep one length. This gives a second
                  // range, from 400 Hz, over the first.
                  s.SmoothMagn = {{0, 400}, {24000, 24000}, {1.0 / 6, 1.0 / 3}};
              },
              "SMBTAF"},
             {"SmoothMagn.StopFreqs", Nothing, [](AeqSettings& s) { s.SmoothMagn.StopFreqs = {2000}; },
              "SMBTAF"},
             {"SmoothMagn.Octaves", Nothing, [](AeqSettings& s) { s.SmoothMagn.Octaves = {1.0 / 3}; },
              "SMBTAF"},
             {"SmoothPhase.StartFreqs", PhaseOn,
              [](AeqSettings& s) {
                  // The same two-range form for the phase smoothing. Phase is on from setup, so
                  // the aim, taps, answer and finished stages read it, while the bells do not.
                  s.SmoothPhase = {{0, 400}, {24000, 24000}, {1.0 / 3, 1}};
              },
              "SMTAF"},
             {"SmoothPhase.StopFreqs", PhaseOn, [](AeqSettings& s) { s.SmoothPhase.StopFreqs = {2000}; },
              "SMTAF"},
             {"SmoothPhase.Octaves", PhaseOn, [](AeqSettings& s) { s.SmoothPhase.Octaves = {1}; }, "SMTAF"},
             // With the phase correction off no stage after the smoothing reads it.
             {"SmoothPhase.Octaves, no phase correction", Nothing,
              [](AeqSettings& s) { s.SmoothPhase.Octaves = {1}; }, "S"},
         }},
        {"TargetParams",
         FieldCount<TargetParams>(),
         7,
         {
             // Read by the wizard alone.
             {"Target.Enabled", [](AeqSettings& s) { s.Target.Level = 2; },
              [](AeqSettings& s) { s.Target.Enabled = false; }, ""},
             {"Target.Level", Nothing, [](AeqSettings& s) { s.Target.Level = 2; }, "MBTAF"},
             {"Target.Kind", Nothing, [](AeqSettings& s) { s.Target.Kind = 1; }, "MBTAF"},
             {"Target.SegStart", Nothing,
              [](AeqSettings& s) {
                  // A whole segment: start, stop and slope, each with one entry, so the three
                  // lists stay the same length.
                  s.Target.SegStart = {100};
                  s.Target.SegStop = {1000};
                  s.Target.SegSlope = {-2};
              },
              "MBTAF"},
             {"Target.SegStop",
              [](AeqSettings& s) {
                  // The same segment set in setup, so the change alters only its stop.
                  s.Target.SegStart = {100};
                  s.Target.SegStop = {1000};
                  s.Target.SegSlope = {-2};
              },
              [](AeqSettings& s) { s.Target.SegStop = {2000}; }, "MBTAF"},
             {"Target.SegSlope",
              [](AeqSettings& s) {
                  s.Target.SegStart = {100};
                  s.Target.SegStop = {1000};
                  s.Target.SegSlope = {-2};
              },
              [](AeqSettings& s) { s.Target.SegSlope = {1}; }, "MBTAF"},
             {"Target.Peq", Nothing,
              [](AeqSettings& s) {
                  // Turns on a fourth target filter at 120 Hz. The element order is Enabled, Type,
                  // Frequency, Gain, Q, as the PeqFilterParams rows below confirm field by field.
                  s.Target.Peq[3] = {true, 0, 120, -3, 2};
              },
              "MBTAF"},
         }},
        {"PeqFilterParams",
         FieldCount<PeqFilterParams>(),
         5,
         {
             {"Peq.Enabled",
              [](AeqSettings& s) {
                  // The filter starts disabled, so turning it on is the change.
                  s.Target.Peq[0] = {false, 0, 1000, 3, 1};
              },
              [](AeqSettings& s) { s.Target.Peq[0].Enabled = true; }, "MBTAF"},
             // Every band is a bell.
             {"Peq.Type",
              [](AeqSettings& s) {
                  s.Target.Peq[0] = {true, 0, 1000, 3, 1};
              },
              [](AeqSettings& s) { s.Target.Peq[0].Type = 1; }, ""},
             {"Peq.Frequency",
              [](AeqSettings& s) {
                  s.Target.Peq[0] = {true, 0, 1000, 3, 1};
              },
              [](AeqSettings& s) { s.Target.Peq[0].Frequency = 800; }, "MBTAF"},
             {"Peq.Gain",
              [](AeqSettings& s) {
                  s.Target.Peq[0] = {true, 0, 1000, 3, 1};
              },
              [](AeqSettings& s) { s.Target.Peq[0].Gain = 2; }, "MBTAF"},
             {"Peq.Q",
              [](AeqSettings& s) {
                  s.Target.Peq[0] = {true, 0, 1000, 3, 1};
              },
              [](AeqSettings& s) { s.Target.Peq[0].Q = 2; }, "MBTAF"},
         }},
        {"PostEqParams",
         FieldCount<PostEqParams>(),
         1,
         {
             {"PostEq.Peq", Nothing,
              [](AeqSettings& s) {
                  // An enabled post-EQ filter at 3 kHz. It reruns from the aim onward, as a target
                  // filter does.
                  s.PostEq.Peq[5] = {true, 0, 3000, 1.5, 1};
              },
              "MBTAF"},
         }},
        {"CorrectionParams",
         FieldCount<CorrectionParams>(),
         8,
         {
             {"CorrMagn.Enabled", Nothing, [](AeqSettings& s) { s.CorrMagn.Enabled = false; }, "MBTF"},
             {"CorrMagn.AutoRange", Nothing, [](AeqSettings& s) { s.CorrMagn.AutoRange = false; }, "MBTAF"},
             {"CorrMagn.AutoPoints", Nothing, [](AeqSettings& s) { s.CorrMagn.AutoPoints = true; }, "MBTAF"},
             {"CorrMagn.LowFreq", ManualRanges, [](AeqSettings& s) { s.CorrMagn.LowFreq = 100; }, "MBPTAF"},
             {"CorrMagn.HighFreq", ManualRanges, [](AeqSettings& s) { s.CorrMagn.HighFreq = 5000; },
              "MBPTAF"},
             // The automatic range is the engine's result.
             {"CorrMagn.AutoLowFreq", Nothing, [](AeqSettings& s) { s.CorrMagn.AutoLowFreq = 50; }, ""},
             {"CorrMagn.AutoHighFreq", Nothing, [](AeqSettings& s) { s.CorrMagn.AutoHighFreq = 9000; }, ""},
             {"CorrMagn.Points", Nothing,
              [](AeqSettings& s) {
                  // Element order is Frequency, Correction, Bandwidth, as the
                  // CorrectionPointParams rows confirm.
                  s.CorrMagn.Points[0] = {200, 0.5, 0.333};
              },
              "MBTAF"},
             // The fitted bells are kept, and their phase made from them.
             {"CorrPhase.Enabled", Nothing, [](AeqSettings& s) { s.CorrPhase.Enabled = true; }, "MPTAF"},
             {"CorrPhase.AutoRange", PhaseOn, [](AeqSettings& s) { s.CorrPhase.AutoRange = false; }, "MTAF"},
             {"CorrPhase.AutoPoints",
              [](AeqSettings& s) {
                  // Phase on with one point already present, so that switching AutoPoints on
                  // happens with a point in the list.
                  s.CorrPhase.Enabled = true;
                  s.CorrPhase.Points[0] = {200, 0.5, 0.333};
              },
              [](AeqSettings& s) { s.CorrPhase.AutoPoints = true; }, "MTAF"},
             {"CorrPhase.LowFreq", ManualRanges, [](AeqSettings& s) { s.CorrPhase.LowFreq = 100; }, "MTAF"},
             {"CorrPhase.HighFreq", ManualRanges, [](AeqSettings& s) { s.CorrPhase.HighFreq = 2000; },
              "MTAF"},
             {"CorrPhase.AutoLowFreq", PhaseOn, [](AeqSettings& s) { s.CorrPhase.AutoLowFreq = 50; }, ""},
             {"CorrPhase.AutoHighFreq", PhaseOn, [](AeqSettings& s) { s.CorrPhase.AutoHighFreq = 9000; }, ""},
             {"CorrPhase.Points", PhaseOn,
              [](AeqSettings& s) {
                  // A first phase point. The expectation keeps the bells (B) and their phase (P)
                  // as they were.
                  s.CorrPhase.Points[0] = {200, 0.5, 0.333};
              },
              "MTAF"},
         }},
        {"CorrectionPointParams",
         FieldCount<CorrectionPointParams>(),
         3,
         {
             {"Points.Frequency",
              [](AeqSettings& s) {
                  // Setup and change touch the same point, so only one of its fields differs
                  // between the runs.
                  s.CorrMagn.Points[0] = {200, 0.5, 0.333};
              },
              [](AeqSettings& s) { s.CorrMagn.Points[0].Frequency = 400; }, "MBTAF"},
             {"Points.Correction",
              [](AeqSettings& s) {
                  s.CorrMagn.Points[0] = {200, 0.5, 0.333};
              },
              [](AeqSettings& s) { s.CorrMagn.Points[0].Correction = 0.2; }, "MBTAF"},
             {"Points.Bandwidth",
              [](AeqSettings& s) {
                  s.CorrMagn.Points[0] = {200, 0.5, 0.333};
              },
              [](AeqSettings& s) { s.CorrMagn.Points[0].Bandwidth = 1; }, "MBTAF"},
         }},
        {"FirParams",
         FieldCount<FirParams>(),
         8,
         {
             {"Fir.DesignValue", Nothing, [](AeqSettings& s) { s.Fir.DesignValue = 16000; }, "TAF"},
             {"Fir.Taps", Nothing, [](AeqSettings& s) { s.Fir.Taps = 1024; }, "BTAF"},
             {"Fir.Latency", Nothing, [](AeqSettings& s) { s.Fir.Latency = 8; }, "TAF"},
             {"Fir.MinimumPhase", Nothing, [](AeqSettings& s) { s.Fir.MinimumPhase = true; }, "TAF"},
             {"Fir.LinearPhase", Nothing, [](AeqSettings& s) { s.Fir.LinearPhase = true; }, "TAF"},
             {"Fir.AutoLatency", Nothing, [](AeqSettings& s) { s.Fir.AutoLatency = false; }, "TAF"},
             {"Fir.MinimizeLatency", Nothing, [](AeqSettings& s) { s.Fir.MinimizeLatency = false; }, "TAF"},
             {"Fir.MinimizeError", Nothing, [](AeqSettings& s) { s.Fir.MinimizeError = false; }, "TAF"},
         }},
        {"IirParams",
         FieldCount<IirParams>(),
         4,
         {
             // The bells are designed at the amplifier's rate whatever it says.
             {"Iir.SampleRate", Nothing, [](AeqSettings& s) { s.Iir.SampleRate = 48000; }, ""},
             {"Iir.FilterCount", Nothing, [](AeqSettings& s) { s.Iir.FilterCount = 5; }, "BTAF"},
             {"Iir.MaxGain", Nothing, [](AeqSettings& s) { s.Iir.MaxGain = 6; }, "BTAF"},
             {"Iir.MinGain", Nothing, [](AeqSettings& s) { s.Iir.MinGain = -6; }, "BTAF"},
         }},
    };
    return groups;
}

} // namespace

// Every field of the settings, changed once on a cache holding the design before it: the stages
// that read it (or read what changes with it) run again, every other stage hands back what it held,
// unchanged, and the design is to the bit what a design from an empty cache gives. A field added
// to a group fails here until its row is written.
TEST(EngineStageKeys, EveryFieldRerunsTheStagesThatReadItAndNoOther)
{
    // The measured room response is made once and shared by every row.
    const auto ir = MeasuredRoomIr();
    for (const Group& group : Table()) {
        // EXPECT rather than ASSERT, so the group's rows still run when its field count has moved.
        EXPECT_EQ(group.shape, group.shapeWhenWritten)
            << group.name << " has a new field: give it a row here, with the stages that read it";
        for (const Row& row : group.rows) {
            // Puts the field's name on every failure below.
            SCOPED_TRACE(row.field);
            // Each row starts from fresh base settings and, below, an empty cache.
            DesignInput input{Base(), ir};
            row.setup(input.Settings);
            StageCache cache;
            // Fills the cache with every stage up to Finished. A first design that fails stops the
            // row.
            ASSERT_TRUE(RunStages(input, cache, Stage::Finished).Error.empty());
            // Copy of the cache, counters and held values alike, to compare with after the second
            // run.
            const StageCache before = cache;
            const AeqSettings old = input.Settings;
            row.change(input.Settings);
            // Guards against a row whose change writes the value setup already left, which would
            // pass with nothing rerun.
            ASSERT_NE(input.Settings, old) << "the row changes nothing";
            // Second run on the same cache. Only the stages whose inputs changed should make new
            // values.
            const StagesRun run = RunStages(input, cache, Stage::Finished);
            EXPECT_EQ(RanAgain(before, cache), row.ran);
            // A stage that did not run hands back what it held before, as it was.
            if (cache.Bells.Made() == before.Bells.Made() && before.Bells.Made() > 0)
                ExpectSameBells(*cache.Bells.Find(cache.Bells.LastKey()),
                                *before.Bells.Find(before.Bells.LastKey()), "held bells");
            // A new empty cache makes every stage run. This gives the reference design that the
            // cached run must match bit for bit.
            StageCache empty;
            ExpectSameDesign(run, RunStages(input, empty, Stage::Finished));
        }
    }
}
