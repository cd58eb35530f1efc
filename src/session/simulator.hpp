// The simulated boat and its environment, the start of a run and the main
// tick (20 ticks make one simulated second), with the controls of the main
// window as plain models. Units: degrees, knots, nautical miles; wind
// directions are where the wind comes from, the current where it goes.
#pragma once

#include "nmea/emission.hpp"
#include "session/parameters.hpp"
#include "engine/angles.hpp"
#include "session/compass_model.hpp"
#include "session/controls.hpp"
#include "engine/geodesy.hpp"
#include "engine/polar.hpp"
#include "session/timer.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace veltrim {

inline constexpr int kDepthSamples = 36;
inline constexpr std::array<float, kDepthSamples> kInitialDepthProfile = {
    41.86f, 50.97f, 59.68f, 68.73f, 77.33f, 82.27f, 83.73f, 85.74f, 83.24f, 76.34f, 70.47f, 66.69f,
    58.31f, 54.0f,  52.58f, 51.24f, 52.63f, 56.32f, 62.29f, 67.68f, 71.63f, 77.39f, 80.2f,  78.99f,
    75.55f, 69.14f, 62.62f, 54.33f, 44.62f, 35.45f, 26.71f, 21.92f, 18.64f, 18.23f, 20.94f, 26.17f};

struct SimulationState {
    // Vectors kept as their two halves; see the accessors below.
    float boatSpeed = 0, courseThroughWater = 0;
    float trueWindSpeed = 0, trueWindDirection = 0;
    float currentSpeed = 0, currentDirection = 0;
    t_vect surfaceWind, apparentWind, groundVelocity;
    float speedOverGround = 0, courseOverGround = 0;
    float apparentWindSpeed = 0, apparentWindDirection = 0;

    float headingTrue = 0, headingMagnetic = 0, reciprocalHeading = 0;
    float trueWindAngle = 0, surfaceWindAngle = 0, apparentWindAngle = 0, apparentWindAngle360 = 0;
    float leewayAngle = 0; // positive on the port tack
    float driftAngle = 0, headingNoise = 0;
    float magneticDeclination = 0; // east positive
    char declinationHemisphere = 'E';

    float trueWindSpeedSet = 0, trueWindDirectionSet = 0, currentBaseSpeed = 0;
    int polarPercent = 100;
    bool headingVariationOn = false, windSpeedVariationOn = false, windDirectionVariationOn = false;
    double transducerOffset = 0, keelOffset = 0;

    TPos_elem currentPosition, nextPosition;
    float longitudeSigned = 0, distanceLastStep = 0;
    TPos_elem waypoint, originWaypoint;
    bool waypointDefined = false;
    float distanceToWaypoint = 0, bearingToWaypoint = 0, firstBearingToWaypoint = 65535;
    bool waypointBearingKnown = false; // a bearing was computed since the waypoint was entered
    float rhumbDistance = 0, rhumbBearing = 0, waypointClosingVelocity = 0, timeToWaypoint = 0;

    float bestCloseHauledAngle = 10000, bestCloseHauledSpeed = 0, bestCloseHauledVmg = 0;
    std::array<float, 151> vmgByAngle{};
    float vmgToWind = 0;
    bool atBestCloseHauled = false;

    bool tackInProgress = false, gybeInProgress = false, bestHaulInProgress = false;
    bool tillerMode = false, paused = false, simulationIdle = true;

    std::int64_t tickCount = 0;
    int ticksPerSecond = 20;
    int currentTurnStep = 0;

    std::array<float, kDepthSamples> depthProfile = kInitialDepthProfile;
    float waterDepth = 0, waterTemperature = 13;
    bool sounderPing = true;
    int sounderRepaints = 0; // counts the redraws asked of the sounder picture
    int compassRepaints = 0;

    ScreenPoint compassCentre;
    int compassRadius = 0;
    float compassScale = 0, compassReferenceSpeed = 0;
    TArrow arrowSpec;

    // Helm
    float headingChangeRequest = 0, headingChangeBase = 0, turnStep = 0.5f;
    bool turnToStarboard = true;
    float tillerPosition = 15;
    bool headingVariationSaved = false;

