// The shared answer of the confirmation dialogs and their "Don't ask me again" choices.
#pragma once

namespace Warning {

inline constexpr int Yes = 6;
inline constexpr int No = 7;

// Held for the run of the program, never saved.
struct State
{
    int WarningAnswer = No;
    int DontAskXoverMode = 0; // 1: a crossover-mode change no longer asks
    int DontAskAeqLoad = 0;   // 1: storing a correction over a FIR crossover no longer asks

    void reset() { *this = State{}; }
};

State& state();

} // namespace Warning
