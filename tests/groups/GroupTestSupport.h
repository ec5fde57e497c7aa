// Fixture for group tests: two or more simulated amplifiers on-line, group hooks recorded.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/WorkspaceTables.h"
#include "device/ModFunc.h"
#include "groups/ModEditGroup.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "tests/link/LinkTestSupport.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

class GroupTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ModFunc::editState().reset();
        ModFunc::paramViews().reset();
        ModEditGroup::editState().reset();
        ModEditGroup::groupViews().reset();
        auto& v = ModEditGroup::groupViews();
        v.syncCell = [this](int g, int s, bool out) { syncCells[{g, s}] = out; };
        v.memberMute = [this](int g, int s, bool m) { memberMutes[{g, s}] = m; };
        v.meter = [this](int g, int s, int db, bool clip, bool lim) {
            meters.push_back({g, s, db, clip, lim});
        };
    }

    void TearDown() override
    {
        ModEditGroup::groupViews().reset();
        ModFunc::paramViews().reset();
        LinkTest::TearDown();
    }

    // `count` amplifiers of a four-input model on slots 1..count, on-line, records read back.
    void StartAmps(int count)
    {
        StartSim(count, TcpAmp());
        for (int i = 0; i < count; ++i) {
            const int d = i + 1;
            ConnectTcp(d, static_cast<std::size_t>(i));
            deviceTable().InputCount[d] =
                static_cast<std::int16_t>(ModDevice::InputCountOfModel(Amp(i).ModelType()));
            ASSERT_TRUE(ModVar::ReadDeviceSettings(d, false));
            ASSERT_TRUE(ModVar::ReadDeviceImage(d, false));
        }
    }

    // Input c of device d (amplifier d - 1) gets bands `bypassed` bypassed and the others
    // active at 0 dB, in the amplifier; the host copy is read back.
    void BypassBands(int d, int c, std::initializer_list<int> bypassed)
    {
        for (int b = 0; b < 12; ++b) {
            const bool off = std::find(bypassed.begin(), bypassed.end(), b) != bypassed.end();
            Amp(static_cast<std::size_t>(d - 1))
                .WriteMemoryByte(static_cast<std::uint32_t>(192 + ImageOffset::InputPeqGain + 12 * c + b),
                                 off ? 158 : 30);
        }
        ASSERT_TRUE(ModVar::ReadDeviceImage(d, false));
    }

    // What amplifier i holds now, as host records.
    DeviceSettings AmpSettings(std::size_t i)
    {
        const auto raw = Amp(i).Settings();
        return ModVar::UnpackDeviceSettings(
            std::span<const std::uint8_t, DeviceSettings::Size>(raw.data(), 192));
    }
    DeviceImage AmpImage(std::size_t i)
    {
        const auto raw = Amp(i).Image();
        return ModVar::UnpackDeviceImage(
            std::span<const std::uint8_t, DeviceImage::Size>(raw.data(), DeviceImage::Size));
    }

    // A new group of the listed channels (first = master) with `bands` group PEQ bands.
    int AddGroup(const std::vector<MemberSlot>& rows, int bands)
    {
        ModAddGroup::Selection sel = ModAddGroup::InitialSelection(false, 0);
        for (MemberSlot r : rows)
            EXPECT_TRUE(ModAddGroup::ToggleRow(sel, r));
        sel.name = "Front";
        sel.peqCount = bands;
        const int g = ModAddGroup::FirstFreeGroup();
        EXPECT_TRUE(ModAddGroup::StoreGroup(g, sel));
        return g;
    }

    struct MeterCall
    {
        int group, slot, db;
        bool clip, limit;
    };
    std::map<std::pair<int, int>, bool> syncCells, memberMutes;
    std::vector<MeterCall> meters;
};
