// The timers of the correction kit.
#include "correction/plots/KitTimer.h"

#include <QTimer>

namespace KitTimers {

namespace {

class QtKitTimer final : public KitTimer
{
  public:
    // The QTimer has parent as its Qt parent and is also deleted in the destructor. The lambda
    // reads onTick at each tick, so onTick may be set after construction.
    QtKitTimer(QObject* parent, bool singleShot) : timer_(new QTimer(parent))
    {
        timer_->setSingleShot(singleShot);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
            if (onTick)
                onTick();
        });
    }
    ~QtKitTimer() override { delete timer_; }
    void start(int ms) override
    {
        // An interval of 0 or less stops the timer instead of starting it, as ManualTimer does.
        if (ms <= 0) {
            timer_->stop();
            return;
        }
        timer_->start(ms);
    }
    void stop() override { timer_->stop(); }
    void setInterval(int ms) override
    {
        if (ms <= 0)
            timer_->stop();
        else
            timer_->setInterval(ms);
    }
    bool isActive() const override { return timer_->isActive(); }
    int interval() const override { return timer_->interval(); }

  private:
    QTimer* timer_;
};

Factory& factory()
{
    // The factory is a function-local static created on first use; it stays empty until setFactory
    // installs one.
    static Factory f;
    return f;
}

} // namespace

std::unique_ptr<KitTimer> makeQtTimer(QObject* parent, bool singleShot)
{
    return std::make_unique<QtKitTimer>(parent, singleShot);
}

void setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<KitTimer> make(QObject* parent, bool singleShot)
{
    // An installed factory wins, and otherwise a Qt timer is made; installing an empty Factory
    // goes back to Qt timers.
    if (factory())
        return factory()(parent, singleShot);
    return makeQtTimer(parent, singleShot);
}

} // namespace KitTimers
