// Auto-update driver and the record comparisons for the device shown in the edit window.
#include "app/ModAutoUpdate.h"

#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/ModFunc.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <algorithm>

namespace ModAutoUpdate {

namespace {

class NoSendGuard
{
  public:
    NoSendGuard() : before_(ModRxTx::state().NoSendFlag) { ModRxTx::state().NoSendFlag = true; }
    ~NoSendGuard() { ModRxTx::state().NoSendFlag = before_; }
    NoSendGuard(const NoSendGuard&) = delete;
    NoSendGuard& operator=(const NoSendGuard&) = delete;

  private:
    bool before_;
};

int CurrentProgram(const DeviceSettings& s)
{
    return s[SettingsOffset::CurrentProgram] & 0x7F;
}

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
    const int model = deviceTable()[device].ModelType;
    if (model == 8 && (anyMode || ModVar::ImageOf(device)[ImageOffset::OutputMode] == 1))
        return {2, 3};
    if (model == 9)
        return {4, 5};
    return {};
}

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
    for (int k : ExtraOutputs(device, true))
        if (std::find(outs.begin(), outs.end(), k) == outs.end())
            outs.push_back(k);
    for (int k : outs)
        if (st.AutoUpdateFirOutputs & (1 << k))
            ModVar::ReadFirTaps(device, 8 + k);
    st.AutoUpdateFirOutputs = 0;
}

void FullTakeOver(int device)
{
    DeviceSettings& row = ModVar::SettingsOf(device);
    if (!SamePassword(row, ModVar::ScratchSettings()))
        ModVar::RecordOf(device).AdminSession = 0; // a new password ends the admin's session
    row = ModVar::ScratchSettings();
    ModVar::ImageOf(device) = ModVar::ScratchImage();
    ReadChangedFir(device);
    deviceTable()[device].Standby = row[SettingsOffset::Standby];
    ModDevice::views().refreshTileImages(device);
    ModDevice::RefreshDeviceName(device);
}

void ClearHandOver()
{
    ModPoll::PollState& st = ModPoll::state();
    st.AutoUpdateFlag1 = 0;
    st.AutoUpdateFlag2 = 0;
    st.AutoUpdateFirInputs = 0;
    st.AutoUpdateFirOutputs = 0;
}

} // namespace

AutoUpdateViews& views()
{
    static AutoUpdateViews instance;
    return instance;
}

void AutoUpdateGUI()
{
    ModPoll::PollState& st = ModPoll::state();
    const int d = st.AutoUpdateDevice;
    if (!ModDevice::IsDeviceSlot(d) || !deviceTable()[d].Used) {
        ClearHandOver();
        return;
    }
    WindowHooks::hooks().showGuiUpdating(true);

    // The scratch records are shared with other operations: whatever the flags, they are read
    // from this device now, and nothing is taken over unless both reads succeeded.
    const bool read = ModVar::ReadDeviceSettings(d, true) && ModVar::ReadDeviceImage(d, true);
    st.AutoUpdateFlag1 = 0;
    st.AutoUpdateFlag2 = 0;
    if (!read) {
        ClearHandOver();
        WindowHooks::hooks().showGuiUpdating(false);
        return;
    }
    ModVar::ReadProgramHeader(d, CurrentProgram(ModVar::ScratchSettings()));

    DeviceListEntry& entry = deviceTable()[d];
    if (!entry.EditWindowOpen) {
        FullTakeOver(d);
        views().refreshMonitorMutes(d);
        views().groupClaims(d);
        WindowHooks::hooks().showGuiUpdating(false);
        return;
    }

    if (CurrentProgram(ModVar::SettingsOf(d)) != CurrentProgram(ModVar::ScratchSettings())) {
        FullTakeOver(d);
        {
            NoSendGuard noSend;
            views().rebuildEditWindow(d);
        }
        views().refreshEditCaption(d);
    } else {
        DeviceImage& row = ModVar::ImageOf(d);
        const DeviceImage& scratch = ModVar::ScratchImage();
        const int model = entry.ModelType;
        if ((model == 8 || model == 9) && row[ImageOffset::OutputMode] != scratch[ImageOffset::OutputMode]) {
            row[ImageOffset::OutputMode] = scratch[ImageOffset::OutputMode];
            NoSendGuard noSend;
            ModFunc::UpdateOutputMode(d);
        }
        ReadChangedFir(d);
        {
            NoSendGuard noSend;
            if (!SamePassword(ModVar::SettingsOf(d), ModVar::ScratchSettings()))
                ModVar::RecordOf(d).AdminSession = 0;
            AutoUpdateSettings(d);
            AutoUpdateImage(d);
        }
        views().refreshSettingsWindow(d);
    }
    views().groupClaims(d);
    views().refreshMonitorMutes(d);
    views().refreshAutoswitchWindow(d);
    WindowHooks::hooks().showGuiUpdating(false);
}

void AutoUpdateSettings(int d)
{
    DeviceSettings& row = ModVar::SettingsOf(d);
    const DeviceSettings& scratch = ModVar::ScratchSettings();
    bool nameChanged = false;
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
    // Whatever the procedures did not take, the amplifier's record holds.
    row = scratch;
    deviceTable()[d].Standby = row[SettingsOffset::Standby];
}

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
    for (int k = 0; k < outputs; ++k)
        for (int i = 0; i < inputs; ++i)
            ModFunc::UpdateMixLevel(d, 8 * k + i);
    for (int ch : outs) {
        // A release index beyond the editor's range is taken as its last step.
        std::uint8_t& release = scratch[ImageOffset::PeakLimiter2 + (ch - 8)];
        if ((release & 0x7F) > ImageOffset::PeakLimiter2MaxValue)
            release = static_cast<std::uint8_t>((release & 0x80) | ImageOffset::PeakLimiter2MaxValue);
        ModFunc::UpdatePeakLimiter(d, ch);
        if (deviceTable()[d].ModelType == 10)
            ModFunc::UpdateHardLimiter(d, ch);
    }
    for (int c : ins)
        ModFunc::UpdateLfBoost(d, c);
    for (int ch : outs) {
        ModFunc::UpdateHpLp(d, 0, ch);
        ModFunc::UpdateHpLp(d, 1, ch);
    }
    for (int ch : all)
        ModFunc::UpdateFirEnable(d, ch);
    ModVar::ImageOf(d) = scratch;
}

} // namespace ModAutoUpdate
