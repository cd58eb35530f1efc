// VIRER: the boat first comes to its best close-hauled angle, then swings
// through the wind in one-degree steps, slowing towards head-to-wind speed
// inside the polar's first angle and gathering way again on the new tack. It
// ends on the new tack once its surface wind angle is back to where it began
// (within half a degree) or past it: a leeway that jumps between two steps
// cannot make it go round again. At most 28 s of swing.
#pragma once

#include "helm/close_hauled_approach.hpp"

namespace veltrim {

class Tack {
public:
    int ticks = 0;            // steps since VIRER, the approach included
    int totalSteps = 0;       // twice the starting wind angle: the whole swing
    int stallTick = 0;        // when the bow passes the polar's first angle
    float startAngle = 0;     // surface wind angle when VIRER was pressed
    float headToWindSpeed = 0, firstPolarAngleSpeed = 0;
    bool startedOnStarboard = false; // the surface wind's side when VIRER was pressed
    int swingSteps = 0;
    static constexpr int kMaxSwingSteps = 280; // 100 ms each
    CloseHauledApproach approach;

    void start(HelmBoat& boat, TurnStep& turn);
    // One 100 ms step of the approach that begins the tack; its steps count
    // in the tack's ticks.
    CloseHauledApproach::Progress advanceApproach(HelmBoat& boat, TurnStep& turn);
    // The swing through the wind, after the approach.
    void beginSwing(HelmBoat& boat, TurnStep& turn);
    // One 100 ms step of the swing; true when the tack is over.
    bool advanceSwing(HelmBoat& boat, TurnStep& turn);

private:
    bool over(const BoatState& s) const;
};

} // namespace veltrim
