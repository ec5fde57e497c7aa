// Repeating an output's crossover on its linked outputs and writing it to the amplifier.
#include "device/EditXoverCopy.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelCurves.h"
#include "dsp/CurveBuffers.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <algorithm>
#include <vector>

namespace ModFunc {

XoverCopyHooks& xoverCopyHooks()
{
    // A single hooks object that stays empty until it is set; every caller tests a hook before
    // calling it.
    static XoverCopyHooks h;
    return h;
}

namespace {

// Image offsets plus this base give the amplifier's memory addresses for the writes below.
constexpr int Base = ModVar::ImageBaseAddress;

// Targets of a copy from `channel` (8..15), in the order the amplifier must see them.
std::vector<int> LinkedTargets(int device, int channel)
{
    // The output count comes from the device table, and channels beyond it have no targets.
    const int outputs = deviceTable().OutputCount[device];
    if (channel < 8 || channel > outputs + 7)
        return {};
    const int state = LinkStateOf(device, channel);
    // State 2 returns only the partner (9 gives 8), without testing it against the output count.
    // State 1 gathers every other state-1 output in channel order, and any other state returns
    // none.
    if (state == 2)
        return {channel ^ 1};
    std::vector<int> t;
    if (state == 1)
        for (int i = 0; i < outputs; ++i)
            if (8 + i != channel && LinkStateOf(device, 8 + i) == 1)
                t.push_back(8 + i);
    return t;
}

void CopyBit(DeviceImage& im, int offset, int s, int d)
{
    // Reads output s's bit from the mask byte and stores it at output d's position, taking element
    // 3 of WithMaskBit's result as the new byte.
    const int bit = ModCommon::TestMaskBit(s, 0, 0, 0, im[offset]);
    im[offset] = ModCommon::WithMaskBit(d, bit, 0, 0, 0, im[offset])[3];
}

// Writes `bytes` to the amplifier at `address` (device order as given).
void Write(int device, int address, const std::vector<std::uint8_t>& bytes)
{
    SendMemoryWrite(device, static_cast<std::uint32_t>(address), bytes);
}

// Copies count consecutive image bytes starting at from, in image order.
std::vector<std::uint8_t> Range(const DeviceImage& im, int from, int count)
{
    std::vector<std::uint8_t> v;
    for (int k = 0; k < count; ++k)
        v.push_back(im[from + k]);
    return v;
}

// The MIR copy takes the six frequency and FIR-slope bytes plus the Low Latency bit, designs the
// destination's FIR, then writes the 40-byte and 16-byte blocks that start at those offsets,
// carrying every output's values in them.
void MirSettings(int device, int s, int d)
{
    DeviceImage& im = ModVar::ImageOf(device);
    for (int off :
         {ImageOffset::HighPassFreqHigh, ImageOffset::HighPassFreqLow, ImageOffset::FirModeHighPassSlope,
          ImageOffset::LowPassFreqHigh, ImageOffset::LowPassFreqLow, ImageOffset::FirModeLowPassSlope})
        im[off + d] = im[off + s];
    CopyBit(im, ImageOffset::LowLatency, s, d);
    if (xoverCopyHooks().designSendXoverFir)
        xoverCopyHooks().designSendXoverFir(device, 8 + d);
    Write(device, Base + ImageOffset::HighPassFreqHigh, Range(im, ImageOffset::HighPassFreqHigh, 40));
    Write(device, Base + ImageOffset::FirModeHighPassSlope, Range(im, ImageOffset::FirModeHighPassSlope, 16));
}

} // namespace

void CopyXoverToLinked(int device, int channel)
{
    // Latency is aligned after each target instead of once at the end.
    for (int target : LinkedTargets(device, channel)) {
        CopyOutputXover(device, channel, target);
        if (xoverCopyHooks().alignLinkedLatency)
            xoverCopyHooks().alignLinkedLatency(device);
    }
}

void CopyOutputXover(int device, int source, int destination)
{
    DeviceImage& im = ModVar::ImageOf(device);
    DeviceRecord& rec = ModVar::RecordOf(device);
    const int s = source - 8;
    const int d = destination - 8;
    // Source and destination must both be outputs 0..7 once 8 is taken off; otherwise nothing is
    // copied.
    if (s < 0 || s > 7 || d < 0 || d > 7)
        return;
    const int mode = im[ImageOffset::XoverMode + s];
    const int destMode = im[ImageOffset::XoverMode + d];
    switch (mode) {
    case 0: {
        // IIR source: the frequencies and types are copied and both destination curves are
        // recomputed before anything is sent.
        for (int off :
             {ImageOffset::HighPassFreqHigh, ImageOffset::HighPassFreqLow, ImageOffset::HighPassType,
              ImageOffset::LowPassFreqHigh, ImageOffset::LowPassFreqLow, ImageOffset::LowPassType})
            im[off + d] = im[off + s];
        ModGraph::ComputeXoverCurve(device, 0, destination);
        ModGraph::ComputeXoverCurve(device, 1, destination);
        // An IIR destination gets two filter commands (index 0 HP, 1 LP). Any other destination
        // gets the 48-byte block first and is switched to mode 0 only afterwards, so the values
        // are in place before the mode change.
        if (destMode == 0) {
            Send(device, ModRxTx::CmdHpLp, static_cast<std::uint8_t>(d), 0,
                 im[ImageOffset::HighPassFreqHigh + d], im[ImageOffset::HighPassFreqLow + d],
                 im[ImageOffset::HighPassType + d]);
            Send(device, ModRxTx::CmdHpLp, static_cast<std::uint8_t>(d), 1,
                 im[ImageOffset::LowPassFreqHigh + d], im[ImageOffset::LowPassFreqLow + d],
                 im[ImageOffset::LowPassType + d]);
        } else {
            Write(device, Base + ImageOffset::HighPassType, Range(im, ImageOffset::HighPassType, 48));
            im[ImageOffset::XoverMode + d] = 0;
            Send(device, ModRxTx::CmdXoverMode, static_cast<std::uint8_t>(d), 0);
        }
        break;
    }
    case 1: {
        // FIR source: the FIR bypass bit, length, name in both record and image, and design type
        // are copied and written first.
        const bool changed = destMode != mode;
        if (changed)
            im[ImageOffset::XoverMode + d] = 1;
        CopyBit(im, ImageOffset::OutputFirBypass, s, d);
        im[ImageOffset::OutputFirLengthHigh + d] = im[ImageOffset::OutputFirLengthHigh + s];
        im[ImageOffset::OutputFirLengthLow + d] = im[ImageOffset::OutputFirLengthLow + s];
        rec.FirNames[destination] = rec.FirNames[source];
        for (int i = 0; i < 16; ++i)
            im.cell(ImageOffset::OutputFirNames, d, i) = im.cell(ImageOffset::OutputFirNames, s, i);
        im[ImageOffset::FirDesignType + d] = im[ImageOffset::FirDesignType + s];
        Write(device, Base + ImageOffset::OutputFirBypass, Range(im, ImageOffset::OutputFirBypass, 17));
        std::vector<std::uint8_t> name;
        for (int i = 0; i < 16; ++i)
            name.push_back(im.cell(ImageOffset::OutputFirNames, d, i));
        Write(device, Base + ImageOffset::OutputFirNames + 16 * d, name);
        Write(device, Base + ImageOffset::FirDesignType, Range(im, ImageOffset::FirDesignType, 8));
        for (int off :
             {ImageOffset::FirHighPassFreq, ImageOffset::FirHighPassFreq + 8, ImageOffset::FirLowPassFreq,
              ImageOffset::FirLowPassFreq + 8, ImageOffset::FirWindow, ImageOffset::FirDesignAttenuation})
            im[off + d] = im[off + s];
        // Device order of the design parameters: cut-offs output by output, then the rest.
        std::vector<std::uint8_t> design(48);
        // The design block interleaves each output's bytes: output 3 has its LP pair at 6 and 7,
        // its HP pair at 22 and 23, attenuation at 35 and window at 43.
        for (int o = 0; o < 8; ++o) {
            design[2 * o] = im[ImageOffset::FirLowPassFreq + o];
            design[2 * o + 1] = im[ImageOffset::FirLowPassFreq + 8 + o];
            design[16 + 2 * o] = im[ImageOffset::FirHighPassFreq + o];
            design[17 + 2 * o] = im[ImageOffset::FirHighPassFreq + 8 + o];
            design[32 + o] = im[ImageOffset::FirDesignAttenuation + o];
            design[40 + o] = im[ImageOffset::FirWindow + o];
        }
        Write(device, Base + ImageOffset::FirLowPassFreq, design);
        im[ImageOffset::OutputFirData1 + d] = im[ImageOffset::OutputFirData1 + s];
        im[ImageOffset::OutputFirData2 + d] = im[ImageOffset::OutputFirData2 + s];
        CopyBit(im, ImageOffset::OutputFirMask, s, d);
        Write(device, Base + ImageOffset::OutputFirData1, Range(im, ImageOffset::OutputFirData1, 18));
        // The source's FIR response curves are copied into the destination's buffers, so its plot
        // matches without a new computation.
        CurveTable& fir = curveBuffers().FirResponseCurves;
        const ConstCurve mag = fir.viewMagnitude(device, source);
        const ConstCurve ph = fir.viewPhase(device, source);
        std::copy(mag.begin(), mag.end(), fir.magnitude(device, destination).begin());
        std::copy(ph.begin(), ph.end(), fir.phase(device, destination).begin());
        // Every tap is copied in the record and then written for the destination alone.
        for (int t = 0; t < FirTapCount; ++t)
            rec.firTap(t, destination) = rec.firTap(t, source);
        ModVar::WriteFirTaps(device, destination);
        // A destination that changed mode gets the mode command; one already in mode 1 gets a
        // latency apply instead.
        if (changed)
            Send(device, ModRxTx::CmdXoverMode, static_cast<std::uint8_t>(d), 1);
        else
            Send(device, ModRxTx::CmdLatencyApply, 1, static_cast<std::uint8_t>(d));
        break;
    }
    case 2: {
        const bool changed = destMode != mode;
        if (changed)
            im[ImageOffset::XoverMode + d] = 2;
        // MIR source: the same choice between mode command and latency apply as for FIR, after
        // MirSettings writes the settings.
        MirSettings(device, s, d);
        if (changed)
            Send(device, ModRxTx::CmdXoverMode, static_cast<std::uint8_t>(d), 2);
        else
            Send(device, ModRxTx::CmdLatencyApply, 1, static_cast<std::uint8_t>(d));
        break;
    }
    // Any other source mode copies nothing.
    default:
        break;
    }
}

void SendLowLatencyLinked(int device, int channel)
{
    const DeviceImage& im = ModVar::ImageOf(device);
    // Only targets whose mode equals the source's mode get the MIR copy; the others are skipped.
    for (int target : LinkedTargets(device, channel))
        if (im[ImageOffset::XoverMode + target - 8] == im[ImageOffset::XoverMode + channel - 8])
            CopyMirXover(device, channel, target);
}

void CopyMirXover(int device, int source, int destination)
{
    const int s = source - 8;
    const int d = destination - 8;
    if (s < 0 || s > 7 || d < 0 || d > 7)
        return;
    // No mode is changed here; the destination gets the MIR settings and a latency apply.
    MirSettings(device, s, d);
    Send(device, ModRxTx::CmdLatencyApply, 1, static_cast<std::uint8_t>(d));
}

} // namespace ModFunc
