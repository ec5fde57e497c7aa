// The deferred drag of the calculation plots: a move stores the pointer and arms a 10 ms one-shot
// timer; the tick runs one step of the stored kind on the latest position, so fast pointers never
// queue steps up. The plot's area zoom and every handle of its frame go through the plot's one
// dispatcher.
#pragma once

#include "correction/plots/KitTimer.h"

#include <functional>
#include <memory>

class QObject;

// What a drag moves.
enum class DragKind : int {
    None = -1,
    IrWindow = 0,  // the IR window's start or stop line (TIME)
    TargetPeq = 1, // a target band
    AreaZoom = 2,  // the plot's own area zoom
    PostPeq = 3,   // a post-EQ band
    SmoothMagnRange = 4,
    SmoothPhaseRange = 5,
    CorrMagnRange = 6,
    CorrPhaseRange = 7,
    CorrMagnCursor = 8,
    CorrPhaseCursor = 9,
    Segment = 10, // a target slope segment's end
};

// The range-line kind of a pair (0 smoothing magnitude .. 3 correction phase), and back.
constexpr DragKind RangeDragKind(int pair)
{
    return static_cast<DragKind>(static_cast<int>(DragKind::SmoothMagnRange) + pair);
}
constexpr int RangePairOf(DragKind kind)
{
    return static_cast<int>(kind) - static_cast<int>(DragKind::SmoothMagnRange);
}
// The correction cursor kind of a side (0 magnitude, 1 phase), and back.
constexpr DragKind CursorDragKind(int side)
{
    return static_cast<DragKind>(static_cast<int>(DragKind::CorrMagnCursor) + side);
}
constexpr int CursorSideOf(DragKind kind)
{
    return static_cast<int>(kind) - static_cast<int>(DragKind::CorrMagnCursor);
}

struct DragStep
{
    DragKind kind = DragKind::None;
    int index = 0;
    int button = 0, shift = 0;
    double x = 0, y = 0;
};

class DragDispatcher
{
  public:
    explicit DragDispatcher(QObject* owner);
    ~DragDispatcher();

    bool active = false; // a press on a handle until its release
    // Runs one step; DragKind::None is not passed on.
    std::function<void(const DragStep&)> onStep;

    // Stores a move while a drag is active and arms the timer for it.
    void move(DragKind kind, int index, int button, int shift, double x, double y);
    // Stores a step and arms the timer (left running when already armed, so a stream of moves does
    // not keep postponing the step).
    void post(const DragStep& step);
    const DragStep& pending() const { return pending_; }
    // A posted step has not run yet.
    bool hasPending() const { return hasPending_; }
    // Runs a step now.
    void run(const DragStep& step);
    KitTimer& timer() { return *timer_; }

  private:
    void tick();
    std::unique_ptr<KitTimer> timer_;
    DragStep pending_;
    bool hasPending_ = false;
};
