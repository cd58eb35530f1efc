#include "nmea/emission.hpp"

#include "config/atomic_file.hpp"

#include <cstdio>
#include <filesystem>

namespace veltrim {

NmeaModule::NmeaModule(Simulator& s, const Clock& c) : sim(s), clock(c) {
    gen.emit = [this](const std::string& sentence) { EmitSentence(sentence); };
    sim.nmea = this;
}

NmeaModule::~NmeaModule() {
    if (sim.nmea == this) sim.nmea = nullptr;
}

void NmeaModule::TimerPhNMEATimer() {
    const LocalTime now = clock.now();
    const double tu = sim.param.tuOffsetHours;
    switch (emissionPhase) {
    case 1: gen.BuildDepthHeadingWind(sim, now, tu); break;
    case 2: gen.BuildPosition(sim, now, tu); break;
    default: gen.BuildWaypointSpeed(sim, now, tu); break;
    }
    // 1, 3, 2: depth-heading-wind, waypoint-speed, position.
    emissionPhase = ((emissionPhase + 1) % 3) + 1;
}

void NmeaModule::EmitSentence(const std::string& sentence) {
    MemoNMEA.append(sentence);
    if (!sim.st.simulationIdle) MemoNMEA.scrolls++;
    MemoNMEAbrut.append(sentence);
    if (network && network->networkActive()) network->TransmitSentence(sentence);
    if (serial && serial->serialEmissionOn()) {
        if (!serial->WriteComText("\r\n" + sentence)) {
            MemoNMEA.append(kIncompleteWriteLine);
            MemoNMEAbrut.append(kIncompleteWriteLine);
            sim.win.EdMouch.setText(sim.win.EdMouch.text + "NON OK");
        }
    }
    const LocalTime t = clock.now();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "NMEA183:%04d-%02d-%02dZ%02d:%02d:%02d.%03d:", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.millisecond);
    MemoNMEAHMS.append(stamp + sentence);
}

std::string SaveLines(const LineStore& lines, const std::string& path) {
    AtomicFileWriter w(path);
    std::string chunk;
    lines.forEach([&](std::string_view line) {
        chunk += line;
        chunk += "\r\n";
        if (chunk.size() > (1 << 16)) {
            w.write(chunk);
            chunk.clear();
        }
    });
    w.write(chunk);
    return w.commit();
}

void NmeaModule::save(const LineStore& list, UserPrompts& prompts, const std::string& localAppDataDir) {
    std::string folder = localAppDataDir + "/VeltrimNMEA";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) folder.clear();
    std::string path = prompts.chooseSaveFile("Sauvegarde NMEA", "Fichier texte NMEA|*.txt", "txt", folder);
    if (path.empty()) return;
    if (std::filesystem::path(path).extension().empty()) path += ".txt";
    std::string err = SaveLines(list, path);
    if (!err.empty()) prompts.showMessage("Impossible d'enregistrer le fichier " + path + " : " + err);
}

void NmeaModule::MenuSvrawClick(UserPrompts& prompts, const std::string& dir) { save(MemoNMEAbrut, prompts, dir); }
void NmeaModule::MenuSvTimstClick(UserPrompts& prompts, const std::string& dir) { save(MemoNMEAHMS, prompts, dir); }

void NmeaModule::SpBtZoomNMEAClick() {
    zoomed = !zoomed;
    SpBtZoomNMEA = std::string(1, zoomed ? '-' : '+');
}

} // namespace veltrim
