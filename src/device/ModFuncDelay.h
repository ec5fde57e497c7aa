// Channel delay: text in milliseconds or metres, the input group-delay limit, the group notice.
#pragma once

#include "core/Limits.h"

#include <string>

namespace ModFunc {

inline constexpr int DelayLimitSamples = Limits::InputDelaySamples;
// Longest whole-millisecond part of a channel's delay (the fine part adds up to 95/96 ms): one
// limit for the editor, the window's refresh and the auto-update.
inline constexpr int InputDelayCoarseMax = 300;
inline constexpr int OutputDelayCoarseMax = 150;
inline constexpr int DelayFineMax = 95;
// Samples of coarse C milliseconds and fine F 96ths.
inline constexpr int DelaySamples(int coarse, int fine)
{
    return coarse * 96 + fine;
}

struct DelayValue
{
    int coarse = 0; // whole milliseconds
    int fine = 0;   // 96ths, 0..95
};
// The delay a channel's record holds, and an input's group delay.
DelayValue ChannelDelay(int device, int channel);
DelayValue GroupDelay(int device, int input);
// The input's own delay cut so that it and its group delay stay within the limit.
DelayValue LimitInputDelay(int device, int input, DelayValue own);
// The nearest delay the spinners of the channel's side can show.
DelayValue ShownDelay(int channel, DelayValue stored);
// "0.5", "3.4": the delay text in the device's DelayUnit.
std::string DelayText(int device, DelayValue value);

std::string FormatGroupDelay(int device);
void ShowDelay(int device, int channel);
// The spinners stand at coarse and fine; the limit, view, record and frame follow.
void SendDelay(int device, int channel, DelayValue spinners);
void SendDelay(int device, int channel);
void SendDelayLinked(int device, int channel);
void UpdateDelay(int device, int channel);
void RefreshGroupDelayViews(int device, int channel);

} // namespace ModFunc
