/*
 * The stop state is kept in two process-wide atomics that the constructor resets. The handler
 * records only the first signal, and request sets a separate flag. So requested covers both, while
 * received and exitCode follow the signal alone.
 */
#include "app/stop_signals.hpp"

#include "app/command_line.hpp"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace veltrim {

namespace {

std::atomic<int> signalReceived{0};
std::atomic<bool> stopAsked{false};
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int kIgnored[] = {SIGPIPE, SIGXFSZ};
// The previous actions are stored in install order: the three stop signals, then the two ignored
// ones. The destructor restores them in that same order.
struct sigaction previous[5];

int codeFor(int signal) { return signal == SIGINT ? kExitInterrupt : kExitTerminate; }

// The handler only touches the atomic and calls _exit. A second signal exits with the code of the
// first signal received, not its own.
extern "C" void onStopSignal(int signal) {
    int none = 0;
    // The first signal asks; a second one, when the first did not suffice, ends it.
    if (!signalReceived.compare_exchange_strong(none, signal)) ::_exit(codeFor(signalReceived.load()));
}

} // namespace

StopSignals::StopSignals() {
    signalReceived = 0;
    stopAsked = false;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocked write returns EINTR
    int k = 0;
    for (int s : kStopSignals) ::sigaction(s, &sa, &previous[k++]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s : kIgnored) ::sigaction(s, &ignore, &previous[k++]);
}

StopSignals::~StopSignals() {
    int k = 0;
    for (int s : kStopSignals) ::sigaction(s, &previous[k++], nullptr);
    for (int s : kIgnored) ::sigaction(s, &previous[k++], nullptr);
}

int StopSignals::received() { return signalReceived.load(); }

bool StopSignals::requested() { return signalReceived.load() != 0 || stopAsked.load(); }

void StopSignals::request() { stopAsked = true; }

int StopSignals::exitCode() { return codeFor(signalReceived.load()); }

} // namespace veltrim
