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
    if (!timer_->isActive())
        timer_->start(10);
}

void DragDispatcher::tick()
{
    timer_->stop();
    if (pending_.kind >= 0 && pending_.kind <= 10 && onStep)
        onStep(pending_);
}
