// The load of a device's host records into its amplifier and the group store of its member channels.
#include "link/ModLoadSettings.h"

#include "core/Conversions.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace ModLoadSettings {

// Function-local static shared by StoreMember, which sets or clears each slot's flag, and
// ReleaseMemberChannel, which refuses flagged slots.
GroupStoreState& groupStore()
{
    static GroupStoreState state;
    return state;
}

// One Hooks object for the whole run, read by LoadOutputFirs and StoreMember.
Hooks& hooks()
{
    static Hooks h;
    return h;
}

// Model 8 gives channels 10 and 11, model 9 gives 12 and 13, and any other model gives {-1, -1}.
// The FIR loads skip both of those through their c >= 0 test.
std::array<int, 2> ExtraFirChannels(int modelType)
{
    if (modelType == 8)
        return {10, 11};
    if (modelType == 9)
        return {12, 13};
    return {-1, -1};
}

// Starts from the amplifier's record and copies each inclusive host range over it: 3..18, 46..47,
// 54..65 and 67..154, which is 16 + 2 + 12 + 88 = 118 bytes. Bytes 0..2, 19..45, 48..53, 66 and
// everything past 154 keep the amplifier's values.
DeviceSettings MergedSettings(const DeviceSettings& host, const DeviceSettings& amp)
{
    DeviceSettings merged = amp;
    for (const ByteRange& r : HostSettingsRanges)
        for (int i = r.first; i <= r.last; ++i)
            merged[i] = host[i];
    return merged;
}

