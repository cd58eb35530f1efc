#include "engine/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace veltrim {

double RoundHalfEven(double x) { return std::rint(x); }

namespace {

// Locale-free conversions: printf and strtod follow LC_NUMERIC, which a GUI
// toolkit may set to a comma locale.
std::string toChars(double value, std::chars_format fmt, int precision) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, fmt, precision);
    return std::string(buf, r.ptr);
}

// "1.2345E+03" style exponent text: mantissa, "E", exponent without "+" or
// leading zeros, as the general notation writes it.
std::string exponentText(double value, int significant, bool trimZeros) {
    std::string s = toChars(value, std::chars_format::scientific, significant - 1);
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp = 0;
    const char* ep = s.c_str() + e + 1;
    if (*ep == '+') ++ep;
    std::from_chars(ep, s.c_str() + s.size(), exp);
    if (trimZeros && mant.find('.') != std::string::npos) {
        while (mant.back() == '0') mant.pop_back();
        if (mant.back() == '.') mant.pop_back();
    }
    return mant + "E" + std::to_string(exp);
}

bool isAllZero(const std::string& s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
}

} // namespace

std::string FormatFixed(double value, int precision, int decimals) {
    if (!std::isfinite(value)) return {};
    if (precision < 1) precision = 1;
    if (decimals < 0) decimals = 0;
    // Integer digits of the value: when P leaves room for D decimals, the
    // reduction to P significant digits changes nothing after rounding to D.
    const double a = std::fabs(value);
    if (a < 1e15) {
        int k = 0;
        for (double p10 = 1; a >= p10 && k < 16; p10 *= 10) ++k;
        if (precision - k >= decimals) {
            std::string s = toChars(value, std::chars_format::fixed, decimals);
            if (s[0] == '-' && isAllZero(s)) s.erase(0, 1);
            return s;
        }
    }
    // First reduce to P significant digits ...
    std::string sci = toChars(value, std::chars_format::scientific, precision - 1);
    double reduced = 0;
    std::from_chars(sci.data(), sci.data() + sci.size(), reduced);
    int intDigits = reduced == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(reduced)))) + 1;
    if (intDigits > precision) return exponentText(value, precision, false);
    // ... then write with exactly D decimals.
    std::string s = toChars(reduced, std::chars_format::fixed, decimals);
    if (s[0] == '-' && isAllZero(s)) s.erase(0, 1);
    return s;
}

std::string FormatGeneral(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";
    // Same choice as %.15g: exponent form below 1e-4 or from 1e15 on.
    std::string sci = toChars(value, std::chars_format::scientific, 14);
    int exp = std::atoi(sci.c_str() + sci.find('e') + 1);
    if (exp < -4 || exp >= 15) return exponentText(value, 15, true);
    std::string s = toChars(value, std::chars_format::fixed, 14 - exp);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

} // namespace veltrim
