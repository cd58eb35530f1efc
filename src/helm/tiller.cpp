/*
 * Turns the bar into a heading change, with course through water at heading plus leeway, and steps
 * the bar back to amidships by one.
 */
#include "helm/tiller.hpp"

#include <cmath>

namespace veltrim {

void Tiller::steer(HelmBoat& boat, float bar) {
    position = bar;
    // Bar 20 at heading 100 gives 95.
    double h = double(boat.state().headingTrue) - (position - kAmidships);
    if (h > 360) h -= 360;
    boat.setHeading(static_cast<float>(h));
    boat.setCourseThroughWater(static_cast<float>(h + boat.state().leewayAngle));
}

bool Tiller::notchTowardsAmidships(bool first) {
    if (!first && std::fabs(position - kAmidships) < 0.5f) {
        position = kAmidships;
        return true;
    }
    position += position > kAmidships ? -1 : 1;
    return false;
}

} // namespace veltrim
