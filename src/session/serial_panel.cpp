/*
 * Turns the wired line's choices into calls on a SerialControl and writes each outcome into the
 * shared EdMouch field. A list index or a typed device path ends in one open at the rate selected
 * by CBbauds. Success, failure, RAZ and a lost port each recompute the switch's enabled flag from
 * isOpen, the rate and CBCom.
 */
#include "session/serial_panel.hpp"

#include <algorithm>

namespace veltrim {

SerialPanel::SerialPanel(SerialControl& l, TextField& edMouch, UserPrompts& prompts)
    : link(l), EdMouch(edMouch), prompts_(prompts) {
    SwActivNMEA_com.enabled = false;
    SwActivNMEA_com.hint = "Sélectionner un COM au préalable";
    EdMouch.setText(kClosedText);
}

void SerialPanel::selectCom(int index) {
    CBCom = index;
    // CBCom is kept even when out of range; such an index opens nothing and leaves the status as
    // it was.
    if (index < 0 || index >= kComPorts) return;
    const int rate = kBaudRates.at(std::size_t(std::clamp(CBbauds, 0, int(kBaudRates.size()) - 1)));
    if (link.open(index + 1, rate)) {
        EdMouch.setText(link.comLabel(index + 1) + " ouvert à " + std::to_string(rate) + " bds");
        updateSwitchEnabled();
    } else {
        EdMouch.setText("Erreur : " + link.lastOpenFailure());
        updateSwitchEnabled();
        prompts_.showMessage("Ce COM n'est pas disponible : " + link.lastOpenFailure() + ".");
    }
}

void SerialPanel::selectDevice(const std::string& path) {
    const int n = link.comForDevice(path);
    if (n == 0) {
        prompts_.showMessage("Aucun numéro de COM libre pour " + path + " : faire RAZ ou choisir un COM de la liste.");
        return;
    }
    // comForDevice answers a 1-based COM number, hence the list index n - 1.
    selectCom(n - 1);
}

void SerialPanel::updateSwitchEnabled() {
    SwActivNMEA_com.enabled = link.isOpen() && CBbauds >= 0 && CBCom >= 0;
}

void SerialPanel::setSwitch(bool on) { SwActivNMEA_comOn = on; }

void SerialPanel::reset() {
    link.reset();
    if (clearMonitor) clearMonitor();
    SwActivNMEA_comOn = false;
    CBCom = -1;
    updateSwitchEnabled();
    CBbaudsEnabled = true;
    EdMouch.setText(kClosedText);
}

void SerialPanel::portLost() {
    EdMouch.setText("COM perdu : phrases non envoyées, sélectionner à nouveau un COM");
    updateSwitchEnabled();
}

} // namespace veltrim
