// The "Polaire" window: its geometry (curves, marks, the boat's point) from
// the polar, and the window opened from the menu following the run.
#include "app_fixture.hpp"
#include "engine/boat.hpp"
#include "ui/main_window.hpp"
#include "ui/polar_diagram.hpp"

#include <QAction>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

Polar shippedPolar(const char* file) {
    Polar p;
    const std::string err = p.LoadFile(std::string(VELTRIM_TEST_DATA) + "/../../resources/DefPolars/" + file);
    EXPECT_EQ(err, "") << file;
    return p;
}

// The index of an angle among the diagram's samples.
int angleIndex(const PolarDiagram& d, double angle) {
    for (std::size_t k = 0; k < d.angles.size(); ++k)
        if (d.angles[k] == angle) return int(k);
    ADD_FAILURE() << "no sample at " << angle;
    return 0;
}

double distance(PlotPoint a, PlotPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The speed of a curve at any angle, between its samples.
double speedOn(const PolarDiagram& d, const PolarCurve& c, double angle) {
    for (std::size_t k = 1; k < d.angles.size(); ++k)
        if (angle <= d.angles[k]) {
            const double t = (angle - d.angles[k - 1]) / (d.angles[k] - d.angles[k - 1]);
            return c.speeds[k - 1] + t * (c.speeds[k] - c.speeds[k - 1]);
        }
    return c.speeds.back();
}

} // namespace

// Cells of First31_7.pol, read off the file: each lands on its wind's curve,
// at its radius along its angle off the wind (wind at the top, clockwise).
TEST(PolarDiagram, FileValuesLandAtTheirRadiusAndAngle) {
    const Polar polar = shippedPolar("First31_7.pol");
    const PolarDiagram d = BuildPolarDiagram(polar, 12, std::nullopt, 600, 560);
    ASSERT_EQ(d.curves.size(), 10u);
    struct Cell {
        double angle, wind, knots;
    } cells[] = {{30, 4, 1.46}, {30, 30, 3.15}, {35, 6, 2.67}, {35, 25, 4.33}};
    const auto& winds = polar.table().polarWindSpeeds;
    for (const Cell& c : cells) {
        const int column = int(std::find(winds.begin(), winds.end(), c.wind) - winds.begin());
        ASSERT_LT(column, 10);
        const PolarCurve& curve = d.curves[column];
        EXPECT_EQ(curve.windSpeed, c.wind);
        const int k = angleIndex(d, c.angle);
        EXPECT_NEAR(curve.speeds[k], c.knots, 1e-4) << c.angle << "° " << c.wind << " kn";
        const PlotPoint p = curve.points[k];
        EXPECT_NEAR(distance(p, d.centre), c.knots * d.pixelsPerKnot, 1e-3);
        // Clockwise from the top, y down: right of the axis, above the centre under 90°.
        EXPECT_NEAR(std::atan2(p.x - d.centre.x, d.centre.y - p.y) * 180 / M_PI, c.angle, 1e-6);
    }
    // Beam on, the point lies level with the boat; dead downwind, straight below.
    const int beam = angleIndex(d, 90), run = angleIndex(d, 180);
    EXPECT_NEAR(d.curves[5].points[beam].y, d.centre.y, 1e-9);
    EXPECT_GT(d.curves[5].points[beam].x, d.centre.x);
    EXPECT_NEAR(d.curves[5].points[run].x, d.centre.x, 1e-9);
    EXPECT_GT(d.curves[5].points[run].y, d.centre.y);
}

