/*
 * Lists what a configuration does not use by running the same readers that open it. They are run
 * only for their side effect of marking, in the document, the keys they ask for. The document's
 * unread list is then turned into French lines, one per entry.
 */
#include "config/configuration_keys.hpp"

#include "config/route_section.hpp"
#include "config/settings.hpp"
#include "config/setup_file.hpp"
#include "config/text_file.hpp"
#include "config/traffic_section.hpp"

namespace veltrim {

std::vector<std::string> UnreadConfigurationKeys(const IniDocument& ini, std::size_t maxLines) {
    // Every reader of "Ouvrir" asks for its keys; what nobody asked for is unknown.
    std::vector<std::string> ignored;
    // The returned settings and the ignored lists are thrown away; only the marks left on `ini`
    // matter here.
    ReadSetupFile(ini);
    ReadRouteSection(ini, &ignored);
    ReadTrafficSection(ini, &ignored);
    // Written for other programs and read by none of ours: known all the same.
    for (const auto& [section, key] : {std::pair{"Version", "Name"}, {"Version", "Version"}, {"NMEA", "iInst"},
                                       {"NMEA", "iPilot"}, {"NMEA", "iCompas"},
                                       {kLastConfigurationSection, kLastConfigurationKey}})
        ini.lineOf(section, key);
    std::vector<std::string> out;
    const std::vector<IniDocument::Unread> unread = ini.unread();
    for (const IniDocument::Unread& u : unread) {
        // With 25 entries and maxLines 20, the first 20 are written and then one line "… et 5
        // autre(s)". With exactly 20, no count line is added.
        if (out.size() == maxLines) {
            out.push_back("… et " + std::to_string(unread.size() - maxLines) + " autre(s)");
            break;
        }
        const std::string line = "ligne " + std::to_string(u.line) + " : ";
        const std::string section = "[" + ShownText(u.section) + "]";
        // Long keys are cut to their first 60 bytes before being shown.
        const std::string key = ShownText(u.key.substr(0, 60));
        switch (u.kind) {
        case IniDocument::Unread::UnknownKey:
            out.push_back(line + "clé " + key + " inconnue dans " + section + ", ignorée");
            break;
        case IniDocument::Unread::DuplicateKey:
            out.push_back(line + "clé " + key + " en double dans " + section + ", ignorée (celle de la ligne " +
                          std::to_string(u.firstLine) + " compte)");
            break;
        case IniDocument::Unread::UnknownSection:
            out.push_back(line + "section " + section + " inconnue, ignorée");
            break;
        case IniDocument::Unread::DuplicateSection:
            out.push_back(line + "section " + section + " en double, ignorée (celle de la ligne " +
                          std::to_string(u.firstLine) + " compte)");
            break;
        }
    }
    return out;
}

} // namespace veltrim
