// A bad line between the generator and the outputs: wrong checksums, cut
// sentences and garbage at the rates asked, a talker falling silent, late
// sentences in a burst; the same seed damaging the same sentences.
#include "nmea/line_faults.hpp"
#include "nmea/nmea_text.hpp"

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

const std::string kRmc = FrameSentence("GP", "RMC", {"120000.00", "A", "5103.75000", "N", "00122.50000", "E", "6.50",
                                                     "45.25", "070326", "1.50", "E", "A"});
const std::string kDpt = FrameSentence("SD", "DPT", {"12.34", "0.30"});

struct Delivered {
    std::vector<std::pair<std::int64_t, std::string>> lines;
    std::function<void(const std::string&)> at(std::int64_t t) {
        return [this, t](const std::string& l) { lines.emplace_back(t, l); };
    }
};

std::vector<std::string> run(LineFaults& f, int count) {
    Delivered d;
    for (int i = 0; i < count; ++i) f.pass(i % 2 ? kDpt : kRmc, i * 500, d.at(i * 500));
    std::vector<std::string> v;
    for (auto& [t, l] : d.lines) v.push_back(l);
    return v;
}

// Each damaged line is what its kind says, and each kind comes at its rate.
TEST(LineFaults, DamageAtTheRatesAsked) {
    LineFaults f;
    f.seed(3);
    f.setRates({10, 5, 2});
    const int n = 10000;
    int bad = 0, cut = 0, garbage = 0, whole = 0;
    for (const std::string& l : run(f, n)) {
        const std::string& original = l.rfind("$GPRMC", 0) == 0 ? kRmc : kDpt;
        const std::size_t star = l.find('*');
        if (l[0] != '$') {
            ++garbage;
            EXPECT_EQ(l.find_first_of("$!*"), std::string::npos) << l;
            EXPECT_GE(l.size(), 4u);
            for (char c : l) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << l;
        } else if (star == std::string::npos) {
            ++cut;
            EXPECT_EQ(original.rfind(l, 0), 0u) << "a cut line is the start of its sentence: " << l;
            EXPECT_LT(l.size(), original.find('*'));
        } else if (l.substr(star + 1) != ChecksumText(l)) {
            ++bad;
            EXPECT_EQ(l.substr(0, star), original.substr(0, star)) << "only the checksum changes";
        } else {
            ++whole;
            EXPECT_EQ(l, original);
        }
    }
    // Cut sentences lose their checksum before it could be made wrong.
    EXPECT_NEAR(cut, 0.05 * n, 0.01 * n);
    EXPECT_NEAR(bad, 0.10 * 0.95 * n, 0.015 * n);
    EXPECT_NEAR(garbage, 0.02 * n, 0.006 * n);
    EXPECT_EQ(whole + bad + cut, n) << "no sentence lost";
}

TEST(LineFaults, SameSeedSameDamage) {
    auto with = [](std::uint64_t seed) {
        LineFaults f;
        f.seed(seed);
        f.setRates({20, 10, 5});
        return run(f, 400);
    };
    EXPECT_EQ(with(9), with(9));
    EXPECT_NE(with(9), with(10));
}

// A silent talker sends nothing until its time is up; the others go on. Held
// sentences go out together, in their order, with the first one after the hold.
TEST(LineFaults, SilenceAndLateBurst) {
    LineFaults f;
    Delivered d;
    f.silence("GP", 3000);
    for (std::int64_t t = 0; t < 6000; t += 500) f.pass(t % 1000 ? kDpt : kRmc, t, d.at(t));
    int rmcBefore = 0, rmcAfter = 0, dpt = 0;
    for (auto& [t, l] : d.lines) {
        if (l == kRmc) ++(t < 3000 ? rmcBefore : rmcAfter);
        if (l == kDpt) ++dpt;
    }
    EXPECT_EQ(rmcBefore, 0);
    EXPECT_EQ(rmcAfter, 3);
    EXPECT_EQ(dpt, 6);

    LineFaults late;
    Delivered e;
    late.holdUntil(2000);
    for (std::int64_t t = 0; t < 4000; t += 500)
        late.pass(FrameSentence("SD", "DPT", {std::to_string(t), ""}), t, e.at(t));
    ASSERT_EQ(e.lines.size(), 8u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e.lines[i].first, 2000) << "held, then sent at once";
        EXPECT_NE(e.lines[i].second.find("DPT," + std::to_string(i * 500) + ","), std::string::npos);
    }
    EXPECT_EQ(e.lines[5].first, 2500);
    EXPECT_FALSE(late.any());
}

} // namespace
