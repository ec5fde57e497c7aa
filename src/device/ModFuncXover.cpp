// Output crossover: IIR filters by CmdHpLp; FIR and mixed mode as two block writes and a latency apply.
#include "device/ModFuncXover.h"

#include "core/CaptionTables.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "device/EditXoverCopy.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "link/ModRxTx.h"

#include <vector>

namespace ModFunc {

namespace {

// Each filter keeps eight frequency-high bytes at its base and eight frequency-low bytes after
// them. Its eight IIR slope bytes sit just before the base. There is one byte per output 0..7 in
// each row of eight (see BytesOf).
constexpr int HpBase = ImageOffset::HighPassFreqHigh; // 1370
constexpr int LpBase = ImageOffset::LowPassFreqHigh;  // 1394

// Channels 8..15 are the outputs. Callers subtract 8 to get the output index o 0..7 that the image
// offsets use.
bool IsOutput(int c)
{
    return c >= 8 && c <= 15;
}

// Frequency high, low and IIR slope bytes of one filter of output o.
struct FilterBytes
{
    int high, low, slope;
};

// Any `which` other than XoverHighPass picks the low-pass base. Example: the high-pass of output 2
// gives high HpBase+2, low HpBase+10 and slope HpBase-6.
FilterBytes BytesOf(int which, int o)
{
    const int base = which == XoverHighPass ? HpBase : LpBase;
    return {base + o, base + 8 + o, base - 8 + o};
}

// The two bytes form a big-endian 16-bit value, so high 0x03 and low 0xE8 give 1000.
int Frequency(const DeviceImage& img, FilterBytes b)
{
    return img[b.high] * 256 + img[b.low];
}

std::string SlopeCaption(int code)
{
    return std::string(CaptionTables::CaptionAt(CaptionTables::XoverSlopeNames, code));
}

// The CmdHpLp frame takes output index, filter, frequency high, low and slope straight from the
// image. The image must therefore hold the new values before this is called.
void SendFilterFrame(int device, int which, int o)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const FilterBytes b = BytesOf(which, o);
    Send(device, ModRxTx::CmdHpLp, static_cast<std::uint8_t>(o), static_cast<std::uint8_t>(which),
         img[b.high], img[b.low], img[b.slope]);
}

} // namespace

// Shows the stored frequency and slope in the controls of index `which` (0 high-pass, 1 low-pass),
// then sends the filter. Any other filter number, or a channel that is not an output, is ignored.
void SendHpLp(int device, int which, int channel)
{
    if ((which != XoverHighPass && which != XoverLowPass) || !IsOutput(channel))
        return;
    const DeviceImage& img = ModVar::ImageOf(device);
    const FilterBytes b = BytesOf(which, channel - 8);
    paramViews().text(device, Control::UCTextHpLpF, which, NumberText(Frequency(img, b)));
    paramViews().text(device, Control::UCComboHpLpS, which, SlopeCaption(img[b.slope]));
    SendFilterFrame(device, which, channel - 8);
}

// Writes the editor's values into the image first, then reuses the three-argument overload to show
// and send them.
void SendHpLp(int device, int which, int channel, int frequency, int slope)
{
    if ((which != XoverHighPass && which != XoverLowPass) || !IsOutput(channel))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const FilterBytes b = BytesOf(which, channel - 8);
    // Clamped to 0..65535 so the value fits the two bytes. For example, 70000 becomes 65535, and
    // 20000 splits into high 0x4E and low 0x20.
    frequency = frequency < 0 ? 0 : (frequency > 0xFFFF ? 0xFFFF : frequency);
    img[b.high] = static_cast<std::uint8_t>(frequency >> 8);
    img[b.low] = static_cast<std::uint8_t>(frequency & 0xFF);
    img[b.slope] = static_cast<std::uint8_t>(slope);
    SendHpLp(device, which, channel);
}

// Copies this output's three filter bytes to each linked output whose crossover mode equals this
// output's. It also copies them to the bridged partner when BridgedPartner gives a non-negative
// channel. Each target gets its curve recomputed and its own frame sent.
void SendHpLpLinked(int device, int which, int channel)
{
    if ((which != XoverHighPass && which != XoverLowPass) || !IsOutput(channel))
        return;
    const int o = channel - 8;
    // Targets t are channel numbers 8..15, so t - 8 gives their output index.
    auto copy = [device, which, o](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        const FilterBytes from = BytesOf(which, o);
        const FilterBytes to = BytesOf(which, t - 8);
        img[to.high] = img[from.high];
        img[to.low] = img[from.low];
        img[to.slope] = img[from.slope];
        ModGraph::ComputeXoverCurve(device, which, t);
        SendFilterFrame(device, which, t - 8);
    };
    // Linked outputs in another crossover mode keep their filter; the sum-output partner does not
    // ask.
    const int mode = ModVar::ImageOf(device)[ImageOffset::XoverMode + o];
    RepeatLinked(device, channel, false, [device, mode, &copy](int t) {
        if (ModVar::ImageOf(device)[ImageOffset::XoverMode + t - 8] == mode)
            copy(t);
    });
    const int partner = BridgedPartner(device, channel);
    if (partner >= 0)
        copy(partner);
}

