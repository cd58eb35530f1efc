/*
 * Builds the text of NMEA 0183 sentences: framing with an XOR checksum, and the fixed forms that
 * the sentence builders put in fields for latitude, longitude, angles, numbers, times, dates and
 * names. Each function stands alone. Positions go through DegToDm and degreesMinutes, angles are
 * folded and rounded before they are formatted, and times carry seconds into minutes, hours and
 * days by hand.
 */
#include "nmea/nmea_text.hpp"

#include "engine/angles.hpp"
#include "engine/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace veltrim {

std::string HexByte(std::uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 15]};
}

std::string ChecksumText(std::string_view sentence) {
    auto dollar = sentence.find_first_of("$!");
    auto star = sentence.find('*');
    std::uint8_t x = 0;
    // When "$" or "*" is missing, or "*" comes before "$", nothing is XORed and the result is
    // "00".
    if (dollar != std::string_view::npos && star != std::string_view::npos)
        for (auto i = dollar + 1; i < star; ++i) x ^= static_cast<std::uint8_t>(sentence[i]);
    return HexByte(x);
}

std::string FrameSentence(std::string_view talker, std::string_view formatter,
                          const std::vector<std::string>& fields, char start) {
    // One start character, one comma per field, and three characters for "*hh".
    std::size_t length = 1 + talker.size() + formatter.size() + fields.size() + 3;
    for (const auto& f : fields) length += f.size();
    std::string s;
    s.reserve(length);
    s += start;
    s += talker;
    s += formatter;
    for (const auto& f : fields) {
        s += ',';
        s += f;
    }
    // The checksum of what lies between the start character and "*".
    std::uint8_t x = 0;
    for (std::size_t i = 1; i < s.size(); ++i) x ^= static_cast<std::uint8_t>(s[i]);
    s += '*';
    s += HexByte(x);
    return s;
}

namespace {

std::string zeroPad(std::string s, std::size_t digitsBeforePoint) {
    auto point = s.find('.');
    std::size_t have = point == std::string::npos ? s.size() : point;
    // Only the integer part is padded: "5.25" with 2 digits becomes "05.25".
    if (have < digitsBeforePoint) s.insert(0, digitsBeforePoint - have, '0');
    return s;
}

// |x| in D.MM form written as degrees and minutes with five decimals.
std::string degreesMinutes(double dm, int degreeDigits, int decimals = 5) {
    static constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    const double scale = kScales[std::clamp(decimals, 0, 7)];
    double a = std::fabs(dm);
    double d = std::trunc(a + 1e-12);
    // 48.305 gives 48 degrees and rint(0.305 × 100 × 1e5) / 1e5 = 30.5 minutes. 0.599999999 rounds
    // to 60 minutes, which carry into 1 degree and 0 minutes.
    double minutes = std::rint((a - d) * 100 * scale) / scale;
    if (minutes < 0) minutes = 0;
    if (minutes >= 60) {
        minutes -= 60;
        d += 1;
    }
    std::string deg = FormatFixed(d, 15, 0);
    if (deg.size() < std::size_t(degreeDigits)) deg.insert(0, degreeDigits - deg.size(), '0');
    return deg + zeroPad(FormatFixed(minutes, 10, decimals), 2);
}

double signedLongitude(double lon) { return Fold180(lon); }

} // namespace

std::string FormatLat(double lat, int decimals) {
    // A non-finite latitude gives an empty field. Any other value is clamped to ±90 before
    // conversion, and its sign goes to LatLetter.
    if (!std::isfinite(lat)) return {};
    return degreesMinutes(DegToDm(std::clamp(lat, -90.0, 90.0)), 2, decimals);
}

char LatLetter(double lat) { return DegToDm(lat) > 0 ? 'N' : 'S'; }

std::string FormatLong(double lon, int decimals) {
    if (!std::isfinite(lon)) return {};
    return degreesMinutes(DegToDm(std::clamp(signedLongitude(lon), -180.0, 180.0)), 3, decimals);
}

char LongLetter(double lon) { return DegToDm(signedLongitude(lon)) < 0 ? 'W' : 'E'; }

std::string FieldNumber(double value, int precision, int decimals) {
    std::string s = FormatFixed(value, precision, decimals);
    // Only a result in exponent form is rewritten, with to_chars in fixed form. 400 bytes hold the
    // roughly 309 integer digits of the largest double plus up to 7 decimals.
    if (s.find('E') == std::string::npos) return s;
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 7));
    return std::string(buf, r.ptr);
}

