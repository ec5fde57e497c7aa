// The group edit fan-out: group values onto the member inputs, and the members' state back.
#include "groups/ModEditGroup.h"

#include "core/Conversions.h"
#include "core/DelayFormat.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "device/ModFunc.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "plots/GroupGraph.h"

#include <algorithm>
#include <cmath>

namespace ModEditGroup {

namespace {

// Listed in the same order as the five fields GroupBand returns (type, frequency high, frequency
// low, Q, gain), so index f of this array and index f of a GroupBand result refer to the same
// field in PushMemberBand and MemberOutOfSync.
constexpr std::array<int, 5> BandBases{ImageOffset::InputPeqType, ImageOffset::InputPeqFreqHigh,
                                       ImageOffset::InputPeqFreqLow, ImageOffset::InputPeqQ,
                                       ImageOffset::InputPeqGain};

// Only the public entry points call this; Group() itself indexes the table without any check.
bool ValidGroup(int group)
{
    return group >= 0 && group < GroupCount;
}

ChannelGroup& Group(int group)
{
    return channelGroupTable()[group];
}

// Each device keeps the mutes of its eight inputs as bits of one image byte, so bit c is input c.
bool MuteBit(int device, int channel)
{
    return ((ModVar::ImageOf(device)[ImageOffset::InputMutes] >> channel) & 1) != 0;
}

void SetBit(std::uint8_t& byte, int bit, bool on)
{
    byte = static_cast<std::uint8_t>(on ? (byte | (1u << bit)) : (byte & ~(1u << bit)));
}

// Gathers one group band's five bytes in the same order as BandBases.
std::array<std::uint8_t, 5> GroupBand(const GroupParams& p, int band)
{
    const auto i = static_cast<std::size_t>(band);
    return {p.Type[i], p.FreqHi[i], p.FreqLo[i], p.QCode[i], p.GainCode[i]};
}

// Total delay in samples: the high/low pair counts whole units of 96 samples and fine adds 0..95.
// For example, hi 1, lo 4 and fine 10 give (256+4)*96+10 = 24970.
int GroupDelayOf(const GroupParams& p)
{
    return (p.DelayHi * 256 + p.DelayLo) * 96 + p.DelayFine;
}

// Members of the group in slot order.
template <typename F> void ForMembers(int group, F&& f)
{
    // Slots are visited in ascending order, so members are pushed and shown in slot order rather
    // than list order.
    const ChannelGroup& g = Group(group);
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (g.isMember(s))
            f(s);
}

} // namespace

// Function-local static, built on first use; every caller in the program shares this one instance.
GroupViews& groupViews()
{
    static GroupViews v;
    return v;
}

// Shared edit state (delay samples, units, member maximum delays, fill flag), built on first use
// like groupViews.
GroupEditState& editState()
{
    static GroupEditState s;
    return s;
}

// Hooks the device side so that device edits reach the groups. The mute hook ignores its device
// and channel arguments and refreshes every group.
void InstallDeviceHooks()
{
    auto& v = ModFunc::paramViews();
    v.refreshGroupMutes = [](int, int) {
        for (int g = 0; g < GroupCount; ++g)
            RefreshGroupMutes(g);
    };
    v.checkGroupEqBypass = [](int g) { CheckGroupEqBypass(g); };
    v.groupMaxDelayChanged = [](int g) { UpdateGroupMaxDelay(g); };
}

// The group argument is unused. Slots out of range are refused. A member on a disconnected device
// is editable, so the edit lands only in the local image and settings. A connected member is
// editable only when ModGroup does not block it.
bool IsMemberEditable(int, MemberSlot slot)
{
    if (slot < 0 || slot >= MemberSlotCount)
        return false;
    if (!deviceTable()[MemberSlotDevice(slot)].Connected)
        return true;
    return !ModGroup::IsMemberBlocked(slot);
}

// --- mute ---------------------------------------------------------------------------------------

void ToggleGroupMute(int group)
{
    if (!ValidGroup(group))
        return;
    GroupParams& p = Group(group).Params;
    // A mixed state (2) toggles to 0 like a full mute, so the first press on a partly muted group
    // unmutes it.
    p.Mute = p.Mute == 0 ? 1 : 0;
    ApplyGroupMute(group);
}

void ApplyGroupMute(int group)
{
    if (!ValidGroup(group))
        return;
    // Order matters: the group control is shown first, then the members are written, then Mute is
    // recomputed from their bits. That last step can turn it into 2 when some members were not
    // editable.
    groupViews().groupMute(group);
    MuteAllMembers(group);
    RefreshGroupMutes(group);
}

void MuteAllMembers(int group)
{
    if (!ValidGroup(group))
        return;
    const bool state = Group(group).Params.Mute != 0;
    ForMembers(group, [&](MemberSlot s) {
        if (!IsMemberEditable(group, s))
            return;
        const int d = MemberSlotDevice(s);
        const int c = MemberSlotChannel(s);
        // A member already in the wanted state is neither redrawn nor sent.
        if (MuteBit(d, c) == state)
            return;
        SetBit(ModVar::ImageOf(d)[ImageOffset::InputMutes], c, state);
        groupViews().memberMute(group, s, state);
        {
            // The busy flag is true only while the member display refreshes. Its previous value is
            // restored rather than cleared, so a caller that had already set it keeps it set.
            auto& busy = ModFunc::editState().GroupMuteBusy;
            const bool saved = busy;
            busy = true;
            ShowMemberMute(d, c);
            busy = saved;
        }
        // The image bit is changed before sending, so the display and later comparisons already
        // see the new state.
        ModFunc::Send(d, ModRxTx::CmdMute, 0, static_cast<std::uint8_t>(c), state ? 1 : 0);
    });
}

void ShowMemberMute(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device) || channel < 0 || channel > 7)
        return;
    const int state = MuteBit(device, channel) ? 1 : 0;
    // When that channel's page is the one shown, 16 is passed in place of the channel number.
    if (deviceTable()[device].EditWindowOpen)
        ModFunc::ShowChannelMute(device, ModFunc::CurrentPageTab(device) == channel ? 16 : channel, state);
    ModFunc::paramViews().refreshMonitorMute(device, channel);
}

