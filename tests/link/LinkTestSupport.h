// Fixture for link tests: fresh tables, real TCP and serial link objects, scripted dialogs.
#pragma once

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/Views.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimFixture.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class LinkTest : public SimFixture
{
  protected:
    void SetUp() override
    {
        // Silent-device tests wait for scaled time-outs; keep them short even when the runner
        // did not set the factor.
        if (!std::getenv("XRA_TIMEOUT_SCALE"))
            setenv("XRA_TIMEOUT_SCALE", "0.1", 1);
        ResetProgramState();
        tcp_ = std::make_unique<TcpLink>();
        tcp_->Init();
        usb_ = std::make_unique<UsbLink>();
        ModRxTx::links() = {tcp_.get(), usb_.get()};
        dialogs_ = std::make_unique<ScriptedDialogs>();
        if (const char* old = std::getenv("XRA_SERIAL_PORTS"))
            oldSerialPorts_ = old;
    }

    void TearDown() override
    {
        ResetProgramState();
        dialogs_.reset();
        usb_.reset();
        tcp_.reset();
        if (oldSerialPorts_)
            setenv("XRA_SERIAL_PORTS", oldSerialPorts_->c_str(), 1);
        else
            unsetenv("XRA_SERIAL_PORTS");
        SimFixture::TearDown();
    }

    // Slot `device` used and on-line over TCP to simulated amplifier `amp`.
    void ConnectTcp(int device, std::size_t amp = 0)
    {
        DeviceListEntry& e = deviceTable()[device];
        e.Used = true;
        e.LinkKind = LinkKindLan;
        e.Address = AmpAddress(amp);
        e.ModelType = Amp(amp).ModelType();
        ASSERT_EQ(tcp_->Connect(device, e.Address, TcpLink::DefaultPort, 2000), 0);
        e.Connected = true;
        ModRxTx::state().DeviceAddress[device] = Amp(amp).DeviceAddress();
    }

    // Slot `device` used and on-line over USB; the amplifier's pseudo-terminal is COM1.
    void ConnectUsb(int device, std::size_t amp = 0)
    {
        ASSERT_FALSE(Amp(amp).PtyPath().empty());
        setenv("XRA_SERIAL_PORTS", Amp(amp).PtyPath().c_str(), 1);
        DeviceListEntry& e = deviceTable()[device];
        e.Used = true;
        e.LinkKind = LinkKindUsb;
        e.Address = "USB";
        e.ModelType = Amp(amp).ModelType();
        e.Connected = true;
        ModRxTx::state().UsbComPort = 1;
        ModRxTx::state().DeviceAddress[device] = Amp(amp).DeviceAddress();
    }

    static Sim::AmpConfig SerialAmp()
    {
        Sim::AmpConfig c;
        c.serial = true;
        c.tcp = false;
        c.announce = false;
        return c;
    }

    static Sim::AmpConfig TcpAmp(std::uint8_t address = 1)
    {
        Sim::AmpConfig c;
        c.announce = false;
        c.deviceAddress = address;
        return c;
    }

    // Slot 1 on-line over TCP to one simulated amplifier of the model (eight inputs and eight
    // outputs unless told), its image the factory program.
    void StartFactoryAmp(std::uint8_t model = 7)
    {
        Sim::AmpConfig c = TcpAmp();
        c.modelType = model;
        StartSim({c});
        ConnectTcp(1);
        ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
    }

    // A byte pattern that differs at every position of a block.
    static std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed)
    {
        std::vector<std::uint8_t> v(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = static_cast<std::uint8_t>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
        return v;
    }

    std::unique_ptr<TcpLink> tcp_;
    std::unique_ptr<UsbLink> usb_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::optional<std::string> oldSerialPorts_;
};

// What a FIR store sends, in order: (command, memory address, length) of each memory write and
// (command, d1, d2) of each latency apply.
inline std::vector<std::tuple<int, int, int>> StoreFrames(const Sim::SimAmp& amp)
{
    std::vector<std::tuple<int, int, int>> out;
    for (const auto& f : amp.Frames()) {
        if (f.command == ModRxTx::CmdMemoryWrite)
            out.emplace_back(f.command, f.d(1) << 16 | f.d(2) << 8 | f.d(3), f.d(4) << 8 | f.d(5));
        else if (f.command == ModRxTx::CmdLatencyApply)
            out.emplace_back(f.command, f.d(1), f.d(2));
    }
    return out;
}
