/*
 * Turns a scenario script into a list of timed, checked commands, so a script with any bad line is
 * refused whole before a run begins. LoadScenario reads the file through a bounded reader,
 * converts it to UTF-8 and drops carriage returns. ParseScenario then walks it line by line:
 * splitWords cuts the words, readTime reads the time, the keyword is looked up in kKeywords, and
 * readArguments with its helpers checks the values. Each command's values and words are stored in
 * the order the player reads them back. A ROUTE line's GPX file is read during parsing too.
 */
#include "session/scenario.hpp"

#include "config/gpx.hpp"
#include "config/route_section.hpp"
#include "config/text_file.hpp"
#include "nmea/faults.hpp"
#include "nmea/sentence_table.hpp"

#include "engine/number_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace veltrim {

namespace {

// Upper-cases byte by byte through std::toupper; the unsigned char cast keeps bytes above 127 from
// reaching it as negative values, and in the default C locale a multibyte UTF-8 letter such as é
// stays as it is, which is why readLine and the COURANT case accept mixed spellings.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Words of a line: blanks separate them, double quotes keep blanks in a name.
bool splitWords(std::string_view line, std::vector<std::string>& words) {
    // Appends to words without clearing it. A quoted word ends at the next quote even if text
    // follows, so "a"b gives two words, a and b; "" gives an empty word; a quote inside an
    // unquoted word is kept as an ordinary character. Returns false only for a quote that is never
    // closed.
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            auto close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            w = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words.push_back(w);
    }
    return true;
}

// "90", "1:30", "0:01:30", "12.5": seconds from the start, in milliseconds.
std::optional<std::int64_t> readTime(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    // getline drops a final empty field, so "1:" would read like "1"; the text.back() check
    // refuses a trailing colon for that reason. An empty text gives no parts and is refused before
    // back() is reached.
    for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
    if (parts.empty() || parts.size() > 3 || text.back() == ':') return std::nullopt;
    double seconds = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Each part must start with a digit, which refuses signs, blanks and a leading point such
        // as ".5"; only the last part may carry decimals.
        if (parts[i].empty() || !std::isdigit(static_cast<unsigned char>(parts[i][0]))) return std::nullopt;
        auto v = StrictToFloat(parts[i]);
        if (!v || *v < 0 || (!last && *v != std::floor(*v))) return std::nullopt;
        // Minutes and seconds after a colon stay below 60.
        if (i > 0 && *v >= 60) return std::nullopt;
        // Example: "1:30" gives 1*60+30 = 90 s, "0:01:30" gives (0*60+1)*60+30 = 90 s, and "1:75"
        // is refused since 75 is not below 60. The first part has no upper bound, so "120:00" is
        // 7200 s.
        seconds = seconds * 60 + *v;
    }
    // Capping at 1e9 seconds keeps the millisecond count, at most 1e12, well inside int64 and
    // llround's range; 12.5 s becomes 12500 ms.
    if (seconds > 1e9) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

// "12.5" or "12,5", as in the window's entries.
std::optional<double> readNumber(std::string text, double lo, double hi) {
    // The comma becomes a point before the strict conversion so both decimal separators read
    // alike; both bounds are inclusive.
    for (char& c : text)
        if (c == ',') c = '.';
    auto v = StrictToFloat(text);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return *v;
}

// "51 04.14 N" or "001 23.08 W": degrees, decimal minutes, hemisphere.
std::optional<double> readCoordinate(const std::string& deg, const std::string& min, const std::string& hemi,
                                     bool latitude) {
    // Degrees must be whole and within 0..90 or 0..180, minutes below 60, and the hemisphere one
    // letter in either case. The sum is checked again, so 90 degrees plus any minutes is refused.
    // Example: 51, 04.14, N gives 51 + 4.14/60 ≈ 51.069; S or W makes it negative. A minus sign on
    // the degrees fails the lower bound of 0, so the sign comes only from the hemisphere.
    const double maxDeg = latitude ? 90 : 180;
    auto d = readNumber(deg, 0, maxDeg);
    auto m = readNumber(min, 0, 59.999999);
    const std::string h = upper(hemi);
    const bool plus = latitude ? h == "N" : h == "E";
    const bool minus = latitude ? h == "S" : h == "W";
    if (!d || !m || *d != std::floor(*d) || !(plus || minus)) return std::nullopt;
    double v = *d + *m / 60;
    if (v > maxDeg) return std::nullopt;
    return minus ? -v : v;
}

