// Positions and navigation on a spherical earth where one minute of arc is one
// nautical mile (60 NM per degree of latitude). Latitudes north positive;
// positions held by the simulator keep the longitude in 0..360 east, in double
// precision: a one-second step at a fraction of a knot still moves the boat.
// Great circles use the atan2 forms and rhumb lines Mercator's stretched
// latitude, both exact on the sphere at every distance and near the poles;
// they are tested against GeographicLib, which is too slow for the tick.
#pragma once

#include <string>

namespace veltrim {

struct Position {
    std::string name; // at most 255 characters
    double lat = 0;
    double lon = 0;

    void set(const std::string& name, double lat, double lon);
};

// One dead-reckoning step along a rhumb line: course C (degrees), distance d
// (NM) from P into Q. A step that would pass a pole goes over it and comes
// down the other side (longitude + 180): then the answer is true, and the
// track beyond points the opposite way.
bool RhumbStep(double C, double d, const Position& P, Position& Q);

// Great-circle distance (NM) and initial bearing (degrees 0..360); arguments in degrees.
double OrthoDistance(double lat1, double lon1, double lat2, double lon2);
double OrthoBearing(double lat1, double lon1, double lat2, double lon2);

struct RhumbResult {
    double distance = 0; // NM
    double course = 0;   // degrees 0..360
};

// Rhumb line from point 1 to point 2, degrees in; distance NM, course degrees.
RhumbResult RhumbTo(double lat1, double lon1, double lat2, double lon2);

// Where a position stands against the great circle of a leg from `from` to
// `to`: the cross-track distance (NM, positive when right of the track, where
// a pilot steers left), the distance run along the leg from `from` (NM,
// negative behind it), and the leg's length.
struct LegPosition {
    double crossTrack = 0, alongTrack = 0, legLength = 0;
};
LegPosition PositionOnLeg(const Position& from, const Position& to, double lat, double lon);

} // namespace veltrim
