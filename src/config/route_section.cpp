#include "config/route_section.hpp"

#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {
constexpr int kMaxSectionPoints = 1000;

// "1.5" or "1,5", as the window's entries read them; nothing else.
std::optional<double> readNumber(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return StrictToFloat(text);
}
} // namespace

std::optional<RouteSection> ReadRouteSection(const IniDocument& ini, std::vector<std::string>* problems) {
    if (!ini.hasSection("ROUTE")) return std::nullopt;
    RouteSection r;
    r.route.name = ini.get("ROUTE", "Nom").value_or("Route");
    auto say = [&](const std::string& key, const std::string& what) {
        if (problems)
            problems->push_back("ligne " + std::to_string(ini.lineOf("ROUTE", key).value_or(0)) + " : " + key + what);
    };
    if (auto a = ini.get("ROUTE", "Arrivee"); a && !a->empty()) {
        const std::optional<double> v = readNumber(*a);
        if (v && *v > 0 && *v <= 10)
            r.arrivalRadius = *v;
        else
            say("Arrivee", "=" + a->substr(0, 40) + " hors de 0 à 10 milles ; 0.1 retenu");
    }
    if (auto a = ini.get("ROUTE", "Couloir"); a && !a->empty()) {
        const std::optional<double> v = readNumber(*a);
        if (v && *v >= kMinCorridor && *v <= kMaxCorridor)
            r.corridor = *v;
        else
            say("Couloir", "=" + a->substr(0, 40) + " hors de 0.05 à 10 milles ; 0.5 retenu");
    }
    for (int n = 1; n <= kMaxSectionPoints; ++n) {
        const std::string key = "WP" + std::to_string(n);
        const std::optional<std::string> v = ini.get("ROUTE", key);
        if (!v) break;
        // The position is the last two fields: a name may hold a "|".
        const auto bar2 = v->rfind('|');
        const auto bar1 = bar2 == std::string::npos || bar2 == 0 ? std::string::npos : v->rfind('|', bar2 - 1);
        std::optional<double> lat, lon;
        if (bar1 != std::string::npos) {
            lat = readNumber(v->substr(bar1 + 1, bar2 - bar1 - 1));
            lon = readNumber(v->substr(bar2 + 1));
        }
        if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
            say(key, "=" + v->substr(0, 40) + " n'est pas « nom|latitude|longitude » ; waypoint ignoré");
            continue;
        }
        Position w;
        w.set(v->substr(0, bar1), *lat, *lon < 0 ? *lon + 360 : *lon);
        r.route.points.push_back(w);
    }
    return r;
}

void WriteRouteSection(const RouteSection& section, IniDocument& ini) {
    // The waypoints of a longer route saved before go.
    for (int n = int(section.route.points.size()) + 1; ini.remove("ROUTE", "WP" + std::to_string(n)); ++n) {
    }
    if (section.route.points.empty() && !ini.hasSection("ROUTE")) return;
    ini.set("ROUTE", "Nom", section.route.name);
    ini.set("ROUTE", "Arrivee", FormatGeneral(section.arrivalRadius));
    ini.set("ROUTE", "Couloir", FormatGeneral(section.corridor));
    for (std::size_t i = 0; i < section.route.points.size(); ++i) {
        const Position& w = section.route.points[i];
        // To a billionth of a degree (a tenth of a millimetre): the east
        // longitude taken back to ±180 keeps no binary noise.
        auto degrees = [](double v) { return FormatGeneral(std::nearbyint(v * 1e9) / 1e9); };
        // A line break in a name would end the line, and the section with it.
        std::string name = w.name;
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        ini.set("ROUTE", "WP" + std::to_string(i + 1),
                name + "|" + degrees(w.lat) + "|" + degrees(w.lon > 180 ? w.lon - 360 : w.lon));
    }
}

} // namespace veltrim
