/*
 * Drives the NMEA output: each emitSentences call builds one of three sentence groups in turn, and
 * every sentence the generator yields reaches EmitSentence, through the line fault model when one
 * is set. EmitSentence copies the sentence to the monitor lists, the network, the serial port and
 * the listeners, and counts serial characters per phase. After each rotation those counts are
 * weighed against the port's rate, and a budget message is raised only when that verdict changes.
 */
#include "nmea/emission.hpp"

#include <algorithm>


namespace veltrim {

NmeaModule::NmeaModule(EmissionContext& c, const Clock& cl) : context(c), clock(cl) {
    // With no line fault set, the sentence skips LineFaults; otherwise LineFaults gets it along
    // with the simulated time and emits whatever it passes on.
    gen.emit = [this](const std::string& sentence) {
        if (!line.any()) return EmitSentence(sentence);
        line.pass(sentence, context.simulatedMs(), [this](const std::string& l) { EmitSentence(l); });
    };
    context.attachEmitter(this);
}

NmeaModule::~NmeaModule() { context.attachEmitter(nullptr); }

void NmeaModule::emitSentences() {
    const LocalTime now = clock.now();
    const double tu = context.utcOffsetHours();
    // The phase indexes serialBytes_, and the slot is zeroed here so it holds only what this build
    // writes.
    currentPhase_ = emissionPhase - 1;
    serialBytes_[currentPhase_] = 0;
    const NavigationSnapshot nav = context.navigation();
    gen.build(SentenceGroup(emissionPhase), nav, now, tu);
    // 1, 3, 2: depth-heading-wind, waypoint-speed, position.
    emissionPhase = ((emissionPhase + 1) % 3) + 1;
    // After each whole rotation, the serial line's budget.
    if (++serialPhases_ >= 3 && serial && serial->serialEmissionOn() && serial->charactersPerSecond() > 0) {
        const int total = serialBytes_[0] + serialBytes_[1] + serialBytes_[2];
        const int largest = std::max({serialBytes_[0], serialBytes_[1], serialBytes_[2]});
        // serialPhases_ is never reset, so after the first rotation this check runs every second
        // over the last three phases; (total + 2) / 3 rounds up, so 2400, 1200 and 900 characters
        // give an average of 1500, which is over a capacity of 960.
        const std::string message = SerialBudgetMessage((total + 2) / 3, largest, serial->charactersPerSecond());
        if (message.empty() == serialFits_) return; // said already
        serialFits_ = message.empty();
        if (onSerialBudget) onSerialBudget(message);
    }
}

std::string SerialBudgetMessage(int average, int largest, int capacity) {
    if (average <= capacity) return {};
    return "Débit série insuffisant : les phrases choisies demandent " + std::to_string(average) +
           " caractères par seconde en moyenne (jusqu'à " + std::to_string(largest) + " en une seconde), la liaison en "
           "porte " + std::to_string(capacity) + ". Des phrases seront perdues : choisissez moins de phrases ou une "
           "vitesse plus élevée.";
}

void NmeaModule::EmitSentence(const std::string& sentence) {
    if (keepMonitor) {
        MemoNMEA.append(sentence);
        if (context.running()) MemoNMEA.scrolls++;
        MemoNMEAbrut.append(sentence);
    }
    if (network && network->networkActive()) network->TransmitSentence(sentence);
    if (serial && serial->serialEmissionOn()) {
        // The CR LF is written before each sentence, and those two characters count toward the
        // budget.
        serialBytes_[currentPhase_] += int(sentence.size()) + 2;
        if (!serial->WriteComText("\r\n" + sentence)) {
            // The notice is written once per run of refusals, and every refusal restarts the count
            // of sentences accepted in a row.
            if (keepMonitor && !serialRefusing_) {
                MemoNMEA.append(kIncompleteWriteLine);
                MemoNMEAbrut.append(kIncompleteWriteLine);
            }
            serialRefusing_ = true;
            serialAccepted_ = 0;
            context.serialWriteFailed();
            ++serialRefused;
            if (onSerialRefused) onSerialRefused();
        } else if (serialRefusing_ && ++serialAccepted_ >= kResumedAfter) {
            serialRefusing_ = false;
            if (keepMonitor) {
                MemoNMEA.append(kWriteResumedLine);
                MemoNMEAbrut.append(kWriteResumedLine);
            }
            context.serialWriteResumed();
        }
    }
    if (keepMonitor) MemoNMEAHMS.append(TimeStampedLine(clock.now(), sentence));
    if (onSentence) onSentence(sentence);
}

std::string TimeStampedLine(const LocalTime& t, const std::string& sentence) {
    // NMEA183:yyyy-mm-ddZhh:nn:ss.zzz:  (written by hand: this runs for every sentence)
    char s[33] = "NMEA183:0000-00-00Z00:00:00.000:";
    auto put = [&s](int pos, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) s[pos + i] = char('0' + value % 10);
    };
    // The year is folded into 0..9999 so it always fills four digits; -1 gives 9999.
    put(8, ((t.year % 10000) + 10000) % 10000, 4);
    put(13, t.month, 2);
    put(16, t.day, 2);
    put(19, t.hour, 2);
    put(22, t.minute, 2);
    put(25, t.second, 2);
    put(28, t.millisecond, 3);
    std::string line(s, 32);
    line += sentence;
    return line;
}

} // namespace veltrim
