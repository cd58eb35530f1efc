#include "session/run.hpp"

#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "nmea/nmea_text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrim {

namespace {

void setFixed(TextField& f, double v, int p, int d) { f.setNumber(v, p, d, FormatFixed); }

} // namespace

Run::Run(Scheduler& s)
    : scheduler(s), tickDriver(s, "tickDriver", 14), tillerDriver(s, "tillerDriver", 50), approachDriver(s, "approachDriver", 100),
      swingDriver(s, "swingDriver", 100), gybeDriver(s, "gybeDriver", 50), current(s),
      sounderPingTimer(s, "sounderPingTimer", 200),
      frozenOptionsTimer(s, "frozenOptionsTimer", 10000), sentenceTimer(s, "sentenceTimer", 1000),
      headingChangeDelay(s, "headingChangeDelay", 2000), headingChangeDriver(s, "headingChangeDriver", 50),
      tillerCentringTimer(s, "tillerCentringTimer", 200), plotter(s) {
    connectPlotter();
    tickDriver.onTimer = [this] { tick(); };
    tillerDriver.onTimer = [this] { tillerTick(); };
    current.turnDriver.onTimer = [this] { currentTurnTick(); };
    current.steadyTimer.onTimer = [this] { currentKindChanged(); };
    sounderPingTimer.onTimer = [this] { sounderPingOver(); };
    sentenceTimer.onTimer = [this] {
        if (nmea) nmea->sendBurst();
    };
    tillerCentringTimer.onTimer = [this] { tillerCentringStep(); };
    headingChangeDelay.onTimer = [this] { headingChangeDelayOver(); };
    headingChangeDriver.onTimer = [this] { headingChangeStep(); };
    approachDriver.onTimer = [this] { approachStep(); };
    swingDriver.onTimer = [this] { tackSwingStep(); };
    gybeDriver.onTimer = [this] { gybeStep(); };
    frozenOptionsTimer.onTimer = [this] { restoreFrozenOptions(); };

    win.RdBtCourConst.checked = true;
    win.RdBtCourAlt.onToggle = [this] { currentKindChanged(); };
    win.RadioButtonN.checked = win.RadioButtonE.checked = true;
    win.RadioButtonWPN.checked = win.RadioButtonWPE.checked = true;
    win.RdgDeclE.checked = true;
    win.EdTWS.onNewText = [this] { windSpeedEntryChanged(); };
    win.EdiDECL.onNewText = [this] { readDeclination(); };
    win.EdModCap.visible = false;
    win.RdBtCourAlt.hint = "Le courant effectue une rotation de 180° toutes les 30 secondes";
    win.BtBestHaul.hint = "Force et direction du vent sont figés pendant l'auloffée et pendant 10 "
                          "secondes après le virement. Ensuite ils reprennent leur état antérieur "
                          "( variable ou constant)";

    // The variations are what the boxes show, from the start.
    st.headingVariationOn = param.ChkB_HDG.checked;
    st.windSpeedVariationOn = param.ChkB_TWS.checked;
    st.windDirectionVariationOn = param.ChkB_TWD.checked;
    param.ChkB_HDG.onToggle = [this] { st.headingVariationOn = param.ChkB_HDG.checked; };
    param.ChkB_TWS.onToggle = [this] { st.windSpeedVariationOn = param.ChkB_TWS.checked; };
    param.ChkB_TWD.onToggle = [this] { st.windDirectionVariationOn = param.ChkB_TWD.checked; };
    polar.onMessage = [this](const std::string& m) {
        if (showMessage) showMessage(m);
    };
}

Run::~Run() = default;



bool Run::autopilotSteady() const {
    return helm.autopilotSteady();
}

void Run::create() {
    st.depthProfile = kInitialDepthProfile;
    st.waterDepth = st.depthProfile[17] / 5; // the sounder reads the middle of the profile
    readDeclination();
    setWaypointFromEntries();
    st.originWaypoint.set("", 0, 0);
    helm.endManoeuvre();
    helm.mode = HelmMode::Auto;
    st.bestCloseHauledAngle = 10000;
    st.waterTemperature = 13;
    st.sounderRepaints++;
    st.tickCount = 0;
    st.ticksPerSecond = 20;
    tickDriver.setInterval(static_cast<int>(RoundHalfEven(1000.0 / st.ticksPerSecond)));
    tillerDriver.setInterval(static_cast<int>(RoundHalfEven(1000.0 / st.ticksPerSecond)));
    win.showCaption();
    phase = RunPhase::NotStarted;
    win.StxNomPol.setText(polar.polarName);
    engageAuto();
}

