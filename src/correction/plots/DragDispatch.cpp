// The calculation plots' deferred drag.
#include "correction/plots/DragDispatch.h"

// The timer belongs to the owner; each tick is handled by tick().
DragDispatcher::DragDispatcher(QObject* owner) : timer_(KitTimers::make(owner, true))
{
    timer_->onTick = [this] { tick(); };
}

DragDispatcher::~DragDispatcher() = default;

void DragDispatcher::move(DragKind kind, int index, int button, int shift, double x, double y)
{
    if (!active)
        return;
    post({kind, index, button, shift, x, y});
}

void DragDispatcher::post(const DragStep& step)
{
    pending_ = step;
    hasPending_ = true;
    // A running timer is left alone, so in a burst of moves the latest position runs at most 10 ms
    // after the first.
    if (!timer_->isActive())
        timer_->start(10);
}

void DragDispatcher::tick()
{
    // The timer is stopped before the step runs, so a post made from inside onStep arms it again.
    timer_->stop();
    if (!hasPending_)
        return;
    hasPending_ = false;
    run(pending_);
}

void DragDispatcher::run(const DragStep& step)
{
    if (step.kind != DragKind::None && onStep)
        onStep(step);
}
