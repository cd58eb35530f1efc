/*
 * Builds the user-facing fault texts from the simulator's faults and the NMEA line. FaultsStatus
 * rebuilds one status line on every call. FaultChanges keeps the last faults, noise flag and line
 * description it saw, so each look reports only what differs from the previous one.
 */
#include "session/fault_status.hpp"

#include "session/session.hpp"

namespace veltrim {

std::string FaultsStatus(const Session& app, bool full) {
    std::string s;
    const char* separator = full ? " ; " : ", ";
    // The separator goes in only before a later item, so the text never starts with one; s stays
    // empty when nothing is active, and the final return then gives "" without the prefix.
    auto add = [&](const std::string& t) { s += (s.empty() ? "" : separator) + t; };
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Fault& f = app.sim.faults.fault(Instrument(i));
        if (f.kind == FaultKind::None) continue;
        add(full ? FaultText(Instrument(i), f) : InstrumentName(Instrument(i)));
    }
    if (app.sim.faults.noise().any()) add("bruit");
    const std::string line = app.nmea.line.text(app.sim.runMs());
    if (!line.empty()) add(full ? line : "ligne");
    return s.empty() ? s : "PANNES : " + s;
}

std::vector<std::string> FaultChanges::look(const Session& app) {
    std::vector<std::string> said;
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto instrument = Instrument(i);
        const Fault& now = app.sim.faults.fault(instrument);
        Fault& was = faults_[std::size_t(i)];
        if (now == was) continue;
        said.push_back(now.kind == FaultKind::None ? std::string("fin de panne ") + InstrumentName(instrument)
                                                   : "panne " + FaultText(instrument, now));
        // Stored only after it is reported, so each change is said once.
        was = now;
    }
    const bool noise = app.sim.faults.noise().any();
    if (noise != noise_) said.push_back(noise ? "bruit sur les mesures" : "fin du bruit sur les mesures");
    noise_ = noise;
    std::string line = app.nmea.line.description(app.sim.runMs());
    // This compares the line's description, not the status text, so a change in its wording alone
    // is said as a new line fault.
    if (line != line_) said.push_back(line.empty() ? "fin de panne de ligne" : "panne de ligne : " + line);
    line_ = std::move(line);
    return said;
}

} // namespace veltrim
