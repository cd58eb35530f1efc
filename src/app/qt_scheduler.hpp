// Runs the program's timers on Qt timers: one QTimer per timer, precise ones
// for the 50 ms and 1000 ms drivers. A speed factor shortens every interval.
#pragma once

#include "session/timer.hpp"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace veltrim {

class QtScheduler : public QObject, public Scheduler {
public:
    explicit QtScheduler(double speed = 1.0, QObject* parent = nullptr) : QObject(parent), speed_(speed) {}
    void add(Timer& t) override;
    void remove(Timer& t) override;
    void started(Timer& t) override;
    void stopped(Timer& t) override;

    // Called after each timer's handler: the window follows the simulation
    // in the same wake-up instead of on a timer of its own.
    std::function<void()> afterFire;

private:
    std::map<Timer*, std::unique_ptr<QTimer>> timers_;
    double speed_;
};

} // namespace veltrim