void RefreshGroupMutes(int group)
{
    if (!ValidGroup(group) || !Group(group).InUse)
        return;
    bool anyMuted = false;
    bool anyOpen = false;
    ForMembers(group, [&](MemberSlot s) {
        const bool muted = MuteBit(MemberSlotDevice(s), MemberSlotChannel(s));
        groupViews().memberMute(group, s, muted);
        groupViews().memberNames(group, s);
        (muted ? anyMuted : anyOpen) = true;
    });
    // The result is 0 when none is muted, 1 when all are muted and 2 when mixed. For example,
    // three members with one muted give 2. A group with no members gives 0.
    Group(group).Params.Mute = !anyMuted ? 0 : (anyOpen ? 2 : 1);
    groupViews().groupMute(group);
}

// This flips one member even when IsMemberEditable would refuse it. The group's mute state is
// recomputed before the command is sent.
void ToggleMemberMute(int group, MemberSlot slot)
{
    if (!ValidGroup(group) || !Group(group).isMember(slot))
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    const bool state = !MuteBit(d, c);
    SetBit(ModVar::ImageOf(d)[ImageOffset::InputMutes], c, state);
    {
        auto& busy = ModFunc::editState().GroupMuteBusy;
        const bool saved = busy;
        busy = true;
        ShowMemberMute(d, c);
        busy = saved;
    }
    RefreshGroupMutes(group);
    ModFunc::Send(d, ModRxTx::CmdMute, 0, static_cast<std::uint8_t>(c), state ? 1 : 0);
}

// --- gain ---------------------------------------------------------------------------------------

void ApplyGroupGain(int group, int code)
{
    if (!ValidGroup(group))
        return;
    // Clamped to 0..GainSliderMax-1 and stored, then pushed to each member.
    Group(group).Params.Gain = static_cast<std::uint8_t>(std::clamp(code, 0, GainSliderMax - 1));
    groupViews().gain(group);
    ForMembers(group, [&](MemberSlot s) { PushMemberGain(group, s); });
}

void PushMemberGain(int group, MemberSlot slot)
{
    // Only the device's settings byte is compared. The value is written and sent only when it
    // changes, and the open edit window is refreshed afterwards.
    if (!Group(group).isMember(slot) || !IsMemberEditable(group, slot))
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    std::uint8_t& gain = ModVar::SettingsOf(d)[SettingsOffset::GroupGain + c];
    const std::uint8_t want = Group(group).Params.Gain;
    if (gain == want)
        return;
    gain = want;
    ModFunc::Send(d, ModRxTx::CmdGain, 4, static_cast<std::uint8_t>(c), gain);
    if (deviceTable()[d].EditWindowOpen)
        ModFunc::ShowGroupGain(d, c);
}

