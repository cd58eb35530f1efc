#include "session/configuration.hpp"

#include "engine/angles.hpp"
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "config/links_rates.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace veltrim {

namespace {

const char* const kSentenceKeys[26] = {"iAPB", "iBWC", "iBWR", "iDBK", "iDBS", "iDBT", "iDPT",
                                       "iGLL", "iGSA", "iGSV", "iHDG", "iHDM", "iHDT", "iMTW",
                                       "iMWD", "iMWV", "iRMB", "iRMC", "iVHW", "iVTG", "iVWR",
                                       "iWCV", "iWNC", "iWPL", "iZDA", "iZTG"};

// Floats are written widened from what the program holds: 12.3f gives 12.3000001907349.
std::string floatText(double v) { return FormatGeneral(v); }

double readFloat(const IniDocument& ini, const char* s, const char* k) {
    return ReadValidFloat(ini.get(s, k).value_or(""));
}

bool readBool(const IniDocument& ini, const char* s, const char* k, bool def) {
    auto v = ini.get(s, k);
    if (!v) return def;
    if (v->empty()) return def;
    std::size_t i = (*v)[0] == '-' || (*v)[0] == '+' ? 1 : 0;
    if (i == v->size()) return def;
    for (std::size_t j = i; j < v->size(); ++j)
        if ((*v)[j] < '0' || (*v)[j] > '9') return def;
    return v->find_first_not_of("+-0") != std::string::npos;
}

// ±(degrees × 100 + minutes) to the two edits and the hemisphere pair.
void showPacked(double v, TextField& deg, TextField& min, CheckBox& plus, CheckBox& minus) {
    (v >= 0 ? plus : minus).setChecked(true);
    (v >= 0 ? minus : plus).setChecked(false);
    double a = std::fabs(v) / 100;
    double d = std::trunc(a);
    deg.setText(FormatGeneral(d));
    min.setText(FormatGeneral((a - d) * 100));
}

double packed(const TextField& deg, const TextField& min, bool negative) {
    double v = ReadValidFloat(deg.text) * 100 + ReadValidFloat(min.text);
    return negative ? -v : v;
}

} // namespace

double FileAge(const std::string& path) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    if (ec) return 0;
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

Configuration::Configuration(Simulator& s, NmeaModule& n, ParametersDialog& p, UserPrompts& pr)
    : sim(s), nmea(n), params(p), prompts(pr), TimerLoadCFG(s.scheduler, "TimerLoadCFG", 10000) {
    TimerLoadCFG.onTimer = [this] { TimerLoadCFGTimer(); };
}

void Configuration::LoadPolaire(const IniDocument& ini) {
    Polar& pol = sim.polar;
    pol.polarDirectory = ini.get("REPERTOIRES", "Polars").value_or(pol.polarDirectory);
    if (auto act = ini.get("Parametres", "PolaireAct")) pol.polarFilePath = pol.polarDirectory + *act;
    pol.polarName = NomPolaire(pol.polarFilePath);
}

