/*
 * Keeps each Timer registered with its Scheduler for its lifetime and implements a
 * VirtualScheduler whose clock moves only on explicit calls. Timers report enabling and interval
 * changes to the scheduler, which sets dueAt and armedSeq. nextDue picks the earliest enabled
 * timer, and fire re-arms it before running its handler.
 */
#include "session/timer.hpp"

#include <algorithm>

namespace veltrim {

Timer::Timer(Scheduler& scheduler, std::string name, int intervalMs)
    : scheduler_(scheduler), name_(std::move(name)), interval_(intervalMs) {
    scheduler_.add(*this);
}

Timer::~Timer() { scheduler_.remove(*this); }

void Timer::setEnabled(bool on) {
    // Enabling a running timer is ignored, so its period is not restarted.
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
        scheduler_.started(*this);
    else
        scheduler_.stopped(*this);
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) scheduler_.started(*this);
}

void Timer::fire() {
    if (onTimer) onTimer();
}

void VirtualScheduler::add(Timer& t) { timers_.push_back(&t); }

void VirtualScheduler::remove(Timer& t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), &t), timers_.end());
}

void VirtualScheduler::started(Timer& t) {
    // A zero or negative interval counts as 1 ms, so a timer is never due twice at the same
    // instant and advance always ends.
    t.dueAt = now_ + std::max(1, t.interval());
    t.armedSeq = ++seq_;
}

void VirtualScheduler::stopped(Timer&) {}

Timer* VirtualScheduler::nextDue() const {
    Timer* best = nullptr;
    for (Timer* t : timers_) {
        if (!t->enabled()) continue;
        // Ties on dueAt go to the timer armed first.
        if (!best || t->dueAt < best->dueAt ||
            (t->dueAt == best->dueAt && t->armedSeq < best->armedSeq))
            best = t;
    }
    return best;
}

bool VirtualScheduler::step() {
    Timer* t = nextDue();
    if (!t) return false;
    fire(*t);
    return true;
}

void VirtualScheduler::fire(Timer& t) {
    // The clock never moves back. The timer is re-armed before its handler runs, so a handler that
    // disables it or changes its interval overrides this.
    now_ = std::max(now_, t.dueAt);
    t.dueAt += std::max(1, t.interval());
    t.armedSeq = ++seq_;
    t.fire();
}

void VirtualScheduler::advance(std::int64_t ms) {
    const std::int64_t target = now_ + ms;
    // From now 0, with a 50 ms timer, advance(120) fires it at 50 and at 100; now then becomes 120
    // and the timer is due at 150.
    for (Timer* t = nextDue(); t && t->dueAt <= target; t = nextDue()) fire(*t);
    now_ = target;
}

} // namespace veltrim
