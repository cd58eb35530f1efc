// EMPANNER: the boat bears away through the run in 63 steps of 50 ms, the
// step sized from the starting wind angle, then finishes in quarter steps
// until, on the new gybe, its surface wind angle is back to where it began
// (within half a degree) or past it; the whole gybe stays within 15 s. Each
// step is followed by a tick of the run.
#pragma once

#include "helm/helm_boat.hpp"

namespace veltrim {

class Gybe {
public:
    static constexpr int kSteps = 65;
    static constexpr int kMaxQuarterSteps = 230; // with the 63 first steps, under 15 s of ticks
    int ticks = 0;
    float startAngle = 0; // surface wind angle when EMPANNER was pressed
    bool startedOnStarboard = false;

    void start(HelmBoat& boat, TurnStep& turn);
    // One 50 ms step; true when the gybe is over.
    bool advance(HelmBoat& boat, TurnStep& turn);

private:
    bool over(const BoatState& s) const;
};

} // namespace veltrim
