// The curves and the selection of the all-channels view: shown channels, one input summed into each output.
#pragma once

#include "dsp/CurveBuffers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ViewCurves {

inline constexpr int ChannelCount = 16;

// The open window's copy of a slot's selection and the curves it builds from it.
struct ViewState
{
    std::array<std::int16_t, ChannelCount> ViewShownFlags{};
    // Element j x 8 + o: output o includes input j (at most one input per output).
    std::array<std::int16_t, 64> InputSumSelection{};
    // Magnitude (dB) and phase (degrees) per channel; left as they were for hidden channels.
    std::array<std::vector<float>, ChannelCount> Magnitude;
    std::array<std::vector<float>, ChannelCount> Phase;

    ViewState();
};

// The running re-wrap of a summed phase: the first point passes unchanged, later points keep
// their steps and are folded once into -180..+180.
class PhaseAccumulator
{
  public:
    float Step(float x, int index);

  private:
    float previousInput_ = 0.0f;
    float previousResult_ = 0.0f;
};

// Takes the slot's stored selection into the state (an empty channel selection shows
// `currentChannel` alone; the input sums are kept either way).
void LoadSelection(int device, int currentChannel, ViewState& state);
// Builds the shown curves of the device from its channel responses, then stores the selection.
void BuildViewCurves(int device, ViewState& state);
// Clears elements 0..79 of the slot's selection and the state's copies.
void ResetSelection(int device, ViewState& state);

// A click on the sum button of input j in the row of output o: nothing while the output is
// hidden; otherwise the input is chosen, or released when it was the chosen one. True when the
// selection changed.
bool ToggleInputSum(ViewState& state, int input, int output);

} // namespace ViewCurves
