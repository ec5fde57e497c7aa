// The poll's view of the edit window: meters, on-line label and source captions.
#include "app/EditWindowMeters.h"

#include "app/ModMeters.h"
#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "controls/UCMeterChn.h"
#include "controls/UCMeterLabel.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Parts.h"

#include <algorithm>

namespace EditWindowMeters {

// Returns at once when no edit window shows the device. Otherwise the selected tab picks what is
// drawn: tabs 0 to 15 are channel pages, 16 the level page and 17 the remote-volume page. Any
// other tab draws no meters, but the on-line label and source captions below are refreshed for
// every tab.
void Refresh(int device)
{
    FrmXRA8* window = EditWindowShowing(device);
    if (!window)
        return;
    const ModMeters::Block block = ModPoll::BlockOf(device);
    const int model = deviceTable()[device].ModelType;
    const int tab = deviceTable().SelectedTab[static_cast<std::size_t>(device)];

    if (tab >= 0 && tab < 16) {
        if (UCMeterChn* meter = window->channelMeter()) {
            // Three meter points are decoded for the shown channel; clip and limit reach the meter
            // as the flag values 64 and 128, or 0.
            const ModMeters::ChannelMeter m = ModMeters::DecodeChannel(block, tab, model);
            for (int point = 0; point < 3; ++point)
                meter->GestVuMeterLev(device, tab, point, m.db[static_cast<std::size_t>(point)],
                                      m.clip ? 64 : 0, m.limit ? 128 : 0);
        }
        // The page's dynamics blocks: gain reduction, its text and the activity LED.
        auto reduction = [&](int bar, int byte) {
            const std::uint8_t activity = block[static_cast<std::size_t>(byte)];
            const double gr = ModMeters::GainReduction(activity);
            window->ShowReduction(
                bar, ModMeters::ReductionBarHeight(gr),
                QString::fromStdString(ModMeters::ReductionText(gr, ModCommon::DecimalComma)),
                ModMeters::ActivityLed(activity));
        };
        // Tabs 0 to 7 are inputs and use one bar. Tabs 8 to 15 are outputs and use bars 1 and 2,
        // indexed by tab - 8. For example, tab 10 reads OutputCompActivity + 2 and PeakLimActivity
        // + 2.
        if (tab < 8) {
            reduction(0, ModMeters::InputCompActivity + tab);
        } else {
            reduction(1, ModMeters::OutputCompActivity + tab - 8);
            reduction(2, ModMeters::PeakLimActivity + tab - 8);
        }
    } else if (tab == 16) {
        // The counts are clamped to 0..8, so a reported count outside that range can't reach past
        // the eight meters of each side.
        const int inputs = std::clamp(ModDevice::GetInputCount(device), 0, 8);
        const int outputs = std::clamp(ModDevice::GetOutputCount(device), 0, 8);
        for (int ch = 0; ch < 16; ++ch) {
            // Channels 0 to 7 are inputs and 8 to 15 are outputs. With 4 outputs, channels 12 to
            // 15 are skipped.
            if ((ch < 8 && ch >= inputs) || (ch >= 8 && ch - 8 >= outputs))
                continue;
            // The byte packs the level in its low six bits, offset by 48, with clip in bit 6 and
            // limit in bit 7. For example, 0xB0 (176) gives 176 & 63 = 48, so level 0, no clip,
            // and limit set.
            const std::uint8_t byte = block[static_cast<std::size_t>(ch)];
            if (UCMeterLabel* meter = window->levelMeter(ch))
                meter->GestVuMeterLev(device, ch, (byte & 63) - 48, byte & 64, byte & 128);
        }
        for (int t = 0; t < 8; ++t) {
            const ModMeters::Temperature temp =
                ModMeters::DecodeTemperature(block[static_cast<std::size_t>(ModMeters::Temperatures + t)]);
            window->ShowTemperature(t, temp.degrees, temp.alarm);
        }
    } else if (tab == 17) {
        // PotEnable is a bit mask with bit k for pot k. For example, 0x05 enables pots 0 and 2.
        const std::uint8_t enabled = ModVar::SettingsOf(device)[SettingsOffset::PotEnable];
        for (int k = 0; k < 8; ++k) {
            const ModMeters::PotView pot = ModMeters::DecodePot(
                block[static_cast<std::size_t>(ModMeters::RemoteVolumes + k)], ((enabled >> k) & 1) != 0);
            window->ShowRemoteVolume(k, ((enabled >> k) & 1) != 0, QString::fromStdString(pot.text),
                                     pot.position);
        }
    }

    WindowHooks::hooks().showEditOnline(device, deviceTable()[device].Connected);
    const std::uint8_t noiseType = ModVar::SettingsOf(device)[SettingsOffset::NoiseType];
    // The caption text of each of the eight sources depends on the device's noise-type setting as
    // well as on its source byte.
    for (int k = 0; k < 8; ++k)
        if (EditParts::Caption* caption = window->sourceCaption(k))
            caption->setCaptionIfChanged(QString::fromStdString(
                ModMeters::SourceText(block[static_cast<std::size_t>(ModMeters::Sources + k)], noiseType)));
}

} // namespace EditWindowMeters
