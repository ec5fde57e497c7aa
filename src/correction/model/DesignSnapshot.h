// The whole of the engine's latest design: each result carries only the groups that changed since
// the one before, so what a correction file keeps comes from their accumulation.
#pragma once

#include "correction/engine/Design.h"

#include <memory>

// The snapshot after `newer`: its groups replace those it carries, the others stay. A failed design
// leaves nothing of the earlier ones; the correction is always that of the newer result.
std::shared_ptr<const aeq::DesignResult>
MergeIntoSnapshot(const std::shared_ptr<const aeq::DesignResult>& snapshot,
                  const std::shared_ptr<const aeq::DesignResult>& newer);
