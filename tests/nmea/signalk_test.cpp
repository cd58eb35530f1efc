// Sentences of a fixed state as Signal K's parser reads them.
#include "nmea_fixture.hpp"
#include "signalk_check.hpp"

using namespace veltrim;
using namespace veltrim::signalk;

TEST(SignalK, FixedStateNorthEast) {
    GoldenState g;
    checkAgainstState(g.s, g.all(), "2026-03-07T15:35:09.000Z");
}

TEST(SignalK, AwkwardWaypointNames) {
    for (std::string name : {std::string("A*B,C$\r\nX"), std::string(40, 'W')}) {
        GoldenState g;
        g.nameWaypoint(name);
        Decoded d = decode(g.all());
        EXPECT_TRUE(d.errors.empty()) << name << ": " << d.errors.front();
        EXPECT_EQ(d.decoded["RMB"], 1);
        EXPECT_EQ(d.decoded["APB"], 1);
        EXPECT_EQ(d.decoded["BWC"], 1);
        std::string id = d.text("RMB", "navigation.courseRhumbline.nextPoint.ID");
        EXPECT_EQ(id, WaypointId(name));
        EXPECT_FALSE(id.empty());
    }
}