void Run::applyPolarPercent() {
    st.polarPercent = static_cast<int>(RoundHalfEven(win.SpBPolPerc.value));
    polar.polarPercent = st.polarPercent;
}

void Run::start() {
    startSequence();
    // "Alterné" chosen before the start: the alternating current begins with the run.
    if (win.RdBtCourAlt.checked && !current.turnDriver.enabled() && !current.steadyTimer.enabled()) currentKindChanged();
}

void Run::readStartPosition() {
    double lat = win.readField(win.EdLATDeg, 0, 90, "Latitude (degrés)") +
                 win.readField(win.EdLATMin, 0, 60, "Latitude (minutes)") / 60;
    lat = std::min(lat, 90.0);
    if (win.RadioButtonS.checked) lat = -lat;
    double lon = win.readField(win.EdLGDEG, 0, 180, "Longitude (degrés)") +
                 win.readField(win.EdLGMin, 0, 60, "Longitude (minutes)") / 60;
    lon = std::min(lon, 180.0);
    if (win.RadioButtonW.checked) lon = -lon;
    lon = EastLong360(lon);
    st.nextPosition.lat = std::isfinite(lat) ? lat : 0;
    st.nextPosition.lon = std::isfinite(lon) ? lon : 0;
    st.currentPosition = st.nextPosition;
}

// The entries become the starting and set values.
void Run::readEntries() {
    st.boatSpeed = FiniteFloat(win.readField(win.EdBSP, 0, 100, "Vitesse du bateau"));
    st.headingTrue = st.courseThroughWater = FiniteFloat(win.readField(win.EdHDG, 0, 360, "Cap", true));
    st.trueWindSpeed = FiniteFloat(win.readField(win.EdTWS, 0, 100, "Vitesse du vent vrai"));
    st.trueWindDirection = FiniteFloat(win.readField(win.EdTWD, 0, 360, "Direction du vent vrai", true));
    st.trueWindSpeedSet = st.trueWindSpeed;
    st.trueWindAngle = windAngle(st.trueWind());
    win.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
    st.currentSpeed = FiniteFloat(win.readField(win.EdFCourant, 0, 100, "Vitesse du courant"));
    st.currentDirection = FiniteFloat(win.readField(win.EdDirCourant, 0, 360, "Direction du courant", true));
}

