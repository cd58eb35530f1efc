/*
 * Converts between an IniDocument and a SetupFile. ReadSetupFile reads each section only when
 * present, taking numbers through readFloat, which brings unreadable or out-of-range values back
 * into a Range and records a French line in problems, and flags through readBool; sections the
 * file lacks leave their optional members unset. The [NMEA] sentence flags are chained, an absent
 * key taking the value of the one before it. WriteSetupFile goes the other way, writing every key
 * with defaults for unset parts, but writing N2K only when set and PANNES only when there is
 * something to keep.
 */
#include "config/setup_file.hpp"

#include "engine/version.hpp"

#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

// The range a number of the file must lie in; outside it the nearest bound
// is used (directions are taken modulo 360) and the file's line is named.
struct Range {
    double lo, hi;
    const char* unit;
    // Marks a bearing: out-of-range values wrap modulo 360 instead of being clamped, and the
    // message names 0 to 360 whatever lo and hi are.
    bool direction = false;
};
// Positions are bounded in packed form, 9000 being 90 degrees 00 minutes. kPercent starts at 50,
// so iPolPerc=30 becomes 50 with a problem line.
constexpr Range kSpeed{0, 100, "nœuds"}, kDirection{0, 360, "degrés", true}, kOffset{-100, 100, "m"},
    kPercent{50, 100, "%"}, kLatitude{-9000, 9000, "degrés × 100 + minutes"},
    kLongitude{-18000, 18000, "degrés × 100 + minutes"}, kDeclination{-180, 180, "degrés"},
    kUtcOffset{-14, 14, "heures"};

std::string text(double v) { return FormatGeneral(v); }

double readFloat(const IniDocument& ini, const char* s, const char* k, const Range& r,
                 std::vector<std::string>& problems) {
    const std::optional<std::string> raw = ini.get(s, k);
    // An empty value is treated like an absent one: 0 and no problem line.
    if (!raw || raw->empty()) return 0; // absent: 0, as the program always read it
    bool valid = true;
    double v = ReadValidFloat(raw.value_or(""), &valid);
    std::string why;
    // An unreadable value becomes 0 whatever the range, even where 0 lies outside it, as for
    // kPercent.
    if (!valid) {
        why = "n'est pas un nombre";
        v = 0;
    } else if (r.direction && (v < r.lo || v > r.hi)) {
        why = "hors de 0 à 360 degrés";
        // fmod keeps the sign, hence the correction: iTWD=-30 gives -30, then 330, reported as
        // "330 retenu". 360 itself is in range and stays 360.
        v = std::fmod(v, 360.0);
        if (v < 0) v += 360;
    } else if (v < r.lo || v > r.hi) {
        why = "hors de " + text(r.lo) + " à " + text(r.hi) + " " + r.unit;
        // iTWS=-20 is clamped to 0, giving the header's sample message; the line number reads 0
        // when lineOf finds none, and the raw value is cut to 40 characters.
        v = std::clamp(v, r.lo, r.hi);
    }
    if (!why.empty())
        problems.push_back("ligne " + std::to_string(ini.lineOf(s, k).value_or(0)) + " : " + k + "=" +
                           raw->substr(0, 40) + " " + why + " ; " + text(v) + " retenu");
    return v;
}

// "1", "0", "-3": a whole number, true unless it is zero; anything else unset.
std::optional<bool> readBool(const IniDocument& ini, const char* s, const char* k) {
    auto v = ini.get(s, k);
    if (!v || v->empty()) return std::nullopt;
    // One leading sign is allowed; a lone sign, a space, or "1.0" make the value unset.
    std::size_t i = (*v)[0] == '-' || (*v)[0] == '+' ? 1 : 0;
    if (i == v->size()) return std::nullopt;
    for (std::size_t j = i; j < v->size(); ++j)
        if ((*v)[j] < '0' || (*v)[j] > '9') return std::nullopt;
    // Digits only at this point, so the value is false only when every digit is zero: "+0" and
    // "-00" are false, "10" is true.
    return v->find_first_not_of("+-0") != std::string::npos;
}

std::optional<std::string> readTalker(const IniDocument& ini, const char* k) {
    auto v = ini.get("NMEA", k);
    if (!v || v->empty()) return std::nullopt;
    // The first two characters are kept unchecked; a one-character value stays one character.
    return v->substr(0, 2);
}

// Numbers go out in the general form, widened from what the program holds
// (a 32-bit 12.3 is written 12.3000001907349).
std::string number(double v) { return text(v); }

} // namespace

std::map<std::string, bool> SetupFile::DefaultSentenceKeys() {
    // The values ReadSetupFile gives an empty [NMEA]; as the member's initializer they also ensure
    // every key WriteSetupFile looks up with at() exists.
    std::map<std::string, bool> keys;
    for (const char* key : kChainedSentenceKeys) keys[key] = true;
    keys["iXTE"] = false;
    keys["iRTE"] = true;
    return keys;
}

