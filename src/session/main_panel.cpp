/*
 * Reads the main panel's entries and writes a BoatState's figures into its read-outs through the
 * shared number formatters. readField corrects out-of-range entries and stacks a line for each in
 * corrections_, until takeCorrections joins them into one message and empties the list.
 * enteredPosition reads the position entries without marking them. Directions go through
 * AngleField so that they read within 0..360.
 */
#include "session/main_panel.hpp"

#include "engine/angles.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "engine/version.hpp"
#include "nmea/nmea_text.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

void setFixed(TextField& f, double v, int p, int d) { f.setNumber(v, p, d, FormatFixed); }

// Ticks one box of a hemisphere pair and clears its partner, so the two never show together.
void select(CheckBox& on, CheckBox& off) {
    on.setChecked(true);
    off.setChecked(false);
}

} // namespace

// Headings, courses, bearings and directions are shown in 0 <= x < 360 after
// rounding, as the sentences carry them: never 360.0, 361.0 or -1.0.
void SetDirection(TextField& f, double degrees, int p, int d) { f.setNumber(degrees, p, d, AngleField); }

namespace {

std::string threeFigures(double degrees, int p, int d) {
    std::string t = AngleField(degrees, p, d);
    // find gives npos when there is no point, and min turns that into the whole length; "5" and
    // "5.0" both count one figure before the point.
    const std::size_t whole = std::min(t.find('.'), t.size());
    // Pads the whole degrees to three figures: "5.0" becomes "005.0" and "19.7" becomes "019.7";
    // three figures or more are left alone.
    if (!t.empty() && whole < 3) t.insert(0, 3 - whole, '0');
    return t;
}

} // namespace

std::string EntryDirectionText(double degrees, int decimals) { return threeFigures(degrees, 3 + decimals, decimals); }
void SetEntryDirection(TextField& f, double degrees, int decimals) {
    f.setNumber(degrees, 3 + decimals, decimals, threeFigures);
}
std::string MinutesText(double minutes) { return FormatFixed(minutes, 7, 4); }

double MainPanel::readField(TextField& f, double lo, double hi, const char* name, bool direction) {
    bool valid = true;
    double v = ReadValidFloat(f.text, &valid);
    // Set on every read, so an entry that reads well again loses an earlier mark.
    f.invalid = !valid;
    // An unreadable entry is returned as the reader gave it, marked and not corrected; a readable
    // one inside lo..hi is returned unmarked.
    if (!valid || (v >= lo && v <= hi)) return v;
    // Cut to 40 characters so that a long entry cannot swell the message.
    const std::string typed = f.text.substr(0, 40);
    if (direction) {
        // fmod keeps the sign, so -30 gives -30 and then 330, and 725 gives 5.
        v = std::fmod(v, 360.0);
        if (v < 0) v += 360;
    } else {
        // Any other value is pinned to the nearer bound: 75 with 0..60 becomes 60.
        v = std::clamp(v, lo, hi);
    }
    // Not through setText: the entry's own handler is what is reading it.
    f.text = FormatGeneral(v);
    // Marked even though corrected, so the entry shows that it was changed.
    f.invalid = true;
    // A direction's message always states 0 to 360, whatever lo and hi were given.
    corrections_.push_back(std::string(name) + " : " + typed + " hors de " + FormatGeneral(direction ? 0 : lo) + " à " +
                           FormatGeneral(direction ? 360 : hi) + " ; " + f.text + " retenu");
    return v;
}

void MainPanel::showCaption(const std::string& configurationName) {
    caption = std::string("Simulateur de Navigation et Générateur de phrases NMEA 0183   Version : ") + kVersion;
    if (!configurationName.empty()) caption += "      Configuration : " + configurationName;
}

Position MainPanel::enteredPosition() const {
    auto part = [](const TextField& f, double hi) {
        const double v = ReadValidFloat(f.text);
        // A non-finite reading counts as 0, and the rest are clamped to 0..hi without marking the
        // entry, unlike readField.
        return std::isfinite(v) ? std::clamp(v, 0.0, hi) : 0.0;
    };
    // Degrees plus minutes over 60, capped: 51 and 4.14 give 51.069, and 90 with 30 minutes stays
    // 90.
    double lat = std::min(part(EdLATDeg, 90) + part(EdLATMin, 60) / 60, 90.0);
    double lon = std::min(part(EdLGDEG, 180) + part(EdLGMin, 60) / 60, 180.0);
    // The hemisphere boxes give the sign only after capping, so the entries themselves are always
    // read as positive.
    if (RadioButtonS.checked) lat = -lat;
    if (RadioButtonW.checked) lon = -lon;
    Position p;
    p.lat = lat;
    p.lon = EastLong360(lon);
    return p;
}

std::string MainPanel::takeCorrections() {
    // Empty when nothing was corrected, so a caller can skip the message.
    if (corrections_.empty()) return {};
    std::string m = "Valeurs corrigées :";
    for (const std::string& c : corrections_) m += "\n" + c;
    corrections_.clear();
    return m;
}