void Configuration::LoadConfig(const IniDocument& ini, bool polarKeys) {
    SimulationState& st = sim.st;
    MainWindowModel& w = sim.win;
    ParametersModel& p = sim.param;
    Polar& pol = sim.polar;
    // Polar folder and name (the table is not read again here).
    if (auto v = ini.get("REPERTOIRES", "Polars"); polarKeys && v && !v->empty()) {
        pol.polarDirectory = *v;
        p.EdRepPol.setText(*v);
    }
    if (auto v = ini.get("Parametres", "PolaireAct"); polarKeys && v && !v->empty()) {
        pol.polarFilePath = pol.polarDirectory + *v;
        pol.polarName = NomPolaire(pol.polarFilePath);
    }
    // Category.
    if (auto v = ini.get("Parametres", "iCateg")) {
        categoryCode = *v;
        params.InitCateg(categoryCode);
    } else {
        p.boatCategory = kCategoryUndetermined;
    }
    // Offsets, polar percentage, helm mode. A file without this section at
    // all (the settings file that only the network dialog wrote) leaves them.
    if (ini.hasSection("Parametres")) {
        st.keelOffset = readFloat(ini, "Parametres", "iOFFS_Keel");
        p.CQ = float(st.keelOffset);
        st.transducerOffset = readFloat(ini, "Parametres", "iOFFS_Surf");
        p.CS = float(st.transducerOffset);
        // The spin box holds 50 to 100 %.
        w.SpBPolPerc.value = std::clamp(RoundHalfEven(readFloat(ini, "Parametres", "iPolPerc")),
                                        w.SpBPolPerc.min, w.SpBPolPerc.max);
        st.polarPercent = int(w.SpBPolPerc.value);
        sim.polar.polarPercent = st.polarPercent;
        st.tillerMode = ini.get("Parametres", "iModPil").value_or("AUTO") != "AUTO";
    }
    // Wind, current, heading, positions, waypoint, declination, UTC offset,
    // variations; likewise left as they are when the section is missing.
    if (ini.hasSection("NavDATA")) {
        st.trueWindSpeed = st.trueWindSpeedSet = float(readFloat(ini, "NavDATA", "iTWS"));
        w.EdTWS.setText(FormatFixed(st.trueWindSpeed, 3, 1));
        st.trueWindDirection = st.trueWindDirectionSet = float(readFloat(ini, "NavDATA", "iTWD"));
        w.EdTWD.setText(FormatFixed(st.trueWindDirection, 4, 1));
        w.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
        st.headingTrue = float(readFloat(ini, "NavDATA", "iHDG"));
        w.EdHDG.setText(FormatFixed(st.headingTrue, 3, 1));
        w.EdCAP.setText(w.EdHDG.text);
        w.Ed2HDGT.setText(w.EdHDG.text);
        st.currentSpeed = float(readFloat(ini, "NavDATA", "iCUR"));
        w.EdFCourant.setText(FormatFixed(st.currentSpeed, 3, 1));
        st.currentDirection = float(readFloat(ini, "NavDATA", "iCURDir"));
        w.EdDirCourant.setText(FormatFixed(st.currentDirection, 4, 1));
        showPacked(readFloat(ini, "NavDATA", "iPOSLat"), w.EdLATDeg, w.EdLATMin, w.RadioButtonN, w.RadioButtonS);
        showPacked(readFloat(ini, "NavDATA", "iPOSLong"), w.EdLGDEG, w.EdLGMin, w.RadioButtonE, w.RadioButtonW);
        if (auto v = ini.get("NavDATA", "iWpID")) w.EdNwpt.setText(v->substr(0, 255));
        showPacked(readFloat(ini, "NavDATA", "iWpLat"), w.EdLatWpDeg, w.EDLatWpmin, w.RadioButtonWPN, w.RadioButtonWPS);
        showPacked(readFloat(ini, "NavDATA", "iWpLong"), w.EDLGWpDeg, w.EdLGWpmin, w.RadioButtonWPE, w.RadioButtonWPW);
        sim.Init_WP();
        const double decl = readFloat(ini, "NavDATA", "iDeclMag");
        w.RdgDeclE.checked = decl >= 0;
        w.RdgDeclW.checked = decl < 0;
        w.EdiDECL.setText(FormatFixed(std::fabs(decl), 5, 2));
        sim.InitDeclinaison();
        w.EdHDM.setText(FormatFixed(double(st.headingTrue) - st.magneticDeclination, 3, 1));
        p.tuOffsetHours = DmsToDeg(readFloat(ini, "NavDATA", "idTU"));
        p.dTU = p.tuOffsetHours;
        p.LbEdTU.setText(FormatFixed(DegToDms(p.dTU), 3, 1));
        st.headingVariationOn = readBool(ini, "NavDATA", "iHDGvar", st.headingVariationOn);
        st.windSpeedVariationOn = readBool(ini, "NavDATA", "iTWSvar", st.windSpeedVariationOn);
        st.windDirectionVariationOn = readBool(ini, "NavDATA", "iTWDvar", st.windDirectionVariationOn);
        const bool hdg = st.headingVariationOn, tws = st.windSpeedVariationOn, twd = st.windDirectionVariationOn;
        p.ChkB_HDG.setChecked(hdg);
        p.ChkB_TWS.setChecked(tws);
        p.ChkB_TWD.setChecked(twd);
        st.headingVariationSaved = hdg;
    }
    // The rate; a rate that is none of the list leaves it as it is.
    if (auto v = ini.get("COM", "iVit"); v && links) {
        for (std::size_t i = 0; i < kSerialRateTexts.size(); ++i)
            if (*v == kSerialRateTexts[i]) {
                links->setBaudIndex(int(i));
                break;
            }
    }
    // Network address and port.
    cfgIpAddress = ini.get("WIFI", "iAdIP").value_or(kDefaultIpAddressText);
    cfgPort = ini.get("WIFI", "iPort").value_or(kDefaultPortText);
    // The sentences; an absent key repeats the one before it (APB: selected).
    bool previous = true;
    for (int k = 0; k < 26; ++k) {
        previous = readBool(ini, "NMEA", kSentenceKeys[k], previous);
        const int index = SentenceIndex(kSentenceKeys[k] + 1);
        nmea.gen.rec.SwitchOf(index) = previous ? t_switch::ON : t_switch::OFF;
    }
    // Talkers; an absent key leaves its talker as it is.
    struct Talker {
        const char* key;
        std::string* value;
        const char *first, *second;
        bool *firstButton, *secondButton;
    } talkers[] = {
        {"iDevPOS", &nmea.gen.positionTalker, "EC", "GP", &nmea.sel.RdBtDevPos_EC, &nmea.sel.RdBtDevPos_GP},
        {"iSound", &nmea.gen.depthTalker, "SD", "II", &nmea.sel.RdBtDevSond_1, &nmea.sel.RdBtDevSond_2},
        {"iSpeedo", &nmea.gen.speedTalker, "DM", "II", &nmea.sel.RdBtInst_Speed, &nmea.sel.RdBtInst_II},
        {"iWind", &nmea.gen.weatherTalker, "WI", "II", &nmea.sel.RdBtWI_1, &nmea.sel.RdBtWI_2},
    };
    for (const Talker& t : talkers) {
        auto v = ini.get("NMEA", t.key);
        if (!v || v->empty()) continue;
        std::string code = v->substr(0, 2);
        *t.value = code;
        *t.firstButton = code == t.first;
        *t.secondButton = code == t.second;
    }
    // Instrument, pilot and compass talkers are held by the file only.
    // The selection dialog shows the sentences now in use.
    nmea.sel.RefreshNMEAParam(nmea.gen.rec);
}

