// A wizard test's world: one simulated amplifier on TCP, the simulated sound card as the only card,
// and a temporary program home, all put back as they were when the test ends.
#pragma once

#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/measure/ModAEQAsio.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"
#include "tests/correction/WizardWait.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class WizardAmpFixture : public LinkTest
{
  protected:
    static constexpr int Dev = 1;
    static constexpr int Channel = 2; // input C

    // The temporary home (named `name`) and the simulated card as the only card, with no amplifier.
    void StartSimCardWorld(const std::string& name)
    {
        home_.emplace(name);
        audio::simSettings().reset();
        ModAEQAsio::state().reset();
        ModAEQAsio::setHost(&host_);
    }
    // The same with one simulated amplifier in-process, slot Dev on-line to it over TCP.
    void StartWizardWorld(const std::string& name, std::uint8_t modelType = 7)
    {
        StartSimCardWorld(name);
        Sim::AmpConfig c = TcpAmp();
        c.modelType = modelType;
        StartSim(1, c);
        ConnectTcp(Dev);
        deviceTable()[Dev].UniqueId = Amp().UniqueIdText(); // as the connect road names it
        Amp().ClearFrames();
    }
    void TearDown() override
    {
        ModAEQAsio::setHost(nullptr);
        ModAEQAsio::setKeptChoiceFile({}); // the wizard named one in the home that goes now
        ModAEQAsio::state().reset();
        audio::simSettings().reset();
        home_.reset();
        LinkTest::TearDown();
    }

    static void Click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

    // After the program's records were reset (a restart): slot Dev listed again as the simulated
    // amplifier on TCP, connected and read.
    void ConnectAgain()
    {
        ModRxTx::links() = {tcp_.get(), usb_.get()};
        DeviceListEntry& e = deviceTable()[Dev];
        e.Used = true;
        e.LinkKind = LinkKindLan;
        e.Address = AmpAddress(0);
        e.ModelType = Amp().ModelType();
        ModRxTx::state().DeviceAddress[Dev] = Amp().DeviceAddress();
        ASSERT_TRUE(ModConnect::SendConnectDevice(Dev, ModConnect::ConnectMode::Read));
    }

  private:
    static std::vector<std::unique_ptr<audio::AudioBackend>> SimOnly()
    {
        std::vector<std::unique_ptr<audio::AudioBackend>> b;
        b.push_back(std::make_unique<audio::SimAudioDevice>());
        return b;
    }
    audio::AsioHost host_{SimOnly()};
    std::optional<TempHome> home_;
};
