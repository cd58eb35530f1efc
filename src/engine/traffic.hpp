// Traffic on the water: the ships around the boat, as their AIS transponders
// describe them, moved by dead reckoning in the boat's simulated time, and
// the closest point of approach between the boat and each of them.
//
// Units: degrees, knots, nautical miles, metres; course and heading are true.
// Positions are double precision with the longitude kept 0..360 east, as the
// boat's (a target steps along its rhumb line once a simulated second, as the
// boat does).
#pragma once

#include "engine/geodesy.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace veltrim {

enum class AisClass { A, B };

// Navigation status of a class A station (the values AIS carries).
inline constexpr int kStatusUnderWayEngine = 0, kStatusAtAnchor = 1, kStatusMoored = 5,
                     kStatusUnderWaySailing = 8, kStatusNotDefined = 15;

struct GeoPoint {
    double lat = 0;
    double lon = 0; // 0..360 east or signed: both are read
};

struct AisTarget {
    std::uint32_t mmsi = 0;   // nine digits
    std::string name;         // at most 20 AIS characters
    std::string callSign;     // at most 7
    std::string destination;  // at most 20
    int shipType = 0;         // 0..99: 30 fishing, 36 sailing, 37 pleasure, 60 passenger, 70 cargo, 80 tanker
    AisClass aisClass = AisClass::A;
    int navigationStatus = kStatusUnderWayEngine; // class A only
    int toBow = 0, toStern = 0, toPort = 0, toStarboard = 0; // metres from the position reference
    float draught = 0;        // metres

    Position position;
    float course = 0;         // over ground; the bow points the same way (no leeway, no set)
    float speed = 0;          // over ground, knots
    float rateOfTurn = 0;     // degrees a minute, positive to starboard
    float bowHeading = -1;    // the true heading where it is not the course (the own ship); -1: along the course
    std::vector<GeoPoint> route; // waypoints followed in turn, then straight on
    std::size_t nextWaypoint = 0;

    int heading() const; // 0..359, whole degrees, halves to even
    bool turning() const;
};

// One second of dead reckoning (or `seconds` of them, one at a time): the
// course turns by the rate of turn or towards the next waypoint of the route,
// then the target steps along its rhumb line. A waypoint closer than one step
// counts as reached.
void AdvanceTarget(AisTarget& target, int seconds = 1);

// The targets, in the order they came.
class Traffic {
public:
    std::vector<AisTarget> targets;

    AisTarget* find(std::uint32_t mmsi);
    const AisTarget* find(std::uint32_t mmsi) const;
    // Adds the target, or replaces the one with the same MMSI in place.
    void put(const AisTarget& target);
    bool remove(std::uint32_t mmsi);
    void advance(int seconds = 1);
    // Bumped at every change of the list or of a target's set values (not
    // at every step): lets a window rebuild only when something was edited.
    std::uint64_t revision = 0;
};

// Range, bearing and the closest point of approach of a target seen from the
// boat, both holding their course and speed. The motion is worked in the
// plane tangent at the boat (exact enough within the few tens of miles where
// a CPA means anything).
struct Approach {
    double range = 0;   // NM
    double bearing = 0; // true, 0..360
    double cpa = 0;     // NM; when the closest point lies behind (TCPA < 0), the range now
    double tcpa = 0;    // minutes from now; negative when the ships draw apart; 0 when they keep station
};

Approach ClosestApproach(const Position& own, double ownCourse, double ownSpeed, const Position& target,
                         double targetCourse, double targetSpeed);

// A dangerous target: its CPA is below the limit and lies ahead within the time limit.
bool Dangerous(const Approach& a, double cpaLimitNm, double tcpaLimitMinutes);

} // namespace veltrim
