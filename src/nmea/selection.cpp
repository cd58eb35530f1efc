#include "nmea/selection.hpp"

namespace veltrim {

const std::vector<std::string>& SentenceSelection::MemoPNMEA() {
    static const std::vector<std::string> lines = [] {
        static const char* descriptions[kSentenceCount] = {
            "Pilote automatique phrase B",
            "Relevé et distance au waypoint - orthodromie",
            "Relevé et distance au waypoint - loxodromie",
            "Profondeur sous la quille",
            "Profondeur sous la surface",
            "Profondeur sous le capteur",
            "Profondeur d'eau  (sous le capteur)",
            "Données de correction GPS",
            "Position géographique   Latitude/Longitude",
            "GPS DOP et satellites actifs (précision syst.)",
            "Satellites en vue",
            "Cap magnétique - déviation et déclinaison",
            "Cap magnétique ",
            "Cap vrai",
            "Température moyenne de l'eau",
            "Vitesse et direction du vent réel",
            "Vitesse et angle du vent",
            "Information minimale de navigation demandée",
            "Information minimale de navigation demandée",
            "Route : liste des waypoints",
            "Vitesse sur l'eau et cap",
            "Route et vitesse sur le fond",
            "Vent apparent en vitesse et angle",
            "VMG d'approche du waypoint",
            "Distance de waypoint à waypoint",
            "Localisation du waypoint",
            "Écart de route (erreur traversière)",
            "Date et heure TU , J,M,A et zone d'horaire local",
            "TU et temps restant pour atteindre le waypoint"};
        const std::string obsolete = "DBK DBS HDM HDT VWR";
        std::vector<std::string> v;
        for (int i = 0; i < kSentenceCount; ++i) {
            std::string code = kSentenceCodes[i];
            if (obsolete.find(code) != std::string::npos) code += '*';
            code.resize(6, ' ');
            v.push_back(" " + code + descriptions[i]);
        }
        return v;
    }();
    return lines;
}

void SentenceSelection::applySelection(NmeaGenerator& gen) {
    for (int i = 0; i < kSentenceCount; ++i)
        gen.rec.SwitchOf(i) = ChkLBNMEA[i] ? t_switch::ON : t_switch::OFF;
    applyTalkers(gen);
    visible = false;
}

void SentenceSelection::applyTalkers(NmeaGenerator& gen) const {
    gen.positionTalker = RdBtDevPos_EC ? "EC" : "GP";
    gen.depthTalker = RdBtDevSond_1 ? "SD" : "II";
    gen.speedTalker = RdBtInst_Speed ? "DM" : "II";
    gen.weatherTalker = RdBtWI_1 ? "WI" : "II";
}

void SentenceSelection::showSelectionOf(SentenceRecords& rec) {
    for (int i = 0; i < kSentenceCount; ++i) ChkLBNMEA[i] = rec.SwitchOf(i) == t_switch::ON;
}

void SentenceSelection::ShowTalkers(const NmeaGenerator& gen) {
    RdBtDevPos_EC = gen.positionTalker == "EC";
    RdBtDevPos_GP = gen.positionTalker == "GP";
    RdBtDevSond_1 = gen.depthTalker == "SD";
    RdBtDevSond_2 = gen.depthTalker == "II";
    RdBtInst_Speed = gen.speedTalker == "DM";
    RdBtInst_II = gen.speedTalker == "II";
    RdBtWI_1 = gen.weatherTalker == "WI";
    RdBtWI_2 = gen.weatherTalker == "II";
}

} // namespace veltrim
