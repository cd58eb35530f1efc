// The arrows of the compass rose, in the rose's own pixels, from the boat's
// state: the wind triangle, the current, course and speed over ground, boat
// speed, heading and the waypoint's bearing, on a scale chosen from the
// fastest of true wind, apparent wind and boat speed.
#pragma once

#include "engine/boat.hpp"
#include "ui/compass_model.hpp"

namespace veltrim {

// Where the rose sits in the window (pixels, window coordinates) and its size.
inline constexpr ScreenPoint kCompassPos{631, 16};
inline constexpr int kCompassWidth = 540;
inline constexpr int kCompassHeight = 574;
// Radius of the rose; the arrows stop 12 pixels short of it.
inline constexpr int kCompassRadius = kCompassWidth / 2 - 1;

// The rose as the window opens: centre and graduations, no arrows yet.
void InitCompass(CompassModel& rose);

// Arrows and scale for the state at the end of a tick.
void UpdateCompass(CompassModel& rose, const BoatState& s);

} // namespace veltrim
