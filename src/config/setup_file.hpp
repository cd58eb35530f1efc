// A whole set-up as a configuration file (or the settings file) holds it,
// read into typed values and written back. Sections: REPERTOIRES, Parametres,
// NavDATA, COM, WIFI, NMEA, N2K. Numbers are read with the tolerant reader ("."
// or ",") and kept within their range; what a file leaves out stays unset, so
// that reading it changes only what it says.
#pragma once

#include "config/ini_document.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrim {

// The chained sentence keys of [NMEA], in file order: an absent key repeats
// the one before it, the first (iAPB) being on.
inline constexpr std::array<const char*, 26> kChainedSentenceKeys = {
    "iAPB", "iBWC", "iBWR", "iDBK", "iDBS", "iDBT", "iDPT", "iGLL", "iGSA", "iGSV", "iHDG", "iHDM", "iHDT",
    "iMTW", "iMWD", "iMWV", "iRMB", "iRMC", "iVHW", "iVTG", "iVWR", "iWCV", "iWNC", "iWPL", "iZDA", "iZTG"};

struct SetupFile {
    std::optional<std::string> polarFolder; // REPERTOIRES/Polars
    std::optional<std::string> polarFile;   // Parametres/PolaireAct, a name within the folder
    std::optional<std::string> category;    // Parametres/iCateg, as written

    // [Parametres]: present as a whole or not at all.
    struct Parameters {
        double keelOffset = 0, surfaceOffset = 0; // m
        double polarPercent = 0;
        bool tiller = false; // iModPil other than AUTO
    };
    std::optional<Parameters> parameters;

    // [NavDATA]: present as a whole or not at all. Positions are packed as
    // ±(degrees × 100 + minutes), south and west negative.
    struct Navigation {
        double trueWindSpeed = 0, trueWindDirection = 0, heading = 0;
        double currentSpeed = 0, currentDirection = 0;
        double latitude = 0, longitude = 0;
        std::optional<std::string> waypointName;
        double waypointLatitude = 0, waypointLongitude = 0;
        double declination = 0;      // east positive
        std::optional<double> utcOffsetPacked; // idTU: hours as h.mm; unset when absent
        // The three variations; unset when the key is absent or not a whole number.
        std::optional<bool> headingVaries, windSpeedVaries, windDirectionVaries;
    };
    std::optional<Navigation> navigation;

    std::optional<std::string> serialRate; // COM/iVit, as written
    std::map<int, std::string> comDevices;  // COM/COM1..COM12: a device path each
    std::optional<std::string> ipAddress, port; // WIFI/iAdIP, WIFI/iPort

    // [NMEA]: each sentence on or off, by its key ("iAPB" …), every key
    // resolved: the chained keys as above, and the sentences of later
    // versions outside the chain, iXTE off and iRTE on when absent.
    // Talkers: two letters, unset when absent.
    std::map<std::string, bool> sentences = DefaultSentenceKeys();
    static std::map<std::string, bool> DefaultSentenceKeys();
    std::optional<std::string> positionTalker, depthTalker, speedTalker, weatherTalker;

    // [N2K]: the NMEA 2000 outputs of headless runs, as written (checked
    // where they are used): Format=ydraw|n2kascii, TcpPort=PORT,
    // Udp=ADDRESS:PORT, Record=FILE, Can=INTERFACE (SocketCAN), PgnN=0|1. Unset when the file has no such section
    // (older versions neither write nor read it); an empty key is unset.
    struct Nmea2000 {
        std::optional<std::string> format, tcpPort, udp, record, can;
        // PgnNNNNNN=0 or 1: the PGNs sent (1) or kept quiet (0); a PGN
        // without its key is sent, as in files written before the choice.
        std::map<std::uint32_t, bool> pgns;
        bool operator==(const Nmea2000&) const = default;
    };
    std::optional<Nmea2000> nmea2000;

    // [PANNES]: faults, noise and a bad line from the start of every run, as
    // written; the values read as the scenario lines PANNE, BRUIT and LIGNE
    // (checked where they are used). One key per instrument, its fault:
    // GPS=PERTE, SONDEUR=PERTE 10, COMPAS=DERIVE 2, VENT=FIGE…; the noise's
    // standard deviations BruitVentAngle, BruitVentForce, BruitCap, BruitLoch,
    // BruitSondeur, BruitPosition and its seed Graine; the line's percentages
    // LigneSommes, LigneCoupees, LigneParasites. Unset when the file has no
    // such section (older versions neither write nor read it).
    struct Faults {
        std::map<std::string, std::string> keys; // key → value, the empty ones left out
        bool operator==(const Faults&) const = default;
    };
    std::optional<Faults> faults;

    // What reading found wrong, one French sentence a key ("ligne 12 :
    // iTWS=-20 hors de 0 à 100 nœuds ; 0 retenu"): values that are not
    // numbers or lie outside their range, with the value used instead.
    std::vector<std::string> problems;
};

// The keys of [PANNES], in the order they are written.
inline constexpr std::array<const char*, 16> kFaultKeys = {
    "GPS",       "SONDEUR",   "VENT",         "LOCH",         "COMPAS",       "TEMPERATURE",
    "BruitVentAngle", "BruitVentForce", "BruitCap", "BruitLoch", "BruitSondeur", "BruitPosition",
    "Graine",    "LigneSommes", "LigneCoupees", "LigneParasites"};

SetupFile ReadSetupFile(const IniDocument& ini);

// Writes every key of the set-up (the talker keys of the instruments, the
// pilot and the compass too); other sections, keys and comments stay.
void WriteSetupFile(const SetupFile& setup, IniDocument& ini);

} // namespace veltrim
