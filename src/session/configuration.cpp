/*
 * Configuration reads and writes whole set-ups as INI files. LoadConfig has the file parsed into a
 * SetupFile, applies it through Apply (polar, parameters, [NavDATA] entries, links, sentence
 * selection and talkers), then applies faults, route and traffic, and gathers every corrected
 * value into one message. Current reads the window, the generator and the links back into a
 * SetupFile, which WriteConfig writes along with the route and traffic sections. Opening and
 * saving go through the user prompts and record the file in the settings. The automatic mode
 * reloads the last opened file every 10 s when its modification time changes, pausing a running
 * simulation meanwhile.
 */
#include "session/configuration.hpp"

#include "config/configuration_keys.hpp"
#include "config/text_file.hpp"

#include "engine/angles.hpp"
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "engine/utf8.hpp"
#include "engine/number_reader.hpp"
#include "config/links_rates.hpp"
#include "config/settings.hpp"
#include "config/setup_file.hpp"
#include "config/route_section.hpp"
#include "config/traffic_section.hpp"
#include "session/ais_traffic.hpp"
#include "session/scenario_player.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace veltrim {

namespace {

// ±(degrees × 100 + minutes) to the two edits and the hemisphere pair.
void showPacked(double v, TextField& deg, TextField& min, CheckBox& plus, CheckBox& minus) {
    (v >= 0 ? plus : minus).setChecked(true);
    (v >= 0 ? minus : plus).setChecked(false);
    // Whole degrees are the hundreds of the packed value: -4706.5 gives d = 47 and m = 6.5, with
    // the minus hemisphere ticked.
    double d = std::trunc(std::fabs(v) / 100);
    // Minutes to a ten-thousandth (under 2 dm), which drops the binary noise
    // of a position saved after a run ("6.18000000000052").
    double m = std::nearbyint((std::fabs(v) - d * 100) * 1e4) / 1e4;
    // Rounding can push the minutes to 60: 4759.99996 gives 59.99996, which rounds to 60.0000 and
    // is shown as 48 degrees 0 minutes.
    if (m >= 60) {
        m -= 60;
        d += 1;
    }
    deg.setText(FormatGeneral(d));
    min.setText(MinutesText(m));
}

// The number an entry shows; `fallback` when it shows none.
double shown(const TextField& f, double fallback) {
    // An empty text gives the fallback whatever the reader reports, and so does a text that is not
    // a number.
    bool valid = true;
    const double v = ReadValidFloat(f.text, &valid);
    return valid && !f.text.empty() ? v : fallback;
}

// The sign goes on the whole packed value: "47" and "06.50" with the south box ticked give
// -4706.5.
double packed(const TextField& deg, const TextField& min, bool negative) {
    double v = ReadValidFloat(deg.text) * 100 + ReadValidFloat(min.text);
    return negative ? -v : v;
}

} // namespace

// The time is counted in seconds from the file clock's epoch. Callers only compare it for equality
// and test it against 0, so the epoch does not matter.
double FileAge(const std::string& path) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    if (ec) return 0;
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// The reload timer runs on the run's scheduler with a 10000 ms period, and each tick calls
// reloadConfiguration.
Configuration::Configuration(Run& s, NmeaModule& n, ParametersDialog& p, UserPrompts& pr)
    : sim(s), nmea(n), params(p), prompts(pr), reloadTimer(s.scheduler, "reloadTimer", 10000) {
    reloadTimer.onTimer = [this] { reloadConfiguration(); };
}

// Apply comes first. The sections that follow (faults, route, traffic) add their problems to the
// copy of those the file reader found, so all of them go into one message.
void Configuration::LoadConfig(const IniDocument& ini, bool polarKeys, const std::string& file) {
    const SetupFile f = ReadSetupFile(ini);
    Apply(f, polarKeys);
    // An absent [N2K] keeps the section read before, so the next save writes it again.
    if (f.nmea2000) nmea2000 = f.nmea2000;
    std::vector<std::string> problems = f.problems;
    // Without [PANNES], the active faults and the kept section stay as they are.
    if (f.faults) {
        faults = f.faults;
        applyFaults(*f.faults, problems);
    }
    // A route goes after the single waypoint of [NavDATA], which it replaces.
    if (auto r = ReadRouteSection(ini, &problems)) {
        // The radius and the corridor are taken whenever a route section is read. An empty route
        // keeps the route already set.
        sim.st.arrivalRadius = r->arrivalRadius;
        sim.setCorridor(r->corridor);
        if (!r->route.points.empty()) sim.setRoute(std::move(r->route));
    }
    // A file without [TRAFIC] (an older version's) leaves the traffic as it is.
    if (traffic)
        if (auto setup = ReadTrafficSection(ini, &problems)) traffic->Apply(*setup);
    if (problems.empty()) return;
    // The message names the file, or "la configuration" when no file name was given.
    std::string m = "Valeurs corrigées en lisant " + (file.empty() ? std::string("la configuration") : file) + " :";
    for (const std::string& p : problems) m += "\n" + p;
    prompts.showMessage(m);
}

