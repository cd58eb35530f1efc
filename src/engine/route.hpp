// A route: an ordered list of waypoints sailed leg after leg.
#pragma once

#include "engine/geodesy.hpp"

#include <string>
#include <vector>

namespace veltrim {

struct Route {
    std::string name;
    std::vector<Position> points; // latitudes north, longitudes 0..360 east
};

} // namespace veltrim
