// EMPANNER: the boat bears away through the run in 65 steps of 50 ms, the
// step sized from the starting wind angle, then finishes in quarter steps
// until its surface wind angle is back within half a degree of where it began
// (at most 4 x 65 quarter steps). Each step is followed by a tick of the run.
#pragma once

#include "helm/helm_boat.hpp"

namespace veltrim {

class Gybe {
public:
    static constexpr int kSteps = 65;
    int ticks = 0;
    float startAngle = 0; // surface wind angle when EMPANNER was pressed

    void start(HelmBoat& boat, TurnStep& turn);
    // One 50 ms step; true when the gybe is over.
    bool advance(HelmBoat& boat, TurnStep& turn);
};

} // namespace veltrim
