/*
 * Turns waypoint names into the short IDs the sentences carry. WaypointId makes one name safe and
 * cuts it. RouteWaypointIds gives each route point an ID, reusing the earlier ID of a repeated
 * mark and numbering names that clash after the cut.
 */
#include "nmea/waypoint_ids.hpp"

#include "nmea/nmea_text.hpp"

#include <algorithm>

namespace veltrim {

namespace {

// Trailing spaces are dropped after the cut, so an ID cut just after a word ends on a letter and
// may be shorter than length.
std::string cut(std::string id, std::size_t length) {
    if (id.size() > length) id.resize(length);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

// Name and both coordinates must be exactly equal: the same name a hair away is another waypoint.
bool samePlace(const Position& a, const Position& b) { return a.name == b.name && a.lat == b.lat && a.lon == b.lon; }

} // namespace

std::string WaypointId(std::string_view name) { return cut(SafeNmeaName(name), kWaypointIdLength); }

std::vector<std::string> RouteWaypointIds(const std::vector<Position>& points) {
    std::vector<std::string> ids;
    ids.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Taken by an earlier, different waypoint; the same mark again keeps its ID.
        auto takenByOther = [&](const std::string& id) {
            for (std::size_t k = 0; k < i; ++k)
                if (ids[k] == id && !samePlace(points[k], points[i])) return true;
            return false;
        };
        auto sameMark = std::find_if(points.begin(), points.begin() + std::ptrdiff_t(i),
                                     [&](const Position& p) { return samePlace(p, points[i]); });
        if (sameMark != points.begin() + std::ptrdiff_t(i)) {
            ids.push_back(ids[std::size_t(sameMark - points.begin())]);
            continue;
        }
        const std::string base = WaypointId(points[i].name);
        std::string id = base;
        // The base is cut to make room for the suffix: a taken "Nord Cardi" gives "Nord Card2",
        // and if that is taken too, "Nord Card3".
        for (int n = 2; takenByOther(id); ++n) {
            const std::string suffix = std::to_string(n);
            id = cut(base, kWaypointIdLength - suffix.size()) + suffix;
        }
        ids.push_back(id);
    }
    return ids;
}

} // namespace veltrim