// One row of the command table: the upper-case keyword, its action, and the text of the error
// message when its values are wrong; an empty expected text means the command takes no value.
struct Keyword {
    const char* word;
    ScenarioAction action;
    const char* expected; // what follows the keyword, for the error message
};

// Keywords are matched exactly after upper-casing and are unique, so order only decides the list
// that commandList shows. The four heading steps are keywords themselves; readArguments reads
// their number back out of the keyword text.
const Keyword kKeywords[] = {
    {"SIMULER", ScenarioAction::Start, ""},
    {"PAUSE", ScenarioAction::Pause, ""},
    {"REPRISE", ScenarioAction::Resume, ""},
    {"FIN", ScenarioAction::End, ""},
    {"AUTO", ScenarioAction::Auto, ""},
    {"STDBY", ScenarioAction::Standby, ""},
    {"NAV", ScenarioAction::Nav, ""},
    {"SUIVRE", ScenarioAction::FollowRoute, ""},
    {"+1", ScenarioAction::HeadingStep, ""},
    {"-1", ScenarioAction::HeadingStep, ""},
    {"+10", ScenarioAction::HeadingStep, ""},
    {"-10", ScenarioAction::HeadingStep, ""},
    {"BARRE", ScenarioAction::Tiller, "une position de barre de 0 à 30 (15 = barre droite)"},
    {"VIRER", ScenarioAction::Tack, ""},
    {"EMPANNER", ScenarioAction::Gybe, ""},
    {"MEILLEUR-PRES", ScenarioAction::BestCloseHauled, ""},
    {"CAP", ScenarioAction::Heading, "un cap de 0 à 360 degrés"},
    {"VENT", ScenarioAction::Wind, "la force (0 à 100 nœuds) et la direction (0 à 360 degrés) du vent"},
    {"COURANT", ScenarioAction::Current,
     "la force (0 à 100 nœuds) et la direction (0 à 360 degrés) du courant, puis CONSTANT ou ALTERNE"},
    {"POSITION", ScenarioAction::Position, "une position « dd mm.mm N|S ddd mm.mm E|W »"},
    {"WAYPOINT", ScenarioAction::Waypoint, "un nom puis une position « dd mm.mm N|S ddd mm.mm E|W »"},
    {"POLAIRE", ScenarioAction::PolarPercent, "un pourcentage de polaire de 50 à 100"},
    {"PHRASES", ScenarioAction::Sentences, "TOUTES, AUCUNE ou des phrases précédées de + ou - (+GGA -GSV)"},
    {"TALKERS", ScenarioAction::Talkers, "quatre identifiants : EC|GP SD|II DM|II WI|II"},
    {"VARIATIONS", ScenarioAction::Variations,
     "AUCUNE (rien ne varie), VENT (force et direction du vent) ou TOUTES (le vent et le cap)"},
    {"CIBLE", ScenarioAction::TargetAdd, kTargetFieldsExpected},
    {"CIBLE-MODIF", ScenarioAction::TargetAmend, kTargetFieldsExpected},
    {"CIBLE-RETIRE", ScenarioAction::TargetRemove, "un MMSI (neuf chiffres au plus)"},
    {"ROUTE", ScenarioAction::Route, "un fichier GPX (une route <rte> ou des waypoints <wpt>)"},
    {"SUIVANT", ScenarioAction::NextWaypoint, ""},
    {"RALLIER", ScenarioAction::SteerToWaypoint, ""},
    {"ARRIVEE", ScenarioAction::ArrivalCircle, "le rayon du cercle d'arrivée, de 0.01 à 10 milles"},
    {"COULOIR", ScenarioAction::Corridor, "la demi-largeur du couloir de route, de 0.05 à 10 milles"},
    {"PRECEDENT", ScenarioAction::PreviousWaypoint, ""},
    {"PANNE", ScenarioAction::Fault,
     "un instrument (GPS, SONDEUR, VENT, LOCH, COMPAS, TEMPERATURE, TOUT) puis PERTE, DEGRADE, SAUT mètres "
     "[secondes], FIGE, DERIVE taux par minute ou FIN"},
    {"LIGNE", ScenarioAction::Line,
     "SOMMES, COUPEES ou PARASITES et un pourcentage, SILENCE talker secondes, RETARD secondes ou FIN"},
    {"BRUIT", ScenarioAction::Noise,
     "une grandeur (VENT-ANGLE, VENT-FORCE, CAP, LOCH, SONDEUR, POSITION) et son écart-type, "
     "AUCUN ou GRAINE n"},
};

