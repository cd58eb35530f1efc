// Reads a recording of sentences (--record) and says what a receiver would
// find wrong with it: framing, checksum, length, characters, field ranges,
// and sentences that contradict each other (positions against SOG/COG, RMB
// against BWR and BWC, satellites across GSV/GSA/GGA, the waypoint's ID).
//   veltrim_check_recording [--pannes] FILE      exit 0 when nothing is wrong
// With --pannes the line was made bad on purpose (LIGNE lines): wrong
// checksums, cut sentences and lines of garbage are counted apart as expected
// faults; anything else is still a problem.
#include "engine/geodesy.hpp"
#include "nmea/nmea_text.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using veltrim::ChecksumText;

std::vector<std::string> fieldsOf(const std::string& s) {
    std::vector<std::string> f;
    const std::string body = s.substr(1, s.find('*') - 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = body.find(',', start);
        f.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return f;
}

double number(const std::string& t) { return t.empty() ? NAN : std::strtod(t.c_str(), nullptr); }

// ddmm.mmmm / dddmm.mmmm and the hemisphere letter to signed degrees.
double coordinate(const std::string& t, const std::string& hemisphere, int degreeDigits) {
    if (t.size() < std::size_t(degreeDigits)) return NAN;
    const double deg = number(t.substr(0, degreeDigits)), min = number(t.substr(degreeDigits));
    const double v = deg + min / 60;
    return hemisphere == "S" || hemisphere == "W" ? -v : v;
}

double hhmmss(const std::string& t) {
    if (t.size() < 6) return NAN;
    return number(t.substr(0, 2)) * 3600 + number(t.substr(2, 2)) * 60 + number(t.substr(4));
}

struct Checker {
    static constexpr long kShown = 50;
    long lineNumber = 0, problems = 0;
    // --pannes: the line's faults expected, counted apart.
    bool faultsExpected = false;
    long badChecksums = 0, cutLines = 0, garbageLines = 0;
    long lineFaults() const { return badChecksums + cutLines + garbageLines; }
    // A line fault inside a position pass: what the lost sentence said is
    // missing from the comparisons until the next pass.
    bool skyDamaged = false;
    bool expected(long& count) {
        if (!faultsExpected) return false;
        ++count;
        skyDamaged = true;
        ggaPending = false;
        return true;
    }
    void problem(const std::string& what, const std::string& line) {
        if (++problems <= kShown) std::printf("ligne %ld : %s\n    %s\n", lineNumber, what.c_str(), line.c_str());
    }

    // Last position report, for the next one.
    bool havePosition = false;
    double lastLat = 0, lastLon = 0, lastTime = 0, lastSog = 0, lastCog = 0;
    // The sky of the position pass being read.
    std::set<std::string> inView;
    int announced = -1;
    std::vector<std::string> used;
    // GGA comes before GSA in a pass: what it said waits for GSA.
    bool ggaPending = false;
    std::string ggaUsed, ggaHdop, ggaLine;
    // Waypoint: the ID and what RMB said, compared with BWR and BWC. A pass
    // of waypoint sentences names one waypoint; the next pass begins when a
    // sentence type comes again.
    std::set<std::string> ids, passTypes;
    double rmbRange = NAN, rmbBearing = NAN;
    double rmbLat = NAN, rmbLon = NAN; // the waypoint sailed to
    double lastHeading = NAN, headingAtFix = NAN, turnSinceFix = 0; // HDT since the last RMC
    // The route of the last RTE: WPL goes through its waypoints one by one.
    std::set<std::string> routeIds, rteIds;

    void angle(const std::string& t, const char* what, const std::string& line) {
        if (t.empty()) return;
        const double v = number(t);
        if (!(v >= 0 && v < 360)) problem(std::string(what) + " hors de 0..360 : " + t, line);
    }

    // !AIVDM / !AIVDO: count, number, sequential ID, channel, armoured
    // payload, fill bits; the fragments of a message in order.
    int fragmentsExpected = 0, fragmentsSeen = 0;
    std::string fragmentId;
    void encapsulated(const std::string& line, std::size_t star) {
        if (star == std::string::npos || star + 3 != line.size()) return problem("trame mal formée", line);
        std::uint8_t x = 0;
        for (std::size_t i = 1; i < star; ++i) x ^= static_cast<std::uint8_t>(line[i]);
        if (line.substr(star + 1) != veltrim::HexByte(x)) problem("somme de contrôle fausse", line);
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() != 7 || (f[0] != "AIVDM" && f[0] != "AIVDO")) return problem("phrase AIS mal formée", line);
        const int count = f[1].size() == 1 ? f[1][0] - '0' : -1, number = f[2].size() == 1 ? f[2][0] - '0' : -1;
        if (count < 1 || count > 9 || number < 1 || number > count) return problem("fragments AIS incohérents", line);
        if ((f[4] != "A" && f[4] != "B") || f[6].size() != 1 || f[6][0] < '0' || f[6][0] > '5' ||
            (number < count && f[6] != "0"))
            problem("canal ou bits de remplissage AIS invalides", line);
        for (char c : f[5])
            if (c < '0' || c > 'w' || (c > 'W' && c < '`')) {
                problem("caractère d'armure AIS invalide", line);
                break;
            }
        if (number == 1) {
            if (fragmentsSeen < fragmentsExpected) problem("message AIS incomplet avant", line);
            fragmentsExpected = count;
            fragmentsSeen = 1;
            fragmentId = f[3];
        } else if (number != fragmentsSeen + 1 || count != fragmentsExpected || f[3] != fragmentId) {
            problem("fragment AIS hors de sa suite", line);
        } else {
            ++fragmentsSeen;
        }
    }

    void check(const std::string& line) {
        ++lineNumber;
        if (line.empty() || (line[0] != '$' && line[0] != '!')) {
            // Bytes that frame nothing: garbage on the line.
            if (!line.empty() && line.find_first_of("$!*") == std::string::npos && expected(garbageLines)) return;
        } else if (line[0] == '$' && line.find('*') == std::string::npos && expected(cutLines)) {
            return; // a sentence cut before its checksum
        }
        if (line.size() + 2 > 82) problem("plus de 82 caractères", line);
        for (char c : line)
            if (c < 0x20 || c > 0x7E) problem("caractère hors ASCII imprimable", line);
        const std::size_t star = line.find('*');
        if (!line.empty() && line[0] == '!') return encapsulated(line, star);
        if (line.empty() || line[0] != '$' || star == std::string::npos || star + 3 != line.size()) {
            problem("trame mal formée", line);
            return;
        }
        if (line.substr(star + 1) != ChecksumText(line)) {
            if (expected(badChecksums)) return;
            problem("somme de contrôle fausse", line);
        }
        if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos)
            problem("nombre non fini", line);
        const std::vector<std::string> f = fieldsOf(line);
        const std::string type = f[0].size() == 5 ? f[0].substr(2) : "";
        if (type == "HDT" || type == "HDM") angle(f[1], "cap", line);
        if (type == "HDT") {
            const double h = number(f[1]);
            if (std::isfinite(h) && std::isfinite(headingAtFix))
                turnSinceFix = std::max(turnSinceFix, std::fabs(std::remainder(h - headingAtFix, 360.0)));
            if (std::isfinite(h) && !std::isfinite(headingAtFix)) headingAtFix = h;
            lastHeading = h;
        }
        if (type == "HDG") angle(f[1], "cap", line);
        if (type == "VTG") {
            angle(f[1], "route vraie", line);
            angle(f[3], "route magnétique", line);
        }
        if (type == "MWD") {
            angle(f[1], "vent vrai", line);
            angle(f[3], "vent magnétique", line);
        }
        if (type == "MWV") angle(f[1], "angle du vent", line);
        if (type == "VHW") {
            angle(f[1], "cap vrai", line);
            angle(f[3], "cap magnétique", line);
        }
        if (type == "RMB" || type == "APB" || type == "BWR" || type == "BWC" || type == "ZTG" || type == "WCV" ||
            type == "WNC" || type == "WPL" || type == "RTE") {
            if (!passTypes.insert(type).second) {
                passTypes = {type};
                ids.clear();
            }
        }
        if (type == "RTE") rte(f, line);
        if (type == "RMC") rmc(f, line);
        if (type == "GSV") gsv(f, line);
        if (type == "GSA") gsa(f, line);
        if (type == "GGA") gga(f, line);
        if (type == "RMB") rmb(f, line);
        if (type == "BWR" || type == "BWC") bearingDistance(type, f, line);
        if (type == "APB") {
            angle(f[8], "relèvement origine", line);
            angle(f[11], "relèvement", line);
            angle(f[13], "cap à suivre", line);
            id(f[10], line);
        }
        if (type == "ZTG" || type == "WCV") id(f.back(), line);
        if (type == "WNC") id(f[5], line);
        if (type == "WPL") wpl(f, line);
    }

    // $--RTE,total,number,c|w,route,wp1,wp2…  the route's waypoint IDs, over
    // as many sentences as it takes.
    void rte(const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 5) return problem("RTE mal formée", line);
        if (f[2] == "1") rteIds.clear();
        rteIds.insert(f.begin() + 5, f.end());
        if (f[1] == f[2]) routeIds = rteIds;
    }

    // With a route, WPL gives each of its waypoints in turn; without one,
    // the waypoint sailed to. A new route's waypoints count from its first
    // RTE sentence on.
    void wpl(const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 6) return problem("WPL mal formée", line);
        if (routeIds.empty()) {
            // Without RTE a route's other waypoints come too: another ID is
            // wrong only where RMB puts the waypoint sailed to.
            const double lat = coordinate(f[1], f[2], 2), lon = coordinate(f[3], f[4], 3);
            const bool elsewhere = std::fabs(lat - rmbLat) > 1e-6 || std::fabs(lon - rmbLon) > 1e-6;
            if (ids.empty() || ids.count(f[5]) || !elsewhere) id(f[5], line);
        }
        else if (!routeIds.count(f[5]) && !rteIds.count(f[5]))
            problem("WPL d'un waypoint que la route (RTE) ne contient pas : " + f[5], line);
    }

    void rmc(const std::vector<std::string>& f, const std::string& line) {
        if (f.size() > 2 && f[2] == "V") {
            // No fix: nothing to compare; the track starts again with the fix.
            havePosition = false;
            for (std::size_t k = 3; k <= 8 && k < f.size(); ++k)
                if (!f[k].empty()) return problem("RMC sans point (V) mais avec une position ou une vitesse", line);
            return;
        }
        const double lat = coordinate(f[3], f[4], 2), lon = coordinate(f[5], f[6], 3);
        if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180)) problem("position hors limites", line);
        const double sog = number(f[7]), time = hhmmss(f[1]);
        angle(f[8], "route sur le fond", line);
        if (!(sog >= 0 && sog < 100)) problem("vitesse sur le fond hors limites", line);
        if (havePosition) {
            double dt = time - lastTime;
            if (dt < 0) dt += 86400; // past midnight
            // The distance run since the last report agrees with the speeds then and now.
            const double run = veltrim::OrthoDistance(lastLat, lastLon, lat, lon);
            const double expected = (lastSog + sog) / 2 * dt / 3600;
            // Through a tack or a gybe the speed changes within the second
            // and a gybe runs a fifth as far: the distance is not held to it.
            const bool turning = turnSinceFix > 30;
            if (dt > 0 && dt < 60 && !turning && std::fabs(run - expected) > 0.3 * expected + 0.003)
                problem("position : " + std::to_string(run) + " NM parcourus pour " + std::to_string(expected) +
                            " attendus",
                        line);
            if (dt > 0 && dt < 60 && run > 0.01) {
                const double track = veltrim::RhumbTo(lastLat, lastLon, lat, lon).course;
                const double gap = std::fabs(std::remainder(track - (lastCog + number(f[8])) / 2, 360.0));
                if (gap > 20 && std::fabs(std::remainder(lastCog - number(f[8]), 360.0)) < 10)
                    problem("position : route suivie " + std::to_string(track) + " loin de la route annoncée", line);
            }
        }
        havePosition = true;
        headingAtFix = lastHeading;
        turnSinceFix = 0;
        lastLat = lat;
        lastLon = lon;
        lastTime = time;
        lastSog = sog;
        lastCog = number(f[8]);
    }

    void gsv(const std::vector<std::string>& f, const std::string& line) {
        if (f[2] == "1") {
            skyDamaged = false;
            inView.clear();
            announced = static_cast<int>(number(f[3]));
            ggaPending = false;
        }
        for (std::size_t k = 4; k + 3 < f.size(); k += 4) {
            inView.insert(f[k]);
            const double el = number(f[k + 1]), az = number(f[k + 2]);
            if (!(el >= 0 && el <= 90) || !(az >= 0 && az < 360)) problem("satellite hors du ciel", line);
        }
        if (f[1] == f[2] && int(inView.size()) != announced && !skyDamaged)
            problem("GSV annonce " + std::to_string(announced) + " satellites et en liste " +
                        std::to_string(inView.size()),
                    line);
    }

    void gsa(const std::vector<std::string>& f, const std::string& line) {
        used.clear();
        for (int k = 3; k < 15 && k < int(f.size()); ++k)
            if (!f[k].empty()) {
                used.push_back(f[k]);
                if (!inView.count(f[k]) && !skyDamaged) problem("GSA utilise le satellite " + f[k] + " qui n'est pas en vue", line);
            }
        const std::string hdop = f.size() > 16 ? f[16] : "";
        if (ggaPending) {
            if (int(number(ggaUsed)) != int(used.size()))
                problem("GGA compte " + ggaUsed + " satellites, GSA en utilise " + std::to_string(used.size()), ggaLine);
            if (ggaHdop != hdop) problem("HDOP de GGA " + ggaHdop + " et de GSA " + hdop, ggaLine);
            ggaPending = false;
        }
    }

    void gga(const std::vector<std::string>& f, const std::string& line) {
        if (f.size() > 6 && f[6] == "0") {
            // Quality 0, no fix: no position to check, no satellite used.
            if (!f[2].empty() || !f[4].empty()) problem("GGA sans point (qualité 0) mais avec une position", line);
        } else {
            const double lat = coordinate(f[2], f[3], 2), lon = coordinate(f[4], f[5], 3);
            if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180)) problem("position hors limites", line);
        }
        ggaPending = !skyDamaged;
        ggaUsed = f[7];
        ggaHdop = f[8];
        ggaLine = line;
    }

    void id(const std::string& name, const std::string& line) {
        ids.insert(name);
        if (ids.size() > 1) problem("le waypoint porte plusieurs identifiants", line);
    }

    void rmb(const std::vector<std::string>& f, const std::string& line) {
        id(f[5], line);
        angle(f[11], "relèvement", line);
        rmbRange = number(f[10]);
        rmbLat = coordinate(f[6], f[7], 2);
        rmbLon = coordinate(f[8], f[9], 3);
        rmbBearing = number(f[11]);
    }

    void bearingDistance(const std::string& type, const std::vector<std::string>& f, const std::string& line) {
        angle(f[6], "relèvement vrai", line);
        angle(f[8], "relèvement magnétique", line);
        id(f[12], line);
        const double bearing = number(f[6]), distance = number(f[10]);
        if (std::isnan(rmbRange)) return;
        // RMB gives the rhumb line like BWR; BWC's great circle is no longer.
        if (type == "BWR" && (std::fabs(distance - rmbRange) > 0.06 ||
                              std::fabs(std::remainder(bearing - rmbBearing, 360.0)) > 0.06))
            problem("BWR ne dit pas ce que dit RMB", line);
        if (type == "BWC" && distance > rmbRange + 0.06) problem("BWC plus long que la loxodromie de RMB", line);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("utilisation : veltrim_check_recording [--pannes] FICHIER\n"
                    "Lit un enregistrement de phrases (--record) et dit ce qu'un récepteur y trouverait\n"
                    "de faux. Avec --pannes, les fautes de ligne voulues (sommes de contrôle fausses,\n"
                    "phrases coupées, parasites : lignes LIGNE d'un scénario) sont comptées à part.\n"
                    "Code de sortie : 0 rien à redire, 1 problèmes trouvés, 2 fichier illisible.\n");
        return 0;
    }
    Checker c;
    if (!args.empty() && (args[0] == "--pannes" || args[0] == "--faults-expected")) {
        c.faultsExpected = true;
        args.erase(args.begin());
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "utilisation : veltrim_check_recording [--pannes] FICHIER\n");
        return 2;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "impossible de lire %s\n", args[0].c_str());
        return 2;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.back() != '\r') {
            ++c.lineNumber;
            c.problem("ligne sans CR LF", line);
            --c.lineNumber;
        } else {
            line.pop_back();
        }
        c.check(line);
    }
    if (c.problems > Checker::kShown)
        std::printf("… et %ld autre(s) problème(s) non affiché(s)\n", c.problems - Checker::kShown);
    if (c.faultsExpected)
        std::printf("%ld faute(s) de ligne attendue(s) : %ld somme(s) de contrôle fausse(s), %ld phrase(s) coupée(s), "
                    "%ld ligne(s) de parasites\n",
                    c.lineFaults(), c.badChecksums, c.cutLines, c.garbageLines);
    std::printf("%ld phrases, %ld problème(s)\n", c.lineNumber, c.problems);
    return c.problems == 0 ? 0 : 1;
}
