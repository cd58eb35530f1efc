// Configuration files: a whole set-up saved to an INI file and opened again.
// The same reader takes the settings file at start-up.
#pragma once

#include "config/ini_document.hpp"
#include "config/setup_file.hpp"
#include "session/parameters_dialog.hpp"
#include "session/timer.hpp"
#include "nmea/emission.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace veltrim {

class AisTraffic;

// What a configuration holds of the links and of the panels that drive them
// (the serial rate, the COM devices, the WIFI address and port): the
// application plugs them in.
class LinkSettings {
public:
    virtual ~LinkSettings() = default;
    virtual int baudIndex() const = 0; // -1 when no rate is selected
    virtual void setBaudIndex(int index) = 0;
    // The settings' [COM] section: COMn to a device path.
    virtual void setComDevices(const std::map<int, std::string>& devices) = 0;
    virtual std::string savedIpAddress() const = 0;
    virtual std::string portText() const = 0;
};

class Configuration {
public:
    Configuration(Run& sim, NmeaModule& nmea, ParametersDialog& params, UserPrompts& prompts);

    Run& sim;
    NmeaModule& nmea;
    ParametersDialog& params;
    UserPrompts& prompts;
    LinkSettings* links = nullptr;
    AisTraffic* traffic = nullptr; // [TRAFIC] goes to it and comes from it
    std::string localAppDataDir;
    std::string documentsDir;
    // The configuration the user last saved or opened (a path, "" for none):
    // the settings file remembers it and the window's start opens it again.
    std::string lastConfiguration;

    std::string categoryCode;
    std::string cfgIpAddress, cfgPort; // WIFI keys read, for the network dialog
    // [N2K] as last read: the window has no NMEA 2000 outputs yet, but a
    // configuration saved again keeps what the user set for headless runs.
    std::optional<SetupFile::Nmea2000> nmea2000;
    // [PANNES] as last read: applied at once, kept for the next save.
    std::optional<SetupFile::Faults> faults;
    // The faults of a [PANNES] section onto the run and the line, in place of
    // those active (the section says them all; the seed stays unless it
    // names one); what cannot be read is named in `problems` and left out.
    void applyFaults(const SetupFile::Faults& faults, std::vector<std::string>& problems);
    // A fault, a noise level, the seed or a rate set by hand, kept under its
    // [PANNES] key for the next save ("" takes the key out); clearFaults
    // empties the section.
    void keepFault(const std::string& key, const std::string& value);
    void clearFaults();
    double cfgFileAge = 0;             // modification time of the file last opened
    std::string lastOpenedFile;
    bool Automatique = false;          // menu "Configuration > Automatique"
    Timer reloadTimer;

    // `polarKeys` false: the polar folder and name are left as they are (the
    // start-up read, after the polar was chosen and read).
    // Applies the file; values it had to correct are shown in one message naming `file`.
    void LoadConfig(const IniDocument& ini, bool polarKeys = true, const std::string& file = {});
    void WriteConfig(IniDocument& ini) const;
    // The typed set-up onto the window's entries and the generator; the
    // set-up the window and the generator hold now.
    void Apply(const SetupFile& setup, bool polarKeys = true);
    void applyNavigation(const SetupFile::Navigation& navigation);
    void applyPolar(const SetupFile& setup);
    SetupFile Current() const;

    // Menu "Ouvrir": the chosen file is read; the caption names it.
    void openConfiguration();
    // Reads one file as "Ouvrir" does; "" or the reason in French.
    std::string OpenFile(const std::string& path);
    // Menu "Enregistrer" and the quit sequence: every key, unknown lines kept.
    void saveConfiguration();
    // "Automatique" ticked: the file last opened is read again every 10 s
    // when it has changed.
    void SetAutomatique(bool on);
    void reloadConfiguration();

    std::string ConfigFolder() const { return localAppDataDir + "/VeltrimNMEA"; }
    // Where "Ouvrir" and "Enregistrer" open: the folder of the configuration
    // last saved or opened, else the documents folder, else home.
    std::string DialogFolder() const;
    // The window's start: the configuration last saved or opened, named in
    // the caption; "" or why it could not be read.
    std::string OpenLastConfiguration(const IniDocument& settings);
};

double FileAge(const std::string& path); // modification time, 0 when absent

} // namespace veltrim
