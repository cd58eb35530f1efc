// The "Sélection des phrases NMEA à générer" dialog as a model: a checked list
// of the sentences of the table, their descriptions, and the four talker choices.
#pragma once

#include "nmea/generator.hpp"

#include <array>
#include <string>
#include <vector>

namespace veltrim {

class SentenceSelection {
public:
    SentenceSelection() { selectAll(); }

    std::array<bool, kSentenceCount> ChkLBNMEA{}; // checked items
    static const std::vector<std::string>& MemoPNMEA();
    static inline const char* const kObsoleteNote =
        "* phrases réputées obsolètes pour le matériel postérieur à 2010 mais utilsées sur le "
        "matériel antérieur";

    // Radio pairs: the first button of each row is checked in the new dialog.
    bool RdBtDevPos_EC = true, RdBtDevPos_GP = false;  // "Sélection du positionneur"
    bool RdBtDevSond_1 = true, RdBtDevSond_2 = false;  // "Sondeur"
    bool RdBtInst_Speed = true, RdBtInst_II = false;   // "Speedomètre"
    bool RdBtWI_1 = true, RdBtWI_2 = false;            // "Instruments météo"
    bool visible = false;

    void selectAll() { ChkLBNMEA.fill(true); }
    void selectNone() { ChkLBNMEA.fill(false); }
    // "VALIDER": the list becomes the selection, the buttons the talkers.
    void applySelection(NmeaGenerator& gen);
    void applyTalkers(NmeaGenerator& gen) const;
    void showSelectionOf(const NmeaGenerator& gen);
    // Shows the talkers held by the generator on the radio buttons (an unknown
    // code leaves both buttons of its row unchecked).
    void ShowTalkers(const NmeaGenerator& gen);
};

} // namespace veltrim
