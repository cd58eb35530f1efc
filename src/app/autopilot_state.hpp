// What the autopilot tells the NMEA 2000 bus, read from the helm: who steers
// and the heading it steers to.
#pragma once

#include "n2k/pgn_table.hpp"
#include "session/run.hpp"

namespace veltrim {

// STDBY: the tiller steers, no commanded heading. AUTO: heading control, to
// the target of the turn under way or pending, else the heading it holds.
// NAV and ROUTE: track control, to the heading it steers now.
n2k::AutopilotState AutopilotStateOf(const Run& run);

} // namespace veltrim
