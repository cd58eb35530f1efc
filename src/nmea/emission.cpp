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
    MemoNMEAHMS.append(TimeStampedLine(clock.now(), sentence));
    if (onSentence) onSentence(sentence);
}

std::string TimeStampedLine(const LocalTime& t, const std::string& sentence) {
    // NMEA183:yyyy-mm-ddZhh:nn:ss.zzz:  (written by hand: this runs for every sentence)
    char s[33] = "NMEA183:0000-00-00Z00:00:00.000:";
    auto put = [&s](int pos, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) s[pos + i] = char('0' + value % 10);
    };
    put(8, ((t.year % 10000) + 10000) % 10000, 4);
    put(13, t.month, 2);
    put(16, t.day, 2);
    put(19, t.hour, 2);
    put(22, t.minute, 2);
    put(25, t.second, 2);
    put(28, t.millisecond, 3);
    std::string line(s, 32);
    line += sentence;
    return line;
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
