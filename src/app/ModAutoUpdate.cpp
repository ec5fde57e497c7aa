// Auto-update driver and the record comparisons for the device shown in the edit window.
#include "app/ModAutoUpdate.h"

#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/ModCommon.h"
#include "device/EditWindow.h"
#include "device/ModFunc.h"
#include "dsp/ChannelResponse.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "programs/ModLatency.h"

#include <algorithm>

namespace ModAutoUpdate {

namespace {

// Guard that forces ModRxTx's NoSendFlag on for its scope and puts back the value it found, so
// nested guards and WriteClaim calls inside them leave the flag as the outer code had it; copying
// is deleted so one saved value is restored exactly once.
class NoSendGuard
{
  public:
    NoSendGuard() : before_(ModRxTx::state().NoSendFlag) { ModRxTx::state().NoSendFlag = true; }
    ~NoSendGuard() { ModRxTx::state().NoSendFlag = before_; }
    NoSendGuard(const NoSendGuard&) = delete;
    NoSendGuard& operator=(const NoSendGuard&) = delete;

  private:
    // The NoSendFlag value seen at construction, written back by the destructor.
    bool before_;
};

// The code below treats a tab below 8 as an input page and a tab below 16 as a channel page.
int SelectedTab(int device)
{
    return deviceTable().SelectedTab[static_cast<std::size_t>(device)];
}

// Only the low seven bits count, so a stored byte of 0x85 gives program 5, the same as 0x05.
int CurrentProgram(const DeviceSettings& s)
{
    return s[SettingsOffset::CurrentProgram] & 0x7F;
}

// Byte-by-byte comparison over PasswordLength bytes; returns true at the first full match, false
// at the first differing byte.
bool SamePassword(const DeviceSettings& a, const DeviceSettings& b)
{
    for (int i = 0; i < SettingsOffset::PasswordLength; ++i)
        if (a[SettingsOffset::AdminPassword + i] != b[SettingsOffset::AdminPassword + i])
            return false;
    return true;
}

// Outputs 2, 3 of a model-8 device in output mode 1 and 4, 5 of a model-9 device.
std::vector<int> ExtraOutputs(int device, bool anyMode)
{
    // Model 8 adds outputs 2 and 3 when anyMode is set or its output-mode byte is 1; model 9
    // always adds 4 and 5; every other model adds none.
    const int model = deviceTable()[device].ModelType;
    if (model == 8 && (anyMode || ModVar::ImageOf(device)[ImageOffset::OutputMode] == 1))
        return {2, 3};
    if (model == 9)
        return {4, 5};
    return {};
}

// Bit c of AutoUpdateFirInputs asks for input c's taps; bit k of AutoUpdateFirOutputs asks for
// output k, read as channel 8 + k. For example, a model-8 device with two outputs and output bit 3
// set gets outs {0,1,2,3} and reads channel 11. Both masks are zeroed afterwards, so each request
// is served once.
void ReadChangedFir(int device)
{
    ModPoll::PollState& st = ModPoll::state();
    const int inputs = ModDevice::GetInputCount(device);
    const int outputs = ModDevice::GetOutputCount(device);
    for (int c = 0; c < inputs; ++c)
        if (st.AutoUpdateFirInputs & (1 << c))
            ModVar::ReadFirTaps(device, c);
    st.AutoUpdateFirInputs = 0;
    std::vector<int> outs;
    for (int k = 0; k < outputs; ++k)
        outs.push_back(k);
    // Extras are added only when not already in the list, so no output's taps are read twice.
    for (int k : ExtraOutputs(device, true))
        if (std::find(outs.begin(), outs.end(), k) == outs.end())
            outs.push_back(k);
    for (int k : outs)
        if (st.AutoUpdateFirOutputs & (1 << k))
            ModVar::ReadFirTaps(device, 8 + k);
    st.AutoUpdateFirOutputs = 0;
}

// Copies the whole scratch settings and image into the device's records, then reads flagged FIR
// taps and refreshes tile images and the name.
void FullTakeOver(int device)
{
    DeviceSettings& row = ModVar::SettingsOf(device);
    // The password is compared before the row is overwritten; afterwards the two would always
    // match.
    if (!SamePassword(row, ModVar::ScratchSettings()))
        ModVar::RecordOf(device).AdminSession = 0; // a new password ends the admin's session
    row = ModVar::ScratchSettings();
    ModVar::ImageOf(device) = ModVar::ScratchImage();
    ReadChangedFir(device);
    // The table's Standby copy follows the new row so the tile shows the amplifier's state.
    deviceTable()[device].Standby = row[SettingsOffset::Standby];
    ModDevice::views().refreshTileImages(device);
    ModDevice::RefreshDeviceName(device);
}

// Sends one settings field while the refresh otherwise sends nothing.
void WriteClaim(int device, ModVar::SettingsMapEntry entry)
{
    // Saves NoSendFlag and clears it just for this one write, then restores it, so the claim goes
    // out even inside a NoSendGuard. LastSendResult becomes 0 on success and -1 on failure.
    const bool held = ModRxTx::state().NoSendFlag;
    ModRxTx::state().NoSendFlag = false;
    ModRxTx::state().LastSendResult = ModVar::WriteSettingsField(device, entry) ? 0 : -1;
    ModRxTx::state().NoSendFlag = held;
}

// The member channels of this program's groups hold their group bit on the amplifier: a bit
// the amplifier reports clear while it was set before the member was stored (so another host
// held it) is free now, and is taken.
void GroupClaims(int d)
{
    // A member channel is skipped when the device is not connected, its MemberBitTaken entry is
    // clear or the row already has its group bit; otherwise the entry is cleared, the bit set and
    // the group-bit field written.
    auto& taken = ModLoadSettings::groupStore().MemberBitTaken;
    DeviceSettings& row = ModVar::SettingsOf(d);
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse)
            continue;
        for (int c = 0; c < 8; ++c) {
            const auto s = static_cast<std::size_t>(ToMemberSlot(d, c));
            if (!group.isMember(ToMemberSlot(d, c)) || !deviceTable()[d].Connected || !taken[s] ||
                row.groupBit(c))
                continue;
            taken[s] = false;
            row.setGroupBit(c, true);
            WriteClaim(d, ModVar::SmGroupBits);
        }
        // Each group in use has its list refreshed, whether or not a bit was claimed in it.
        ModLoadSettings::hooks().refreshGroupList(g);
    }
}

