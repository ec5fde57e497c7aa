// Scale factor for reply time-outs, so tests that wait for a silent amplifier stay fast.
#pragma once

namespace Timeouts {

// XRA_TIMEOUT_SCALE from the environment (default 1; a non-positive or unreadable value counts
// as 1). Read on every call, so a test may set it at run time.
double Scale();

// The time-out the sender waits for a reply: ms times Scale(), rounded. When the factor shrinks
// a time-out it never goes below min(ms, MinScaledMs), so a loaded test machine still gets a
// fair chance to answer; with the factor 1 the table's values are used unchanged.
int Scaled(int ms);

constexpr int MinScaledMs = 100;

} // namespace Timeouts
