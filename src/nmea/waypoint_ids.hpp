// The IDs waypoints go out under. A waypoint's ID is chosen once, when the
// waypoint or its route is set, and every sentence that names it (RMB, APB,
// BWC, BWR, WCV, WNC, ZTG, WPL, RTE) carries that same ID for the whole run:
// a plotter makes a new waypoint for each spelling it sees.
#pragma once

#include "engine/geodesy.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrim {

// Short enough for every sentence that carries it, two of them in RMB and
// WNC, with the other fields at their widest (those give up decimals).
inline constexpr std::size_t kWaypointIdLength = 10;

// The name made safe for NMEA (accents dropped, reserved characters as "_"),
// cut to kWaypointIdLength characters, with no trailing space.
std::string WaypointId(std::string_view name);

// One ID a waypoint of the route: its WaypointId, except that two different
// waypoints never share one ("Nord Cardinal" and "Nord Cardinal 2" give
// "Nord Cardi" and "Nord Card2"). A mark rounded twice (same name, same
// place) keeps one ID.
std::vector<std::string> RouteWaypointIds(const std::vector<Position>& points);

} // namespace veltrim