// The section is created on the first kept key. An empty value erases the key, so it is not saved.
void Configuration::keepFault(const std::string& key, const std::string& value) {
    if (!faults) faults.emplace();
    if (value.empty())
        faults->keys.erase(key);
    else
        faults->keys[key] = value;
}

// The section is left present but empty, which is not the same as absent: a later LoadConfig
// without [PANNES] leaves it alone.
void Configuration::clearFaults() { faults.emplace(); }

void Configuration::applyFaults(const SetupFile::Faults& section, std::vector<std::string>& problems) {
    // All faults, the noise levels and the line rates are cleared first, so the keys that follow
    // replace every active setting instead of adding to it.
    sim.faults.clearAll();
    sim.faults.setNoise({});
    nmea.line.setRates({});
    // Each key is the scenario line it stands for, read by the same reader.
    const std::map<std::string, std::string> lines = {
        {"BruitVentAngle", "BRUIT VENT-ANGLE"}, {"BruitVentForce", "BRUIT VENT-FORCE"}, {"BruitCap", "BRUIT CAP"},
        {"BruitLoch", "BRUIT LOCH"}, {"BruitSondeur", "BRUIT SONDEUR"}, {"BruitPosition", "BRUIT POSITION"},
        {"Graine", "BRUIT GRAINE"}, {"LigneSommes", "LIGNE SOMMES"}, {"LigneCoupees", "LIGNE COUPEES"},
        {"LigneParasites", "LIGNE PARASITES"}};
    for (const auto& [key, value] : section.keys) {
        auto it = lines.find(key);
        // Each key becomes a scenario line at time 0. Key "BruitCap" with value "2" gives "0 BRUIT
        // CAP 2"; a key outside the map, such as "GPS" with "1", gives "0 PANNE GPS 1".
        const std::string line = "0 " + (it != lines.end() ? it->second : "PANNE " + key) + " " + value;
        std::string error;
        std::optional<Scenario> sc = ParseScenario(line, "[PANNES]", error);
        // A line is accepted only when it parses to exactly one command; anything else is reported
        // and skipped.
        if (!sc || sc->commands.size() != 1) {
            // Only the part of the parser's message after its first " : " is kept; a message
            // without one is used whole.
            const std::size_t colon = error.find(" : ");
            problems.push_back("[PANNES] " + key + "=" + value + " ignoré : " +
                               (colon == std::string::npos ? error : error.substr(colon + 3)));
            continue;
        }
        ApplyFaultLine(sim, nmea, sc->commands[0]);
    }
}

