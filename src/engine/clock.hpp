// The computer's local clock, injected so that tests and fast-forward runs
// control sentence times.
#pragma once

#include <cstdint>

namespace veltrim {

struct LocalTime {
    int year = 2026, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

// System local time with milliseconds.
class SystemClock : public Clock {
public:
    LocalTime now() const override;
};

// How far the computer's local time is ahead of UTC now, in hours (Paris in
// winter: 1).
double SystemUtcOffsetHours();
// The offset the computer's zone has at a given local time (summer or winter).
double SystemUtcOffsetHours(const LocalTime& at);

// A clock that does not tick on its own: tests and fast-forward set it.
class ManualClock : public Clock {
public:
    explicit ManualClock(LocalTime t = {}) : t_(t) {}
    LocalTime now() const override { return t_; }
    void set(LocalTime t) { t_ = t; }
    void advanceMs(std::int64_t ms);

private:
    LocalTime t_;
};

// Calendar helpers (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(std::int64_t z, int& y, int& m, int& d);
LocalTime AddMilliseconds(LocalTime t, std::int64_t ms);

} // namespace veltrim
