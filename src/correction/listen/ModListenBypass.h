// The LISTEN page's IIR and FIR switches: the channel's sections on and off in the amplifier, alone or
// linked, repeated on its linked channels.
#pragma once

namespace ModListenBypass {

// The link couples the two switches; it lasts for the program run.
bool& BypassLinked();

// What the two buttons show after a click: 1 lit (section on), 0 unlit, -1 unchanged.
struct Lights
{
    int iir = -1;
    int fir = -1;
};

// Whether the channel's FIR may be switched here: every input, an output in FIR crossover mode.
bool FirSwitchable(int device, int channel);

// A click of IIR: the PEQ section turned, and with the link the FIR set to the same state.
Lights ClickIir(int device, int channel);
// A click of FIR: the FIR turned, and with the link the PEQ section set to the same state.
// Nothing happens when the FIR cannot be switched.
Lights ClickFir(int device, int channel);

} // namespace ModListenBypass
