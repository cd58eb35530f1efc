/*
 * Reads a route from GPX text with pugixml. The points come from the first <rte> as <rtept>, or
 * else from the <wpt> directly under <gpx>. Each point must have lat within ±90 and lon within
 * ±180. A route holds at most 1000 points. Every refusal fills `error` with a French message
 * naming the source and, where it can, the line, worked out from the byte offset pugixml reports.
 */
#include "config/gpx.hpp"

#include "config/text_file.hpp"
#include "engine/number_reader.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

// This is the most ReadTextFile is asked to read for a GPX file (16 MiB).
constexpr std::size_t kMaxGpxBytes = 16u << 20;
constexpr std::size_t kMaxRoutePoints = 1000;

// The 1-based line of a byte offset is the count of newlines before it plus one. An offset past
// the end is clamped, so an error at the end still gets the last line.
std::size_t lineAt(std::string_view text, std::ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(text.size()));
    return std::size_t(std::count(text.begin(), end, '\n')) + 1;
}

// What pugixml found wrong, in French.
const char* frenchXmlError(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_end_element_mismatch: return "balise fermante qui ne correspond pas à l'ouvrante";
    case pugi::status_unrecognized_tag: return "balise illisible";
    case pugi::status_bad_start_element: return "balise ouvrante mal formée";
    case pugi::status_bad_end_element: return "balise fermante mal formée";
    case pugi::status_bad_attribute: return "attribut mal formé";
    case pugi::status_bad_comment: return "commentaire mal formé";
    case pugi::status_bad_cdata: return "section CDATA mal formée";
    case pugi::status_bad_doctype: return "déclaration DOCTYPE mal formée";
    case pugi::status_bad_pcdata: return "texte mal formé";
    case pugi::status_bad_pi: return "instruction de traitement mal formée";
    case pugi::status_no_document_element: return "document vide";
    case pugi::status_out_of_memory: return "mémoire insuffisante";
    default: return "document XML mal formé";
    }
}

// A name as a line of text: control characters (line breaks) become blanks.
std::string oneLine(std::string s) {
    // This works on bytes, so tabs become blanks too. Bytes of multibyte UTF-8 are 0x80 or above
    // and are kept.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
}

// Trims blanks from both ends; an all-blank string gives an empty one.
std::string trimmed(const char* s) {
    std::string t(s);
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

std::optional<Route> ParseGpx(std::string_view text, const std::string& source, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        error = source + ", ligne " + std::to_string(lineAt(text, parsed.offset)) + " : XML invalide (" +
                frenchXmlError(parsed.status) + ").";
        return std::nullopt;
    }
    // Only a top-level element named exactly gpx is accepted.
    const pugi::xml_node gpx = doc.child("gpx");
    if (!gpx) {
        error = source + " : ce n'est pas un fichier GPX (pas d'élément <gpx>).";
        return std::nullopt;
    }
    Route route;
    // Only the first <rte> is taken. Without one, the <wpt> children of <gpx> are the points, and
    // the route gets no name from the file.
    pugi::xml_node list = gpx.child("rte");
    const char* pointTag = "rtept";
    if (list) {
        route.name = oneLine(trimmed(list.child_value("name")));
    } else {
        list = gpx;
        pointTag = "wpt";
    }
    for (pugi::xml_node p : list.children(pointTag)) {
        const std::size_t line = lineAt(text, p.offset_debug());
        // A missing attribute, an unreadable number or a value beyond ±limit all give the same
        // message; for example, lat="91" gives "<rtept> sans lat valide (de -90 à 90)".
        auto coordinate = [&](const char* attr, double limit, double& out) {
            const pugi::xml_attribute a = p.attribute(attr);
            const std::optional<double> v = a ? StrictToFloat(trimmed(a.value())) : std::nullopt;
            if (!v || std::fabs(*v) > limit) {
                error = source + ", ligne " + std::to_string(line) + " : <" + pointTag + "> sans " + attr +
                        " valide (de -" + std::to_string(int(limit)) + " à " + std::to_string(int(limit)) + ").";
                return false;
            }
            out = *v;
            return true;
        };
        double lat = 0, lon = 0;
        // lat is checked first; when it fails, lon is not looked at.
        if (!coordinate("lat", 90, lat) || !coordinate("lon", 180, lon)) return std::nullopt;
        // This check comes after the point's coordinates. So a 1001st point with a bad coordinate
        // is reported for that coordinate, not for the count.
        if (route.points.size() == kMaxRoutePoints) {
            error = source + ", ligne " + std::to_string(line) + " : plus de " + std::to_string(kMaxRoutePoints) +
                    " waypoints.";
            return std::nullopt;
        }
        std::string name = oneLine(trimmed(p.child_value("name")));
        // An unnamed third point becomes WP3.
        if (name.empty()) name = "WP" + std::to_string(route.points.size() + 1);
        Position w;
        // Longitudes are stored from 0 to 360: -5 becomes 355, while 10 stays 10.
        w.set(name, lat, lon < 0 ? lon + 360 : lon);
        route.points.push_back(w);
    }
    if (route.points.empty()) {
        error = source + " : aucun waypoint (ni <rte>/<rtept> ni <wpt>).";
        return std::nullopt;
    }
    // Only a named <rte> gives a name; waypoint lists and unnamed routes get "Route".
    if (route.name.empty()) route.name = "Route";
    return route;
}

std::optional<Route> ReadGpxFile(const std::string& path, std::string& error) {
    std::string why;
    const std::optional<std::string> text = ReadTextFile(path, kMaxGpxBytes, &why);
    if (!text) {
        // An empty reason from ReadTextFile is taken to mean the file does not exist.
        error = why.empty() ? "Fichier GPX introuvable : " + path : why;
        return std::nullopt;
    }
    return ParseGpx(*text, path, error);
}

} // namespace veltrim
