// "Venir au meilleur près": the boat luffs up a degree at a time (or bears
// away 0.4 degree at a time) until its surface wind angle is within 0.3
// degree of the polar's best VMG angle, or has just passed it (it is then
// within one step of it); it gives up after a minute where it is. Each step
// is followed by a tick of the run. A tack begins with it.
#pragma once

#include "helm/helm_boat.hpp"

namespace veltrim {

class CloseHauledApproach {
public:
    static constexpr float kTolerance = 0.3f; // degrees
    static constexpr int kMaxSteps = 600;     // a minute of 100 ms steps

    enum class Progress {
        Turning,   // a step was taken
        Near,      // a step was taken, within 3 degrees of the target
        Reached,   // within the tolerance: the approach is over
        TackSwing, // (in a tack) the approach is over: the swing through the wind begins
    };

    bool bearingAway = false; // the target lies further off the wind than the boat
    float fineStep = 0.01f;
    int steps = 0;
    float lastGap = 0; // wind angle less the best angle before the last step

    void start(HelmBoat& boat, TurnStep& turn);
    Progress advance(HelmBoat& boat, TurnStep& turn, bool partOfTack);
};

} // namespace veltrim
