#include "session/session.hpp"

#include "config/gpx.hpp"
#include "config/ini_document.hpp"
#include "config/links_rates.hpp"
#include "config/settings.hpp"
#include "engine/angles.hpp"
#include "engine/number_format.hpp"

#include <filesystem>

namespace veltrim {

Folders Folders::FromSystem() { return {AppDirectory(), LocalAppDataDir(), DocumentsDir()}; }

Session::Session(Scheduler& s, const Clock& c, UserPrompts& p, Folders f)
    : scheduler(s), clock(c), prompts(p), folders(std::move(f)), sim(s), nmea(sim, c), ais(sim, nmea, c),
      params(sim, p), config(sim, nmea, params, p) {
    sim.onSimulatedSecond = [this](std::int64_t ms) { ais.SimulatedSecond(ms); };
    config.traffic = &ais;
    sim.showMessage = [this](const std::string& m) { prompts.showMessage(m); };
    config.localAppDataDir = folders.localAppDataDir;
    config.documentsDir = folders.documentsDir;
}

Session::~Session() = default;

void Session::Create() {
    // Before any window: the polar and the sibling program's question.
    ChooseStartupPolar(sim.polar, folders.appDirectory, folders.localAppDataDir, folders.documentsDir, prompts);
    sim.create();          // main window
    params.create();       // parameters dialog
    // Sentence times are UTC: local time less the computer's own offset,
    // unless the settings store one (idTU).
    const double toUtc = -SystemUtcOffsetHours();
    sim.param.tuOffsetHours = sim.param.dTU = toUtc;
    sim.param.LbEdTU.setText(FormatFixed(DegToDms(toUtc), 3, 1));
    params.createPolarWindow(); // polar window: reads the polar table
    // Sentence selection: every sentence, then the whole settings file.
    nmea.sel.selectAll();
    sim.param.CQ = float(sim.st.keelOffset);
    sim.param.CS = float(sim.st.transducerOffset);
    // Without a settings file the window keeps its own initial values (reading
    // nothing would turn every one of them into 0).
    const std::string settingsPath = SettingsFilePath(folders.localAppDataDir);
    std::string error;
    IniDocument settings = IniDocument::Load(settingsPath, &error);
    std::error_code ec;
    if (!error.empty()) {
        // Read as nothing, it would be overwritten by the next save: say so,
        // keep the window's own values, and let every save refuse it.
        prompts.showMessage(error + " Les valeurs par défaut sont utilisées.");
    } else if (std::filesystem::is_regular_file(settingsPath, ec)) {
        // The polar was chosen (and read) just before from the same keys.
        config.LoadConfig(settings, false, settingsPath);
    }
    if (!error.empty() || !std::filesystem::is_regular_file(settingsPath, ec)) {
        config.cfgIpAddress = kDefaultIpAddressText;
        config.cfgPort = kDefaultPortText;
    }
    // Network dialog, with the address and port of the settings.
    createLinks(config.cfgIpAddress, config.cfgPort);
}

void Session::openLastConfiguration() {
    std::string error;
    const IniDocument settings = IniDocument::Load(SettingsFilePath(folders.localAppDataDir), &error);
    if (!error.empty()) return; // said by Create
    if (std::string why = config.OpenLastConfiguration(settings); !why.empty()) prompts.showMessage(why);
}

void Session::quit() {
    // Nothing sails, turns or is sent while the question waits.
    sim.stopEverything();
    config.reloadTimer.setEnabled(false);
    if (prompts.GetConfirmation("Voulez-vous sauvegarder la configuration ( O/N) ?") == "O") config.saveConfiguration();
    closeLinks();
    nmea.MemoNMEA.clear();
    if (closeWindow) closeWindow();
}

std::string Session::OpenConfiguration(const std::string& path) { return config.OpenFile(path); }

void Session::chooseRouteFile() {
    const std::string file = prompts.chooseOpenFile("Charger une route", "Route GPX|*.gpx", UserFolder(folders.documentsDir));
    if (file.empty()) return;
    std::string error;
    std::optional<Route> route = ReadGpxFile(file, error);
    if (!route) {
        prompts.showMessage(error);
        return;
    }
    sim.setRoute(std::move(*route));
}

} // namespace veltrim