void Run::startSequence() {
    // The talkers chosen, a new GGA cycle, the helm's mode buttons live.
    if (nmea) {
        nmea->applyTalkers();
        nmea->resetGgaCycle();
    }
    // Sensor offsets and the polar percentage from the dialogs.
    st.transducerOffset = param.CS;
    st.keelOffset = param.CQ;
    applyPolarPercent();
    readEntries();
    // The wind over the water: true wind and current together.
    win.showWindKind(st);
    st.surfaceWind = AddVelocities(st.trueWind(), st.current());
    st.surfaceWindAngle = windAngle(st.surfaceWind);
    // Leeway from the surface wind with a current, else from the set true wind.
    if (st.currentSpeed != 0)
        st.leewayAngle = FiniteFloat(leeway(st.surfaceWind.speed, st.surfaceWindAngle));
    else
        st.leewayAngle = FiniteFloat(leeway(st.trueWindSpeedSet, st.trueWindAngle));
    if (updateTackSide() == TackSide::starboard) st.leewayAngle = -st.leewayAngle;
    updateCourseThroughWater();
    st.boatSpeed = polar.BoatSpeed(st.surfaceWindAngle, st.surfaceWind.speed);
    updateApparentWind();
    windSpeedEntryChanged();
    win.EdBFT.setText(std::to_string(Beaufort(st.surfaceWind.speed)));
    st.reciprocalHeading = st.headingTrue - 180;
    if (st.reciprocalHeading < 0) st.reciprocalHeading += 360;
    win.showTack(updateTackSide());
    readStartPosition();
    if (st.waypointDefined) updateWaypoint();
    st.courseThroughWater = FiniteFloat(Norm360(double(st.headingTrue) + st.leewayAngle));
    st.headingMagnetic = FiniteFloat(double(st.headingTrue) - st.magneticDeclination);
    st.trueWindSpeedSet = st.trueWindSpeed;
    st.trueWindDirectionSet = st.trueWindDirection;
    // The polar gives the speed at this angle; it is shown as typed would be.
    st.boatSpeed = polar.BoatSpeed(st.surfaceWindAngle, st.surfaceWind.speed);
    win.EdBSP.setText(FormatGeneral(st.boatSpeed));
    // Over the ground: boat velocity and current.
    boat.updateGroundVelocity();
    setFixed(win.EdSOG, st.speedOverGround, 4, 2);
    SetDirection(win.EdCOG, st.courseOverGround, 5, 2);
    // The tiller bar rests amidships under autopilot; the driver of the tick starts.
    if (helm.mode != HelmMode::Standby) win.TrackBarre.value = 15;
    armDriver();
    sentenceTimer.setEnabled(true);
    phase = RunPhase::Running;
    // Running again, from a pause too ("SIMULER" during a pause starts over):
    // the pause button and the mode's glyph say so.
    win.GlyphResPause.imageIndex = 0;
    win.showMode(helm.mode);
    showControls();
    serialRefusals_ = 0;
    // A count of refusals belongs to the run before: the port is still open.
    if (nmea && nmea->serialLinkOpen() && win.EdMouch.text.rfind("NON OK", 0) == 0)
        win.EdMouch.setText("COM ouvert : phrases envoyées");
    if (helm.mode == HelmMode::Nav) {
        // Once heard, the plotter has ten seconds of silence at most.
        showNavControls();
        plotter.resume();
    }
    sanitize();
    // Entries out of range were brought back within it: say which, once.
    if (std::string m = win.takeCorrections(); !m.empty() && showMessage) showMessage(m);
}

// The driver of the tick for the present mode. A manoeuvre drives the tick
// itself and re-arms the driver when it ends.
void Run::armDriver() {
    if (helm.manoeuvring()) return;
    driveTick();
}

// The autopilot's or the tiller's driver runs the tick, as the mode says.
void Run::driveTick() {
    tickDriver.setEnabled(helm.mode != HelmMode::Standby);
    tillerDriver.setEnabled(helm.mode == HelmMode::Standby);
}

StepInputs Run::stepInputs() {
    st.windSpeedVariationOn = param.ChkB_TWS.checked;
    st.windDirectionVariationOn = param.ChkB_TWD.checked;
    st.headingVariationOn = param.ChkB_HDG.checked;
    StepInputs in;
    in.windSpeedVaries = st.windSpeedVariationOn;
    in.windDirectionVaries = st.windDirectionVariationOn;
    in.headingVaries = st.headingVariationOn;
    in.boatCategory = param.boatCategory;
    in.headingHeld = autopilotSteady();
    in.speedFromPolar = autopilotSteady() || (helm.mode == HelmMode::Standby);
    in.gybing = helm.gybing();
    return in;
}

void Run::tick() {
    if (ticking_) return; // a tick never runs inside another
    ticking_ = true;
    const bool tack = helm.tacking();
    const StepResult r = boat.step(stepInputs());
    faults.advance(runMs());
    showTick(r, tack);
    if (r.newSecond) followRoute();
    if (r.newSecond && helm.mode == HelmMode::Route) sailRoute();
    ticking_ = false;
    if (r.newSecond && onSimulatedSecond) onSimulatedSecond(st.tickCount * 1000 / st.ticksPerSecond);
}

// The read-outs after a tick. The entries that a new start reads back (heading,
// wind, current, speed, position) are always written; the others only for a
// window. Most are rewritten once a second (and at every tick of a tack); the
// heading, the current and the rose at every tick.
void Run::showTick(const StepResult& r, bool tack) {
    const bool S = r.newSecond;
    if (S) {
        win.showPosition(st);
        // A new true wind speed on display searches the best close-hauled
        // angle again, with the surface wind as it stood before this tick.
        const std::string tws = FormatFixed(st.trueWindSpeed, 3, 1);
        if (tws != win.EdTWS.text) {
            auto handler = std::move(win.EdTWS.onNewText);
            win.EdTWS.onNewText = nullptr;
            setFixed(win.EdTWS, st.trueWindSpeed, 3, 1);
            win.EdTWS.onNewText = std::move(handler);
            refreshBestCloseHauled(r.surfaceWindSpeedBefore);
        }
        SetEntryDirection(win.EdTWD, st.trueWindDirection);
    }
    if (st.currentSpeed != 0) {
        setFixed(win.EdFCourant, st.currentSpeed, 3, 1);
        SetEntryDirection(win.EdDirCourant, st.currentDirection);
    }
    if (S || tack) {
        SetEntryDirection(win.EdHDG, st.headingTrue);
        setFixed(win.EdBSP, st.boatSpeed, 4, 2);
    }
    showControls();
    if (readOutsShown) showReadOuts(S, tack);
}

