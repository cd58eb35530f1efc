/*
 * Moves values between the simulation-parameters dialog, the run's parameter model and its polar.
 * It converts sensor and keel offsets to and from draught and sensor depth, picks and loads polar
 * files, and keeps the category radio buttons in step with the integer boatCategory. On save it
 * clamps the UTC offset, applies the corridor and hides the dialog. Category numbers 0 to 4 index
 * both the code and label tables, and 4 means undetermined. Choosing a polar unchecks every
 * category button, and saving is refused until one is checked again.
 */
#include "session/parameters_dialog.hpp"

#include "engine/angles.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"

#include <algorithm>

namespace veltrim {

const char* CategoryCode(int c) {
    static const char* codes[] = {"R", "CC", "CR", "CPTE", "ind"};
    return c >= 0 && c <= 4 ? codes[c] : "ind";
}

const char* CategoryLabel(int c) {
    static const char* labels[] = {"Catégorie régate", "Course - croisière", " Croiseur", " Croiseur à PTE",
                                   "Catégorie à déterminer"};
    // Out of range gives nullptr, which AfficheCateg treats as "leave the label as it is".
    return c >= 0 && c <= 4 ? labels[c] : nullptr;
}

CheckBox& ParametersDialog::button(int code) {
    ParametersModel& p = sim.param;
    // Code 1 and any unknown code fall through to the course-croisière button.
    return code == 0 ? p.RdREGATE : code == 2 ? p.RdCroiseur : code == 3 ? p.RdCroisPTE : p.RdCourCrois;
}

void ParametersDialog::create() {
    ParametersModel& p = sim.param;
    ShowRepPol_Pol();
    p.CS = float(ReadValidFloat(p.EdCS.text));
    p.CQ = float(ReadValidFloat(p.EdCQ.text));
    // The draught is the sum of the two offsets, and the sensor depth is that sum less CQ. For
    // example, CS 0.5 and CQ 1.5 show a draught of 2.00 and a sensor depth of 0.50.
    p.Teau = p.CS + p.CQ;
    p.EDTirando.setText(FormatFixed(p.Teau, 3, 2));
    p.EdProfCapt.setText(FormatFixed(p.Teau - p.CQ, 3, 2));
    sim.st.transducerOffset = p.CS;
    sim.st.keelOffset = p.CQ;
    p.dTU = DmsToDeg(ReadValidFloat(p.LbEdTU.text));
    p.ChkB_HDG.setChecked(sim.st.headingVariationSaved);
}

void ParametersDialog::ShowRepPol_Pol() {
    sim.param.EdRepPol.setText(sim.polar.polarDirectory);
    sim.param.EdPolSel.setText(sim.polar.polarName);
}

void ParametersDialog::choosePolarFolder() {
    Polar& pol = sim.polar;
    pol.polarDirectory.clear();
    pol.polarFilePath.clear();
    pol.polarName.clear();
    sim.param.EdRepPol.setText("");
    sim.param.EdPolSel.setText("");
    std::string folder = prompts.chooseFolder("Sélectionner le répertoire", "");
    if (!folder.empty()) sim.param.EdRepPol.setText(folder);
    std::string dir = sim.param.EdRepPol.text;
    // A trailing slash is added when missing. A cancelled chooser leaves the field cleared above,
    // so the directory becomes "/".
    pol.polarDirectory = dir.empty() || dir.back() != '/' ? dir + "/" : dir;
}

void ParametersDialog::choosePolar() {
    ForceCategIndet();
    Polar& pol = sim.polar;
    std::string file = prompts.chooseOpenFile("Sélectionner la polaire", "Fichier polaire|*.pol",
                                              sim.param.EdRepPol.text);
    if (!file.empty()) {
        std::string err = pol.LoadFile(file);
        if (!err.empty()) {
            prompts.showMessage(err);
        } else {
            pol.polarFilePath = file;
            pol.polarName = NomPolaire(file);
            sim.param.EdPolSel.setText(pol.polarName);
        }
    }
    // This large sentinel marks the best close-hauled angle as unknown for the new polar.
    sim.st.bestCloseHauledAngle = 100000; // until the next search
}

void ParametersDialog::chooseCategory(int code) {
    // Only the button that became checked sets the category; an unchecked one leaves it as it was.
    if (button(code).checked) sim.param.boatCategory = code;
    AfficheCateg();
}

bool ParametersDialog::CategIndet() const {
    const ParametersModel& p = sim.param;
    return !p.RdREGATE.checked && !p.RdCourCrois.checked && !p.RdCroiseur.checked && !p.RdCroisPTE.checked;
}

void ParametersDialog::ForceCategIndet() {
    // Only the buttons are cleared; boatCategory keeps its value, but CategIndet now blocks
    // saving.
    for (int c = 0; c <= 3; ++c) button(c).setChecked(false);
}

void ParametersDialog::saveParameters() {
    ParametersModel& p = sim.param;
    if (CategIndet()) {
        p.LabWarningCat.visible = true;
        return;
    }
    p.LabWarningCat.visible = false;
    // Time zones run from −12 to +14 hours.
    p.dTU = std::clamp(DmsToDeg(ReadValidFloat(p.LbEdTU.text)), -14.0, 14.0);
    p.LbEdTU.setText(FormatFixed(DegToDms(p.dTU), 3, 1));
    p.tuOffsetHours = p.dTU; // the sentences take the new offset at once
    // A corridor that cannot be read keeps the one in force.
    std::string corridor = p.EdCouloir.text;
    std::replace(corridor.begin(), corridor.end(), ',', '.');
    // A comma is accepted as the decimal point before strict parsing.
    sim.setCorridor(StrictToFloat(corridor).value_or(sim.corridorHalfWidth));
    sim.win.StxNomPol.setText(sim.polar.polarName);
    p.visible = false;
}

void ParametersDialog::applySensorOffsets() {
    ParametersModel& p = sim.param;
    // A draught and a sensor depth of 0 to 100 m.
    p.Teau = float(std::clamp(ReadValidFloat(p.EDTirando.text), 0.0, 100.0));
    p.PC = float(std::clamp(ReadValidFloat(p.EdProfCapt.text), 0.0, 100.0));
    // This is the inverse of create(): draught 2.0 and sensor depth 0.5 give CQ 1.5 and CS 0.5. A
    // sensor deeper than the draught makes CQ negative.
    p.CQ = p.Teau - p.PC;
    p.CS = p.PC;
    p.EdCQ.setText(FormatGeneral(p.CQ));
    p.EdCS.setText(FormatGeneral(p.PC));
}

void ParametersDialog::InitCateg(const std::string& code) {
    int& cat = sim.param.boatCategory;
    // An unrecognised code leaves the current category unchanged, and the buttons are then set
    // from it.
    if (code == "CC") cat = 1;
    else if (code == "R") cat = 0;
    else if (code == "CR") cat = 2;
    else if (code == "CPTE") cat = 3;
    else if (code == "ind") cat = 4;
    sim.param.RdCourCrois.checked = cat == 1;
    sim.param.RdCroiseur.checked = cat == 2;
    sim.param.RdCroisPTE.checked = cat == 3;
    sim.param.RdREGATE.checked = cat == 0;
    AfficheCateg();
}

void ParametersDialog::AfficheCateg() {
    if (const char* label = CategoryLabel(sim.param.boatCategory)) sim.win.LabCateg.setText(label);
}

void ParametersDialog::createPolarWindow() {
    Polar& pol = sim.polar;
    std::string err = pol.LoadFile(pol.polarFilePath);
    if (!err.empty()) {
        // When the saved polar file fails to load, the built-in text replaces it, and the message
        // names that default.
        pol.LoadText(BuiltInDefaultPolarText());
        prompts.showMessage(err + "\nLa polaire par défaut " + std::string(kDefaultPolarFile) +
                            " intégrée au programme est utilisée.");
    }
    sim.win.StxNomPol.setText(pol.polarName);
}

} // namespace veltrim
