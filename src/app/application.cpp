#include "app/application.hpp"

#include "config/settings.hpp"

#include <filesystem>

namespace veltrim {

Folders Folders::FromSystem() { return {AppDirectory(), LocalAppDataDir(), DocumentsDir()}; }

Application::Application(Scheduler& s, const Clock& c, UserPrompts& p, Folders f)
    : scheduler(s), clock(c), prompts(p), folders(std::move(f)), sim(s), nmea(sim, c), params(sim, p),
      config(sim, nmea, params, p), serial(sim.win.EdMouch, p), network(p) {
    sim.showMessage = [this](const std::string& m) { prompts.showMessage(m); };
    nmea.serial = &serial;
    nmea.network = &network;
    config.links = this;
    config.localAppDataDir = folders.localAppDataDir;
    serial.clearMonitor = [this] {
        nmea.MemoNMEA.clear();
        nmea.MemoNMEAbrut.clear();
    };
    network.SaveDataWifi = [this] {
        std::string err = veltrim::SaveDataWifi(folders.localAppDataDir, network.savedIpAddress, network.EdPort.text);
        if (!err.empty()) prompts.showMessage("Les paramètres WIFI n'ont pas pu être enregistrés : " + err);
    };
}

Application::~Application() {
    nmea.network = nullptr;
    nmea.serial = nullptr;
}

void Application::Create() {
    // Before any window: the polar and the sibling program's question.
    ChooseStartupPolar(sim.polar, folders.appDirectory, folders.localAppDataDir, folders.documentsDir, prompts);
    // 1. Main window.
    sim.FormCreate();
    // 2. Parameters dialog.
    params.FormCreate();
    // 3. Polar window: reads the polar table.
    params.TFPolaireFormCreate();
    // 4. Sentence selection: every sentence, then the whole settings file.
    nmea.sel.BtSelAllClick();
    sim.param.CQ = float(sim.st.keelOffset);
    sim.param.CS = float(sim.st.transducerOffset);
    // Without a settings file the window keeps its own initial values (reading
    // nothing would turn every one of them into 0).
    const std::string settingsPath = SettingsFilePath(folders.localAppDataDir);
    std::error_code ec;
    if (std::filesystem::is_regular_file(settingsPath, ec)) {
        std::string error;
        IniDocument settings = IniDocument::Load(settingsPath, &error);
        if (!error.empty()) prompts.showMessage(error);
        // The polar was chosen (and read) just before from the same keys.
        config.LoadConfig(settings, false);
    } else {
        config.cfgIpAddress = kDefaultIpAddressText;
        config.cfgPort = kDefaultPortText;
    }
    // 7. Network dialog, with the address and port of the settings.
    network.FormCreate(config.cfgIpAddress, config.cfgPort);
}

void Application::MenuQuitClick() {
    sim.TimerAT.setEnabled(false);
    sim.TimerB.setEnabled(false);
    if (prompts.GetConfirmation("Voulez-vous sauvegarder la configuration ( O/N) ?") == "O") config.EnregistrerCFG();
    serial.Quit();
    nmea.MemoNMEA.clear();
    if (closeWindow) closeWindow();
}

std::string Application::OpenConfiguration(const std::string& path) { return config.OpenFile(path); }

} // namespace veltrim
