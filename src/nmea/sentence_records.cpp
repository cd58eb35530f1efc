/*
 * Maps positions in the selection list to the switches of the sentence records, and sentence codes
 * back to those positions.
 */
#include "nmea/sentence_records.hpp"

namespace veltrim {

t_switch& SentenceRecords::SwitchOf(int index) {
    // The pointer order must follow kSentenceCodes, so index 7 ("GGA") yields GGA.switch_. The
    // index must lie in 0..kSentenceCount-1.
    t_switch* s[kSentenceCount] = {
        &APB.switch_, &BWC.switch_, &BWR.switch_, &DBK.switch_, &DBS.switch_, &DBT.switch_,
        &DPT.switch_, &GGA.switch_, &GLL.switch_, &GSA.switch_, &GSV.switch_, &HDG.switch_,
        &HDM.switch_, &HDT.switch_, &MTW.switch_, &MWD.switch_, &MWV.switch_, &RMB.switch_,
        &RMC.switch_, &RTE.switch_, &VHW.switch_, &VTG.switch_, &VWR.switch_, &WCV.switch_, &WNC.switch_,
        &WPL.switch_, &XTE.switch_, &ZDA.switch_, &ZTG.switch_};
    return *s[index];
}

// A linear, case-sensitive search of kSentenceCodes, so "GGA" gives 7.
int SentenceIndex(const std::string& code) {
    for (int i = 0; i < kSentenceCount; ++i)
        if (code == kSentenceCodes[i]) return i;
    return -1;
}

} // namespace veltrim
