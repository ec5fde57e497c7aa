// Output crossover: IIR filters by CmdHpLp; FIR and mixed mode as two block writes and a latency apply.
#include "device/ModFuncXover.h"

#include "core/CaptionTables.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "dsp/ChannelCurves.h"
#include "link/ModRxTx.h"

namespace ModFunc {

namespace {

constexpr int HpBase = ImageOffset::HighPassFreqHigh; // 1370
constexpr int LpBase = ImageOffset::LowPassFreqHigh;  // 1394

bool IsOutput(int c)
{
    return c >= 8 && c <= 15;
}

// Frequency high, low and IIR slope bytes of one filter of output o.
struct FilterBytes
{
    int high, low, slope;
};

FilterBytes BytesOf(int which, int o)
{
    const int base = which == XoverHighPass ? HpBase : LpBase;
    return {base + o, base + 8 + o, base - 8 + o};
}

int Frequency(const DeviceImage& img, FilterBytes b)
{
    return img[b.high] * 256 + img[b.low];
}

std::string SlopeCaption(int code)
{
    return std::string(CaptionTables::CaptionAt(CaptionTables::XoverSlopeNames, code));
}

void SendFilterFrame(int device, int which, int o)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const FilterBytes b = BytesOf(which, o);
    Send(device, ModRxTx::CmdHpLp, static_cast<std::uint8_t>(o), static_cast<std::uint8_t>(which),
         img[b.high], img[b.low], img[b.slope]);
}

} // namespace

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

void SendHpLp(int device, int which, int channel, int frequency, int slope)
{
    if ((which != XoverHighPass && which != XoverLowPass) || !IsOutput(channel))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const FilterBytes b = BytesOf(which, channel - 8);
    frequency = frequency < 0 ? 0 : (frequency > 0xFFFF ? 0xFFFF : frequency);
    img[b.high] = static_cast<std::uint8_t>(frequency >> 8);
    img[b.low] = static_cast<std::uint8_t>(frequency & 0xFF);
    img[b.slope] = static_cast<std::uint8_t>(slope);
    SendHpLp(device, which, channel);
}

void SendHpLpLinked(int device, int which, int channel)
{
    if ((which != XoverHighPass && which != XoverLowPass) || !IsOutput(channel))
        return;
    const int o = channel - 8;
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

void UpdateHpLp(int device, int which, int channel)
{
    if (!AutoUpdateAllowed(device) || !IsOutput(channel) || (which != XoverHighPass && which != XoverLowPass))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const DeviceImage& polled = ModVar::ScratchImage();
    const FilterBytes b = BytesOf(which, channel - 8);
    bool changed = false;
    for (int at : {b.low, b.high, b.slope}) {
        changed = changed || img[at] != polled[at];
        img[at] = polled[at];
    }
    if (!changed)
        return;
    ModGraph::ComputeXoverCurve(device, which, channel);
    if (CurrentPageTab(device) == channel)
        SendHpLp(device, which, channel);
}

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
    const bool lowLatency = (img[ImageOffset::LowLatency] >> o) & 1;
    v.button(device, Control::UCBtnLatency, 0, lowLatency ? 1 : 0, "Low Latency");

    auto& buffer = ModRxTx::state().TxDataBuffer;
    for (int i = 0; i < XoverFrequencyBlockLength; ++i)
        buffer[static_cast<std::size_t>(i)] = img[HpBase + i];
    SendMemoryWrite(device, XoverFrequencyBlockAddress, XoverFrequencyBlockLength);
    for (int i = 0; i < XoverMirSlopeBlockLength; ++i)
        buffer[static_cast<std::size_t>(i)] = img[ImageOffset::FirModeHighPassSlope + i];
    SendMemoryWrite(device, XoverMirSlopeBlockAddress, XoverMirSlopeBlockLength);
    Send(device, ModRxTx::CmdLatencyApply, static_cast<std::uint8_t>(channel / 8),
         static_cast<std::uint8_t>(channel % 8));
}

} // namespace ModFunc
