// Repeating an output's crossover on its linked outputs and writing it to the amplifier.
#pragma once

#include <functional>

namespace ModFunc {

// Parts built elsewhere: the crossover FIR designer of the mixed mode (it stores the taps and
// latency of the output, and sends them unless sending is suppressed) and the latency
// alignment of linked channels. Empty ones do nothing.
struct XoverCopyHooks
{
    std::function<void(int device, int channel)> designSendXoverFir;
    std::function<void(int device)> alignLinkedLatency;
    void reset() { *this = XoverCopyHooks{}; }
};
XoverCopyHooks& xoverCopyHooks();

// Output channels 8..15. The whole crossover of `channel` goes to its stereo partner or every
// other mono-linked output, with a latency alignment after each copy.
void CopyXoverToLinked(int device, int channel);
// One copy by the source's mode, with the writes of that mode (memory in device order).
void CopyOutputXover(int device, int source, int destination);
// The mixed-mode settings follow on linked outputs of the same mode.
void SendLowLatencyLinked(int device, int channel);
void CopyMirXover(int device, int source, int destination);

} // namespace ModFunc
