// libFuzzer target: any bytes as a polar file, then lookups across the table.
#include "engine/polar.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    veltrim::Polar polar;
    polar.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    for (double a = -10; a <= 200; a += 7.5)
        for (double w = -2; w <= 60; w += 3.5)
            if (!std::isfinite(polar.BoatSpeed(a, w))) std::abort();
    return 0;
}