// Input is capped at +12. Values at or below the floor give code 0, others give the nearest code
// up to GainSliderMax-1. Text that does not parse gives nullopt, and the caller keeps its old
// value.
std::optional<int> GroupGainEntry(const std::string& text)
{
    const auto v = NumberText::ParseNumber(text);
    if (!v)
        return std::nullopt;
    const double x = std::min(*v, 12.0);
    if (x <= ModCommon::GroupGainFloorDb)
        return 0;
    return static_cast<int>(ModCommon::NearestGroupGainCode(x, GainSliderMax - 1));
}

// --- delay --------------------------------------------------------------------------------------

std::string DelayText(int samples, int unit)
{
    // Unit 1 selects the alternate format, and any other value selects the default.
    return DelayFormat::Text(samples, unit == 1);
}

void ShowGroupDelay(int group)
{
    if (!ValidGroup(group))
        return;
    groupViews().delayText(group,
                           DelayText(GroupDelayOf(Group(group).Params), editState().GroupDelayUnit[group]));
    ShowMaxDelayAdmitted(group);
}

// Adds the step to the stored sample count, clamped to 0..DelayLimitSamples, and splits the total
// into bytes. For example, 25000 samples give 260 whole units (hi 1, lo 4) and fine 40. Only the
// fixed limit clamps here; the member-based limit is applied in GroupDelayEntry.
void ApplyGroupDelay(int group, int step)
{
    if (!ValidGroup(group))
        return;
    int& samples = editState().GroupDelaySamples[static_cast<std::size_t>(group)];
    samples = std::clamp(samples + step, 0, DelayLimitSamples);
    GroupParams& p = Group(group).Params;
    const int ms = samples / 96;
    p.DelayHi = static_cast<std::uint8_t>(ms / 256);
    p.DelayLo = static_cast<std::uint8_t>(ms % 256);
    p.DelayFine = static_cast<std::uint8_t>(samples % 96);
    groupViews().delayText(group, DelayText(samples, editState().GroupDelayUnit[group]));
    ForMembers(group, [&](MemberSlot s) { PushMemberDelay(group, s); });
    ShowMaxDelayAdmitted(group);
}

void PushMemberDelay(int group, MemberSlot slot)
{
    if (!Group(group).isMember(slot) || !IsMemberEditable(group, slot))
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    const GroupParams& p = Group(group).Params;
    DeviceSettings& set = ModVar::SettingsOf(d);
    std::uint8_t& hi = set[SettingsOffset::GroupDelayCoarseHigh + c];
    std::uint8_t& lo = set[SettingsOffset::GroupDelayCoarseLow + c];
    std::uint8_t& fine = set[SettingsOffset::GroupDelayFine + c];
    // Nothing is written, drawn or sent when all three bytes already match.
    if (hi == p.DelayHi && lo == p.DelayLo && fine == p.DelayFine)
        return;
    hi = p.DelayHi;
    lo = p.DelayLo;
    fine = p.DelayFine;
    // The delay display is redrawn only when this channel's page is showing, but the command is
    // sent in any case.
    if (deviceTable()[d].EditWindowOpen && ModFunc::CurrentPageTab(d) == c)
        ModFunc::ShowDelay(d, c);
    ModFunc::Send(d, ModRxTx::CmdDelay, 2, static_cast<std::uint8_t>(c), hi, lo, fine);
}

// Finds the largest own input delay among the editable members, in samples: hi*24576 (256*96) +
// lo*96 + fine. This leaves DelayLimitSamples minus that value as the room for the group delay.
void UpdateGroupMaxDelay(int group)
{
    if (!ValidGroup(group))
        return;
    int max = 0;
    ForMembers(group, [&](MemberSlot s) {
        if (!IsMemberEditable(group, s))
            return;
        const DeviceImage& img = ModVar::ImageOf(MemberSlotDevice(s));
        const int c = MemberSlotChannel(s);
        const int own = img[ImageOffset::InputDelayCoarseHigh + c] * 24576 +
                        img[ImageOffset::InputDelayCoarseLow + c] * 96 + img[ImageOffset::InputDelayFine + c];
        max = std::max(max, own);
    });
    editState().GroupMemberMaxDelay[static_cast<std::size_t>(group)] = max;
    ShowMaxDelayAdmitted(group);
}

