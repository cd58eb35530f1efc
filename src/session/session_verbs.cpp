// The session's verbs: each does what the window's control does, after the
// helm has said whether it may act now.
#include "engine/number_format.hpp"
#include "session/session.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace veltrim {

namespace {

// Unchecks the other box before checking the chosen one, so each pair behaves as radio buttons and
// ends with exactly one of the two checked.
void pickOne(CheckBox& on, CheckBox& off) {
    off.setChecked(false);
    on.setChecked(true);
}

// A coordinate into its entries: degrees, minutes and the hemisphere's box.
void showCoordinate(const Session::Coordinate& c, TextField& degrees, TextField& minutes, CheckBox& plus,
                    CheckBox& minus) {
    // Degrees and minutes are written as the user would type them; the sign lives only in the
    // hemisphere box, so `negative` is what picks the minus box.
    degrees.setText(FormatGeneral(c.degrees));
    minutes.setText(FormatGeneral(c.minutes));
    if (c.negative)
        pickOne(minus, plus);
    else
        pickOne(plus, minus);
}

} // namespace

// A route taken under autopilot is sailed by the skipper (route mode) from
// the start, or at once when the run goes already.
void Session::start() {
    // Read before sim.start, which changes the phase: it tells a first start from a restart of a
    // running boat.
    const bool wasRunning = sim.phase == RunPhase::Running;
    sim.start();
    // Faults set before the start (a configuration's, a script's first lines)
    // begin with the run.
    if (!wasRunning && sim.faults.any()) sim.faults.rebase(sim.runMs(), sim.trueNavigation());
    // Listeners hear of faults only when a run begins; restarting a boat already running says
    // nothing.
    if (!wasRunning && onFaultsChanged) onFaultsChanged();
    if (sim.route.active() && sim.helm.mode == HelmMode::Auto) sim.engageRoute();
}

bool Session::pause() {
    // Both verbs call the same toggle, so the phase check is what makes each act in one direction
    // only: pause from Running, resume from Paused.
    if (sim.phase != RunPhase::Running || !allows(HelmCommand::PauseOrResume)) return false;
    sim.pauseOrResume();
    return true;
}

bool Session::resume() {
    if (sim.phase != RunPhase::Paused || !allows(HelmCommand::PauseOrResume)) return false;
    sim.pauseOrResume();
    return true;
}

bool Session::allows(HelmCommand command) const {
    // The helm's verdict also depends on the phase and on whether the turn driver is running, so
    // the same command can be allowed one moment and refused the next.
    return sim.helm.allows(command, sim.phase, sim.current.turnDriver.enabled());
}

bool Session::setMode(HelmMode mode) {
    if (!allows(HelmCommand::SetMode)) return false;
    switch (mode) {
    case HelmMode::Auto: sim.engageAuto(); break;
    case HelmMode::Standby: sim.engageStandby(); break;
    case HelmMode::Nav: sim.engageNav(); break;
    // Route mode can fail, and its result is returned; the other three modes report true once the
    // helm allows them.
    case HelmMode::Route: return sim.engageRoute();
    }
    return true;
}

bool Session::turnBy(int degrees) {
    if (!allows(HelmCommand::HeadingStep)) return false;
    sim.turnBy(float(degrees));
    return true;
}

bool Session::setTiller(double bar) {
    if (!allows(HelmCommand::Tiller)) return false;
    // Out-of-range positions are clamped to the track bar's own bounds rather than refused: with
    // bounds 0 and 30, a value of 42 becomes 30.
    sim.win.TrackBarre.value = std::clamp(bar, sim.win.TrackBarre.min, sim.win.TrackBarre.max);
    return true;
}

// VIRER upwind, EMPANNER downwind: the apparent wind says which.
bool Session::tack() {
    // Exactly 90 degrees of apparent wind counts as upwind: at 90 tack acts and gybe refuses, at
    // 91 the reverse.
    if (!allows(HelmCommand::Tack) || sim.st.apparentWindAngle > 90) return false;
    sim.startTack();
    return true;
}

bool Session::gybe() {
    if (!allows(HelmCommand::Gybe) || sim.st.apparentWindAngle <= 90) return false;
    sim.startGybe();
    return true;
}

bool Session::closeHauled() {
    if (!allows(HelmCommand::CloseHauled)) return false;
    sim.startCloseHauled();
    return true;
}

bool Session::steerToWaypoint() {
    if (!allows(HelmCommand::SteerToWaypoint) || !sim.st.waypointDefined) return false;
    sim.steerToWaypoint();
    return true;
}

// The entries are what the next start reads: a running boat takes them at
// once, as a new "SIMULER" does.
void Session::restartIfRunning() {
    // A run in any other phase is not restarted: the new entries wait for the next start.
    if (sim.phase == RunPhase::Running) sim.start();
}

void Session::setHeading(double degrees) {
    sim.win.EdHDG.setText(FormatGeneral(degrees));
    restartIfRunning();
}

