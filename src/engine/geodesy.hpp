// Positions and navigation on a spherical earth where one minute of arc is one
// nautical mile (60 NM per degree of latitude). Latitudes north positive;
// positions held by the simulator keep the longitude in 0..360 east.
#pragma once

#include <string>

namespace veltrim {

struct TPos_elem {
    std::string nom; // at most 255 characters
    float lat = 0;
    float long_ = 0; // "long" is a C++ keyword

    // The two coded-coordinate texts are always passed empty: the numbers are used.
    void Init(const std::string& nm, const std::string& slat, const std::string& slg, double lt,
              double lg);
};

// One dead-reckoning step along a rhumb line: course C (degrees), distance d
// (NM) from P into Q.
void RhumbStep(double C, double d, const TPos_elem& P, TPos_elem& Q);

// Great-circle distance (NM) and initial bearing (degrees); arguments in degrees.
double OrthoDistance(double lat1, double lon1, double lat2, double lon2);
double OrthoBearing(double lat1, double lon1, double lat2, double lon2);

struct RhumbResult {
    double distance = 0; // NM
    double course = 0;   // radians 0..2 pi (RhumbSolve) or degrees (RhumbTo)
};

// Rhumb line from point 1 to point 2, degrees in; distance NM, course degrees.
RhumbResult RhumbTo(double lat1, double lon1, double lat2, double lon2);

// All angles in radians: latitude and longitude differences, start and end latitude.
RhumbResult RhumbSolve(double dphi, double dlam, double phi1, double phi2);

} // namespace veltrim