void Configuration::WriteConfig(IniDocument& ini) const {
    const SimulationState& st = sim.st;
    const MainWindowModel& w = sim.win;
    const ParametersModel& p = sim.param;
    ini.set("Version", "Name", "VeltrimNMEA");
    ini.set("Version", "Version", "4.6");
    ini.set("REPERTOIRES", "Polars", sim.polar.polarDirectory);
    ini.set("Parametres", "PolaireAct", sim.polar.polarName + ".pol");
    ini.set("Parametres", "iOFFS_Keel", floatText(st.keelOffset));
    ini.set("Parametres", "iOFFS_Surf", floatText(st.transducerOffset));
    ini.set("Parametres", "iPolPerc", floatText(st.polarPercent));
    ini.set("Parametres", "iModPil", st.tillerMode ? "STDBY" : "AUTO");
    ini.set("Parametres", "iCateg", CategoryCode(p.boatCategory));
    ini.set("NavDATA", "iTWS", floatText(st.trueWindSpeed));
    ini.set("NavDATA", "iTWD", floatText(st.trueWindDirection));
    ini.set("NavDATA", "iHDG", floatText(double(st.headingTrue) - st.leewayAngle));
    ini.set("NavDATA", "iCUR", floatText(st.currentSpeed));
    ini.set("NavDATA", "iCURDir", floatText(st.currentDirection));
    ini.set("NavDATA", "iPOSLat", floatText(packed(w.EdLATDeg, w.EdLATMin, w.RadioButtonS.checked)));
    ini.set("NavDATA", "iPOSLong", floatText(packed(w.EdLGDEG, w.EdLGMin, w.RadioButtonW.checked)));
    ini.set("NavDATA", "iWpID", st.waypoint.nom);
    ini.set("NavDATA", "iWpLat", floatText(packed(w.EdLatWpDeg, w.EDLatWpmin, w.RadioButtonWPS.checked)));
    ini.set("NavDATA", "iWpLong", floatText(packed(w.EDLGWpDeg, w.EdLGWpmin, w.RadioButtonWPW.checked)));
    ini.set("NavDATA", "iDeclMag", floatText(st.magneticDeclination));
    ini.set("NavDATA", "idTU", floatText(DegToDms(p.dTU)));
    ini.set("NavDATA", "iHDGvar", st.headingVariationOn ? "1" : "0");
    ini.set("NavDATA", "iTWSvar", st.windSpeedVariationOn ? "1" : "0");
    ini.set("NavDATA", "iTWDvar", st.windDirectionVariationOn ? "1" : "0");
    const int baud = links ? links->baudIndex() : 5;
    ini.set("COM", "iVit", baud >= 0 && baud < int(kSerialRateTexts.size()) ? kSerialRateTexts[baud] : "");
    ini.set("WIFI", "iAdIP", links ? links->savedIpAddress() : cfgIpAddress);
    ini.set("WIFI", "iPort", links ? links->portText() : cfgPort);
    for (int k = 0; k < 26; ++k)
        ini.set("NMEA", kSentenceKeys[k],
                nmea.gen.rec.SwitchOf(SentenceIndex(kSentenceKeys[k] + 1)) == t_switch::ON ? "1" : "0");
    ini.set("NMEA", "iDevPOS", nmea.sel.RdBtDevPos_EC ? "EC" : "GP");
    ini.set("NMEA", "iSound", nmea.sel.RdBtDevSond_1 ? "SD" : "II");
    ini.set("NMEA", "iSpeedo", nmea.sel.RdBtInst_Speed ? "DM" : "II");
    ini.set("NMEA", "iWind", nmea.sel.RdBtWI_1 ? "WI" : "II");
    ini.set("NMEA", "iInst", "II");
    ini.set("NMEA", "iPilot", "AP");
    ini.set("NMEA", "iCompas", "HC");
}