// Maps rest from 0..DelayLimitSamples linearly onto x 30..1155, rounding half to even. For
// example, half the limit gives 592.5, which rounds to 592.
int MaxDelayBarX(int rest)
{
    return Rounding::RoundHalfEvenToInt(static_cast<double>(rest) / DelayLimitSamples * 1125.0 + 30.0);
}

void ShowMaxDelayAdmitted(int group)
{
    if (!ValidGroup(group))
        return;
    // Floored at zero when members already exceed the limit.
    const int rest =
        std::max(0, DelayLimitSamples - editState().GroupMemberMaxDelay[static_cast<std::size_t>(group)]);
    groupViews().maxDelay(group, DelayText(rest, editState().GroupDelayUnit[group]), MaxDelayBarX(rest));
}

// Converts typed text to samples, or nullopt when no leading number parses. Negatives become 0.
std::optional<int> GroupDelayEntry(int group, const std::string& text)
{
    const auto parsed = NumberText::ParseLeadingNumber(text);
    if (!parsed)
        return std::nullopt;
    double v = std::max(*parsed, 0.0);
    if (ValidGroup(group) && editState().GroupDelayUnit[group] == 1)
        v = std::min(v, 102.336) / 0.34;
    // The member maximum is refreshed so the limit reflects the current member delays.
    UpdateGroupMaxDelay(group);
    const int limit = DelayLimitSamples - editState().GroupMemberMaxDelay[static_cast<std::size_t>(group)];
    const int ms = static_cast<int>(std::floor(v));
    // The fraction becomes 0..95 samples. For example, 2.5 gives 2*96+48 = 240. A fraction of .999
    // rounds to 96 and is held at 95.
    const int fine = std::clamp(Rounding::RoundHalfEvenToInt((v - ms) * 96.0), 0, 95);
    // The result is clamped to the room left by the members, never below 0.
    return std::clamp(ms * 96 + fine, 0, std::max(limit, 0));
}

// Buttons 0 and 1 are coarse and the others are fine; buttons 1 and 3 go up. Holding longer raises
// the phase (ticks up to 5, 6..10, above 10). The largest step of the phase that keeps d within
// 0..limit is used, and smaller steps are tried next. For example, coarse up at tick 12 with 500
// left: 960 does not fit, so +480.
int RelativeDelayStep(int button, int ticks, int d, int limit)
{
    const bool coarse = button == 0 || button == 1;
    const bool up = button == 1 || button == 3;
    const std::array<int, 3> steps = coarse ? std::array<int, 3>{96, 480, 960} : std::array<int, 3>{1, 5, 8};
    const int phase = ticks <= 5 ? 0 : (ticks <= 10 ? 1 : 2);
    for (int i = phase; i >= 0; --i) {
        const int s = steps[static_cast<std::size_t>(i)];
        if (up ? d + s <= limit : d >= s)
            return up ? s : -s;
    }
    return 0;
}

// Repeat interval for a held button: 800 before the first repeat, then 300, 200 from tick 5 and
// 100 from tick 10. The speed-up starts one tick before the step size grows in RelativeDelayStep.
int RelativeDelayIntervalMs(int ticks)
{
    if (ticks <= 0)
        return 800;
    return ticks < 5 ? 300 : (ticks < 10 ? 200 : 100);
}

// --- EQ bypass ----------------------------------------------------------------------------------

void ToggleGroupEqBypass(int group)
{
    if (!ValidGroup(group))
        return;
    GroupParams& p = Group(group).Params;
    p.EqBypass = p.EqBypass == 0 ? 1 : 0;
    ApplyGroupEqBypass(group);
    ModGraph::RedrawGroupGraph(group);
    groupViews().graph(group);
}

void ApplyGroupEqBypass(int group)
{
    if (!ValidGroup(group))
        return;
    // The mismatch mark is cleared first, since every editable member is then set to the group
    // state.
    groupViews().eqBypass(group, false);
    ForMembers(group, [&](MemberSlot s) { PushMemberEqBypass(group, s); });
}

