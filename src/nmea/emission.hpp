// The emission cycle: once a second one of the three builders runs, and every
// finished sentence goes through EmitSentence to the monitor, the network
// link, the serial link and the time-stamped list, in that order.
#pragma once

#include "engine/clock.hpp"
#include "nmea/line_store.hpp"
#include "nmea/selection.hpp"
#include "nmea/generator.hpp"
#include "nmea/line_faults.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace veltrim {

// The TCP/UDP link as the emitter sees it.
class NetworkSink {
public:
    virtual ~NetworkSink() = default;
    virtual bool networkActive() const = 0;
    virtual void TransmitSentence(const std::string& sentence) = 0;
};

// The serial link as the emitter sees it. WriteComText answers whether every
// character was accepted.
class SerialSink {
public:
    virtual ~SerialSink() = default;
    virtual bool serialEmissionOn() const = 0;
    virtual bool portOpen() const = 0;
    virtual bool WriteComText(const std::string& text) = 0;
    // What the line carries, in characters a second (ten bits each); 0 when unknown.
    virtual int charactersPerSecond() const { return 0; }
};

// The serial line's budget over one whole emission rotation (three seconds):
// the characters the selection needs on average and in its largest second,
// against what the line carries. An empty message when it fits.
std::string SerialBudgetMessage(int averagePerSecond, int largestSecond, int capacity);

// The visible monitor keeps its last lines only.
class MonitorModel {
public:
    // The monitor on screen keeps its last 2000 lines: about a minute of
    // the whole selection.
    static constexpr std::size_t kMaxLines = 2000;
    void append(const std::string& line) {
        lines.push_back(line);
        if (lines.size() > kMaxLines) lines.pop_front();
        ++appended;
    }
    void clear() {
        lines.clear();
        ++clears;
    }
    std::deque<std::string> lines;
    std::uint64_t clears = 0;   // times the monitor was emptied
    std::uint64_t appended = 0; // lines ever appended: lets a window add only the new ones
    std::uint64_t scrolls = 0;  // times the monitor was asked to show its last line
};

// What the run asks of the NMEA generator.
class EmissionHooks {
public:
    virtual ~EmissionHooks() = default;
    virtual void applyTalkers() {}
    virtual void resetGgaCycle() {}
    virtual bool serialLinkOpen() const { return false; }
    virtual void sendBurst() {}
};

// What the generator asks of the run: the state to describe, the UTC offset,
// whether a run is going, and where a failed serial write is told.
class EmissionContext {
public:
    virtual ~EmissionContext() = default;
    virtual NavigationSnapshot navigation() const = 0;
    virtual double utcOffsetHours() const = 0;
    virtual bool running() const = 0;
    // Simulated milliseconds of the run, for what the line does over time.
    virtual std::int64_t simulatedMs() const { return 0; }
    virtual void serialWriteFailed() = 0;
    // A sentence went through after refused ones.
    virtual void serialWriteResumed() {}
    // The generator registers itself so that the run can reach it.
    virtual void attachEmitter(EmissionHooks* hooks) = 0;
};

// Said once when the port starts refusing sentences (its reader stopped, the
// queue is full), and once when they go through again.
inline const char* const kIncompleteWriteLine =
    " *** erreur de transmission  sur le COM : écriture incomplète ***";
inline const char* const kWriteResumedLine = " *** COM : les phrases passent de nouveau ***";

class NmeaModule : public EmissionHooks {
public:
    NmeaModule(EmissionContext& context, const Clock& clock);
    ~NmeaModule() override;

    EmissionContext& context;
    const Clock& clock;
    NmeaGenerator gen;
    SentenceSelection sel;
    // What a bad line does to the generator's sentences before every output
    // (the monitor shows them as sent); nothing unless asked.
    LineFaults line;
    int emissionPhase = 1;
    MonitorModel MemoNMEA;
    // What "Enregistrer NMEA brut / horodaté" write: the last 200,000 lines
    // each (about two hours of the whole selection, some 20 MB together), so
    // that a window left running for days holds its memory. Longer records
    // are the business of --record.
    static constexpr std::size_t kKeptLines = 200'000;
    LineStore MemoNMEAbrut{kKeptLines}; // sentences (and serial error lines) since the last "RAZ"
    LineStore MemoNMEAHMS{kKeptLines};  // "NMEA183:" time-stamped lines since start-up
    NetworkSink* network = nullptr;
    SerialSink* serial = nullptr;
    // A run without a window records or streams what it sends: it keeps no
    // copy of the monitor lists.
    bool keepMonitor = true;
    // Sees every sentence after the other steps (console, recording file).
    std::function<void(const std::string&)> onSentence;
    // Told once, before the serial queue fills, when the selection needs more
    // characters a second than the serial rate carries ("" when it fits again).
    std::function<void(const std::string&)> onSerialBudget;
    // Sentences the serial port refused (its queue full), since start-up;
    // `onSerialRefused` hears of each.
    std::uint64_t serialRefused = 0;
    std::function<void()> onSerialRefused;

    void emitSentences();
    // Refusals are said when they begin; they are over once kResumedAfter
    // sentences in a row went through (about a second of the whole
    // selection), so that a queue hovering at its brim is not said twice a second.
    static constexpr int kResumedAfter = 30;

private:
    bool serialRefusing_ = false;
    int serialAccepted_ = 0; // sentences accepted in a row while refusing
    int serialBytes_[3] = {0, 0, 0}; // characters of each phase of the last rotation
    int serialPhases_ = 0;
    int currentPhase_ = 0;
    bool serialFits_ = true;

public:
    void EmitSentence(const std::string& sentence);

    // Called by the run.
    void applyTalkers() override { sel.applyTalkers(gen); }
    void resetGgaCycle() override { gen.turns.ggaCycle = 0; }
    bool serialLinkOpen() const override { return serial && serial->portOpen(); }
    void sendBurst() override { emitSentences(); }
};

// "NMEA183:" + yyyy-mm-dd + "Z" + hh:nn:ss.zzz + ":" + sentence, local time.
std::string TimeStampedLine(const LocalTime& t, const std::string& sentence);

} // namespace veltrim
