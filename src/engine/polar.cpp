/*
 * Reads polar diagrams from tab-separated text and interpolates boat speed from them.
 * ParsePolarText builds a PolarTable from the header of wind speeds and then one row per angle,
 * writing to the caller's table only once every check has passed. Polar::LoadText keeps that table
 * and the split lines as the memo; LoadFile checks the size, reads the whole file and passes it
 * through LoadText. BoatSpeeds picks the pair of wind columns once per call, then interpolates
 * between angle rows, with separate rules below the first angle, above the last angle and below
 * the lightest wind. BestRunningAngle feeds it 91 angles to find the best downwind VMG.
 */
#include "engine/polar.hpp"

#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace veltrim {

namespace {

// Files above 1 MiB are refused before being read into memory.
constexpr std::uintmax_t kMaxPolarFileBytes = 1 << 20;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    // LF, CR LF and the old Macintosh's CR alone all end a line.
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\n' || c == '\r') {
            // A CR followed by LF ends only one line, so "a\r\nb" gives two lines and not an empty
            // one between them.
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A last line with no end mark is still kept.
    if (!cur.empty()) lines.push_back(cur);
    // Blank lines at the end of a file are not rows.
    while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos)
        lines.pop_back();
    return lines;
}

std::string lineText(int line) { return " (ligne " + std::to_string(line) + ")"; }

constexpr double kMaxPolarKnots = 100;

} // namespace

std::string ParsePolarText(const std::string& text, PolarTable& out) {
    if (text.find('\0') != std::string::npos)
        return "Fichier polaire illisible : ce n'est pas un fichier texte.";
    std::vector<std::string> lines = splitLines(text);
    if (lines.empty()) return "Fichier polaire vide.";

    PolarTable t;
    // Header: a label, then one wind speed per cell; a cell that is not a
    // number takes no column.
    const std::string& header = lines[0];
    for (size_t pos = 0; pos < header.size();) {
        size_t tab = header.find('\t', pos);
        size_t end = tab == std::string::npos ? header.size() : tab;
        if (auto v = StrictToFloat(std::string_view(header).substr(pos, end - pos)))
            t.polarWindSpeeds.push_back(*v);
        // When no tab is left, end + 1 goes past the size and ends the loop.
        pos = end + 1;
        // Checked after each push, so the 42nd numeric column is refused at once.
        if (t.polarWindSpeeds.size() > kMaxPolarWinds)
            return "Polaire refusée : plus de " + std::to_string(kMaxPolarWinds) +
                   " colonnes de vitesse de vent" + lineText(1) + ".";
    }
    if (t.polarWindSpeeds.size() < 2)
        return "Polaire refusée : il faut au moins 2 vitesses de vent dans l'en-tête" + lineText(1) +
               ".";
    // Only the two ends are bounded: the increasing check below keeps every other column between
    // them.
    if (t.polarWindSpeeds.front() < 0 || t.polarWindSpeeds.back() > kMaxPolarKnots)
        return "Polaire refusée : les vitesses de vent vont de 0 à 100 nœuds" + lineText(1) + ".";
    for (size_t j = 1; j < t.polarWindSpeeds.size(); ++j)
        if (!(t.polarWindSpeeds[j] > t.polarWindSpeeds[j - 1]))
            return "Polaire refusée : les vitesses de vent doivent être croissantes" + lineText(1) +
                   ".";

    int rows = static_cast<int>(lines.size()) - 1;
    if (rows > kMaxPolarAngles)
        return "Polaire refusée : plus de " + std::to_string(kMaxPolarAngles) + " lignes d'angles" +
               lineText(kMaxPolarAngles + 2) + ".";
    if (rows < 2) return "Polaire refusée : il faut au moins 2 lignes d'angles" + lineText(2) + ".";

    const size_t nW = t.polarWindSpeeds.size();
    for (int i = 1; i <= rows; ++i) {
        const std::string& line = lines[i];
        size_t tab = line.find('\t');
        double angle = ReadValidFloat(std::string_view(line).substr(0, tab));
        if (angle < 0 || angle > 180)
            return "Polaire refusée : les angles vont de 0 à 180°" + lineText(i + 1) + ".";
        if (!t.polarAngles.empty() && !(angle > t.polarAngles.back()))
            return "Polaire refusée : les angles doivent être croissants" + lineText(i + 1) + ".";
        t.polarAngles.push_back(angle);
        // Speeds: a short row repeats its last cell in the remaining columns.
        std::string_view rest(line);
        if (tab != std::string::npos) rest.remove_prefix(tab + 1);
        std::vector<double> row(nW);
        for (size_t j = 0; j < nW; ++j) {
            size_t t2 = rest.find('\t');
            const std::string_view cell = rest.substr(0, t2);
            bool valid = true;
            row[j] = ReadValidFloat(cell, &valid);
            // The angle is column 1, so speed column j is column j + 2; the quoted cell is cut to
            // 20 characters.
            if (!valid)
                return "Polaire refusée : « " + std::string(cell.substr(0, 20)) + " » n'est pas une vitesse (ligne " +
                       std::to_string(i + 1) + ", colonne " + std::to_string(j + 2) + ").";
            // A boat sails forwards, and not faster than any boat has.
            if (row[j] < 0 || row[j] > kMaxPolarKnots)
                return "Polaire refusée : " + std::string(cell.substr(0, 20)) +
                       " nœuds hors de 0 à 100 (ligne " + std::to_string(i + 1) + ", colonne " +
                       std::to_string(j + 2) + ").";
            // With no tab left, rest keeps its last cell, so a short row repeats it: "30\t4\t5"
            // over four columns gives 4, 5, 5, 5.
            if (t2 != std::string_view::npos) rest.remove_prefix(t2 + 1);
        }
        t.polarSpeeds.push_back(std::move(row));
    }
    // out is written only here, after every check, so a refused text leaves the caller's table as
    // it was.
    out = std::move(t);
    return {};
}

