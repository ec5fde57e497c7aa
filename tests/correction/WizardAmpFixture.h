// A wizard test's world: one simulated amplifier on TCP, the simulated sound card as the only card,
// and a temporary program home, all put back as they were when the test ends.
#pragma once

#include "correction/FrmWizTonvera.h"
#include "correction/ModAEQAsio.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "tests/link/LinkTestSupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class WizardAmpFixture : public LinkTest
{
  protected:
    static constexpr int Dev = 1;
    static constexpr int Channel = 2; // input C

    // `name` keeps the temporary homes of test programs running side by side apart.
    void StartWizardWorld(const std::string& name)
    {
        home_ = std::filesystem::temp_directory_path() / ("xra-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home_);
        if (const char* old = std::getenv("XRA_HOME"))
            oldHome_ = old;
        setenv("XRA_HOME", home_.c_str(), 1);
        audio::simSettings().reset();
        ModAEQAsio::state().reset();
        ModAEQAsio::setHost(&host_);
        Sim::AmpConfig c = TcpAmp();
        c.modelType = 7;
        StartSim(1, c);
        ConnectTcp(Dev);
        Amp().ClearFrames();
    }
    void TearDown() override
    {
        ModAEQAsio::setHost(nullptr);
        ModAEQAsio::state().reset();
        audio::simSettings().reset();
        if (oldHome_.empty())
            unsetenv("XRA_HOME");
        else
            setenv("XRA_HOME", oldHome_.c_str(), 1);
        std::filesystem::remove_all(home_);
        LinkTest::TearDown();
    }

    static void Click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    template <typename F> static bool WaitFor(F done, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QTest::qWait(5);
        }
        return true;
    }
    // Waits until at least `atLeast` results were drawn and the engine rests.
    static bool WaitDrawn(FrmWizTonvera& w, int atLeast)
    {
        const bool ok = WaitFor([&] { return w.resultsDrawn() >= atLeast && !w.engine().isBusy(); });
        QTest::qWait(30);
        return ok && !w.engine().isBusy();
    }

    std::filesystem::path home_;

  private:
    static std::vector<std::unique_ptr<audio::AudioBackend>> SimOnly()
    {
        std::vector<std::unique_ptr<audio::AudioBackend>> b;
        b.push_back(std::make_unique<audio::SimAudioDevice>());
        return b;
    }
    audio::AsioHost host_{SimOnly()};
    std::string oldHome_;
};
