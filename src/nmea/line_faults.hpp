// What a bad line does to the framed sentences on their way to the outputs,
// for those who test a receiver's parser: a share of sentences with a wrong
// checksum, cut short, or lines of garbage bytes among them; one talker
// falling silent for a while; sentences held back and then delivered late in
// one burst. Seeded, as the instruments' noise: the same seed damages the
// same sentences. Nothing is touched until asked.
#pragma once

#include "nmea/faults.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veltrim {

// Percentages of the sentences sent.
struct LineFaultRates {
    double badChecksum = 0; // the checksum's two digits wrong
    double cut = 0;         // the sentence cut before its end (no checksum)
    double garbage = 0;     // a line of random printable bytes, before the sentence
    bool any() const { return badChecksum > 0 || cut > 0 || garbage > 0; }
};

class LineFaults {
public:
    void setRates(const LineFaultRates& r) { rates_ = r; }
    const LineFaultRates& rates() const { return rates_; }
    void seed(std::uint64_t s) { random_.seed(s ^ 0x4C49474E45ull); } // apart from the noise's draws
    // Sentences of `talker` ("GP", "SD"…) are not sent until `untilMs`.
    void silence(const std::string& talker, std::int64_t untilMs);
    // Sentences are held back until `untilMs`, then sent together.
    void holdUntil(std::int64_t untilMs) { holdUntilMs_ = untilMs; }
    void clear();
    bool any() const;
    // A French description of what is active, for the window's status:
    // "Ligne : sommes fausses 10 %, GP muet"; description() without "Ligne : ".
    std::string text(std::int64_t nowMs) const;
    std::string description(std::int64_t nowMs) const;

    // The sentence as the line delivers it at `nowMs`: nothing, itself,
    // damaged, after garbage, or after the sentences held back.
    void pass(const std::string& sentence, std::int64_t nowMs, const std::function<void(const std::string&)>& out);

private:
    LineFaultRates rates_;
    SeededRandom random_;
    std::vector<std::pair<std::string, std::int64_t>> silent_; // talker, until
    std::int64_t holdUntilMs_ = -1;
    std::vector<std::string> held_;
    bool draw(double percent) { return percent > 0 && random_.uniform() * 100 < percent; }
};

} // namespace veltrim
