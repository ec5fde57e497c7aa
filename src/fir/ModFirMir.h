// FIR of an output rebuilt from its stored design, and the crossover FIR of an output in MIR mode.
#pragma once

namespace ModFirMir {

inline constexpr const char* WrongXoverParameters = "Wrong XOver paramaters";

// Rebuilds the FIR of output channel 8..15 of device 1..32 from the design stored in its image
// (or, for an External FIR, from its stored taps), stores taps, name, latency and flag on the
// host and sends name, tap-count block, type, latency block and taps. A stored design that is
// not valid (type, window or attenuation out of range, or refused by the designer) shows
// "Wrong XOver paramaters" and changes and sends nothing. False then, or for bad arguments.
bool BuildSendOutputFir(int device, int channel);

// Designs the 256-tap crossover FIR of output channel 8..15 of device 1..32 from its MIR high
// and low pass, keeps taps, latency, flag and the crossover curves on the host, then writes
// the 19-byte latency and flag block and, only when that was taken, taps 0..255. False when a
// write failed (or for bad arguments); the host results are made either way.
bool DesignSendXoverFir(int device, int channel);

} // namespace ModFirMir
