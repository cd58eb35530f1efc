/*
 * Passes each framed sentence through the faults set by setRates, silence and holdUntil, and hands
 * what the line delivers to a callback. pass prunes expired silences and an ended hold, drops the
 * sentences of a silenced talker, draws the faults, then either queues the result while a hold
 * lasts or sends the queue ahead of it.
 */
#include "nmea/line_faults.hpp"

#include <algorithm>

namespace veltrim {

// A talker that is already silenced gets a new end time, not a second entry.
void LineFaults::silence(const std::string& talker, std::int64_t untilMs) {
    for (auto& [t, until] : silent_)
        if (t == talker) {
            until = untilMs;
            return;
        }
    silent_.emplace_back(talker, untilMs);
}

void LineFaults::clear() {
    rates_ = {};
    silent_.clear();
    holdUntilMs_ = -1;
    // Held sentences are not lost: they go with the next one.
}

// Held lines count too, so any() stays true after clear() until the next pass delivers them.
bool LineFaults::any() const { return rates_.any() || !silent_.empty() || holdUntilMs_ >= 0 || !held_.empty(); }

std::string LineFaults::text(std::int64_t nowMs) const {
    const std::string t = description(nowMs);
    return t.empty() ? t : "Ligne : " + t;
}

std::string LineFaults::description(std::int64_t nowMs) const {
    std::string t;
    auto add = [&](const std::string& s) { t += (t.empty() ? "" : ", ") + s; };
    // 2.5 gives "2,5 %" and 10 gives "10 %": to_string's six decimals lose their trailing zeros
    // and any bare point, and the point becomes a French comma.
    auto percent = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        std::replace(s.begin(), s.end(), '.', ',');
        return s + " %";
    };
    if (rates_.badChecksum > 0) add("sommes fausses " + percent(rates_.badChecksum));
    if (rates_.cut > 0) add("phrases coupées " + percent(rates_.cut));
    if (rates_.garbage > 0) add("parasites " + percent(rates_.garbage));
    for (const auto& [talker, until] : silent_)
        if (until > nowMs) add(talker + " muet");
    if (holdUntilMs_ > nowMs) add("phrases retenues");
    return t;
}

void LineFaults::pass(const std::string& sentence, std::int64_t nowMs,
                      const std::function<void(const std::string&)>& out) {
    silent_.erase(std::remove_if(silent_.begin(), silent_.end(), [&](const auto& s) { return s.second <= nowMs; }),
                  silent_.end());
    if (holdUntilMs_ >= 0 && nowMs >= holdUntilMs_) holdUntilMs_ = -1;
    // Only a sentence starting with "$" yields a talker, and a silenced one returns before any
    // draw is made.
    const std::string talker = sentence.size() > 3 && sentence[0] == '$' ? sentence.substr(1, 2) : "";
    for (const auto& s : silent_)
        if (s.first == talker) return;
    // The draws come in the same order for every sentence, whatever the
    // rates: a rate changed leaves the other faults where they fell.
    const bool garbage = draw(rates_.garbage), cut = draw(rates_.cut), bad = draw(rates_.badChecksum);
    const double where = random_.uniform();
    std::string line = sentence;
    const std::size_t star = line.rfind('*');
    // Seven characters keep "$", the talker, the formatter and the first comma. With "*" at 47 and
    // where at 0.5, the line keeps 27 characters. A cut wins over a bad checksum.
    if (cut && star != std::string::npos && star > 7) {
        line.resize(7 + std::size_t(where * double(star - 7))); // within the fields, the checksum lost
    } else if (bad && star != std::string::npos && star + 3 == line.size()) {
        // Another checksum: one of the two hex digits moved on.
        const char digits[] = "0123456789ABCDEF";
        // where picks the digit (the first below 0.5) and, for where in [0,1), a shift of 1 to 14
        // places, so an upper-case hex digit always changes.
        const std::size_t i = star + 1 + (where < 0.5 ? 0 : 1);
        const char* at = std::find(digits, digits + 16, line[i]);
        line[i] = digits[(at - digits + 1 + int(where * 14)) % 16];
    }
    std::vector<std::string> lines;
    if (garbage) {
        // Printable bytes that frame nothing: no "$", "!" or "*".
        std::string g;
        const int n = 4 + int(random_.uniform() * 16);
        while (int(g.size()) < n) {
            const char c = char(0x20 + int(random_.uniform() * 95));
            if (c != '$' && c != '!' && c != '*') g += c;
        }
        lines.push_back(g);
    }
    lines.push_back(line);
    // While the hold lasts, the garbage and the sentence queue behind the earlier held lines; once
    // it ends, those go out first.
    if (holdUntilMs_ >= 0) {
        held_.insert(held_.end(), lines.begin(), lines.end());
        return;
    }
    for (const std::string& h : held_) out(h);
    held_.clear();
    for (const std::string& l : lines) out(l);
}

} // namespace veltrim