std::string NomPolaire(const std::string& fnam) {
    std::string name = fnam;
    auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // A name shorter than four characters gives an empty text; "First31_7.pol" gives "FIRST31_7".
    name = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// A Polar has a table from construction on, before any file is loaded; the returned message is
// dropped.
Polar::Polar() { LoadText(BuiltInDefaultPolarText()); }

std::string Polar::LoadText(const std::string& text) {
    std::string err = ParsePolarText(text, table_);
    if (err.empty()) {
        // Only a text that parsed replaces the memo and re-arms the above-last-angle message, so
        // the memo matches the table in use.
        memo_ = splitLines(text);
        angleMessageShown_ = false;
    }
    return err;
}

std::string Polar::LoadFile(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return "Fichier polaire introuvable : " + path;
    if (size > kMaxPolarFileBytes) return "Fichier polaire trop volumineux : " + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "Impossible de lire le fichier polaire : " + path;
    std::ostringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str());
}

double BestRunningAngle(Polar& polar, double windSpeed) {
    // The 91 angles go to the polar in one batch: the skipper asks once a second.
    struct Angles {
        double angle[91], cosine[91];
        Angles() {
            for (int k = 0; k < 91; ++k) {
                angle[k] = 90 + k;
                cosine[k] = std::cos(angle[k] * 3.14159265358979323846 / 180);
            }
        }
    };
    // Built on the first call only: angles 90 to 180 with their cosines.
    static const Angles table;
    float speed[91];
    polar.BoatSpeeds(table.angle, 91, windSpeed, speed);
    double best = 180, vmg = -1;
    for (int k = 0; k < 91; ++k)
        if (const double v = -speed[k] * table.cosine[k]; v > vmg) vmg = v, best = table.angle[k];
    return best;
}

double LinInterp(double w0, double s0, double w1, double s1, double w) {
    // The parser's strictly increasing winds keep w1 - w0 above 0.
    return s0 + (s1 - s0) * (w - w0) / (w1 - w0);
}

double BoatSpeedUnderWmin(double Sref, double Ws, double W0) {
    double r = Ws / W0;
    // f is 1 at r = 1 and falls below 0 under r ≈ 0.61. For example, W0 = 6 and Ws = 4.5 give r =
    // 0.75 and f ≈ 0.432.
    double f = (-5 * r * r + 15 * r - 7.25) / 2.75;
    return f > 0 ? Sref * f : 0;
}

