// Channel copy: per-block copies of the host records and their frames, in the amplifier's order.
#include "programs/ModCopyChannel.h"

#include "core/DeviceRecord.h"
#include "device/ModFunc.h"
#include "dsp/ChannelCurves.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "programs/ModProgram.h"
#include "programs/ProgramViews.h"

#include <algorithm>

namespace ModFunc {

namespace {

using ModRxTx::CmdDelay;
using ModRxTx::CmdEqBypass;
using ModRxTx::CmdFirEnable;
using ModRxTx::CmdGain;
using ModRxTx::CmdHpLp;
using ModRxTx::CmdLatencyApply;
using ModRxTx::CmdLfBoost;
using ModRxTx::CmdMute;
using ModRxTx::CmdNoiseGate;
using ModRxTx::CmdPeakLimiter;
using ModRxTx::CmdPeqBand;
using ModRxTx::CmdPolarity;
using ModRxTx::CmdXoverMode;

// Keeps only the low 8 bits, as the command and frame arguments need: U8(1) is 1 and U8(257) is
// also 1.
std::uint8_t U8(int v)
{
    return static_cast<std::uint8_t>(v);
}

// One copy between two channels of a side (s and d are side indices 0..7).
class Copier
{
  public:
    // s_ and d_ are side-local indices for the interleaved image fields (source 10 gives s_ 2),
    // while srcCh_ and dstCh_ keep the device channel 0..15 for the host record, FIR tables,
    // curves and the 16-wide field at 1612. img_ refers to the device's own image, so each copy
    // edits the host image directly.
    Copier(int device, int source, int destination)
        : dev_(device), srcCh_(source), dstCh_(destination), s_(source % 8), d_(destination % 8),
          img_(ModVar::ImageOf(device))
    {
    }

    // Byte b + ch of a one-byte-per-channel field.
    void byte(int base) { img_[base + d_] = img_[base + s_]; }
    // Byte i of an interleaved field: b + 8i + ch.
    void cells(int base, int count)
    {
        // With base 694, count 16 and d_ 3, this writes 697, 705, … 817, one byte in each group of
        // eight.
        for (int i = 0; i < count; ++i)
            img_[base + 8 * i + d_] = img_[base + 8 * i + s_];
    }
    // Bit ch of a side mask; returns the state copied.
    int bit(int mask)
    {
        // Only bit d_ of the mask byte changes. With the byte 0b00000100, s_ 2 and d_ 5, the byte
        // becomes 0b00100100 and 1 is returned for the command.
        const bool on = (img_[mask] >> s_) & 1;
        img_[mask] = U8(on ? img_[mask] | (1 << d_) : img_[mask] & ~(1 << d_));
        return on ? 1 : 0;
    }
    std::uint8_t at(int offset) const { return img_[offset]; }
    // Reads the destination's byte after a copy, so each command carries the values just stored.
    std::uint8_t dst(int base) const { return img_[base + d_]; }
    int d() const { return d_; }
    int s() const { return s_; }

    // Image bytes [offset, offset + n) in host layout, to 192 + offset.
    void write(int offset, int n)
    {
        // Sends the bytes exactly as the host image holds them, so it suits fields whose device
        // address equals ImageBaseAddress plus the same offset.
        SendMemoryWrite(dev_, static_cast<std::uint32_t>(ModVar::ImageBaseAddress + offset),
                        std::span<const std::uint8_t>(img_.bytes)
                            .subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(n)));
    }
    // The 16 device-order bytes of the destination's FIR name at 192 + base + 16 * ch.
    void writeName(int base)
    {
        // The host image interleaves this field (base + 8i + ch), but the device takes it at base
        // + 16 * d_. The destination's 16 bytes are therefore regathered per channel rather than
        // sent as a slice.
        const auto bytes = ModVar::ChannelArrayBytes(img_, base, d_);
        SendMemoryWrite(dev_, static_cast<std::uint32_t>(ModVar::ImageBaseAddress + base + 16 * d_), bytes);
    }
    // Host-record FIR name and taps of the channel, then its response.
    void firData()
    {
        // Works on device channel numbers, not side indices. The name and every tap are copied in
        // the host record, then the destination's response is recomputed and its taps written out.
        DeviceRecord& r = ModVar::RecordOf(dev_);
        r.FirNames.at(static_cast<std::size_t>(dstCh_)) = r.FirNames.at(static_cast<std::size_t>(srcCh_));
        for (int t = 0; t < FirTapCount; ++t)
            r.firTap(t, dstCh_) = r.firTap(t, srcCh_);
        ModVar::UpdateFirResponse(dev_, dstCh_);
        ModVar::WriteFirTaps(dev_, dstCh_);
    }
    // The destination takes the source's crossover mode; true when it changed.
    bool mode()
    {
        // Callers use the result to choose between one CmdXoverMode for a changed mode and the
        // per-parameter commands for an unchanged one.
        const int m = ImageOffset::XoverMode;
        if (img_[m + d_] == img_[m + s_])
            return false;
        img_[m + d_] = img_[m + s_];
        return true;
    }
    // This field has one byte per device channel: input 3 uses 1615 and output 11 uses 1623.
    void compressorByte() { img_[1612 + dstCh_] = img_[1612 + srcCh_]; }

