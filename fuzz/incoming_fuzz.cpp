// libFuzzer target: any bytes as what a plotter sends. The stream is cut into
// lines as a link cuts it; every line is judged; a line taken as valid is a
// framed sentence of at most 80 characters, and an order gives a heading in
// 0..360 or none.
#include "nmea/incoming.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    veltrim::LineAssembler lines;
    veltrim::IncomingCounts counts;
    std::uint64_t seen = 0;
    lines.feed(
        bytes,
        [&](std::string_view line) {
            ++seen;
            if (line.size() > veltrim::LineAssembler::kMaxLine) std::abort();
            const veltrim::IncomingResult r = veltrim::ParseIncoming(line);
            counts.add(r);
            if (r.fault) return;
            if (line[0] != '$' || line.size() < 9 || line[line.size() - 3] != '*') std::abort();
            if (!r.sentence.steering) return;
            for (double declination : {0.0, 179.9, -180.0}) {
                auto h = veltrim::TrueHeadingToSteer(*r.sentence.steering, declination);
                if (h && (!std::isfinite(*h) || *h < 0 || *h >= 360)) std::abort();
            }
        },
        [&] {
            ++seen;
            counts.addFault(veltrim::IncomingFault::Length);
        });
    if (lines.buffered() > veltrim::LineAssembler::kMaxLine) std::abort();
    if (counts.valid + counts.badTotal() != seen) std::abort();
    (void)counts.text();
    return 0;
}