// The [NavDATA] entries: what the window shows and the next start reads.
void Configuration::applyNavigation(const SetupFile::Navigation& n) {
    SimulationState& st = sim.st;
    MainPanel& w = sim.win;
    ParametersModel& p = sim.param;
    // The current value and the set value both take the file's value, so the run starts from the
    // saved wind.
    st.trueWindSpeed = st.trueWindSpeedSet = float(n.trueWindSpeed);
    w.EdTWS.setText(FormatFixed(st.trueWindSpeed, 3, 1));
    st.trueWindDirection = st.trueWindDirectionSet = float(n.trueWindDirection);
    w.EdTWD.setText(EntryDirectionText(st.trueWindDirection));
    w.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
    st.headingTrue = float(n.heading);
    // Shown as the run shows them: the entry to the tenth, the read-out in whole degrees.
    w.EdHDG.setText(EntryDirectionText(st.headingTrue));
    // Round half even: 44.5 shows 44 and 45.5 shows 46.
    w.EdCAP.setText(EntryDirectionText(RoundHalfEven(st.headingTrue), 0));
    w.Ed2HDGT.setText(w.EdHDG.text);
    st.currentSpeed = float(n.currentSpeed);
    w.EdFCourant.setText(FormatFixed(st.currentSpeed, 3, 1));
    st.currentDirection = float(n.currentDirection);
    w.EdDirCourant.setText(EntryDirectionText(st.currentDirection));
    showPacked(n.latitude, w.EdLATDeg, w.EdLATMin, w.RadioButtonN, w.RadioButtonS);
    showPacked(n.longitude, w.EdLGDEG, w.EdLGMin, w.RadioButtonE, w.RadioButtonW);
    // The name goes through Utf8Prefix with a limit of 255.
    if (n.waypointName) w.EdNwpt.setText(Utf8Prefix(*n.waypointName, 255));
    showPacked(n.waypointLatitude, w.EdLatWpDeg, w.EDLatWpmin, w.RadioButtonWPN, w.RadioButtonWPS);
    showPacked(n.waypointLongitude, w.EDLGWpDeg, w.EdLGWpmin, w.RadioButtonWPE, w.RadioButtonWPW);
    // This reads the waypoint from the entries, so it must come after the two showPacked calls
    // above.
    sim.setWaypointFromEntries();
    // The sign chooses the hemisphere, and a declination of zero counts as east.
    w.RdgDeclE.checked = n.declination >= 0;
    w.RdgDeclW.checked = n.declination < 0;
    w.EdiDECL.setText(FormatFixed(std::fabs(n.declination), 5, 2));
    // This reads the declination back from the entries set just above; HDM below uses the result.
    // Heading 100 with declination 2 E gives 98.0.
    sim.readDeclination();
    w.EdHDM.setText(FormatFixed(double(st.headingTrue) - st.magneticDeclination, 3, 1));
    // A stored offset is used as written; without one the offset stays
    // the one that makes sentence times UTC.
    if (n.utcOffsetPacked) {
        // The offset is stored packed as degrees-minutes-seconds. It is turned into hours for dTU
        // and turned back for the label.
        p.tuOffsetStored = true;
        p.tuOffsetHours = DmsToDeg(*n.utcOffsetPacked);
        p.dTU = p.tuOffsetHours;
        p.LbEdTU.setText(FormatFixed(DegToDms(p.dTU), 3, 1));
    }
    // An absent key leaves its box as it is.
    st.headingVariationOn = n.headingVaries.value_or(p.ChkB_HDG.checked);
    st.windSpeedVariationOn = n.windSpeedVaries.value_or(p.ChkB_TWS.checked);
    st.windDirectionVariationOn = n.windDirectionVaries.value_or(p.ChkB_TWD.checked);
    const bool hdg = st.headingVariationOn, tws = st.windSpeedVariationOn, twd = st.windDirectionVariationOn;
    p.ChkB_HDG.setChecked(hdg);
    p.ChkB_TWS.setChecked(tws);
    p.ChkB_TWD.setChecked(twd);
    // The heading flag is also kept as the saved state.
    st.headingVariationSaved = hdg;
}

// The polar the file names is read, so that the window, the dialog and the
// sentences agree; one that cannot be read leaves the polar sailing.
void Configuration::applyPolar(const SetupFile& f) {
    Polar& pol = sim.polar;
    ParametersModel& p = sim.param;
    // A file without a folder key uses the current polar folder.
    const std::string folder = f.polarFolder.value_or(pol.polarDirectory);
    // The name as saved is upper case ("FIRST31_7.pol"): letter case is ignored.
    const std::string file = f.polarFile ? FindNoCase(folder, *f.polarFile) : pol.polarFilePath;
    std::error_code ec;
    // The same file, by name or as the same file on disk, is not loaded again, but the entries are
    // still refreshed. When equivalent fails, for example on a missing file, the result counts as
    // different.
    const bool same = file == pol.polarFilePath || fs::equivalent(file, pol.polarFilePath, ec);
    // LoadFile returns an error text, empty on success.
    const std::string error = same ? std::string() : pol.LoadFile(file);
    if (error.empty()) {
        pol.polarDirectory = folder;
        pol.polarFilePath = file;
        pol.polarName = NomPolaire(file);
        p.EdRepPol.setText(folder);
        p.EdPolSel.setText(pol.polarName);
        sim.win.StxNomPol.setText(pol.polarName);
        // A sentinel far outside any angle forces a new search.
        sim.st.bestCloseHauledAngle = 100000; // searched again for this boat
    } else {
        // On failure every polar field stays as it was; only the message is shown.
        prompts.showMessage(error);
    }
}

