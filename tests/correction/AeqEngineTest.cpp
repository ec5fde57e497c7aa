// The wizard's engine object: signal order, coalescing of a burst, and a clean end mid-design.
#include "correction/state/AeqEngine.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each signal is logged in the order it is emitted, and every DataAvailable result is kept. The
// lambdas capture this, so a Recorder must not be moved after it is built.
struct Recorder
{
    std::vector<std::string> events;
    std::vector<std::shared_ptr<const aeq::DesignResult>> results;

    explicit Recorder(AeqEngine& e)
    {
        QObject::connect(&e, &AeqEngine::StartProcessing, [this] { events.push_back("start"); });
        QObject::connect(&e, &AeqEngine::DataAvailable, [this](std::shared_ptr<const aeq::DesignResult> r) {
            events.push_back("data");
            results.push_back(std::move(r));
        });
        QObject::connect(&e, &AeqEngine::EndProcessing, [this] { events.push_back("end"); });
    }
};

// Runs the event loop until the engine has delivered everything it owes.
bool WaitIdle(AeqEngine& e)
{
    // The asserts that wrap this call fail the test when WaitFor returns false.
    return WaitFor([&e] { return !e.isBusy(); });
}

void LoadDefault(AeqEngine& e)
{
    // Loading a response is enough to start a design: the first test sees a full start, data, end
    // cycle from this call alone.
    const aeq::IrArrays ir = aeq::DefaultIrArrays();
    e.loadIr(ir.Freq, ir.MagnDb, ir.PhaseDeg);
}

} // namespace

TEST(AeqEngine, DeliversStartDataEndInOrder)
{
    AeqEngine engine;
    Recorder rec(engine);
    LoadDefault(engine);
    ASSERT_TRUE(WaitIdle(engine));
    ASSERT_EQ(rec.events, (std::vector<std::string>{"start", "data", "end"}));
    ASSERT_TRUE(rec.results[0]->Error.empty());
    EXPECT_TRUE(rec.results[0]->Ir && rec.results[0]->Correction);

    // A settings-only change runs a second cycle. Its result carries no Ir because the loaded
    // response is unchanged, while the first result did carry one.
    aeq::AeqSettings s = engine.settings();
    s.Mode = 1;
    engine.request(s);
    ASSERT_TRUE(WaitIdle(engine));
    ASSERT_EQ(rec.events.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(rec.events.begin() + 3, rec.events.end()),
              (std::vector<std::string>{"start", "data", "end"}));
    EXPECT_FALSE(rec.results[1]->Ir); // the same response: no new IR group
}

TEST(AeqEngine, AFirAndBellsDesignAnswersAtOnceAndThenReportsItFinished)
{
    AeqEngine engine;
    LoadDefault(engine);
    aeq::AeqSettings s = engine.settings();
    s.CorrectionType = 2;
    s.Target = aeq::TargetParams{};
    s.Target.Peq[0] = aeq::PeqFilterParams{true, 0, 60, 8.0, 4.0}; // a bass lift for the bells to make
    engine.request(s);
    ASSERT_TRUE(WaitIdle(engine));

    // The Recorder attaches only after the first design has finished, so it sees just the cycle
    // for the Level change.
    Recorder rec(engine);
    s.Target.Level = 1.0;
    engine.request(s);
    ASSERT_TRUE(WaitIdle(engine));
    // This design type answers twice: first with a result that is not Finished, then with a
    // Finished one holding IIR bands. The finished result's taps and gain codes must equal those
    // from a synchronous ComputeDesign run on the same settings and response.
    ASSERT_EQ(rec.events, (std::vector<std::string>{"start", "data", "data", "end"}));
    EXPECT_FALSE(rec.results[0]->Finished);
    ASSERT_TRUE(rec.results[1]->Finished && rec.results[1]->Correction);
    EXPECT_FALSE(rec.results[1]->Correction->IirFreq.empty());
    const aeq::IrArrays ir = aeq::DefaultIrArrays();
    const auto fresh = aeq::ComputeDesign({engine.settings(), std::make_shared<const aeq::IrArrays>(ir)});
    EXPECT_EQ(rec.results[1]->Correction->FirTaps, fresh->Correction->FirTaps);
    EXPECT_EQ(rec.results[1]->Correction->IirGainCode, fresh->Correction->IirGainCode);
}

TEST(AeqEngine, BurstOfChangesCoalescesToTheLatestInput)
{
    AeqEngine engine;
    Recorder rec(engine);
    LoadDefault(engine);
    aeq::AeqSettings s = engine.settings();
    s.Target = aeq::TargetParams{};
    // Fifty requests are sent in a row. The last one sets Level to 50 × 0.5 = 25, which the final
    // result's target must show at 1000.
    for (int i = 1; i <= 50; ++i) {
        s.Target.Level = i * 0.5;
        engine.request(s);
    }
    ASSERT_TRUE(WaitIdle(engine));
    EXPECT_LE(rec.results.size(), 2u); // the design in flight gives way to the latest input
    ASSERT_FALSE(rec.results.empty());
    // Any earlier result must still be reported in full, so the events repeat start, data, end in
    // that order.
    const auto& last = rec.results.back();
    ASSERT_TRUE(last->Target);
    EXPECT_NEAR(last->Target->at(1000), 25.0, 1e-6); // the delta's level is 0 dB
    // Every design still reports in order.
    for (std::size_t i = 0; i < rec.events.size(); ++i)
        EXPECT_EQ(rec.events[i], (std::vector<std::string>{"start", "data", "end"})[i % 3]);
}

TEST(AeqEngine, DestroyedWhileDesigningEndsCleanly)
{
    int delivered = 0;
    {
        // The engine is destroyed straight after the request, before the event loop has run and
        // while its design may still be under way; delivered must stay at 0.
        AeqEngine engine;
        QObject::connect(&engine, &AeqEngine::DataAvailable, [&] { ++delivered; });
        LoadDefault(engine);
        aeq::AeqSettings s = engine.settings();
        s.MaxBoost = 3;
        engine.request(s);
    }
    // A report the engine had posted would be handed out before anything posted after it.
    bool drained = false;
    QMetaObject::invokeMethod(
        qApp, [&drained] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return drained; }));
    EXPECT_EQ(delivered, 0);
}

TEST(AeqEngine, SynchronousHelpersAnswerAtOnce)
{
    // The input is a single unit impulse at sample 10 of 1000 samples at 48000 Hz. Both helpers
    // are static and answer without the event loop, and verify reports an empty input through
    // Error.
    std::vector<double> raw(1000, 0.0);
    raw[10] = 1.0;
    const aeq::RawIrAnalysis a = AeqEngine::analyseRawIr(raw, 48000);
    ASSERT_TRUE(a.Error.empty());
    EXPECT_EQ(a.Ir.Freq.size(), a.Ir.MagnDb.size());
    const aeq::VerifyResult v = AeqEngine::verify(raw, 0, aeq::IrWindowParams{}, aeq::SmoothingParams{},
                                                  aeq::SmoothingParams{}, 48000);
    ASSERT_TRUE(v.Error.empty());
    EXPECT_EQ(v.FreqLin.size(), v.IrCSGrpDly.size());
    EXPECT_FALSE(AeqEngine::verify({}, 0, {}, {}, {}, 48000).Error.empty());
}