// The red curve is the present wind's: a column's own when the wind is one,
// else between the two columns around it, where the boat would sail.
TEST(PolarDiagram, PresentCurveFollowsTheWind) {
    Polar polar = shippedPolar("J122.pol");
    struct Case {
        double wind;
        int nearest;         // the nearest column
        int below, above;    // the columns around it
    } cases[] = {{12, 4, 4, 4}, {11, 3, 3, 4}, {13.5, 5, 4, 5}, {22.5, 7, 7, 8}, {30, 9, 9, 9}};
    for (const Case& c : cases) {
        const PolarDiagram d = BuildPolarDiagram(polar, c.wind, std::nullopt, 600, 560);
        EXPECT_EQ(d.nearestColumn, c.nearest) << c.wind;
        EXPECT_EQ(d.present.windSpeed, c.wind);
        for (double angle : {40.0, 52.0, 90.0, 135.0, 165.0}) {
            const int k = angleIndex(d, angle);
            const double v = d.present.speeds[k];
            EXPECT_NEAR(v, polar.BoatSpeed(angle, c.wind), 1e-6) << c.wind << " kn at " << angle;
            const double lo = d.curves[c.below].speeds[k], hi = d.curves[c.above].speeds[k];
            EXPECT_GE(v, std::min(lo, hi) - 1e-6) << c.wind << " kn at " << angle;
            EXPECT_LE(v, std::max(lo, hi) + 1e-6) << c.wind << " kn at " << angle;
            if (c.below == c.above) {
                EXPECT_NEAR(v, lo, 1e-6);
            }
            // Halfway between 10 and 12 knots, halfway between their speeds.
            if (c.wind == 11) {
                EXPECT_NEAR(v, (lo + hi) / 2, 1e-4);
            }
        }
    }
    // At 60 %, the curves shrink with the polar as the boat sails it.
    polar.polarPercent = 60;
    const PolarDiagram d = BuildPolarDiagram(polar, 12, std::nullopt, 600, 560);
    EXPECT_NEAR(d.curves[0].speeds[angleIndex(d, 30)], 0.6 * 1.88, 1e-4);
}

// The marks are the angles the helm and the skipper use: the best VMG upwind
// and downwind along the present curve, and the engine's own close-hauled.
TEST(PolarDiagram, BestAnglesAreTheEnginesAndTheBestVmg) {
    for (const char* file : {"First31_7.pol", "J122.pol", "Croiseur9m.pol"})
        for (double wind : {5.0, 9.0, 14.0, 22.0, 28.0}) {
            Polar polar = shippedPolar(file);
            const PolarDiagram d = BuildPolarDiagram(polar, wind, std::nullopt, 600, 560);
            BoatState st;
            Boat boat(st, polar);
            boat.updateBestCloseHauled(wind);
            EXPECT_FLOAT_EQ(d.closeHauled.angle, st.bestCloseHauledAngle) << file << " " << wind;
            EXPECT_NEAR(d.closeHauled.speed, st.bestCloseHauledSpeed, 1e-4);
            double upwind = 0, downwind = 0;
            for (std::size_t k = 0; k < d.angles.size(); ++k) {
                const double vmg = d.present.speeds[k] * std::cos(d.angles[k] * M_PI / 180);
                upwind = std::max(upwind, vmg);
                if (d.angles[k] >= 90) downwind = std::max(downwind, -vmg);
            }
            const auto vmgOf = [](const PolarMark& m) { return m.speed * std::cos(m.angle * M_PI / 180); };
            EXPECT_GE(vmgOf(d.closeHauled), upwind - 1e-3) << file << " " << wind;
            EXPECT_GE(-vmgOf(d.running), downwind - 1e-3) << file << " " << wind;
            EXPECT_GE(d.running.angle, 90);
            EXPECT_LE(d.running.angle, 180);
            // Each mark sits on the red curve.
            EXPECT_NEAR(d.running.speed, speedOn(d, d.present, d.running.angle), 1e-3);
            EXPECT_NEAR(distance(d.running.at, d.centre), d.running.speed * d.pixelsPerKnot, 1e-6);
        }
}

