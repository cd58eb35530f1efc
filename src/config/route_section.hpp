// The route of a configuration file, in a [ROUTE] section that older
// versions ignore (they keep sailing the single waypoint of [NavDATA]):
//
//   [ROUTE]
//   Nom=Manche
//   Arrivee=0.1                       ; arrival circle, NM
//   Couloir=0.5                       ; route mode: NM either side of a leg
//   WP1=Cherbourg|49.65|-1.6333       ; name|latitude|longitude, signed degrees
//   WP2=...
#pragma once

#include "config/ini_document.hpp"
#include "engine/route.hpp"

#include <optional>
#include <string>
#include <vector>

namespace veltrim {

// The corridor either side of a leg that route mode beats and runs in, NM.
constexpr double kMinCorridor = 0.05, kMaxCorridor = 10, kDefaultCorridor = 0.5;

struct RouteSection {
    double arrivalRadius = 0.1; // NM
    double corridor = kDefaultCorridor;     // NM either side of a leg, for beating and running
    Route route;                // no points: no route
};

// Nothing without the section; a waypoint line that cannot be read is left
// out and named in `problems`.
std::optional<RouteSection> ReadRouteSection(const IniDocument& ini, std::vector<std::string>* problems);
void WriteRouteSection(const RouteSection& section, IniDocument& ini);

} // namespace veltrim
