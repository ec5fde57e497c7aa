// A room-like response for the engine's tests: direct sound, a few reflections and a decaying tail,
// analysed as a measurement would be.
#pragma once

#include "correction/engine/ImpulseResponse.h"

#include <memory>

namespace synth {

std::shared_ptr<const aeq::IrArrays> MeasuredRoomIr();

} // namespace synth