    // Manoeuvres
    float manoeuvreStartAngle = 0; // surface wind angle when VIRER or EMPANNER was pressed
    int tackTickCount = 0, tackTotalSteps = 0, tackStallTick = 0, gybeTickCount = 0;
    float headToWindSpeed = 0, firstPolarAngleSpeed = 0;
    bool bearingAwayToBest = false;
    float fineTurnStep = 0.01f;

    t_vect trueWind() const { return {trueWindSpeed, trueWindDirection}; }
    t_vect current() const { return {currentSpeed, currentDirection}; }
    t_vect boatVelocity() const { return {boatSpeed, courseThroughWater}; }
    float nextLatitude() const { return nextPosition.lat; }
    float nextLongitude() const { return nextPosition.long_; }
};

// Controls of the main window that the simulation reads and writes.
struct MainWindowModel {
    std::string caption = "Simulateur de Navigation et Générateur de phrases NMEA 0183";

    // Conditions (entries; several are rewritten by the run).
    TextField EdHDG{"318"}, EdTWS{"6"}, EdTWD{"20"}, EdBFT{"20"};
    TextField EdFCourant{"1"}, EdDirCourant{"075"};
    CheckBox RdBtCourConst, RdBtCourAlt;
    TextField EdBSP{"6.78"};
    SpinBox SpBPolPerc;
    TextField EdLATDeg{"51"}, EdLATMin{"4,14"}, EdLGDEG{"12"}, EdLGMin{"23,08"};
    CheckBox RadioButtonN, RadioButtonS, RadioButtonE, RadioButtonW;
    TextField EdNwpt{"Att_Dover"}, EdLatWpDeg{"51"}, EDLatWpmin{"6,18"}, EDLGWpDeg{"1"},
        EdLGWpmin{"19,88"};
    CheckBox RadioButtonWPN, RadioButtonWPS, RadioButtonWPE, RadioButtonWPW;
    TextField EdDTW{"40"}, EdBTW;
    TextField EdiDECL{"1.50"};
    CheckBox RdgDeclE, RdgDeclW;

    // Read-outs.
    TextField LabEddistortho{"0"}, LabEdDistLoxo{"0"}, LbEdWCV{"0"}, LbEDETE{"0"};
    TextField EdCAP{"335"}, Ed2HDGT{"335"}, EdHDM{"1"};
    TextField EdSOG{"0"}, EdCOG{"0"}, EdVMGVent, EdAM{"BABORD AMURE"};
    TextField EdAWS, EdAWD, EdAWA, EdVRS_S, EdVRS_D, EdVRS_A;
    TextField EdDeriv{"0"}, LDeriv{"°"};
    TextField LabTypVent{" Vent réel TW"}, LabBestHAul{"Meilleur SWA"};
    TextField LbEdVMGauPres, LbEdBestHaul;
    TextField StxNomPol{"J122"}, LabCateg{"Catégorie "};
    TextField EdMouch;

    // Commands.
    Button BtCalC{"SIMULER"}, SpBtPauseRes, BtBestHaul{"Venir au meilleur près"};
    Button SBtVire{"VIRER"}, SBtEmp{"EMPANNER"};
    Button SpBTAUTO, SpBtStdBY, SpBt10R{"+10"}, SpBtR{"+ 1"}, SpBtL{"- 1"}, SpBT10L{"-10"};
    Button BtModWp{"Modif"};
    TextField EdModCap{"On vire à "};
    TrackBar TrackBarre;
    Glyph Glyph_AUTO{0}, Glyph_STDBY{2}, GlyphResPause{0};
    Button MenuParam{"Paramètres"}, MenuOpenCFG{"Ouvrir"};
    Control SwWIFI;
};

// Where the compass control sits in the window, and its size (pixels).
inline constexpr ScreenPoint kCompassPos{631, 16};
inline constexpr int kCompassWidth = 540;
inline constexpr int kCompassHeight = 574;

class Simulator : public EmissionContext {
public:
    explicit Simulator(Scheduler& scheduler);
    ~Simulator() override;

    SimulationState st;
    MainWindowModel win;
    ParametersModel param;
    CompassModel compass;
    Polar polar;
    EmissionHooks* nmea = nullptr;

    // Timers of the main window (intervals in ms).
    Scheduler& scheduler;
    Timer TimerAT, TimerB, TimerPres, TimerV, TimerE, TimerC, Timer60, TimerSondeur,
        TimerRestStatusCFVDV, TimerPhNMEA, TimerDelaiModCap, TimerCHGHDG, TimerZeroBarre;

