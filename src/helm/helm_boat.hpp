// What the helm may do with the boat: read its state, turn it, set heading
// and speed, ask the polar, and run one tick of the simulation. The session
// implements it (its turns and ticks also refresh the read-outs); tests use a
// bare boat.
#pragma once

#include "engine/boat.hpp"

#include <cmath>

namespace veltrim {

class HelmBoat {
public:
    virtual ~HelmBoat() = default;
    virtual const BoatState& state() const = 0;
    // Turns the heading by `step` degrees and updates the apparent wind.
    virtual void turn(float step, bool toStarboard) = 0;
    virtual void setHeading(float headingTrue) = 0;
    virtual void setCourseThroughWater(float course) = 0;
    virtual void setBoatSpeed(float knots) = 0;
    virtual void speedFromPolar() = 0;
    virtual float polarSpeed(double windAngle, double windSpeed) = 0;
    virtual double firstPolarAngle() const = 0;
    // The best close-hauled angle and speed for the present surface wind.
    virtual void updateBestCloseHauled() = 0;
    virtual TackSide tack() = 0;
    // One tick of the run: 1/20 s of simulated time.
    virtual void tick() = 0;
};

// Which side the surface wind blows over: true for starboard. A tack or a
// gybe has ended when this has changed.
inline bool SurfaceWindOnStarboard(const BoatState& s) {
    return std::remainder(double(s.surfaceWind.direction) - s.headingTrue, 360.0) > 0;
}

// The step through which every timed turn moves the heading: its size in
// degrees and its side. An approach, a tack and a gybe share it in turn.
struct TurnStep {
    float step = 0.5f;
    bool toStarboard = true;
};

} // namespace veltrim
