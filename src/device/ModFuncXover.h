// Output crossover: IIR filters one by one, FIR and mixed mode as block writes.
#pragma once

#include <cstdint>

namespace ModFunc {

inline constexpr int XoverHighPass = 0;
inline constexpr int XoverLowPass = 1;
// Device addresses and lengths of the two crossover blocks.
inline constexpr std::uint32_t XoverFrequencyBlockAddress = 1562; // image 1370..1409
inline constexpr int XoverFrequencyBlockLength = 40;
inline constexpr std::uint32_t XoverMirSlopeBlockAddress = 1836; // image 1644..1659
inline constexpr int XoverMirSlopeBlockLength = 16;

void SendHpLp(int device, int which, int channel);
// The editors' form: frequency in Hz and IIR slope code of the filter are written first.
void SendHpLp(int device, int which, int channel, int frequency, int slope);
void SendHpLpLinked(int device, int which, int channel);
void UpdateHpLp(int device, int which, int channel);
void SendHpLpBlock(int device, int channel);

// Takes over the polled crossover set-up (ScratchImage) of output `channel` for `mode`: the
// record, the MIR FIR designed again, and the crossover controls when the output is shown.
// Sends nothing of its own and leaves the plot to the caller.
void UpdateXoverView(int device, int channel, int mode);
// The auto-update of an output's crossover: a changed mode, or a changed FIR or MIR set-up,
// is taken over whole (and the shown plot redrawn); IIR filters are compared one by one.
void UpdateXover(int device, int channel);

} // namespace ModFunc
