// SIGINT, SIGTERM and SIGHUP end a headless run cleanly at any point: the
// handler only notes the signal (without SA_RESTART, so that a write blocked
// on a pipe returns), the run sees it and stops, writing what it holds. A
// second signal ends the process at once. SIGPIPE and SIGXFSZ are ignored:
// a closed pipe or a file-size limit is an error of the write, said as such.
#pragma once

namespace veltrim {

class StopSignals {
public:
    StopSignals();  // installs the handlers
    ~StopSignals(); // puts the previous ones back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received, or 0.
    static int received();
    // A signal came, or `request` was called.
    static bool requested();
    // Asks the run to stop as a signal would (a vanished device, a closed output).
    static void request();
    // 130 after SIGINT, 143 after SIGTERM or SIGHUP.
    static int exitCode();
};

} // namespace veltrim