bool knownSentence(const std::string& code) {
    return SentenceIndex(code) >= 0;
}

// PHRASES TOUTES|AUCUNE|+GGA|-HDT …
bool readSentences(ScenarioCommand& c, const std::vector<std::string>& a) {
    // TOUTES and AUCUNE are stored as written; any other word is a sentence code with an optional
    // sign and is stored with an explicit one, so GGA becomes +GGA. Word order is kept; one
    // unknown code or an empty list refuses the line.
    if (a.empty()) return false;
    for (const std::string& w : a) {
        std::string u = upper(w);
        if (u == "TOUTES" || u == "AUCUNE") {
            c.words.push_back(u);
            continue;
        }
        std::string code = u[0] == '+' || u[0] == '-' ? u.substr(1) : u;
        if (!knownSentence(code)) return false;
        c.words.push_back((u[0] == '-' ? "-" : "+") + code);
    }
    return true;
}

// TALKERS EC|GP SD|II DM|II WI|II
bool readTalkers(ScenarioCommand& c, const std::vector<std::string>& a) {
    // Exactly four codes, each checked against the pair allowed at its own position: the first
    // must be EC or GP, the second SD or II, and so on.
    if (a.size() != 4) return false;
    const char* choices[4][2] = {{"EC", "GP"}, {"SD", "II"}, {"DM", "II"}, {"WI", "II"}};
    for (int i = 0; i < 4; ++i) {
        std::string u = upper(a[i]);
        if (u != choices[i][0] && u != choices[i][1]) return false;
        c.words.push_back(u);
    }
    return true;
}

// PANNE instrument PERTE|DEGRADE|SAUT m [s]|FIGE|DERIVE taux|FIN
bool readFault(ScenarioCommand& c, const std::vector<std::string>& a) {
    // words[0] is stored in the canonical form InstrumentWord gives, or as TOUT. TOUT is accepted
    // only with FIN; every other fault needs a real instrument and a kind that FaultApplies allows
    // for it.
    if (a.size() < 2) return false;
    const std::string what = upper(a[0]), how = upper(a[1]);
    std::optional<Instrument> instrument = InstrumentFromWord(what);
    if (!instrument && what != "TOUT") return false;
    c.words = {instrument ? InstrumentWord(*instrument) : "TOUT"};
    if (how == "FIN") {
        c.words.push_back("FIN");
        return a.size() == 2;
    }
    std::optional<FaultKind> kind = FaultFromWord(how);
    if (!instrument || !kind || !FaultApplies(*instrument, *kind)) return false;
    c.words.push_back(FaultWord(*kind));
    auto value = [&](std::size_t i, double lo, double hi) {
        auto v = readNumber(a[i], lo, hi);
        if (v) c.values.push_back(*v);
        return v.has_value();
    };
    // values follow the layout ApplyFaultLine reads: a jump stores metres then seconds, a drift
    // its rate, and a depth loss a 0 placeholder then seconds, so its seconds sit at index 1 like
    // a jump's. Example: PANNE SONDEUR PERTE gives {0, kDefaultNoBottomSeconds}; PANNE GPS SAUT 50
    // gives {50, kDefaultJumpSeconds}. Other losses and the remaining kinds take no values.
    switch (*kind) {
    case FaultKind::Lost:
        if (*instrument != Instrument::Depth) return a.size() == 2;
        c.values = {0};
        if (a.size() == 2) c.values.push_back(kDefaultNoBottomSeconds);
        return a.size() == 2 || (a.size() == 3 && value(2, 0, 86400));
    case FaultKind::Jump:
        if (a.size() != 3 && a.size() != 4) return false;
        if (!value(2, 1, 100000)) return false;
        if (a.size() == 3) c.values.push_back(kDefaultJumpSeconds);
        return a.size() == 3 || value(3, 1, 3600);
    case FaultKind::Drift:
        return a.size() == 3 && value(2, -1000, 1000);
    default:
        return a.size() == 2;
    }
}