// Auto-update of one IIR filter. Nothing happens unless TakePolledBytes returns true for the low,
// high and slope bytes. The curve is then always recomputed, but the controls are redrawn and the
// frame sent only when this output's tab is current.
void UpdateHpLp(int device, int which, int channel)
{
    if (!AutoUpdateAllowed(device) || !IsOutput(channel) || (which != XoverHighPass && which != XoverLowPass))
        return;
    const FilterBytes b = BytesOf(which, channel - 8);
    if (!TakePolledBytes(device, {b.low, b.high, b.slope}))
        return;
    ModGraph::ComputeXoverCurve(device, which, channel);
    if (CurrentPageTab(device) == channel)
        SendHpLp(device, which, channel);
}

// FIR and mixed-mode path. The slope controls show the FIR-mode slope bytes, not the IIR slope
// bytes that SendHpLp uses. Then two memory blocks are written and a latency apply is requested.
void SendHpLpBlock(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    const int o = channel - 8;
    ParamViews& v = paramViews();
    const DeviceImage& img = ModVar::ImageOf(device);
    v.text(device, Control::UCTextHpLpF, 0, NumberText(Frequency(img, BytesOf(XoverHighPass, o))));
    v.text(device, Control::UCComboHpLpS, 0, SlopeCaption(img[ImageOffset::FirModeHighPassSlope + o]));
    v.text(device, Control::UCTextHpLpF, 1, NumberText(Frequency(img, BytesOf(XoverLowPass, o))));
    v.text(device, Control::UCComboHpLpS, 1, SlopeCaption(img[ImageOffset::FirModeLowPassSlope + o]));
    // LowLatency is one byte with a bit per output; for o = 3 this reads bit 3.
    const bool lowLatency = (img[ImageOffset::LowLatency] >> o) & 1;
    v.button(device, Control::UCBtnLatency, 0, lowLatency ? 1 : 0, "Low Latency");

    const std::span<const std::uint8_t> bytes(img.bytes);
    // The 40 bytes from HpBase hold both filters' frequency bytes, with the low-pass IIR slopes
    // between them, for all eight outputs. So this one write refreshes every output, not only this
    // one.
    SendMemoryWrite(device, XoverFrequencyBlockAddress, bytes.subspan(HpBase, XoverFrequencyBlockLength));
    SendMemoryWrite(device, XoverMirSlopeBlockAddress,
                    bytes.subspan(ImageOffset::FirModeHighPassSlope, XoverMirSlopeBlockLength));
    // channel / 8 and channel % 8 split the channel into a side and an index. For an output they
    // are always 1 and o.
    Send(device, ModRxTx::CmdLatencyApply, static_cast<std::uint8_t>(channel / 8),
         static_cast<std::uint8_t>(channel % 8));
}

namespace {

namespace O = ImageOffset;

// The bytes of output o a polled FIR or MIR set-up is taken from (besides the mode byte).
std::vector<int> FirSetupBytes(int o)
{
    // Each base starts a row of eight bytes, one per output. The two frequency bases also list
    // their second row (+8).
    std::vector<int> at;
    for (int base : {O::OutputFirLengthHigh, O::OutputFirLengthLow, O::FirDesignType, O::FirLowPassFreq,
                     O::FirLowPassFreq + 8, O::FirHighPassFreq, O::FirHighPassFreq + 8,
                     O::FirDesignAttenuation, O::FirWindow, O::OutputFirData1, O::OutputFirData2})
        at.push_back(base + o);
    return at;
}

// Covers both frequency bytes of both filters and the two FIR-mode slopes. The IIR slope bytes are
// not included.
std::vector<int> MirSetupBytes(int o)
{
    std::vector<int> at;
    for (int base : {HpBase, HpBase + 8, LpBase, LpBase + 8, O::FirModeHighPassSlope, O::FirModeLowPassSlope})
        at.push_back(base + o);
    return at;
}

// Returns true at the first listed offset where the two images disagree; an empty list gives
// false.
bool Differ(const DeviceImage& a, const DeviceImage& b, const std::vector<int>& at)
{
    for (int i : at)
        if (a[i] != b[i])
            return true;
    return false;
}

void Take(DeviceImage& row, const DeviceImage& polled, const std::vector<int>& at)
{
    for (int i : at)
        row[i] = polled[i];
}

} // namespace