void Session::setWind(double knots, double fromDegrees) {
    sim.win.EdTWS.setText(FormatGeneral(knots));
    sim.win.EdTWD.setText(FormatGeneral(fromDegrees));
    restartIfRunning();
}

void Session::setCurrent(double knots, double towardsDegrees, CurrentKind kind) {
    MainPanel& w = sim.win;
    w.EdFCourant.setText(FormatGeneral(knots));
    w.EdDirCourant.setText(FormatGeneral(towardsDegrees));
    if (kind == CurrentKind::Alternating) {
        // The boat takes the new current first, so that the tide turns from
        // the speed on this line, not from the one before.
        restartIfRunning();
        pickOne(w.RdBtCourAlt, w.RdBtCourConst);
        return;
    }
    // Constant is picked before the restart so that the restart reads it; Unchanged leaves both
    // boxes as they were.
    if (kind == CurrentKind::Constant) pickOne(w.RdBtCourConst, w.RdBtCourAlt);
    restartIfRunning();
}

void Session::setPosition(const Coordinate& lat, const Coordinate& lon) {
    MainPanel& w = sim.win;
    showCoordinate(lat, w.EdLATDeg, w.EdLATMin, w.RadioButtonN, w.RadioButtonS);
    showCoordinate(lon, w.EdLGDEG, w.EdLGMin, w.RadioButtonE, w.RadioButtonW);
    restartIfRunning();
}

void Session::setWaypoint(const std::string& name, const Coordinate& lat, const Coordinate& lon) {
    MainPanel& w = sim.win;
    w.EdNwpt.setText(name);
    showCoordinate(lat, w.EdLatWpDeg, w.EDLatWpmin, w.RadioButtonWPN, w.RadioButtonWPS);
    showCoordinate(lon, w.EDLGWpDeg, w.EdLGWpmin, w.RadioButtonWPE, w.RadioButtonWPW);
    // Must follow the writes above, since it reads the waypoint back from these entries.
    sim.setWaypointFromEntries(); // "Modif"
}

void Session::setRoute(Route route) {
    sim.setRoute(std::move(route));
    // Otherwise the route is engaged by Session::start, when it finds the boat under Auto.
    if (sim.phase == RunPhase::Running && sim.route.active() && sim.helm.mode == HelmMode::Auto) sim.engageRoute();
}
void Session::nextWaypoint() { sim.nextWaypoint(); }
void Session::previousWaypoint() { sim.previousWaypoint(); }
// Stored as given, without any bound.
void Session::setArrivalRadius(double nauticalMiles) { sim.st.arrivalRadius = nauticalMiles; }

void Session::setCorridor(double nauticalMiles) { sim.setCorridor(nauticalMiles); }

void Session::setPolarPercent(int percent) {
    sim.win.SpBPolPerc.value = percent;
    sim.applyPolarPercent();
}

void Session::setVariations(Variations v) { sim.chooseVariations(ChoiceOf(v)); }

void Session::setFault(Instrument instrument, const Fault& fault) {
    // A fault of kind None means working again, so it ends the fault instead of being set.
    if (fault.kind == FaultKind::None) return endFault(instrument);
    // The run's time and true navigation are handed over as the fault's starting point.
    sim.faults.set(instrument, fault, sim.runMs(), sim.trueNavigation());
    if (onFaultsChanged) onFaultsChanged();
}

void Session::endFault(Instrument instrument) {
    sim.faults.clear(instrument);
    if (onFaultsChanged) onFaultsChanged();
}

void Session::endAllFaults() {
    sim.faults.clearAll();
    if (onFaultsChanged) onFaultsChanged();
}

void Session::setNoise(const NoiseLevels& levels) {
    sim.faults.setNoise(levels);
    if (onFaultsChanged) onFaultsChanged();
}

void Session::setNoiseSeed(std::uint64_t seed) {
    // One seed feeds both the instrument faults and the line, and no change is announced.
    sim.faults.seed(seed);
    nmea.line.seed(seed);
}

void Session::setLineRates(const LineFaultRates& rates) {
    nmea.line.setRates(rates);
    if (onFaultsChanged) onFaultsChanged();
}

void Session::silenceTalker(const std::string& talker, double seconds) {
    // The silence ends at an absolute run time: 2.5 seconds asked at run time 10000 ms lasts until
    // 12500 ms.
    nmea.line.silence(talker, sim.runMs() + std::llround(seconds * 1000));
    if (onFaultsChanged) onFaultsChanged();
}

void Session::holdSentences(double seconds) {
    nmea.line.holdUntil(sim.runMs() + std::llround(seconds * 1000));
    if (onFaultsChanged) onFaultsChanged();
}

void Session::endLineFaults() {
    nmea.line.clear();
    if (onFaultsChanged) onFaultsChanged();
}

FaultSettings Session::faultSettings() const {
    FaultSettings s;
    for (int i = 0; i < kInstrumentCount; ++i) s.faults[std::size_t(i)] = sim.faults.fault(Instrument(i));
    s.noise = sim.faults.noise();
    s.seed = sim.faults.seedValue();
    s.line = nmea.line.rates();
    return s;
}

