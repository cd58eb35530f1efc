// A route sailed leg after leg: which waypoint the boat sails to, and when
// the next leg starts (after three seconds in the arrival circle, so that RMB
// and APB say "arrived" at least once).
#pragma once

#include "engine/route.hpp"
#include "nmea/waypoint_ids.hpp"

#include <string>
#include <utility>

namespace veltrim {

class RouteFollower {
public:
    Route route;
    std::vector<std::string> ids; // the waypoints' IDs, chosen when the route is taken
    int leg = -1; // index of the waypoint sailed to; -1 without a route

    bool active() const { return leg >= 0; }
    bool hasNext() const { return active() && leg + 1 < int(route.points.size()); }
    bool hasPrevious() const { return leg > 0; }
    void take(Route r) {
        route = std::move(r);
        ids = RouteWaypointIds(route.points);
    }
    void clear() {
        leg = -1;
        route = {};
        ids.clear();
    }
    void setLeg(int index) {
        leg = index;
        secondsArrived_ = 0;
    }
    const Position& destination() const { return route.points[std::size_t(leg)]; }
    // The leg's start: the previous waypoint; none on the first leg (the boat's position).
    const Position* origin() const { return leg > 0 ? &route.points[std::size_t(leg) - 1] : nullptr; }
    // "Nord → Goury, 2/5", as the waypoint box's title shows it.
    std::string legText() const {
        const Position* from = origin();
        return (from ? from->name : std::string("position")) + " → " + destination().name + ", " +
               std::to_string(leg + 1) + "/" + std::to_string(route.points.size());
    }
    // Once a simulated second: true when the boat has been in the arrival
    // circle long enough for the next leg to start.
    bool arrivalHeld(bool arrived) {
        if (!active() || !arrived) {
            secondsArrived_ = 0;
            return false;
        }
        return ++secondsArrived_ > 3;
    }

private:
    int secondsArrived_ = 0;
};

} // namespace veltrim
