/*
 * Connects the sentence-selection dialog to an NmeaGenerator. applySelection copies the checked
 * list into the generator, sets its talkers from the radio buttons and hides the dialog.
 * showSelectionOf and ShowTalkers load the generator's current state back into the dialog.
 */
#include "nmea/selection.hpp"

namespace veltrim {

const std::vector<std::string>& SentenceSelection::MemoPNMEA() {
    // Built once, on the first call. Each line is a space, then the code with '*' added when
    // obsolete and padded or cut to six characters, then the description. An obsolete DBK gives "
    // DBK*  " before its text.
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> v;
        for (const SentenceRow& row : kSentenceTable) {
            std::string code = row.code;
            if (row.obsolete) code += '*';
            code.resize(6, ' ');
            v.push_back(" " + code + row.description);
        }
        return v;
    }();
    return lines;
}

void SentenceSelection::applySelection(NmeaGenerator& gen) {
    gen.selected = ChkLBNMEA;
    applyTalkers(gen);
    visible = false;
}

void SentenceSelection::applyTalkers(NmeaGenerator& gen) const {
    // Only the first button of each pair is read. When that button is unchecked, the row gets its
    // second code, whatever the second button holds.
    gen.talkers.position = RdBtDevPos_EC ? "EC" : "GP";
    gen.talkers.depth = RdBtDevSond_1 ? "SD" : "II";
    gen.talkers.speed = RdBtInst_Speed ? "DM" : "II";
    gen.talkers.weather = RdBtWI_1 ? "WI" : "II";
}

void SentenceSelection::showSelectionOf(const NmeaGenerator& gen) { ChkLBNMEA = gen.selected; }

void SentenceSelection::ShowTalkers(const NmeaGenerator& gen) {
    RdBtDevPos_EC = gen.talkers.position == "EC";
    RdBtDevPos_GP = gen.talkers.position == "GP";
    RdBtDevSond_1 = gen.talkers.depth == "SD";
    RdBtDevSond_2 = gen.talkers.depth == "II";
    RdBtInst_Speed = gen.talkers.speed == "DM";
    RdBtInst_II = gen.talkers.speed == "II";
    RdBtWI_1 = gen.talkers.weather == "WI";
    RdBtWI_2 = gen.talkers.weather == "II";
}

} // namespace veltrim