void PushMemberEqBypass(int group, MemberSlot slot)
{
    // Unlike gain and delay, there is no early return when the bit already matches: the command is
    // sent on every call.
    if (!Group(group).isMember(slot) || !IsMemberEditable(group, slot))
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    const bool state = Group(group).Params.EqBypass != 0;
    SetBit(ModVar::ImageOf(d)[ImageOffset::InputEqBypass], c, state);
    ModFunc::Send(d, ModRxTx::CmdEqBypass, 0, static_cast<std::uint8_t>(c), state ? 1 : 0);
    if (deviceTable()[d].EditWindowOpen && ModFunc::CurrentPageTab(d) == c) {
        // When bypassed, the button is shown with value 0 and the label "OFF".
        ModFunc::paramViews().button(d, ModFunc::Control::UCBtnEqByp, 0, state ? 0 : 1, state ? "OFF" : "ON");
        ModGraph::UpdateChannelPlot(d, c);
    }
}

// Stops at the first member whose bit differs from the group state. The mismatch mark is shown
// only when the group window is open, but the result is returned either way.
bool CheckGroupEqBypass(int group)
{
    if (!ValidGroup(group))
        return false;
    const ChannelGroup& g = Group(group);
    bool mismatch = false;
    for (MemberSlot s = 0; s < MemberSlotCount && !mismatch; ++s) {
        if (!g.isMember(s))
            continue;
        const int d = MemberSlotDevice(s);
        const int c = MemberSlotChannel(s);
        const int bit = (ModVar::ImageOf(d)[ImageOffset::InputEqBypass] >> c) & 1;
        mismatch = bit != (g.Params.EqBypass != 0 ? 1 : 0);
    }
    if (g.EditWindowOpen)
        groupViews().eqBypass(group, mismatch);
    return mismatch;
}

// --- bands --------------------------------------------------------------------------------------

namespace {

bool ValidBand(int group, int band)
{
    return ValidGroup(group) && band >= 0 && band < GroupBandCountMax;
}

} // namespace

void SetBandFrequency(int group, int band, int hz)
{
    if (!ValidBand(group, band))
        return;
    // The frequency is clamped to 20..20000 Hz and stored as two bytes. For example, 1000 Hz gives
    // hi 3 and lo 232.
    hz = std::clamp(hz, 20, 20000);
    GroupParams& p = Group(group).Params;
    p.FreqHi[static_cast<std::size_t>(band)] = static_cast<std::uint8_t>(hz / 256);
    p.FreqLo[static_cast<std::size_t>(band)] = static_cast<std::uint8_t>(hz % 256);
    ApplyGroupBand(group, band);
}

void SetBandQCode(int group, int band, int qCode)
{
    if (!ValidBand(group, band))
        return;
    Group(group).Params.QCode[static_cast<std::size_t>(band)] =
        static_cast<std::uint8_t>(std::clamp(qCode, 0, 100));
    ApplyGroupBand(group, band);
}

void SetBandGainCode(int group, int band, int code)
{
    if (!ValidBand(group, band))
        return;
    std::uint8_t& g = Group(group).Params.GainCode[static_cast<std::size_t>(band)];
    // The low bits hold the code 0..60, while the 0x80 bit, which ToggleBandBypass flips, is kept.
    g = static_cast<std::uint8_t>((g & 0x80) | std::clamp(code, 0, 60));
    ApplyGroupBand(group, band);
}

void SetBandType(int group, int band, int type)
{
    // Types outside 0..16 are ignored.
    if (!ValidBand(group, band) || type < 0 || type > 16)
        return;
    GroupParams& p = Group(group).Params;
    p.Type[static_cast<std::size_t>(band)] = static_cast<std::uint8_t>(type);
    std::uint8_t& g = p.GainCode[static_cast<std::size_t>(band)];
    // A new type resets the gain to code 30, which BandGainEntry's (g+15)*2 gives for 0 dB, and
    // keeps the 0x80 bit.
    g = static_cast<std::uint8_t>((g & 0x80) | 30);
    ApplyGroupBand(group, band);
}

void ToggleBandBypass(int group, int band)
{
    if (!ValidBand(group, band))
        return;
    Group(group).Params.GainCode[static_cast<std::size_t>(band)] ^= 0x80;
    ApplyGroupBand(group, band);
}