SetupFile ReadSetupFile(const IniDocument& ini) {
    SetupFile f;
    if (auto v = ini.get("REPERTOIRES", "Polars"); v && !v->empty()) f.polarFolder = *v;
    if (auto v = ini.get("Parametres", "PolaireAct"); v && !v->empty()) f.polarFile = *v;
    // Kept as written, an empty value included, unlike the polar folder and file just above.
    f.category = ini.get("Parametres", "iCateg");
    if (ini.hasSection("Parametres")) {
        SetupFile::Parameters p;
        p.keelOffset = readFloat(ini, "Parametres", "iOFFS_Keel", kOffset, f.problems);
        p.surfaceOffset = readFloat(ini, "Parametres", "iOFFS_Surf", kOffset, f.problems);
        p.polarPercent = readFloat(ini, "Parametres", "iPolPerc", kPercent, f.problems);
        // Any value but exactly "AUTO" means tiller, an empty or lower-case one too; only an
        // absent key gives AUTO.
        p.tiller = ini.get("Parametres", "iModPil").value_or("AUTO") != "AUTO";
        f.parameters = p;
    }
    if (ini.hasSection("NavDATA")) {
        SetupFile::Navigation n;
        n.trueWindSpeed = readFloat(ini, "NavDATA", "iTWS", kSpeed, f.problems);
        n.trueWindDirection = readFloat(ini, "NavDATA", "iTWD", kDirection, f.problems);
        n.heading = readFloat(ini, "NavDATA", "iHDG", kDirection, f.problems);
        n.currentSpeed = readFloat(ini, "NavDATA", "iCUR", kSpeed, f.problems);
        n.currentDirection = readFloat(ini, "NavDATA", "iCURDir", kDirection, f.problems);
        n.latitude = readFloat(ini, "NavDATA", "iPOSLat", kLatitude, f.problems);
        n.longitude = readFloat(ini, "NavDATA", "iPOSLong", kLongitude, f.problems);
        n.waypointName = ini.get("NavDATA", "iWpID");
        n.waypointLatitude = readFloat(ini, "NavDATA", "iWpLat", kLatitude, f.problems);
        n.waypointLongitude = readFloat(ini, "NavDATA", "iWpLong", kLongitude, f.problems);
        n.declination = readFloat(ini, "NavDATA", "iDeclMag", kDeclination, f.problems);
        // Read only when the key exists, so an absent idTU stays unset while an empty one becomes
        // 0.
        if (ini.get("NavDATA", "idTU")) n.utcOffsetPacked = readFloat(ini, "NavDATA", "idTU", kUtcOffset, f.problems);
        n.headingVaries = readBool(ini, "NavDATA", "iHDGvar");
        n.windSpeedVaries = readBool(ini, "NavDATA", "iTWSvar");
        n.windDirectionVaries = readBool(ini, "NavDATA", "iTWDvar");
        f.navigation = n;
    }
    f.serialRate = ini.get("COM", "iVit");
    for (int n = 1; n <= 12; ++n)
        if (auto d = ini.get("COM", "COM" + std::to_string(n)); d && !d->empty()) f.comDevices[n] = *d;
    f.ipAddress = ini.get("WIFI", "iAdIP");
    f.port = ini.get("WIFI", "iPort");
    // iAPB absent gives on; iBWC=0 off; iBWR absent repeats off; iDBK=1 on. A value readBool
    // cannot read counts as absent and repeats the previous one.
    bool previous = true;
    for (const char* key : kChainedSentenceKeys) {
        previous = readBool(ini, "NMEA", key).value_or(previous);
        f.sentences[key] = previous;
    }
    f.sentences["iXTE"] = readBool(ini, "NMEA", "iXTE").value_or(false);
    f.sentences["iRTE"] = readBool(ini, "NMEA", "iRTE").value_or(true);
    f.positionTalker = readTalker(ini, "iDevPOS");
    f.depthTalker = readTalker(ini, "iSound");
    f.speedTalker = readTalker(ini, "iSpeedo");
    f.weatherTalker = readTalker(ini, "iWind");
    if (ini.hasSection("N2K")) {
        SetupFile::Nmea2000 n;
        auto read = [&](const char* key, std::optional<std::string>& to) {
            if (auto v = ini.get("N2K", key); v && !v->empty()) to = *v;
        };
        read("Format", n.format);
        read("TcpPort", n.tcpPort);
        read("Udp", n.udp);
        read("Record", n.record);
        read("Can", n.can);
        for (const std::string& key : ini.keys("N2K")) {
            // After the three-letter prefix only one to six digits are accepted, so stoul cannot
            // throw and the PGN fits in 32 bits.
            if (key.size() < 4 || key.size() > 9 || key.compare(0, 3, "pgn") != 0 ||
                key.find_first_not_of("0123456789", 3) != std::string::npos)
                continue;
            // A PGN key whose value is not a whole number is left out of the map.
            const auto v = readBool(ini, "N2K", key.c_str());
            if (v) n.pgns[std::uint32_t(std::stoul(key.substr(3)))] = *v;
        }
        f.nmea2000 = n;
    }
    if (ini.hasSection("PANNES")) {
        SetupFile::Faults faults;
        // Only non-empty fault values are kept; an empty section still gives a Faults with an
        // empty map.
        for (const char* key : kFaultKeys)
            if (auto v = ini.get("PANNES", key); v && !v->empty()) faults.keys[key] = *v;
        f.faults = faults;
    }
    return f;
}