// The first group in use that holds input c of the device, or -1.
int GroupOfMember(int d, int c)
{
    // Groups are scanned in index order, so the lowest-numbered group in use that holds the member
    // wins.
    for (int g = 0; g < GroupCount; ++g)
        if (channelGroupTable()[g].InUse && channelGroupTable()[g].isMember(ToMemberSlot(d, c)))
            return g;
    return -1;
}

// A member input's group PEQ mask is written back as the bands its group uses.
void ClaimBandMask(int d, int c)
{
    // Every group in use that holds the input writes its mask in turn. Band-map entries outside
    // 0..11 are skipped; entries 0 and 3 give mask 0b1001 = 9.
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse || !group.isMember(ToMemberSlot(d, c)))
            continue;
        std::uint16_t mask = 0;
        for (int e = 0; e < GroupBandCountMax; ++e) {
            const int b = group.bandMap(e, ToMemberSlot(d, c));
            if (b >= 0 && b < 12)
                mask = static_cast<std::uint16_t>(mask | (1u << b));
        }
        ModVar::SettingsOf(d).setGroupPeqMask(c, mask);
        WriteClaim(d, ModVar::SmGroupPeqMasks);
    }
}

// Zeroes the hand-over flags and FIR masks so the next poll starts with no pending request.
void ClearHandOver()
{
    ModPoll::PollState& st = ModPoll::state();
    st.AutoUpdateFlag1 = 0;
    st.AutoUpdateFlag2 = 0;
    st.AutoUpdateFirInputs = 0;
    st.AutoUpdateFirOutputs = 0;
}

} // namespace

// Function-local static: one shared instance, built on first call.
AutoUpdateViews& views()
{
    static AutoUpdateViews instance;
    return instance;
}

