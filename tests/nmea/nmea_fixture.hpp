// A fixed navigation state, a generator and a fixed clock: every sentence
// built from it is known in advance.
#pragma once

#include "engine/clock.hpp"
#include "nmea/generator.hpp"
#include "nmea/waypoint_ids.hpp"

#include <string>
#include <vector>

struct GoldenState {
    veltrim::NavigationSnapshot s;
    veltrim::ManualClock clock{{2026, 3, 7, 14, 5, 9, 42}};
    veltrim::NmeaGenerator gen;
    double tuOffsetHours = 1.5;
    std::vector<std::string> sent;

    GoldenState() {
        gen.emit = [this](const std::string& sentence) { sent.push_back(sentence); };
        s.leewayAngle = -2;
        s.courseThroughWater = 121.456f; // true heading 123.456
        s.starboardTack = false;         // wind from 020 on a heading of 123: port
        s.magneticDeclination = 1.5f;
        s.declinationHemisphere = 'E';
        s.waterDepth = 12.64f;
        s.transducerOffset = 0.3f;
        s.keelOffset = 1.6f;
        s.apparentWindAngle360 = 330.5f;
        s.apparentWindAngle = 29.5f;
        s.apparentWind = {12.3f, 93.0f};
        s.trueWindDirection = 20;
        s.trueWindSpeed = 10;
        s.currentPosition.set("", 51.0625, 12.375);
        s.speedOverGround = 6.5f;
        s.courseOverGround = 45.25f;
        s.boatSpeed = 5.5f;
        s.waypoint.set("Att_Dover", 51.125, 1.3125);
        s.distanceToWaypoint = 40.5f;
        s.rhumbDistance = 40.75f;
        s.rhumbBearing = 287.5f;
        s.bearingToWaypoint = 287.25f;
        s.firstBearingToWaypoint = 290.5f;
        s.waypointClosingVelocity = 3.25f;
        // A leg from Cherbourg, the boat 0.42 NM right of its track.
        s.originWaypoint.set("Cherbourg", 49.65, 358.37);
        s.crossTrackError = 0.42;
        s.legLength = 45.5;
        s.timeToWaypoint = 1.253f;
        s.waterTemperature = 13;
        s.headingToSteerMagnetic = 287.5 - 1.5; // no current: the bearing, magnetic
        s.waypointId = "Att_Dover";
        s.originId = "Cherbourg";
    }

    // A waypoint of another name, with the ID it goes out under.
    void nameWaypoint(const std::string& name) {
        s.waypoint.name = name;
        s.waypointId = veltrim::WaypointId(name);
    }

    // All three builders, in the order of the emission cycle.
    std::vector<std::string> all() {
        sent.clear();
        auto now = clock.now();
        gen.build(veltrim::SentenceGroup::DepthHeadingWind, s, now, tuOffsetHours);
        gen.build(veltrim::SentenceGroup::Position, s, now, tuOffsetHours);
        gen.build(veltrim::SentenceGroup::WaypointSpeed, s, now, tuOffsetHours);
        return sent;
    }
};
