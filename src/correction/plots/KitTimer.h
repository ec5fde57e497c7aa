// The timers of the correction kit (scroll auto-repeat, the plot's drag step) behind a small
// interface, so tests can fire them by hand instead of waiting.
#pragma once

#include <functional>
#include <memory>

class QObject;

class KitTimer
{
  public:
    virtual ~KitTimer() = default;
    // Starts (or restarts) with the interval in ms; an interval of 0 or less stops the timer.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    // Changes the interval of a running timer (0 or less stops it); a stopped timer stays stopped.
    virtual void setInterval(int ms) = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

    std::function<void()> onTick;
};

// A timer that ticks only when fire() is called (tests).
class ManualTimer final : public KitTimer
{
  public:
    void start(int ms) override
    {
        interval_ = ms;
        active_ = ms > 0;
    }
    void stop() override { active_ = false; }
    void setInterval(int ms) override
    {
        interval_ = ms;
        if (ms <= 0)
            active_ = false;
    }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    // One tick, when running.
    void fire()
    {
        if (active_ && onTick)
            onTick();
    }

  private:
    bool active_ = false;
    int interval_ = 0;
};

namespace KitTimers {

// A Qt timer owned by parent (a repeating one unless singleShot).
std::unique_ptr<KitTimer> makeQtTimer(QObject* parent, bool singleShot);

// New controls take their timers from the installed factory (tests install one that hands out
// ManualTimers and keeps them), else from makeQtTimer.
using Factory = std::function<std::unique_ptr<KitTimer>(QObject* parent, bool singleShot)>;
void setFactory(Factory factory);
std::unique_ptr<KitTimer> make(QObject* parent, bool singleShot);

} // namespace KitTimers
