// The calculation plot's deferred drag: a move stores the pointer and arms a 10 ms one-shot
// timer; the tick runs one step of the stored kind on the latest position, so fast pointers never
// queue steps up.
#pragma once

#include "correction/plots/KitTimer.h"

#include <functional>
#include <memory>

class QObject;

struct DragStep
{
    int kind =
        -1; // 0 IR window, 1 target PEQ, 2 area zoom, 3 post EQ, 4..7 range lines, 8, 9 cursors, 10 segment
    int index = 0;
    int button = 0, shift = 0;
    float x = 0, y = 0;
};

class DragDispatcher
{
  public:
    explicit DragDispatcher(QObject* owner);
    ~DragDispatcher();

    bool active = false; // a press on a handle until its release
    // Runs one step; a kind outside 0..10 is not passed on.
    std::function<void(const DragStep&)> onStep;
    // When set, moves go to this scheduler instead of the own timer (a plot that runs every drag,
    // its area zoom included, through one timer); it hands each step back through run().
    std::function<void(const DragStep&)> schedule;

    // Stores a move while a drag is active and arms the timer (left running when already armed, so
    // a stream of moves does not keep postponing the step).
    void move(int kind, int index, int button, int shift, float x, float y);
    const DragStep& pending() const { return pending_; }
    // Runs a step now (the scheduler's tick).
    void run(const DragStep& step);
    KitTimer& timer() { return *timer_; }

  private:
    void tick();
    std::unique_ptr<KitTimer> timer_;
    DragStep pending_;
};