void Run::showReadOuts(bool S, bool tack) {
    if (helm.mode == HelmMode::Standby)
        win.BtBestHaul.caption = "Utiliser la barre";
    else if (st.atBestCloseHauled)
        win.BtBestHaul.caption = "AU PRES";
    else if (helm.mode == HelmMode::Nav)
        win.BtBestHaul.caption = "Cap donné par le traceur";
    else if (autopilotSteady())
        win.BtBestHaul.caption = "Venir au meilleur près";
    else if (helm.tacking())
        win.BtBestHaul.caption = "Virement en cours ...";
    else if (helm.gybing())
        win.BtBestHaul.caption = "Empannage en cours ...";
    if (!st.atBestCloseHauled) win.BtBestHaul.color = 0xFFFFA07A;
    if (S) {
        if (st.waypointDefined) win.showWaypoint(st);
        win.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
    }
    SetEntryDirection(win.EdCAP, RoundHalfEven(st.headingTrue), 0);
    if (S || tack) {
        win.Ed2HDGT.setText(win.EdHDG.text);
        SetDirection(win.EdHDM, st.headingMagnetic, 4, 1);
    }
    win.showApparentWind(st, S, tack, helm.approaching());
    win.showTack(updateTackSide());
    if (S || tack) {
        setFixed(win.EdSOG, st.speedOverGround, 4, 2);
        SetDirection(win.EdCOG, st.courseOverGround, 5, 1);
        if (st.currentSpeed == 0) setFixed(win.EdSOG, st.boatSpeed, 4, 2);
        setFixed(win.EdVMGVent, st.vmgToWind, 4, 2);
    }
    win.showDrift(st);
    if (S) {
        st.sounderPing = true;
        sounderPingTimer.setEnabled(true);
        st.sounderRepaints++;
    }
}



void Run::pauseOrResume() {
    // Refused while a manoeuvre or a current turn runs.
    if (!helm.allows(HelmCommand::PauseOrResume, phase, current.turning())) return;
    if (phase != RunPhase::Paused) {
        tickDriver.setEnabled(false);
        tillerDriver.setEnabled(false);
        sentenceTimer.setEnabled(false);
        plotter.watchdog.setEnabled(false);
            ((helm.mode == HelmMode::Standby) ? win.Glyph_STDBY : (helm.mode == HelmMode::Nav) ? win.Glyph_NAV : win.Glyph_AUTO).imageIndex = 2;
        win.GlyphResPause.imageIndex = 5;
        phase = RunPhase::Paused;
        if (helm.mode != HelmMode::Standby) win.TrackBarre.value = 15;
    } else {
        startSequence();
        sentenceTimer.setEnabled(true);
        currentKindChanged();
    }
    showControls();
}

void Run::sounderPingOver() {
    st.sounderPing = false;
    sounderPingTimer.setEnabled(false);
    st.sounderRepaints++;
}


// Last line of defence: nothing that is not a finite number stays in the state.
void Run::sanitize() { boat.sanitize(); }

void Run::serialWriteResumed() {
    win.EdMouch.setText("COM ouvert : phrases envoyées de nouveau après " + std::to_string(serialRefusals_) +
                        (serialRefusals_ == 1 ? " phrase refusée" : " phrases refusées"));
}

void Run::serialWriteFailed() {
    ++serialRefusals_;
    win.EdMouch.setText("NON OK : " + std::to_string(serialRefusals_) +
                        (serialRefusals_ == 1 ? " phrase refusée" : " phrases refusées") +
                        " (écriture incomplète sur le port série)");
}

} // namespace veltrim