// The mode byte is written before the switch, so the design hook and showXoverView already see the
// new mode. Modes outside 0..2, and channels that are not outputs, change nothing.
void UpdateXoverView(int device, int channel, int mode)
{
    if (!IsOutput(channel) || mode < 0 || mode > 2)
        return;
    const int o = channel - 8;
    DeviceImage& img = ModVar::ImageOf(device);
    const DeviceImage& polled = ModVar::ScratchImage();
    img[O::XoverMode + o] = static_cast<std::uint8_t>(mode);
    const bool shown = CurrentPageTab(device) == channel;
    switch (mode) {
    case 2:
        Take(img, polled, MirSetupBytes(o));
        // Only bit o of LowLatency comes from the polled image; the other outputs' bits stay.
        // Example: with o = 2, image 0b0101 and polled 0b0000, the result is 0b0001.
        img[O::LowLatency] =
            static_cast<std::uint8_t>((img[O::LowLatency] & ~(1 << o)) | (polled[O::LowLatency] & (1 << o)));
        // The crossover FIR follows the polled set-up whether the output is shown or not; the
        // caller decides whether its writes reach the amplifier.
        if (xoverCopyHooks().designSendXoverFir)
            xoverCopyHooks().designSendXoverFir(device, channel);
        break;
    case 1: {
        // FIR names are stored interleaved: character i of output o is at OutputFirNames + 8 * i +
        // o. After the take-over, the record's name is read back from the image.
        std::vector<int> at = FirSetupBytes(o);
        for (int i = 0; i < ImageOffset::FirNameLength; ++i)
            at.push_back(O::OutputFirNames + 8 * i + o);
        Take(img, polled, at);
        ModVar::RecordOf(device).FirNames[static_cast<std::size_t>(channel)] =
            ModVar::GetFirName(device, channel);
        img.setChannelBit(ImageSide::FirBypass, channel, polled.channelBit(ImageSide::FirBypass, channel));
        break;
    }
    default:
        // Mode 0 takes only the frequency and IIR slope bytes of both filters. It then recomputes
        // both curves, because either filter may have changed.
        for (int which : {XoverHighPass, XoverLowPass}) {
            const FilterBytes b = BytesOf(which, o);
            Take(img, polled, {b.high, b.low, b.slope});
        }
        ModGraph::ComputeXoverCurve(device, XoverHighPass, channel);
        ModGraph::ComputeXoverCurve(device, XoverLowPass, channel);
        break;
    }
    if (shown)
        paramViews().showXoverView(device, channel);
}

// Exactly one branch runs. A changed mode takes over the polled mode's whole set-up. In mode 1
// this happens when the FIR set-up bytes differ; names and the FIR bypass bit are not compared. In
// mode 2 it happens when the MIR bytes or this output's low-latency bit differ. In mode 0 each
// filter goes through UpdateHpLp, which redraws on its own, so `changed` stays false there.
void UpdateXover(int device, int channel)
{
    if (!AutoUpdateAllowed(device) || !IsOutput(channel))
        return;
    const int o = channel - 8;
    const DeviceImage& img = ModVar::ImageOf(device);
    const DeviceImage& polled = ModVar::ScratchImage();
    const int mode = img[O::XoverMode + o];
    const int polledMode = polled[O::XoverMode + o];
    bool changed = true;
    if (polledMode != mode) {
        UpdateXoverView(device, channel, polledMode);
    } else if (mode == 1 && Differ(img, polled, FirSetupBytes(o))) {
        UpdateXoverView(device, channel, 1);
    } else if (mode == 2 && (Differ(img, polled, MirSetupBytes(o)) ||
                             ((img[O::LowLatency] ^ polled[O::LowLatency]) & (1 << o)) != 0)) {
        UpdateXoverView(device, channel, 2);
    } else {
        changed = false;
        if (mode == 0) {
            UpdateHpLp(device, XoverHighPass, channel);
            UpdateHpLp(device, XoverLowPass, channel);
        }
    }
    if (changed && CurrentPageTab(device) == channel)
        ModGraph::UpdateChannelPlot(device, channel);
}

} // namespace ModFunc
