// Fixture for parameter-layer tests: one simulated amplifier on-line, view hooks recorded.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/WorkspaceTables.h"
#include "device/ModFunc.h"
#include "link/ModRxTx.h"
#include "tests/link/LinkTestSupport.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The last value every hook gave each control, and the order of the calls.
struct ViewLog
{
    using Key = std::pair<ModFunc::Control, int>;
    // Each map is keyed by control and index and keeps only the last value written. calls counts
    // the view hooks only, not the group and monitor notifications.
    std::map<Key, std::string> text;
    std::map<Key, int> slider, sliderMax, state, colour, value;
    std::map<Key, bool> lit, enabled, visible;
    std::map<Key, ModFunc::Picture> picture;
    std::vector<std::pair<int, int>> posCursors;
    std::vector<int> groupDelayNotices, groupEqChecks;
    std::vector<std::pair<int, int>> monitorMutes, groupMutes;
    int calls = 0;

    std::string Text(ModFunc::Control c, int i = 0) const
    {
        auto it = text.find({c, i});
        return it == text.end() ? "<none>" : it->second;
    }
    // A missing key yields the default of the map's value type, 0 or false, so "never set" and
    // "set to 0/false" read the same.
    template <typename M> static auto Get(const M& m, ModFunc::Control c, int i)
    {
        auto it = m.find({c, i});
        return it == m.end() ? typename M::mapped_type{} : it->second;
    }
    void Install()
    {
        using ModFunc::Control;
        auto& v = ModFunc::paramViews();
        // The lambdas capture this, so they keep writing into this object. Assigning a new ViewLog
        // to it keeps its address, and the hooks still reach it.
        v.text = [this](int, Control c, int i, const std::string& s) { ++calls, text[{c, i}] = s; };
        v.slider = [this](int, Control c, int i, int p) { ++calls, slider[{c, i}] = p; };
        v.sliderMax = [this](int, Control c, int i, int p) { ++calls, sliderMax[{c, i}] = p; };
        // A button writes both its state and its caption under the same key.
        v.button = [this](int, Control c, int i, int s, const std::string& t) {
            ++calls, state[{c, i}] = s, text[{c, i}] = t;
        };
        v.lit = [this](int, Control c, int i, bool b) { ++calls, lit[{c, i}] = b; };
        v.colour = [this](int, Control c, int i, int b) { ++calls, colour[{c, i}] = b; };
        v.enabled = [this](int, Control c, int i, bool b) { ++calls, enabled[{c, i}] = b; };
        v.visible = [this](int, Control c, int i, bool b) { ++calls, visible[{c, i}] = b; };
        v.picture = [this](int, Control c, int i, ModFunc::Picture p) { ++calls, picture[{c, i}] = p; };
        v.value = [this](int, Control c, int i, int p) { ++calls, value[{c, i}] = p; };
        v.setPosCursor = [this](int d, int b) { ++calls, posCursors.emplace_back(d, b); };
        // These notifications are kept in call order but don't add to calls.
        v.groupMaxDelayChanged = [this](int g) { groupDelayNotices.push_back(g); };
        v.checkGroupEqBypass = [this](int g) { groupEqChecks.push_back(g); };
        v.refreshMonitorMute = [this](int d, int c) { monitorMutes.emplace_back(d, c); };
        v.refreshGroupMutes = [this](int d, int c) { groupMutes.emplace_back(d, c); };
    }
};

// A frame as the tests write it: command and d1..d8.
struct Frame
{
    int command;
    std::vector<int> d;
    // Equality compares command and the whole d vector, so both sides need the same length; F pads
    // to eight.
    bool operator==(const Frame&) const = default;
};

// Lets gtest print frames in failure messages.
inline std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    os << "cmd " << f.command << " [";
    for (std::size_t i = 0; i < f.d.size(); ++i)
        os << (i ? " " : "") << f.d[i];
    return os << "]";
}

class ParamTest : public LinkTest
{
  protected:
    static constexpr int Dev = 1;

    void SetUp() override
    {
        LinkTest::SetUp();
        // Clears the edit state and view hooks left by earlier tests before installing this
        // fixture's log.
        ModFunc::editState().reset();
        ModFunc::paramViews().reset();
        views_.Install();
    }

    void TearDown() override
    {
        // Drops the hooks before LinkTest tears down, since they point into views_.
        ModFunc::paramViews().reset();
        LinkTest::TearDown();
    }

    // One amplifier of `model`, connected as slot Dev with its edit window open, counts set.
    void Start(int model)
    {
        Sim::AmpConfig c = TcpAmp();
        // Only the model byte differs from the default TCP amplifier config.
        c.modelType = static_cast<std::uint8_t>(model);
        StartSim(1, c);
        ConnectTcp(Dev);
        DeviceListEntry& e = deviceTable()[Dev];
        e.EditWindowOpen = true;
        deviceTable().InputCount[Dev] = static_cast<std::int16_t>(ModDevice::InputCountOfModel(model));
        deviceTable().OutputCount[Dev] = static_cast<std::int16_t>(ModDevice::OutputCountOfModel(model));
        // Tab 16 stays selected until Show picks a channel.
        deviceTable().SelectedTab[Dev] = 16;
        ModFunc::editState().CurrentDevice = Dev;
        // Drops the frames sent while connecting, so tests see only what they trigger.
        Amp().ClearFrames();
    }

    DeviceImage& Img() { return ModVar::ImageOf(Dev); }
    DeviceSettings& Set() { return ModVar::SettingsOf(Dev); }
    void Link(int channel, int state)
    {
        ModVar::RecordOf(Dev).LinkStates[static_cast<std::size_t>(channel)] = state;
    }
    void Show(int channel)
    {
        ModFunc::editState().CurrentChannel[Dev] = static_cast<std::int16_t>(channel);
        deviceTable().SelectedTab[Dev] = static_cast<std::int16_t>(channel);
    }

    // The frames the amplifier received since the last call, as command and d1..d8.
    std::vector<Frame> Frames()
    {
        std::vector<Frame> out;
        for (const auto& f : Amp().Frames()) {
            Frame g{f.command, {}};
            // Always reads d1..d8, so expected frames built by F compare at the same length.
            for (int n = 1; n <= 8; ++n)
                g.d.push_back(f.d(n));
            out.push_back(g);
        }
        // Clearing means each call returns only the frames since the previous call; tests also
        // call it just to discard.
        Amp().ClearFrames();
        return out;
    }
    // The amplifier's image in host order.
    DeviceImage AmpImage()
    {
        const auto raw = Amp().Image();
        // Copies into a fixed-size zeroed array before unpacking into a DeviceImage.
        std::array<std::uint8_t, DeviceImage::Size> a{};
        std::copy(raw.begin(), raw.end(), a.begin());
        return ModVar::UnpackDeviceImage(a);
    }
    DeviceSettings AmpSettings()
    {
        const auto raw = Amp().Settings();
        std::array<std::uint8_t, DeviceSettings::Size> a{};
        std::copy(raw.begin(), raw.end(), a.begin());
        return ModVar::UnpackDeviceSettings(a);
    }

    ViewLog views_;
};

inline Frame F(int command, std::vector<int> d)
{
    // Missing trailing bytes become 0, so tests can list only the bytes that matter.
    d.resize(8, 0);
    return Frame{command, d};
}