// The half-polar, its rings and its labels' margin fit the plot at any size;
// the outer ring holds every curve.
TEST(PolarDiagram, FitsThePlot) {
    const Polar polar = shippedPolar("J122.pol");
    for (QSize size : {QSize(610, 560), QSize(350, 440), QSize(900, 300)}) {
        const double margin = 30;
        const PolarDiagram d =
            BuildPolarDiagram(polar, 30, BoatOnPolar{-120, 7.5}, size.width(), size.height(), margin);
        ASSERT_FALSE(d.rings.empty());
        const double outer = d.rings.back() * d.pixelsPerKnot;
        EXPECT_GE(d.centre.y - outer, margin - 1e-9) << size.width();
        EXPECT_LE(d.centre.y + outer, size.height() - margin + 1e-9) << size.width();
        EXPECT_LE(d.centre.x + outer, size.width() - margin + 1e-9) << size.width();
        EXPECT_GE(d.centre.x, 2 * margin - 1e-9);
        for (const PolarCurve& c : d.curves)
            for (double v : c.speeds) EXPECT_LE(v, d.rings.back());
        // The boat on the port tack shows on the same half, 120° off the wind.
        ASSERT_TRUE(d.boat);
        EXPECT_DOUBLE_EQ(d.boat->angle, 120);
        EXPECT_GT(d.boat->at.x, d.centre.x);
        EXPECT_GT(d.boat->at.y, d.centre.y);
    }
}

namespace {

struct PolarPlotWindow : ::testing::Test {
    TestFolders dirs;
    AppInstance a{dirs.folders};
    std::unique_ptr<MainWindow> w;

    void SetUp() override {
        a.app.Create();
        w = std::make_unique<MainWindow>(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
        w->refreshTimer.stop();
        w->show();
    }
    void seconds(double s) {
        a.scheduler.advance(std::llround(s * 1000));
        w->refresh();
    }
};

} // namespace

// Opened from the menu, the window shows the present wind's curve and, once
// the boat sails, her point on that curve, following her as the window
// refreshes: with a current the polar reads the wind over the water.
TEST_F(PolarPlotWindow, OpensFromTheMenuAndFollowsTheBoat) {
    QAction* menu = nullptr;
    for (QAction* act : w->findChildren<QAction*>())
        if (act->objectName() == "MenuPolaire") menu = act;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), "Polaire");
    a.app.setVariations(Variations::None);
    a.app.setWind(14, 20);
    a.app.setCurrent(2, 300);
    menu->trigger();
    ASSERT_TRUE(w->polarView->isVisible());
    EXPECT_EQ(w->polarView->windowTitle(), "Polaire");
    const PolarDiagram& before = w->polarView->plot()->diagram();
    EXPECT_FALSE(before.boat); // nothing sails yet
    EXPECT_EQ(before.present.windSpeed, 14);
    a.app.start();
    seconds(5);
    const veltrim::Run& sim = a.app.sim;
    ASSERT_NE(sim.st.surfaceWind.speed, sim.st.trueWindSpeed);
    const PolarDiagram& d = w->polarView->plot()->diagram();
    EXPECT_FLOAT_EQ(d.present.windSpeed, sim.st.surfaceWind.speed);
    ASSERT_TRUE(d.boat);
    EXPECT_NEAR(d.boat->speed, sim.st.boatSpeed, 1e-6);
    EXPECT_NEAR(d.boat->speed, speedOn(d, d.present, d.boat->angle), 0.01);
    // The autopilot turns 40° to port: the point moves with the next refresh.
    const double angleBefore = d.boat->angle;
    a.app.turnBy(-40);
    seconds(10);
    ASSERT_TRUE(w->polarView->plot()->diagram().boat);
    EXPECT_GT(std::fabs(w->polarView->plot()->diagram().boat->angle - angleBefore), 20);
    // Painted: the present curve in red, the boat's blue point where the
    // diagram puts it.
    PolarPlot* plot = w->polarView->plot();
    QImage img(plot->size(), QImage::Format_RGB32);
    plot->render(&img);
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) red += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(red, 200);
    const PlotPoint boat = plot->diagram().boat->at;
    EXPECT_EQ(img.pixel(int(std::lround(boat.x)), int(std::lround(boat.y))) & 0xFFFFFF, 0x0000FFu);
}
