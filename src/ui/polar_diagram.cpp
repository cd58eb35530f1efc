#include "ui/polar_diagram.hpp"

#include "engine/boat.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

// Rings at whole knots: every knot for a slow boat, every two or five for
// faster ones, so that a few rings carry labels that can be read.
double ringStepFor(double maxSpeed) {
    if (maxSpeed <= 6) return 1;
    if (maxSpeed <= 16) return 2;
    return 5;
}

} // namespace

PlotPoint PolarDiagram::place(double angle, double speed) const {
    const double r = speed * pixelsPerKnot;
    return {centre.x + r * std::sin(angle * kRad), centre.y - r * std::cos(angle * kRad)};
}

PolarDiagram BuildPolarDiagram(const Polar& source, double windSpeed, std::optional<BoatOnPolar> boat, double width,
                               double height, double margin) {
    // A copy: the curves go round to 180 degrees, past the last row of some
    // polars, and the window must not be told so at each refresh.
    Polar polar = source;
    polar.onMessage = nullptr;
    if (!std::isfinite(windSpeed) || windSpeed < 0) windSpeed = 0;

    PolarDiagram d;
    for (int a = 0; a <= 180; ++a) d.angles.push_back(a);
    for (double a : polar.table().polarAngles) d.angles.push_back(a);
    std::sort(d.angles.begin(), d.angles.end());
    d.angles.erase(std::unique(d.angles.begin(), d.angles.end()), d.angles.end());
    const int n = int(d.angles.size());

    auto curveAt = [&](double ws) {
        PolarCurve c;
        c.windSpeed = ws;
        std::vector<float> v(n);
        polar.BoatSpeeds(d.angles.data(), n, ws, v.data());
        c.speeds.assign(v.begin(), v.end());
        return c;
    };
    const std::vector<double>& winds = polar.table().polarWindSpeeds;
    for (double ws : winds) d.curves.push_back(curveAt(ws));
    d.present = curveAt(windSpeed);
    for (int k = 0; k < int(winds.size()); ++k)
        if (d.nearestColumn < 0 || std::fabs(winds[k] - windSpeed) < std::fabs(winds[d.nearestColumn] - windSpeed))
            d.nearestColumn = k;

    // The best angles as the helm and the skipper find them.
    BoatState scratch;
    Boat engine(scratch, polar);
    const auto [closeSpeed, closeAngle] = engine.searchBestCloseHauled(windSpeed);
    d.closeHauled.angle = closeAngle;
    d.closeHauled.speed = closeSpeed;
    d.running.angle = BestRunningAngle(polar, windSpeed);
    d.running.speed = polar.BoatSpeed(d.running.angle, windSpeed);

    double maxSpeed = 0;
    for (const PolarCurve& c : d.curves)
        for (double v : c.speeds) maxSpeed = std::max(maxSpeed, v);
    for (double v : d.present.speeds) maxSpeed = std::max(maxSpeed, v);
    if (boat && std::isfinite(boat->speed)) maxSpeed = std::max(maxSpeed, boat->speed);
    d.ringStep = ringStepFor(maxSpeed);
    const double outer = std::max(d.ringStep, std::ceil(maxSpeed / d.ringStep - 1e-9) * d.ringStep);
    for (double r = d.ringStep; r <= outer + 1e-9; r += d.ringStep) d.rings.push_back(r);

    // The half-disk of the outer ring, as large as the plot allows, with
    // twice the margin on the left for the ring labels along the wind axis.
    const double left = 2 * margin;
    const double room = std::max(1.0, std::min((width - left - margin) / outer, (height - 2 * margin) / (2 * outer)));
    d.pixelsPerKnot = room;
    d.centre = {left + std::max(0.0, (width - left - margin - outer * room) / 2), height / 2};

    auto placeAll = [&](PolarCurve& c) {
        c.points.clear();
        for (int k = 0; k < n; ++k) c.points.push_back(d.place(d.angles[k], c.speeds[k]));
    };
    for (PolarCurve& c : d.curves) placeAll(c);
    placeAll(d.present);
    d.closeHauled.at = d.place(d.closeHauled.angle, d.closeHauled.speed);
    d.running.at = d.place(d.running.angle, d.running.speed);
    if (boat && std::isfinite(boat->windAngle) && std::isfinite(boat->speed)) {
        PolarMark m;
        m.angle = std::clamp(std::fabs(std::remainder(boat->windAngle, 360.0)), 0.0, 180.0);
        m.speed = std::max(0.0, boat->speed);
        m.at = d.place(m.angle, m.speed);
        d.boat = m;
    }
    return d;
}

} // namespace veltrim
