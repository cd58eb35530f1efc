/*
 * Reads the computer's local time and its offset from UTC, and does calendar arithmetic on
 * LocalTime by turning a date into a count of days since 1970-01-01 and back. ManualClock moves
 * forward through AddMilliseconds, which makes that round trip, so month, year and leap-day
 * carries come out of the day count.
 */
#include "engine/clock.hpp"

#include <chrono>
#include <ctime>

namespace veltrim {

LocalTime SystemClock::now() const {
    using namespace std::chrono;
    auto tp = system_clock::now();
    // The milliseconds come from the same time point as `tt`, so they belong to the second that
    // localtime_r breaks down.
    auto ms = duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000;
    std::time_t tt = system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            static_cast<int>(ms)};
}

double SystemUtcOffsetHours() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_gmtoff is in seconds east of UTC, so 3600 gives 1 hour.
    return static_cast<double>(tm.tm_gmtoff) / 3600;
}

double SystemUtcOffsetHours(const LocalTime& at) {
    std::tm tm{};
    tm.tm_year = at.year - 1900;
    tm.tm_mon = at.month - 1;
    tm.tm_mday = at.day;
    tm.tm_hour = at.hour;
    tm.tm_min = at.minute;
    tm.tm_sec = at.second;
    tm.tm_isdst = -1; // the zone says whether summer time holds on that date
    // mktime fills tm_gmtoff for that date, choosing summer or winter time; if it cannot, the
    // offset in force now is used instead.
    if (std::mktime(&tm) == std::time_t(-1)) return SystemUtcOffsetHours();
    return static_cast<double>(tm.tm_gmtoff) / 3600;
}

void ManualClock::advanceMs(std::int64_t ms) { t_ = AddMilliseconds(t_, ms); }

// Counting years from March puts the leap day last. For example, 1970-01-01 gives y 1969, era 4,
// yoe 369, doy 306 and doe 135080, and 4·146097 + 135080 − 719468 = 0.
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// This is the inverse of DaysFromCivil: day 0 comes back as 1970, month 1, day 1.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

LocalTime AddMilliseconds(LocalTime t, std::int64_t ms) {
    std::int64_t total = ((DaysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60000 +
                         t.second * 1000 + t.millisecond + ms;
    // Negative totals are floored, so `rest` always lies in 0..86399999. For example, −1 ms gives
    // days −1 and rest 86399999, which is 23:59:59.999 of the day before.
    std::int64_t days = total >= 0 ? total / 86400000 : -((-total + 86399999) / 86400000);
    std::int64_t rest = total - days * 86400000;
    LocalTime r;
    CivilFromDays(days, r.year, r.month, r.day);
    r.hour = static_cast<int>(rest / 3600000);
    r.minute = static_cast<int>(rest / 60000 % 60);
    r.second = static_cast<int>(rest / 1000 % 60);
    r.millisecond = static_cast<int>(rest % 1000);
    return r;
}

} // namespace veltrim