// Unset texts are written as empty values; an unset Parameters or Navigation writes its defaults:
// zeros, AUTO and "0" flags.
void WriteSetupFile(const SetupFile& f, IniDocument& ini) {
    ini.set("Version", "Name", "VeltrimNMEA");
    ini.set("Version", "Version", kVersion);
    ini.set("REPERTOIRES", "Polars", f.polarFolder.value_or(""));
    ini.set("Parametres", "PolaireAct", f.polarFile.value_or(""));
    const SetupFile::Parameters p = f.parameters.value_or(SetupFile::Parameters{});
    ini.set("Parametres", "iOFFS_Keel", number(p.keelOffset));
    ini.set("Parametres", "iOFFS_Surf", number(p.surfaceOffset));
    ini.set("Parametres", "iPolPerc", number(p.polarPercent));
    // Read back, STDBY is not AUTO, so the tiller flag survives a round trip.
    ini.set("Parametres", "iModPil", p.tiller ? "STDBY" : "AUTO");
    ini.set("Parametres", "iCateg", f.category.value_or(""));
    const SetupFile::Navigation n = f.navigation.value_or(SetupFile::Navigation{});
    ini.set("NavDATA", "iTWS", number(n.trueWindSpeed));
    ini.set("NavDATA", "iTWD", number(n.trueWindDirection));
    ini.set("NavDATA", "iHDG", number(n.heading));
    ini.set("NavDATA", "iCUR", number(n.currentSpeed));
    ini.set("NavDATA", "iCURDir", number(n.currentDirection));
    ini.set("NavDATA", "iPOSLat", number(n.latitude));
    ini.set("NavDATA", "iPOSLong", number(n.longitude));
    ini.set("NavDATA", "iWpID", n.waypointName.value_or(""));
    ini.set("NavDATA", "iWpLat", number(n.waypointLatitude));
    ini.set("NavDATA", "iWpLong", number(n.waypointLongitude));
    ini.set("NavDATA", "iDeclMag", number(n.declination));
    // An unset offset is written as 0, so the next read finds a set 0.
    ini.set("NavDATA", "idTU", number(n.utcOffsetPacked.value_or(0)));
    ini.set("NavDATA", "iHDGvar", n.headingVaries.value_or(false) ? "1" : "0");
    ini.set("NavDATA", "iTWSvar", n.windSpeedVaries.value_or(false) ? "1" : "0");
    ini.set("NavDATA", "iTWDvar", n.windDirectionVaries.value_or(false) ? "1" : "0");
    ini.set("COM", "iVit", f.serialRate.value_or(""));
    ini.set("WIFI", "iAdIP", f.ipAddress.value_or(""));
    ini.set("WIFI", "iPort", f.port.value_or(""));
    // at() throws for a key missing from sentences, so the map must keep every chained key, iXTE
    // and iRTE.
    for (const char* key : kChainedSentenceKeys) ini.set("NMEA", key, f.sentences.at(key) ? "1" : "0");
    for (const char* key : {"iXTE", "iRTE"}) ini.set("NMEA", key, f.sentences.at(key) ? "1" : "0");
    ini.set("NMEA", "iDevPOS", f.positionTalker.value_or(""));
    ini.set("NMEA", "iSound", f.depthTalker.value_or(""));
    ini.set("NMEA", "iSpeedo", f.speedTalker.value_or(""));
    ini.set("NMEA", "iWind", f.weatherTalker.value_or(""));
    // Instruments, pilot and compass talk as these; only the file keeps them.
    ini.set("NMEA", "iInst", "II");
    ini.set("NMEA", "iPilot", "AP");
    ini.set("NMEA", "iCompas", "HC");
    // Written only when there is one: a file that never had it stays as an
    // older version wrote it.
    if (const auto& n = f.nmea2000) {
        ini.set("N2K", "Format", n->format.value_or(""));
        ini.set("N2K", "TcpPort", n->tcpPort.value_or(""));
        ini.set("N2K", "Udp", n->udp.value_or(""));
        ini.set("N2K", "Record", n->record.value_or(""));
        ini.set("N2K", "Can", n->can.value_or(""));
        // The map writes PGNs in ascending order.
        for (const auto& [pgn, on] : n->pgns) ini.set("N2K", "Pgn" + std::to_string(pgn), on ? "1" : "0");
    }
    // No faults and no section yet: the file stays without one.
    if (const auto& faults = f.faults; faults && (!faults->keys.empty() || ini.hasSection("PANNES")))
        for (const char* key : kFaultKeys) {
            auto it = faults->keys.find(key);
            ini.set("PANNES", key, it == faults->keys.end() ? "" : it->second);
        }
}

} // namespace veltrim
