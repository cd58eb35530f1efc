// The alternating current: the tide turns through 180 degrees in 13
// one-second steps, its strength falling and rising again, then runs steady
// for a minute before the next turn. The turn only moves the current: the
// boat sails on through it, her 20 ticks a second driven as at any other time,
// each step taking effect from the next tick.
#pragma once

#include "engine/boat.hpp"
#include "session/timer.hpp"

namespace veltrim {

class CurrentCycle {
public:
    explicit CurrentCycle(Scheduler& scheduler)
        : turnDriver(scheduler, "currentTurnDriver", 1000), steadyTimer(scheduler, "currentSteadyTimer", 60000) {}

    Timer turnDriver;  // one step a second while the tide turns
    Timer steadyTimer; // the steady minute between two turns

    bool turning() const { return turnDriver.enabled(); }
    // The tide starts to turn from the present current; chosen again while
    // it turns, it starts over from the strength it turns about.
    void beginTurn(BoatState& s) {
        if (!turning()) s.currentBaseSpeed = s.currentSpeed;
        else s.currentSpeed = s.currentBaseSpeed;
        step_ = 0;
        turnDriver.setEnabled(true);
    }
    // The tide stops turning: stopped mid-turn, it keeps the direction
    // reached and runs at the strength it was turning about.
    void stop(BoatState& s) {
        if (turning()) s.currentSpeed = s.currentBaseSpeed;
        steadyTimer.setEnabled(false);
        turnDriver.setEnabled(false);
    }
    // One second of the turn; false when the turn is over and the steady
    // minute has begun.
    bool turnOneStep(BoatState& s) {
        const int n = ++step_;
        if (n >= 14) {
            // The tide runs again at its own strength: the last step of the
            // curve ends 0.7 % above it, which turn after turn would make a
            // 1-knot tide a 100-knot one within the day.
            s.currentSpeed = static_cast<float>(s.currentBaseSpeed);
            turnDriver.setEnabled(false);
            steadyTimer.setEnabled(true);
            return false;
        }
        double dir = s.currentDirection + 180.0 / 13;
        if (dir > 360) dir -= 360;
        s.currentDirection = static_cast<float>(dir);
        s.currentSpeed = static_cast<float>(s.currentBaseSpeed * (0.0223 * n * n - 0.3124 * n + 1.2996));
        return true;
    }

private:
    int step_ = 0; // seconds into the turn
};

} // namespace veltrim
