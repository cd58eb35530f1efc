// The emission cycle: once a second one of the three builders runs, and every
// finished sentence goes through EmitSentence to the monitor, the network
// link, the serial link and the time-stamped list, in that order.
#pragma once

#include "engine/clock.hpp"
#include "engine/simulator.hpp"
#include "engine/user_prompts.hpp"
#include "nmea/line_store.hpp"
#include "nmea/selection.hpp"
#include "nmea/sentence_builders.hpp"

#include <deque>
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
};

// The visible monitor keeps its last lines only.
class MonitorModel {
public:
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

inline const char* const kIncompleteWriteLine =
    " *** erreur de transmission  sur le COM : écriture incomplète ***";

class NmeaModule : public EmissionHooks {
public:
    NmeaModule(Simulator& sim, const Clock& clock);
    ~NmeaModule() override;

    Simulator& sim;
    const Clock& clock;
    NmeaGenerator gen;
    SentenceSelection sel;
    int emissionPhase = 1;
    MonitorModel MemoNMEA;
    LineStore MemoNMEAbrut;  // every sentence (and serial error line) since the last "RAZ"
    LineStore MemoNMEAHMS;   // "NMEA183:" time-stamped lines since start-up
    NetworkSink* network = nullptr;
    SerialSink* serial = nullptr;
    // Sees every sentence after the other steps (console, recording file).
    std::function<void(const std::string&)> onSentence;

    void TimerPhNMEATimer();
    void EmitSentence(const std::string& sentence);

    // "Enregistrer NMEA brut" / "Enregistrer NMEA horodaté": the list goes to
    // a file chosen by the user, each line ended by CR LF.
    void MenuSvrawClick(UserPrompts& prompts, const std::string& localAppDataDir);
    void MenuSvTimstClick(UserPrompts& prompts, const std::string& localAppDataDir);

    // The monitor's two layouts.
    bool zoomed = false;
    std::string SpBtZoomNMEA = "+";
    void SpBtZoomNMEAClick();

    // Called by the run.
    void Talker_IDs() override { sel.Talker_IDs(gen); }
    void ResetGgaCycle() override { gen.ggaCycleCount = 0; }
    void ActiveNMEA() override {}
    void DesActiveNMEA() override {}
    bool SerialLinkOpen() const override { return serial && serial->portOpen(); }
    void EmissionTimer() override { TimerPhNMEATimer(); }

private:
    void save(const LineStore& list, UserPrompts& prompts, const std::string& localAppDataDir);
};

// "NMEA183:" + yyyy-mm-dd + "Z" + hh:nn:ss.zzz + ":" + sentence, local time.
std::string TimeStampedLine(const LocalTime& t, const std::string& sentence);

// Writes the lines to `path` atomically, each ended by CR LF; "" or the reason.
std::string SaveLines(const LineStore& lines, const std::string& path);

} // namespace veltrim