void Configuration::Apply(const SetupFile& f, bool polarKeys) {
    SimulationState& st = sim.st;
    MainPanel& w = sim.win;
    ParametersModel& p = sim.param;
    // The polar is touched only when the caller allows it and the file names a folder or a file.
    if (polarKeys && (f.polarFolder || f.polarFile)) applyPolar(f);
    if (f.category) {
        categoryCode = *f.category;
        params.InitCateg(categoryCode);
    } else {
        // A file without a category marks the boat as undetermined and does not call InitCateg.
        p.boatCategory = kCategoryUndetermined;
    }
    // A file without [Parametres] or [NavDATA] at all (the settings file that
    // only the network dialog wrote) leaves what they hold as it is.
    if (f.parameters) {
        const SetupFile::Parameters& fp = *f.parameters;
        st.keelOffset = fp.keelOffset;
        p.CQ = float(st.keelOffset);
        st.transducerOffset = fp.surfaceOffset;
        p.CS = float(st.transducerOffset);
        // The spin box holds 50 to 100 %.
        w.SpBPolPerc.value = std::clamp(RoundHalfEven(fp.polarPercent), w.SpBPolPerc.min, w.SpBPolPerc.max);
        st.polarPercent = int(w.SpBPolPerc.value);
        sim.polar.polarPercent = st.polarPercent;
        // A tiller setting forces Standby. Otherwise only Standby is moved to Auto, and any other
        // mode is kept.
        if (fp.tiller)
            sim.helm.mode = HelmMode::Standby;
        else if (sim.helm.mode == HelmMode::Standby)
            sim.helm.mode = HelmMode::Auto;
    }
    if (f.navigation) applyNavigation(*f.navigation);
    // Devices and rate need the links to be plugged in, and an empty device map changes nothing.
    if (!f.comDevices.empty() && links) links->setComDevices(f.comDevices);
    // A rate that is none of the list leaves it as it is.
    if (f.serialRate && links) {
        for (std::size_t i = 0; i < kSerialRateTexts.size(); ++i)
            if (*f.serialRate == kSerialRateTexts[i]) {
                links->setBaudIndex(int(i));
                break;
            }
    }
    // An absent address or port falls back to the default text, not to the previous value.
    cfgIpAddress = f.ipAddress.value_or(kDefaultIpAddressText);
    cfgPort = f.port.value_or(kDefaultPortText);
    // A sentence without a key (GGA) keeps its selection.
    for (int i = 0; i < kSentenceCount; ++i)
        if (const char* key = kSentenceTable[i].settingsKey) nmea.gen.selected[i] = f.sentences.at(key);
    // Talkers; an absent key leaves its talker as it is.
    struct Talker {
        // For each talker: the code read from the file, the generator field it sets, the two known
        // codes and the radio flags that show them.
        const std::optional<std::string>& code;
        std::string* value;
        const char *first, *second;
        bool *firstButton, *secondButton;
    } talkers[] = {
        {f.positionTalker, &nmea.gen.talkers.position, "EC", "GP", &nmea.sel.RdBtDevPos_EC, &nmea.sel.RdBtDevPos_GP},
        {f.depthTalker, &nmea.gen.talkers.depth, "SD", "II", &nmea.sel.RdBtDevSond_1, &nmea.sel.RdBtDevSond_2},
        {f.speedTalker, &nmea.gen.talkers.speed, "DM", "II", &nmea.sel.RdBtInst_Speed, &nmea.sel.RdBtInst_II},
        {f.weatherTalker, &nmea.gen.talkers.weather, "WI", "II", &nmea.sel.RdBtWI_1, &nmea.sel.RdBtWI_2},
    };
    for (const Talker& t : talkers) {
        if (!t.code) continue;
        *t.value = *t.code;
        *t.firstButton = *t.code == t.first;
        *t.secondButton = *t.code == t.second;
    }
    // The selection dialog shows the sentences now in use.
    nmea.sel.showSelectionOf(nmea.gen);
}

