// The whole loop with a plotter: the test plays the plotter on a real TCP
// connection, reads RMC, works out APB to its waypoint with its own geometry
// (GeographicLib on the simulator's sphere of 60 NM per degree), sends it
// back, and the simulator in NAV steers the boat there through the current.
#include "config/app_fixture.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

using namespace veltrim;

namespace {

constexpr double kMetresPerNm = 1852;
constexpr double kPi = 3.14159265358979323846;
// A sphere whose degree is 60 NM.
const double kRadius = 60 * kMetresPerNm * 180 / kPi;

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> f;
    std::stringstream in(s.substr(0, s.find('*')));
    for (std::string x; std::getline(in, x, ',');) f.push_back(x);
    return f;
}

// ddmm.mmmm + hemisphere to signed degrees.
double degrees(const std::string& v, const std::string& hemisphere) {
    const double x = std::stod(v);
    const double d = std::floor(x / 100) + std::fmod(x, 100) / 60;
    return hemisphere == "S" || hemisphere == "W" ? -d : d;
}

std::string framed(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

double norm360(double a) {
    a = std::fmod(a, 360);
    return a < 0 ? a + 360 : a;
}

// The plotter: a leg from where the boat was when the route was activated
// to the waypoint, and a steering law of its own: the great-circle bearing,
// turned back towards the track by 600° per NM of cross-track (at most 45°).
struct Plotter {
    GeographicLib::Geodesic geodesic{kRadius, 0};
    GeographicLib::Rhumb rhumb{kRadius, 0};
    double wLat, wLon;
    std::optional<std::pair<double, double>> origin;

    struct Fix {
        double distanceNm, crossTrackNm;
        std::string apb;
    };
    Fix fix(double lat, double lon, double declination) {
        if (!origin) origin = {lat, lon};
        double s12, azi1, azi2, legLength, legAzimuth, a2, fromOrigin, fromOriginAzimuth, a3;
        geodesic.Inverse(lat, lon, wLat, wLon, s12, azi1, azi2);
        geodesic.Inverse(origin->first, origin->second, wLat, wLon, legLength, legAzimuth, a2);
        geodesic.Inverse(origin->first, origin->second, lat, lon, fromOrigin, fromOriginAzimuth, a3);
        // Distance from the leg's great circle, positive right of it.
        const double xte = std::asin(std::sin(fromOrigin / kRadius) *
                                     std::sin((fromOriginAzimuth - legAzimuth) * kPi / 180)) *
                           kRadius / kMetresPerNm;
        double rhumbLength, originToDestination;
        rhumb.Inverse(origin->first, origin->second, wLat, wLon, rhumbLength, originToDestination);
        const double bearing = norm360(azi1);
        const double steer = norm360(bearing - std::clamp(600 * xte, -45.0, 45.0));
        const double distance = s12 / kMetresPerNm;
        char body[128];
        std::snprintf(body, sizeof body, "ECAPB,A,A,%.3f,%c,N,%c,V,%.1f,T,TARGET,%.1f,T,%.1f,M",
                      std::fabs(xte), xte > 0 ? 'L' : 'R', distance < 0.1 ? 'A' : 'V',
                      norm360(originToDestination), bearing, norm360(steer - declination));
        return {distance, xte, framed(body)};
    }
};

} // namespace

TEST(NavLoop, APlotterSteersTheBoatToItsWaypointAcrossTheCurrent) {
    TestFolders folders;
    AppInstance instance(folders.folders);
    Application& app = instance.app;
    app.Create();
    // Wind from 020 at 14 kn, a knot of current towards 075; the waypoint
    // 6 NM east-south-east, well off the boat's heading of 318.
    app.sim.win.EdTWS.setText("14");
    app.sim.win.EdTWD.setText("20");
    const quint16 port = freePort();
    app.networkPanel.EdPort.setText(std::to_string(port));
    app.networkPanel.startServer();
    ASSERT_TRUE(app.network.listening());
    app.sim.start();
    app.sim.engageNav();

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitFor([&] { return app.network.clientCount() == 1; }));

    Plotter plotter;
    const Position& boat = app.sim.st.currentPosition;
    const double startLat = boat.lat, startLon = boat.lon > 180 ? boat.lon - 360 : boat.lon;
    double wLat, wLon, azi2;
    plotter.geodesic.Direct(startLat, startLon, 110, 6 * kMetresPerNm, wLat, wLon, azi2);
    plotter.wLat = wLat;
    plotter.wLon = wLon;

    std::string received;
    std::optional<Plotter::Fix> arrival;
    double worstCrossTrack = 0;
    int apbSent = 0;
    for (int second = 0; second < 4 * 3600 && !arrival; ++second) {
        instance.scheduler.advance(1000);
        if (!socket.bytesAvailable()) socket.waitForReadyRead(1000);
        received += socket.readAll().toStdString();
        for (std::size_t eol; (eol = received.find("\r\n")) != std::string::npos;) {
            const std::string line = received.substr(0, eol);
            received.erase(0, eol + 2);
            if (line.compare(3, 4, "RMC,") != 0) continue;
            const auto f = split(line);
            ASSERT_GE(f.size(), 7u) << line;
            ASSERT_EQ(f[2], "A") << line;
            const Plotter::Fix fix =
                plotter.fix(degrees(f[3], f[4]), degrees(f[5], f[6]), app.sim.st.magneticDeclination);
            if (apbSent > 20) worstCrossTrack = std::max(worstCrossTrack, std::fabs(fix.crossTrackNm));
            if (fix.distanceNm < 0.1) {
                arrival = fix;
                break;
            }
            socket.write(fix.apb.data(), qint64(fix.apb.size()));
            socket.flush();
            ++apbSent;
            const std::uint64_t before = app.sim.plotter.counts.valid;
            ASSERT_TRUE(waitFor([&] { return app.sim.plotter.counts.valid > before; })) << fix.apb;
        }
        ASSERT_TRUE((app.sim.helm.mode == HelmMode::Nav)) << "NAV fell back after " << second << " s";
    }
    ASSERT_TRUE(arrival) << "the boat never came within 0.1 NM of the waypoint";
    EXPECT_LT(std::fabs(arrival->crossTrackNm), 0.05);
    // Once on its leg, the boat stays on it.
    EXPECT_LT(worstCrossTrack, 0.1);
    EXPECT_EQ(app.sim.plotter.counts.badTotal(), 0u) << app.sim.plotter.counts.text();
    EXPECT_GT(apbSent, 100);
}