// Sets frequency and gain together, so members receive one push for the point instead of two.
void SetBandPoint(int group, int band, int hz, int gainCode)
{
    if (!ValidBand(group, band))
        return;
    GroupParams& p = Group(group).Params;
    const auto i = static_cast<std::size_t>(band);
    hz = std::clamp(hz, 20, 20000);
    p.FreqHi[i] = static_cast<std::uint8_t>(hz / 256);
    p.FreqLo[i] = static_cast<std::uint8_t>(hz % 256);
    p.GainCode[i] = static_cast<std::uint8_t>((p.GainCode[i] & 0x80) | std::clamp(gainCode, 0, 60));
    ApplyGroupBand(group, band);
}

void ApplyGroupBand(int group, int band)
{
    if (!ValidBand(group, band))
        return;
    // The view and the group curve always update.
    groupViews().band(group, band);
    ModGraph::ComputeGroupPeqBandCurve(group, band);
    // While the editor is being filled, nothing is pushed to members and the graph is not redrawn.
    if (editState().GroupEditFilling)
        return;
    ForMembers(group, [&](MemberSlot s) { PushMemberBand(group, s, band); });
    ModGraph::RedrawGroupGraph(group);
    groupViews().graph(group);
}

void PushMemberBand(int group, MemberSlot slot, int band)
{
    if (!ValidBand(group, band) || !Group(group).isMember(slot) || !IsMemberEditable(group, slot))
        return;
    // bandMap gives the input band carrying this group band. Values outside 0..GroupBandCountMax-1
    // mean that no input band carries it.
    const int db = Group(group).bandMap(band, slot);
    if (db < 0 || db >= GroupBandCountMax)
        return; // no band of the input carries this group band
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    DeviceImage& img = ModVar::ImageOf(d);
    const auto want = GroupBand(Group(group).Params, band);
    bool differs = false;
    for (std::size_t f = 0; f < 5; ++f)
        differs = differs || img.cell(BandBases[f], c, db) != want[f];
    if (!differs)
        return;
    // All five fields are written whenever any one differs, and the device curve is recomputed
    // from them.
    for (std::size_t f = 0; f < 5; ++f)
        img.cell(BandBases[f], c, db) = want[f];
    ModGraph::ComputePeqBandCurve(d, db, c);
    if (deviceTable()[d].EditWindowOpen && ModFunc::CurrentPageTab(d) == c) {
        // The page shows this band: its own road shows and sends it.
        ModFunc::SendPeqBandValues(d, db, c);
        ModGraph::UpdateChannelPlot(d, c);
        return;
    }
    // With no page showing the channel, one command carries the channel, the input band and the
    // five values.
    ModFunc::Send(d, ModRxTx::CmdPeqBand, 0, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(db),
                  want[0], want[1], want[2], want[3], want[4]);
}

