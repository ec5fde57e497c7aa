// The simulator's own copy of the reply time-outs, for timing late replies.
#pragma once

#include <cstdint>

namespace Sim {

// Time-out in ms within which the application waits for the reply to command.
int ReplyTimeoutMs(uint8_t command);

// XRA_TIMEOUT_SCALE as the application reads it (1 when unset or not a positive number).
double TimeoutScaleFromEnvironment();

// The time-out shrunk by scale as the application shrinks it (never below min(ms, 100) when
// shrunk), so a late reply is late for the sender under test too.
int ScaledReplyTimeoutMs(uint8_t command, double scale);

} // namespace Sim
