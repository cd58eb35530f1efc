/*
 * Each Timer gets its own QTimer, made in add and destroyed in remove; started and stopped look it
 * up with at, so they need add to come first.
 */
#include "app/qt_scheduler.hpp"

#include <cmath>

namespace veltrim {

void QtScheduler::add(Timer& t) {
    auto q = std::make_unique<QTimer>();
    QObject::connect(q.get(), &QTimer::timeout, q.get(), [this, &t] {
        t.fire();
        if (afterFire) afterFire();
    });
    timers_[&t] = std::move(q);
}

void QtScheduler::remove(Timer& t) { timers_.erase(&t); }

void QtScheduler::started(Timer& t) {
    QTimer& q = *timers_.at(&t);
    // The interval is divided by the speed, so 1000 ms at speed 4 gives a 250 ms QTimer; it is
    // never below 1 ms.
    const int ms = std::max(1, int(std::lround(t.interval() / speed_)));
    q.setTimerType(t.interval() == 50 || t.interval() == 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    q.start(ms);
}

void QtScheduler::stopped(Timer& t) { timers_.at(&t)->stop(); }

} // namespace veltrim