namespace {

// True when the user lock bit is set and the slot is not in an admin session (AdminSession == 1).
// A locked FIR is read back from the amplifier instead of being written.
bool Locked(int device, int bit)
{
    // The merged record holds the host's user lock mask; only a logged-in admin passes it.
    return ModAccess::TestUserLockBit(device, bit) && ModVar::RecordOf(device).AdminSession != 1;
}

// One exchange. It leaves 0 in LastSendResult on Done and -1 on any other outcome, and returns
// whether the exchange was Done.
bool Sent(int device, std::uint8_t command, const DeviceFrame::Params& d)
{
    const ModRxTx::SendOutcome r = ModRxTx::Exchange(device, command, d);
    ModRxTx::state().LastSendResult = r == ModRxTx::SendOutcome::Done ? 0 : -1;
    return r == ModRxTx::SendOutcome::Done;
}

// The FIR channels whose locked taps a load reads back from the amplifier instead of writing them.
struct FirReadBack
{
    // Channels in the order they were read. At the commit, only these channels of table are copied
    // into the record.
    std::vector<int> channels;
    // WriteAllParameter sizes and zeroes this table to the size of the record's FirTable before
    // any read.
    std::vector<std::int32_t> table; // the FIR table's form; only `channels` are filled in
};

bool ReadBack(int device, int channel, FirReadBack& back)
{
    // The channel is listed before the read is tried. A failed read makes the load fail, so that
    // entry is never used at the commit.
    back.channels.push_back(channel);
    return ModVar::ReadFirTapsInto(device, channel, back.table);
}

// Every input channel 0..inputs-1 is treated alike: all are read back when the input FIR lock
// holds, otherwise all are written from the host FIR table. The first failure stops the loop and
// returns false.
bool LoadInputFirs(int device, FirReadBack& back)
{
    const int inputs = ModDevice::GetInputCount(device);
    const bool readBack = Locked(device, ModAccess::LockInputFir);
    for (int c = 0; c < inputs; ++c)
        if (!(readBack ? ReadBack(device, c, back) : ModVar::WriteFirTaps(device, c)))
            return false;
    return true;
}

bool LoadOutputFirs(int device, FirReadBack& back)
{
    const int outputs = ModDevice::GetOutputCount(device);
    const DeviceImage& image = ModVar::ImageOf(device);
    // The extra channels come from the model type in the device table.
    const auto extra = ExtraFirChannels(deviceTable()[device].ModelType);
    // Output o is FIR channel 8 + o. Under the output lock, only outputs in crossover mode 1 and
    // the model's extra channels are read back; nothing is written.
    if (Locked(device, ModAccess::LockOutputFir)) {
        for (int o = 0; o < outputs; ++o)
            if (image.xoverMode(o) == 1 && !ReadBack(device, 8 + o, back))
                return false;
        for (int c : extra)
            if (c >= 0 && !ReadBack(device, c, back))
                return false;
        return true;
    }
    // Without the lock, mode 1 uses the build hook and mode 2 uses the design hook. When a hook is
    // empty, the output's taps are written from the host table instead. Outputs in any other mode
    // send nothing.
    for (int o = 0; o < outputs; ++o) {
        const int mode = image.xoverMode(o);
        const int channel = 8 + o;
        bool ok = true;
        if (mode == 1)
            ok = hooks().buildSendOutputFir ? hooks().buildSendOutputFir(device, channel)
                                            : ModVar::WriteFirTaps(device, channel);
        else if (mode == 2)
            ok = hooks().designSendXoverFir ? hooks().designSendXoverFir(device, channel)
                                            : ModVar::WriteFirTaps(device, channel);
        if (!ok)
            return false;
    }
    // The extra channels are always written from the host table once the outputs are done.
    for (int c : extra)
        if (c >= 0 && !ModVar::WriteFirTaps(device, c))
            return false;
    return true;
}

// Brings channel c of device d (member slot s) in line with group g. False when an exchange
// failed (the slot is then off-line).
bool StoreMember(int d, int c, int g, MemberSlot s)
{
    ChannelGroup& group = channelGroupTable()[g];
    DeviceSettings& settings = ModVar::SettingsOf(d);
    DeviceImage& image = ModVar::ImageOf(d);
    auto& area = group.GroupMemberArea;
    const std::size_t slot = static_cast<std::size_t>(s);

    // A group bit already set in the settings record means the group does not control the channel.
    // The slot is marked taken, which later makes ReleaseMemberChannel refuse it, and nothing is
    // sent.
    if (settings.groupBit(c)) {
        groupStore().MemberBitTaken[slot] = true;
        return true;
    }
    groupStore().MemberBitTaken[slot] = false;
    // The group bit is set and written first. If this write fails, nothing else for the member is
    // sent.
    settings.setGroupBit(c, true);
    if (!ModVar::WriteSettingsField(d, ModVar::SmGroupBits))
        return false;

    // Each group band b names, through the member area, the device band k it drives on this
    // member. Each k in 0..11 sets bit k. For example, group bands 0 and 1 mapped to device bands
    // 2 and 5 give mask 0x0024.
    std::uint16_t mask = 0;
    for (int b = 0; b < GroupBandCountMax; ++b) {
        // The band map holds one row of 512 words per group band, indexed by the member slot.
        const int k = area[static_cast<std::size_t>(GroupArea::BandMap + 512 * b + s)];
        if (k >= 0 && k < 12)
            mask = static_cast<std::uint16_t>(mask | (1u << k));
    }
    // The mask takes 2 bytes per channel at GroupPeqMasks + 2c and is written only when it
    // changed.
    if (settings.groupPeqMask(c) != mask) {
        settings.setGroupPeqMask(c, mask);
        if (!ModVar::WriteSettingsRange(d, SettingsOffset::GroupPeqMasks + 2 * c, 2))
            return false;
    }

    const GroupParams& p = group.Params;
    std::uint8_t& hi = settings[SettingsOffset::GroupDelayCoarseHigh + c];
    std::uint8_t& lo = settings[SettingsOffset::GroupDelayCoarseLow + c];
    std::uint8_t& fine = settings[SettingsOffset::GroupDelayFine + c];
    // The three delay bytes go out together in one CmdDelay, with 2 as the first parameter, and
    // only when any of them differs from the group's.
    if (hi != p.DelayHi || lo != p.DelayLo || fine != p.DelayFine) {
        hi = p.DelayHi;
        lo = p.DelayLo;
        fine = p.DelayFine;
        if (!Sent(d, ModRxTx::CmdDelay, {2, static_cast<std::uint8_t>(c), hi, lo, fine}))
            return false;
    }

    std::uint8_t& gain = settings[SettingsOffset::GroupGain + c];
    // The group gain goes out as CmdGain with 4 as the first parameter, only when it changed.
    if (gain != p.Gain) {
        gain = p.Gain;
        if (!Sent(d, ModRxTx::CmdGain, {4, static_cast<std::uint8_t>(c), gain}))
            return false;
    }

    // For each group band, the five image cells (type, frequency high and low, Q and gain) of
    // device band k are compared. Only a differing band is written into the image and then sent as
    // one CmdPeqBand frame.
    for (int b = 0; b < group.peqCount(); ++b) {
        const int k = area[static_cast<std::size_t>(GroupArea::BandMap + 512 * b + s)];
        // Unmapped bands, and bands past the device's input PEQ band count, are skipped.
        if (k < 0 || k >= ImageOffset::InputPeqBands)
            continue; // the member has no device band for this group band
        const std::size_t bi = static_cast<std::size_t>(b);
        const std::uint8_t want[5] = {p.Type[bi], p.FreqHi[bi], p.FreqLo[bi], p.QCode[bi], p.GainCode[bi]};
        const int bases[5] = {ImageOffset::InputPeqType, ImageOffset::InputPeqFreqHigh,
                              ImageOffset::InputPeqFreqLow, ImageOffset::InputPeqQ,
                              ImageOffset::InputPeqGain};
        bool differs = false;
        for (int i = 0; i < 5; ++i)
            differs = differs || image.cell(bases[i], c, k) != want[i];
        if (!differs)
            continue;
        for (int i = 0; i < 5; ++i)
            image.cell(bases[i], c, k) = want[i];
        if (!Sent(d, ModRxTx::CmdPeqBand,
                  {0, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(k), want[0], want[1], want[2],
                   want[3], want[4]}))
            return false;
    }

    // The member is marked in sync only after all of its exchanges succeeded. Any failure returns
    // earlier and leaves its OutOfSync word as it was.
    area[static_cast<std::size_t>(GroupArea::OutOfSync + s)] = 0;
    hooks().refreshStatusSync(g, s);
    return true;
}

// For each group in use, channels 0..7 of the device are checked for membership. A member of an
// off-line device counts toward the list refresh but is not stored. The first failing member stops
// the whole store, so later groups are neither stored nor refreshed.
bool StoreGroups(int d, bool afterRead)
{
    if (!ModDevice::IsDeviceSlot(d))
        return false;
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse)
            continue;
        bool hasMember = false;
        for (int c = 0; c < 8; ++c) {
            const MemberSlot s = ToMemberSlot(d, c);
            if (!group.isMember(s))
                continue;
            hasMember = true;
            if (!deviceTable()[d].Connected)
                continue;
            if (!StoreMember(d, c, g, s))
                return false;
        }
        // After a read, every group in use is refreshed. After a load, only groups with a member
        // on this device are refreshed.
        if (afterRead || hasMember)
            hooks().refreshGroupList(g);
    }
    return true;
}

} // namespace

