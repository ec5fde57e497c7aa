// Test helpers for the correction kit: hand-fired timers.
#pragma once

#include "correction/plots/KitTimer.h"

#include <vector>

// Every kit timer made while this lives is a ManualTimer the test fires by hand.
struct ManualTimers
{
    std::vector<ManualTimer*> made;
    ManualTimers()
    {
        KitTimers::setFactory([this](QObject*, bool) {
            auto t = std::make_unique<ManualTimer>();
            made.push_back(t.get());
            return t;
        });
    }
    ~ManualTimers() { KitTimers::setFactory({}); }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;
};