void AutoUpdateGUI()
{
    ModPoll::PollState& st = ModPoll::state();
    const int d = st.AutoUpdateDevice;
    // An invalid slot or an unused device ends the hand-over without reading anything.
    if (!ModDevice::IsDeviceSlot(d) || !deviceTable()[d].Used) {
        ClearHandOver();
        return;
    }
    WindowHooks::hooks().showGuiUpdating(true);

    // The scratch records are shared with other operations: whatever the flags, they are read
    // from this device now, and nothing is taken over unless both reads succeeded.
    const bool read = ModVar::ReadDeviceSettings(d, true) && ModVar::ReadDeviceImage(d, true);
    // The flags are cleared after the read whatever its outcome; a failed read also clears the FIR
    // masks below.
    st.AutoUpdateFlag1 = 0;
    st.AutoUpdateFlag2 = 0;
    if (!read) {
        ClearHandOver();
        WindowHooks::hooks().showGuiUpdating(false);
        return;
    }
    // The header read is for the program the amplifier now reports in the scratch settings.
    ModVar::ReadProgramHeader(d, CurrentProgram(ModVar::ScratchSettings()));
    // A refresh that finds the records and FIR tables as they were has nothing to tell the windows
    // that ask before they follow.
    const bool changed = ModVar::SettingsOf(d) != ModVar::ScratchSettings() ||
                         ModVar::ImageOf(d) != ModVar::ScratchImage() || st.AutoUpdateFirInputs != 0 ||
                         st.AutoUpdateFirOutputs != 0;

    // With no edit window open there is nothing to compare field by field, so the whole record is
    // taken over.
    DeviceListEntry& entry = deviceTable()[d];
    if (!entry.EditWindowOpen) {
        FullTakeOver(d);
        views().refreshMonitorMutes(d);
        GroupClaims(d);
        WindowHooks::hooks().showGuiUpdating(false);
        if (changed)
            views().changedElsewhere(d);
        return;
    }

    // Program numbers are compared before the records are touched, while the row still holds the
    // old program.
    if (CurrentProgram(ModVar::SettingsOf(d)) != CurrentProgram(ModVar::ScratchSettings())) {
        // The amplifier switched programs: everything is taken over and the window rebuilt.
        FullTakeOver(d);
        if (EditWindowShowing(d)) {
            NoSendGuard noSend;
            views().edit.rebuild(d);
            // The channel page and plot are redrawn only when a channel tab is selected.
            if (SelectedTab(d) < 16) {
                views().edit.channelView(d);
                ModGraph::UpdateChannelPlot(d,
                                            ModFunc::editState().CurrentChannel[static_cast<std::size_t>(d)]);
            }
            views().edit.caption(d);
        }
    } else {
        // Same program: the output mode is taken first, so the channel layout is updated before
        // the settings and image procedures run on it.
        DeviceImage& row = ModVar::ImageOf(d);
        const DeviceImage& scratch = ModVar::ScratchImage();
        const int model = entry.ModelType;
        bool outputModeChanged = false;
        if ((model == 8 || model == 9) && row[ImageOffset::OutputMode] != scratch[ImageOffset::OutputMode]) {
            row[ImageOffset::OutputMode] = scratch[ImageOffset::OutputMode];
            outputModeChanged = true;
            NoSendGuard noSend;
            ModFunc::UpdateOutputMode(d);
        }
        // Flagged FIR taps are read before AutoUpdateImage, which refreshes the FIR enables.
        ReadChangedFir(d);
        {
            NoSendGuard noSend;
            // Checked before AutoUpdateSettings, which ends by copying scratch over the row.
            if (!SamePassword(ModVar::SettingsOf(d), ModVar::ScratchSettings()))
                ModVar::RecordOf(d).AdminSession = 0;
            AutoUpdateSettings(d);
            AutoUpdateImage(d);
            if (outputModeChanged)
                views().edit.rebuild(d);
            if (SelectedTab(d) < 16)
                ModGraph::UpdateChannelPlot(d, SelectedTab(d));
            views().refreshSettingsWindow(d);
        }
    }
    // Group claims run after the take-over on every path that reached here, so they see the
    // amplifier's bits.
    GroupClaims(d);
    views().refreshMonitorMutes(d);
    views().refreshAutoswitchWindow(d);
    // EditWindowOpen is read again here after the branch above.
    if (entry.EditWindowOpen) {
        NoSendGuard noSend;
        ModFunc::AlignLinkedLatency(d);
    }
    WindowHooks::hooks().showGuiUpdating(false);
    // changed was taken before the take-over; afterwards the records always match.
    if (changed)
        views().changedElsewhere(d);
}