bool StoreParameterOfTheGroup(int device)
{
    return StoreGroups(device, false);
}
bool StoreGroupsAfterRead(int device)
{
    return StoreGroups(device, true);
}

bool WriteAllParameter(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    // The records the FIR designs and the group store write into, put back when the load fails.
    const DeviceSettings settingsBefore = ModVar::SettingsOf(device);
    const DeviceImage imageBefore = ModVar::ImageOf(device);
    const auto recordBefore = std::make_unique<DeviceRecord>(ModVar::RecordOf(device));
    // Puts all three snapshots back and returns false, so each step can simply `return failed()`.
    auto failed = [&] {
        ModVar::SettingsOf(device) = settingsBefore;
        ModVar::ImageOf(device) = imageBefore;
        ModVar::RecordOf(device) = *recordBefore;
        return false;
    };

    // Everything goes out of copies: the host records take the merge, the amplifier's mutes and
    // sources and the locked FIRs only once every exchange of the load has been answered.
    const DeviceSettings merged = MergedSettings(settingsBefore, ModVar::ScratchSettings());
    ModVar::ScratchSettings() = merged;
    if (!ModVar::WriteDeviceSettings(device, true))
        return failed();
    if (!ModVar::ReadDeviceImage(device, true))
        return failed();

    // Byte 56 lies in host range 54..65, so the host's recall mode decides what is kept.
    const std::uint8_t recall = merged[SettingsOffset::RecallMode];
    // The scratch image after the read, which is what the recall bits take from.
    const DeviceImage amp = ModVar::ScratchImage();
    DeviceImage image = imageBefore;
    // Bit 0x01 copies both mute fields from the amplifier. Bit 0x02 copies the sources of inputs 0
    // up to min(input count, 8) - 1. For example, recall 0x03 keeps both, while 0x00 sends the
    // host image as it is.
    auto takeRecall = [&](DeviceImage& into) {
        if (recall & RecallKeepMutes) {
            into[ImageOffset::InputMutes] = amp[ImageOffset::InputMutes];
            into[ImageOffset::OutputMutes] = amp[ImageOffset::OutputMutes];
        }
        if (recall & RecallKeepSources)
            for (int c = 0; c < ModDevice::GetInputCount(device) && c < 8; ++c)
                into[ImageOffset::InputSource + c] = amp[ImageOffset::InputSource + c];
    };
    // Applied here to a copy that is sent, and again at the commit to the live image.
    takeRecall(image);
    ModVar::ScratchImage() = image;
    if (!ModVar::WriteDeviceImage(device, true))
        return failed();

    FirReadBack back;
    back.table.assign(ModVar::RecordOf(device).FirTable.size(), 0);
    // Inputs are loaded before outputs. A failure in either restores the snapshots.
    if (!LoadInputFirs(device, back) || !LoadOutputFirs(device, back))
        return failed();
    // CmdProgramLoaded, with no parameters, is sent only after every FIR has gone out.
    if (!Sent(device, ModRxTx::CmdProgramLoaded, {}))
        return failed();

    // The commit. The FIR designs may have written the image (their latency), so only the
    // recall bytes are laid over it.
    ModVar::SettingsOf(device) = merged;
    takeRecall(ModVar::ImageOf(device));
    DeviceRecord& record = ModVar::RecordOf(device);
    // Tap t of channel c sits at ChannelCount * t + c, so a channel's taps lie ChannelCount
    // entries apart. Only the read-back channels are copied, and each one's shown response is
    // updated.
    for (int c : back.channels) {
        for (int t = 0; t < DeviceMemoryMap::FirTapCount; ++t) {
            const std::size_t i = static_cast<std::size_t>(DeviceMemoryMap::ChannelCount * t + c);
            record.FirTable[i] = back.table[i];
        }
        ModVar::UpdateFirResponseIfShown(device, c);
    }
    // The group store runs after the commit. If it fails, or the slot has gone off-line, even the
    // committed records are restored.
    if (!StoreParameterOfTheGroup(device) || !deviceTable()[device].Connected)
        return failed();
    return true;
}