double SpeedBelowFirstAngle(double Wa, double A0, double s) {
    // Zero up to a quarter of the first angle, then grows as the square of Wa/A0: A0 = 40 and Wa =
    // 20 give a quarter of row 0's speed.
    if (A0 / 4 >= Wa) return 0;
    return (Wa / A0) * (Wa / A0) * s;
}

float Polar::BoatSpeed(double Wa, double Ws) {
    float v = 0;
    BoatSpeeds(&Wa, 1, Ws, &v);
    return v;
}

void Polar::BoatSpeeds(const double* Wa, int n, double Ws, float* out) {
    // A wind that is not finite gives 0 at every angle.
    if (!std::isfinite(Ws)) {
        std::fill(out, out + n, 0.0f);
        return;
    }
    const auto& W = table_.polarWindSpeeds;
    const auto& A = table_.polarAngles;
    const auto& P = table_.polarSpeeds;
    const int nW = table_.polarWindCount();
    const int nA = table_.polarAngleCount();
    // Below the lightest wind of the table the speed comes from that column.
    const bool under = Ws < W[0];
    double Wc = under ? W[0] : Ws;
    int i = 0;
    // Above the last column, Wc is clamped to the last pair, so speeds stay at the last column's
    // values. Otherwise the search stops at the first pair enclosing Wc.
    if (Wc > W[nW - 1]) {
        Wc = W[nW - 1];
        i = nW - 2;
    } else {
        while (i < nW - 2 && !(W[i] <= Wc && Wc <= W[i + 1])) ++i;
    }
    const double w0 = W[i], w1 = W[i + 1];
    // The speed of an angle row at this wind, between the two wind columns:
    // every row once for a long batch, only the rows needed for a few angles.
    float rows[kMaxPolarAngles];
    // With more than 8 angles, every row is interpolated once into rows, which the parser bounds
    // by kMaxPolarAngles. Fewer angles interpolate only the rows that row() is asked for.
    const bool batch = n > 8;
    if (batch)
        for (int r = 0; r < nA; ++r) rows[r] = static_cast<float>(LinInterp(w0, P[r][i], w1, P[r][i + 1], Wc));
    auto row = [&](int r) {
        return batch ? rows[r] : static_cast<float>(LinInterp(w0, P[r][i], w1, P[r][i + 1], Wc));
    };
    int j = 0; // angles usually come in increasing order: the row search goes on from the last row found
    double previous = -1;
    for (int k = 0; k < n; ++k) {
        const double a = Wa[k];
        if (!std::isfinite(a)) {
            out[k] = 0;
            continue;
        }
        // A smaller angle than the previous one restarts the row search at 0; increasing angles
        // keep j, so a sorted batch takes one pass over the rows.
        if (!(a >= previous)) j = 0;
        previous = a;
        float v;
        if (a < A[0]) {
            v = static_cast<float>(SpeedBelowFirstAngle(a, A[0], row(0)));
        } else if (a > A[nA - 1]) {
            if (!angleMessageShown_ && onMessage) {
                angleMessageShown_ = true;
                onMessage("Angle avec le vent = " + FormatFixed(a, 4, 1));
            }
            // Beyond the last row, that row's speed is used unchanged apart from the percentage.
            // The message is sent once until the next successful LoadText.
            v = static_cast<float>(row(nA - 1) * polarPercent / 100.0);
        } else {
            while (j < nA - 2 && !(A[j] <= a && a <= A[j + 1])) ++j;
            const float sLow = row(j), sHigh = row(j + 1);
            v = static_cast<float>((sLow + (sHigh - sLow) * (a - A[j]) / (A[j + 1] - A[j])) * polarPercent / 100.0);
        }
        // The light-wind reduction applies to the speed already scaled by the percentage.
        if (under) v = static_cast<float>(BoatSpeedUnderWmin(v, Ws, W[0]));
        // A speed that is not finite is stored as 0.
        out[k] = std::isfinite(v) ? v : 0;
    }
}

} // namespace veltrim
