// Group procedures: editing a group's gain, mute, delay, EQ bypass and bands on every member,
// the member sync check of each poll tick and the group meters. Creating and deleting groups
// are in ModAddGroup.h and ModGroup.h (included here, so this header is the folder's entry).
#pragma once

#include "core/GroupTable.h"
#include "core/Limits.h"
#include "groups/GroupViews.h"
#include "groups/ModAddGroup.h"
#include "groups/ModGroup.h"

#include <array>
#include <optional>
#include <string>

namespace ModEditGroup {

inline constexpr int DelayLimitSamples = Limits::InputDelaySamples;
inline constexpr int GainSliderMax = 192; // the gain slider holds 192 - code
inline constexpr int BandSliderMax = 61;  // a band's gain slider holds 61 - gain code

// State of the group windows and edit windows that the procedures read.
struct GroupEditState
{
    int CurrentEditGroup = 0;       // group of the edit window last activated
    int ActiveGroupWindowGroup = 0; // group of the group window last activated
    bool GroupEditFilling = false;  // an edit window fills itself: band applies send nothing
    std::array<int, GroupCount> GroupDelaySamples{};
    std::array<int, GroupCount> GroupMemberMaxDelay{};
    std::array<int, GroupCount> GroupDelayUnit{}; // 0 ms, 1 m
    void reset() { *this = GroupEditState{}; }
};
GroupEditState& editState();

// Installs the parameter layer's group hooks (mute, delay and EQ-bypass changes made on one
// channel reach the groups). Idempotent.
void InstallDeviceHooks();

// A member may be edited unless its amplifier is connected and the channel is blocked.
bool IsMemberEditable(int group, MemberSlot slot);

// --- mute -------------------------------------------------------------------------------------
// Mute state 0 becomes 1; 1 and 2 (mixed) become 0; then every editable member follows.
void ToggleGroupMute(int group);
void ApplyGroupMute(int group);
void MuteAllMembers(int group);
void ShowMemberMute(int device, int channel);
// Rewrites the member rows' mute pictures and names and derives Mute (0 none, 1 all, 2 mixed).
void RefreshGroupMutes(int group);
// The row mute of one member: toggles and sends its input mute.
void ToggleMemberMute(int group, MemberSlot slot);

// --- gain (codes 0..191, 131 = 0 dB) ----------------------------------------------------------
void ApplyGroupGain(int group, int code);
void PushMemberGain(int group, MemberSlot slot);
// The code a typed gain gives: above 12 dB is 12, -90.5 and below is off (0), else the
// nearest code (ties to the lower). No value when the text is not a number.
std::optional<int> GroupGainEntry(const std::string& text);

// --- delay ------------------------------------------------------------------------------------
// The delay text of a sample count: whole thousandths of a millisecond (unit 0) or metre
// (unit 1, 340 m/s), rounded down.
std::string DelayText(int samples, int unit);
void ShowGroupDelay(int group);
// Adds step to the group's delay (capped at the limit), stores, shows and pushes it.
void ApplyGroupDelay(int group, int step);
void PushMemberDelay(int group, MemberSlot slot);
// Largest own delay among the editable members; shows the admitted maximum.
void UpdateGroupMaxDelay(int group);
void ShowMaxDelayAdmitted(int group);
// x (twips) where the admitted-maximum bar ends for `rest` samples.
int MaxDelayBarX(int rest);
// Samples a typed delay gives (cut at its first blank; metres converted; capped at the
// members' limit). No value when the text is not a number.
std::optional<int> GroupDelayEntry(int group, const std::string& text);
// The relative-delay buttons: 0 "-" and 1 "+" (Adj), 2 "-" and 3 "+" (Fine). The step the
// button takes after `ticks` timer ticks (0 on the press) with delay d and limit L; 0 when no
// step is allowed.
int RelativeDelayStep(int button, int ticks, int d, int limit);
// The timer interval after `ticks` ticks (800 ms after the press).
int RelativeDelayIntervalMs(int ticks);

// --- EQ bypass and bands ----------------------------------------------------------------------
// Toggles EqBypass and sends it to every editable member (always, also when it matches).
void ToggleGroupEqBypass(int group);
void ApplyGroupEqBypass(int group);
void PushMemberEqBypass(int group, MemberSlot slot);
// True when some member's input EQ bypass differs from the group's; shows it.
bool CheckGroupEqBypass(int group);

// Band editing: each stores into the record, recomputes the band curve, shows the band and
// (unless the edit window is filling) pushes the band to the members' mapped bands.
void SetBandFrequency(int group, int band, int hz);  // limited to 20..20000
void SetBandQCode(int group, int band, int qCode);   // 0..100
void SetBandGainCode(int group, int band, int code); // 0..60, the bypass bit kept
void SetBandType(int group, int band, int type);     // 0..16, gain back to 0 dB
void ToggleBandBypass(int group, int band);
// A band point dragged on the graph: frequency and gain together, one push.
void SetBandPoint(int group, int band, int hz, int gainCode);
void ApplyGroupBand(int group, int band);
void PushMemberBand(int group, MemberSlot slot, int band);
// "EQ Flat": bands in use to 0 dB; filters of types 7..16 also bypassed.
void FlattenGroupEq(int group);
// Typed band values; no value when the text is not a number.
std::optional<int> BandFrequencyEntry(const std::string& text);   // Hz, 20..20000
std::optional<int> BandGainEntry(const std::string& text);        // gain code 0..60
std::optional<int> BandQEntry(const std::string& text, int type); // Q code 0..100
std::string BandQText(int type, int qCode);
std::string BandGainText(int gainCode);

// Pushes every group value to one member and marks it in step.
void SyncMemberPeq(int group, MemberSlot slot);

// --- the poll ---------------------------------------------------------------------------------
// True when the member differs from its group (gain, delay; with bands in use also the
// mapped bands and the EQ bypass).
bool MemberOutOfSync(int group, MemberSlot slot);
// Per tick: recomputes every member's out-of-sync flag and shows it in the Sync cells.
void CheckGroupsSync();
// Per tick and input: drives the member row of the first group in use that holds the input,
// with the level of the group's meter point (levels: before gain, before and after compressor).
void PrintMeterInputGroup(int device, int channel, const std::array<int, 3>& levelsDb, bool clip, bool limit);

} // namespace ModEditGroup