bool ReleaseMemberChannel(MemberSlot slot)
{
    // Refuses slots outside 0..MemberSlotCount-1 and slots whose bit the amplifier already had.
    if (slot < 0 || slot >= MemberSlotCount || groupStore().MemberBitTaken[static_cast<std::size_t>(slot)])
        return false;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    if (!ModDevice::IsDeviceSlot(d))
        return false;
    DeviceSettings& s = ModVar::SettingsOf(d);
    ModRxTx::TransportState& st = ModRxTx::state();
    // Through the frame sender, whose result rule holds here too (an off-line slot is no failure).
    auto writeBytes = [&](int address, std::initializer_list<std::uint8_t> bytes) {
        st.LastSendResult =
            ModRxTx::SendMemoryWrite(d, static_cast<std::uint32_t>(address & 0xFFFF),
                                     std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
    };
    // The mask is cleared with two zero bytes. The group bit is then cleared and the whole
    // GroupBits byte is written.
    s.setGroupPeqMask(c, 0);
    writeBytes(SettingsOffset::GroupPeqMasks + 2 * c, {0, 0});
    s.setGroupBit(c, false);
    writeBytes(SettingsOffset::GroupBits, {s[SettingsOffset::GroupBits]});
    // A released channel must not keep the group's level and delay: nothing shows them any more.
    std::uint8_t& hi = s[SettingsOffset::GroupDelayCoarseHigh + c];
    std::uint8_t& lo = s[SettingsOffset::GroupDelayCoarseLow + c];
    std::uint8_t& fine = s[SettingsOffset::GroupDelayFine + c];
    // Delay and gain are sent only when they are not already none and 0 dB. Send results do not
    // change the return value, which is true once the slot was accepted.
    if (hi != 0 || lo != 0 || fine != 0) {
        hi = lo = fine = 0;
        st.LastSendResult =
            ModRxTx::SendCommand(d, ModRxTx::CmdDelay, 2, static_cast<std::uint8_t>(c), 0, 0, 0);
    }
    std::uint8_t& gain = s[SettingsOffset::GroupGain + c];
    if (gain != ModCommon::GroupGainZeroDbCode) {
        gain = ModCommon::GroupGainZeroDbCode;
        st.LastSendResult = ModRxTx::SendCommand(d, ModRxTx::CmdGain, 4, static_cast<std::uint8_t>(c), gain);
    }
    return true;
}

} // namespace ModLoadSettings
