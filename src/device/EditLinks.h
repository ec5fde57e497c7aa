// Channel link states: the buttons of one channel pair and the writes of a side's link bytes.
#pragma once

#include <optional>

namespace EditLinks {

struct ButtonState
{
    int lit = 0;
    bool enabled = true;
    bool operator==(const ButtonState&) const = default;
};

// Stereo button of the pair, then the mono buttons of its even and odd channel; nullopt when
// the states of the pair leave the buttons as they are.
struct PairButtons
{
    ButtonState stereo, even, odd;
    bool operator==(const PairButtons&) const = default;
};
std::optional<PairButtons> PairView(int evenState, int oddState);

} // namespace EditLinks

namespace ModFunc {

// Two link bytes of a side (settings 58, 59 or 60, 61) written to the same device addresses.
// 0 on success or when nothing was sent, -1 on failure; the result is also kept in
// LastSendResult.
int SendInputLinks(int device);
int SendOutputLinks(int device);

} // namespace ModFunc