    // Run.
    void FormCreate();
    void BtCalCClick();   // "SIMULER"
    void TimerATTimer();  // one tick: 1/20 s of simulated time
    void SpBtPauseResClick();
    void SpBPolPercChange();
    bool AutopilotSteady() const;
    static bool IsMultiple(std::int64_t n, std::int64_t m) { return n % m == 0; }
    bool SecondBoundary() const { return IsMultiple(st.tickCount, st.ticksPerSecond); }

    // Wind, current and drift.
    float FindWindAngle(t_vect w) const;
    void TrueWindAngle();
    t_amure F_amure();
    t_amure AmureOf() const; // the same answer, without touching the state
    double LeewayLookup(double s, double angle) const;
    void MajRouteSurface();
    void MajAW_SWA();
    void Affiche_derive();
    void MajLabTWSW();
    void EdTWSChange();
    void VMG_au_Pres();
    std::pair<float, float> SpMaxWndWrd(double Ws);
    void RdBtCourConstChange();
    void TimerCTimer();
    void Timer60Timer();
    void ShowTack(); // EdAM text and colour

    // Waypoint.
    void Init_WP();
    void WpMajDistRel();
    void InitDeclinaison();
    double HdGMagToDest(t_vect Cur) const;

    // Compass and sounder.
    void SetFactEch();
    void MajProf();
    void TimerSondeurTimer();

    // Helm commands used by the run.
    void EnabModHDG();
    void INhibModHDG();
    void EnabCmdPilot();
    void InhibCmdPilot();
    void EnabVire() { win.SBtVire.enabled = true; }
    void InhibVire() { win.SBtVire.enabled = false; }
    void EnabEmp() { win.SBtEmp.enabled = true; }
    void InhibEmp() { win.SBtEmp.enabled = false; }
    void SpBtAUTOClick();
    void SpBtStdBYClick();
    void ZeroTrackBarre();
    void TimerZeroBarreTimer();
    void FigeHDG();
    void SpBtRClick() { headingButton(1); }
    void SpBt10RClick() { headingButton(10); }
    void SpBtLClick() { headingButton(-1); }
    void SpBT10LClick() { headingButton(-10); }
    void RelanceTimerDelaiModCap();
    void TimerDelaiModCapTimer();
    void ModifCapAutoClick();
    void TimerCHGHDGTimer();
    void TimerBTimer();
    void vire50msec();
    void vire1sec() { vire50msec(); }

    // Manoeuvres: approach to the best close-hauled angle, tack, gybe.
    void BtBestHaulClick();
    void TimerPresTimer();
    void SBtVireClick();
    void TimerVTimer();
    void SBtEmpClick();
    void TimerETimer();
    void TimerRestStatusCFVDVTimer();
    bool ManoeuvreInProgress() const {
        return st.tackInProgress || st.gybeInProgress || st.bestHaulInProgress;
    }

    // The compass arrows feed the rose only; a run without a window skips them.
    bool compassShown = true;

    // What the NMEA generator reads and tells.
    NavigationSnapshot navigation() const override;
    double utcOffsetHours() const override { return param.tuOffsetHours; }
    bool running() const override { return !st.simulationIdle; }
    void serialWriteFailed() override { win.EdMouch.setText(win.EdMouch.text + "NON OK"); }
    void attachEmitter(EmissionHooks* hooks) override { nmea = hooks; }

    // Tells the user (French texts); set by the window or the test.
    std::function<void(const std::string&)> showMessage;

private:
    void startSequence();
    void readStartPosition();
    void showPosition();
    void armDriver();
    void setTickArrows(bool S);
    void sounderSample();
    void sanitize();
    double readField(TextField& f);
    ScreenPoint tip(double len, double bearing) const;
    void setArrow(void (CompassModel::*setter)(const TArrow&), ScreenPoint org, ScreenPoint ext,
                  double len, double bearing);
    void headingButton(float amount);
    bool manoeuvreRefused() const;
    void startBestHaul();
    void settleFrozenOptions();
    void oneStep();
    void polarSpeed();
    void endManoeuvre(Timer& driver);
    void endHeadingChange();
    bool ticking_ = false;
};

} // namespace veltrim