void Session::applyFaultSettings(const FaultSettings& wanted) {
    // A snapshot taken before anything changes, so each field is compared with what was in force.
    const FaultSettings was = faultSettings();
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto instrument = Instrument(i);
        const Fault& before = was.faults[std::size_t(i)];
        Fault f = wanted.faults[std::size_t(i)];
        // Within what a PANNE line takes, so that [PANNES] reads it back.
        if (f.kind == FaultKind::Lost) f.seconds = std::clamp(f.seconds, 0.0, 86400.0);
        if (f.kind == FaultKind::Jump) {
            f.value = std::clamp(f.value, 1.0, 100000.0);
            // A jump whose size is unchanged keeps its former length, so an ongoing jump is not
            // lengthened or shortened; a new or resized jump gets its length clamped to 1..3600
            // seconds.
            f.seconds = before.kind == FaultKind::Jump && before.value == f.value ? before.seconds
                                                                                  : std::clamp(f.seconds, 1.0, 3600.0);
        }
        if (f.kind == FaultKind::Drift) f.value = std::clamp(f.value, -1000.0, 1000.0);
        // Only changed instruments are set again, so a fault left alone keeps running from its
        // start.
        if (f == before) continue;
        setFault(instrument, f);
        // The fault is written under the instrument's word into the configuration, so a later save
        // keeps it.
        config.keepFault(InstrumentWord(instrument), FaultLineText(instrument, f));
    }
    if (wanted.seed != was.seed) {
        setNoiseSeed(wanted.seed);
        config.keepFault("Graine", std::to_string(wanted.seed));
    }
    NoiseLevels noise = was.noise;
    bool noiseChanged = false;
    for (std::size_t n = 0; n < std::size(kNoiseFields); ++n) {
        // Each noise level is clamped into 0..1000, so 1500 is kept as 1000; a zero level is
        // stored as an empty key.
        const double level = std::clamp(wanted.noise.*kNoiseFields[n], 0.0, 1000.0);
        if (level == noise.*kNoiseFields[n]) continue;
        noise.*kNoiseFields[n] = level;
        noiseChanged = true;
        config.keepFault(kNoiseKeys[n], level > 0 ? FormatGeneral(level) : "");
    }
    // setNoise is called once after every field, so listeners hear one change however many fields
    // differ.
    if (noiseChanged) setNoise(noise);
    LineFaultRates rates = was.line;
    bool lineChanged = false;
    for (std::size_t n = 0; n < std::size(kLineFields); ++n) {
        // Line rates are percentages, clamped into 0..100 and stored empty when 0, like the noise.
        const double percent = std::clamp(wanted.line.*kLineFields[n], 0.0, 100.0);
        if (percent == rates.*kLineFields[n]) continue;
        rates.*kLineFields[n] = percent;
        lineChanged = true;
        config.keepFault(kLineKeys[n], percent > 0 ? FormatGeneral(percent) : "");
    }
    if (lineChanged) setLineRates(rates);
}

void Session::repairAllFaults() {
    // Each of the three steps notifies onFaultsChanged, so a listener is told three times before
    // [PANNES] is emptied.
    endAllFaults();
    setNoise({});
    endLineFaults();
    config.clearFaults();
}

void Session::setSelection(const std::vector<std::string>& changes) {
    SentenceSelection& sel = nmea.sel;
    sel.showSelectionOf(nmea.gen); // the dialog opens on the sentences in use
    for (const std::string& change : changes) {
        // Changes apply in order, so "AUCUNE" then "+GGA" leaves only GGA selected.
        if (change == "TOUTES") sel.selectAll();
        else if (change == "AUCUNE") sel.selectNone();
        else
            for (int i = 0; i < kSentenceCount; ++i)
                if (change.substr(1) == kSentenceTable[i].code) sel.ChkLBNMEA[i] = change[0] == '+';
    }
    sel.applySelection(nmea.gen);
}

void Session::setTalkers(const std::string& position, const std::string& sounder, const std::string& speedLog,
                         const std::string& wind) {
    SentenceSelection& sel = nmea.sel;
    sel.showSelectionOf(nmea.gen);
    // Each pair is set as complements, so any value other than the first choice picks the second:
    // "XX" for position gives GP.
    sel.ShowTalkers(nmea.gen);
    sel.RdBtDevPos_EC = position == "EC";
    sel.RdBtDevPos_GP = !sel.RdBtDevPos_EC;
    sel.RdBtDevSond_1 = sounder == "SD";
    sel.RdBtDevSond_2 = !sel.RdBtDevSond_1;
    sel.RdBtInst_Speed = speedLog == "DM";
    sel.RdBtInst_II = !sel.RdBtInst_Speed;
    sel.RdBtWI_1 = wind == "WI";
    sel.RdBtWI_2 = !sel.RdBtWI_1;
    sel.applySelection(nmea.gen);
}

} // namespace veltrim
