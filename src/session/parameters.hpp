// Settings of the "Paramètres de simulation" dialog that the simulation reads:
// boat category, the three variation options, sensor offsets, UTC offset.
#pragma once

#include "session/controls.hpp"
#include "session/variations.hpp"

namespace veltrim {

struct ParametersModel {
    ParametersModel() {
        ChkB_TWS.checked = true;
        ChkB_TWD.checked = true;
        RdCourCrois.checked = true;
    }

    int boatCategory = 1;  // 0 régate, 1 course-croisière, 2 croiseur, 3 croiseur à PTE, 4 à déterminer
    CheckBox ChkB_HDG;     // "Cap vrai": starts unticked
    CheckBox ChkB_TWS;     // "Force du vent réel"
    CheckBox ChkB_TWD;     // "Direction du vent réel"
    double dTU = -2;       // UTC offset typed in the dialog, decimal hours
    double tuOffsetHours = 0; // what the sentence times add to local time, hours
    bool tuOffsetStored = false; // idTU came from a file: used as written
    float Teau = 1.9f;     // draught, m
    float PC = 0.3f;       // transducer depth, m
    float CS = 0.3f;       // surface-sensor offset, m
    float CQ = 1.6f;       // keel-sensor offset, m

    // Dialog controls.
    bool visible = false;
    TextField EdRepPol, EdPolSel;
    CheckBox RdREGATE, RdCourCrois, RdCroiseur, RdCroisPTE;
    TextField LbEdTU{"-2"}, EDTirando, EdProfCapt, EdCS{"0,30"}, EdCQ{"1,60"};
    TextField EdCouloir{"0,5"}; // route mode's corridor either side of a leg, NM
    Control LabWarningCat{false, false, ""};

    bool frozenHeadingVariation = false;
    bool frozenWindSpeedVariation = false;
    bool frozenWindDirectionVariation = false;
    bool variationsFrozen = false; // a manoeuvre holds them off; the user's choice waits in frozen*

    void rememberVariations() {
        frozenHeadingVariation = ChkB_HDG.checked;
        frozenWindSpeedVariation = ChkB_TWS.checked;
        frozenWindDirectionVariation = ChkB_TWD.checked;
    }
    // Holds heading and wind steady while a manoeuvre runs.
    void freezeVariations() {
        rememberVariations();
        ChkB_HDG.setChecked(false);
        ChkB_TWS.setChecked(false);
        ChkB_TWD.setChecked(false);
        variationsFrozen = true;
    }
    // Holds the heading steady for a turn, the wind going on as it varies.
    void freezeHeadingVariation() {
        rememberVariations();
        ChkB_HDG.setChecked(false);
        variationsFrozen = true;
    }
    void restoreVariations() {
        ChkB_HDG.setChecked(frozenHeadingVariation);
        ChkB_TWS.setChecked(frozenWindSpeedVariation);
        ChkB_TWD.setChecked(frozenWindDirectionVariation);
        variationsFrozen = false;
    }
    // The boxes as the user chose them, a manoeuvre's freeze aside.
    VariationChoice chosenVariations() const {
        if (variationsFrozen) return {frozenHeadingVariation, frozenWindSpeedVariation, frozenWindDirectionVariation};
        return {ChkB_HDG.checked, ChkB_TWS.checked, ChkB_TWD.checked};
    }
    // A new choice: at once, or when the manoeuvre that froze them ends. It
    // is also what a later restore gives back.
    void chooseVariations(const VariationChoice& c) {
        frozenHeadingVariation = c.heading;
        frozenWindSpeedVariation = c.windSpeed;
        frozenWindDirectionVariation = c.windDirection;
        if (variationsFrozen) return;
        ChkB_HDG.setChecked(c.heading);
        ChkB_TWS.setChecked(c.windSpeed);
        ChkB_TWD.setChecked(c.windDirection);
    }
};

} // namespace veltrim
