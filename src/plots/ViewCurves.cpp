// The curves and the selection of the all-channels view: shown channels, one input summed into each output.
#include "plots/ViewCurves.h"

#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"

#include <algorithm>

namespace ViewCurves {

ViewState::ViewState()
{
    // Every channel starts as FrequencyGridPoints zeros, so BuildViewCurves can copy into begin()
    // without resizing.
    for (int c = 0; c < ChannelCount; ++c) {
        Magnitude[static_cast<std::size_t>(c)].assign(FrequencyGridPoints, 0.0f);
        Phase[static_cast<std::size_t>(c)].assign(FrequencyGridPoints, 0.0f);
    }
}

float PhaseAccumulator::Step(float x, int index)
{
    // Index 0 seeds the running state, so one accumulator must be fed the points in order starting
    // from 0.
    if (index == 0) {
        previousInput_ = x;
        previousResult_ = x;
        return x;
    }
    // The result keeps the input's step from the previous point and is folded once. Example:
    // previous input 170 and result 170, x = 190 gives 190 and then -170; the next x = 200 gives
    // 200 - 190 - 170 = -160.
    float r = x - previousInput_ + previousResult_;
    if (r > 180.0f)
        r -= 360.0f;
    else if (r < -180.0f)
        r += 360.0f;
    previousInput_ = x;
    previousResult_ = r;
    return r;
}

void LoadSelection(int device, int currentChannel, ViewState& state)
{
    // at() throws std::out_of_range for a device beyond the selection table.
    const ViewRecord& rec = workspaceTables().ViewAllSelection.at(static_cast<std::size_t>(device));
    // Only the 16 channel flags decide emptiness; when all are zero, currentChannel alone is
    // shown.
    const bool any =
        std::any_of(rec.begin(), rec.begin() + ChannelCount, [](std::int16_t v) { return v != 0; });
    for (int i = 0; i < ChannelCount; ++i)
        state.ViewShownFlags[static_cast<std::size_t>(i)] =
            any ? rec[static_cast<std::size_t>(i)] : static_cast<std::int16_t>(i == currentChannel ? 1 : 0);
    // Elements 16..79 hold the input sums and are taken whatever the flags say.
    for (int k = 0; k < 64; ++k)
        state.InputSumSelection[static_cast<std::size_t>(k)] = rec[static_cast<std::size_t>(16 + k)];
}

void BuildViewCurves(int device, ViewState& state)
{
    const CurveTable& curves = curveBuffers().ChannelResponseCurves;
    // The counts are clamped to 8, since inputs occupy channels 0..7 and outputs 8..15.
    const int inputs = std::clamp(ModDevice::GetInputCount(device), 0, 8);
    const int outputs = std::clamp(ModDevice::GetOutputCount(device), 0, 8);
    for (int i = 0; i < inputs; ++i) {
        if (state.ViewShownFlags[static_cast<std::size_t>(i)] == 0)
            continue;
        const ConstCurve m = curves.viewMagnitude(device, i);
        const ConstCurve p = curves.viewPhase(device, i);
        std::copy(m.begin(), m.end(), state.Magnitude[static_cast<std::size_t>(i)].begin());
        std::copy(p.begin(), p.end(), state.Phase[static_cast<std::size_t>(i)].begin());
    }
    // Output o is channel 8 + o: its own response is copied first, and then each chosen input is
    // added point by point.
    for (int o = 0; o < outputs; ++o) {
        const int ch = 8 + o;
        if (state.ViewShownFlags[static_cast<std::size_t>(ch)] == 0)
            continue;
        std::vector<float>& mag = state.Magnitude[static_cast<std::size_t>(ch)];
        std::vector<float>& ph = state.Phase[static_cast<std::size_t>(ch)];
        const ConstCurve m = curves.viewMagnitude(device, ch);
        const ConstCurve p = curves.viewPhase(device, ch);
        std::copy(m.begin(), m.end(), mag.begin());
        std::copy(p.begin(), p.end(), ph.begin());
        bool summed = false;
        for (int j = 0; j < inputs; ++j) {
            // Index j x 8 + o: input 2 summed into output 5 is element 21.
            if (state.InputSumSelection[static_cast<std::size_t>(j * 8 + o)] != 1)
                continue;
            summed = true;
            const ConstCurve im = curves.viewMagnitude(device, j);
            const ConstCurve ip = curves.viewPhase(device, j);
            for (int c = 0; c < FrequencyGridPoints; ++c) {
                mag[static_cast<std::size_t>(c)] += im[static_cast<std::size_t>(c)];
                ph[static_cast<std::size_t>(c)] += ip[static_cast<std::size_t>(c)];
            }
        }
        // Only a summed output's phase is re-wrapped; an output with no input keeps its own phase
        // unchanged.
        if (summed) {
            PhaseAccumulator acc;
            for (int c = 0; c < FrequencyGridPoints; ++c)
                ph[static_cast<std::size_t>(c)] = acc.Step(ph[static_cast<std::size_t>(c)], c);
        }
    }
    // The state's selection is written back after every build, so the slot keeps whatever the
    // window last showed.
    ViewRecord& rec = workspaceTables().ViewAllSelection.at(static_cast<std::size_t>(device));
    std::copy(state.ViewShownFlags.begin(), state.ViewShownFlags.end(), rec.begin());
    std::copy(state.InputSumSelection.begin(), state.InputSumSelection.end(), rec.begin() + 16);
}

void ResetSelection(int device, ViewState& state)
{
    ViewRecord& rec = workspaceTables().ViewAllSelection.at(static_cast<std::size_t>(device));
    // 80 elements are the 16 channel flags and the 64 input sums.
    std::fill(rec.begin(), rec.begin() + 80, std::int16_t{0});
    state.ViewShownFlags.fill(0);
    state.InputSumSelection.fill(0);
}

bool ToggleInputSum(ViewState& state, int input, int output)
{
    // Out-of-range arguments change nothing and report no change.
    if (input < 0 || input > 7 || output < 0 || output > 7)
        return false;
    if (state.ViewShownFlags[static_cast<std::size_t>(8 + output)] == 0)
        return false;
    std::int16_t& cell = state.InputSumSelection[static_cast<std::size_t>(input * 8 + output)];
    // Clicking the chosen input releases it, leaving the output with no input.
    if (cell == 1) {
        cell = 0;
        return true;
    }
    // Otherwise the whole column of output o is cleared except the clicked input. Example: input 3
    // chosen for output 1, then input 5 clicked: element 25 becomes 0 and element 41 becomes 1.
    for (int m = 0; m < 8; ++m)
        state.InputSumSelection[static_cast<std::size_t>(m * 8 + output)] = m == input ? 1 : 0;
    return true;
}

} // namespace ViewCurves