// BRUIT grandeur écart-type | AUCUN | GRAINE n
bool readNoise(ScenarioCommand& c, const std::vector<std::string>& a) {
    // The quantity is stored upper-cased as words[0]. AUCUN stands alone; GRAINE takes a whole
    // number from 0 to 2^32-1.
    if (a.empty()) return false;
    const std::string what = upper(a[0]);
    c.words = {what};
    if (what == "AUCUN") return a.size() == 1;
    if (a.size() != 2) return false;
    if (what == "GRAINE") {
        auto v = readNumber(a[1], 0, 4294967295.0);
        if (!v || *v != std::floor(*v)) return false;
        c.values.push_back(*v);
        return true;
    }
    // probe is a throwaway set of levels, used only to ask NoiseLevelOf whether the word names a
    // level.
    NoiseLevels probe;
    if (!NoiseLevelOf(probe, what)) return false;
    auto v = readNumber(a[1], 0, 1000);
    if (v) c.values.push_back(*v);
    return v.has_value();
}

// LIGNE SOMMES|COUPEES|PARASITES % | SILENCE talker s | RETARD s | FIN
bool readLine(ScenarioCommand& c, const std::vector<std::string>& a) {
    if (a.empty()) return false;
    std::string what = upper(a[0]);
    // A user may type É in upper case or é in lower case, which upper() leaves alone; both
    // spellings become COUPEES so the player compares a single word.
    if (what == "COUPÉES" || what == "COUPéES") what = "COUPEES";
    c.words = {what};
    if (what == "FIN") return a.size() == 1;
    if (what == "SILENCE") {
        if (a.size() != 3) return false;
        const std::string talker = upper(a[1]);
        // A talker is any two letters, not only the codes TALKERS allows; the silence lasts from
        // 0.1 s to a day.
        if (talker.size() != 2 || !std::isalpha(static_cast<unsigned char>(talker[0])) ||
            !std::isalpha(static_cast<unsigned char>(talker[1])))
            return false;
        c.words.push_back(talker);
        auto v = readNumber(a[2], 0.1, 86400);
        if (v) c.values.push_back(*v);
        return v.has_value();
    }
    if (a.size() != 2) return false;
    // The value is read before the word is checked, so an unknown word is refused either way;
    // RETARD takes 0.1 to 600 s, the three rates a percentage from 0 to 100.
    auto v = what == "RETARD" ? readNumber(a[1], 0.1, 600) : readNumber(a[1], 0, 100);
    if (!v || (what != "RETARD" && what != "SOMMES" && what != "COUPEES" && what != "PARASITES")) return false;
    c.values.push_back(*v);
    return true;
}

