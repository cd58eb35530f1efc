// Cutting UTF-8 names (waypoints typed with accents) without splitting a
// character in two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrim {

// The first `characters` characters of UTF-8 text.
inline std::string Utf8Prefix(std::string_view text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < characters; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(text.substr(0, i));
}

} // namespace veltrim
