// Fixture for program tests: one simulated amplifier on-line, a private program folder.
#pragma once

#include "core/ModAccess.h"
#include "programs/ModLatency.h"
#include "programs/ModProgram.h"
#include "programs/ProgramViews.h"
#include "tests/device/ParamTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

class ProgramTest : public ParamTest
{
  protected:
    void SetUp() override
    {
        ParamTest::SetUp();
        ModFunc::exportState().reset();
        ModFunc::programViews().reset();
        ModFunc::latencyState().reset();
        ASSERT_TRUE(home_.isValid());
        setenv("XRA_HOME", home_.path().toLocal8Bit().constData(), 1);
        ModFunc::programViews().refreshEditWindow = [this](int) {
            ++refreshes_;
            refreshedQuietly_ = ModRxTx::state().NoSendFlag;
        };
        ModFunc::programViews().programCaption = [this](int, const std::string& c) { caption_ = c; };
    }
    void TearDown() override
    {
        ModFunc::programViews().reset();
        unsetenv("XRA_HOME");
        ParamTest::TearDown();
    }

    QString PathOf(const QString& title) const { return home_.filePath(title); }

    // Every message the user saw, as "title: text".
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : dialogs_->messages())
            out.push_back((m.title + QStringLiteral(": ") + m.text).toStdString());
        return out;
    }

    // Frames of one command received since the last Frames() call (the log is kept).
    std::vector<Frame> FramesOf(int command)
    {
        std::vector<Frame> out;
        for (const auto& f : Amp().Frames(command)) {
            Frame g{f.command, {}};
            for (int n = 1; n <= 8; ++n)
                g.d.push_back(f.d(n));
            out.push_back(g);
        }
        return out;
    }

    // The amplifier's 512 taps of a channel, 3 bytes each, high first.
    std::vector<std::uint8_t> AmpTaps(int channel)
    {
        return Amp().ReadMemory(8192u + 1536u * static_cast<unsigned>(channel), 1536);
    }

    QTemporaryDir home_;
    int refreshes_ = 0;
    bool refreshedQuietly_ = false;
    std::string caption_;
};
