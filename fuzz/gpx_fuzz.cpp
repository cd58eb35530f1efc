// libFuzzer target: any bytes as a GPX file; a route read from it has sane
// waypoints, and a refusal says why.
#include "config/gpx.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto route = veltrim::ParseGpx(std::string_view(reinterpret_cast<const char*>(data), size), "f.gpx", error);
    if (!route) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (route->points.empty()) std::abort();
    for (const auto& p : route->points)
        if (!std::isfinite(p.lat) || std::fabs(p.lat) > 90 || p.lon < 0 || p.lon > 360) std::abort();
    return 0;
}
