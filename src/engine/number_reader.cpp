/*
 * Reads numbers from typed or file text without the locale. StrictToFloat checks the whole grammar
 * itself, then hands only the unsigned part to from_chars. ReadValidFloat calls it on the text cut
 * to 255 characters, and retries once with the decimal separator exchanged, reporting failure
 * through the optional flag.
 */
#include "engine/number_reader.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace veltrim {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<double> StrictToFloat(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    if (s.empty()) return std::nullopt;

    // Check the grammar ourselves: from_chars would also take "nan" and "inf".
    size_t i = 0;
    bool negative = false;
    // The sign is set aside and from_chars starts at mantStart, because from_chars refuses a
    // leading "+"; the sign is put back on return.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    size_t mantStart = i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;

    double v = 0;
    auto r = std::from_chars(s.data() + mantStart, s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is not a number we can hold.
        auto ePos = s.find_first_of("eE");
        // Underflow and overflow are told apart by a "-" after the exponent mark: "1e-400" gives
        // 0, "1e400" gives no value.
        if (ePos != std::string_view::npos && s.find('-', ePos) != std::string_view::npos)
            return 0.0;
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    // "1e39" is a finite double but lies above the float maximum of about 3.4e38, so it is
    // refused.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return negative ? -v : v;
}

double ReadValidFloat(std::string_view text, bool* valid) {
    if (valid) *valid = true;
    // The first 255 characters are the only ones tested, and the empty check comes after the cut.
    std::string s(text.substr(0, 255));
    if (s.empty()) return 0;
    if (auto v = StrictToFloat(s)) return *v;
    // One exchange of the separator: the first "." becomes ",", or else the
    // first "," becomes ".". Further exchanges could only cycle.
    if (auto p = s.find('.'); p != std::string::npos)
        s[p] = ',';
    else if (auto q = s.find(','); q != std::string::npos)
        s[q] = '.';
    if (auto v = StrictToFloat(s)) return *v;
    if (valid) *valid = false;
    return 0;
}

} // namespace veltrim
