// GPX routes as plotters export them, and the [ROUTE] section of a
// configuration file.
#include "config/gpx.hpp"
#include "config/route_section.hpp"

#include <gtest/gtest.h>

using namespace veltrim;

// Two input shapes are checked. A file with a <rte> takes only its <rtept> points, so the
// top-level <wpt> is not counted and the size is 3. A file without <rte> takes its <wpt> list as
// the route.
TEST(Gpx, ARouteOrItsWaypoints) {
    std::string error;
    const std::optional<Route> r = ParseGpx(R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="1" lon="1"><name>pas dans la route</name></wpt>
  <rte><name> Manche </name>
    <rtept lat="49.65" lon="-1.6333"><name>Cherbourg</name></rtept>
    <rtept lat=" 51.125 " lon="1.3125"><name>Att_Dover</name></rtept>
    <rtept lat="-33.85" lon="151.2"/>
  </rte>
</gpx>)", "a.gpx", error);
    ASSERT_TRUE(r) << error;
    // The route name comes back trimmed of the spaces around " Manche ".
    EXPECT_EQ(r->name, "Manche");
    ASSERT_EQ(r->points.size(), 3u);
    EXPECT_EQ(r->points[0].name, "Cherbourg");
    EXPECT_DOUBLE_EQ(r->points[0].lat, 49.65);
    // A western longitude is stored east of Greenwich, so -1.6333 becomes 360 - 1.6333 = 358.3667.
    EXPECT_DOUBLE_EQ(r->points[0].lon, 360 - 1.6333); // kept 0..360 east
    // Point 1's lat " 51.125 " has spaces around it and is still accepted. Its positive longitude
    // stays as written.
    EXPECT_DOUBLE_EQ(r->points[1].lon, 1.3125);
    // The name comes from the point's 1-based position in the route, so the third point gets WP3.
    EXPECT_EQ(r->points[2].name, "WP3"); // a point without a name is numbered
    // Without <rte>: the waypoints of the file, in order.
    const std::optional<Route> w = ParseGpx(R"(<gpx><wpt lat="10" lon="20"><name>A</name></wpt>
<wpt lat="11" lon="21"><name>B</name></wpt></gpx>)", "w.gpx", error);
    ASSERT_TRUE(w) << error;
    ASSERT_EQ(w->points.size(), 2u);
    EXPECT_EQ(w->points[1].name, "B");
    // With no <rte>, and so no route name, the default "Route" is used.
    EXPECT_EQ(w->name, "Route");
}

TEST(Gpx, BadFilesAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"<gpx>\n<rte>\n<rtept lat=\"49\" lon=\"2\">\n</rte>\n</gpx>",
         "r.gpx, ligne 4 : XML invalide (balise fermante qui ne correspond pas à l'ouvrante)"},
        {"<gpx>\n<rte>\n<rtept lat=\"91\" lon=\"2\"/>\n</rte></gpx>", "r.gpx, ligne 3 : <rtept> sans lat valide"},
        {"<gpx>\n<wpt lat=\"45\"/>\n</gpx>", "r.gpx, ligne 2 : <wpt> sans lon valide"},
        {"<gpx>\n<rte>\n<rtept lat=\"4x\" lon=\"2\"/>\n</rte></gpx>", "ligne 3 : <rtept> sans lat valide"},
        {"<kml></kml>", "pas un fichier GPX"},
        {"<gpx><rte><name>vide</name></rte></gpx>", "aucun waypoint"},
        {"", "XML invalide"},
    };
    // Each case must fail, and its fragment must appear in error. The input text or the error is
    // printed when an expectation fails.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseGpx(c.text, "r.gpx", error)) << c.text;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    std::string error;
    // A path that cannot be opened fails through ReadGpxFile, and the message includes that path.
    EXPECT_FALSE(ReadGpxFile("/nowhere/route.gpx", error));
    EXPECT_NE(error.find("/nowhere/route.gpx"), std::string::npos) << error;
}

// WriteRouteSection writes the [ROUTE] section into an existing document. ReadRouteSection reads
// it back and fills a list of problems for the lines it drops.
TEST(RouteSection, RoundTripAndOlderFiles) {
    // The section already holds a lone WP9, so the read-back count of 2 shows that points are
    // taken only from consecutive WPn keys.
    IniDocument ini = IniDocument::Parse("[NavDATA]\niTWS=10\n[ROUTE]\nWP9=reste|1|1\n");
    RouteSection s;
    s.arrivalRadius = 0.25;
    s.route.name = "Manche";
    Position a, b;
    a.set("Cherbourg", 49.65, 358.3667);
    b.set("Île Vierge", 48.64, 355.43);
    s.route.points = {a, b};
    WriteRouteSection(s, ini);
    std::vector<std::string> problems;
    // Reading goes through text() and Parse again, so the check covers the written text and not
    // just the in-memory document.
    const std::optional<RouteSection> back = ReadRouteSection(IniDocument::Parse(ini.text()), &problems);
    ASSERT_TRUE(back);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back->route.name, "Manche");
    EXPECT_DOUBLE_EQ(back->arrivalRadius, 0.25);
    ASSERT_EQ(back->route.points.size(), 2u); // WP9 stands after a gap: not part of it
    EXPECT_EQ(back->route.points[1].name, "Île Vierge");
    EXPECT_NEAR(back->route.points[0].lon, 358.3667, 1e-9);
    // Names holding "|" or a line break come back whole, in their own line.
    RouteSection odd;
    Position c, d;
    c.set("Cardinale N|Raz", 48.05, 355.3);
    // The name holds line breaks and a header-shaped "[NMEA]". Written raw, it would open a new
    // section when the file is re-read.
    d.set("Le Four\n[NMEA]\niGGA=0", 48.52, 355.2);
    odd.route.points = {c, d};
    IniDocument oddIni;
    WriteRouteSection(odd, oddIni);
    const IniDocument reread = IniDocument::Parse(oddIni.text());
    EXPECT_FALSE(reread.hasSection("NMEA"));
    const std::optional<RouteSection> oddBack = ReadRouteSection(reread, &problems);
    ASSERT_TRUE(oddBack);
    ASSERT_EQ(oddBack->route.points.size(), 2u);
    EXPECT_EQ(oddBack->route.points[0].name, "Cardinale N|Raz");
    // Line breaks in a name come back as spaces, while "|" survives unchanged.
    EXPECT_EQ(oddBack->route.points[1].name, "Le Four [NMEA] iGGA=0");
    EXPECT_TRUE(problems.empty());
    // An older file has no section: nothing; a bad line is named and left out.
    EXPECT_FALSE(ReadRouteSection(IniDocument::Parse("[NavDATA]\niTWS=10\n"), &problems));
    const std::optional<RouteSection> bad =
        ReadRouteSection(IniDocument::Parse("[ROUTE]\nArrivee=-1\nWP1=A|95|0\nWP2=B|45|2\n"), &problems);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->route.points.size(), 1u);
    EXPECT_DOUBLE_EQ(bad->arrivalRadius, 0.1);
    ASSERT_EQ(problems.size(), 2u);
    // rfind(..., 0) == 0 is a prefix test: each problem starts with its line number and the raw
    // line.
    EXPECT_EQ(problems[0].rfind("ligne 2 : Arrivee=-1", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("ligne 3 : WP1=A|95|0", 0), 0u) << problems[1];
}