std::string AngleField(double degrees, int precision, int decimals) {
    if (!std::isfinite(degrees)) return {};
    double x = std::fmod(degrees, 360.0);
    if (x < 0) x += 360;
    static constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    const double scale = kScales[std::clamp(decimals, 0, 7)];
    // Rounding comes after folding: -0.2 folds to 359.8, and 359.999 with 2 decimals rounds to
    // 360.00, which becomes 0.
    double r = std::rint(x * scale) / scale;
    if (r >= 360) r -= 360;
    return FormatFixed(r, precision, decimals);
}

std::string utcTimeText(const LocalTime& local, double tuOffsetHours, int* dayShift) {
    double dayFraction =
        (local.hour * 3600.0 + local.minute * 60.0 + local.second + local.millisecond / 1000.0) / 86400;
    // 23:30 local with offset +1 gives t = 24.5 h, 88200 s, a shift of one day and "003000.00".
    // 00:30 with offset -2 gives -5400 s, a shift of -1 and "223000.00". A non-finite offset falls
    // back to local time.
    double t = (dayFraction + tuOffsetHours / 24) * 24;
    if (!std::isfinite(t)) t = dayFraction * 24;
    // Hours, minutes and seconds rounded to the second, with the carries.
    double a = std::fabs(t);
    double d = std::trunc(a);
    double m60 = (a - d) * 60;
    double mm = std::trunc(m60);
    long long seconds = static_cast<long long>(d) * 3600 + static_cast<long long>(mm) * 60 +
                        static_cast<long long>(std::rint((m60 - mm) * 60));
    if (t < 0) seconds = -seconds;
    // This is floor division, so negative seconds move the date back instead of toward zero.
    long long shift = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    seconds -= shift * 86400;
    if (dayShift) *dayShift = static_cast<int>(shift);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld%02lld%02lld.00", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

std::string sentenceDateText(int year, int month, int day) {
    char buf[16];
    // Adding 100 before the last modulo keeps the two digits non-negative for negative years.
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", day % 100, month % 100, ((year % 100) + 100) % 100);
    return buf;
}

char LatinLetter(unsigned char second) {
    // Latin-1 letters U+00C0..U+00FF without their accent (0 for × and ÷).
    static constexpr char kLetters[] = "AAAAAAECEEEEIIII"  // C0..CF
                                       "DNOOOOO\0OUUUUYPs" // D0..DF
                                       "aaaaaaeceeeeiiii"  // E0..EF
                                       "dnooooo\0ouuuuypy"; // F0..FF
    // The index second - 0x80 maps C3 80..C3 BF onto U+00C0..U+00FF.
    return second >= 0x80 && second <= 0xBF ? kLetters[second - 0x80] : 0;
}

std::string SafeNmeaName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            // One letter for a whole UTF-8 sequence: the letter without its
            // accent, "OE"/"oe" for the French ligature, else "_".
            const unsigned char n = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
            if (c == 0xC3 && LatinLetter(n)) out += LatinLetter(n);
            else if (c == 0xC5 && (n == 0x92 || n == 0x93)) out += n == 0x92 ? "OE" : "oe";
            else out += '_';
            while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
        } else if (c < 0x20 || c == 0x7F || std::string_view("$*,!\\^~").find(char(c)) != std::string_view::npos) {
            out += '_';
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace veltrim

namespace veltrim {

std::string TimeToGoField(double packed) {
    if (!std::isfinite(packed) || packed < 0) return {};
    const double hours = std::trunc(packed);
    const double rest = (packed - hours) * 100;
    // The 1e-9 keeps a rest like 29.9999999 from losing a minute.
    const double minutes = std::trunc(rest + 1e-9);
    // Seconds to the hundredth, the carries made by hand.
    long long centis = std::llround(std::max(0.0, (rest - minutes) * 100) * 100);
    // 1.3045 gives 1 h, 30 min and 4500 hundredths, a total of 544500, written "013045.00".
    long long total = ((static_cast<long long>(hours) * 60 + static_cast<long long>(minutes)) * 60) * 100 + centis;
    const long long cap = ((99LL * 60 + 59) * 60 + 59) * 100 + 99;
    if (hours > 99 || total > cap) total = cap;
    char text[40];
    std::snprintf(text, sizeof text, "%02lld%02lld%02lld.%02lld", total / 360000, total / 6000 % 60, total / 100 % 60,
                  total % 100);
    return text;
}

} // namespace veltrim