SetupFile Configuration::Current() const {
    const SimulationState& st = sim.st;
    const MainPanel& w = sim.win;
    const ParametersModel& p = sim.param;
    SetupFile f;
    f.polarFolder = sim.polar.polarDirectory;
    // Only the name is kept, so the extension is added again here.
    f.polarFile = sim.polar.polarName + ".pol";
    f.category = CategoryCode(p.boatCategory);
    f.parameters = SetupFile::Parameters{st.keelOffset, st.transducerOffset, double(st.polarPercent), sim.helm.mode == HelmMode::Standby};
    SetupFile::Navigation n;
    // What the window shows (before a first run the state still holds zeros).
    n.trueWindSpeed = shown(w.EdTWS, st.trueWindSpeed);
    n.trueWindDirection = shown(w.EdTWD, st.trueWindDirection);
    n.heading = shown(w.EdHDG, st.headingTrue);
    n.currentSpeed = shown(w.EdFCourant, st.currentSpeed);
    n.currentDirection = shown(w.EdDirCourant, st.currentDirection);
    n.latitude = packed(w.EdLATDeg, w.EdLATMin, w.RadioButtonS.checked);
    n.longitude = packed(w.EdLGDEG, w.EdLGMin, w.RadioButtonW.checked);
    n.waypointName = st.waypoint.name;
    n.waypointLatitude = packed(w.EdLatWpDeg, w.EDLatWpmin, w.RadioButtonWPS.checked);
    n.waypointLongitude = packed(w.EDLGWpDeg, w.EdLGWpmin, w.RadioButtonWPW.checked);
    n.declination = st.magneticDeclination;
    n.utcOffsetPacked = DegToDms(p.dTU);
    n.headingVaries = p.ChkB_HDG.checked;
    n.windSpeedVaries = p.ChkB_TWS.checked;
    n.windDirectionVaries = p.ChkB_TWD.checked;
    f.navigation = n;
    // Without links the rate index is 5. An index out of range, including -1 for no rate, saves an
    // empty rate.
    const int baud = links ? links->baudIndex() : 5;
    f.serialRate = baud >= 0 && baud < int(kSerialRateTexts.size()) ? kSerialRateTexts[baud] : "";
    // With links plugged in, their values are saved; otherwise the values last read are written
    // back.
    f.ipAddress = links ? links->savedIpAddress() : cfgIpAddress;
    f.port = links ? links->portText() : cfgPort;
    for (int i = 0; i < kSentenceCount; ++i)
        if (const char* key = kSentenceTable[i].settingsKey) f.sentences[key] = nmea.gen.selected[i];
    // The talkers follow the radio flags, so an unknown code read earlier is saved as the second
    // code.
    f.positionTalker = nmea.sel.RdBtDevPos_EC ? "EC" : "GP";
    f.depthTalker = nmea.sel.RdBtDevSond_1 ? "SD" : "II";
    f.speedTalker = nmea.sel.RdBtInst_Speed ? "DM" : "II";
    f.weatherTalker = nmea.sel.RdBtWI_1 ? "WI" : "II";
    f.nmea2000 = nmea2000;
    f.faults = faults;
    return f;
}

void Configuration::WriteConfig(IniDocument& ini) const {
    WriteSetupFile(Current(), ini);
    // The radius and the corridor are always written, but the route only while it is active.
    RouteSection route;
    route.arrivalRadius = sim.st.arrivalRadius;
    route.corridor = sim.corridorHalfWidth;
    if (sim.route.active()) route.route = sim.route.route;
    WriteRouteSection(route, ini);
    if (traffic) WriteTrafficSection(traffic->Setup(), ini);
}

std::string Configuration::DialogFolder() const {
    std::error_code ec;
    if (!lastConfiguration.empty()) {
        const fs::path folder = fs::path(lastConfiguration).parent_path();
        // The folder is used only if it still exists as a directory.
        if (fs::is_directory(folder, ec)) return folder.string();
    }
    return UserFolder(documentsDir);
}

namespace {

// The file the settings remember, written to them at once: a session saved
// under any name comes back at the next start.
void remember(Configuration& c, const std::string& file) {
    std::error_code ec;
    // The path is stored absolute and normalised. If saving it fails, the member still holds it
    // and only a message is shown.
    c.lastConfiguration = fs::absolute(file, ec).lexically_normal().string();
    if (std::string err = SaveLastConfiguration(c.localAppDataDir, c.lastConfiguration); !err.empty())
        c.prompts.showMessage("Le nom de la configuration n'a pas pu être retenu pour le prochain démarrage : " + err);
}

} // namespace

