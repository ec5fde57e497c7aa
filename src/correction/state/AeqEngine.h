// The correction engine as the wizard sees it: a request (the settings, built by the caller when it
// sends them) or a new response starts a design on one worker thread ("latest input wins"), and
// the three processing signals carry an immutable result snapshot. The analysis, LISTEN and verify
// helpers run synchronously.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/engine/Design.h"
#include "correction/engine/ImpulseResponse.h"
#include "correction/engine/Verify.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(std::shared_ptr<const aeq::DesignResult>)

class AeqEngine : public QObject
{
    Q_OBJECT

  public:
    explicit AeqEngine(QObject* parent = nullptr);
    ~AeqEngine() override; // waits for a running design, then ends the worker

    // Each starts a design; StartProcessing, DataAvailable and EndProcessing follow in that order.
    // A FIR+IIR design reports twice: its quick answer, then the finished design (Finished set).
    // A design of these settings on the response held.
    void request(const aeq::AeqSettings& settings);
    // A new response, designed with the settings of the latest request.
    void loadIr(const std::vector<double>& freq, const std::vector<double>& magnDb,
                const std::vector<double>& phaseDeg);

    // The settings of the latest request, as sent.
    const aeq::AeqSettings& settings() const { return input_.Settings; }
    // True from a request or a new response until the EndProcessing of the last design it caused.
    bool isBusy() const;

    // Synchronous operations.
    static aeq::RawIrAnalysis analyseRawIr(const std::vector<double>& raw, int sampleRate);
    static aeq::VerifyResult verify(const std::vector<double>& raw, int mode,
                                    const aeq::IrWindowParams& window, const aeq::SmoothingParams& smoothMagn,
                                    const aeq::SmoothingParams& smoothPhase, int sampleRate);
    static std::vector<double> toDb(const std::vector<double>& lin);
    static std::vector<double> timeAxis(std::size_t n, double start);
    static void freqAxes(std::size_t n, std::vector<double>& lin, std::vector<double>& log);
    static std::vector<double> unwrap(const std::vector<double>& phaseRad);
    static std::vector<double> groupDelay(const std::vector<double>& freqLin,
                                          const std::vector<double>& unwrapRad);

  signals:
    void StartProcessing();
    void DataAvailable(std::shared_ptr<const aeq::DesignResult> result);
    void EndProcessing();

  private:
    void submit();
    void run();
    // Posts a result (counted in posted_ by the caller) to the window thread; the last of an
    // input's results ends its processing.
    void post(std::shared_ptr<const aeq::DesignResult> result, bool last);

    aeq::DesignInput input_; // the latest request and response, as sent to the worker
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<aeq::DesignInput> pending_;
    std::atomic<bool> superseded_{false}; // a newer input (or the end) waits: the running design stops
    bool running_ = false;
    bool stop_ = false;
    unsigned long posted_ = 0;    // designs whose results were posted (worker)
    unsigned long delivered_ = 0; // of those, delivered (window thread)
    std::thread worker_;
};
