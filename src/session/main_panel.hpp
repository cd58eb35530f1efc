// The main window's controls as a plain model, and the read-outs written into
// it. Units: degrees, knots, nautical miles.
#pragma once

#include "engine/boat.hpp"
#include "helm/helm.hpp"
#include "session/controls.hpp"

#include <string>
#include <vector>

namespace veltrim {

// The main window as a plain model, under its controls' own names: the
// entries that a start reads (with their range corrections), the read-outs
// written from the boat's state after each tick, the buttons' captions and
// flags, colours. The window mirrors it; nothing below the session knows it.
struct MainPanel {
    std::string caption = "Simulateur de Navigation et Générateur de phrases NMEA 0183";
    // The caption: the title, the version and the one configuration in use
    // (its file name; none when empty).
    void showCaption(const std::string& configurationName = {});

    // Conditions (entries; several are rewritten by the run).
    TextField EdHDG{"318"}, EdTWS{"6"}, EdTWD{"20"}, EdBFT{"20"};
    TextField EdFCourant{"1"}, EdDirCourant{"075"};
    CheckBox RdBtCourConst, RdBtCourAlt;
    TextField EdBSP{"6.78"};
    SpinBox SpBPolPerc;
    // The start: at sea in the Strait of Dover, about 3 NM from "Att_Dover".
    TextField EdLATDeg{"51"}, EdLATMin{"4,14"}, EdLGDEG{"1"}, EdLGMin{"23,08"};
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
    TextField LabLeg; // the leg of the route sailed: "Att_Dover → Cherbourg, 2/5"
    TextField LabWptId; // "ID : Bouee_au_v": the waypoint's NMEA ID, when it differs from its name

    // Commands.
    Button BtCalC{"SIMULER"}, SpBtPauseRes, BtBestHaul{"Venir au meilleur près"};
    Button SBtVire{"VIRER"}, SBtEmp{"EMPANNER"};
    Button SpBTAUTO, SpBtStdBY, SpBtNAV{"NAV"}, SpBtROUTE{"ROUTE"}, SpBt10R{"+10"}, SpBtR{"+ 1"}, SpBtL{"- 1"}, SpBT10L{"-10"};
    Button BtModWp{"Modif"};
    TextField EdModCap{"On vire à "};
    TrackBar TrackBarre;
    Glyph Glyph_AUTO{0}, Glyph_STDBY{2}, Glyph_NAV{1}, Glyph_ROUTE{1}, GlyphResPause{0};
    TextField LabNav{"NAV : rien reçu"}; // what came from the plotter: valid and refused sentences
    // Route mode's board: "ROUTE : au près, bâbord amures, prochain virement à 0,4 MN";
    // in the other modes LabNav has the line.
    TextField LabRoute = hiddenField();
    void showRouteBoard(const std::string& text);
    Button MenuParam{"Paramètres"}, MenuOpenCFG{"Ouvrir"};
    Control SwWIFI;

    static TextField hiddenField() {
        TextField f;
        f.visible = false;
        return f;
    }
    // The number in an entry, kept within lo..hi (a direction folded into
    // 0..360): a value outside is replaced by the bound in the entry, marked,
    // and named in the message of `takeCorrections`.
    double readField(TextField& f, double lo, double hi, const char* name, bool direction = false);
    // The corrections made since the last call, as one French message; empty when none.
    std::string takeCorrections();
    // The boat's position as the entries set it (degrees, longitude east
    // 0..360), read without marking or correcting them: what a start would take.
    Position enteredPosition() const;

    void showPosition(const BoatState& s);
    void showTack(TackSide side); // EdAM text and colour
    void showMode(HelmMode mode);  // the lit glyph of AUTO, STDBY or NAV
    void showWaypoint(const BoatState& s);
    // Apparent and surface wind: on a new second or a tack's tick (`S`,
    // `tack`), the surface wind also at each step of an approach.
    void showApparentWind(const BoatState& s, bool S, bool tack, bool approaching);
    void showDrift(const BoatState& s);
    void showBestCloseHauled(const BoatState& s);
    void showWindKind(const BoatState& s); // true wind, or the wind over the water with a current

private:
    std::vector<std::string> corrections_;
};

// A direction into a read-out, in 0 <= x < 360 after rounding.
void SetDirection(TextField& field, double degrees, int precision, int decimals);
// A direction as the heading, wind and current entries show it: three
// figures of whole degrees, as a compass reads, and one decimal ("005.0",
// "019.7", "318.0"; "005" for the heading read-out, without decimals). The
// same text whether the run wrote it or a file set it.
std::string EntryDirectionText(double degrees, int decimals = 1);
void SetEntryDirection(TextField& field, double degrees, int decimals = 1);
// Minutes of a position as the run shows them: four decimals ("4.1400").
std::string MinutesText(double minutes);

} // namespace veltrim
