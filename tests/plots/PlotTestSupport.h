// Fixture for the response plot windows: fresh device and curve tables, a simulated amplifier, scripted
// dialogs.
#pragma once

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModAccess.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "tests/link/LinkTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

class PlotTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        Dialogs::Install(dialogs_.get());
    }
    void TearDown() override
    {
        Dialogs::Install(nullptr);
        ModGraph::responsePlotHooks() = {};
        LinkTest::TearDown();
    }

    // Slot 1: a new device of the simulator's model, on line, showing channel page `tab`.
    void OnlineDevice(int tab, const Sim::AmpConfig& config = TcpAmp())
    {
        StartSim(1, config);
        deviceTable()[1].ModelType = Amp().ModelType();
        ModDevice::InitNewDevice(1);
        ConnectTcp(1);
        deviceTable().SelectedTab[1] = static_cast<std::int16_t>(tab);
        // A new device's outputs start with their EQ bypassed; these tests want it on.
        ModVar::ImageOf(1)[ImageOffset::InputEqBypass] = 0;
        ModVar::ImageOf(1)[ImageOffset::OutputEqBypass] = 0;
    }

    // Band `band` of channel ch (0..7 inputs, 8..15 outputs) as a bell at hz with gain dB.
    static void SetBand(int ch, int band, int hz, double gainDb, bool bypassed = false)
    {
        DeviceImage& img = ModVar::ImageOf(1);
        const bool in = ch < 8;
        const int x = band * 8 + (in ? ch : ch - 8);
        img[(in ? ImageOffset::InputPeqType : ImageOffset::OutputPeqType) + x] = 0;
        img[(in ? ImageOffset::InputPeqFreqHigh : ImageOffset::OutputPeqFreqHigh) + x] =
            static_cast<std::uint8_t>(hz >> 8);
        img[(in ? ImageOffset::InputPeqFreqLow : ImageOffset::OutputPeqFreqLow) + x] =
            static_cast<std::uint8_t>(hz & 0xFF);
        img[(in ? ImageOffset::InputPeqQ : ImageOffset::OutputPeqQ) + x] = 20;
        img[(in ? ImageOffset::InputPeqGain : ImageOffset::OutputPeqGain) + x] =
            static_cast<std::uint8_t>((bypassed ? 0x80 : 0) | static_cast<int>((gainDb + 15.0) * 2.0));
    }

    static void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        const QPointF local(pos);
        QMouseEvent e(type, local, w->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Press at `from`, move by each offset in turn, release; positions within the widget.
    static void Drag(QWidget* w, QPoint from, const std::vector<QPoint>& moves)
    {
        Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (const QPoint& m : moves)
            Send(w, QEvent::MouseMove, from + m, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, from, Qt::NoButton);
    }
};
