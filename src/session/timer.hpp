// Timers of the program, independent of any toolkit. A timer has an interval,
// an enabled flag and a handler. Enabling a timer that already runs does not
// restart its period; disabling then enabling does. A Scheduler runs them:
// VirtualScheduler in tests and fast-forward, a toolkit binding in the window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltrim {

class Scheduler;

class Timer {
public:
    Timer(Scheduler& scheduler, std::string name, int intervalMs);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Changing the interval of a running timer restarts its period.
    void setInterval(int ms);
    int interval() const { return interval_; }
    const std::string& name() const { return name_; }

    std::function<void()> onTimer;
    void fire();

    // Scheduler bookkeeping.
    std::int64_t dueAt = 0;
    std::uint64_t armedSeq = 0;
    void* binding = nullptr;

private:
    Scheduler& scheduler_;
    std::string name_;
    int interval_;
    bool enabled_ = false;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual void add(Timer& t) = 0;
    virtual void remove(Timer& t) = 0;
    virtual void started(Timer& t) = 0; // armed from now
    virtual void stopped(Timer& t) = 0;
};

// Time is advanced by explicit calls; due timers fire in time order, one
// handler at a time (a handler never runs inside another).
class VirtualScheduler : public Scheduler {
public:
    void add(Timer& t) override;
    void remove(Timer& t) override;
    void started(Timer& t) override;
    void stopped(Timer& t) override;

    // Fires every timer due up to now + ms, then sets now to that instant.
    void advance(std::int64_t ms);
    // Fires the next due timer, if any is enabled; returns false when none is.
    bool step();
    std::int64_t now() const { return now_; }
    // When the next enabled timer is due; nullopt when none is enabled.
    std::optional<std::int64_t> nextDueAt() const {
        const Timer* t = nextDue();
        return t ? std::optional<std::int64_t>(t->dueAt) : std::nullopt;
    }

private:
    Timer* nextDue() const;
    void fire(Timer& t);
    std::vector<Timer*> timers_;
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
};

} // namespace veltrim