void Configuration::openConfiguration() {
    // Automatic reload is turned off first, which also stops its timer.
    SetAutomatique(false);
    std::string file = prompts.chooseOpenFile("Ouvrir une configuration", "Fichier ini|*.ini", DialogFolder());
    if (file.empty()) return;
    std::string error = OpenFile(file);
    if (!error.empty()) {
        prompts.showMessage(error);
        return;
    }
    // The file is recorded only once it has been read without error.
    remember(*this, file);
}

std::string Configuration::OpenLastConfiguration(const IniDocument& settings) {
    const std::optional<std::string> last = settings.get(kLastConfigurationSection, kLastConfigurationKey);
    if (!last || last->empty()) return {};
    std::error_code ec;
    // The settings file itself was read already.
    if (fs::equivalent(*last, SettingsFilePath(localAppDataDir), ec)) return {};
    // The path is recorded before opening, so it is kept even when the open fails.
    lastConfiguration = *last;
    const std::string error = OpenFile(*last);
    return error.empty() ? error : error + " (dernière configuration utilisée)";
}

std::string Configuration::OpenFile(const std::string& file) {
    std::string error;
    IniDocument ini = IniDocument::Load(file, &error);
    if (!error.empty()) return error;
    std::error_code ec;
    // A path that is not a regular file is refused with its own message, even when Load reported
    // no error.
    if (!fs::is_regular_file(file, ec)) return "Configuration introuvable : " + file;
    LoadConfig(ini, true, file);
    // What the program does not know, or finds twice, is said, not refused.
    std::string notes;
    // Each note is prefixed with the file's shown name, one per line.
    for (const std::string& note : UnreadConfigurationKeys(ini))
        notes += (notes.empty() ? "" : "\n") + ShownText(file) + ", " + note;
    if (!notes.empty()) prompts.showMessage(notes);
    sim.win.showCaption(fs::path(file).filename().string());
    // The current age is recorded so that the automatic reload reacts only to later changes.
    cfgFileAge = FileAge(file);
    lastOpenedFile = file;
    return {};
}

void Configuration::saveConfiguration() {
    SetAutomatique(false);
    std::error_code ec;
    // A failure to create the folder is ignored; the chooser still opens.
    fs::create_directories(ConfigFolder(), ec);
    std::string file = prompts.chooseSaveFile("Sauvegarder la configuration", "Fichier INI|*.ini", "ini",
                                              DialogFolder());
    if (file.empty()) return;
    // A name typed without an extension gets ".ini".
    if (fs::path(file).extension().empty()) file += ".ini";
    std::string error;
    // The existing file is read first so that WriteConfig writes over known keys and keeps the
    // lines it does not know.
    IniDocument ini = IniDocument::Load(file, &error);
    if (!error.empty()) {
        prompts.showMessage(error);
        return;
    }
    WriteConfig(ini);
    std::string err = ini.Save(file);
    if (!err.empty()) {
        prompts.showMessage("La configuration n'a pas pu être enregistrée dans " + file + " : " + err);
        return;
    }
    // Caption and settings change only after a successful save; lastOpenedFile and cfgFileAge are
    // left alone.
    sim.win.showCaption(fs::path(file).filename().string());
    remember(*this, file);
}

void Configuration::SetAutomatique(bool on) {
    Automatique = on;
    reloadTimer.setEnabled(on);
}

void Configuration::reloadConfiguration() {
    // The timer is off while the file is read, so a slow load or a message cannot start another
    // reload.
    reloadTimer.setEnabled(false);
    if (lastOpenedFile.empty()) {
        reloadTimer.setEnabled(true);
        return;
    }
    // True only in the Running phase.
    const bool wasRunning = !(sim.phase == RunPhase::Paused) && !(sim.phase != RunPhase::Running);
    // The run is paused while the file is applied and resumed afterwards.
    if (wasRunning) sim.pauseOrResume();
    double age = FileAge(lastOpenedFile);
    // A missing file gives age 0 and is skipped, as is an unchanged file.
    if (age != cfgFileAge && age != 0) {
        // A file being rewritten by its editor may be unreadable a moment:
        // the next look will take it.
        std::string error;
        IniDocument ini = IniDocument::Load(lastOpenedFile, &error);
        if (error.empty()) {
            LoadConfig(ini, true, lastOpenedFile);
            // The age is updated only after a successful read, so a file that could not be read is
            // tried again on the next tick.
            cfgFileAge = age;
        }
    }
    if (wasRunning) sim.pauseOrResume();
    reloadTimer.setEnabled(true);
}

} // namespace veltrim
