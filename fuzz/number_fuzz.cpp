// libFuzzer target: any bytes as a typed number, and the number as NMEA text.
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "nmea/nmea_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double v = veltrim::ReadValidFloat(text);
    if (!std::isfinite(v)) std::abort();
    (void)veltrim::FormatFixed(v, 5, 2);
    (void)veltrim::FormatGeneral(v);
    (void)veltrim::FormatLat(v);
    (void)veltrim::FormatLong(v);
    if (veltrim::AngleField(v, 5, 2).find("360.00") != std::string::npos) std::abort();
    (void)veltrim::SafeNmeaName(text);
    return 0;
}
