// What the "Polaire" window draws, worked out without Qt: the half-polar of
// the boat, wind at the top and the angle off the wind turning clockwise
// from 0 to 180 degrees, the boat speed as the radius. One curve per wind
// column of the polar file, the curve at the present wind (between two
// columns when the wind lies between them), the best close-hauled and
// running angles at that wind, and the boat where she sails now.
//
// Points are in the plot's pixels, y down, from a centre placed so that the
// whole half-polar and its labels fit the size given.
#pragma once

#include "engine/polar.hpp"

#include <optional>
#include <vector>

namespace veltrim {

struct PlotPoint {
    double x = 0, y = 0;
};

struct PolarCurve {
    double windSpeed = 0;           // knots
    std::vector<double> speeds;     // knots, one per angle of PolarDiagram::angles
    std::vector<PlotPoint> points;  // the same, in pixels
};

// A point of the diagram named by its angle off the wind and its speed.
struct PolarMark {
    double angle = 0; // degrees off the wind, 0..180
    double speed = 0; // knots
    PlotPoint at;
};

struct PolarDiagram {
    PlotPoint centre;           // the boat, origin of every radius
    double pixelsPerKnot = 0;
    double ringStep = 1;        // knots between two speed rings
    std::vector<double> rings;  // knots, the outermost holds every curve
    std::vector<double> angles; // degrees off the wind, each curve sampled at these
    std::vector<PolarCurve> curves; // one per wind column, lightest first
    PolarCurve present;         // at the present wind
    int nearestColumn = -1;     // the column whose wind is nearest the present one
    PolarMark closeHauled, running; // best angles at the present wind
    std::optional<PolarMark> boat;  // the boat now, when she sails

    // Where a speed at an angle off the wind lies.
    PlotPoint place(double angle, double speed) const;
};

// The boat's point on the diagram: her true wind angle (0..180, either tack)
// and her speed through the water.
struct BoatOnPolar {
    double windAngle = 0, speed = 0;
};

// The diagram of `polar` (its percentage applied, as the boat sails it) at
// the wind `windSpeed` (knots; the wind the polar reads, over the water), for
// a plot of `width` x `height` pixels with `margin` pixels kept clear all round
// for the labels.
PolarDiagram BuildPolarDiagram(const Polar& polar, double windSpeed, std::optional<BoatOnPolar> boat,
                               double width, double height, double margin = 30);

} // namespace veltrim
