// The skipper of the route mode: on each leg she chooses the heading a good
// helmsman would, from the boat's polar, the wind over the water, the current
// and the leeway. Reaching, she steers the heading that makes good the
// bearing to the mark through the current. When the mark lies closer to the
// wind than the best close-hauled angle she beats, close-hauled on the tack
// that points nearer the mark, and tacks on the lay line (where the other
// tack fetches the mark) or at the edge of a corridor either side of the
// leg. When the mark lies deeper than the best running angle she runs at
// that angle and gybes the same way. She never steers inside the close-hauled
// angle nor deeper than the running angle.
#pragma once

#include "engine/angles.hpp"

#include <functional>
#include <limits>

namespace veltrim {

// What the boat can do in the wind of the moment.
struct SailingConditions {
    double windFrom = 0;  // the wind over the water comes from, degrees true
    double trueWindFrom = 0; // the true wind, which sets the leeway's angle and side
    Velocity current;     // the current, towards
    // Speed through the water (knots) at an angle off the wind over the
    // water, and leeway (degrees, to leeward) at an angle off the true wind, 0..180.
    std::function<double(double offTheWind)> speed, leeway;
    double closeHauled = 45; // best angle upwind, off the wind
    double running = 150;    // best angle downwind, off the wind
};

// Where the boat stands on the leg.
struct LegSituation {
    double bearing = 0;     // to the mark, degrees true (rhumb line)
    double legBearing = 0;  // of the leg, origin to mark
    double crossTrack = 0;  // NM, positive right of the leg
    double distance = 0;    // NM to the mark
    double corridor = 0.5;  // NM either side of the leg
    double heading = 0;     // present heading, true
    // Whether to work out how far she sails before her next tack or gybe
    // (SkipperOrder::toChange), which only a window shows.
    bool reckonChange = true;
};

enum class Board { Reach, Beat, Run };

struct SkipperOrder {
    double heading = 0;     // true
    bool changeSide = false; // the new heading lies on the other tack or gybe
    Board board = Board::Reach;
    int side = 1;           // of the heading ordered: +1 wind over port (port tack), -1 starboard
    // Beating or running: NM over the ground to the next tack or gybe, on the
    // lay line or at the corridor's edge; infinite when neither lies ahead.
    double toChange = std::numeric_limits<double>::infinity();
};

class Skipper {
public:
    SkipperOrder next(const SailingConditions& c, const LegSituation& leg);
    // A new leg: the side for a beat or run is chosen afresh.
    void newLeg() {
        board_ = Board::Reach;
        sinceChange_ = kSettleOrders;
    }
    // Orders (seconds) a new board is held before a wind shift may end it.
    static constexpr int kSettleOrders = 90;

    // The ground track (direction, speed) of a heading.
    static Velocity groundTrack(const SailingConditions& c, double heading);
    // The heading whose ground track is the bearing, near the direct one;
    // `made`, when given, receives that heading's ground track.
    static double headingFor(const SailingConditions& c, double bearing, Velocity* made = nullptr);
    // +1 when the wind blows over the port side (heading clockwise from it), -1 over starboard.
    // True when the mark lies so far inside the close-hauled angle that no
    // heading she may sail makes it good over the ground.
    static bool markUnfetchable(const SailingConditions& c, double bearing);
    static int side(const SailingConditions& c, double heading);
    static double offTheWind(const SailingConditions& c, double heading);

private:
    struct Vector {
        double x, y; // knots east, north
    };
    static Vector groundVector(const SailingConditions& c, double heading);
    struct Boards {
        double plus, minus; // headings with the wind over port, over starboard
    };
    SkipperOrder choose(const SailingConditions& c, const LegSituation& leg);
    static Boards bestBoards(const SailingConditions& c, double bearing, Board board);
    static double distanceToChange(const SailingConditions& c, const LegSituation& leg, double heading,
                                   double other);
    Board board_ = Board::Reach;
    Boards boards_{0, 0}; // as angles off the wind
    int ordersSinceBoards_ = 0;
    int sinceChange_ = kSettleOrders; // orders since the last tack or gybe
    double boardsMarkOffWind_ = 0; // the mark's bearing off the wind they were worked out for
};

} // namespace veltrim
