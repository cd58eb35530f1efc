// A simulator in a fixed state, its NMEA module and a fixed clock: every
// sentence built from it is known in advance.
#pragma once

#include "session/simulator.hpp"
#include "nmea/emission.hpp"

#include <string>
#include <vector>

struct GoldenState {
    veltrim::VirtualScheduler scheduler;
    veltrim::Simulator sim{scheduler};
    veltrim::ManualClock clock{{2026, 3, 7, 14, 5, 9, 42}};
    veltrim::NmeaModule nmea{sim, clock};
    std::vector<std::string> sent;

    GoldenState() {
        sim.FormCreate();
        nmea.gen.emit = [this](const std::string& s) { sent.push_back(s); };
        auto& s = sim.st;
        s.leewayAngle = -2;
        s.courseThroughWater = 121.456f; // true heading 123.456
        s.headingTrue = 123.456f;
        s.reciprocalHeading = 303.456f;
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
        s.currentPosition.Init("", "", "", 51.0625, 12.375);
        s.speedOverGround = 6.5f;
        s.courseOverGround = 45.25f;
        s.boatSpeed = 5.5f;
        s.waypoint.Init("Att_Dover", "", "", 51.125, 1.3125);
        s.distanceToWaypoint = 40.5f;
        s.rhumbDistance = 40.75f;
        s.bearingToWaypoint = 287.25f;
        s.firstBearingToWaypoint = 290.5f;
        s.waypointClosingVelocity = 3.25f;
        s.timeToWaypoint = 1.253f;
        s.currentSpeed = 0;
        s.waterTemperature = 13;
        sim.param.tuOffsetHours = 1.5;
    }

    // All three builders, in the order of the emission cycle.
    std::vector<std::string> all() {
        sent.clear();
        auto now = clock.now();
        nmea.gen.BuildDepthHeadingWind(sim.navigation(), now, sim.param.tuOffsetHours);
        nmea.gen.BuildPosition(sim.navigation(), now, sim.param.tuOffsetHours);
        nmea.gen.BuildWaypointSpeed(sim.navigation(), now, sim.param.tuOffsetHours);
        return sent;
    }
};
