// AUTO: the heading steps asked with +1/-1/+10/-10 add up while the user
// presses, then the autopilot turns by their sum, half a degree each 50 ms,
// and stops within half a degree of the target. Presses during the turn move
// its target; a request that sums to zero turns nothing. In NAV the plotter
// sets the target through the same turn.
#pragma once

#include "helm/helm_boat.hpp"

namespace veltrim {

class Autopilot {
public:
    float request = 0; // degrees asked, starboard positive
    float base = 0;    // heading when the turn began

    void turnBy(float degrees) { request += degrees; }
    void clear() { request = 0; }
    // The turn begins from the present heading.
    void begin(const HelmBoat& boat, TurnStep& turn);
    // NAV: the target is a heading given from outside (the plotter), reached
    // the shorter way from the present heading. False when the boat already
    // heads within half a degree of it: nothing to turn.
    bool steerTo(const HelmBoat& boat, TurnStep& turn, double headingTrue);
    // One 50 ms step; true when the heading has reached the target.
    bool advance(HelmBoat& boat, TurnStep& turn);
};

} // namespace veltrim
