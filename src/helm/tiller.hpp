// STDBY: the tiller bar, 0 to 30 with 15 amidships. Once a simulated second
// the bow turns by the bar's offset from amidships, to port when the bar is
// pushed above 15. Back under autopilot the bar returns to amidships one notch
// at a time.
#pragma once

#include "helm/helm_boat.hpp"

namespace veltrim {

class Tiller {
public:
    static constexpr float kAmidships = 15;
    float position = kAmidships;

    // The bar as the user holds it, applied for this second.
    void steer(HelmBoat& boat, float bar);
    // One notch back towards amidships, every 200 ms; true once there (the bar
    // then rests at 15). The first notch, given at once, always moves.
    bool notchTowardsAmidships(bool first);
};

} // namespace veltrim
