#include "session/scenario_player.hpp"

#include "engine/number_format.hpp"
#include "session/ais_traffic.hpp"
#include "session/simulator.hpp"
#include "nmea/emission.hpp"

#include <cmath>

namespace veltrim {

ScenarioPlayer::ScenarioPlayer(Scheduler& scheduler, Simulator& sim, NmeaModule& nmea, Scenario scenario)
    : sim_(sim), nmea_(nmea), scenario_(std::move(scenario)), timer_(scheduler, "TimerScenario", 1000) {
    timer_.onTimer = [this] {
        if (next_ < scenario_.commands.size()) nowMs_ = scenario_.commands[next_].atMs;
        due();
    };
}

void ScenarioPlayer::start() {
    next_ = 0;
    nowMs_ = 0;
    ended_ = false;
    due();
}

// Gives every command of the present instant, then waits for the next one.
void ScenarioPlayer::due() {
    while (!ended_ && next_ < scenario_.commands.size() && scenario_.commands[next_].atMs <= nowMs_)
        apply(scenario_.commands[next_++]);
    if (ended_ || next_ >= scenario_.commands.size()) {
        timer_.setEnabled(false);
        return;
    }
    timer_.setInterval(static_cast<int>(scenario_.commands[next_].atMs - nowMs_));
    timer_.setEnabled(true);
}

void ScenarioPlayer::note(const ScenarioCommand& c, const std::string& what) {
    if (onNote) onNote(scenario_.fileName + ", ligne " + std::to_string(c.line) + " : " + what);
}

void ScenarioPlayer::applyEntries() {
    if (!(sim_.phase != RunPhase::Running)) sim_.start();
}

void ScenarioPlayer::apply(const ScenarioCommand& c) {
    MainWindowModel& w = sim_.win;
    // A click on a control: ignored, with a note, when the control is disabled.
    auto click = [&](const Control& control, void (Simulator::*handler)(), const char* name) {
        if (!control.enabled) {
            note(c, std::string(name) + " ignoré : commande inactive à cet instant");
            return;
        }
        (sim_.*handler)();
    };
    auto pickOne = [](CheckBox& on, CheckBox& off) {
        off.setChecked(false);
        on.setChecked(true);
    };
    switch (c.action) {
    case ScenarioAction::Start:
        sim_.start();
        break;
    case ScenarioAction::Pause:
        if ((sim_.phase == RunPhase::Paused) || (sim_.phase != RunPhase::Running)) {
            note(c, "PAUSE ignorée : la simulation ne tourne pas");
            break;
        }
        click(w.SpBtPauseRes, &Simulator::pauseOrResume, "PAUSE");
        break;
    case ScenarioAction::Resume:
        if (!(sim_.phase == RunPhase::Paused)) {
            note(c, "REPRISE ignorée : la simulation n'est pas en pause");
            break;
        }
        click(w.SpBtPauseRes, &Simulator::pauseOrResume, "REPRISE");
        break;
    case ScenarioAction::End:
        ended_ = true;
        if (onEnd) onEnd();
        break;
    case ScenarioAction::Auto:
        click(w.SpBTAUTO, &Simulator::engageAuto, "AUTO");
        break;
    case ScenarioAction::Standby:
        click(w.SpBtStdBY, &Simulator::engageStandby, "STDBY");
        break;
    case ScenarioAction::Nav:
        click(w.SpBtNAV, &Simulator::engageNav, "NAV");
        break;
    case ScenarioAction::HeadingStep: {
        const double v = c.values[0];
        if (!sim_.helm.allows(HelmCommand::HeadingStep, sim_.phase, sim_.currentTurnDriver.enabled()))
            note(c, (v > 0 ? "+" : "") + FormatGeneral(v) + " ignoré : commande inactive à cet instant");
        else
            sim_.turnBy(float(v));
        break;
    }
    case ScenarioAction::Tiller:
        if (!w.TrackBarre.enabled)
            note(c, "BARRE ignorée : la barre ne sert qu'en mode STDBY, pendant la simulation");
        else
            w.TrackBarre.value = c.values[0];
        break;
    case ScenarioAction::Tack:
        click(w.SBtVire, &Simulator::startTack, "VIRER");
        break;
    case ScenarioAction::Gybe:
        click(w.SBtEmp, &Simulator::startGybe, "EMPANNER");
        break;
    case ScenarioAction::BestCloseHauled:
        click(w.BtBestHaul, &Simulator::startCloseHauled, "MEILLEUR-PRES");
        break;
    case ScenarioAction::Heading:
        w.EdHDG.setText(FormatGeneral(c.values[0]));
        applyEntries();
        break;
    case ScenarioAction::Wind:
        w.EdTWS.setText(FormatGeneral(c.values[0]));
        w.EdTWD.setText(FormatGeneral(c.values[1]));
        applyEntries();
        break;
    case ScenarioAction::Current:
        w.EdFCourant.setText(FormatGeneral(c.values[0]));
        w.EdDirCourant.setText(FormatGeneral(c.values[1]));
        if (!c.words.empty() && c.words[0] == "ALTERNE") pickOne(w.RdBtCourAlt, w.RdBtCourConst);
        if (!c.words.empty() && c.words[0] == "CONSTANT") pickOne(w.RdBtCourConst, w.RdBtCourAlt);
        applyEntries();
        break;
    case ScenarioAction::Position:
        w.EdLATDeg.setText(c.words[0]);
        w.EdLATMin.setText(c.words[1]);
        if (c.words[2] == "S") pickOne(w.RadioButtonS, w.RadioButtonN); else pickOne(w.RadioButtonN, w.RadioButtonS);
        w.EdLGDEG.setText(c.words[3]);
        w.EdLGMin.setText(c.words[4]);
        if (c.words[5] == "W") pickOne(w.RadioButtonW, w.RadioButtonE); else pickOne(w.RadioButtonE, w.RadioButtonW);
        applyEntries();
        break;
    case ScenarioAction::Waypoint:
        w.EdNwpt.setText(c.words[0]);
        w.EdLatWpDeg.setText(c.words[1]);
        w.EDLatWpmin.setText(c.words[2]);
        if (c.words[3] == "S") pickOne(w.RadioButtonWPS, w.RadioButtonWPN);
        else pickOne(w.RadioButtonWPN, w.RadioButtonWPS);
        w.EDLGWpDeg.setText(c.words[4]);
        w.EdLGWpmin.setText(c.words[5]);
        if (c.words[6] == "W") pickOne(w.RadioButtonWPW, w.RadioButtonWPE);
        else pickOne(w.RadioButtonWPE, w.RadioButtonWPW);
        sim_.setWaypointFromEntries(); // "Modif"
        break;
    case ScenarioAction::Route:
        sim_.setRoute(c.route);
        break;
    case ScenarioAction::SteerToWaypoint:
        sim_.steerToWaypoint();
        break;
    case ScenarioAction::ArrivalCircle:
        sim_.st.arrivalRadius = c.values[0];
        break;
    case ScenarioAction::NextWaypoint:
        sim_.nextWaypoint();
        break;
    case ScenarioAction::PreviousWaypoint:
        sim_.previousWaypoint();
        break;
    case ScenarioAction::PolarPercent:
        w.SpBPolPerc.value = c.values[0];
        sim_.applyPolarPercent();
        break;
    case ScenarioAction::Sentences: {
        SentenceSelection& sel = nmea_.sel;
        sel.showSelectionOf(nmea_.gen.rec); // the dialog opens on the sentences in use
        for (const std::string& word : c.words) {
            if (word == "TOUTES") sel.selectAll();
            else if (word == "AUCUNE") sel.selectNone();
            else
                for (int i = 0; i < kSentenceCount; ++i)
                    if (word.substr(1) == kSentenceCodes[i]) sel.ChkLBNMEA[i] = word[0] == '+';
        }
        sel.applySelection(nmea_.gen);
        break;
    }
    case ScenarioAction::Talkers: {
        SentenceSelection& sel = nmea_.sel;
        sel.showSelectionOf(nmea_.gen.rec);
        sel.ShowTalkers(nmea_.gen);
        sel.RdBtDevPos_EC = c.words[0] == "EC";
        sel.RdBtDevPos_GP = !sel.RdBtDevPos_EC;
        sel.RdBtDevSond_1 = c.words[1] == "SD";
        sel.RdBtDevSond_2 = !sel.RdBtDevSond_1;
        sel.RdBtInst_Speed = c.words[2] == "DM";
        sel.RdBtInst_II = !sel.RdBtInst_Speed;
        sel.RdBtWI_1 = c.words[3] == "WI";
        sel.RdBtWI_2 = !sel.RdBtWI_1;
        sel.applySelection(nmea_.gen);
        break;
    }
    case ScenarioAction::TargetAdd:
    case ScenarioAction::TargetChange:
    case ScenarioAction::TargetRemove:
        applyTarget(c);
        break;
    }
}

void ScenarioPlayer::applyTarget(const ScenarioCommand& c) {
    const std::string mmsi = std::to_string(c.target.mmsi);
    if (!traffic) {
        note(c, "cible " + mmsi + " ignorée : pas de trafic AIS ici");
        return;
    }
    AisTarget* existing = traffic->traffic.find(c.target.mmsi);
    if (c.action == ScenarioAction::TargetRemove) {
        if (!traffic->remove(c.target.mmsi)) note(c, "CIBLE-RETIRE ignorée : aucune cible " + mmsi);
        return;
    }
    if (c.action == ScenarioAction::TargetChange && !existing) {
        note(c, "CIBLE-MODIF ignorée : aucune cible " + mmsi);
        return;
    }
    AisTarget t = c.action == ScenarioAction::TargetChange ? *existing : AisTarget{};
    c.target.applyTo(t);
    traffic->put(t);
}

} // namespace veltrim