// The values after the keyword; false when they are not what the command takes.
bool readArguments(ScenarioCommand& c, const std::string& keyword, const std::vector<std::string>& a) {
    // number appends to values, so successive calls store them in argument order; it indexes a
    // directly, so each case checks the argument count first.
    auto number = [&](std::size_t i, double lo, double hi) {
        auto v = readNumber(a[i], lo, hi);
        if (v) c.values.push_back(*v);
        return v.has_value();
    };
    // position overwrites values with latitude then longitude and appends the six texts,
    // upper-casing only the hemispheres: k%3 == (i+2)%3 picks k = 2 and 5 when i = 0, and k = 3
    // and 6 when i = 1 for WAYPOINT. It reads a[i] to a[i+5], so callers check the size first.
    auto position = [&](std::size_t i) {
        auto lat = readCoordinate(a[i], a[i + 1], a[i + 2], true);
        auto lon = readCoordinate(a[i + 3], a[i + 4], a[i + 5], false);
        if (!lat || !lon) return false;
        c.values = {*lat, *lon};
        // The entries receive the texts as written, as a user types them.
        for (std::size_t k = i; k < i + 6; ++k) c.words.push_back(k % 3 == (i + 2) % 3 ? upper(a[k]) : a[k]);
        return true;
    };
    switch (c.action) {
    case ScenarioAction::HeadingStep:
        // The keyword itself is the number, e.g. "-10" gives -10; it is stored even when stray
        // arguments make the line fail, and the command is then dropped.
        c.values.push_back(*StrictToFloat(keyword));
        return a.empty();
    case ScenarioAction::Tiller:
        // Whole positions only: 15.5 passes number() but fails the floor test.
        return a.size() == 1 && number(0, 0, 30) && c.values[0] == std::floor(c.values[0]);
    case ScenarioAction::Heading:
        return a.size() == 1 && number(0, 0, 360);
    case ScenarioAction::Wind:
        return a.size() == 2 && number(0, 0, 100) && number(1, 0, 360);
    case ScenarioAction::Current: {
        // The values come first and the mode word is optional; without it words stays empty and
        // the player leaves the current's kind unchanged.
        if ((a.size() != 2 && a.size() != 3) || !number(0, 0, 100) || !number(1, 0, 360)) return false;
        if (a.size() == 3) {
            std::string mode = upper(a[2]);
            if (mode == "ALTERNÉ" || mode == "ALTERNé") mode = "ALTERNE";
            if (mode != "CONSTANT" && mode != "ALTERNE") return false;
            c.words.push_back(mode);
        }
        return true;
    }
    case ScenarioAction::Position:
        return a.size() == 6 && position(0);
    case ScenarioAction::Waypoint:
        // A non-empty name, which may hold blanks when quoted, then the six position texts;
        // pushing the name before position() leaves words as the name followed by the six texts.
        if (a.size() != 7 || a[0].empty()) return false;
        c.words.push_back(a[0]);
        return position(1);
    case ScenarioAction::PolarPercent:
        return a.size() == 1 && number(0, 50, 100) && c.values[0] == std::floor(c.values[0]);
    case ScenarioAction::Sentences:
        return readSentences(c, a);
    case ScenarioAction::Talkers:
        return readTalkers(c, a);
    case ScenarioAction::ArrivalCircle:
        return a.size() == 1 && number(0, 0.01, 10);
    case ScenarioAction::Corridor:
        return a.size() == 1 && number(0, kMinCorridor, kMaxCorridor);
    case ScenarioAction::Variations: {
        if (a.size() != 1) return false;
        const std::string u = upper(a[0]);
        if (u != "AUCUNE" && u != "VENT" && u != "TOUTES") return false;
        c.words.push_back(u);
        return true;
    }
    case ScenarioAction::Fault:
        return readFault(c, a);
    case ScenarioAction::Noise:
        return readNoise(c, a);
    case ScenarioAction::Line:
        return readLine(c, a);
    case ScenarioAction::Route:
        if (a.size() != 1) return false;
        // Only the file name is kept here; ParseScenario resolves the path and reads the GPX file.
        c.words.push_back(a[0]);
        return true;
    case ScenarioAction::TargetAdd:
    case ScenarioAction::TargetAmend:
    case ScenarioAction::TargetRemove:
        // The three target commands share one reader; the flag tells it that only an MMSI is
        // expected.
        return ParseTargetEdit(a, c.action == ScenarioAction::TargetRemove, c.target);
    default:
        // Every command without a case of its own takes no value and is refused when anything
        // follows its keyword.
        return a.empty();
    }
}

// A message as it may go to a terminal: control bytes escaped, and a word
// of a megabyte shown by its start.
std::string shown(std::string message) {
    // Cuts to 400 bytes, stepping back while the byte at the cut is a UTF-8 continuation byte
    // (10xxxxxx), so the cut lands on the start of a character and none is split in half;
    // ShownText then escapes what remains.
    constexpr std::size_t kMaxMessage = 400;
    if (message.size() > kMaxMessage) {
        std::size_t cut = kMaxMessage;
        while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
        message = message.substr(0, cut) + "…";
    }
    return ShownText(message);
}

std::string commandList() {
    std::string s;
    for (const Keyword& k : kKeywords) {
        if (!s.empty()) s += ", ";
        s += k.word;
    }
    return s;
}

} // namespace

