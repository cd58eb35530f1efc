/*
 * Plays a parsed scenario against a Session, handing each command over at its time. start()
 * applies the commands of time 0 and arms the timer for the gap to the next one; each time the
 * timer fires, the clock nowMs_ jumps to that command's time and due() applies every command then
 * due. apply() sorts a command into one of six groups, each calling the matching Session methods
 * and reporting refusals through onNote. FIN sets ended_, which stops both the loop and the timer.
 * Fault, noise and line commands go through ApplyFaultLine, with one onFaultsChanged call per
 * instant.
 */
#include "session/scenario_player.hpp"

#include "engine/number_format.hpp"
#include "session/ais_traffic.hpp"
#include "engine/number_reader.hpp"
#include "session/session.hpp"

#include <cmath>

namespace veltrim {

ScenarioPlayer::ScenarioPlayer(Scheduler& scheduler, Session& session, Scenario scenario)
    : session_(session), scenario_(std::move(scenario)), timer_(scheduler, "TimerScenario", 1000) {
    // The clock is not counted from ticks: it is set to the next command's time, since due() armed
    // the timer for exactly that gap.
    timer_.onTimer = [this] {
        if (next_ < scenario_.commands.size()) nowMs_ = scenario_.commands[next_].atMs;
        due();
    };
}

void ScenarioPlayer::start() {
    // Resets the place in the script and the clock, so start() also replays from the top; the
    // commands of time 0 run at once.
    next_ = 0;
    nowMs_ = 0;
    ended_ = false;
    due();
}

// Gives every command of the present instant, then waits for the next one.
// Faults changed together are told once, as they stand after the instant.
void ScenarioPlayer::due() {
    // inInstant_ makes applyFault hold back its notification; faultsChanged_ records whether any
    // fault line ran during this instant.
    inInstant_ = true;
    faultsChanged_ = false;
    while (!ended_ && next_ < scenario_.commands.size() && scenario_.commands[next_].atMs <= nowMs_)
        apply(scenario_.commands[next_++]);
    inInstant_ = false;
    if (faultsChanged_ && session_.onFaultsChanged) session_.onFaultsChanged();
    if (ended_ || next_ >= scenario_.commands.size()) {
        timer_.setEnabled(false);
        return;
    }
    // The loop consumed every command at or before nowMs_, so the gap is positive. Example:
    // commands at 0, 30000, 30000 and 90000 ms: start() applies the first and waits 30000; the
    // timer sets nowMs_ to 30000, applies two, then waits 60000.
    timer_.setInterval(static_cast<int>(scenario_.commands[next_].atMs - nowMs_));
    timer_.setEnabled(true);
}

void ScenarioPlayer::note(const ScenarioCommand& c, const std::string& what) {
    // Names the file and line like the parser's errors; nothing happens when onNote is unset.
    if (onNote) onNote(scenario_.fileName + ", ligne " + std::to_string(c.line) + " : " + what);
}

void ScenarioPlayer::refused(const ScenarioCommand& c, bool acted, const std::string& name) {
    // acted is the session's answer; only false produces a note.
    if (!acted) note(c, name + " ignoré : commande inactive à cet instant");
}

void ScenarioPlayer::apply(const ScenarioCommand& c) {
    // Every action has a case, so there is no default.
    switch (c.action) {
    case ScenarioAction::Start:
    case ScenarioAction::Pause:
    case ScenarioAction::Resume:
    case ScenarioAction::End:
    case ScenarioAction::PolarPercent:
    case ScenarioAction::Sentences:
    case ScenarioAction::Talkers:
    case ScenarioAction::Variations:
        applyRun(c);
        break;
    case ScenarioAction::Fault:
    case ScenarioAction::Noise:
    case ScenarioAction::Line:
        applyFault(c);
        break;
    case ScenarioAction::Auto:
    case ScenarioAction::Standby:
    case ScenarioAction::Nav:
    case ScenarioAction::FollowRoute:
    case ScenarioAction::HeadingStep:
    case ScenarioAction::Tiller:
    case ScenarioAction::Tack:
    case ScenarioAction::Gybe:
    case ScenarioAction::BestCloseHauled:
    case ScenarioAction::SteerToWaypoint:
        applyHelm(c);
        break;
    case ScenarioAction::Heading:
    case ScenarioAction::Wind:
    case ScenarioAction::Current:
    case ScenarioAction::Position:
        applyConditions(c);
        break;
    case ScenarioAction::Waypoint:
    case ScenarioAction::Route:
    case ScenarioAction::ArrivalCircle:
    case ScenarioAction::Corridor:
    case ScenarioAction::NextWaypoint:
    case ScenarioAction::PreviousWaypoint:
        applyRoute(c);
        break;
    case ScenarioAction::TargetAdd:
    case ScenarioAction::TargetAmend:
    case ScenarioAction::TargetRemove:
        applyTarget(c);
        break;
    }
}

void ScenarioPlayer::applyRun(const ScenarioCommand& c) {
    Session& s = session_;
    switch (c.action) {
    case ScenarioAction::Start:
        s.start();
        break;
    case ScenarioAction::Pause:
        // PAUSE and REPRISE get their own message when the run is in the wrong phase; otherwise
        // only a refusal from the session is reported.
        if (s.sim.phase != RunPhase::Running)
            note(c, "PAUSE ignorée : la simulation ne tourne pas");
        else
            refused(c, s.pause(), "PAUSE");
        break;
    case ScenarioAction::Resume:
        if (s.sim.phase != RunPhase::Paused)
            note(c, "REPRISE ignorée : la simulation n'est pas en pause");
        else
            refused(c, s.resume(), "REPRISE");
        break;
    case ScenarioAction::End:
        ended_ = true;
        if (onEnd) onEnd();
        break;
    case ScenarioAction::PolarPercent:
        // The parser accepts only whole percentages, so the cast loses nothing.
        s.setPolarPercent(int(c.values[0]));
        break;
    case ScenarioAction::Sentences:
        s.setSelection(c.words);
        break;
    case ScenarioAction::Talkers:
        s.setTalkers(c.words[0], c.words[1], c.words[2], c.words[3]);
        break;
    case ScenarioAction::Variations:
        s.setVariations(ScenarioVariations(c.words[0]));
        break;
    default:
        break;
    }
}

void ScenarioPlayer::applyHelm(const ScenarioCommand& c) {
    Session& s = session_;
    switch (c.action) {
    case ScenarioAction::Auto:
        refused(c, s.setMode(HelmMode::Auto), "AUTO");
        break;
    case ScenarioAction::Standby:
        refused(c, s.setMode(HelmMode::Standby), "STDBY");
        break;
    case ScenarioAction::Nav:
        refused(c, s.setMode(HelmMode::Nav), "NAV");
        break;
    case ScenarioAction::FollowRoute:
        refused(c, s.setMode(HelmMode::Route), "SUIVRE");
        break;
    case ScenarioAction::HeadingStep: {
        // The value is ±1 or ±10; the name is rebuilt with a plus sign for positive steps, e.g. 10
        // gives "+10".
        const int v = int(c.values[0]);
        refused(c, s.turnBy(v), (v > 0 ? "+" : "") + std::to_string(v));
        break;
    }
    case ScenarioAction::Tiller:
        if (!s.setTiller(c.values[0])) note(c, "BARRE ignorée : la barre ne sert qu'en mode STDBY, pendant la simulation");
        break;
    case ScenarioAction::Tack:
        refused(c, s.tack(), "VIRER");
        break;
    case ScenarioAction::Gybe:
        refused(c, s.gybe(), "EMPANNER");
        break;
    case ScenarioAction::BestCloseHauled:
        refused(c, s.closeHauled(), "MEILLEUR-PRES");
        break;
    case ScenarioAction::SteerToWaypoint:
        // Its result is not checked, so this command never produces a note.
        s.steerToWaypoint();
        break;
    default:
        break;
    }
}

namespace {

// The six texts of a position as written: degrees, minutes, hemisphere, twice.
Session::Coordinate coordinate(const std::vector<std::string>& w, std::size_t i, char negative) {
    // Built from the texts as written rather than the decimal values in c.values, as if typed into
    // the window's fields; the hemisphere letter, upper-cased by the parser, sets the negative
    // flag when it is S or W.
    return {ReadValidFloat(w[i]), ReadValidFloat(w[i + 1]), !w[i + 2].empty() && w[i + 2][0] == negative};
}

} // namespace

void ScenarioPlayer::applyConditions(const ScenarioCommand& c) {
    Session& s = session_;
    switch (c.action) {
    case ScenarioAction::Heading:
        s.setHeading(c.values[0]);
        break;
    case ScenarioAction::Wind:
        s.setWind(c.values[0], c.values[1]);
        break;
    case ScenarioAction::Current: {
        Session::CurrentKind kind = Session::CurrentKind::Unchanged;
        // Without a mode word the current keeps its kind.
        if (!c.words.empty() && c.words[0] == "ALTERNE") kind = Session::CurrentKind::Alternating;
        if (!c.words.empty() && c.words[0] == "CONSTANT") kind = Session::CurrentKind::Constant;
        s.setCurrent(c.values[0], c.values[1], kind);
        break;
    }
    case ScenarioAction::Position:
        s.setPosition(coordinate(c.words, 0, 'S'), coordinate(c.words, 3, 'W'));
        break;
    default:
        break;
    }
}

void ScenarioPlayer::applyRoute(const ScenarioCommand& c) {
    Session& s = session_;
    switch (c.action) {
    case ScenarioAction::Waypoint:
        s.setWaypoint(c.words[0], coordinate(c.words, 1, 'S'), coordinate(c.words, 4, 'W'));
        break;
    case ScenarioAction::Route:
        s.setRoute(c.route);
        break;
    case ScenarioAction::ArrivalCircle:
        s.setArrivalRadius(c.values[0]);
        break;
    case ScenarioAction::Corridor:
        s.setCorridor(c.values[0]);
        break;
    case ScenarioAction::NextWaypoint:
        s.nextWaypoint();
        break;
    case ScenarioAction::PreviousWaypoint:
        s.previousWaypoint();
        break;
    default:
        break;
    }
}

// Relies on the layout of words and values that readFault, readNoise and readLine give; times are
// run milliseconds from sim.runMs().
void ApplyFaultLine(Run& sim, NmeaModule& nmea, const ScenarioCommand& c) {
    const std::int64_t now = sim.runMs();
    if (c.action == ScenarioAction::Line) {
        const std::string& what = c.words[0];
        // The current rates are read first so that changing one rate keeps the others.
        LineFaultRates r = nmea.line.rates();
        if (what == "FIN") return nmea.line.clear();
        // The silence or delay ends at now plus the seconds: at 60000 ms, 2.5 s ends at 62500 ms.
        if (what == "SILENCE") return nmea.line.silence(c.words[1], now + std::llround(c.values[0] * 1000));
        if (what == "RETARD") return nmea.line.holdUntil(now + std::llround(c.values[0] * 1000));
        (what == "SOMMES" ? r.badChecksum : what == "COUPEES" ? r.cut : r.garbage) = c.values[0];
        return nmea.line.setRates(r);
    }
    if (c.action == ScenarioAction::Noise) {
        const std::string& what = c.words[0];
        if (what == "GRAINE") {
            // The same seed goes to the sensor noise and to the line's own generator.
            sim.faults.seed(std::uint64_t(c.values[0]));
            return nmea.line.seed(std::uint64_t(c.values[0]));
        }
        // AUCUN starts from default levels, which takes all noise away; otherwise the current
        // levels are kept and only the named one changes.
        NoiseLevels levels = what == "AUCUN" ? NoiseLevels{} : sim.faults.noise();
        if (double* level = NoiseLevelOf(levels, what)) *level = c.values[0];
        return sim.faults.setNoise(levels);
    }
    const std::optional<Instrument> instrument = InstrumentFromWord(c.words[0]);
    // The parser stores TOUT only with FIN, so a missing instrument here means every fault is
    // cleared, and past this branch the instrument is always known.
    if (c.words[1] == "FIN") {
        if (instrument) sim.faults.clear(*instrument);
        else sim.faults.clearAll();
        return;
    }
    Fault f;
    f.kind = *FaultFromWord(c.words[1]);
    // A loss carries seconds only for the sounder, where values holds a placeholder then the
    // seconds; for other instruments it is 0.
    if (f.kind == FaultKind::Lost) f.seconds = c.values.size() > 1 ? c.values[1] : 0;
    if (f.kind == FaultKind::Jump) {
        f.value = c.values[0];
        f.seconds = c.values[1];
    }
    if (f.kind == FaultKind::Drift) f.value = c.values[0];
    // The fault receives the current run time and the true navigation state.
    sim.faults.set(*instrument, f, now, sim.trueNavigation());
}

void ScenarioPlayer::applyFault(const ScenarioCommand& c) {
    ApplyFaultLine(session_.sim, session_.nmea, c);
    // Inside due() the notification waits until the instant is over; outside it, it is sent at
    // once.
    faultsChanged_ = true;
    if (!inInstant_ && session_.onFaultsChanged) session_.onFaultsChanged();
}

void ScenarioPlayer::applyTarget(const ScenarioCommand& c) {
    const std::string mmsi = std::to_string(c.target.mmsi);
    if (!traffic) {
        note(c, "cible " + mmsi + " ignorée : pas de trafic AIS ici");
        return;
    }
    // Looked up before any change is made; removal does not use it.
    AisTarget* existing = traffic->traffic.find(c.target.mmsi);
    if (c.action == ScenarioAction::TargetRemove) {
        if (!traffic->remove(c.target.mmsi)) note(c, "CIBLE-RETIRE ignorée : aucune cible " + mmsi);
        return;
    }
    if (c.action == ScenarioAction::TargetAmend && !existing) {
        note(c, "CIBLE-MODIF ignorée : aucune cible " + mmsi);
        return;
    }
    // An amendment starts from a copy of the existing target and changes only the fields given; an
    // add starts from a blank target, so one with the same MMSI is replaced whole.
    AisTarget t = c.action == ScenarioAction::TargetAmend ? *existing : AisTarget{};
    c.target.applyTo(t);
    // A false return from put is reported as the target limit being reached.
    if (!traffic->put(t))
        note(c, "CIBLE " + mmsi + " ignorée : déjà " + std::to_string(kMaxTrafficTargets) + " cibles, le plus que l'on suive");
}

} // namespace veltrim