    int dev_, srcCh_, dstCh_, s_, d_;
    DeviceImage& img_;
};

// The frame is nine bytes: side, destination side index, six destination bytes in the order given
// (which differs from the copy order), then the destination's byte at 1612.
void SendCompressorFrame(Copier& c, int side, const std::array<int, 6>& order)
{
    std::array<std::uint8_t, 9> data{};
    data[0] = U8(side);
    data[1] = U8(c.d());
    for (std::size_t i = 0; i < order.size(); ++i)
        data[2 + i] = c.dst(order[i]);
    data[8] = c.at(1612 + c.dstCh_);
    SendCompressor(c.dev_, data);
}

void CapCopiedDelay(int device, int input)
{
    CapInputDelay(device, input, ModVar::ImageOf(device));
}

// Each selected block copies its bytes into the destination and sends its command at once; blocks
// not selected are left untouched. Source equal to destination is not refused: the bytes stay the
// same, but the commands are still sent.
void InputBlocks(Copier& c, const CopyBlocks& b)
{
    const int dev = c.dev_;
    const auto ch = U8(c.d());
    if (b[0]) {
        c.byte(75);
        Send(dev, CmdGain, 0, ch, c.dst(75));
    }
    if (b[1])
        Send(dev, CmdMute, 0, ch, U8(c.bit(74)));
    if (b[2])
        Send(dev, CmdPolarity, 0, ch, U8(c.bit(107)));
    if (b[3]) {
        // Copied in storage order, but the command takes them as 116, 124, 108.
        c.byte(108), c.byte(124), c.byte(116);
        Send(dev, CmdNoiseGate, ch, c.dst(116), c.dst(124), c.dst(108));
    }
    if (b[4]) {
        c.byte(661), c.byte(669);
        Send(dev, CmdLfBoost, ch, c.dst(661), c.dst(669));
    }
    if (b[5]) {
        // The bypass bit goes first. Then each of the 12 bands copies its five interleaved fields
        // (96 bytes apart, 8 per band), recomputes that band's curve and sends it. For example,
        // band 2 of destination 1 takes byte 229 + 16 + 1 = 246.
        Send(dev, CmdEqBypass, 0, ch, U8(c.bit(132)));
        for (int k = 0; k < 12; ++k) {
            for (const int base : {133, 229, 325, 421, 517})
                c.img_[base + 8 * k + c.d()] = c.img_[base + 8 * k + c.s()];
            ModGraph::ComputePeqBandCurve(dev, k, c.dstCh_);
            auto at = [&](int base) { return c.img_[base + 8 * k + c.d()]; };
            Send(dev, CmdPeqBand, 0, ch, U8(k), at(133), at(229), at(325), at(421), at(517));
        }
    }
    if (b[6]) {
        // The six per-channel compressor bytes, plus the byte at 1612, make up the compressor
        // frame below.
        for (const int base : {613, 637, 645, 629, 621, 653})
            c.byte(base);
        c.compressorByte();
        SendCompressorFrame(c, 0, {621, 629, 613, 637, 645, 653});
    }
    if (b[7]) {
        Send(dev, CmdFirEnable, 0, ch, U8(c.bit(ImageOffset::InputFirBypass))); // 1 = FIR off
        // 1660 and 1668 are the high and low bytes that ChannelLatency reads as an input's FIR
        // latency. Only the destination's byte of each is sent.
        c.byte(1660), c.byte(1668);
        c.write(1660 + c.d(), 1);
        c.write(1668 + c.d(), 1);
        // The bypass mask byte is shared by all inputs, so the whole byte is sent after the bit is
        // copied.
        c.bit(1692);
        c.write(1692, 1);
        c.cells(694, 16);
        c.writeName(694);
        c.byte(678), c.byte(686);
        // Sends 678..693 in one write, covering both 8-byte fields for all channels.
        c.write(678, 16);
        // Host FIR data follows the memory writes, and CmdLatencyApply comes last, after both.
        c.firData();
        Send(dev, CmdLatencyApply, 0, ch);
    }
    if (b[8]) {
        c.byte(83), c.byte(91), c.byte(99);
        // The destination's delay may be cut in the image before the views refresh and the command
        // reads the bytes back.
        CapCopiedDelay(dev, c.d());
        RefreshGroupDelayViews(dev, c.dstCh_);
        Send(dev, CmdDelay, 0, ch, c.dst(83), c.dst(91), c.dst(99));
    }
}

void OutputFir(Copier& c)
{
    // Only a source in crossover mode 1 has an output FIR to copy. Otherwise this block copies
    // nothing, even when selected.
    if (c.at(ImageOffset::XoverMode + c.s()) != 1)
        return;
    const int dev = c.dev_;
    const auto ch = U8(c.d());
    // The mode is copied first; whether it changed decides the command sent at the end.
    const bool changed = c.mode();
    c.cells(1427, 16);
    c.writeName(1427);
    c.byte(1411), c.byte(1419);
    // One write of 1411..1426 covers both 8-byte fields for every output.
    c.write(1411, 16);
    c.byte(1555);
    c.write(1555 + c.d(), 1);
    // Two-byte design values travel high byte first, as device memory holds them.
    auto pair = [&](int high, int low) {
        c.byte(high), c.byte(low);
        const std::array<std::uint8_t, 2> bytes{c.dst(high), c.dst(low)};
        SendMemoryWrite(dev, static_cast<std::uint32_t>(ModVar::ImageBaseAddress + high + 2 * c.d()), bytes);
    };
    pair(1563, 1571);
    pair(1579, 1587);
    c.byte(1595);
    c.write(1595 + c.d(), 1);
    c.byte(1603);
    c.write(1603 + c.d(), 1);
    c.byte(1676), c.byte(1684);
    c.bit(1693);
    // 1676 and 1684 are the output FIR latency bytes that ChannelLatency reads. The 18-byte write
    // (1676..1693) also carries the mask byte at 1693 holding the copied bit.
    c.write(1676, 18);
    c.firData();
    const int state = c.bit(ImageOffset::OutputFirBypass); // 1 = FIR off
    // A changed mode sends the raw bypass byte and the new mode. An unchanged one sends the FIR
    // state and applies the latency.
    if (changed) {
        c.write(ImageOffset::OutputFirBypass, 1);
        Send(dev, CmdXoverMode, ch, c.dst(ImageOffset::XoverMode));
    } else {
        Send(dev, CmdFirEnable, 1, ch, U8(state));
        Send(dev, CmdLatencyApply, 1, ch);
    }
}

// Acts by the source's crossover mode: mode 0 copies both high- and low-pass parameters, mode 2
// copies the design bytes and redesigns the FIR, and any other mode copies nothing here.
void OutputXover(Copier& c)
{
    const int dev = c.dev_;
    const auto ch = U8(c.d());
    const int srcMode = c.at(ImageOffset::XoverMode + c.s());
    if (srcMode == 0) {
        const bool changed = c.mode();
        // Band 0 (1370, 1378, 1362) is copied and drawn before band 1 (1394, 1402, 1386). In mode
        // 0, ChannelLatency adds 5 samples when the 1386 byte is 15 or more.
        c.byte(1370), c.byte(1378), c.byte(1362);
        ModGraph::ComputeXoverCurve(dev, 0, c.dstCh_);
        c.byte(1394), c.byte(1402), c.byte(1386);
        ModGraph::ComputeXoverCurve(dev, 1, c.dstCh_);
        if (changed) {
            // 48 bytes cover 1362..1409, all six fields for every output, sent with the mode
            // change.
            c.write(1362, 48);
            Send(dev, CmdXoverMode, ch, c.dst(ImageOffset::XoverMode));
        } else {
            Send(dev, CmdHpLp, ch, 0, c.dst(1370), c.dst(1378), c.dst(1362));
            Send(dev, CmdHpLp, ch, 1, c.dst(1394), c.dst(1402), c.dst(1386));
        }
    } else if (srcMode == 2) {
        const bool changed = c.mode();
        for (const int base : {1370, 1378, 1644, 1394, 1402, 1652})
            c.byte(base);
        c.bit(1694);
        DesignSendXoverFir(dev, c.dstCh_);
        // 1644 and 1652 are what ChannelLatency checks in mode 2: both zero gives 34 samples.
        c.write(1370, 40);
        c.write(1644, 16);
        if (changed)
            Send(dev, CmdXoverMode, ch, c.dst(ImageOffset::XoverMode));
        else
            Send(dev, CmdLatencyApply, 1, ch);
    }
}

// Same block numbers as the input side, with 3 as the peak limiter. FIR and crossover run last,
// after the delay. Selecting either 4 or 9 copies both the high and the low pass, since one call
// handles both.
void OutputBlocks(Copier& c, const CopyBlocks& b)
{
    const int dev = c.dev_;
    const auto ch = U8(c.d());
    if (b[0]) {
        c.byte(936);
        Send(dev, CmdGain, 1, ch, c.dst(936));
    }
    if (b[1])
        Send(dev, CmdMute, 1, ch, U8(c.bit(935)));
    if (b[2])
        Send(dev, CmdPolarity, 1, ch, U8(c.bit(968)));
    if (b[3]) {
        c.byte(1338), c.byte(1354), c.byte(1346);
        Send(dev, CmdPeakLimiter, ch, c.dst(1346), c.dst(1354), c.dst(1338));
    }
    if (b[5]) {
        Send(dev, CmdEqBypass, 1, ch, U8(c.bit(969)));
        for (int k = 0; k < 8; ++k) {
            for (const int base : {970, 1034, 1098, 1162, 1226})
                c.img_[base + 8 * k + c.d()] = c.img_[base + 8 * k + c.s()];
            // Output bands are numbered after the 12 input bands for the curves, so output band 0
            // is curve 12.
            ModGraph::ComputePeqBandCurve(dev, k + 12, c.dstCh_);
            auto at = [&](int base) { return c.img_[base + 8 * k + c.d()]; };
            Send(dev, CmdPeqBand, 1, ch, U8(k), at(970), at(1034), at(1098), at(1162), at(1226));
        }
    }
    if (b[6]) {
        for (const int base : {1290, 1314, 1322, 1306, 1298, 1330})
            c.byte(base);
        c.compressorByte();
        SendCompressorFrame(c, 1, {1298, 1306, 1290, 1314, 1322, 1330});
    }
    if (b[8]) {
        c.byte(944), c.byte(952), c.byte(960);
        Send(dev, CmdDelay, 1, ch, c.dst(944), c.dst(952), c.dst(960));
    }
    if (b[7])
        OutputFir(c);
    if (b[4] || b[9])
        OutputXover(c);
}

} // namespace

// Copies only when both channels lie on the same side (0..7 or 8..15); other pairs skip straight
// to the refresh. The refresh runs while quiet exists, so the views do not send again what was
// just sent.
void CopyChannel(int device, int source, int destination, const CopyBlocks& blocks)
{
    if (source >= 0 && source < 8 && destination >= 0 && destination < 8) {
        Copier c(device, source, destination);
        InputBlocks(c, blocks);
    } else if (source >= 8 && source < 16 && destination >= 8 && destination < 16) {
        Copier c(device, source, destination);
        OutputBlocks(c, blocks);
    }
    NoSendFlag quiet;
    programViews().refreshEditWindow(device);
}

} // namespace ModFunc