// Every line counts toward lineNumber, blank and comment lines included, so messages point at the
// right line. The loop runs while pos <= size so a last line without a newline is read; a text
// ending in a newline yields one more, empty line, which is skipped.
std::optional<Scenario> ParseScenario(std::string_view text, const std::string& fileName, std::string& error) {
    Scenario sc;
    sc.fileName = fileName;
    std::int64_t previous = 0;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        // # starts a comment anywhere on the line, even inside quotes, because it is cut before
        // the words are split.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Sets the message with file and line and ends the parse, so a single bad line refuses the
        // whole script.
        auto fail = [&](const std::string& what) {
            error = shown(fileName + ", ligne " + std::to_string(lineNumber) + " : " + what);
            return std::nullopt;
        };
        std::vector<std::string> words;
        if (!splitWords(line, words)) return fail("guillemet non fermé");
        if (words.empty()) continue;
        auto at = readTime(words[0]);
        if (!at) return fail("« " + words[0] + " » n'est pas une heure ; attendu : des secondes depuis le départ "
                             "(90, 1:30 ou 0:01:30)");
        // Equal times are allowed, so several commands can share one instant and run in file
        // order.
        if (*at < previous) return fail("l'heure " + words[0] + " précède celle de la ligne d'avant");
        // Any line after FIN is refused, which keeps FIN the last command of a script.
        if (sc.endMs) return fail("aucune commande n'est attendue après FIN");
        previous = *at;
        if (words.size() < 2) return fail("une commande est attendue après l'heure (" + commandList() + ")");
        const std::string keyword = upper(words[1]);
        const Keyword* k = nullptr;
        for (const Keyword& candidate : kKeywords)
            if (keyword == candidate.word) k = &candidate;
        if (!k) return fail("commande « " + words[1] + " » inconnue ; attendu : " + commandList());
        ScenarioCommand c;
        c.atMs = *at;
        c.line = lineNumber;
        c.action = k->action;
        const std::vector<std::string> args(words.begin() + 2, words.end());
        // The table's expected text becomes the message; an empty one means the command takes no
        // value at all.
        if (!readArguments(c, keyword, args)) {
            if (*k->expected == 0) return fail(std::string(k->word) + " ne prend aucune valeur");
            return fail(std::string(k->word) + " attend " + k->expected);
        }
        if (c.action == ScenarioAction::Route) {
            // Read now: a bad route stops the script before the run, like a bad line.
            std::filesystem::path gpx(c.words[0]);
            // A relative GPX path is taken from the script's own folder, not the working
            // directory.
            if (gpx.is_relative()) gpx = std::filesystem::path(fileName).parent_path() / gpx;
            std::string why;
            std::optional<Route> route = ReadGpxFile(gpx.string(), why);
            if (!route) return fail(why);
            c.route = std::move(*route);
        }
        if (c.action == ScenarioAction::End) sc.endMs = c.atMs;
        sc.commands.push_back(std::move(c));
    }
    return sc;
}

std::optional<double> ScenarioCoordinate(const std::string& deg, const std::string& min, const std::string& hemi,
                                         bool latitude) {
    return readCoordinate(deg, min, hemi, latitude);
}

// Any word other than AUCUNE or VENT gives All; the parser lets only TOUTES through besides those
// two.
Variations ScenarioVariations(const std::string& word) {
    if (word == "AUCUNE") return Variations::None;
    if (word == "VENT") return Variations::Wind;
    return Variations::All;
}

// Only lines at time 0 change the result, and when several do the last one wins; any VARIATIONS
// line later in the run sets *laterChanges, when that pointer is given.
VariationChoice VariationsAtStart(const Scenario& sc, VariationChoice before, bool* laterChanges) {
    if (laterChanges) *laterChanges = false;
    for (const ScenarioCommand& c : sc.commands) {
        if (c.action != ScenarioAction::Variations) continue;
        if (c.atMs == 0)
            before = ChoiceOf(ScenarioVariations(c.words[0]));
        else if (laterChanges)
            *laterChanges = true;
    }
    return before;
}

std::optional<Scenario> LoadScenario(const std::string& path, std::string& error) {
    // Read through the bounded reader: a device, a FIFO or a huge file is
    // refused before anything is read, and nothing waits on a writer.
    std::string why;
    const std::optional<std::string> bytes = ReadTextFile(path, kMaxScenarioBytes, &why);
    if (!bytes) {
        // An empty reason from the reader is reported as a file not found.
        error = why.empty() ? "scénario introuvable : " + ShownText(path) : why;
        return std::nullopt;
    }
    if (!LooksLikeText(*bytes)) {
        error = "le scénario " + ShownText(path) + " n'est pas un fichier texte lisible (encodage inconnu)";
        return std::nullopt;
    }
    // Encoded as the configurations may be: UTF-8, Windows-1252 or UTF-16.
    std::string text = TextToUtf8(*bytes);
    // Dropping every carriage return lets CRLF files parse like LF ones; the path then serves as
    // the file name for messages and for relative ROUTE files.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return ParseScenario(text, path, error);
}

} // namespace veltrim
