// The calculation plot's deferred drag.
#include "correction/plots/DragDispatch.h"

DragDispatcher::DragDispatcher(QObject* owner) : timer_(KitTimers::make(owner, true))
{
    timer_->onTick = [this] { tick(); };
}

DragDispatcher::~DragDispatcher() = default;

void DragDispatcher::move(int kind, int index, int button, int shift, float x, float y)
{
    if (!active)
        return;
    pending_ = DragStep{kind, index, button, shift, x, y};
    if (schedule) {
        schedule(pending_);
        return;
    }
    if (!timer_->isActive())
        timer_->start(10);
}

void DragDispatcher::tick()
{
    timer_->stop();
    run(pending_);
}

void DragDispatcher::run(const DragStep& step)
{
    if (step.kind >= 0 && step.kind <= 10 && onStep)
        onStep(step);
}