void Configuration::Ouvrir2Click() {
    SetAutomatique(false);
    std::string file = prompts.chooseOpenFile("Ouvrir une configuration", "Fichier ini|*.ini", ConfigFolder());
    if (file.empty()) return;
    std::string error = OpenFile(file);
    if (!error.empty()) prompts.showMessage(error);
}

std::string Configuration::OpenFile(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "Configuration introuvable : " + file;
    std::string error;
    IniDocument ini = IniDocument::Load(file, &error);
    if (!error.empty()) return error;
    LoadPolaire(ini);
    LoadConfig(ini);
    sim.win.caption += "      Configuration : " + fs::path(file).filename().string();
    cfgFileAge = FileAge(file);
    lastOpenedFile = file;
    return {};
}

void Configuration::EnregistrerCFG() {
    SetAutomatique(false);
    std::error_code ec;
    fs::create_directories(ConfigFolder(), ec);
    std::string file = prompts.chooseSaveFile("Sauvegarder la configuration", "Fichier INI|*.ini", "ini",
                                              ConfigFolder());
    if (file.empty()) return;
    if (fs::path(file).extension().empty()) file += ".ini";
    std::string error;
    IniDocument ini = IniDocument::Load(file, &error);
    if (!error.empty()) {
        prompts.showMessage(error);
        return;
    }
    WriteConfig(ini);
    std::string err = ini.Save(file);
    if (!err.empty())
        prompts.showMessage("La configuration n'a pas pu être enregistrée dans " + file + " : " + err);
}

void Configuration::SetAutomatique(bool on) {
    Automatique = on;
    TimerLoadCFG.setEnabled(on);
}

void Configuration::TimerLoadCFGTimer() {
    TimerLoadCFG.setEnabled(false);
    if (lastOpenedFile.empty()) {
        TimerLoadCFG.setEnabled(true);
        return;
    }
    const bool wasRunning = !sim.st.paused && !sim.st.simulationIdle;
    if (wasRunning) sim.SpBtPauseResClick();
    double age = FileAge(lastOpenedFile);
    if (age != cfgFileAge && age != 0) {
        LoadConfig(IniDocument::Load(lastOpenedFile));
        cfgFileAge = age;
    }
    if (wasRunning) sim.SpBtPauseResClick();
    TimerLoadCFG.setEnabled(true);
}

} // namespace veltrim