// Each update procedure compares the row with the scratch record and refreshes what differs; the
// row is overwritten only at the end, so the comparisons still see the old values.
void AutoUpdateSettings(int d)
{
    DeviceSettings& row = ModVar::SettingsOf(d);
    const DeviceSettings& scratch = ModVar::ScratchSettings();
    bool nameChanged = false;
    // The name is compared and copied byte by byte; any difference triggers one name refresh.
    for (int i = 0; i < SettingsOffset::DeviceNameLength; ++i)
        if (row[SettingsOffset::DeviceName + i] != scratch[SettingsOffset::DeviceName + i]) {
            row[SettingsOffset::DeviceName + i] = scratch[SettingsOffset::DeviceName + i];
            nameChanged = true;
        }
    if (nameChanged)
        ModDevice::RefreshDeviceName(d);
    ModFunc::UpdateAutoSwitchEnable(d);
    const int inputs = ModDevice::GetInputCount(d);
    const int outputs = ModDevice::GetOutputCount(d);
    for (int c = 0; c < inputs; ++c) {
        ModFunc::UpdateInputSource(d, c);
        ModFunc::UpdateSourcePriority2(d, c);
        ModFunc::UpdateSourcePriority3(d, c);
    }
    for (int k = 0; k < outputs; ++k)
        ModFunc::UpdateSpeakerDrive(d, k);
    ModFunc::UpdateNoiseGenEnable(d);
    ModFunc::UpdateNoiseGenLevel(d);
    ModFunc::UpdateMasterMute(d);
    ModFunc::UpdateStandbyState(d);

    const EditWindowViews& edit = views().edit;
    const bool shown = deviceTable()[d].EditWindowOpen;
    // The gate's threshold texts depend on the amplifier gain.
    if (ModFunc::TakePolledSettingsBytes(d, {SettingsOffset::AmplifierGain}) && shown && SelectedTab(d) < 8)
        ModFunc::SendNoiseGate(d, SelectedTab(d));
    if (ModFunc::TakePolledSettingsBytes(d, {SettingsOffset::BridgeMode}))
        edit.channelBlocks(d);
    DeviceRecord& rec = ModVar::RecordOf(d);
    if (ModFunc::TakePolledSettingsBytes(
            d, {SettingsOffset::InputLinkStates, SettingsOffset::InputLinkStates + 1})) {
        for (int c = 0; c < inputs && c < 8; ++c)
            rec.LinkStates[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(row.linkState(c));
        // Four inputs give pairs (0,1) and (2,3); other counts give four pairs up to (6,7).
        for (int p = 0; p < (inputs == 4 ? 2 : 4); ++p)
            edit.inputLinks(d, 2 * p, 2 * p + 1);
    }
    if (ModFunc::TakePolledSettingsBytes(
            d, {SettingsOffset::OutputLinkStates, SettingsOffset::OutputLinkStates + 1})) {
        for (int k = 0; k < outputs && k < 8; ++k)
            rec.LinkStates[static_cast<std::size_t>(8 + k)] = static_cast<std::int16_t>(row.linkState(8 + k));
        // Three or four outputs give two pairs; other counts give four.
        for (int p = 0; p < (outputs == 3 || outputs == 4 ? 2 : 4); ++p)
            edit.outputLinks(d, 2 * p, 2 * p + 1);
    }
    // The lock buttons; an admin's session keeps the window unlocked whatever the GUI lock.
    if (ModFunc::TakePolledSettingsBytes(d, {SettingsOffset::GuiLock}) && rec.AdminSession == 0) {
        edit.toolbarStates(d);
        edit.accessLevel(d);
    }
    if (ModFunc::TakePolledSettingsBytes(d, {SettingsOffset::PanelLock}))
        edit.toolbarStates(d);

    // Group fields of member inputs: a changed PEQ mask, or a group bit the amplifier cleared,
    // is claimed back at once.
    for (int c = 0; c < inputs && c < 8; ++c) {
        // A delay change is shown only when this input's tab is the one selected.
        const bool delayChanged = ModFunc::TakePolledSettingsBytes(
            d, {SettingsOffset::GroupDelayCoarseHigh + c, SettingsOffset::GroupDelayCoarseLow + c,
                SettingsOffset::GroupDelayFine + c});
        if (delayChanged && shown && SelectedTab(d) == c)
            ModFunc::ShowDelay(d, c);
        if (ModFunc::TakePolledSettingsBytes(d, {SettingsOffset::GroupGain + c}) && shown)
            ModFunc::ShowGroupGain(d, c);
        // The new mask is copied and then overwritten by the group's band map in ClaimBandMask
        // before being written back.
        if (row.groupPeqMask(c) != scratch.groupPeqMask(c)) {
            row.setGroupPeqMask(c, scratch.groupPeqMask(c));
            ClaimBandMask(d, c);
            if (shown && SelectedTab(d) == c)
                for (int b = 0; b < 12; ++b)
                    ModFunc::SendPeqBandValues(d, b, c);
        }
        // Only a bit set in the row and cleared by the amplifier is reclaimed, and only for an
        // input held by a group in use.
        if (row.groupBit(c) != scratch.groupBit(c) && !scratch.groupBit(c)) {
            if (const int g = GroupOfMember(d, c); g >= 0) {
                ModLoadSettings::groupStore().MemberBitTaken[static_cast<std::size_t>(ToMemberSlot(d, c))] =
                    false;
                row.setGroupBit(c, true);
                WriteClaim(d, ModVar::SmGroupBits);
            }
        }
    }
    // Whatever the procedures did not take, the amplifier's record holds.
    row = scratch;
    // Standby in the table follows the final row.
    deviceTable()[d].Standby = row[SettingsOffset::Standby];
}

// Inputs are 0..inputs-1, outputs 8 + k, plus the model's extra outputs when not already listed; a
// model-9 device with four outputs gets outs 8..11, 12 and 13.
void AutoUpdateImage(int d)
{
    DeviceImage& scratch = ModVar::ScratchImage();
    const int inputs = ModDevice::GetInputCount(d);
    const int outputs = ModDevice::GetOutputCount(d);
    std::vector<int> ins, outs;
    for (int c = 0; c < inputs; ++c)
        ins.push_back(c);
    for (int k = 0; k < outputs; ++k)
        outs.push_back(8 + k);
    for (int k : ExtraOutputs(d, false))
        if (std::find(outs.begin(), outs.end(), 8 + k) == outs.end())
            outs.push_back(8 + k);
    std::vector<int> all = ins;
    all.insert(all.end(), outs.begin(), outs.end());

    // Channel names: a changed name goes to the record's name list and the captions.
    DeviceImage& row = ModVar::ImageOf(d);
    bool nameChanged = false;
    for (int ch : all) {
        // Names are compared per channel; only differing ones are written into the image and the
        // record's name list.
        const std::string name = ModVar::GetChannelName(scratch, ch);
        if (name == ModVar::GetChannelName(row, ch))
            continue;
        ModVar::SetChannelName(row, name, ch);
        ModVar::RecordOf(d).ChannelNames[static_cast<std::size_t>(ch)] = name;
        nameChanged = true;
    }
    if (nameChanged)
        views().edit.sourceLabels(d);

    for (int ch : all)
        ModFunc::UpdateGain(d, ch);
    ModFunc::UpdateGain(d, 16);
    ModFunc::UpdateGain(d, 17);
    for (int ch : all) {
        ModFunc::UpdateChannelMute(d, ch);
        ModFunc::UpdatePolarity(d, ch);
    }
    for (int c : ins)
        ModFunc::UpdateNoiseGate(d, c);
    for (int ch : all) {
        ModFunc::UpdateDelay(d, ch);
        ModFunc::UpdateCompressor(d, ch);
    }
    for (int c : ins)
        for (int b = 0; b < 12; ++b)
            ModFunc::UpdatePeqBand(d, b, c);
    for (int ch : outs)
        for (int b = 12; b < 20; ++b)
            ModFunc::UpdatePeqBand(d, b, ch);
    for (int ch : all)
        ModFunc::UpdateEqBypass(d, ch);
    // Mix index is 8 * output + input: output 1, input 2 gives 10.
    for (int k = 0; k < outputs; ++k)
        for (int i = 0; i < inputs; ++i)
            ModFunc::UpdateMixLevel(d, 8 * k + i);
    for (int ch : outs) {
        // A release index beyond the editor's range is taken as its last step.
        std::uint8_t& release = scratch[ImageOffset::PeakLimiter2 + (ch - 8)];
        // The clamp keeps the high bit and only caps the low seven bits, and it edits the scratch
        // image, so the capped value is what the row receives at the end.
        if ((release & 0x7F) > ImageOffset::PeakLimiter2MaxValue)
            release = static_cast<std::uint8_t>((release & 0x80) | ImageOffset::PeakLimiter2MaxValue);
        ModFunc::UpdatePeakLimiter(d, ch);
        // The hard limiter is refreshed only for model 10.
        if (deviceTable()[d].ModelType == 10)
            ModFunc::UpdateHardLimiter(d, ch);
    }
    for (int c : ins)
        ModFunc::UpdateLfBoost(d, c);
    // An output's crossover by its mode; the extra outputs carry IIR filters only.
    for (int ch : outs) {
        // Outputs below the output count use the crossover; the extra outputs get their two IIR
        // filters, indexes 0 and 1.
        if (ch - 8 < outputs) {
            ModFunc::UpdateXover(d, ch);
        } else {
            ModFunc::UpdateHpLp(d, 0, ch);
            ModFunc::UpdateHpLp(d, 1, ch);
        }
    }
    for (int ch : all)
        ModFunc::UpdateFirEnable(d, ch);
    // Whatever the procedures did not take, the scratch image supplies.
    row = scratch;
}

} // namespace ModAutoUpdate
