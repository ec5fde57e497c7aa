// FIR switches, FIR file export, channel links and latency links.
#include "device/EditFir.h"

#include "controls/FileNameCheck.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "device/EditLinks.h"
#include "device/EditXoverCopy.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncSwitches.h"
#include "dsp/ChannelResponse.h"
#include "fir/FirFiles.h"
#include "link/ModRxTx.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"

#include <QFileInfo>
#include <array>

#include <vector>

namespace EditFir {

namespace {

void AlignLatency(int device)
{
    // The hook may be empty; then no latency is aligned.
    if (ModFunc::xoverCopyHooks().alignLinkedLatency)
        ModFunc::xoverCopyHooks().alignLinkedLatency(device);
}

void SaveFailed(const char* text)
{
    // Every refusal of the save shows its text under the title "Save FIR" with a warning icon.
    Dialogs::message(QString::fromLatin1(text), QStringLiteral("Save FIR"), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Warning);
}

} // namespace

void ToggleFirEnable(int device, int channel)
{
    if (channel < 0 || channel > 15)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    // The bit is turned in the image before anything is sent, drawn or aligned.
    img.setChannelBit(ImageSide::FirBypass, channel, !img.channelBit(ImageSide::FirBypass, channel));
    ModFunc::SendFirEnable(device, channel);
    ModFunc::SendFirEnableLinked(device, channel);
    ModGraph::UpdateChannelPlot(device, channel);
    AlignLatency(device);
}

bool SaveFirToPc(int device, int channel)
{
    if (channel < 0 || channel > 15)
        return false;
    const auto path =
        Dialogs::saveFile(QStringLiteral("FIR (*.Kwt)|*.kwt"),
                          QString::fromStdString(AppFolder::Join("\\FIR")), QString(), QString());
    // No path, or an empty one, counts as a cancel: false with no message.
    if (!path || path->isEmpty())
        return false;
    const QString title = QFileInfo(*path).fileName();
    // The name less its four-character extension goes to CheckFileName; a title shorter than four
    // characters returns false with no message here.
    if (title.size() < 4 || !ModFunc::CheckFileName(title.left(title.size() - 4), 1))
        return false;
    const DeviceImage& img = ModVar::ImageOf(device);
    const SideField hi = ImageSide::FirLengthHigh, lo = ImageSide::FirLengthLow;
    // The tap count is stored as a high and a low byte per side; an output indexes its side with
    // channel - 8. High 2 and low 0 give 512 taps.
    const int high = channel < 8 ? img[hi.input + channel] : img[hi.output + channel - 8];
    const int low = channel < 8 ? img[lo.input + channel] : img[lo.output + channel - 8];
    // A channel without taps would give a file no importer takes.
    if (high >= 128 || high * 256 + low == 0) {
        SaveFailed("Can't save file, wrong number of Taps");
        return false;
    }
    const int count = high * 256 + low;
    if (count > FirFile::MaxTaps) {
        SaveFailed("Can't save file, wrong FIR Coefficients");
        return false;
    }
    const DeviceRecord& rec = ModVar::RecordOf(device);
    std::vector<std::int32_t> words(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        words[static_cast<std::size_t>(i)] = rec.firTap(i, channel);
    // A CorrectionFlag of 1 marks the file's origin as a correction; any other value marks it
    // standard.
    const char origin =
        img[ImageOffset::CorrectionFlag] == 1 ? FirFile::OriginCorrection : FirFile::OriginStandard;
    if (!FirFile::WriteKwtFile(path->toStdString(), words, origin)) {
        SaveFailed("Can't save file");
        return false;
    }
    return true;
}

void MonoLinkClick(int device, int side, int channel)
{
    if ((side != 0 && side != 1) || channel < 0 || channel > 7)
        return;
    const int c = side * 8 + channel;
    DeviceSettings& s = ModVar::SettingsOf(device);
    const int state = s.linkState(c);
    // State 2 is the stereo link that StereoLinkClick sets; a mono click leaves it alone.
    if (state == 2)
        return;
    // A mono click turns 0 into 1; 1, or any other value, goes to 0.
    const int next = state == 0 ? 1 : 0;
    s.setLinkState(c, next);
    // Settings and record take the same state before the side's link bytes are sent.
    ModVar::RecordOf(device).LinkStates[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(next);
    side == 0 ? ModFunc::SendInputLinks(device) : ModFunc::SendOutputLinks(device);
}

void StereoLinkClick(int device, int side, int pair)
{
    if ((side != 0 && side != 1) || pair < 0 || pair > 3)
        return;
    DeviceSettings& s = ModVar::SettingsOf(device);
    // Pair 3 on the outputs gives channels 14 and 15.
    const int even = side * 8 + 2 * pair;
    // The even channel's state decides both: 0 makes the pair stereo (2), anything else, even a
    // mono 1, clears both to 0.
    const int next = s.linkState(even) == 0 ? 2 : 0;
    for (int c : {even, even + 1}) {
        s.setLinkState(c, next);
        ModVar::RecordOf(device).LinkStates[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(next);
    }
    side == 0 ? ModFunc::SendInputLinks(device) : ModFunc::SendOutputLinks(device);
}

void ToggleLatencyLink(int device, int side, int channel)
{
    if ((side != 0 && side != 1) || channel < 0 || channel > 7)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    // XOR flips only the channel's bit: channel 3 flips 0x08 and leaves the others.
    img[side == 0 ? ImageOffset::InputLatencyLinkMask : ImageOffset::OutputLatencyLinkMask] ^=
        static_cast<std::uint8_t>(1u << channel);
    const std::array<std::uint8_t, 2> masks{img[ImageOffset::InputLatencyLinkMask],
                                            img[ImageOffset::OutputLatencyLinkMask]};
    // The two masks go in one write at 192 plus the input mask's offset, input first, then output.
    ModFunc::SendMemoryWrite(device, 192 + ImageOffset::InputLatencyLinkMask, masks);
    // The latency alignment runs only after the new masks are sent.
    AlignLatency(device);
}

} // namespace EditFir