// Bands 0..peqCount-1 get gain code 30. Types 7 and above also get the 0x80 bit set, while the
// others keep theirs. ApplyGroupBand already redraws per band, and the graph is redrawn once more
// at the end.
void FlattenGroupEq(int group)
{
    if (!ValidGroup(group))
        return;
    GroupParams& p = Group(group).Params;
    for (int b = 0; b < Group(group).peqCount(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        const bool filter = p.Type[i] >= 7;
        p.GainCode[i] = static_cast<std::uint8_t>(30 | (filter ? 0x80 : (p.GainCode[i] & 0x80)));
        ApplyGroupBand(group, b);
    }
    ModGraph::RedrawGroupGraph(group);
    groupViews().graph(group);
}

std::optional<int> BandFrequencyEntry(const std::string& text)
{
    const auto v = NumberText::ParseNumber(text);
    if (!v)
        return std::nullopt;
    // Floored before clamping, so "99.9" gives 99 and "5" gives 20.
    return static_cast<int>(std::clamp(std::floor(*v), 20.0, 20000.0));
}

std::optional<int> BandGainEntry(const std::string& text)
{
    const auto v = NumberText::ParseNumber(text);
    if (!v)
        return std::nullopt;
    // The value is clamped to ±15 dB, snapped, and coded as (g+15)*2, so -15 gives 0 and +15 gives
    // 60.
    const double g = ModCommon::SnapPeqGainDb(std::clamp(*v, -15.0, 15.0));
    return Rounding::RoundHalfEvenToInt((g + 15.0) * 2.0);
}

std::optional<int> BandQEntry(const std::string& text, int type)
{
    // The whole trimmed text must parse. Then only its first four characters are used, so "1.414"
    // becomes 1.41 before the nearest Q code for the type's class is chosen.
    std::string t = ModDevice::TrimSpaces(text);
    if (!NumberText::ParseNumber(t))
        return std::nullopt;
    t = t.substr(0, 4);
    const auto v = NumberText::ParseNumber(t);
    if (!v)
        return std::nullopt;
    return ModCommon::NearestPeqQCode(*v, ModCommon::PeqQClassOfType(type));
}

std::string BandQText(int type, int qCode)
{
    return ModFunc::PeqQText(type, qCode);
}

std::string BandGainText(int gainCode)
{
    return NumberText::FormatNumber(ModCommon::PeqGainCodeDb(gainCode));
}

void SyncMemberPeq(int group, MemberSlot slot)
{
    if (!ValidGroup(group))
        return;
    // Every band index is tried; the ones with no mapped input band return early in
    // PushMemberBand.
    for (int b = 0; b < GroupBandCountMax; ++b)
        PushMemberBand(group, slot, b);
    PushMemberEqBypass(group, slot);
    CheckGroupEqBypass(group);
    PushMemberDelay(group, slot);
    PushMemberGain(group, slot);
    // The out-of-sync mark is cleared only for a member, after all its values have been pushed.
    if (Group(group).isMember(slot)) {
        Group(group).area(GroupArea::OutOfSync, slot) = 0;
        groupViews().syncCell(group, slot, false);
    }
}

// --- the poll -----------------------------------------------------------------------------------

bool MemberOutOfSync(int group, MemberSlot slot)
{
    const ChannelGroup& g = Group(group);
    const GroupParams& p = g.Params;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    const DeviceSettings& set = ModVar::SettingsOf(d);
    const DeviceImage& img = ModVar::ImageOf(d);
    // Bands and EQ bypass are compared only when the group has PEQ bands; delay and gain are
    // always compared. Only mapped bands count.
    if (g.peqCount() != 0) {
        for (int e = 0; e < GroupBandCountMax; ++e) {
            const int b = g.bandMap(e, slot);
            if (b < 0 || b >= GroupBandCountMax)
                continue;
            const auto want = GroupBand(p, e);
            for (std::size_t f = 0; f < 5; ++f)
                if (img.cell(BandBases[f], c, b) != want[f])
                    return true;
        }
        if (((img[ImageOffset::InputEqBypass] >> c) & 1) != (p.EqBypass != 0 ? 1 : 0))
            return true;
    }
    return set[SettingsOffset::GroupDelayCoarseHigh + c] != p.DelayHi ||
           set[SettingsOffset::GroupDelayCoarseLow + c] != p.DelayLo ||
           set[SettingsOffset::GroupDelayFine + c] != p.DelayFine ||
           set[SettingsOffset::GroupGain + c] != p.Gain;
}

// For each group in use, walks the devices and their first min(input count, 8) channels. A member
// is marked -1 when out of sync and 0 when in sync, and its view cell is updated to match.
void CheckGroupsSync()
{
    for (int g = 0; g < GroupCount; ++g) {
        ChannelGroup& group = Group(g);
        if (!group.InUse)
            continue;
        for (int d = FirstDevice; d <= LastDevice; ++d) {
            const int inputs = std::min(ModDevice::GetInputCount(d), 8);
            for (int k = 0; k < inputs; ++k) {
                const MemberSlot s = ToMemberSlot(d, k);
                if (!group.isMember(s))
                    continue;
                const bool out = MemberOutOfSync(g, s);
                group.area(GroupArea::OutOfSync, s) = out ? -1 : 0;
                groupViews().syncCell(g, s, out);
            }
        }
    }
}

void PrintMeterInputGroup(int device, int channel, const std::array<int, 3>& levelsDb, bool clip, bool limit)
{
    if (!ModDevice::IsDeviceSlot(device) || channel < 0 || channel > 7)
        return;
    const MemberSlot s = ToMemberSlot(device, channel);
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = Group(g);
        if (!group.InUse || !group.isMember(s))
            continue;
        // meterPoint is clamped to 0..2 and picks one of the three levels. Only the first group in
        // use that holds the channel gets the meter, so the loop returns there.
        const int point = std::clamp(group.meterPoint(), 0, 2);
        groupViews().meter(g, s, levelsDb[static_cast<std::size_t>(point)], clip, limit);
        return;
    }
}

} // namespace ModEditGroup