void MainPanel::showPosition(const BoatState& s) {
    double lat = s.nextPosition.lat;
    // Whole degrees are shown without sign; the hemisphere boxes carry it.
    EdLATDeg.setText(FormatGeneral(std::fabs(std::trunc(lat))));
    double dm = DegToDm(lat);
    // The fraction of DegToDm's result, times 100, is what the minutes field shows, again without
    // sign.
    setFixed(EdLATMin, std::fabs(dm - std::trunc(dm)) * 100, 7, 4);
    // Longitude is read from longitudeSigned, not nextPosition, and its sign also picks E or W.
    EdLGDEG.setText(FormatGeneral(std::fabs(std::trunc(double(s.longitudeSigned)))));
    double dml = DegToDm(s.longitudeSigned);
    setFixed(EdLGMin, std::fabs(dml - std::trunc(dml)) * 100, 7, 4);
    if (lat < 0)
        select(RadioButtonS, RadioButtonN);
    else
        select(RadioButtonN, RadioButtonS);
    if (s.longitudeSigned < 0)
        select(RadioButtonW, RadioButtonE);
    else
        select(RadioButtonE, RadioButtonW);
}

void MainPanel::showMode(HelmMode mode) {
    // Only the current mode's glyph gets image 0; every other glyph gets 1.
    Glyph_AUTO.imageIndex = mode == HelmMode::Auto ? 0 : 1;
    Glyph_STDBY.imageIndex = mode == HelmMode::Standby ? 0 : 1;
    Glyph_NAV.imageIndex = mode == HelmMode::Nav ? 0 : 1;
    Glyph_ROUTE.imageIndex = mode == HelmMode::Route ? 0 : 1;
    // Leaving route mode empties the board, which hides LabRoute and shows LabNav again.
    if (mode != HelmMode::Route) showRouteBoard("");
}

void MainPanel::showRouteBoard(const std::string& text) {
    LabRoute.setText(text);
    // LabRoute and LabNav swap on whether there is text, so exactly one of them is visible.
    LabRoute.visible = !text.empty();
    LabNav.visible = text.empty();
}

void MainPanel::showTack(TackSide side) {
    if (side == TackSide::starboard) {
        EdAM.setText("TRIBORD AMURE");
        EdAM.background = 0xFF008000;
    } else {
        EdAM.setText("BABORD AMURE");
        EdAM.background = 0xFFFF0000;
    }
}

void MainPanel::showWaypoint(const BoatState& s) {
    EdDTW.setNumber(s.distanceToWaypoint, 5, 2, FormatFixed);
    LabEddistortho.setText("    " + FormatFixed(s.distanceToWaypoint, 8, 4));
    LabEdDistLoxo.setText("    " + FormatFixed(s.rhumbDistance, 8, 4));
    SetDirection(EdBTW, s.bearingToWaypoint, 4, 1);
    LbEdWCV.setNumber(s.waypointClosingVelocity, 3, 1, FormatFixed);
    // The time is shown only while closing on the waypoint. The whole part gives hours and the
    // fraction times 100 follows: 2.35 shows "2 h 35".
    if (s.waypointClosingVelocity > 0) {
        const double h = std::trunc(double(s.timeToWaypoint));
        LbEDETE.setText(FormatGeneral(h) + " h " + FormatFixed((double(s.timeToWaypoint) - h) * 100, 15, 0));
    } else {
        LbEDETE.setText(" ");
    }
}

void MainPanel::showApparentWind(const BoatState& s, bool S, bool tack, bool approaching) {
    if (S || tack) {
        EdAWS.setNumber(s.apparentWindSpeed, 3, 1, FormatFixed);
        SetDirection(EdAWD, s.apparentWindDirection, 3, 1);
        EdAWA.setNumber(s.apparentWindAngle, 3, 1, FormatFixed);
    }
    if (S || tack) {
        // With no current the three surface-wind fields turn grey, and speed and direction, not
        // the angle, turn italic. With current they go back to black upright, so the style follows
        // each new second.
        const bool noCurrent = s.currentSpeed == 0;
        for (TextField* f : {&EdVRS_S, &EdVRS_D, &EdVRS_A}) {
            f->color = noCurrent ? 0xFF808080 : 0xFF000000;
            f->italic = noCurrent && f != &EdVRS_A;
        }
    }
    // During an approach only the surface wind is refreshed at each step; the apparent wind waits
    // for a new second or a tack.
    if (S || tack || approaching) {
        EdVRS_S.setNumber(s.surfaceWind.speed, 3, 1, FormatFixed);
        SetDirection(EdVRS_D, s.surfaceWind.direction, 3, 1);
        EdVRS_A.setNumber(s.surfaceWindAngle, 3, 1, FormatFixed);
    }
}

void MainPanel::showDrift(const BoatState& s) {
    EdDeriv.setNumber(s.driftAngle, 3, 1, FormatFixed);
    LDeriv.setText(s.driftToStarboard ? "° TRIBORD" : "° BABORD");
}

void MainPanel::showWindKind(const BoatState& s) {
    // Exact comparison: any current other than zero, however weak, switches the labels to surface
    // wind, as the greying in showApparentWind does.
    if (s.currentSpeed != 0) {
        LabTypVent.setText(" Vent surface SW");
        LabBestHAul.setText("Meilleur SWA");
    } else {
        LabTypVent.setText(" Vent réel TW");
        LabBestHAul.setText("Meilleur TWA");
    }
}

void MainPanel::showBestCloseHauled(const BoatState& s) {
    LbEdVMGauPres.setNumber(s.bestCloseHauledVmg, 4, 2, FormatFixed);
    LbEdBestHaul.setNumber(s.bestCloseHauledAngle, 4, 1, FormatFixed);
}

} // namespace veltrim
